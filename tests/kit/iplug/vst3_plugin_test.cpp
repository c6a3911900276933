/*
 * Drives a small plug-in through the VST3 interfaces as a host would: initialisation, set-up,
 * processing, parameters and state. Fixture owns the plug-in and a minimal host, Block wraps
 * sample buffers in a ProcessData, and StateBytes builds saved states. Parameter changes from the
 * host travel inside process, while the controller calls write the stored value directly. The
 * bypass parameter is added by the wrapper, and its controller value and its processing flag are
 * separate states. KitTestPlugin logs hooks, pieces and resets so that the tests can also prove
 * that nothing happened.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/iplug/vst3/iplug_vst3.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "kit/iplug/vst3/vst3_strings.h"
#include "tests/kit/iplug/vst3_test_streams.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using kit_test::TestChanges;
using kit_test::TestStream;

namespace {

iplug::Config TestConfig() {
  iplug::Config config;
  // Counts the plug-in's own parameters. The host sees three, because bypass comes on top.
  config.nParams = 2;
  config.channelIOStr = "1-1 1-2 2-2";
  config.pluginName = "Kit Test";
  config.mfrName = "Kit";
  config.vendorVersion = 0x010203;
  config.latency = 0;
  return config;
}

// Gain knob (dB) and a switch; output = mono sum x gain on every channel.
class KitTestPlugin : public iplug::IPlugVST3 {
 public:
  KitTestPlugin() : IPlugVST3(NoTimer(), TestConfig()) {
    GetParam(0)->InitDouble("Gain", 0.0, -20.0, 20.0, 0.1, "dB", 0, "", iplug::IParam::ShapeLinear(),
                            iplug::IParam::kUnitDB);
    GetParam(1)->InitBool("Switch", false);
  }
  // Static, because it supplies an argument to the base constructor, before the plug-in object
  // itself exists.
  static iplug::InstanceInfo NoTimer() {
    iplug::InstanceInfo info;
    info.startIdleTimer = false;
    return info;
  }

  void ProcessBlock(iplug::sample** inputs, iplug::sample** outputs, int nFrames) override {
    // Throws before any output is written, so what the host finds in the buffers afterwards comes
    // from the wrapper.
    if (throwInProcess) throw std::runtime_error("broken");
    pieces.push_back(nFrames);
    // Decibels to a factor: 0 dB gives 1 and 10 dB gives the square root of 10, about 3.162.
    const double gain = std::pow(10.0, GetParam(0)->Value() / 20.0);
    const int nIn = NChannelsConnected(iplug::kInput);
    for (int s = 0; s < nFrames; ++s) {
      double sum = 0.0;
      for (int c = 0; c < nIn; ++c) sum += inputs[c][s];
      for (int c = 0; c < NChannelsConnected(iplug::kOutput); ++c) outputs[c][s] = gain * sum;
    }
  }
  void OnReset() override { ++resets; }
  // Only records the call and does not pass it to the base class. The parameter value is read
  // elsewhere through GetParam.
  void OnParamChange(int paramIdx, iplug::EParamSource source, int sampleOffset) override {
    changes.push_back({paramIdx, source, sampleOffset});
  }

  struct Change {
    int idx;
    iplug::EParamSource source;
    int offset;
  };
  std::vector<Change> changes;
  std::vector<int> pieces;
  int resets = 0;
  bool throwInProcess = false;
};

// A host that can give its name and nothing else. It is a member of Fixture, so its lifetime does
// not follow reference counts.
class TestHost : public IHostApplication {
 public:
  explicit TestHost(const char* name) : mName(name) {}
  tresult PLUGIN_API getName(String128 name) override {
    iplug::UTF8ToUTF16(mName.c_str(), name, 128);
    return kResultOk;
  }
  tresult PLUGIN_API createInstance(TUID, TUID, void** obj) override {
    *obj = nullptr;
    // The out pointer is cleared as well, so a caller that ignores the result does not use a stale
    // address.
    return kNotImplemented;
  }
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
    if (FUnknownPrivate::iidEqual(iid, IHostApplication::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
      *obj = static_cast<IHostApplication*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  // Fixed counts: releasing the host must not delete it, since Fixture holds it by value.
  uint32 PLUGIN_API addRef() override { return 1; }
  uint32 PLUGIN_API release() override { return 1; }

 private:
  std::string mName;
};

// Owns one plug-in for a test (the object deletes itself on its last release).
struct Fixture {
  explicit Fixture(const char* hostName = "Kit Test Host") : host(hostName) {
    plugin = new KitTestPlugin();
    EXPECT_EQ(plugin->initialize(&host), kResultOk);
  }
  // terminate comes before the last release, and the host member is still alive during both.
  ~Fixture() {
    plugin->terminate();
    plugin->release();
  }
  // The plug-in implements several interfaces, and the cast picks the one a test means to call
  // through.
  IComponent* component() { return static_cast<IComponent*>(plugin); }
  IAudioProcessor* processor() { return static_cast<IAudioProcessor*>(plugin); }
  IEditController* controller() { return static_cast<IEditController*>(plugin); }

  tresult Setup(double rate, int32 maxBlock, int32 sampleSize = kSample64) {
    ProcessSetup setup{kRealtime, sampleSize, maxBlock, rate};
    return processor()->setupProcessing(setup);
  }

  TestHost host;
  KitTestPlugin* plugin = nullptr;
};

// Asks for the text of a normalised value and answers it as UTF-8. A refused request fails the
// calling test.
std::string ParamString(IEditController* c, ParamID id, ParamValue v) {
  String128 text{};
  EXPECT_EQ(c->getParamStringByValue(id, v, text), kResultOk);
  return iplug::UTF16ToUTF8(text);
}

// One input and one output bus over buffers of type T, ready for process. The structures point
// into the object itself, so a copy would still refer to the buffers of the first one. sampleSize
// has to agree with T.
template <class T>
struct Block {
  Block(int nIn, int nOut, int frames, int32 sampleSize)
      : in(static_cast<std::size_t>(nIn), std::vector<T>(static_cast<std::size_t>(frames))),
        out(static_cast<std::size_t>(nOut), std::vector<T>(static_cast<std::size_t>(frames), T(-1))) {
    for (auto& ch : in) inPtrs.push_back(ch.data());
    for (auto& ch : out) outPtrs.push_back(ch.data());
    inBus.numChannels = nIn;
    outBus.numChannels = nOut;
    SetBuffers(inBus, inPtrs.data());
    SetBuffers(outBus, outPtrs.data());
    data.processMode = kRealtime;
    data.symbolicSampleSize = sampleSize;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
  }
  // The overloads choose the 32-bit or 64-bit channel pointers of the bus from the sample type.
  static void SetBuffers(AudioBusBuffers& bus, float** p) { bus.channelBuffers32 = p; }
  static void SetBuffers(AudioBusBuffers& bus, double** p) { bus.channelBuffers64 = p; }

  std::vector<std::vector<T>> in, out;
  std::vector<T*> inPtrs, outPtrs;
  AudioBusBuffers inBus{}, outBus{};
  ProcessData data{};
};

// The layout of a saved state: gain at byte 0, switch at byte 8, both as doubles, then the bypass
// flag as a 32-bit integer at byte 16, 20 bytes in all. The gain is in dB, not normalised.
std::vector<std::uint8_t> StateBytes(double gain, double sw, std::int32_t bypass) {
  std::vector<std::uint8_t> bytes(20);
  std::memcpy(bytes.data(), &gain, 8);
  std::memcpy(bytes.data() + 8, &sw, 8);
  std::memcpy(bytes.data() + 16, &bypass, 4);
  return bytes;
}

TEST(KitVST3, InitialisingTwiceIsHarmless) {
  Fixture f;
  const int32 params = f.controller()->getParameterCount();
  const std::size_t changes = f.plugin->changes.size();
  // The second call answers ok but must not add buses or parameters again, nor run the hooks a
  // second time.
  EXPECT_EQ(f.plugin->initialize(&f.host), kResultOk);
  EXPECT_EQ(f.controller()->getParameterCount(), params);
  EXPECT_EQ(f.component()->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(f.component()->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(f.plugin->changes.size(), changes);
}

TEST(KitVST3, InitialisationRunsEveryParameterChangeHookAsReset) {
  Fixture f;
  ASSERT_EQ(f.plugin->changes.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(f.plugin->changes[static_cast<std::size_t>(i)].idx, i);
    EXPECT_EQ(f.plugin->changes[static_cast<std::size_t>(i)].source, iplug::kReset);
    EXPECT_EQ(f.plugin->changes[static_cast<std::size_t>(i)].offset, -1);
  }
  EXPECT_STREQ(f.plugin->GetHostName(), "Kit Test Host");
}

TEST(KitVST3, ParametersAsTheHostSeesThem) {
  Fixture f;
  ASSERT_EQ(f.controller()->getParameterCount(), 3);
  ParameterInfo info{};
  ASSERT_EQ(f.controller()->getParameterInfo(0, info), kResultOk);
  EXPECT_EQ(info.id, 0u);
  EXPECT_EQ(iplug::UTF16ToUTF8(info.title), "Gain");
  EXPECT_EQ(iplug::UTF16ToUTF8(info.units), "dB");
  EXPECT_EQ(info.stepCount, 0);
  // 0 dB in the middle of -20..20 is 0.5.
  EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, 0.5);
  EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate);

  ASSERT_EQ(f.controller()->getParameterInfo(1, info), kResultOk);
  EXPECT_EQ(iplug::UTF16ToUTF8(info.title), "Switch");
  EXPECT_EQ(info.stepCount, 1);
  EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsList);

  ASSERT_EQ(f.controller()->getParameterInfo(2, info), kResultOk);
  // Bypass comes last by index, but it is addressed by its own id and not by that index.
  EXPECT_EQ(info.id, iplug::kBypassParamId);
  EXPECT_EQ(iplug::UTF16ToUTF8(info.title), "Bypass");
  EXPECT_EQ(info.stepCount, 1);
  EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass | ParameterInfo::kIsList);
  EXPECT_NE(f.controller()->getParameterInfo(3, info), kResultOk);
}

TEST(KitVST3, ParameterTextsBothWays) {
  Fixture f;
  EXPECT_EQ(ParamString(f.controller(), 0, 0.5), "0.0");
  EXPECT_EQ(ParamString(f.controller(), 0, 0.0), "-20.0");
  // -20 + 0.8125 * 40 = 12.5. The texts carry no unit, which the host gets separately from the
  // parameter info.
  EXPECT_EQ(ParamString(f.controller(), 0, 0.8125), "12.5");
  EXPECT_EQ(ParamString(f.controller(), 1, 0.0), "off");
  EXPECT_EQ(ParamString(f.controller(), 1, 1.0), "on");
  String128 text{};
  ParamValue v = -1.0;
  iplug::UTF8ToUTF16("on", text, 128);
  EXPECT_EQ(f.controller()->getParamValueByString(1, text, v), kResultOk);
  EXPECT_DOUBLE_EQ(v, 1.0);
  // Texts hold plain values and the answer is normalised: (10 + 20) / 40 = 0.75.
  iplug::UTF8ToUTF16("10", text, 128);
  EXPECT_EQ(f.controller()->getParamValueByString(0, text, v), kResultOk);
  EXPECT_DOUBLE_EQ(v, 0.75);
  EXPECT_DOUBLE_EQ(f.controller()->normalizedParamToPlain(0, 0.25), -10.0);
  EXPECT_DOUBLE_EQ(f.controller()->plainParamToNormalized(0, 20.0), 1.0);
}

TEST(KitVST3, AcceptsOnlyTheListedChannelConfigurations) {
  Fixture f;
  struct Case {
    std::vector<SpeakerArrangement> in, out;
    bool accepted;
  };
  const SpeakerArrangement mono = SpeakerArr::kMono, stereo = SpeakerArr::kStereo;
  const std::vector<Case> cases = {
      {{mono}, {mono}, true},
      {{mono}, {stereo}, true},
      {{stereo}, {stereo}, true},
      {{stereo}, {mono}, false},
      {{}, {stereo}, false},
      {{stereo}, {}, false},
      {{SpeakerArr::k51}, {SpeakerArr::k51}, false},
      {{stereo, stereo}, {stereo}, false},
  };
  for (const auto& c : cases) {
    // Copied because setBusArrangements takes pointers to arrays that are not const.
    auto in = c.in;
    auto out = c.out;
    const tresult r = f.processor()->setBusArrangements(in.data(), static_cast<int32>(in.size()), out.data(),
                                                        static_cast<int32>(out.size()));
    EXPECT_EQ(r == kResultTrue, c.accepted) << in.size() << " " << out.size();
    if (c.accepted) {
      SpeakerArrangement got = 0;
      ASSERT_EQ(f.processor()->getBusArrangement(kOutput, 0, got), kResultTrue);
      EXPECT_EQ(got, out[0]);
    }
  }
}

TEST(KitVST3, RejectedSetUpsChangeNothing) {
  Fixture f;
  ASSERT_EQ(f.Setup(48000.0, 256), kResultOk);
  // The accepted set-up causes one reset. The count must stay there through the rejected ones
  // below.
  EXPECT_EQ(f.plugin->resets, 1);
  struct Case {
    double rate;
    int32 block;
    int32 size;
  };
  // Each row spoils one thing: a rate that is zero, negative, NaN or infinite, a block size below
  // 1, or an unknown sample size. The good values from the first set-up must survive.
  const Case bad[] = {{0.0, 256, kSample64},      {-44100.0, 256, kSample64}, {NAN, 256, kSample64},
                      {INFINITY, 256, kSample32}, {44100.0, 0, kSample64},    {44100.0, -5, kSample32},
                      {44100.0, 256, 7}};
  for (const auto& c : bad) {
    EXPECT_EQ(f.Setup(c.rate, c.block, c.size), kResultFalse) << c.rate << " " << c.block;
    EXPECT_EQ(f.plugin->GetSampleRate(), 48000.0);
    EXPECT_EQ(f.plugin->GetBlockSize(), 256);
    EXPECT_EQ(f.plugin->resets, 1);
  }
  EXPECT_EQ(f.processor()->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(f.processor()->canProcessSampleSize(kSample64), kResultTrue);
  EXPECT_EQ(f.processor()->setProcessing(true), kResultOk);
  // Starting to process adds no reset; only the stop below does.
  EXPECT_EQ(f.plugin->resets, 1);
  EXPECT_EQ(f.processor()->setProcessing(false), kResultOk);
  EXPECT_EQ(f.plugin->resets, 2) << "stopping processing resets";
}

TEST(KitVST3, OnlyTheLastPointOfEachQueueApplies) {
  Fixture f;
  f.Setup(44100.0, 64);
  f.plugin->changes.clear();
  TestChanges changes;
  // Two points for parameter 0, at frames 0 and 40. The earlier one is dropped, and the hook runs
  // once with offset 40.
  changes.Add(0, 0, 0.0);
  changes.Add(0, 40, 0.75);  // +10 dB
  // 0.9 is not a state of a switch, so the stored value is rounded to 1.
  changes.Add(1, 3, 0.9);
  Block<double> block(1, 1, 64, kSample64);
  for (auto& s : block.in[0]) s = 0.1;
  block.data.inputParameterChanges = &changes;
  ASSERT_EQ(f.processor()->process(block.data), kResultOk);
  ASSERT_EQ(f.plugin->changes.size(), 2u);
  EXPECT_EQ(f.plugin->changes[0].idx, 0);
  EXPECT_EQ(f.plugin->changes[0].source, iplug::kHost);
  EXPECT_EQ(f.plugin->changes[0].offset, 40);
  EXPECT_EQ(f.plugin->changes[1].offset, 3);
  EXPECT_DOUBLE_EQ(f.plugin->GetParam(0)->Value(), 10.0);
  EXPECT_DOUBLE_EQ(f.plugin->GetParam(1)->Value(), 1.0);
  EXPECT_DOUBLE_EQ(f.controller()->getParamNormalized(0), 0.75);
  // The point sits at frame 40, yet frame 0 already has the new gain: queues are applied before
  // the block is processed.
  EXPECT_NEAR(block.out[0][0], 0.1 * std::sqrt(10.0), 1e-12) << "the new value applies from the first sample";
}

TEST(KitVST3, ValuesThatAreNotNumbersChangeNoParameter) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Fixture f;
  f.Setup(44100.0, 64);
  // Moves the gain to 10 dB, away from its default, so that a NaN that reset the value would be
  // noticed as well.
  ASSERT_EQ(f.controller()->setParamNormalized(0, 0.75), kResultOk);
  f.plugin->changes.clear();
  TestChanges changes;
  changes.Add(0, 5, nan);
  Block<double> block(1, 1, 64, kSample64);
  for (auto& s : block.in[0]) s = 0.1;
  block.data.inputParameterChanges = &changes;
  ASSERT_EQ(f.processor()->process(block.data), kResultOk);
  EXPECT_TRUE(f.plugin->changes.empty());
  EXPECT_DOUBLE_EQ(f.plugin->GetParam(0)->Value(), 10.0);
  EXPECT_NEAR(block.out[0][0], 0.1 * std::sqrt(10.0), 1e-12);

  // The controller's own path has to refuse a NaN too, and reports it, whereas process above still
  // answers ok.
  EXPECT_EQ(f.controller()->setParamNormalized(0, nan), kResultFalse);
  EXPECT_DOUBLE_EQ(f.plugin->GetParam(0)->Value(), 10.0);
  EXPECT_DOUBLE_EQ(f.controller()->getParamNormalized(0), 0.75);
}

TEST(KitVST3, BypassCopiesEachInputChannel) {
  Fixture f;
  // One input and two outputs, so that the second output has no input to copy and must fall
  // silent.
  SpeakerArrangement in = SpeakerArr::kMono, out = SpeakerArr::kStereo;
  ASSERT_EQ(f.processor()->setBusArrangements(&in, 1, &out, 1), kResultTrue);
  f.Setup(48000.0, 32, kSample32);
  TestChanges changes;
  // The change arrives with the block and applies to that same block, so the plug-in's hook is not
  // called at all.
  changes.Add(iplug::kBypassParamId, 0, 1.0);
  Block<float> block(1, 2, 32, kSample32);
  for (int s = 0; s < 32; ++s) block.in[0][static_cast<std::size_t>(s)] = 0.01f * static_cast<float>(s);
  block.data.inputParameterChanges = &changes;
  ASSERT_EQ(f.processor()->process(block.data), kResultOk);
  EXPECT_TRUE(f.plugin->GetBypassed());
  EXPECT_TRUE(f.plugin->pieces.empty());
  EXPECT_EQ(block.out[0], block.in[0]);
  EXPECT_EQ(block.out[1], std::vector<float>(32, 0.0f));

  changes.Clear();
  // The flag needs a value strictly above 0.5, unlike a switch parameter, which rounds 0.5 up.
  changes.Add(iplug::kBypassParamId, 5, 0.5);  // not above 0.5: off
  ASSERT_EQ(f.processor()->process(block.data), kResultOk);
  EXPECT_FALSE(f.plugin->GetBypassed());
  EXPECT_EQ(f.plugin->pieces, std::vector<int>{32});
  // At 0 dB the gain is 1, so the processed second output equals the mono input that bypass had
  // kept from it.
  EXPECT_EQ(block.out[1], block.in[0]);
}

TEST(KitVST3, OversizeBlocksArriveInPieces) {
  Fixture f;
  f.Setup(44100.0, 100);
  Block<double> block(2, 2, 250, kSample64);
  ASSERT_EQ(f.processor()->process(block.data), kResultOk);
  // 250 frames against a maximum of 100 become 100, 100 and 50 instead of being refused.
  EXPECT_EQ(f.plugin->pieces, (std::vector<int>{100, 100, 50}));
  Block<double> empty(2, 2, 0, kSample64);
  ASSERT_EQ(f.processor()->process(empty.data), kResultOk);
  EXPECT_EQ(f.plugin->pieces.size(), 3u) << "no hook call for a block without frames";
}

TEST(KitVST3, AnExceptionInProcessingStaysInsideAndSilencesTheBlock) {
  Fixture f;
  f.Setup(44100.0, 64);
  f.plugin->throwInProcess = true;
  Block<double> block(2, 2, 64, kSample64);
  for (auto& ch : block.in) std::fill(ch.begin(), ch.end(), 0.5);
  EXPECT_EQ(f.processor()->process(block.data), kResultFalse);
  // Zeros instead of the initial -1 show that the outputs were cleared after the exception, and
  // the exception itself did not reach the caller.
  for (auto& ch : block.out) EXPECT_EQ(ch, std::vector<double>(64, 0.0));
}

TEST(KitVST3, SavesParametersThenTheBypassFlag) {
  Fixture f;
  f.plugin->GetParam(0)->Set(-3.5);
  TestChanges changes;
  changes.Add(iplug::kBypassParamId, 0, 1.0);
  // No frames: the call only delivers the parameter change, and it works here without an earlier
  // set-up.
  Block<double> block(2, 2, 0, kSample64);
  block.data.inputParameterChanges = &changes;
  f.processor()->process(block.data);  // a parameter flush

  TestStream stream;
  ASSERT_EQ(f.component()->getState(&stream), kResultOk);
  EXPECT_EQ(stream.Bytes(), StateBytes(-3.5, 0.0, 1));
}

TEST(KitVST3, RestoresParametersAndTheControllerButNotTheProcessingBypass) {
  Fixture f;
  f.plugin->changes.clear();
  // 30 dB is cut to 20 and 0.6 rounds to 1, so a state passes through the same constraints as
  // other values.
  TestStream stream(StateBytes(30.0, 0.6, 1));
  ASSERT_EQ(f.component()->setState(&stream), kResultOk);
  EXPECT_DOUBLE_EQ(f.plugin->GetParam(0)->Value(), 20.0);
  EXPECT_DOUBLE_EQ(f.plugin->GetParam(1)->Value(), 1.0);
  ASSERT_EQ(f.plugin->changes.size(), 2u);
  EXPECT_EQ(f.plugin->changes[0].source, iplug::kPresetRecall);
  EXPECT_DOUBLE_EQ(f.controller()->getParamNormalized(1), 1.0);
  // The restored flag reaches the controller's value, while the processing flag stays off. Code
  // that needs the current bypass has to know which of the two it reads.
  EXPECT_DOUBLE_EQ(f.controller()->getParamNormalized(iplug::kBypassParamId), 1.0);
  EXPECT_FALSE(f.plugin->GetBypassed());
}

TEST(KitVST3, StatesThatCannotBeReadChangeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // An empty state, one cut to 12 bytes in the middle of the second value, and one with a NaN as
  // its first value.
  std::vector<std::vector<std::uint8_t>> bad = {{}, StateBytes(1.0, 1.0, 0), StateBytes(nan, 1.0, 0)};
  bad[1].resize(12);
  for (const auto& bytes : bad) {
    Fixture f;
    f.plugin->GetParam(0)->Set(4.0);
    f.plugin->changes.clear();
    TestStream stream(bytes);
    EXPECT_EQ(f.component()->setState(&stream), kResultFalse) << bytes.size();
    EXPECT_DOUBLE_EQ(f.plugin->GetParam(0)->Value(), 4.0);
    EXPECT_TRUE(f.plugin->changes.empty());
    EXPECT_DOUBLE_EQ(f.controller()->getParamNormalized(iplug::kBypassParamId), 0.0);
  }
}

TEST(KitVST3, AStreamWithoutTheFlagRestoresTheParametersAndAnswersByTheReadStatus) {
  {
    Fixture f;
    auto bytes = StateBytes(6.0, 1.0, 1);
    // Keeps the two doubles and drops the flag. The parameters are restored, and the bypass value
    // stays at 0.
    bytes.resize(16);
    TestStream stream(bytes);  // the flag's read answers ok with no bytes
    EXPECT_EQ(f.component()->setState(&stream), kResultOk);
    EXPECT_DOUBLE_EQ(f.plugin->GetParam(0)->Value(), 6.0);
    EXPECT_DOUBLE_EQ(f.controller()->getParamNormalized(iplug::kBypassParamId), 0.0);
  }
  {
    Fixture f;
    auto bytes = StateBytes(6.0, 1.0, 1);
    bytes.resize(16);
    TestStream stream(bytes);
    // Reads count from 0, so the first two succeed and the third, for the flag, fails. The answer
    // is false although the gain has already changed.
    stream.FailReadsFrom(2, false);  // whole read, end-of-data read, then the flag read fails
    EXPECT_EQ(f.component()->setState(&stream), kResultFalse);
    EXPECT_DOUBLE_EQ(f.plugin->GetParam(0)->Value(), 6.0) << "restored values are not rolled back";
  }
}

TEST(KitVST3, OnlyWaveLabReadsPastAFailingRead) {
  struct Case {
    const char* host;
    tresult expected;
  };
  // The expected column only selects which gain check runs below; setState itself answers false
  // for all three hosts. WaveLab Elements is a host of its own and does not share WaveLab's
  // exception.
  const Case cases[] = {{"WaveLab 11", kResultOk}, {"WaveLab Elements 11", kResultFalse}, {"Other", kResultFalse}};
  for (const auto& c : cases) {
    Fixture f(c.host);
    TestStream stream(StateBytes(-7.0, 1.0, 0));
    stream.FailReadsFrom(0, true);  // every read fails but still delivers
    // Only the reads until the stream ends are stopped by failure; the flag read fails in every case.
    const tresult r = f.component()->setState(&stream);
    EXPECT_EQ(r, kResultFalse) << c.host;
    if (c.expected == kResultOk) {
      // Under WaveLab the delivered bytes are used in spite of the failed status.
      EXPECT_DOUBLE_EQ(f.plugin->GetParam(0)->Value(), -7.0) << c.host;
    } else {
      EXPECT_DOUBLE_EQ(f.plugin->GetParam(0)->Value(), 0.0) << c.host;
    }
  }
}

TEST(KitVST3, ControllerKeepsNoStateOfItsOwn) {
  Fixture f;
  TestStream stream(StateBytes(12.0, 1.0, 1));
  // Answers ok without touching the stream: the values were already restored through the
  // component, which is the same object.
  EXPECT_EQ(f.controller()->setComponentState(&stream), kResultOk);
  EXPECT_DOUBLE_EQ(f.plugin->GetParam(0)->Value(), 0.0);
  EXPECT_EQ(stream.Reads(), 0);
}

TEST(KitVST3, DirectControllerChangesUpdateOnlyTheStoredValue) {
  Fixture f;
  f.plugin->changes.clear();
  EXPECT_EQ(f.controller()->setParamNormalized(0, 0.25), kResultOk);
  EXPECT_DOUBLE_EQ(f.plugin->GetParam(0)->Value(), -10.0);
  EXPECT_DOUBLE_EQ(f.controller()->getParamNormalized(0), 0.25);
  // No hook runs on this path. The hooks belong to changes that come through process, a restored
  // state or initialisation.
  EXPECT_TRUE(f.plugin->changes.empty());
}

TEST(KitVST3, OffersItsExtraInterfacesAndNoViewYet) {
  Fixture f;
  void* obj = nullptr;
  EXPECT_EQ(f.plugin->queryInterface(IMidiMapping::iid, &obj), kResultOk);
  ASSERT_NE(obj, nullptr);
  ParamID id = 0;
  EXPECT_EQ(static_cast<IMidiMapping*>(obj)->getMidiControllerAssignment(0, 0, 7, id), kResultFalse);
  // queryInterface added a reference, which has to be given back, or the plug-in would outlive the
  // fixture.
  static_cast<IMidiMapping*>(obj)->release();
  EXPECT_EQ(f.plugin->queryInterface(ChannelContext::IInfoListener::iid, &obj), kResultOk);
  static_cast<ChannelContext::IInfoListener*>(obj)->release();
  EXPECT_EQ(f.plugin->queryInterface(IHostApplication::iid, &obj), kNoInterface);
  // obj still held the previous interface, so a refused query has to clear it.
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(f.controller()->createView("editor"), nullptr);
  EXPECT_EQ(f.processor()->getLatencySamples(), 0u);
}

}  // namespace

namespace {

TEST(KitVST3, BypassTextsRoundTrip) {
  Fixture f;
  EXPECT_EQ(ParamString(f.controller(), iplug::kBypassParamId, 0.0), "Off");
  EXPECT_EQ(ParamString(f.controller(), iplug::kBypassParamId, 1.0), "On");
  // Parsing ignores case and takes a number too, although the texts given out are "On" and "Off".
  for (const char* text : {"On", "on", "1"}) {
    String128 wide{};
    iplug::UTF8ToUTF16(text, wide, 128);
    ParamValue v = -1.0;
    EXPECT_EQ(f.controller()->getParamValueByString(iplug::kBypassParamId, wide, v), kResultOk) << text;
    EXPECT_EQ(v, 1.0) << text;
  }
  String128 wide{};
  iplug::UTF8ToUTF16("Off", wide, 128);
  ParamValue v = -1.0;
  EXPECT_EQ(f.controller()->getParamValueByString(iplug::kBypassParamId, wide, v), kResultOk);
  EXPECT_EQ(v, 0.0);
  iplug::UTF8ToUTF16("maybe", wide, 128);
  // A text that means neither state is refused instead of being read as off.
  EXPECT_NE(f.controller()->getParamValueByString(iplug::kBypassParamId, wide, v), kResultOk);
}

TEST(KitVST3, StateIsReadFromWhereTheHostsStreamStands) {
  Fixture f;
  // Ten foreign bytes, then the 20 of the state, then six more. Reading from the stream's start
  // would take the foreign bytes for the gain, and the bytes after the state must not disturb the
  // result.
  std::vector<std::uint8_t> bytes(10, 0xEE);  // the host's own data before ours
  const auto state = StateBytes(-2.0, 1.0, 1);
  bytes.insert(bytes.end(), state.begin(), state.end());
  bytes.resize(bytes.size() + 6, 0xEE);
  TestStream stream(bytes);
  stream.seek(10, IBStream::kIBSeekSet, nullptr);
  ASSERT_EQ(f.component()->setState(&stream), kResultOk);
  EXPECT_DOUBLE_EQ(f.plugin->GetParam(0)->Value(), -2.0);
  EXPECT_DOUBLE_EQ(f.controller()->getParamNormalized(iplug::kBypassParamId), 1.0);
}

}  // namespace

namespace {

TEST(KitVST3, TerminateThenInitialiseAgainRebuildsBusesAndParameters) {
  Fixture f;
  // Takes down the buses and the controller's parameters but not the kit's own, which is why a
  // state can still be restored before the next initialize.
  EXPECT_EQ(f.plugin->terminate(), kResultOk);
  EXPECT_EQ(f.controller()->getParameterCount(), 0);
  EXPECT_EQ(f.component()->getBusCount(kAudio, kInput), 0);
  TestStream stream(StateBytes(1.0, 0.0, 1));
  EXPECT_EQ(f.component()->setState(&stream), kResultOk) << "state still restores the kit's parameters";
  ASSERT_EQ(f.plugin->initialize(&f.host), kResultOk);
  EXPECT_EQ(f.controller()->getParameterCount(), 3);
  EXPECT_EQ(f.component()->getBusCount(kAudio, kOutput), 1);
  // The rebuilt controller parameter has to agree with the value the kit's parameter holds at this
  // point, not merely exist again.
  EXPECT_DOUBLE_EQ(f.controller()->getParamNormalized(0), f.plugin->GetParam(0)->GetNormalized());
}

}  // namespace
