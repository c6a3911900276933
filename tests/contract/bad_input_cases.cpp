// The bad-input contract: whatever goes in, no NaN, infinity or subnormal
// comes out, and a bad sample does not silence the effect.
#include "tests/host/support/loaded_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

// Every rate and sample size, every kind of bad sample.
namespace {

// One kind of test signal. All makers share this signature so that they fit one table, even those
// that ignore the rate.
struct Material {
  const char* name;
  std::vector<double> (*make)(int frames, double rate);
};

std::vector<double> silence(int frames, double) { return std::vector<double>(static_cast<size_t>(frames), 0.0); }
std::vector<double> fullScaleNoise(int frames, double) { return vst3_host::noise(frames, 1.0, 77u); }
std::vector<double> dc(int frames, double) { return std::vector<double>(static_cast<size_t>(frames), 1.0); }
// The second argument follows the rate, so it is a tenth of a second in samples at each one: 4410
// at 44100 Hz.
std::vector<double> clicks(int frames, double rate) {
  return vst3_host::impulses(frames, static_cast<int>(rate / 10), 1.0);
}
// Guitar with bad samples sprinkled in.
std::vector<double> sprinkled(int frames, double rate, double bad) {
  auto x = vst3_host::plucks(frames, rate, 0.5);
  // The step is not a multiple of the block size, so the bad samples wander through the 1024-frame
  // blocks: indices 97, 1106 and 2115 fall at offsets 97, 82 and 67.
  for (size_t i = 97; i < x.size(); i += 1009) x[i] = bad;
  return x;
}
std::vector<double> withNaN(int frames, double rate) {
  return sprinkled(frames, rate, std::numeric_limits<double>::quiet_NaN());
}
std::vector<double> withInfinity(int frames, double rate) {
  auto x = sprinkled(frames, rate, std::numeric_limits<double>::infinity());
  // Puts negative infinities among the positive ones, at 500, 2503, 4506 and so on; where both
  // sequences hit the same index, the negative value wins.
  for (size_t i = 500; i < x.size(); i += 2003) x[i] = -std::numeric_limits<double>::infinity();
  return x;
}
// Alternating signs, with magnitudes from 1 to 100 times the smallest float subnormal. The
// largest, about 1.4e-43, is still far below the smallest normal float, about 1.2e-38. Held as
// doubles these are normal numbers; they become subnormal when stored as 32-bit samples.
std::vector<double> subnormals(int frames, double) {
  std::vector<double> x(static_cast<size_t>(frames));
  for (size_t i = 0; i < x.size(); ++i)
    x[i] = (i % 2 ? -1.0 : 1.0) * std::numeric_limits<float>::denorm_min() * static_cast<double>(1 + i % 100);
  return x;
}
// Guitar that stops dead: the decaying tail is where subnormals breed.
std::vector<double> guitarThenSilence(int frames, double rate) {
  auto x = vst3_host::plucks(frames, rate, 0.5);
  // The signal stops after half a second; in a four-second run that leaves 3.5 seconds of zeros
  // for the decay.
  std::fill(x.begin() + static_cast<long>(rate * 0.5), x.end(), 0.0);
  return x;
}

const Material kMaterials[] = {
    {"Silence", silence},
    {"FullScaleNoise", fullScaleNoise},
    {"DC", dc},
    {"Impulses", clicks},
    {"NaN", withNaN},
    {"Infinity", withInfinity},
    {"Subnormals", subnormals},
    {"GuitarThenSilence", guitarThenSilence},
};

// The tuple holds the sample rate and the sample size constant, in that order.
class OutputChecks : public ::testing::TestWithParam<std::tuple<double, int>> {};

// Each material gets its own instance, so what one signal leaves in the network or the filter
// cannot affect the next. The trace names the material when a check fails.
TEST_P(OutputChecks, EveryOutputSampleIsANormalNumberOrZero) {
  const auto [rate, sampleSize] = GetParam();
  for (const auto& material : kMaterials) {
    SCOPED_TRACE(material.name);
    ProcessConfig config;
    config.sampleRate = rate;
    config.sampleSize = sampleSize;
    config.maxBlock = 1024;
    config.inputChannels = 2;
    config.outputChannels = 2;
    auto instance = newProcessingInstance(config);
    ASSERT_NE(instance, nullptr);
    vst3_host::AudioRunner runner(*instance->processor(), sampleSize, 2, 2, 1024);
    // Long enough for a decay from full scale to pass the subnormal range.
    const int frames = static_cast<int>(rate * 4.0);
    const auto mono = material.make(frames, rate);
    const Signal out = runner.run(Signal{mono, mono}, 1024);
    EXPECT_EQ(vst3_host::firstNonNormal(out, sampleSize == kSample32), "");
    // A loose ceiling against runaway output. At the default Output of 5 the gain is about 1.78,
    // so the filter would have to deliver about 56 to reach it.
    EXPECT_LT(vst3_host::peak(out[0]), 100.0);
  }
}

// Eight rates times two sample sizes make 16 tests, and each runs all eight materials.
INSTANTIATE_TEST_SUITE_P(Contract, OutputChecks,
                         ::testing::Combine(::testing::Values(8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0,
                                                              176400.0, 192000.0),
                                            ::testing::Values(kSample32, kSample64)),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the rate
                           // loses its decimal point: 44100.0 with 32-bit samples becomes
                           // 44100Hz32.
                           return std::to_string(static_cast<int>(std::get<0>(info.param))) +
                                  (std::get<1>(info.param) == kSample64 ? "Hz64" : "Hz32");
                         });

