/*
 * Tests the class factory a module hands to a host: which classes it lists and in which record
 * forms, how it creates them, and how references decide its life. PluginFactoryTest builds a fresh
 * CPluginFactory for each test, registers records with one of the create functions below and asks
 * for them again through the interface calls. SharedFactoryTest goes through sharedPluginFactory
 * and the global gPluginFactory instead, so its teardown has to bring that pointer back to null.
 * Leaks show in TestEffect::liveCount, and createCalls tells whether a create function ran at all.
 */
#include "kit/vst3sdk/include/public.sdk/source/main/pluginfactory.h"
#include "tests/kit/vst3sdk/test_effect.h"
#include "kit/vst3sdk/include/vst3kit/class_id.h"
#include "kit/vst3sdk/include/vst3kit/factory_entry.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

using namespace Steinberg;
using vst3sdk_test::referenceCount;
using vst3sdk_test::TestEffect;

namespace {

// Reads up to the first zero unit, so the text must be non-null and terminated.
std::u16string text16(const char16* s) { return std::u16string(reinterpret_cast<const char16_t*>(s)); }

// All sixteen bytes differ, so a byte that lands in the wrong place cannot go unnoticed.
FUID classA() { return vst3kit::classIdFromWords(0x01234567, 0x89ABCDEF, 0x0F1E2D3C, 0x4B5A6978); }

FUID classB() { return vst3kit::classIdFromWords(0x11111111, 0x22222222, 0x33333333, 0x44444444); }

// The fixed values, such as flags 2, "Fx" and the empty vendor, are repeated as literals in the
// tests that read the record back; change them together.
PClassInfo2 effectInfo(const FUID& cid, const char* name = "Effect") {
  return PClassInfo2(cid.toTUID(), PClassInfo::kManyInstances, "Audio Module Class", name, 2, "Fx", "", "1.2.3",
                     "VST 3.7.10");
}

int createCalls = 0;

// TestEffect reaches FUnknown through several interfaces, so the cast has to name one of them to
// be unambiguous. The new object's first reference goes to the caller.
FUnknown* createTestEffect(void* /*context*/) {
  ++createCalls;
  return static_cast<Vst::IAudioProcessor*>(new TestEffect);
}

FUnknown* createThrowing(void*) {
  // Counted before the throw, so a test can see that the function was reached.
  ++createCalls;
  throw std::runtime_error("construction failed");
}

FUnknown* createNothing(void*) {
  ++createCalls;
  return nullptr;
}

PFactoryInfo makerInfo() {
  return PFactoryInfo("Maker", "https://maker.example", "mailto:info@maker.example", PFactoryInfo::kUnicode);
}

// Each test starts with an empty factory that holds one reference. A test that gives up that
// reference itself must set the pointer to null.
class PluginFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    createCalls = 0;
    factory = new CPluginFactory(makerInfo());
  }
  void TearDown() override {
    if (factory) factory->release();
    // Runs after the factory is released, so it catches effects that a test or the factory failed
    // to let go.
    EXPECT_EQ(TestEffect::liveCount.load(), 0);
  }
  CPluginFactory* factory = nullptr;
};

TEST_F(PluginFactoryTest, AnswersTheFactoryInformationItWasGiven) {
  PFactoryInfo info;
  ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Maker");
  EXPECT_STREQ(info.url, "https://maker.example");
  EXPECT_STREQ(info.email, "mailto:info@maker.example");
  // The value of kUnicode, which makerInfo passed in.
  EXPECT_EQ(info.flags, 16);
  EXPECT_EQ(factory->getFactoryInfo(nullptr), kInvalidArgument);
}

