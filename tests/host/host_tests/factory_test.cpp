// The module's exports, factory and class information as a host reads them.
#include "tests/host/support/loaded_plugin.h"
#include "tests/host/support/module_driver.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

namespace {

// The SDK's text fields are fixed arrays, and a full one may lack its terminator. Bounding the
// scan keeps it inside the field, and a result as long as the field means that no terminator was
// found.
std::string text(const char8* s, size_t size) { return std::string(s, strnlen(s, size)); }

TEST(Factory, ReportsItsVendorAndUnicodeFlag) {
  auto* m = module();
  ASSERT_NE(m, nullptr);
  PFactoryInfo info{};
  ASSERT_EQ(m->factory()->getFactoryInfo(&info), kResultOk);
  EXPECT_EQ(text(info.vendor, sizeof(info.vendor)), "Brenholt");
  // 16 is 1 << 4, the SDK's kUnicode flag. Equality also demands that no other flag is set.
  EXPECT_EQ(info.flags, 16);
  // A web address and a contact address, both terminated within their fields.
  const std::string url = text(info.url, sizeof(info.url)), email = text(info.email, sizeof(info.email));
  // Strictly shorter than the field means that a terminator was found inside it.
  EXPECT_LT(url.size(), sizeof(info.url));
  // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
  EXPECT_EQ(url.rfind("http", 0), 0u) << url;
  EXPECT_LT(email.size(), sizeof(info.email));
  EXPECT_NE(email.find('@'), std::string::npos) << email;
}

TEST(Factory, OffersOneEffectClass) {
  auto* m = module();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->factory()->countClasses(), 1);
  PClassInfo info{};
  ASSERT_EQ(m->factory()->getClassInfo(0, &info), kResultOk);
  EXPECT_EQ(text(info.category, sizeof(info.category)), "Audio Module Class");
  EXPECT_EQ(text(info.name, sizeof(info.name)), "Velkor");
  // The SDK's kManyInstances: the host may create as many objects as it likes.
  EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
  // One past the only class; the index must be refused.
  EXPECT_NE(m->factory()->getClassInfo(1, &info), kResultOk);
}

TEST(Factory, ClassInfo2CarriesEveryField) {
  auto* m = module();
  ASSERT_NE(m, nullptr);
  void* object = nullptr;
  ASSERT_EQ(m->factory()->queryInterface(IPluginFactory2::iid, &object), kResultOk);
  auto* factory2 = static_cast<IPluginFactory2*>(object);
  PClassInfo2 info{};
  ASSERT_EQ(factory2->getClassInfo2(0, &info), kResultOk);
  EXPECT_EQ(text(info.category, sizeof(info.category)), "Audio Module Class");
  EXPECT_EQ(text(info.name, sizeof(info.name)), "Velkor");
  EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
  // 2 is the SDK's kSimpleModeSupported. The bit for a distributable component is clear, which
  // fits an effect whose processor and controller are one object.
  EXPECT_EQ(info.classFlags, 2u);
  EXPECT_EQ(text(info.subCategories, sizeof(info.subCategories)), "Fx");
  EXPECT_EQ(text(info.vendor, sizeof(info.vendor)), "");
  EXPECT_EQ(text(info.version, sizeof(info.version)), "0.1.3");
  EXPECT_EQ(text(info.sdkVersion, sizeof(info.sdkVersion)), "VST 3.7.10");
  // queryInterface added a reference. Kept, it would upset the exact counts that the
  // GetPluginFactory test expects from the same module.
  factory2->release();
}

TEST(Factory, ClassInfoWCarriesTheSameFieldsInUtf16) {
  auto* m = module();
  ASSERT_NE(m, nullptr);
  void* object = nullptr;
  ASSERT_EQ(m->factory()->queryInterface(IPluginFactory3::iid, &object), kResultOk);
  auto* factory3 = static_cast<IPluginFactory3*>(object);
  PClassInfoW info{};
  ASSERT_EQ(factory3->getClassInfoUnicode(0, &info), kResultOk);
  EXPECT_EQ(text(info.category, sizeof(info.category)), "Audio Module Class");
  // Name, vendor and versions are UTF-16 in this structure and need converting, while category and
  // subcategories stay 8-bit and go through text().
  EXPECT_EQ(vst3_host::toUtf8(info.name), "Velkor");
  EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
  EXPECT_EQ(info.classFlags, 2u);
  EXPECT_EQ(text(info.subCategories, sizeof(info.subCategories)), "Fx");
  EXPECT_EQ(vst3_host::toUtf8(info.vendor), "");
  EXPECT_EQ(vst3_host::toUtf8(info.version), "0.1.3");
  EXPECT_EQ(vst3_host::toUtf8(info.sdkVersion), "VST 3.7.10");
  factory3->release();
}

TEST(Factory, ClassIdentifierUsesThePlatformByteLayout) {
  auto* m = module();
  ASSERT_NE(m, nullptr);
  PClassInfo info{};
  ASSERT_EQ(m->factory()->getClassInfo(0, &info), kResultOk);
#ifdef _WIN32
  // COM order: first word little-endian, second as two little-endian halves.
  const unsigned char expected[16] = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F,
                                      'Q',  'v',  'j',  'm',  '5',  'Z',  '8',  'c'};
