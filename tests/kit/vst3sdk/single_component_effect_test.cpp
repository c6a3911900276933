/*
 * Tests an effect that is component, processor and controller in one object, mostly through the
 * answers TestEffect gives without further overrides. The base fixture creates one uninitialised
 * effect and a context object for each test, then terminates and releases the effect; tests that
 * need buses or units call initialize first. ParameterEffectTest builds on it with an initialised
 * effect and two parameters, one ordinary and one that throws. The checks run from interface
 * identity and references over the life cycle to buses, processing setups, parameters and units.
 */
#include "tests/kit/vst3sdk/test_effect.h"
#include "tests/support/interface_table.h"

#include "pluginterfaces/vst/ivstchannelcontextinfo.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "pluginterfaces/base/ipluginbase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;
using vst3sdk_test::referenceCount;
using vst3sdk_test::TestEffect;

namespace {

// The text must be non-null and end with a zero unit.
std::u16string text16(const char16* s) { return std::u16string(reinterpret_cast<const char16_t*>(s)); }

// An effect that adds the two optional interfaces the way a plug-in layer does.
class MidiAwareEffect : public TestEffect, public IMidiMapping, public ChannelContext::IInfoListener {
 public:
  tresult PLUGIN_API getMidiControllerAssignment(int32, int16, CtrlNumber number, ParamID& id) override {
    // The identifier depends on the controller number, so a test can tell that the argument
    // arrived: controller 7 gives 1007.
    id = static_cast<ParamID>(1000 + number);
    return kResultTrue;
  }
  tresult PLUGIN_API setChannelContextInfos(IAttributeList*) override {
    ++contextUpdates;
    return kResultTrue;
  }
  int contextUpdates = 0;

  // The macros extend queryInterface by the two interfaces and pass every other identifier on to
  // TestEffect. They also define addRef and release once for all bases; without that the added
  // interfaces would leave those methods abstract.
  OBJ_METHODS(MidiAwareEffect, TestEffect)
  DEFINE_INTERFACES
  DEF_INTERFACE(IMidiMapping)
  DEF_INTERFACE(ChannelContext::IInfoListener)
  END_DEFINE_INTERFACES(TestEffect)
  REFCOUNT_METHODS(TestEffect)
};

// A parameter whose every conversion fails with an exception.
class ThrowingParameter : public Parameter {
 public:
  // Identifier 9 is the one the exception tests use.
  ThrowingParameter() : Parameter(STR16("Broken"), 9) {}
  void toString(ParamValue, String128) const override { throw std::runtime_error("text"); }
  bool fromString(const TChar*, ParamValue&) const override { throw std::runtime_error("parse"); }
  ParamValue toPlain(ParamValue) const override { throw std::runtime_error("plain"); }
  ParamValue toNormalized(ParamValue) const override { throw std::runtime_error("norm"); }
  bool setNormalized(ParamValue) override { throw std::runtime_error("set"); }
};

// Holds the effect by a raw pointer with exactly one reference. A test that keeps an extra
// reference fails in TearDown.
class SingleComponentEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // owned takes over the reference the new object starts with, so the smart pointer releases it
    // without a leak. As a member it lives until after TearDown, longer than the effect's use of
    // it.
    context = owned(new FObject);
    effect = new TestEffect;
  }
  void TearDown() override {
    if (effect) {
      // Also runs for tests that never initialised the effect or already terminated it, so
      // terminate has to be harmless in both states.
      effect->terminate();
      EXPECT_EQ(effect->release(), 0u);
    }
    EXPECT_EQ(TestEffect::liveCount.load(), 0);
  }
  IPtr<FObject> context;
  TestEffect* effect = nullptr;
};

TEST_F(SingleComponentEffectTest, AnswersComponentAndControllerInterfacesOnOneObject) {
  interface_table::Table table = {
      {"FUnknown", FUnknown::iid, true},
      {"IPluginBase", IPluginBase::iid, true},
  };
  // The three entries given here must be refused: the plain effect offers neither MIDI mapping nor
  // channel context, and it is not a factory.
  for (const auto& e : interface_table::SingleComponentInterfaces({
           {"IMidiMapping", IMidiMapping::iid, false},
           {"IInfoListener", ChannelContext::IInfoListener::iid, false},
           {"IPluginFactory", IPluginFactory::iid, false},
       }))
    table.push_back(e);
  interface_table::ExpectAnswers(
      static_cast<IAudioProcessor*>(effect), table, [&](const interface_table::Entry& e, FUnknown* unknown) {
        // The fixture's reference plus the one held by the pointer being examined.
        EXPECT_EQ(referenceCount(effect), 2u) << e.name;
        // Every interface leads back to the same object.
        void* processor = nullptr;
        ASSERT_EQ(unknown->queryInterface(IAudioProcessor::iid, &processor), kResultOk) << e.name;
        // The comparison uses one interface type on both sides, because each interface base of the
        // object has an address of its own.
        EXPECT_EQ(processor, static_cast<IAudioProcessor*>(effect)) << e.name;
        static_cast<IAudioProcessor*>(processor)->release();
      });
  // Shows that the queries made for the table were all paired with a release.
  EXPECT_EQ(referenceCount(effect), 1u);
}