TEST_F(PluginFactoryTest, RegisteredClassIsAnsweredInAllThreeForms) {
  const PClassInfo2 registered = effectInfo(classA());
  ASSERT_TRUE(factory->registerClass(&registered, &createTestEffect));
  ASSERT_EQ(factory->countClasses(), 1);
  EXPECT_TRUE(factory->isRegistered(classA()));
  EXPECT_FALSE(factory->isRegistered(classB()));

  PClassInfo info1;
  ASSERT_EQ(factory->getClassInfo(0, &info1), kResultOk);
  EXPECT_EQ(std::memcmp(info1.cid, classA().toTUID(), 16), 0);
  EXPECT_EQ(info1.cardinality, PClassInfo::kManyInstances);
  EXPECT_STREQ(info1.category, "Audio Module Class");
  EXPECT_STREQ(info1.name, "Effect");

  PClassInfo2 info2;
  ASSERT_EQ(factory->getClassInfo2(0, &info2), kResultOk);
  // Comparing the whole record also covers the bytes behind each terminator, so the answer has to
  // be an exact copy and not just equal text.
  EXPECT_EQ(std::memcmp(&info2, &registered, sizeof(PClassInfo2)), 0);

  PClassInfoW infoW;
  ASSERT_EQ(factory->getClassInfoUnicode(0, &infoW), kResultOk);
  EXPECT_EQ(std::memcmp(infoW.cid, classA().toTUID(), 16), 0);
  // The number behind kManyInstances.
  EXPECT_EQ(infoW.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(infoW.category, "Audio Module Class");
  EXPECT_EQ(text16(infoW.name), u"Effect");
  EXPECT_EQ(infoW.classFlags, 2u);
  EXPECT_STREQ(infoW.subCategories, "Fx");
  EXPECT_EQ(text16(infoW.vendor), u"");
  EXPECT_EQ(text16(infoW.version), u"1.2.3");
  EXPECT_EQ(text16(infoW.sdkVersion), u"VST 3.7.10");
}

TEST_F(PluginFactoryTest, ClassQueriesOutsideTheTableAreRefused) {
  const PClassInfo2 registered = effectInfo(classA());
  ASSERT_TRUE(factory->registerClass(&registered, &createTestEffect));
  PClassInfo info1;
  PClassInfo2 info2;
  PClassInfoW infoW;
  // With one class registered only index 0 is valid: -1 lies below the table, 1 is the first index
  // past it.
  for (int32 index : {-1, 1, 1000}) {
    EXPECT_EQ(factory->getClassInfo(index, &info1), kInvalidArgument) << index;
    EXPECT_EQ(factory->getClassInfo2(index, &info2), kInvalidArgument) << index;
    EXPECT_EQ(factory->getClassInfoUnicode(index, &infoW), kInvalidArgument) << index;
  }
  EXPECT_EQ(factory->getClassInfo(0, nullptr), kInvalidArgument);
  EXPECT_EQ(factory->getClassInfo2(0, nullptr), kInvalidArgument);
  EXPECT_EQ(factory->getClassInfoUnicode(0, nullptr), kInvalidArgument);
}

TEST_F(PluginFactoryTest, RegistrationRefusesMissingPartsAndDuplicates) {
  const PClassInfo2 registered = effectInfo(classA());
  // The cast picks an overload, since a bare nullptr would fit each of the record types.
  EXPECT_FALSE(factory->registerClass(static_cast<const PClassInfo2*>(nullptr), &createTestEffect));
  EXPECT_FALSE(factory->registerClass(&registered, nullptr));
  EXPECT_EQ(factory->countClasses(), 0);

  EXPECT_TRUE(factory->registerClass(&registered, &createTestEffect));
  // The class identifier is already taken, so the second attempt is refused and the table keeps
  // its one entry; another identifier is accepted below.
  EXPECT_FALSE(factory->registerClass(&registered, &createTestEffect));
  const PClassInfo2 other = effectInfo(classB(), "Other");
  EXPECT_TRUE(factory->registerClass(&other, &createTestEffect));
  EXPECT_EQ(factory->countClasses(), 2);

  factory->removeAllClasses();
  EXPECT_EQ(factory->countClasses(), 0);
}

TEST_F(PluginFactoryTest, FirstVersionRecordGetsEmptyVersionTwoFields) {
  // PClassInfo has no flags, subcategories or version, so the factory has to supply zero and empty
  // text when asked for the larger record.
  const PClassInfo basic(classA().toTUID(), 1, "Service", "Basic");
  ASSERT_TRUE(factory->registerClass(&basic, &createTestEffect));
  PClassInfo2 info2;
  ASSERT_EQ(factory->getClassInfo2(0, &info2), kResultOk);
  EXPECT_EQ(info2.cardinality, 1);
  EXPECT_STREQ(info2.category, "Service");
  EXPECT_STREQ(info2.name, "Basic");
  EXPECT_EQ(info2.classFlags, 0u);
  EXPECT_STREQ(info2.subCategories, "");
  EXPECT_STREQ(info2.version, "");
}

TEST_F(PluginFactoryTest, TextIsConvertedBetweenUtf8AndUtf16) {
  // "Größe ♪" in UTF-8, registered as version 2 and read as UTF-16.
  const PClassInfo2 utf8Info = effectInfo(classA(),
                                          "Gr\xC3\xB6\xC3\x9F"
                                          "e \xE2\x99\xAA");
  // The name literal above is split before the "e" because a hex escape swallows every hex digit
  // that follows it: 9F and "e" would be read as one number.
  ASSERT_TRUE(factory->registerClass(&utf8Info, &createTestEffect));
  PClassInfoW infoW;
  ASSERT_EQ(factory->getClassInfoUnicode(0, &infoW), kResultOk);
  // The bytes C3 B6 become the single unit 00F6, and the three bytes E2 99 AA become 266A.
  EXPECT_EQ(text16(infoW.name), u"Gr\u00F6\u00DFe \u266A");

  // A UTF-16 record with a character outside the basic plane, read as UTF-8.
  PClassInfoW wide(classB().toTUID(), 1, "Audio Module Class", reinterpret_cast<const char16*>(u"Wide \U0001D11E"), 0,
                   "Fx", nullptr, reinterpret_cast<const char16*>(u"2.0"), nullptr);
  ASSERT_TRUE(factory->registerClass(&wide, &createTestEffect));
  PClassInfo2 info2;
  // Classes are indexed in the order of registration, so the wide record is at 1.
  ASSERT_EQ(factory->getClassInfo2(1, &info2), kResultOk);
  // U+1D11E is stored as the two units D834 DD1E. They must be joined before encoding, which gives
  // the four bytes F0 9D 84 9E; converting each unit alone would give invalid UTF-8.
  EXPECT_STREQ(info2.name, "Wide \xF0\x9D\x84\x9E");
  EXPECT_STREQ(info2.version, "2.0");
  PClassInfoW back;
  ASSERT_EQ(factory->getClassInfoUnicode(1, &back), kResultOk);
  // Read in the form it was registered in, the record must come back byte for byte, without a
  // detour through UTF-8.
  EXPECT_EQ(std::memcmp(&back, &wide, sizeof(PClassInfoW)), 0);
}

TEST_F(PluginFactoryTest, FieldsFilledToTheirLastByteAreCutAndTerminated) {
  PClassInfo2 full = effectInfo(classA());
  std::memset(full.name, 'n', sizeof(full.name));  // no terminator at all
  std::memset(full.version, 'v', sizeof(full.version));
  ASSERT_TRUE(factory->registerClass(&full, &createTestEffect));
  PClassInfo info1;
  ASSERT_EQ(factory->getClassInfo(0, &info1), kResultOk);
  // The field has room for 64 characters, so the last one gives way to the terminator and 63
  // remain.
  EXPECT_EQ(std::string(info1.name), std::string(63, 'n'));
  PClassInfoW infoW;
  ASSERT_EQ(factory->getClassInfoUnicode(0, &infoW), kResultOk);
  EXPECT_EQ(text16(infoW.name), std::u16string(63, u'n'));
  EXPECT_EQ(text16(infoW.version), std::u16string(63, u'v'));
}

TEST_F(PluginFactoryTest, AnswersItsThreeInterfacesAndNothingElse) {
  struct Case {
    // A TUID is an array, which cannot be copied into a member by an initialiser, so the case
    // refers to the interface's own constant.
    const TUID& iid;
    bool offered;
  };
  const Case cases[] = {
      {FUnknown::iid, true},        {IPluginFactory::iid, true},   {IPluginFactory2::iid, true},
      {IPluginFactory3::iid, true}, {Vst::IComponent::iid, false}, {Vst::IAudioProcessor::iid, false},
  };
  for (const Case& c : cases) {
    // Starts non-null so that the refused cases prove the output was cleared.
    void* obj = reinterpret_cast<void*>(0x1);
    const tresult result = factory->queryInterface(c.iid, &obj);
    if (c.offered) {
      EXPECT_EQ(result, kResultOk);
      ASSERT_NE(obj, nullptr);
      // One reference is the fixture's and one comes from the query; the release below brings the
      // count back to 1.
      EXPECT_EQ(referenceCount(factory), 2u);
      static_cast<FUnknown*>(obj)->release();
    } else {
      EXPECT_EQ(result, kNoInterface);
      EXPECT_EQ(obj, nullptr);
    }
    EXPECT_EQ(referenceCount(factory), 1u);
  }

  void* obj = nullptr;
  ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid, &obj), kResultOk);
  auto* third = static_cast<IPluginFactory3*>(obj);
  // The void pointer must already be adjusted to the interface asked for, or the calls through it
  // would use the wrong table.
  EXPECT_EQ(third, static_cast<IPluginFactory3*>(factory));
  EXPECT_EQ(third->countClasses(), 0);
  EXPECT_EQ(third->setHostContext(nullptr), kResultOk);
  third->release();
  EXPECT_EQ(factory->queryInterface(IPluginFactory::iid, nullptr), kInvalidArgument);
}

