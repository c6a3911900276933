#include "engine/resampling/lanczos_resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/kel/lstm_kernels.h"
#include "engine/resampling/lanczos_sums.h"
#include "tests/engine/kel/vector_path_guard.h"

namespace {

double Sinc(double x) {
  const double pi = std::acos(-1.0);
  return x == 0.0 ? 1.0 : std::sin(pi * x) / (pi * x);
}

void Push(LanczosResampler& r, std::vector<double> frames) {
  double* channels[1] = {frames.data()};
  r.PushSamples(channels, frames.size());
}

std::vector<double> Pop(LanczosResampler& r, std::size_t count) {
  std::vector<double> out(count, -99.0);
  double* channels[1] = {out.data()};
  out.resize(r.PopSamples(channels, count));
  return out;
}

std::vector<double> Noise(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> v(n);
  for (auto& x : v) x = dist(rng);
  return v;
}

TEST(LanczosKernel, IsSincTimesWindowedSinc) {
  for (double x : {-11.75, -3.3, -0.5, 0.25, 1.0 / 3.0, 2.0, 7.125, 11.9}) {
    EXPECT_NEAR(LanczosResampler::Kernel(x), Sinc(x) * Sinc(x / 12.0), 1e-15) << x;
  }
  EXPECT_EQ(LanczosResampler::Kernel(0.0), 1.0);
  EXPECT_EQ(LanczosResampler::Kernel(5e-8), 1.0);
}

TEST(LanczosKernel, TablesHoldTheKernelAtEighthousandthOffsets) {
  LanczosResampler builds(48000.0, 48000.0);
  for (int row : {0, 1, 4096, 8191, 8192})
    for (int tap = 0; tap < 24; ++tap) {
      const double x = tap + row / 8192.0 - 12.0;
      EXPECT_EQ(LanczosResampler::KernelAt(row, tap), LanczosResampler::Kernel(x)) << row << "," << tap;
    }
  // Row 0 is 1 at offset 0 (tap 12); row 8192 is 1 at tap 11.
  EXPECT_EQ(LanczosResampler::KernelAt(0, 12), 1.0);
  EXPECT_EQ(LanczosResampler::KernelAt(8192, 11), 1.0);
  for (int tap = 0; tap < 24; ++tap) {
    EXPECT_EQ(LanczosResampler::DeltaAt(100, tap),
              LanczosResampler::KernelAt(101, tap) - LanczosResampler::KernelAt(100, tap));
    EXPECT_EQ(LanczosResampler::DeltaAt(8192, tap), LanczosResampler::DeltaAt(0, tap));
  }
}

struct FirstOutputCase {
  double inputRate;
  double outputRate;
  std::size_t framesAfterFourteen;
};

TEST(LanczosResampler, FreshResamplerNeedsMoreThanThirteenFrames) {
  for (const FirstOutputCase& c :
       {FirstOutputCase{48000, 48000, 1}, FirstOutputCase{96000, 48000, 1}, FirstOutputCase{48000, 8000, 1},
        FirstOutputCase{44100, 48000, 2}, FirstOutputCase{12000, 48000, 4}}) {
    LanczosResampler r(c.inputRate, c.outputRate);
    Push(r, std::vector<double>(13, 0.5));
    EXPECT_EQ(Pop(r, 10).size(), 0u);
    Push(r, {0.5});
    EXPECT_EQ(Pop(r, 10).size(), c.framesAfterFourteen) << c.inputRate << " -> " << c.outputRate;
  }
}

TEST(LanczosResampler, QuarterStepPopsWhileLeadStaysAboveThirteen) {
  LanczosResampler r(12000.0, 48000.0);
  Push(r, std::vector<double>(14, 0.0));
  std::vector<double> leads;
  for (int i = 0; i < 10; ++i) {
    double y = 0.0;
    double* channels[1] = {&y};
    const double lead = r.Lead();
    if (r.PopSamples(channels, 1) == 0) break;
    leads.push_back(lead);
  }
  EXPECT_EQ(leads, (std::vector<double>{14.0, 13.75, 13.5, 13.25}));
}

TEST(LanczosResampler, EqualRatesReturnTheFrameBeforeTheReadPosition) {
  LanczosResampler r(48000.0, 48000.0);
  const auto input = Noise(400, 1);
  Push(r, input);
  const auto out = Pop(r, 1000);
  ASSERT_EQ(out.size(), 400u - 13u);
  EXPECT_NEAR(out[0], 0.0, 1e-14);  // frame -1: silence
  for (std::size_t i = 1; i < out.size(); ++i) ASSERT_NEAR(out[i], input[i - 1], 1e-14) << i;
}

TEST(LanczosResampler, StepOfTwoSkipsTheFramesInBetween) {
  // Output i reads input frame 2i - 1: odd frames only.
  for (int impulseAt : {50, 51}) {
    LanczosResampler r(96000.0, 48000.0);
    std::vector<double> input(200, 0.0);
    input[impulseAt] = 1.0;
    Push(r, input);
    const auto out = Pop(r, 1000);
    ASSERT_GT(out.size(), 30u);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const bool hit = static_cast<int>(2 * i) - 1 == impulseAt;
      EXPECT_NEAR(out[i], hit ? 1.0 : 0.0, 1e-14) << "impulse " << impulseAt << " output " << i;
    }
  }
}

