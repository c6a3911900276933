// The whole chain through IAudioProcessor::process at host rates and sample sizes.
#include "loaded_plugin.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

namespace {

// One test instance covers one pair of host rate and sample size, so a failure names the
// combination that broke.
struct RateCase {
  double rate;
  int sampleSize;
};

// GoogleTest takes only letters, digits and underscores in these names and wants each unique
// within the suite, which is why the rate is cut to an int: 44100.0 with kSample32 gives
// "44100Hz32bit".
std::string caseName(const ::testing::TestParamInfo<RateCase>& info) {
  return std::to_string(static_cast<int>(info.param.rate)) +
         (info.param.sampleSize == kSample64 ? "Hz64bit" : "Hz32bit");
}

class ProcessingAtRate : public ::testing::TestWithParam<RateCase> {
protected:
  // maxBlock equals the 512 that the tests pass to render as block size; raise both together,
  // since a host must not send blocks longer than the size it announced.
  ProcessConfig config(int in, int out) const {
    ProcessConfig c;
    c.sampleRate = GetParam().rate;
    c.sampleSize = GetParam().sampleSize;
    c.inputChannels = in;
    c.outputChannels = out;
    c.maxBlock = 512;
    return c;
  }
  // Half a second of audio at the current rate: 22050 frames at 44.1 kHz, 48000 at 96 kHz.
  int frames() const { return static_cast<int>(GetParam().rate * 0.5); }
};

TEST_P(ProcessingAtRate, GuitarInputGivesAudibleFiniteEqualChannels) {
  const auto input = guitarInput(2, frames(), GetParam().rate);
  const Signal out = render(config(2, 2), input, 512);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(vst3_host::firstNonNormal(out, GetParam().sampleSize == kSample32), "");
  // Wide bounds that catch silence and runaway gain, not small level changes: 1e-3 is -60 dB and
  // 50 about +34 dB relative to 1.0.
  EXPECT_GT(vst3_host::rms(out[0], out[0].size() / 2), 1e-3);
  EXPECT_LT(vst3_host::peak(out[0]), 50.0);
  EXPECT_EQ(out[0], out[1]);
}

TEST_P(ProcessingAtRate, MonoToStereoCarriesTheMonoResultOnBothOutputs) {
  const auto input = guitarInput(1, frames(), GetParam().rate);
  const Signal stereoOut = render(config(1, 2), input, 512);
  // The two renders come from separate instances and are compared sample for sample, so the chain
  // has to be deterministic and must not let the output layout affect the sound.
  const Signal monoOut = render(config(1, 1), input, 512);
  ASSERT_EQ(stereoOut.size(), 2u);
  ASSERT_EQ(monoOut.size(), 1u);
  EXPECT_EQ(stereoOut[0], stereoOut[1]);
  EXPECT_EQ(stereoOut[0], monoOut[0]);
}

TEST_P(ProcessingAtRate, StereoInputIsMixedToTheAverageOfItsChannels) {
  // Opposite channels average to silence; equal ones to the mono signal.
  const auto x = guitarInput(1, frames(), GetParam().rate)[0];
  std::vector<double> minusX(x.size());
  for (size_t i = 0; i < x.size(); ++i) minusX[i] = -x[i];
  // (x + -x) / 2 is exactly zero in floating point, so exact equality is a fair demand. The
  // reference is a render of silence and not a row of zeros, so the test holds whatever the chain
  // puts out for silent input.
  const Signal cancelled = render(config(2, 2), Signal{x, minusX}, 512);
  const Signal silent = render(config(2, 2), vst3_host::makeSignal(2, frames()), 512);
  EXPECT_EQ(cancelled[0], silent[0]);
  const Signal same = render(config(2, 2), Signal{x, x}, 512);
  const Signal mono = render(config(1, 1), Signal{x}, 512);
  EXPECT_EQ(same[0], mono[0]);
}

TEST_P(ProcessingAtRate, OutputLevelScalesTheSignalByItsGain) {
  const auto input = guitarInput(1, frames(), GetParam().rate);
  // Settings are normalised: 0.5, 1.0, 0.1 and 0.0 stand for Output at 5, 10, 1 and 0 on its 0-10
  // scale.
  const Signal at5 = render(config(1, 1), input, 512, {{kParamOutput, 0.5}});
  const Signal at10 = render(config(1, 1), input, 512, {{kParamOutput, 1.0}});
  const Signal at1 = render(config(1, 1), input, 512, {{kParamOutput, 0.1}});
  const Signal at0 = render(config(1, 1), input, 512, {{kParamOutput, 0.0}});
  const double tolerance = GetParam().sampleSize == kSample32 ? 2e-6 : 1e-12;
  // The expected gains lie on a line of 3 dB per step: 1 gives -7 dB (about 0.447), 5 gives +5 dB
  // (about 1.778) and 10 gives +20 dB (10.0). Position 0 leaves that line and must give exact
  // zeros.
  const double g5 = std::pow(10.0, 5.0 / 20.0), g10 = 10.0, g1 = std::pow(10.0, -7.0 / 20.0);
  for (size_t i = 0; i < at5[0].size(); ++i) {
    // Dividing by the gain at 5 recovers the signal ahead of the output stage, from which the
    // other two levels are predicted. The tolerance grows with the signal but keeps an absolute
    // floor for samples near zero.
    const double base = at5[0][i] / g5;
    ASSERT_NEAR(at10[0][i], base * g10, tolerance * (1.0 + std::fabs(base * g10))) << i;
    ASSERT_NEAR(at1[0][i], base * g1, tolerance * (1.0 + std::fabs(base))) << i;
    ASSERT_EQ(at0[0][i], 0.0) << i;
  }
}

// Each call to render builds its own instance, so differences here would point to state shared
// between instances or to uninitialised memory.
TEST_P(ProcessingAtRate, TwoInstancesGiveTheSameOutput) {
  const auto input = guitarInput(2, frames(), GetParam().rate);
  EXPECT_EQ(render(config(2, 2), input, 512), render(config(2, 2), input, 512));
}

INSTANTIATE_TEST_SUITE_P(Host, ProcessingAtRate,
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
    for (auto& v : input[0]) v = static_cast<float>(v);
    c.sampleSize = kSample32;
    const Signal out32 = render(c, input, 512);
    c.sampleSize = kSample64;
    const Signal out64 = render(c, input, 512);
    ASSERT_EQ(out32[0].size(), out64[0].size());
    // The 64-bit output, rounded once to float, has to equal the 32-bit output exactly; a
    // tolerance would hide a path that rounds earlier in the chain.
    for (size_t i = 0; i < out32[0].size(); ++i)
      ASSERT_EQ(out32[0][i], static_cast<double>(static_cast<float>(out64[0][i]))) << i;
  }
}

TEST(Processing, MoreDriveDistortsASineMore) {
  // A quiet sine (-30 dBFS) stays nearly clean at Drive 0 and clips at 10.
  ProcessConfig c;
  c.sampleRate = 48000.0;
  c.sampleSize = kSample64;
  c.inputChannels = 1;
  c.outputChannels = 1;
  const Signal input{vst3_host::sine(96000, 48000.0, 220.0, 0.03)};
  const Signal clean = render(c, input, 512, {{kParamDrive, 0.0}});
  const Signal driven = render(c, input, 512, {{kParamDrive, 1.0}});
  const double cleanRatio = vst3_host::offFundamentalRatio(clean[0], 48000.0, 220.0, 48000);
  const double drivenRatio = vst3_host::offFundamentalRatio(driven[0], 48000.0, 220.0, 48000);
  // Both conditions are needed: a rise from 1e-6 to 1e-5 would satisfy the ratio, yet is far too
  // small to count as distortion, and the absolute floor rejects it.
  EXPECT_GT(drivenRatio, 5.0 * cleanRatio) << "drive 0: " << cleanRatio << ", drive 10: " << drivenRatio;
  EXPECT_GT(drivenRatio, 0.001);
}

} // namespace