TEST_F(PluginFactoryTest, LastReleaseDestroysTheFactoryAndClearsTheModulePointer) {
  // The test sets the pointer itself to watch when release clears it: not at a count of 1, only
  // when the factory is destroyed.
  gPluginFactory = factory;
  EXPECT_EQ(factory->addRef(), 2u);
  EXPECT_EQ(factory->release(), 1u);
  EXPECT_EQ(gPluginFactory, factory);
  EXPECT_EQ(factory->release(), 0u);
  // The object is gone, so TearDown must not release it again.
  factory = nullptr;
  EXPECT_EQ(gPluginFactory, nullptr);
}

TEST_F(PluginFactoryTest, CreatesTheRegisteredClassWithTheHostHoldingTheOnlyReference) {
  const PClassInfo2 registered = effectInfo(classA());
  ASSERT_TRUE(factory->registerClass(&registered, &createTestEffect));

  void* obj = nullptr;
  ASSERT_EQ(factory->createInstance(classA().toTUID(), Vst::IAudioProcessor::iid, &obj), kResultOk);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(createCalls, 1);
  EXPECT_EQ(TestEffect::liveCount.load(), 1);
  auto* processor = static_cast<Vst::IAudioProcessor*>(obj);
  // The create function delivers one reference and the query for the interface adds another, so
  // the factory has to give up the first before it answers.
  EXPECT_EQ(referenceCount(processor), 1u);
  EXPECT_EQ(processor->getLatencySamples(), 0u);
  EXPECT_EQ(processor->release(), 0u);
  EXPECT_EQ(TestEffect::liveCount.load(), 0);
}