TEST(LanczosResampler, SamplesNeededForOneOutputOnAFreshResampler) {
  struct Case {
    double inputRate, outputRate;
    std::uint64_t needed;
  };
  for (const Case& c : {Case{48000, 48000, 15}, Case{48000, 96000, 14}, Case{48000, 8000, 20}}) {
    LanczosResampler r(c.inputRate, c.outputRate);
    EXPECT_EQ(r.SamplesNeededFor(1), c.needed) << c.outputRate;
    // After that many pushes the next output is available with a step to spare.
    Push(r, std::vector<double>(c.needed - 1, 0.0));
    EXPECT_EQ(r.SamplesNeededFor(1), 1u);
    Push(r, {0.0});
    EXPECT_EQ(r.SamplesNeededFor(1), 0u);
    EXPECT_EQ(Pop(r, 1).size(), 1u);
  }
}

TEST(LanczosResampler, SamplesNeededIsZeroOnlyBeyondThirteenPlusSteps) {
  LanczosResampler r(44100.0, 48000.0);   // step 0.91875
  Push(r, std::vector<double>(16, 0.0));  // lead 16
  EXPECT_EQ(r.SamplesNeededFor(3), 0u);   // 16 > 13 + 2.76
  EXPECT_GT(r.SamplesNeededFor(4), 0u);   // 16 < 13 + 3.675
}

TEST(LanczosResampler, RebasingKeepsLeadAndNextOutput) {
  const auto input = Noise(300, 2);
  LanczosResampler plain(44100.0, 48000.0);
  LanczosResampler rebased(44100.0, 48000.0);
  Push(plain, input);
  Push(rebased, input);
  Pop(plain, 100);
  Pop(rebased, 100);
  const double lead = rebased.Lead();
  rebased.RebasePhases();
  EXPECT_EQ(rebased.OutputPhase(), 0.0);
  EXPECT_EQ(rebased.Lead(), lead);
  EXPECT_EQ(Pop(rebased, 1), Pop(plain, 1));
}

