// The processing contract: the chain at host rates and sample sizes, blocks of
// any size, silence and parameter flushes, and the audio thread's rules.
#include "tests/host/support/loaded_plugin.h"
#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <numeric>
#include <random>
#include <xmmintrin.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

// The whole chain through IAudioProcessor::process at host rates and sample sizes.
namespace {

// Every ProcessingAtRate test runs once for each of these pairs. sampleSize holds one of the VST 3
// constants kSample32 or kSample64, not a number of bits or bytes.
struct RateCase {
  double rate;
  int sampleSize;
};

// Turns a case into the suffix of its test name: 44100.0 with kSample32 gives "44100Hz32bit".
// GoogleTest wants these suffixes unique and free of punctuation, so the rate is cut to an
// integer; two rates that differ only after the decimal point would collide.
std::string caseName(const ::testing::TestParamInfo<RateCase>& info) {
  return std::to_string(static_cast<int>(info.param.rate)) +
         (info.param.sampleSize == kSample64 ? "Hz64bit" : "Hz32bit");
}

class ProcessingAtRate : public ::testing::TestWithParam<RateCase> {
 protected:
  // Takes rate and sample size from the current case, so a test chooses only the channel layout.
  // The maximum of 512 matches the block size these tests pass to render; longer blocks are
  // covered by the BlockPartitions cases.
  ProcessConfig config(int in, int out) const {
    ProcessConfig c;
    c.sampleRate = GetParam().rate;
    c.sampleSize = GetParam().sampleSize;
    c.inputChannels = in;
    c.outputChannels = out;
    c.maxBlock = 512;
    return c;
  }
  // Half a second of audio at the case's rate, 22050 frames at 44.1 kHz and 48000 at 96 kHz, so
  // that the tested time stays the same while the number of frames changes.
  int frames() const { return static_cast<int>(GetParam().rate * 0.5); }
};

TEST_P(ProcessingAtRate, GuitarInputGivesAudibleFiniteEqualChannels) {
  const auto input = guitarInput(2, frames(), GetParam().rate);
  const Signal out = render(config(2, 2), input, 512);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(vst3_host::firstNonNormal(out, GetParam().sampleSize == kSample32), "");
  EXPECT_GT(vst3_host::rms(out[0], out[0].size() / 2), 1e-3);
  EXPECT_LT(vst3_host::peak(out[0]), 50.0);
  // Compared without a tolerance: both outputs have to carry one and the same mono result, so even
  // a difference in the last bit fails.
  EXPECT_EQ(out[0], out[1]);
}

// The stereo layout may only duplicate the mono result. Besides comparing left with right, the
// test renders the same input through a 1-in 1-out configuration, so a change of gain or
// processing made for stereo alone would show.
TEST_P(ProcessingAtRate, MonoToStereoCarriesTheMonoResultOnBothOutputs) {
  const auto input = guitarInput(1, frames(), GetParam().rate);
  const Signal stereoOut = render(config(1, 2), input, 512);
  const Signal monoOut = render(config(1, 1), input, 512);
  ASSERT_EQ(stereoOut.size(), 2u);
  ASSERT_EQ(monoOut.size(), 1u);
  EXPECT_EQ(stereoOut[0], stereoOut[1]);
  EXPECT_EQ(stereoOut[0], monoOut[0]);
}

TEST_P(ProcessingAtRate, StereoInputIsMixedToTheAverageOfItsChannels) {
  // Opposite channels average to silence; equal ones to the mono signal.
  const auto x = guitarInput(1, frames(), GetParam().rate)[0];
  // Negating a floating-point number is exact, so x and minusX add up to exactly zero in every
  // frame. That is what allows the strict comparison with a silent input further down.
  std::vector<double> minusX(x.size());
  for (size_t i = 0; i < x.size(); ++i) minusX[i] = -x[i];
  const Signal cancelled = render(config(2, 2), Signal{x, minusX}, 512);
  // The reference is a render of silence rather than a buffer of zeros, because the chain may give
  // a small output of its own even when nothing goes in.
  const Signal silent = render(config(2, 2), vst3_host::makeSignal(2, frames()), 512);
  EXPECT_EQ(cancelled[0], silent[0]);
  // Two equal channels average back to x without rounding, as doubling and halving a normal number
  // only moves its exponent. The result must therefore equal the mono render exactly.
  const Signal same = render(config(2, 2), Signal{x, x}, 512);
  const Signal mono = render(config(1, 1), Signal{x}, 512);
  EXPECT_EQ(same[0], mono[0]);
}

// Renders the same input at four output settings and checks that they differ by a constant factor
// only, which holds as long as the level is applied after everything nonlinear. The normalized
// values 0.5, 1.0 and 0.1 are the settings 5, 10 and 1.
TEST_P(ProcessingAtRate, OutputLevelScalesTheSignalByItsGain) {
  const auto input = guitarInput(1, frames(), GetParam().rate);
  const Signal at5 = render(config(1, 1), input, 512, {{kParamOutput, 0.5}});
  const Signal at10 = render(config(1, 1), input, 512, {{kParamOutput, 1.0}});
  const Signal at1 = render(config(1, 1), input, 512, {{kParamOutput, 0.1}});
  const Signal at0 = render(config(1, 1), input, 512, {{kParamOutput, 0.0}});
  const double tolerance = GetParam().sampleSize == kSample32 ? 2e-6 : 1e-12;
  // Setting 5 is expected to give +5 dB (about 1.778), setting 10 gives +20 dB (exactly 10) and
  // setting 1 gives -7 dB (about 0.447). Dividing the render at 5 by g5 yields the signal at unity
  // gain, from which the others are predicted.
  const double g5 = std::pow(10.0, 5.0 / 20.0), g10 = 10.0, g1 = std::pow(10.0, -7.0 / 20.0);
  for (size_t i = 0; i < at5[0].size(); ++i) {
    const double base = at5[0][i] / g5;
    // The factor 1 + |expected| makes the tolerance absolute near zero and relative for large
    // samples. With an expected value of 9 and 32-bit samples, the allowed error is 2e-6 * 10 =
    // 2e-5.
    ASSERT_NEAR(at10[0][i], base * g10, tolerance * (1.0 + std::fabs(base * g10))) << i;
    ASSERT_NEAR(at1[0][i], base * g1, tolerance * (1.0 + std::fabs(base))) << i;
    // Setting 0 is a true mute, not just a very small gain, so each sample has to be zero without
    // any tolerance.
    ASSERT_EQ(at0[0][i], 0.0) << i;
  }
}

// Equal input and settings have to give equal output down to the last bit. Anything that depends
// on chance, on memory contents or on an earlier render would break this.
TEST_P(ProcessingAtRate, TwoInstancesGiveTheSameOutput) {
  const auto input = guitarInput(2, frames(), GetParam().rate);
  EXPECT_EQ(render(config(2, 2), input, 512), render(config(2, 2), input, 512));
}

INSTANTIATE_TEST_SUITE_P(Contract, ProcessingAtRate,
                         ::testing::Values(RateCase{44100.0, kSample32}, RateCase{44100.0, kSample64},
                                           RateCase{48000.0, kSample32}, RateCase{48000.0, kSample64},
                                           RateCase{96000.0, kSample32}, RateCase{96000.0, kSample64}),
                         caseName);

TEST(Processing, ThirtyTwoAndSixtyFourBitSamplesAgreeWithinSinglePrecision) {
  for (double rate : {44100.0, 48000.0, 96000.0}) {
    SCOPED_TRACE(rate);
    ProcessConfig c;
    c.sampleRate = rate;
    c.inputChannels = 1;
    c.outputChannels = 1;
    // Input already single-precision exact, so both paths see the same samples.
    auto input = guitarInput(1, static_cast<int>(rate * 0.5), rate);
    // Rounds each sample to float and stores it back as a double. Without this the 32-bit run
    // would round its input and the 64-bit run would not, and the nonlinear chain would turn that
    // into differences unrelated to the output conversion.
    for (auto& v : input[0]) v = static_cast<float>(v);
    c.sampleSize = kSample32;
    const Signal out32 = render(c, input, 512);
    c.sampleSize = kSample64;
    const Signal out64 = render(c, input, 512);
    ASSERT_EQ(out32[0].size(), out64[0].size());
    // The 32-bit path converts under flush-to-zero: a result below the
    // smallest normal float becomes 0 there.
    const auto asFloat = [](double v) {
      const float f = static_cast<float>(v);
      return std::fpclassify(f) == FP_SUBNORMAL ? 0.0f : f;
    };
    // The comparison is exact: the 32-bit output must be the 64-bit output rounded to float. Both
    // sample sizes therefore need the same internal precision, with the conversion as the only
    // difference.
    for (size_t i = 0; i < out32[0].size(); ++i) ASSERT_EQ(out32[0][i], static_cast<double>(asFloat(out64[0][i]))) << i;
  }
}

TEST(Processing, MoreDriveDistortsASineMore) {
  // A quiet sine (-30 dBFS) stays nearly clean at Drive 0 and clips at 10.
  ProcessConfig c;
  c.sampleRate = 48000.0;
  c.sampleSize = kSample64;
  c.inputChannels = 1;
  c.outputChannels = 1;
  // An amplitude of 0.03 is 20 * log10(0.03), about -30.5 dBFS. The 96000 frames last two seconds,
  // and each second holds exactly 220 whole periods of the sine.
  const Signal input{vst3_host::sine(96000, 48000.0, 220.0, 0.03)};
  const Signal clean = render(c, input, 512, {{kParamDrive, 0.0}});
  const Signal driven = render(c, input, 512, {{kParamDrive, 1.0}});
  const double cleanRatio = vst3_host::offFundamentalRatio(clean[0], 48000.0, 220.0, 48000);
  const double drivenRatio = vst3_host::offFundamentalRatio(driven[0], 48000.0, 220.0, 48000);
  EXPECT_GT(drivenRatio, 5.0 * cleanRatio) << "drive 0: " << cleanRatio << ", drive 10: " << drivenRatio;
  // The relative check alone would also pass for two negligible ratios, such as 1e-9 against 1e-8.
  // This floor demands distortion that really amounts to something.
  EXPECT_GT(drivenRatio, 0.001);
}

}  // namespace

