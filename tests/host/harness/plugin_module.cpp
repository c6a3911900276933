/*
 * Loads a plug-in bundle's shared library and manages its entry, factory and exit calls. The path
 * inside the bundle is derived, the library opened and its three exports looked up; then the entry
 * function runs before the factory is fetched. Destruction goes the opposite way, and a load that
 * fails halfway is cleaned up by the same destructor.
 */
#include "tests/host/harness/plugin_module.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vst3_host {

namespace {

#ifdef _WIN32
void* openLibrary(const std::string& path, std::string& error) {
  HMODULE handle = LoadLibraryA(path.c_str());
  if (!handle) error = "LoadLibrary " + path + ": error " + std::to_string(GetLastError());
  return reinterpret_cast<void*>(handle);
}
void* librarySymbol(void* handle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void closeLibrary(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
#else
void* openLibrary(const std::string& path, std::string& error) {
  // RTLD_NOW makes unresolved symbols fail here instead of in a later call, and RTLD_LOCAL keeps
  // the plug-in's symbols from resolving references in other libraries.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* message = dlerror();
    error = "dlopen " + path + ": " + (message ? message : "unknown error");
  }
  return handle;
}
void* librarySymbol(void* handle, const char* name) { return dlsym(handle, name); }
void closeLibrary(void* handle) { dlclose(handle); }
#endif

}  // namespace

#ifdef _WIN32
const char* PluginModule::entryName() { return "InitDll"; }
const char* PluginModule::exitName() { return "ExitDll"; }
#else
const char* PluginModule::entryName() { return "ModuleEntry"; }
const char* PluginModule::exitName() { return "ModuleExit"; }
#endif

// On Linux "/p/Gain.vst3" becomes "/p/Gain.vst3/Contents/x86_64-linux/Gain.so". The name is what
// follows the last separator, so the path must not end in one.
std::string PluginModule::sharedObjectPath(const std::string& bundlePath) {
  const auto slash = bundlePath.find_last_of("/\\");
  std::string name = bundlePath.substr(slash == std::string::npos ? 0 : slash + 1);
  if (const auto dot = name.rfind(".vst3"); dot != std::string::npos) name.resize(dot);
#ifdef _WIN32
  return bundlePath + "/Contents/x86_64-win/" + name + ".vst3";
#else
  return bundlePath + "/Contents/x86_64-linux/" + name + ".so";
#endif
}

std::unique_ptr<PluginModule> PluginModule::load(const std::string& bundlePath, std::string& error) {
  const std::string path = sharedObjectPath(bundlePath);
  void* handle = openLibrary(path, error);
  if (!handle) return nullptr;
  std::unique_ptr<PluginModule> module(new PluginModule());
  // Stored at once, so each later return closes the library through the destructor.
  module->mHandle = handle;
  module->mEntry = reinterpret_cast<decltype(module->mEntry)>(librarySymbol(handle, entryName()));
  module->mExit = reinterpret_cast<bool (*)()>(librarySymbol(handle, exitName()));
  module->mGetFactory = reinterpret_cast<Steinberg::IPluginFactory* (*)()>(librarySymbol(handle, "GetPluginFactory"));
  if (!module->mEntry || !module->mExit || !module->mGetFactory) {
    error = path + " lacks " + entryName() + ", " + exitName() + " or GetPluginFactory";
    // A null mEntry tells the destructor that the entry function did not succeed and that no exit
    // call is due.
    module->mEntry = nullptr;
    return nullptr;
  }
  if (!module->callModuleEntry()) {
    error = std::string(entryName()) + " failed";
    module->mEntry = nullptr;
    return nullptr;
  }
  module->mFactory = module->mGetFactory();
  // mEntry stays set here: the entry function succeeded, so the destructor must still call the
  // exit function.
  if (!module->mFactory) {
    error = "GetPluginFactory answered null";
    return nullptr;
  }
  return module;
}

// The factory's code lives in the library, so it is released before the exit call, and unloading
// comes last.
PluginModule::~PluginModule() {
  if (mFactory) mFactory->release();
  if (mExit && mEntry) mExit();
  if (mHandle) closeLibrary(mHandle);
}

#ifdef _WIN32
bool PluginModule::callModuleEntry() { return mEntry(); }
#else
// ModuleEntry takes the library handle, while InitDll takes no argument.
bool PluginModule::callModuleEntry() { return mEntry(mHandle); }
#endif
// Leaves mEntry set, so the destructor still makes its own exit call. Use this to balance an extra
// callModuleEntry().
bool PluginModule::callModuleExit() { return mExit(); }
// Asks the library again instead of returning the stored mFactory.
Steinberg::IPluginFactory* PluginModule::callGetPluginFactory() { return mGetFactory(); }
void* PluginModule::symbol(const char* name) const { return librarySymbol(mHandle, name); }

}  // namespace vst3_host