TEST(LanczosResampler, PushingPastTheRingWrapsAndKeepsOnlyTheLastFrames) {
  constexpr int kRing = LanczosResampler::kRingSize;
  LanczosResampler r(48000.0, 48000.0);
  std::vector<double> input(kRing + 100);
  for (std::size_t k = 0; k < input.size(); ++k) input[k] = 1.0 + static_cast<double>(k % 7);
  Push(r, input);
  EXPECT_EQ(r.WritePosition(), 100);
  const auto out = Pop(r, 400);
  // Output 0 should be frame -1 (silence), but frame kRing - 1 overwrote it.
  EXPECT_NEAR(out[0], input[kRing - 1], 1e-12);
  // Frames pushed before the wrap are gone: output 50 reads frame 49's slot,
  // which now holds frame kRing + 49.
  EXPECT_NEAR(out[50], input[kRing + 49], 1e-12);
  EXPECT_NE(input[49], input[kRing + 49]);
  // Once past the last overwritten slot, the frames are the original ones again.
  EXPECT_NEAR(out[300], input[299], 1e-12);
}

TEST(LanczosResampler, ClearRingSilencesButKeepsPositionAndPhases) {
  LanczosResampler r(44100.0, 48000.0);
  Push(r, Noise(100, 3));
  Pop(r, 20);
  const int write = r.WritePosition();
  const double in = r.InputPhase(), out = r.OutputPhase();
  r.ClearRing();
  EXPECT_EQ(r.WritePosition(), write);
  EXPECT_EQ(r.InputPhase(), in);
  EXPECT_EQ(r.OutputPhase(), out);
  for (double y : Pop(r, 100)) EXPECT_EQ(y, 0.0);
}

// The sum of one output, straight from the definition: read position a =
// write - lead, taps b - 12 ... b + 11, row and fraction from (1 - (a - b)) *
// 8192; weight t is kernel + fraction * delta. `exact` is the sum in long
// double (64-bit significand), `scale` the sum of |kernel| + |fraction *
// delta| times |frame| over the taps.
struct DefinedSum {
  long double exact = 0.0L;
  double scale = 0.0;
};

DefinedSum DefinedOutput(const std::vector<double>& input, double outputPhase) {
  const double lead = static_cast<double>(input.size()) - outputPhase;
  const double a = static_cast<double>(input.size()) - lead;  // write position, unwrapped
  const long b = static_cast<long>(std::floor(a));
  const double u = (1.0 - (a - b)) * 8192;
  const int row = static_cast<int>(u);
  const double f = u - row;
  DefinedSum sum;
  for (int t = 0; t < 24; ++t) {
    const long frame = b - 12 + t;
    const double x = frame >= 0 ? input[static_cast<std::size_t>(frame)] : 0.0;
    const double k = LanczosResampler::KernelAt(row, t), d = LanczosResampler::DeltaAt(row, t);
    sum.exact += (static_cast<long double>(k) + static_cast<long double>(f) * d) * x;
    sum.scale += (std::fabs(k) + std::fabs(f * d)) * std::fabs(x);
  }
  return sum;
}

// Each output is the table-interpolated 24-tap sum of the definition, taken
// in double precision in the path's own order (lanes of taps, FMA where the
// CPU has it). Whatever the order, the rounding error of such a sum is at
// most gamma(n) = n u / (1 - n u) times the sum of the terms' magnitudes
// (u = 2^-53; n = 27: two operations per weight, 24 products and at most 23
// additions on any path through the sum tree, with one more for the long
// double reference's own rounding). Wrong taps, rows or fractions are off by
// many orders of magnitude more.
TEST(LanczosResampler, EachOutputIsTheTableInterpolatedSumWithinItsRoundingBound) {
  namespace lk = kel::lstm_kernels;
  const double u = std::ldexp(1.0, -53);
  const double gamma = 28 * u / (1 - 28 * u);
  for (lk::Path path : lk::kAllPaths) {
    if (!lk::Supported(path)) continue;
    test_support::VectorPathGuard guard;
    ASSERT_TRUE(lk::ForcePath(path));
    for (double step : {44100.0 / 48000.0, 48000.0 / 44100.0, 0.25, 6.0, 0.4999}) {
      LanczosResampler r(step, 1.0);
      const bool wide = path == lk::Path::kAvx2Fma || path == lk::Path::kAvx512;
      EXPECT_EQ(r.WideSums(), wide && lanczos_sums::Avx2FmaSums() != nullptr) << lk::PathName(path);
      const auto input = Noise(3000, 4);
      Push(r, input);
      const auto out = Pop(r, 100000);
      ASSERT_GT(out.size(), 100u);
      double outputPhase = 0.0;
      double worst = 0.0;
      for (std::size_t i = 0; i < out.size(); ++i) {
        const DefinedSum sum = DefinedOutput(input, outputPhase);
        const double error = std::fabs(static_cast<double>(static_cast<long double>(out[i]) - sum.exact));
        ASSERT_LE(error, gamma * sum.scale) << lk::PathName(path) << " step " << step << " output " << i;
        worst = std::max(worst, error / sum.scale);
        outputPhase += step;
      }
      // Far inside the bound in practice.
      EXPECT_LT(worst, 8 * u) << lk::PathName(path) << " step " << step;
    }
  }
}

