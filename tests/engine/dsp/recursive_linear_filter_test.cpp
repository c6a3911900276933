/*
 * Checks a recursive digital filter against its difference equation and pins down how it carries
 * history from call to call. Process drives one channel and copies the result out, while Reference
 * works out the same output directly from the sum. SetHighPass loads the first-order form that the
 * HighPass tests use; coefficients have to be set before the first block, since a new filter holds
 * only zeros. Later tests change block length, channel count and gain between calls and count heap
 * allocations.
 */
#include "engine/dsp/recursive_linear_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "tests/support/alloc_counter.h"

namespace {

using recursive_linear_filter::Base;
using recursive_linear_filter::HighPass;

double HighPassGain(double sampleRate) { return 1.0 / (31.41592653589793 / sampleRate + 1.0); }

// With these values the filter computes y[n] = g (x[n] - x[n-1] + y[n-1]). A steady input cancels
// in the difference, so only the decaying feedback term is left.
void SetHighPass(HighPass& hp, double g) {
  hp.InputCoefficients()[0] = g;
  hp.InputCoefficients()[1] = -g;
  hp.OutputCoefficients()[0] = 0.0;
  hp.OutputCoefficients()[1] = g;
}

// The input is taken by value because the filter wants a mutable double*. The result is copied out
// because later calls hand back the same pointer array, so a kept pointer could show a newer
// block.
std::vector<double> Process(dsp::DSP& filter, std::vector<double> input) {
  double* channels[1] = {input.data()};
  double** out = filter.Process(channels, 1, input.size());
  return std::vector<double>(out[0], out[0] + input.size());
}

std::vector<double> Noise(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> v(n);
  for (auto& x : v) x = dist(rng);
  return v;
}

// y[n] = sum b[l] x[n-l] + sum_{l>=1} a[l] y[n-l], straight from the definition.
std::vector<double> Reference(const std::vector<double>& b, const std::vector<double>& a,
                              const std::vector<double>& x) {
  // Terms that reach before frame 0 are dropped by l <= n, which equals a history of zeros. With b
  // = {1, 2}, a = {0, 0.5} and x = {1, 1}, y[0] = 1 and y[1] = 1 + 2 + 0.5 = 3.5. Input terms are
  // added before feedback terms; the exact comparison in the first-order test depends on that
  // order.
  std::vector<double> y(x.size());
  for (std::size_t n = 0; n < x.size(); ++n) {
    double acc = 0.0;
    for (std::size_t l = 0; l < b.size() && l <= n; ++l) acc += b[l] * x[n - l];
    for (std::size_t l = 1; l < a.size() && l <= n; ++l) acc += a[l] * y[n - l];
    y[n] = acc;
  }
  return y;
}

TEST(RecursiveLinearFilter, NeedsAnInputCoefficient) { EXPECT_THROW(Base(0, 2), std::invalid_argument); }

TEST(RecursiveLinearFilter, NewFilterHasZeroCoefficientsAndRingStartsAtTheCounts) {
  Base f(3, 4);
  EXPECT_EQ(f.InputCoefficients().size(), 3u);
  EXPECT_EQ(f.OutputCoefficients().size(), 4u);
  for (double c : f.InputCoefficients()) EXPECT_EQ(c, 0.0);
  for (double c : f.OutputCoefficients()) EXPECT_EQ(c, 0.0);
  EXPECT_EQ(f.InputRingStart(), 3);
  EXPECT_EQ(f.OutputRingStart(), 4);
  EXPECT_EQ(f.GetNumChannels(), 0u);
}

TEST(RecursiveLinearFilter, ComputesTheDifferenceEquation) {
  struct Case {
    std::vector<double> b, a;
  };
  const Case cases[] = {
      {{1.0}, {}},                          // identity, no output coefficients
      {{0.5, 0.25, 0.125}, {0.0}},          // FIR
      {{0.2, -0.1}, {0.0, 0.6, -0.3}},      // IIR, a added (not subtracted)
      {{1.0, 2.0, 3.0, 4.0}, {99.0, 0.1}},  // a[0] ignored
  };
  const auto x = Noise(300, 1);
  for (const Case& c : cases) {
    Base f(c.b.size(), c.a.size());
    std::copy(c.b.begin(), c.b.end(), f.InputCoefficients().begin());
    std::copy(c.a.begin(), c.a.end(), f.OutputCoefficients().begin());
    std::vector<double> expectA = c.a;
    // The filter itself is given the raw a, 99.0 included, so any use of a[0] would show as a
    // large error.
    if (!expectA.empty()) expectA[0] = 0.0;
    const auto y = Process(f, x);
    const auto expected = Reference(c.b, expectA, x);
    for (std::size_t n = 0; n < x.size(); ++n) ASSERT_NEAR(y[n], expected[n], 1e-12) << c.b.size() << " @ " << n;
  }
}

// With x constant at 1 the difference is zero from frame 1 on, so y[n] = g^(n+1): y[0] is g and
// y[1999] is g^2000, about 0.27 at 48000.
TEST(HighPass, ConstantInputDecaysGeometrically) {
  const double g = HighPassGain(48000.0);
  HighPass hp;
  SetHighPass(hp, g);
  const auto y = Process(hp, std::vector<double>(2000, 1.0));
  EXPECT_DOUBLE_EQ(y[0], g);
  for (std::size_t n = 1; n < y.size(); ++n) ASSERT_NEAR(y[n] / y[n - 1], g, 1e-12) << n;
  EXPECT_NEAR(y[1999], std::pow(g, 2000), 1e-12);
}

TEST(HighPass, NaNInputSilencesTwoFramesThenResumesFromZero) {
  const double g = HighPassGain(44100.0);
  HighPass hp;
  SetHighPass(hp, g);
  auto x = Noise(100, 2);
  // The bad sample is met twice, as x[n] at frame 40 and as x[n-1] at frame 41. A zero, not the
  // NaN, must go into the output history, or feedback would carry the NaN on through the later
  // frames.
  x[40] = std::numeric_limits<double>::quiet_NaN();
  const auto y = Process(hp, x);
  for (std::size_t n = 0; n < y.size(); ++n) ASSERT_FALSE(std::isnan(y[n])) << n;
  EXPECT_NE(y[39], 0.0);
  EXPECT_EQ(y[40], 0.0);
  EXPECT_EQ(y[41], 0.0);
  // y[n] = g (x[n] - x[n-1] + y[n-1]) with y[41] = 0.
  EXPECT_DOUBLE_EQ(y[42], g * (x[42] - x[41] + 0.0));
  EXPECT_DOUBLE_EQ(y[43], g * (x[43] - x[42] + y[42]));
}

TEST(HighPass, InfiniteInputIsTreatedLikeNaNOnceItCancels) {
  // inf - inf is NaN: the frame after an infinity is forced to 0.
  HighPass hp;
  SetHighPass(hp, HighPassGain(48000.0));
  auto x = std::vector<double>(10, 0.5);
  x[3] = std::numeric_limits<double>::infinity();
  const auto y = Process(hp, x);
  // Only NaN is replaced, so the infinity itself goes out. The next frame computes g (0.5 - inf +
  // inf), which is NaN and becomes 0.
  EXPECT_TRUE(std::isinf(y[3]));
  EXPECT_EQ(y[4], 0.0);
}

TEST(HighPass, BlockLengthChangesContinueTheState) {
  const double g = HighPassGain(48000.0);
  const auto x = Noise(1280, 3);
  HighPass whole, split;
  SetHighPass(whole, g);
  SetHighPass(split, g);
  const auto expected = Process(whole, x);

  std::vector<double> got;
  double** pointers = nullptr;
  std::size_t pos = 0;
  for (std::size_t n : {512u, 256u, 512u}) {
    std::vector<double> block(x.begin() + pos, x.begin() + pos + n);
    double* in[1] = {block.data()};
    double** out = split.Process(in, 1, n);
    if (pointers != nullptr) {
      EXPECT_EQ(out, pointers);  // same pointer array
    }
    pointers = out;
    got.insert(got.end(), out[0], out[0] + n);
    pos += n;
  }
  ASSERT_EQ(got.size(), expected.size());
  // Exact equality is asked for because splitting a run must not change the arithmetic or its
  // order.
  for (std::size_t n = 0; n < got.size(); ++n) ASSERT_EQ(got[n], expected[n]) << n;
}

TEST(HighPass, ChannelCountChangeRestartsEveryChannelFromSilence) {
  const double g = HighPassGain(48000.0);
  const auto warm = Noise(300, 4);
  const auto x = Noise(200, 5);
  HighPass fresh;
  SetHighPass(fresh, g);
  const auto expected = Process(fresh, x);

  HighPass hp;
  SetHighPass(hp, g);
  // Leaves non-zero history in the one-channel state; any of it that survived the switch to two
  // channels would change frame 0. The coefficients are not set again, so they must survive the
  // switch.
  Process(hp, warm);
  std::vector<double> left = x, right = x;
  double* in[2] = {left.data(), right.data()};
  double** out = hp.Process(in, 2, x.size());
  EXPECT_EQ(hp.GetNumChannels(), 2u);
  for (std::size_t n = 0; n < x.size(); ++n) {
    ASSERT_EQ(out[0][n], expected[n]) << n;
    ASSERT_EQ(out[1][n], expected[n]) << n;
  }
}

TEST(HighPass, StereoChannelsAreFilteredIndependently) {
  const double g = HighPassGain(96000.0);
  const auto a = Noise(256, 6), b = Noise(256, 7);
  HighPass ha, hb, both;
  for (HighPass* f : {&ha, &hb, &both}) SetHighPass(*f, g);
  const auto ya = Process(ha, a), yb = Process(hb, b);
  for (int block = 0; block < 2; ++block) {  // second block carries state on
    std::vector<double> l = a, r = b;
    double* in[2] = {l.data(), r.data()};
    double** out = both.Process(in, 2, 256);
    if (block == 0) {
      for (std::size_t n = 0; n < 256; ++n) {
        ASSERT_EQ(out[0][n], ya[n]);
        ASSERT_EQ(out[1][n], yb[n]);
      }
    }
  }
}

TEST(HighPass, ZeroFramesLeaveStateAndRingStartsAlone) {
  const double g = HighPassGain(48000.0);
  const auto x = Noise(101, 8);
  HighPass plain, paused;
  SetHighPass(plain, g);
  SetHighPass(paused, g);
  const auto expected = Process(plain, x);

  // The pause falls between frames 50 and 51. Frame 51 needs x[50] and y[50], so its exact match
  // shows that the empty call kept both.
  std::vector<double> first(x.begin(), x.begin() + 51), second(x.begin() + 51, x.end());
  const auto y1 = Process(paused, first);
  const long iS = paused.InputRingStart(), oS = paused.OutputRingStart();
  double* none[1] = {first.data()};
  paused.Process(none, 1, 0);
  EXPECT_EQ(paused.InputRingStart(), iS);
  EXPECT_EQ(paused.OutputRingStart(), oS);
  const auto y2 = Process(paused, second);
  EXPECT_EQ(y2.front(), expected[51]);
  EXPECT_EQ(y2.back(), expected[100]);
}

TEST(HighPass, CoefficientChangesApplyFromTheNextFrame) {
  HighPass hp;
  SetHighPass(hp, HighPassGain(48000.0));
  const auto x = Noise(64, 9);
  const auto y1 = Process(hp, std::vector<double>(x.begin(), x.begin() + 32));
  const double g2 = HighPassGain(8000.0);
  SetHighPass(hp, g2);
  const auto y2 = Process(hp, std::vector<double>(x.begin() + 32, x.end()));
  // The history holds plain past inputs and outputs, not products with the old gain: the first new
  // frame combines g2 with x[31] and with y1[31], which the old gain produced.
  EXPECT_DOUBLE_EQ(y2[0], g2 * (x[32] - x[31] + y1[31]));
}

TEST(HighPass, PreparedForTheLargestBlockItNeverAllocates) {
  HighPass hp;
  SetHighPass(hp, HighPassGain(44100.0));
  // Sizing for 4096 frames up front has to cover the shorter lengths as well, including 0 and the
  // jump from 17 back to 4096. The input is built before the scope opens, so its own allocation is
  // not counted.
  hp.PrepareBuffers(1, 4096);
  auto x = Noise(4096, 10);
  double* in[1] = {x.data()};
  test_support::AllocationScope scope;
  for (std::size_t n : {512u, 4096u, 17u, 0u, 4096u, 1000u}) hp.Process(in, 1, n);
  EXPECT_EQ(scope.allocations(), 0u);
}

TEST(HighPass, SameBlockLengthAllocatesOnlyOnTheFirstBlock) {
  HighPass hp;
  SetHighPass(hp, HighPassGain(44100.0));
  auto x = Noise(512, 11);
  double* in[1] = {x.data()};
  hp.Process(in, 1, 512);
  test_support::AllocationScope scope;
  for (int i = 0; i < 50; ++i) hp.Process(in, 1, 512);
  EXPECT_EQ(scope.allocations(), 0u);
}

}  // namespace

