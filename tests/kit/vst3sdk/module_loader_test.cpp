// Loads a module built with vst3sdk_configure_module the way a host does and
// talks to it only through its exports and the VST3 interfaces.

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#if SMTG_OS_WINDOWS
#include <windows.h>
#else
#include <dlfcn.h>
#endif

using namespace Steinberg;

namespace {

// Owns one loaded library for as long as the object lives. A failed load leaves the handle null,
// which the destructor skips; check native() before asking for a symbol.
class LoadedModule {
 public:
  explicit LoadedModule(const std::string& path) {
#if SMTG_OS_WINDOWS
    std::string native = path;
    // For example "/tmp/a.vst3" becomes "Z:/tmp/a.vst3", while a path that starts with a drive
    // letter stays as it is.
    if (!native.empty() && native[0] == '/') native = "Z:" + native;  // a Unix path under wine
    handle = LoadLibraryA(native.c_str());
#else
    // RTLD_NOW resolves undefined functions at load time, so a missing one fails here and not at
    // its first call. RTLD_LOCAL keeps the module's symbols from serving libraries loaded later.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
  }
  ~LoadedModule() {
    if (!handle) return;
#if SMTG_OS_WINDOWS
    FreeLibrary(static_cast<HMODULE>(handle));
#else
    dlclose(handle);
#endif
  }
  void* native() const { return handle; }
  // Answers null for a name that is not exported. F is not checked against the real signature, so
  // the caller has to name the right type.
  template <typename F>
  F symbol(const char* name) const {
#if SMTG_OS_WINDOWS
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name)));
#else
    return reinterpret_cast<F>(dlsym(handle, name));
#endif
  }

 private:
  void* handle = nullptr;
};

using EntryFn = bool (*)();
using LinuxEntryFn = bool (*)(void*);

class ModuleLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module = std::make_unique<LoadedModule>(VST3KIT_TEST_MODULE_PATH);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the helpers below can rely
    // on a loaded module.
    ASSERT_NE(module->native(), nullptr) << VST3KIT_TEST_MODULE_PATH;
  }
  bool enter() const {
#if SMTG_OS_WINDOWS
    return module->symbol<EntryFn>("InitDll")();
#else
    // The Linux entry takes the handle from dlopen, whereas the Windows one takes no argument.
    return module->symbol<LinuxEntryFn>("ModuleEntry")(module->native());
#endif
  }
  bool leave() const {
#if SMTG_OS_WINDOWS
    return module->symbol<EntryFn>("ExitDll")();
#else
    return module->symbol<EntryFn>("ModuleExit")();
#endif
  }
  // The caller must release the factory it gets; null means that the export is missing.
  IPluginFactory* factory() const {
    auto get = module->symbol<GetFactoryProc>("GetPluginFactory");
    return get ? get() : nullptr;
  }
  std::unique_ptr<LoadedModule> module;
};

TEST_F(ModuleLoaderTest, ExportsTheEntryPointsOnly) {
#if SMTG_OS_WINDOWS
  const char* exported[] = {"GetPluginFactory", "InitDll", "ExitDll"};
#else
  const char* exported[] = {"GetPluginFactory", "ModuleEntry", "ModuleExit"};
#endif
  for (const char* name : exported) EXPECT_NE(module->symbol<void*>(name), nullptr) << name;
  // C++ functions would be exported under their mangled names, so InitModule is looked up both
  // plain and as _Z10InitModulev.
  for (const char* name : {"gPluginFactory", "InitModule", "DeinitModule", "DllMain", "_Z10InitModulev",
                           "_ZN7vst3kit16moduleEntryStateEv"})
    EXPECT_EQ(module->symbol<void*>(name), nullptr) << name;
}

TEST_F(ModuleLoaderTest, LivesInThePlatformsBundleLayout) {
  const std::filesystem::path file(VST3KIT_TEST_MODULE_PATH);
#if SMTG_OS_WINDOWS
  EXPECT_EQ(file.filename().string(), "KitTestModule.vst3");
  EXPECT_EQ(file.parent_path().filename().string(), "x86_64-win");
#else
  EXPECT_EQ(file.filename().string(), "KitTestModule.so");
  EXPECT_EQ(file.parent_path().filename().string(), "x86_64-linux");
#endif
  // Two steps up from the file: KitTestModule.vst3/Contents/x86_64-linux/KitTestModule.so leads to
  // Contents. On Windows the bundle directory and the module file share one name.
  const auto contents = file.parent_path().parent_path();
  EXPECT_EQ(contents.filename().string(), "Contents");
  EXPECT_EQ(contents.parent_path().filename().string(), "KitTestModule.vst3");
  EXPECT_TRUE(std::filesystem::is_directory(contents / "Resources"));
}

TEST_F(ModuleLoaderTest, CreatesAnEffectBetweenEntryAndExit) {
  ASSERT_TRUE(enter());
  IPluginFactory* f = factory();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->countClasses(), 1);
  PClassInfo info;
  ASSERT_EQ(f->getClassInfo(0, &info), kResultOk);
  EXPECT_STREQ(info.name, "Kit Test Effect");

  void* obj = nullptr;
  ASSERT_EQ(f->createInstance(info.cid, Vst::IComponent::iid, &obj), kResultOk);
  auto* component = static_cast<Vst::IComponent*>(obj);
  Vst::HostApplication host;  // not reference counted: lives on the stack
  EXPECT_EQ(component->initialize(&host), kResultOk);
  EXPECT_EQ(component->initialize(&host), kResultOk);  // as some hosts do
  // One bus and not two: the repeated initialize must not add buses again.
  EXPECT_EQ(component->getBusCount(Vst::kAudio, Vst::kOutput), 1);
  void* controller = nullptr;
  EXPECT_EQ(component->queryInterface(Vst::IEditController::iid, &controller), kResultOk);
  // The query added a reference to the same object; without this release the component could not
  // reach zero below.
  static_cast<Vst::IEditController*>(controller)->release();
  component->terminate();
  EXPECT_EQ(component->release(), 0u);

  // The component and the factory are both gone before the module is left.
  EXPECT_EQ(f->release(), 0u);
  EXPECT_TRUE(leave());
  EXPECT_FALSE(leave());

  // After the exit the module refuses to create effects again.
  IPluginFactory* again = factory();
  ASSERT_NE(again, nullptr);
  // A non-null start value shows that a refusal writes null instead of leaving the output
  // untouched.
  obj = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(again->createInstance(info.cid, Vst::IComponent::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  again->release();
}

}  // namespace
