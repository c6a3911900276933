/*
 * Exercises the plug-in factory through its COM-style interfaces, from the class id bytes and info
 * structures to reference counting and instance creation. GetVelkorPluginFactory hands out one
 * counted reference per call to a shared object, so a test has to match its calls with release or
 * the factory lives on into the next test. The id from VelkorClassId is compared with the one the
 * factory reports and is also the key passed to createInstance. The last test creates two
 * components from two threads at once.
 */
#include "plugin/velkor_factory.h"

#include <array>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "plugin/velkor_config.h"
#include "kit/iplug/vst3/vst3_strings.h"
#include "kit/vst3sdk/include/vst3kit/class_id.h"

using namespace Steinberg;

namespace {

// Both arrays hold the same id. They differ in the first eight bytes, where the COM layout stores
// one 32-bit and two 16-bit fields in little-endian order: F2 AE E7 0D becomes 0D E7 AE F2, and 00
// DE becomes DE 00. The last eight bytes are plain bytes and stay equal.
constexpr std::array<std::uint8_t, 16> kMacBytes = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                                                    'Q',  'v',  'j',  'm',  '5',  'Z',  '8',  'c'};
constexpr std::array<std::uint8_t, 16> kWindowsBytes = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F,
                                                        'Q',  'v',  'j',  'm',  '5',  'Z',  '8',  'c'};

TEST(VelkorFactory, ClassIdentifierBytesInBothLayouts) {
  EXPECT_EQ(vst3kit::classIdBytes(velkor::kClassIdWord1, velkor::kClassIdWord2, velkor::kMfrCode, velkor::kUniqueCode,
                                  vst3kit::ClassIdLayout::Com),
            kWindowsBytes);
  EXPECT_EQ(vst3kit::classIdBytes(velkor::kClassIdWord1, velkor::kClassIdWord2, velkor::kMfrCode, velkor::kUniqueCode,
                                  vst3kit::ClassIdLayout::NonCom),
            kMacBytes);
  // toTUID has to give the layout of the platform being built for, so one of the two arrays
  // applies below.
  TUID cid;
  velkor::VelkorClassId().toTUID(cid);
#if defined(_WIN32)
  EXPECT_EQ(std::memcmp(cid, kWindowsBytes.data(), 16), 0);
#else
  EXPECT_EQ(std::memcmp(cid, kMacBytes.data(), 16), 0);
#endif
}

TEST(VelkorFactory, FactoryAndClassInformation) {
  IPluginFactory* factory = velkor::GetVelkorPluginFactory();
  ASSERT_NE(factory, nullptr);
  PFactoryInfo info{};
  ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Brenholt");
  EXPECT_EQ(info.flags, 16);
  EXPECT_GT(std::strlen(info.url), 0u);
  EXPECT_GT(std::strlen(info.email), 0u);
  EXPECT_EQ(factory->countClasses(), 1);

  IPluginFactory2* f2 = nullptr;
  // A successful queryInterface adds a reference, so f2 and later f3 need their own release
  // besides the one for factory.
  ASSERT_EQ(factory->queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&f2)), kResultOk);
  PClassInfo2 ci{};
  ASSERT_EQ(f2->getClassInfo2(0, &ci), kResultOk);
  EXPECT_STREQ(ci.category, "Audio Module Class");
  EXPECT_STREQ(ci.name, "Velkor");
  EXPECT_STREQ(ci.subCategories, "Fx");
  EXPECT_STREQ(ci.version, "0.1.3");
  EXPECT_STREQ(ci.sdkVersion, "VST 3.7.10");
  EXPECT_STREQ(ci.vendor, "");
  EXPECT_EQ(ci.cardinality, 0x7FFFFFFF);
  EXPECT_EQ(ci.classFlags, 2u);
  TUID cid;
  velkor::VelkorClassId().toTUID(cid);
  EXPECT_EQ(std::memcmp(ci.cid, cid, 16), 0);
  f2->release();

  IPluginFactory3* f3 = nullptr;
  ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&f3)), kResultOk);
  PClassInfoW cw{};
  ASSERT_EQ(f3->getClassInfoUnicode(0, &cw), kResultOk);
  EXPECT_EQ(iplug::UTF16ToUTF8(reinterpret_cast<const Vst::TChar*>(cw.name)), "Velkor");
  f3->release();
  factory->release();
}

TEST(VelkorFactory, LaterCallsAnswerTheSameFactoryWithOneMoreReference) {
  IPluginFactory* first = velkor::GetVelkorPluginFactory();
  IPluginFactory* second = velkor::GetVelkorPluginFactory();
  EXPECT_EQ(first, second);
  // Two calls hold two references, so this addRef answers 3. The two releases on second and the
  // one on first then count 2, 1, 0.
  EXPECT_EQ(second->addRef(), 3u);
  second->release();
  second->release();
  first->release();  // the last reference: the factory goes
  // The new pointer is not compared with the old one, since the allocator may reuse the address.
  // The class count shows that the rebuilt factory is usable.
  IPluginFactory* fresh = velkor::GetVelkorPluginFactory();
  EXPECT_EQ(fresh->countClasses(), 1) << "a new factory is built and registered";
  fresh->release();
}

TEST(VelkorFactory, CreatesAnEffectForItsClassAndNothingElse) {
  IPluginFactory* factory = velkor::GetVelkorPluginFactory();
  TUID cid;
  velkor::VelkorClassId().toTUID(cid);

  void* obj = nullptr;
  ASSERT_EQ(factory->createInstance(cid, Vst::IAudioProcessor::iid, &obj), kResultOk);
  auto* processor = static_cast<Vst::IAudioProcessor*>(obj);
  ASSERT_NE(processor, nullptr);
  // An answer of 2 means that createInstance left a count of exactly 1; the release that follows
  // restores it.
  EXPECT_EQ(processor->addRef(), 2u) << "the host holds the only reference";
  processor->release();
  Vst::IComponent* component = nullptr;
  // The component pointer carries a reference of its own, so it is released before the last one on
  // processor is dropped.
  EXPECT_EQ(processor->queryInterface(Vst::IComponent::iid, reinterpret_cast<void**>(&component)), kResultOk);
  component->release();
  processor->release();

  // The non-null start value shows that a failed creation writes null to the out pointer instead
  // of leaving it alone.
  obj = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(factory->createInstance(cid, IPluginFactory::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);

  TUID other = {};
  obj = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(factory->createInstance(other, Vst::IAudioProcessor::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  factory->release();
}

TEST(VelkorFactory, TwoThreadsCanCreateAtOnce) {
  IPluginFactory* factory = velkor::GetVelkorPluginFactory();
  TUID cid;
  velkor::VelkorClassId().toTUID(cid);
  void* a = nullptr;
  void* b = nullptr;
  // Each thread writes its own pointer, and both are joined before the pointers are read. The
  // result codes are dropped, so a failed creation shows up as a null pointer.
  std::thread ta([&] { factory->createInstance(cid, Vst::IComponent::iid, &a); });
  std::thread tb([&] { factory->createInstance(cid, Vst::IComponent::iid, &b); });
  ta.join();
  tb.join();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  static_cast<Vst::IComponent*>(a)->release();
  static_cast<Vst::IComponent*>(b)->release();
  factory->release();
}

}  // namespace