TEST_F(SingleComponentEffectTest, ADerivedEffectCanOfferMidiMappingAndChannelContext) {
  auto* aware = new MidiAwareEffect;
  void* obj = nullptr;
  ASSERT_EQ(aware->queryInterface(IMidiMapping::iid, &obj), kResultOk);
  ParamID id = 0;
  EXPECT_EQ(static_cast<IMidiMapping*>(obj)->getMidiControllerAssignment(0, 0, 7, id), kResultTrue);
  EXPECT_EQ(id, 1007u);
  static_cast<IMidiMapping*>(obj)->release();

  ASSERT_EQ(aware->queryInterface(ChannelContext::IInfoListener::iid, &obj), kResultOk);
  // A null list is fine here, since the override only counts the call.
  static_cast<ChannelContext::IInfoListener*>(obj)->setChannelContextInfos(nullptr);
  EXPECT_EQ(aware->contextUpdates, 1);
  static_cast<ChannelContext::IInfoListener*>(obj)->release();

  // The base's interfaces are still there.
  ASSERT_EQ(aware->queryInterface(IComponent::iid, &obj), kResultOk);
  static_cast<IComponent*>(obj)->release();
  // Three queries and three releases leave just the reference from the construction.
  EXPECT_EQ(referenceCount(static_cast<IAudioProcessor*>(aware)), 1u);
  EXPECT_EQ(static_cast<IAudioProcessor*>(aware)->release(), 0u);
}

TEST_F(SingleComponentEffectTest, StartsWithOneReferenceAndDiesWithTheLast) {
  // A second effect next to the fixture's, so the live count goes from 2 back to 1 and not to 0.
  auto* other = new TestEffect;
  EXPECT_EQ(TestEffect::liveCount.load(), 2);
  EXPECT_EQ(referenceCount(other), 1u);
  IComponent* component = other;
  // References taken through one interface count for the whole object.
  EXPECT_EQ(component->addRef(), 2u);
  EXPECT_EQ(component->release(), 1u);
  EXPECT_EQ(component->release(), 0u);
  EXPECT_EQ(TestEffect::liveCount.load(), 1);
}