// Whatever goes wrong, the host gets the same answer and a null pointer, and no effect stays
// alive.
TEST_F(PluginFactoryTest, CreationFailuresGiveNullAndNoInterface) {
  const PClassInfo2 effect = effectInfo(classA());
  const PClassInfo2 throwing = effectInfo(classB(), "Throwing");
  const FUID nothingId = vst3kit::classIdFromWords(5, 6, 7, 8);
  const PClassInfo2 nothing = effectInfo(nothingId, "Nothing");
  ASSERT_TRUE(factory->registerClass(&effect, &createTestEffect));
  ASSERT_TRUE(factory->registerClass(&throwing, &createThrowing));
  ASSERT_TRUE(factory->registerClass(&nothing, &createNothing));

  struct Case {
    const char* what;
    FUID cid;
    const TUID& iid;
    // An unknown class is refused before any create function runs, hence 0; the other cases fail
    // during or after the one call.
    int expectedCreateCalls;
  };
  const FUID unknown = vst3kit::classIdFromWords(9, 9, 9, 9);
  const Case cases[] = {
      {"unknown class", unknown, Vst::IAudioProcessor::iid, 0},
      {"interface the effect lacks", classA(), IPluginFactory::iid, 1},
      {"constructor throws", classB(), Vst::IAudioProcessor::iid, 1},
      {"create answers null", nothingId, Vst::IAudioProcessor::iid, 1},
  };
  for (const Case& c : cases) {
    // Reset for each case, so the expected number does not depend on the order of the table.
    createCalls = 0;
    void* obj = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(factory->createInstance(c.cid.toTUID(), c.iid, &obj), kNoInterface) << c.what;
    EXPECT_EQ(obj, nullptr) << c.what;
    EXPECT_EQ(createCalls, c.expectedCreateCalls) << c.what;
    // Matters most for the missing interface: there an effect was really built, and it must be
    // destroyed when the query fails.
    EXPECT_EQ(TestEffect::liveCount.load(), 0) << c.what;
  }
  EXPECT_EQ(factory->createInstance(classA().toTUID(), Vst::IAudioProcessor::iid, nullptr), kInvalidArgument);
  void* obj = reinterpret_cast<void*>(0x1);
  // The output is cleared even when the class identifier is what is missing.
  EXPECT_EQ(factory->createInstance(nullptr, Vst::IAudioProcessor::iid, &obj), kInvalidArgument);
  EXPECT_EQ(obj, nullptr);
}