// Compares two renders exactly, one with bad samples and one with zeros in their places. Muting a
// whole block, holding the previous sample or leaving a trace in the filter would all make them
// differ.
TEST(OutputChecks, NonFiniteInputSamplesCountAsSilence) {
  for (double rate : {44100.0, 48000.0}) {
    SCOPED_TRACE(rate);
    ProcessConfig config;
    config.sampleRate = rate;
    config.sampleSize = kSample64;
    auto x = vst3_host::plucks(static_cast<int>(rate), rate, 0.3);
    auto zeroed = x;
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    // The kinds take turns: index 300 gets NaN, 4709 infinity, 9118 negative infinity. One second
    // at 44100 Hz has ten such places, so each kind occurs at least three times.
    for (size_t i = 300, k = 0; i < x.size(); i += 4409, ++k) {
      x[i] = bad[k % 3];
      zeroed[i] = 0.0;
    }
    EXPECT_EQ(render(config, Signal{x, x}, 512), render(config, Signal{zeroed, zeroed}, 512));
  }
}

TEST(OutputChecks, ABadSampleDoesNotSilenceTheEffect) {
  // After NaN and infinity in the input, guitar still comes out.
  ProcessConfig config;
  config.sampleSize = kSample64;
  auto instance = newProcessingInstance(config);
  ASSERT_NE(instance, nullptr);
  vst3_host::AudioRunner runner(*instance->processor(), kSample64, 2, 2, 512);
  auto x = vst3_host::plucks(48000, 48000.0, 0.3);
  // Both bad samples fall in the second 512-frame block. If one got into feedback state, later
  // output would stay non-finite; if the effect muted itself instead, the level check below would
  // fail.
  x[1000] = std::numeric_limits<double>::quiet_NaN();
  x[1001] = std::numeric_limits<double>::infinity();
  const Signal out = runner.run(Signal{x, x}, 512);
  EXPECT_TRUE(vst3_host::allFinite(out));
  EXPECT_GT(vst3_host::rms(out[0], 24000), 1e-3);
}

TEST(OutputChecks, NonFiniteSamplesInEveryBlockCountAsSilenceOnEachChannel) {
  // Different bad values on the two channels, in each of eight blocks.
  ProcessConfig config;
  config.sampleSize = kSample64;
  config.maxBlock = 256;
  const double inf = std::numeric_limits<double>::infinity();
  Signal dirty = guitarInput(2, 8 * 256, 48000.0);
  Signal zeroed = dirty;
  for (size_t block = 0; block < 8; ++block) {
    for (size_t s : {3u, 77u, 200u}) {
      // Both channels are bad at the same frames. In odd blocks infinity meets negative infinity,
      // whose sum is NaN, so replacing bad values only after the mix would not be the same as
      // replacing them on each channel.
      dirty[0][block * 256 + s] = block % 2 ? inf : std::numeric_limits<double>::quiet_NaN();
      dirty[1][block * 256 + s] = -inf;
      zeroed[0][block * 256 + s] = 0.0;
      zeroed[1][block * 256 + s] = 0.0;
    }
  }
  const Signal out = render(config, dirty, 256);
  EXPECT_EQ(out, render(config, zeroed, 256));
  EXPECT_TRUE(vst3_host::allFinite(out));
}

TEST(OutputChecks, AHugeInputDoesNotSilenceTheEffect) {
  ProcessConfig config;
  config.sampleSize = kSample64;
  config.maxBlock = 256;
  auto instance = newProcessingInstance(config);
  ASSERT_NE(instance, nullptr);
  vst3_host::AudioRunner runner(*instance->processor(), kSample64, 2, 2, 256);
  // 1e30 is finite and so passes the finite check; it is the clamp to 1e6 in ProcessInput that
  // keeps it from the network.
  const Signal huge = vst3_host::makeSignal(2, 256, 1e30);
  Signal out = vst3_host::makeSignal(2, 256);
  ASSERT_EQ(runner.process(256, huge, 0, out), kResultOk);
  const Signal quiet = guitarInput(2, 256, 48000.0);
  double peak = 0.0;
  for (int block = 0; block < 40; ++block) {
    ASSERT_EQ(runner.process(256, quiet, 0, out), kResultOk);
    ASSERT_TRUE(vst3_host::allFinite(out));
    // The first 30 quiet blocks, 7680 frames, are time to recover. Their samples must be finite,
    // but only the last ten blocks count towards the level.
    if (block >= 30) peak = std::max(peak, vst3_host::peak(out[0]));
  }
  EXPECT_GT(peak, 1e-3) << "the effect still sounds after an absurd input";
}

}  // namespace