#else
  const unsigned char expected[16] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                                      'Q',  'v',  'j',  'm',  '5',  'Z',  '8',  'c'};
#endif
  // Compares all 16 bytes as memory. An identifier may contain zero bytes, at which a string
  // comparison would stop.
  EXPECT_EQ(std::memcmp(info.cid, expected, 16), 0);
}

TEST(Factory, GetPluginFactoryAnswersTheSameFactoryWithOneMoreReference) {
  auto* m = module();
  ASSERT_NE(m, nullptr);
  // The call adds a reference that the test must give back. The count goes from the loader's 1 to
  // 2 here, to 3 with addRef, and back to 1 through the two releases, so any reference leaked
  // elsewhere breaks these numbers.
  IPluginFactory* again = m->callGetPluginFactory();
  EXPECT_EQ(again, m->factory());
  // Our reference and the one just added: releasing one leaves one.
  EXPECT_EQ(again->addRef(), 3u);
  EXPECT_EQ(again->release(), 2u);
  EXPECT_EQ(again->release(), 1u);
}

TEST(Factory, CreatesAnInstanceForTheAudioProcessorInterface) {
  auto* m = module();
  ASSERT_NE(m, nullptr);
  PClassInfo info{};
  ASSERT_EQ(m->factory()->getClassInfo(0, &info), kResultOk);
  void* object = nullptr;
  ASSERT_EQ(m->factory()->createInstance(info.cid, IAudioProcessor::iid, &object), kResultOk);
  ASSERT_NE(object, nullptr);
  auto* processor = static_cast<IAudioProcessor*>(object);
  // The host holds the only reference.
  processor->addRef();
  // An interface has no way to ask for its count, so the test raises it and reads what release
  // answers: 1, 2, then 1 again. The second release ends the object, which must not be used after
  // it.
  EXPECT_EQ(processor->release(), 1u);
  EXPECT_EQ(processor->release(), 0u);
}

TEST(Factory, RefusesUnknownInterfacesAndClasses) {
  auto* m = module();
  ASSERT_NE(m, nullptr);
  PClassInfo info{};
  ASSERT_EQ(m->factory()->getClassInfo(0, &info), kResultOk);
  // Starts as a non-null value that is never dereferenced. Finding null after the call proves that
  // the factory cleared it; starting from null would prove nothing.
  void* object = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(m->factory()->createInstance(info.cid, IPluginFactory::iid, &object), kNoInterface);
  EXPECT_EQ(object, nullptr);
  TUID other;
  std::memcpy(other, info.cid, 16);
  // Flipping one bit of the last byte gives the nearest wrong identifier, which a comparison of
  // fewer than 16 bytes would accept.
  other[15] ^= 0x01;
  object = reinterpret_cast<void*>(0x1);
  EXPECT_NE(m->factory()->createInstance(other, IAudioProcessor::iid, &object), kResultOk);
  EXPECT_EQ(object, nullptr);
}

TEST(Factory, InstanceOffersTheSingleComponentInterfaces) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  // All of these are asked from the component, since one object serves as processor and controller
  // and also listens for MIDI mapping and channel context.
  const FUID* wanted[] = {&IComponent::iid, &IAudioProcessor::iid, &IEditController::iid, &IMidiMapping::iid,
                          &ChannelContext::IInfoListener::iid};
  for (const FUID* iid : wanted) {
    void* object = nullptr;
    EXPECT_EQ(instance->component()->queryInterface(iid->toTUID(), &object), kResultOk);
    ASSERT_NE(object, nullptr);
    // Each successful query adds a reference, which is dropped at once so that the instance can
    // still be destroyed at the end.
    static_cast<FUnknown*>(object)->release();
  }
}

TEST(ModuleEntry, ExitAnswersFalseOnlyWhenCalledMoreOftenThanEntry) {
  auto* m = module();
  ASSERT_NE(m, nullptr);
  // The loader has entered once.
  EXPECT_TRUE(m->callModuleEntry());
  EXPECT_TRUE(m->callModuleExit());
  EXPECT_TRUE(m->callModuleExit());
  // The loader's entry makes 1, the call above 2, and the two exits bring it down to 0. This third
  // exit has no entry left to match and must answer false.
  EXPECT_FALSE(m->callModuleExit());
  // Back to one entry for the loader's own exit.
  EXPECT_TRUE(m->callModuleEntry());
  EXPECT_TRUE(m->callModuleEntry());
}

TEST(ModuleEntry, ExportsThePlatformsEntryPointsOnly) {
  auto* m = module();
  ASSERT_NE(m, nullptr);
  for (const char* name :
       {"GetPluginFactory", vst3_host::PluginModule::entryName(), vst3_host::PluginModule::exitName()})
    EXPECT_NE(m->symbol(name), nullptr) << name;
#ifdef _WIN32
  // The entry points of the other platforms, Linux and macOS here. A host looks its own names up,
  // so foreign ones must not be exported.
  const char* others[] = {"ModuleEntry", "ModuleExit", "bundleEntry", "bundleExit"};
#else
  const char* others[] = {"InitDll", "ExitDll", "bundleEntry", "bundleExit"};
#endif
  for (const char* name : others) EXPECT_EQ(m->symbol(name), nullptr) << name;
}

}  // namespace