TEST_F(SingleComponentEffectTest, ASecondInitializeIsHarmlessAndTerminateStartsOver) {
  EXPECT_FALSE(effect->isInitialized());
  ASSERT_EQ(effect->initialize(context), kResultOk);
  ASSERT_EQ(effect->initialize(context), kResultOk);
  EXPECT_TRUE(effect->isInitialized());
  // The second call answers kResultOk but must skip the set-up; otherwise the bus and unit counts
  // below would no longer be 1.
  EXPECT_EQ(effect->setUpCount, 1);
  EXPECT_EQ(effect->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(effect->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(effect->getUnitCount(), 1);

  EXPECT_EQ(effect->terminate(), kResultOk);
  EXPECT_FALSE(effect->isInitialized());
  // Buses and units are dropped on terminate, so the next initialize starts from nothing and does
  // not add to what was there.
  EXPECT_EQ(effect->getBusCount(kAudio, kInput), 0);
  EXPECT_EQ(effect->getBusCount(kAudio, kOutput), 0);
  EXPECT_EQ(effect->getUnitCount(), 0);
  EXPECT_EQ(effect->terminate(), kResultOk);

  ASSERT_EQ(effect->initialize(context), kResultOk);
  // The counter runs over the life of the object, so the renewed set-up makes it 2.
  EXPECT_EQ(effect->setUpCount, 2);
  EXPECT_EQ(effect->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(effect->getUnitCount(), 1);
}

TEST_F(SingleComponentEffectTest, TerminateRemovesTheParameters) {
  ASSERT_EQ(effect->initialize(context), kResultOk);
  // After the units come the step count, where 0 means continuous, the normalised default 0.5, the
  // flags and the identifier 7.
  effect->parameterContainer().addParameter(STR16("Gain"), STR16("dB"), 0, 0.5, ParameterInfo::kCanAutomate, 7);
  EXPECT_EQ(effect->getParameterCount(), 1);
  effect->terminate();
  EXPECT_EQ(effect->getParameterCount(), 0);
}

TEST_F(SingleComponentEffectTest, DescribesItsBuses) {
  ASSERT_EQ(effect->initialize(context), kResultOk);
  effect->addEventInput(STR16("Notes"), 4);
  EXPECT_EQ(effect->getBusCount(kEvent, kInput), 1);
  EXPECT_EQ(effect->getBusCount(kEvent, kOutput), 0);

  BusInfo info{};
  ASSERT_EQ(effect->getBusInfo(kAudio, kOutput, 0, info), kResultTrue);
  EXPECT_EQ(info.mediaType, kAudio);
  EXPECT_EQ(info.direction, kOutput);
  // Two channels, from the stereo arrangement of the output.
  EXPECT_EQ(info.channelCount, 2);
  EXPECT_EQ(text16(info.name), u"Out");
  EXPECT_EQ(info.busType, kMain);
  EXPECT_EQ(info.flags, static_cast<uint32>(BusInfo::kDefaultActive));

  ASSERT_EQ(effect->getBusInfo(kEvent, kInput, 0, info), kResultTrue);
  EXPECT_EQ(info.mediaType, kEvent);
  // For an event bus this is the number of channels passed to addEventInput.
  EXPECT_EQ(info.channelCount, 4);

  struct Bad {
    MediaType type;
    BusDirection dir;
    int32 index;
  };
  // None of these names a bus: index 1 is past the only input, -1 is below it, the effect has no
  // event output, and media type 7 and direction 5 are outside the defined values. Reading and
  // activating must refuse them alike.
  for (const Bad& b : {Bad{kAudio, kInput, 1}, Bad{kAudio, kInput, -1}, Bad{kEvent, kOutput, 0}, Bad{7, kInput, 0},
                       Bad{kAudio, 5, 0}}) {
    EXPECT_EQ(effect->getBusInfo(b.type, b.dir, b.index, info), kInvalidArgument);
    EXPECT_EQ(effect->activateBus(b.type, b.dir, b.index, true), kInvalidArgument);
  }
  EXPECT_EQ(effect->activateBus(kAudio, kInput, 0, false), kResultTrue);
  // Deactivating a bus keeps it in the list; only its state changes.
  EXPECT_FALSE(effect->getAudioInput(0)->isActive());
  EXPECT_EQ(effect->getAudioInput(1), nullptr);

  EXPECT_EQ(effect->renameBus(kAudio, kInput, 0, STR16("Side")), kResultTrue);
  ASSERT_EQ(effect->getBusInfo(kAudio, kInput, 0, info), kResultTrue);
  EXPECT_EQ(text16(info.name), u"Side");
}

TEST_F(SingleComponentEffectTest, TakesBusArrangementsOnlyWhenTheyFit) {
  ASSERT_EQ(effect->initialize(context), kResultOk);
  SpeakerArrangement mono = SpeakerArr::kMono;
  SpeakerArrangement two[2] = {SpeakerArr::kMono, SpeakerArr::kStereo};
  SpeakerArrangement stereo = SpeakerArr::kStereo;

  // The last two members are what both buses must report after the call, whether it was accepted
  // or refused.
  struct Case {
    const char* what;
    SpeakerArrangement* ins;
    int32 numIns;
    SpeakerArrangement* outs;
    int32 numOuts;
    tresult answer;
    SpeakerArrangement inAfter;
    SpeakerArrangement outAfter;
  };
  // The order matters, because the cases share one effect. The first sets mono in and stereo out,
  // the next four must leave exactly that in place, and the last swaps the two. Too many buses is
  // a plain kResultFalse, while a negative count or a count without an array is an invalid
  // argument.
  const Case cases[] = {
      {"mono to stereo", &mono, 1, &stereo, 1, kResultTrue, SpeakerArr::kMono, SpeakerArr::kStereo},
      {"nothing given", nullptr, 0, nullptr, 0, kResultTrue, SpeakerArr::kMono, SpeakerArr::kStereo},
      {"more inputs than buses", two, 2, &stereo, 1, kResultFalse, SpeakerArr::kMono, SpeakerArr::kStereo},
      {"negative count", &stereo, -1, &stereo, 1, kInvalidArgument, SpeakerArr::kMono, SpeakerArr::kStereo},
      {"count without array", nullptr, 1, &mono, 1, kInvalidArgument, SpeakerArr::kMono, SpeakerArr::kStereo},
      {"stereo to mono", &stereo, 1, &mono, 1, kResultTrue, SpeakerArr::kStereo, SpeakerArr::kMono},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(effect->setBusArrangements(c.ins, c.numIns, c.outs, c.numOuts), c.answer) << c.what;
    SpeakerArrangement in = 0;
    SpeakerArrangement out = 0;
    // Read back through the interface after each case, so a request that was refused but partly
    // applied would show.
    ASSERT_EQ(effect->getBusArrangement(kInput, 0, in), kResultTrue);
    ASSERT_EQ(effect->getBusArrangement(kOutput, 0, out), kResultTrue);
    EXPECT_EQ(in, c.inAfter) << c.what;
    EXPECT_EQ(out, c.outAfter) << c.what;
  }
  SpeakerArrangement arr = 0;
  EXPECT_EQ(effect->getBusArrangement(kInput, 1, arr), kInvalidArgument);
  EXPECT_EQ(effect->getBusArrangement(kOutput, -1, arr), kInvalidArgument);
}

TEST_F(SingleComponentEffectTest, SetupProcessingKeepsOnlyUsableSetups) {
  // NaN compares false with everything, so a check such as "rate <= 0" alone would let it pass;
  // infinity passes it too. Both therefore need a row of their own.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    int32 sampleSize;
    double rate;
    int32 maxBlock;
    tresult answer;
  };
  const Case cases[] = {
      {"48 kHz, 512", kSample32, 48000.0, 512, kResultOk},
      {"64-bit samples (not in the base)", kSample64, 44100.0, 256, kResultFalse},
      {"NaN rate", kSample32, nan, 256, kResultFalse},
      {"infinite rate", kSample32, inf, 256, kResultFalse},
      {"zero rate", kSample32, 0.0, 256, kResultFalse},
      {"negative rate", kSample32, -44100.0, 256, kResultFalse},
      {"zero block", kSample32, 44100.0, 0, kResultFalse},
      {"negative block", kSample32, 44100.0, -8, kResultFalse},
      {"96 kHz, 1", kSample32, 96000.0, 1, kResultOk},
  };
  // Begins with the effect's own initial setup, so the comparison would also hold if the first
  // case were a refusal.
  ProcessSetup kept = effect->getProcessSetup();
  for (const Case& c : cases) {
    // The structure takes the block size before the rate, the other way round than the cases
    // above.
    ProcessSetup setup{kRealtime, c.sampleSize, c.maxBlock, c.rate};
    EXPECT_EQ(effect->setupProcessing(setup), c.answer) << c.what;
    // Moves on only when a setup is accepted. After 48000 Hz and 512 samples, the seven refused
    // rows must still show those values, until 96000 Hz and 1 sample replace them.
    if (c.answer == kResultOk) kept = setup;
    const ProcessSetup& now = effect->getProcessSetup();
    EXPECT_EQ(now.symbolicSampleSize, kept.symbolicSampleSize) << c.what;
    EXPECT_EQ(now.maxSamplesPerBlock, kept.maxSamplesPerBlock) << c.what;
    EXPECT_EQ(now.sampleRate, kept.sampleRate) << c.what;
  }
}

TEST_F(SingleComponentEffectTest, LeavesProcessingAndStateToDerivedClasses) {
  EXPECT_EQ(effect->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(effect->canProcessSampleSize(kSample64), kResultFalse);
  EXPECT_EQ(effect->getLatencySamples(), 0u);
  EXPECT_EQ(effect->getTailSamples(), kNoTail);
  // Activation succeeds by default, but processing is left unimplemented, so a derived class has
  // to supply it.
  EXPECT_EQ(effect->setActive(true), kResultOk);
  EXPECT_EQ(effect->setProcessing(true), kNotImplemented);
  ProcessData data;
  EXPECT_EQ(effect->process(data), kNotImplemented);
  // Both interfaces declare setState and getState, so the pointer type says which side of the
  // object is asked.
  IComponent* component = effect;
  IEditController* controller = effect;
  EXPECT_EQ(component->setState(nullptr), kNotImplemented);
  EXPECT_EQ(controller->getState(nullptr), kNotImplemented);
  TUID cid;
  EXPECT_EQ(component->getControllerClassId(cid), kNotImplemented);
  EXPECT_EQ(controller->createView("editor"), nullptr);
}

// Gain, with identifier 7, is at index 0 and the throwing parameter, with identifier 9, at index
// 1.
class ParameterEffectTest : public SingleComponentEffectTest {
 protected:
  void SetUp() override {
    // Must come first, since it creates the effect that the next lines use.
    SingleComponentEffectTest::SetUp();
    ASSERT_EQ(effect->initialize(context), kResultOk);
    effect->parameterContainer().addParameter(STR16("Gain"), STR16("dB"), 0, 0.5, ParameterInfo::kCanAutomate, 7);
    // The container takes over the raw pointer, so the test does not delete it.
    effect->parameterContainer().addParameter(new ThrowingParameter);
  }
};

TEST_F(ParameterEffectTest, AnswersParametersThroughTheController) {
  ASSERT_EQ(effect->getParameterCount(), 2);
  ParameterInfo info{};
  ASSERT_EQ(effect->getParameterInfo(0, info), kResultTrue);
  EXPECT_EQ(info.id, 7u);
  EXPECT_EQ(text16(info.title), u"Gain");
  EXPECT_EQ(text16(info.units), u"dB");
  // Two parameters make 0 and 1 the valid indices; 2 is the first past the end.
  for (int32 index : {-1, 2, 100}) EXPECT_EQ(effect->getParameterInfo(index, info), kInvalidArgument) << index;

  EXPECT_EQ(effect->setParamNormalized(7, 0.25), kResultTrue);
  EXPECT_DOUBLE_EQ(effect->getParamNormalized(7), 0.25);
  String128 text{};
  ASSERT_EQ(effect->getParamStringByValue(7, 0.75, text), kResultTrue);
  ParamValue back = -1.0;
  ASSERT_EQ(effect->getParamValueByString(7, text, back), kResultTrue);
  // The text holds a limited number of digits, so the value is compared with a tolerance after its
  // way to text and back.
  EXPECT_NEAR(back, 0.75, 1e-6);

  // An unknown identifier is answered with kResultFalse, a null text pointer with
  // kInvalidArgument.
  EXPECT_EQ(effect->getParamStringByValue(99, 0.5, text), kResultFalse);
  EXPECT_EQ(effect->setParamNormalized(99, 0.5), kResultFalse);
  EXPECT_EQ(effect->getParamStringByValue(7, 0.5, nullptr), kInvalidArgument);
  EXPECT_EQ(effect->getParamValueByString(7, nullptr, back), kInvalidArgument);
}

TEST_F(ParameterEffectTest, ExceptionsFromParametersStayInside) {
  String128 text{};
  ParamValue value = 0.0;
  // A real text, so that the call gets past the null check and reaches the throwing fromString.
  TChar input[] = {'1', 0};
  EXPECT_EQ(effect->getParamStringByValue(9, 0.5, text), kInternalError);
  EXPECT_EQ(effect->getParamValueByString(9, input, value), kInternalError);
  EXPECT_EQ(effect->setParamNormalized(9, 0.5), kInternalError);
  // These two conversions return a bare value and cannot report an error, so a failure gives the
  // input back unchanged: 0.3 in, 0.3 out.
  EXPECT_EQ(effect->normalizedParamToPlain(9, 0.3), 0.3);
  EXPECT_EQ(effect->plainParamToNormalized(9, 0.6), 0.6);
  // The other parameter is unaffected.
  EXPECT_EQ(effect->setParamNormalized(7, 1.0), kResultTrue);
  EXPECT_DOUBLE_EQ(effect->getParamNormalized(7), 1.0);
}

TEST_F(ParameterEffectTest, UnitQueriesOutsideTheTablesAreRefused) {
  UnitInfo unit{};
  // The root unit alone, without a program list.
  ASSERT_EQ(effect->getUnitCount(), 1);
  ASSERT_EQ(effect->getUnitInfo(0, unit), kResultTrue);
  EXPECT_EQ(unit.id, kRootUnitId);
  // The root has no parent, and without program lists it refers to none.
  EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
  EXPECT_EQ(unit.programListId, kNoProgramListId);
  EXPECT_EQ(effect->getUnitInfo(1, unit), kInvalidArgument);
  EXPECT_EQ(effect->getUnitInfo(-3, unit), kInvalidArgument);
  ProgramListInfo list{};
  // With no lists at all, even index 0 is refused.
  EXPECT_EQ(effect->getProgramListInfo(0, list), kResultFalse);
  String128 name{};
  EXPECT_EQ(effect->getProgramName(0, 0, name), kResultFalse);
  // The null name is noticed before the list is looked up; otherwise the missing list would give
  // kResultFalse as above.
  EXPECT_EQ(effect->getProgramName(0, 0, nullptr), kInvalidArgument);
}

}  // namespace