namespace {

// The two-coefficient form (the high-pass) runs its own loop: across blocks
// of every length, odd and even, it gives the definition's bits, and the
// ring starts move as one step per frame moves them.
TEST(RecursiveLinearFilter, FirstOrderFormMatchesTheDefinitionAcrossBlocks) {
  Base filter(2, 2);
  const std::vector<double> b = {0.7, -0.3}, a = {0.0, 0.9};
  filter.InputCoefficients()[0] = b[0];
  filter.InputCoefficients()[1] = b[1];
  filter.OutputCoefficients()[1] = a[1];
  const std::vector<double> x = Noise(4000, 21);
  const std::vector<double> expected = Reference(b, a, x);
  std::vector<double> got;
  std::size_t at = 0;
  long frames = 0;
  for (int size : {1, 0, 2, 3, 512, 7, 1, 1000, 64, 5}) {
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), x.size() - at);
    const auto part = Process(filter, std::vector<double>(x.begin() + at, x.begin() + at + n));
    got.insert(got.end(), part.begin(), part.end());
    at += n;
    frames += static_cast<long>(n);
    // Before any frame the start equals the count, 2, where the formula would give 0, so the check
    // waits for the first frame.
    if (frames > 0) {
      // The start steps down by one per frame, modulo 2. C++ % keeps the sign of the dividend,
      // hence the + 2: after 3 frames (2 - 3) % 2 is -1, and (-1 + 2) % 2 gives 1.
      EXPECT_EQ(filter.InputRingStart(), ((2 - frames) % 2 + 2) % 2) << frames;
      EXPECT_EQ(filter.OutputRingStart(), ((2 - frames) % 2 + 2) % 2) << frames;
    }
  }
  ASSERT_EQ(got.size(), at);
  for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << i;
}

}  // namespace