TEST_F(PluginFactoryTest, ClassIdentifiersAreComparedByteForByte) {
  const PClassInfo2 registered = effectInfo(classA());
  ASSERT_TRUE(factory->registerClass(&registered, &createTestEffect));
  TUID nearly;
  std::memcpy(nearly, classA().toTUID(), 16);
  for (int i = 0; i < 16; ++i) {
    // Flips the lowest bit of one byte and flips it back after the call, for example 0x67 to 0x66
    // to 0x67. Each round therefore differs from the registered identifier in exactly one byte,
    // and a comparison that skipped a byte would create an effect.
    nearly[i] = static_cast<char>(nearly[i] ^ 0x01);
    void* obj = nullptr;
    EXPECT_EQ(factory->createInstance(nearly, Vst::IAudioProcessor::iid, &obj), kNoInterface) << "byte " << i;
    nearly[i] = static_cast<char>(nearly[i] ^ 0x01);
  }
  EXPECT_EQ(createCalls, 0);
}

// The body of an exported GetPluginFactory.
class SharedFactoryTest : public ::testing::Test {
 protected:
  // Tests may leave references open. The loop ends because the last release sets gPluginFactory to
  // null.
  void TearDown() override {
    while (gPluginFactory) gPluginFactory->release();
  }
  // Each call gives the caller one reference. The callback counts its own runs, which shows
  // whether a factory was built or an existing one was reused.
  static IPluginFactory* get() {
    return vst3kit::sharedPluginFactory(makerInfo(), [](CPluginFactory& f) {
      ++registrations;
      const PClassInfo2 info = effectInfo(classA());
      f.registerClass(&info, &createTestEffect);
    });
  }
  // Static so that the lambda can reach it without a capture. It keeps its value between tests, so
  // a test sets it to 0 before counting.
  static inline int registrations = 0;
};

TEST_F(SharedFactoryTest, LaterCallsAnswerTheSameFactoryWithOneMoreReference) {
  registrations = 0;
  IPluginFactory* first = get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(static_cast<IPluginFactory*>(gPluginFactory), first);
  // Exactly one: the global pointer does not count as a reference, so the host's last release can
  // destroy the factory.
  EXPECT_EQ(referenceCount(first), 1u);
  IPluginFactory* second = get();
  EXPECT_EQ(second, first);
  EXPECT_EQ(referenceCount(first), 2u);
  EXPECT_EQ(registrations, 1);
  EXPECT_EQ(first->countClasses(), 1);
}

TEST_F(SharedFactoryTest, ReleasingEveryReferenceLetsTheNextCallBuildAFreshFactory) {
  registrations = 0;
  IPluginFactory* first = get();
  IPluginFactory* again = get();
  ASSERT_EQ(first, again);
  // Two calls to get mean two releases; the factory survives this one.
  again->release();
  first->release();
  EXPECT_EQ(gPluginFactory, nullptr);

  IPluginFactory* fresh = get();
  ASSERT_NE(fresh, nullptr);
  // A new factory may land at the old address, so the second registration is the evidence here and
  // not the pointer.
  EXPECT_EQ(registrations, 2);
  EXPECT_EQ(fresh->countClasses(), 1);
  EXPECT_EQ(referenceCount(fresh), 1u);
}

TEST_F(SharedFactoryTest, AFailingRegistrationLeavesNoFactory) {
  IPluginFactory* f =
      vst3kit::sharedPluginFactory(makerInfo(), [](CPluginFactory&) { throw std::runtime_error("no classes"); });
  // The exception must not reach the caller, and the half-built factory must not stay in
  // gPluginFactory, where the next call would hand it out.
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(gPluginFactory, nullptr);
}

}  // namespace