// Host blocks of any size: zero, random, longer than announced. Every case
// gives, once the fade-in is over, the audio of fixed blocks.
namespace {

// partitionCases fills this struct by position, and several neighbouring fields are plain ints.
// Reordering them would still compile but would swap their meaning, for instance the announced
// maximum and the reference block.
struct PartitionCase {
  const char* name;
  double rate;
  int sampleSize;
  int inputChannels;
  int maxBlock;            // announced
  int fixedBlock;          // the partition compared with
  std::vector<int> sizes;  // host block sizes, repeated until the input is used up
  int frames;              // input length
  bool fadeInShows;        // block boundaries show during the fade-in
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// PartitionCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const PartitionCase& c, std::ostream* os) { *os << c.name << " at " << c.rate << " Hz"; }

// 0 to 512 frames at random, every seventh block empty.
std::vector<int> randomUpTo512() {
  // The fixed seed makes the list repeatable from run to run. The standard fixes the output of
  // mt19937 but not that of uniform_int_distribution, so another standard library may produce
  // other sizes.
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> size(0, 512);
  std::vector<int> sizes;
  for (int i = 0; i < 4096; ++i) sizes.push_back(i % 7 == 0 ? 0 : size(rng));
  return sizes;
}

// A shuffled sweep of 1..8191 sampled every 37 frames plus the extremes,
// starting with an empty block and with more of them in between.
std::vector<int> sweepUpTo8191() {
  std::vector<int> sizes;
  // Runs 1, 38, 75 and so on up to 8178, which is 222 sizes. The step misses 8191, hence the
  // separate push that follows.
  for (int s = 1; s < 8192; s += 37) sizes.push_back(s);
  sizes.push_back(8191);
  std::shuffle(sizes.begin(), sizes.end(), std::mt19937(99));
  sizes.insert(sizes.begin(), 0);
  // The size is read again on each pass because every insertion lengthens the vector. The index
  // moves by 9 while the vector grows by 1, so the loop ends, and eight earlier entries lie
  // between two inserted zeros.
  for (size_t i = 5; i < sizes.size(); i += 9) sizes.insert(sizes.begin() + static_cast<long>(i), 0);
  return sizes;
}

// Used as the input length of the sweep cases, so that the list is gone through exactly once. For
// the sweep this is 907869 + 8191 = 916060 frames, well within an int.
int total(const std::vector<int>& sizes) { return std::accumulate(sizes.begin(), sizes.end(), 0); }

// Builds twelve cases: two for each of three rates in the first loop and two for each of three
// rate and sample size pairs in the second. Name, rate and sample size together must stay unique,
// since the test names are made from them.
std::vector<PartitionCase> partitionCases() {
  std::vector<PartitionCase> cases;
  for (double rate : {44100.0, 48000.0, 96000.0}) {
    const int frames = static_cast<int>(rate * 1.2);
    cases.push_back({"RandomUpTo512", rate, kSample64, 1, 512, 512, randomUpTo512(), frames, true});
    // Twice, three times and just over the announced maximum.
    cases.push_back({"LongerThanAnnounced", rate, kSample64, 1, 256, 256, {512, 768, 257, 256, 1000}, frames, false});
  }
  for (const auto& [rate, sampleSize] :
       {std::pair{44100.0, kSample32}, std::pair{48000.0, kSample64}, std::pair{88200.0, kSample32}}) {
    // The announced 8192 is above the longest block of 8191, so this case never exceeds the
    // maximum. Exceeding it is left to LongerThanAnnounced and TwiceTheAnnounced.
    cases.push_back({"SweepUpTo8191", rate, sampleSize, 2, 8192, 1024, sweepUpTo8191(), total(sweepUpTo8191()), false});
    cases.push_back({"TwiceTheAnnounced", rate, sampleSize, 2, 300, 300, {600}, static_cast<int>(rate * 1.2), false});
  }
  return cases;
}

class BlockPartitions : public ::testing::TestWithParam<PartitionCase> {
 protected:
  // Renders through a new instance and hides the free render function inside this fixture, because
  // the block size here comes from a callback. The instance is a local that outlives the runner
  // built on its processor. If it can't be created the result is empty, which the channel count
  // check in the test catches.
  Signal render(int maxBlock, const Signal& input, const vst3_host::AudioRunner::BlockSizes& sizes) const {
    const PartitionCase& c = GetParam();
    ProcessConfig config;
    config.sampleRate = c.rate;
    config.sampleSize = c.sampleSize;
    config.inputChannels = c.inputChannels;
    config.outputChannels = 2;
    config.maxBlock = maxBlock;
    auto instance = newProcessingInstance(config);
    if (!instance) return {};
    vst3_host::AudioRunner runner(*instance->processor(), c.sampleSize, c.inputChannels, 2, maxBlock);
    return runner.run(input, sizes);
  }
};

TEST_P(BlockPartitions, GiveTheAudioOfFixedBlocks) {
  const PartitionCase& c = GetParam();
  const Signal input = guitarInput(c.inputChannels, c.frames, c.rate);
  const Signal varied =
      render(c.maxBlock, input, [&](int i) { return c.sizes[static_cast<size_t>(i) % c.sizes.size()]; });
  ASSERT_EQ(varied.size(), 2u);
  ASSERT_EQ(varied[0].size(), static_cast<size_t>(c.frames));
  for (const auto& channel : varied)
    for (double v : channel) ASSERT_NE(v, 1234.5);  // every frame written
  EXPECT_EQ(vst3_host::firstNonNormal(varied, c.sampleSize == kSample32), "");
  // Announces the same maximum as the varied run, so the two runs differ in nothing but where the
  // blocks are cut.
  const Signal fixed = render(c.maxBlock, input, [&](int) { return c.fixedBlock; });
  // Starts after the fade-in, whose weights depend on the block boundaries, and allows a
  // tolerance, since exact equality is not part of this contract.
  EXPECT_LE(vst3_host::maxDifference(varied, fixed, static_cast<size_t>(fadeInFrames(c.rate))),
            partitionTolerance(c.rate));
  // During the fade-in each block is scaled by its first weight: that shows.
  if (c.fadeInShows) {
    // Compares from frame 0, so the fade-in is included. It fails if the fade-in stops depending
    // on the block boundaries, and it shows that the comparison can detect a difference at all.
    EXPECT_GT(vst3_host::maxDifference(varied, fixed, 0), 0.0);
  }
}

// Joins the fields into names such as "RandomUpTo512At44100Hz64". The text in PartitionCase::name
// may hold only letters, digits and underscores for that reason.
INSTANTIATE_TEST_SUITE_P(Contract, BlockPartitions, ::testing::ValuesIn(partitionCases()), [](const auto& info) {
  return std::string(info.param.name) + "At" + std::to_string(static_cast<int>(info.param.rate)) +
         (info.param.sampleSize == kSample64 ? "Hz64" : "Hz32");
});

TEST(ZeroFrames, AZeroFrameBlockWritesNothingAndKeepsTheStream) {
  ProcessConfig config;
  config.sampleSize = kSample32;
  auto instance = newProcessingInstance(config);
  ASSERT_NE(instance, nullptr);
  vst3_host::AudioRunner runner(*instance->processor(), kSample32, 2, 2, 512);
  const Signal input = guitarInput(2, 512, 48000.0);
  Signal out = vst3_host::makeSignal(2, 512);
  // Covers an empty first block as well as several in a row. The offset stays 0 for the real block
  // that follows, because the empty calls consume no input.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(runner.process(0, input, 0, out, nullptr), kResultOk);
  EXPECT_EQ(runner.process(512, input, 0, out, nullptr), kResultOk);
  EXPECT_EQ(vst3_host::firstNonNormal(out, true), "");
}

TEST(VariableBlocks, AnnouncedMaximumBeyondTheResamplerRingsStillProcesses) {
  ProcessConfig c;
  c.sampleRate = 44100.0;
  c.maxBlock = 65536;
  auto instance = newProcessingInstance(c);
  ASSERT_NE(instance, nullptr);
  vst3_host::AudioRunner runner(*instance->processor(), kSample32, 2, 2, 65536);
  // Two blocks of the full 65536 frames, so that the second one runs on the state the first has
  // left behind.
  const Signal input = guitarInput(2, 65536 * 2, 44100.0);
  const Signal out = runner.run(input, 65536);
  EXPECT_EQ(vst3_host::firstNonNormal(out, true), "");
  EXPECT_GT(vst3_host::rms(out[0], 65536), 1e-3);
}

}  // namespace

// Silence, silence flags and parameter flushes (0-frame process calls).
namespace {

// Leaves rate and channel counts at the defaults of ProcessConfig. The callers feed two channels
// in and out in blocks of at most 512 frames, the maximum announced here.
ProcessConfig stereo(int sampleSize) {
  ProcessConfig c;
  c.sampleSize = sampleSize;
  c.maxBlock = 512;
  return c;
}

TEST(Silence, SilenceFlagsDoNotChangeTheResult) {
  for (int sampleSize : {kSample32, kSample64}) {
    SCOPED_TRACE(sampleSize);
    // Two separate instances, each with its own history, get the same audio. The silence flags are
    // the only difference between them.
    auto flagged = newProcessingInstance(stereo(sampleSize));
    auto plain = newProcessingInstance(stereo(sampleSize));
    ASSERT_NE(flagged, nullptr);
    ASSERT_NE(plain, nullptr);
    vst3_host::AudioRunner a(*flagged->processor(), sampleSize, 2, 2, 512);
    vst3_host::AudioRunner b(*plain->processor(), sampleSize, 2, 2, 512);
    a.setInputSilenceFlags(0x3);
    // Guitar, then silence: the flags are raised only on the silent blocks.
    Signal input = guitarInput(2, 512 * 100, 48000.0);
    for (auto& channel : input) std::fill(channel.begin() + 512 * 20, channel.end(), 0.0);
    Signal outA = vst3_host::makeSignal(2, 512 * 100), outB = outA;
    for (int block = 0; block < 100; ++block) {
      // Each bit marks one channel of the bus as silent, so 0x3 marks both. The flags go up at
      // block 20, the very block where the zeros begin.
      a.setInputSilenceFlags(block >= 20 ? 0x3 : 0x0);
      ASSERT_EQ(a.process(512, input, block * 512, outA, nullptr), kResultOk);
      ASSERT_EQ(b.process(512, input, block * 512, outB, nullptr), kResultOk);
    }
    // Exact equality rules out a shortcut that stops processing as soon as the flag is set:
    // whatever the chain still gives after the guitar ends has to come out in both runs.
    EXPECT_EQ(outA, outB);
    EXPECT_EQ(vst3_host::firstNonNormal(outA, sampleSize == kSample32), "");
  }
}

TEST(Silence, LongSilenceStaysQuietAndFinite) {
  for (int sampleSize : {kSample32, kSample64}) {
    SCOPED_TRACE(sampleSize);
    auto instance = newProcessingInstance(stereo(sampleSize));
    ASSERT_NE(instance, nullptr);
    vst3_host::AudioRunner runner(*instance->processor(), sampleSize, 2, 2, 512);
    // Five seconds at 48 kHz give decaying values time to shrink towards the subnormal range. The
    // peak is held under a limit instead of being compared with zero, as the chain need not be
    // perfectly silent.
    const Signal out = runner.run(vst3_host::makeSignal(2, 48000 * 5), 512);
    EXPECT_EQ(vst3_host::firstNonNormal(out, sampleSize == kSample32), "");
    EXPECT_LT(vst3_host::peak(out[0], 48000), 0.05);
  }
}

TEST(ParameterFlush, ZeroFrameCallWithoutBuffersAppliesTheChanges) {
  auto instance = newProcessingInstance(stereo(kSample32));
  ASSERT_NE(instance, nullptr);
  vst3_host::ParameterChanges changes;
  changes.add(kParamTone, 0, 0.2);
  changes.add(kParamOutput, 0, 0.9);
  changes.add(kParamTight, 0, 1.0);
  // ProcessData starts out with no buses and null buffer pointers, so process gets nothing to read
  // from or write to and must not touch any audio.
  ProcessData data;
  data.processMode = kRealtime;
  data.symbolicSampleSize = kSample32;
  data.numSamples = 0;
  data.inputParameterChanges = &changes;
  ASSERT_EQ(instance->processor()->process(data), kResultOk);
  // Reading the values back from the saved state proves that the changes reached the component. On
  // the scale of 0 to 10 a normalized 0.2 becomes 2.0 and 0.9 becomes 9.0.
  const State state = decodeState(instance->saveState());
  EXPECT_NEAR(state.values[kParamTone], 2.0, 1e-9);
  EXPECT_NEAR(state.values[kParamOutput], 9.0, 1e-9);
  EXPECT_EQ(state.values[kParamTight], 1.0);
}

TEST(ParameterFlush, ZeroFrameCallWithEmptyBusesAppliesTheChanges) {
  for (int sampleSize : {kSample32, kSample64}) {
    SCOPED_TRACE(sampleSize);
    auto instance = newProcessingInstance(stereo(sampleSize));
    ASSERT_NE(instance, nullptr);
    vst3_host::ParameterChanges changes;
    changes.add(kParamDrive, 0, 0.6);
    changes.add(kParamBypass, 0, 1.0);
    AudioBusBuffers in, out;  // zero channels, null buffers
    ProcessData data;
    data.processMode = kRealtime;
    data.symbolicSampleSize = sampleSize;
    data.numSamples = 0;
    // One bus is declared on each side, but with zero channels and no buffers. Code that relies on
    // the bus count alone would follow null pointers here.
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    data.inputParameterChanges = &changes;
    ASSERT_EQ(instance->processor()->process(data), kResultOk);
    const State state = decodeState(instance->saveState());
    EXPECT_NEAR(state.values[kParamDrive], 6.0, 1e-9);
    EXPECT_EQ(state.bypass, 1);
    // Processing afterwards follows the flushed bypass.
    vst3_host::AudioRunner runner(*instance->processor(), sampleSize, 2, 2, 256);
    // The samples are rounded to float so that the 32-bit buffers hold them exactly. Otherwise the
    // strict comparison of result and input would fail through the conversion alone.
    Signal input = guitarInput(2, 256, 48000.0);
    for (auto& ch : input)
      for (auto& v : ch) v = static_cast<float>(v);
    Signal result = vst3_host::makeSignal(2, 256);
    // No parameter changes are passed, so the bypass can only come from the earlier flush. It has
    // to be in force from the first frame of the first block.
    ASSERT_EQ(runner.process(256, input, 0, result, nullptr), kResultOk);
    EXPECT_EQ(result, input);
  }
}

}  // namespace

// The audio thread after set-up: no heap traffic, the host's FP state kept.
namespace {

TEST(Realtime, ProcessAllocatesNothingOverManyBlocksOfVariedSize) {
  for (double rate : {44100.0, 48000.0, 96000.0}) {
    for (int sampleSize : {kSample32, kSample64}) {
      SCOPED_TRACE(std::to_string(rate) + (sampleSize == kSample64 ? " 64" : " 32"));
      ProcessConfig config;
      config.sampleRate = rate;
      config.sampleSize = sampleSize;
      config.maxBlock = 1024;
      auto instance = newProcessingInstance(config);
      ASSERT_NE(instance, nullptr);
      // The runner is sized for 3000 frames although the plug-in was told 1024, so blocks far
      // above the announced maximum reach process.
      vst3_host::AudioRunner runner(*instance->processor(), sampleSize, 2, 2, 3000);
      const Signal input = guitarInput(2, 3000, rate);
      Signal out = vst3_host::makeSignal(2, 3000);
      vst3_host::ParameterChanges changes;
      std::mt19937 rng(1);
      // Opened only after the instance, the runner and all buffers exist, as their set-up may
      // allocate. Everything in the loop counts, including what the runner and the parameter
      // changes do themselves.
      test_support::AllocationScope scope;
      for (int block = 0; block < 400; ++block) {
        // The remainder lies between 0 and 2048, twice the announced 1024. The 3000-frame blocks
        // are numbers 5, 102, 199, 296 and 393, none of which is a multiple of 50, so no empty
        // block is lost to them.
        int frames = block % 50 == 0 ? 0 : static_cast<int>(rng() % 2049);  // up to twice the maximum
        if (block % 97 == 5) frames = 3000;                                 // and beyond
        changes.clear();
        // Picks one of the six parameters and a value from 0/99 to 99/99; dividing by 99 makes
        // both ends of the range reachable.
        if (block % 3 == 0) changes.add(static_cast<ParamID>(rng() % 6), 0, (rng() % 100) / 99.0);
        // Switches bypass on at block 0, off at 40, on again at 80 and so forth, so that both
        // paths and the changes between them run under the allocation count.
        if (block % 40 == 0) changes.add(kParamBypass, 0, block % 80 == 0 ? 1.0 : 0.0);
        runner.process(frames, input, 0, out, &changes);
      }
      EXPECT_EQ(scope.allocations(), 0u);
    }
  }
}

TEST(Realtime, TheHostsFloatingPointStateIsKept) {
  for (const auto& [rate, sampleSize] : {std::pair{48000.0, kSample32}, std::pair{44100.0, kSample64}}) {
    SCOPED_TRACE(rate);
    ProcessConfig config;
    config.sampleRate = rate;
    config.sampleSize = sampleSize;
    auto instance = newProcessingInstance(config);
    ASSERT_NE(instance, nullptr);
    vst3_host::AudioRunner runner(*instance->processor(), sampleSize, 2, 2, 512);
    const Signal input = guitarInput(2, 512, rate);
    Signal out = vst3_host::makeSignal(2, 512);
    // Arithmetic sets the low six bits of the SSE control register whenever an exception condition
    // occurs, so they may change legitimately and are masked out.
    const unsigned before = _mm_getcsr() & ~0x3Fu;  // control bits, not the sticky flags
    for (int i = 0; i < 20; ++i) runner.process(512, input, 0, out, nullptr);
    EXPECT_EQ(_mm_getcsr() & ~0x3Fu, before);
    // Both bits lie above the six masked ones, so the previous check covers them already. This one
    // makes a failure point straight at the handling of subnormals, which process changes for its
    // own work and must put back.
    EXPECT_EQ(_mm_getcsr() & (_MM_FLUSH_ZERO_ON | 0x40u), before & (_MM_FLUSH_ZERO_ON | 0x40u));
  }
}

}  // namespace