// At equal rates every weight is a table entry as it stands (row 8192,
// fraction 0), so each output is the frame before the read position on
// every path.
TEST(LanczosResampler, EveryPathReturnsTheFrameAtEqualRates) {
  namespace lk = kel::lstm_kernels;
  for (lk::Path path : lk::kAllPaths) {
    if (!lk::Supported(path)) continue;
    test_support::VectorPathGuard guard;
    ASSERT_TRUE(lk::ForcePath(path));
    LanczosResampler r(48000.0, 48000.0);
    const auto input = Noise(400, 5);
    Push(r, input);
    const auto out = Pop(r, 1000);
    ASSERT_EQ(out.size(), 400u - 13u);
    for (std::size_t i = 1; i < out.size(); ++i) ASSERT_NEAR(out[i], input[i - 1], 1e-14) << lk::PathName(path) << i;
  }
}

// One push of many frames moves the input phase exactly as many pushes of
// one frame do, also from a fractional phase across powers of two.
TEST(LanczosResampler, OnePushAdvancesThePhaseAsSinglePushesDo) {
  for (std::size_t count : {1u, 2u, 17u, 500u, 4096u, 70000u}) {
    LanczosResampler whole(44100.0, 48000.0), single(44100.0, 48000.0);
    for (LanczosResampler* r : {&whole, &single}) {
      Push(*r, Noise(40, 6));
      Pop(*r, 7);  // output phase 6.43125: a fractional lead
      r->RebasePhases();
    }
    ASSERT_NE(whole.InputPhase(), std::floor(whole.InputPhase()));
    const auto frames = Noise(count, 7);
    Push(whole, frames);
    for (double v : frames) Push(single, {v});
    EXPECT_EQ(whole.InputPhase(), single.InputPhase()) << count;
    EXPECT_EQ(whole.WritePosition(), single.WritePosition()) << count;
    EXPECT_EQ(Pop(whole, 64), Pop(single, 64)) << count;
  }
}

TEST(LanczosResampler, TracksALowSineAcrossRates) {
  // Interpolation accuracy: a 500 Hz sine resampled 44.1 -> 48 kHz stays
  // within the order-12 window's passband ripple.
  const double pi = std::acos(-1.0);
  LanczosResampler r(44100.0, 48000.0);
  std::vector<double> input(4000);
  for (std::size_t k = 0; k < input.size(); ++k) input[k] = std::sin(2 * pi * 500.0 * k / 44100.0);
  Push(r, input);
  const auto out = Pop(r, 10000);
  // Output i reads the input at (i * 0.91875 - 1) input frames.
  for (std::size_t i = 100; i < out.size(); ++i) {
    const double t = (i * (44100.0 / 48000.0) - 1.0) / 44100.0;
    ASSERT_NEAR(out[i], std::sin(2 * pi * 500.0 * t), 1e-3) << i;
  }
}

}  // namespace
