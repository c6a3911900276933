/*
 * Checks how ResamplingAdapter carries host-rate blocks through a function that runs at 48 kHz and
 * back. The block function is mostly a plain copy, so the output shows the adapter's own delay,
 * rounding and state. A test calls Reset with a host rate and largest block, then feeds signals
 * through RunBlocks or calls ProcessBlock directly. Results are held against expected delays, a
 * second adapter given other block sizes, or the phases, leads and write positions of the two
 * LanczosResampler sides.
 */
#include "engine/resampling/resampling_adapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/alloc_counter.h"

namespace {

constexpr double kInner = 48000.0;
const double kPi = std::acos(-1.0);

// A block function that copies its input and records every pass.
struct CopyRecorder {
  std::vector<int> passes;
  ResamplingAdapter::BlockFunction Function() {
    // The lambda keeps a pointer to this recorder, so the recorder must outlive every run that
    // uses it and stay where it is.
    return [this](double** in, double** out, int n) {
      passes.push_back(n);
      std::copy(in[0], in[0] + n, out[0]);
    };
  }
};

ResamplingAdapter::BlockFunction Copy() {
  return [](double** in, double** out, int n) { std::copy(in[0], in[0] + n, out[0]); };
}

// Runs a whole signal through the container in blocks of the given sizes
// (cycled), checking that every block returns exactly its frames.
std::vector<double> RunBlocks(ResamplingAdapter& adapter, const std::vector<double>& input,
                              const std::vector<int>& sizes, ResamplingAdapter::BlockFunction fn) {
  std::vector<double> output(input.size(), 0.0);
  std::size_t pos = 0;
  // Entries of zero send an empty block without moving pos, so sizes needs at least one positive
  // entry for the loop to end.
  for (std::size_t b = 0; pos < input.size(); ++b) {
    // The last block is cut to what remains: 300 frames with a size of 1024 go out as one block of
    // 300.
    const int n = static_cast<int>(std::min<std::size_t>(sizes[b % sizes.size()], input.size() - pos));
    // ProcessBlock takes mutable pointers, hence the cast. Callers reuse one input for two
    // adapters, so the input must come back unchanged.
    double* in = const_cast<double*>(input.data()) + pos;
    double* out = output.data() + pos;
    adapter.ProcessBlock(&in, &out, n, fn);
    pos += static_cast<std::size_t>(n);
  }
  return output;
}

std::vector<double> Sine(std::size_t n, double freq, double rate) {
  std::vector<double> v(n);
  for (std::size_t k = 0; k < n; ++k) v[k] = std::sin(2.0 * kPi * freq * static_cast<double>(k) / rate);
  return v;
}

std::vector<double> Noise(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-0.5, 0.5);
  std::vector<double> v(n);
  for (auto& x : v) x = dist(rng);
  return v;
}

// Delay in frames of `out` against the sine of `freq` that went in,
// from a least-squares fit of sine and cosine over the steady part.
double SineDelay(const std::vector<double>& out, double freq, double rate, std::size_t from) {
  // The angle from atan2 lies within half a turn, so only delays below half a period come back
  // right. A sine at rate / 400 allows 200 frames, well above the longest expected delay of 75 at
  // 192 kHz.
  const double w = 2.0 * kPi * freq / rate;
  double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
  for (std::size_t k = from; k < out.size(); ++k) {
    const double s = std::sin(w * k), c = std::cos(w * k);
    ss += s * s;
    sc += s * c;
    cc += c * c;
    ys += out[k] * s;
    yc += out[k] * c;
  }
  // Sine and cosine are not quite orthogonal over a range that is not a whole number of periods,
  // so the cross term sc is kept and the 2x2 system solved in full.
  const double det = ss * cc - sc * sc;
  const double a = (ys * cc - yc * sc) / det;  // out ~ a sin + b cos = sin(w k + phi)
  const double b = (yc * ss - ys * sc) / det;
  return -std::atan2(b, a) / w;
}

// Expected state after Reset at one host rate. outputPrefill counts the 48 kHz frames already
// handed to the output side, inputPrefill the host frames pushed into the input side.
struct PrefillCase {
  double rate;
  double outputPrefill;
  double inputPrefill;
};

const PrefillCase kPrefills[] = {
    {8000, 20, 17},  {11025, 18, 18}, {16000, 17, 19}, {22050, 16, 21},  {32000, 15, 24},  {44100, 15, 27},
    {48000, 15, 29}, {88200, 14, 39}, {96000, 14, 42}, {176400, 14, 65}, {192000, 14, 70},
};

TEST(ResamplingAdapter, ConstructionIsEmpty) {
  ResamplingAdapter adapter(kInner);
  EXPECT_EQ(adapter.GetExternalRate(), 0.0);
  EXPECT_EQ(adapter.GetRatio(), 0.0);
  EXPECT_EQ(adapter.GetMaxExternalBlock(), 0);
  EXPECT_EQ(adapter.GetMaxInnerBlock(), 0);
  EXPECT_EQ(adapter.GetInputSide(), nullptr);
  EXPECT_EQ(adapter.GetOutputSide(), nullptr);
}

TEST(ResamplingAdapter, PrefillsForEveryStandardRate) {
  for (const PrefillCase& c : kPrefills) {
    for (int maxBlock : {512, 16}) {
      ResamplingAdapter adapter(kInner);
      adapter.Reset(c.rate, maxBlock);
      const LanczosResampler& in = *adapter.GetInputSide();
      const LanczosResampler& out = *adapter.GetOutputSide();
      // Every pushed frame adds 1 to a side's input phase; every pop one step.
      EXPECT_EQ(in.InputPhase(), c.inputPrefill) << c.rate << " / " << maxBlock;
      // Reset has pulled outputPrefill frames from the input side and pushed them on into the
      // output side. At 44.1 kHz that moves the input side by 15 * 0.91875 = 13.78125 and leaves
      // it a lead of 27 - 13.78125 = 13.21875.
      EXPECT_DOUBLE_EQ(in.OutputPhase(), c.outputPrefill * (c.rate / kInner)) << c.rate;
      EXPECT_EQ(out.InputPhase(), c.outputPrefill) << c.rate;
      EXPECT_EQ(out.OutputPhase(), 0.0);
    }
  }
}

TEST(ResamplingAdapter, InnerBlockIsTheCeilingOfTheExternalOne) {
  struct Case {
    double rate;
    int maxBlock, inner;
  };
  // 512 host frames at 44.1 kHz last 557.28 frames at 48 kHz, rounded up to 558; rounding down
  // would be one frame short for some blocks. Exact ratios such as 96 kHz gain no extra frame.
  for (const Case& c : {Case{48000, 512, 512}, Case{44100, 512, 558}, Case{88200, 512, 279}, Case{96000, 512, 256},
                        Case{8000, 100, 600}, Case{192000, 16, 4}, Case{44100, 0, 0}}) {
    ResamplingAdapter adapter(kInner);
    adapter.Reset(c.rate, c.maxBlock);
    EXPECT_EQ(adapter.GetMaxInnerBlock(), c.inner) << c.rate;
    EXPECT_EQ(adapter.GetRatio(), c.rate / kInner);
  }
}

// At ratio 1 the samples fall on whole positions, where the Lanczos kernel is one at its centre
// and zero at the others, so the impulse stays a single sample. It moves from 100 to 131: 29
// pre-filled frames, one step and one more.
TEST(ResamplingAdapter, CopyingDelaysAnImpulseByThirtyOneFramesAt48k) {
  ResamplingAdapter adapter(kInner);
  adapter.Reset(48000.0, 64);
  std::vector<double> input(400, 0.0);
  input[100] = 1.0;
  const auto out = RunBlocks(adapter, input, {64}, Copy());
  for (std::size_t k = 0; k < out.size(); ++k) EXPECT_NEAR(out[k], k == 131 ? 1.0 : 0.0, 1e-13) << k;
}

TEST(ResamplingAdapter, CopyingDelayIsPrefillPlusStepPlusOne) {
  for (const PrefillCase& c : kPrefills) {
    ResamplingAdapter adapter(kInner);
    adapter.Reset(c.rate, 256);
    const double freq = c.rate / 400.0;  // low against every Nyquist, period beyond the delay
    const auto out = RunBlocks(adapter, Sine(16000, freq, c.rate), {256, 37, 0, 200}, Copy());
    // At 192 kHz this is 70 + 4 + 1 = 75 frames. At most rates the step is a fraction, which is
    // why the delay is fitted from a sine.
    const double expected = c.inputPrefill + c.rate / kInner + 1.0;
    EXPECT_NEAR(SineDelay(out, freq, c.rate, 1000), expected, 0.01) << c.rate;
  }
}

TEST(ResamplingAdapter, DelayAt44100IsAbout28Point92Frames) {
  ResamplingAdapter adapter(kInner);
  adapter.Reset(44100.0, 512);
  const auto out = RunBlocks(adapter, Sine(20000, 441.0, 44100.0), {512}, Copy());
  // The value is 27 + 0.91875 + 1. The sine's period is 100 frames, so this delay is within reach
  // of the fit.
  EXPECT_NEAR(SineDelay(out, 441.0, 44100.0, 1000), 28.91875, 1e-3);
}

TEST(ResamplingAdapter, RandomBlockSizesReturnExactlyTheFramesAsked) {
  for (double rate : {8000.0, 22050.0, 44100.0, 47999.5, 88200.0, 96000.0, 192000.0}) {
    const int maxBlock = 777;
    std::mt19937 rng(static_cast<unsigned>(rate));
    std::uniform_int_distribution<int> size(0, maxBlock);
    std::vector<int> sizes(600);
    for (int& s : sizes) s = size(rng);
    // An empty first block and a full second one are forced, so both extremes occur whatever the
    // seed gives.
    sizes[0] = 0;
    sizes[1] = maxBlock;

    const auto input = Noise(200000, 7);
    ResamplingAdapter steady(kInner), varied(kInner);
    steady.Reset(rate, maxBlock);
    varied.Reset(rate, maxBlock);
    CopyRecorder recorder;
    const auto reference = RunBlocks(steady, input, {maxBlock}, Copy());
    std::vector<double> out;
    ASSERT_NO_THROW(out = RunBlocks(varied, input, sizes, recorder.Function())) << rate;
    // Block partition changes nothing but rounding: the stream is the same.
    for (std::size_t k = 0; k < out.size(); ++k) ASSERT_NEAR(out[k], reference[k], 1e-6) << rate << " @ " << k;
    EXPECT_LE(*std::max_element(recorder.passes.begin(), recorder.passes.end()), varied.GetMaxInnerBlock());
    EXPECT_EQ(std::count(recorder.passes.begin(), recorder.passes.end(), 0), 0);
  }
}

TEST(ResamplingAdapter, NoPassExceedsTheInnerBlockAt44100) {
  ResamplingAdapter adapter(kInner);
  adapter.Reset(44100.0, 512);
  ASSERT_EQ(adapter.GetMaxInnerBlock(), 558);
  CopyRecorder recorder;
  RunBlocks(adapter, Noise(512 * 400, 3), {512, 512, 511, 1, 512, 300}, recorder.Function());
  EXPECT_EQ(*std::max_element(recorder.passes.begin(), recorder.passes.end()), 558);
  // Full blocks take one pass (of 557 or 558 frames) or a second short one.
  const auto big = std::count_if(recorder.passes.begin(), recorder.passes.end(), [](int n) { return n >= 557; });
  // The cycle of sizes holds three full blocks in 2348 frames, so 204800 frames contain about 260
  // of them. More than 200 large passes means a full block is usually handled in one go.
  EXPECT_GT(big, 200);
}

TEST(ResamplingAdapter, ZeroFrameBlockTouchesNothing) {
  // At 32 kHz the input side already leads by more than 13 + step after the reset.
  ResamplingAdapter adapter(kInner);
  adapter.Reset(32000.0, 256);
  const double leadIn = adapter.GetInputSide()->Lead();
  const double leadOut = adapter.GetOutputSide()->Lead();
  // The lead is 24 - 15 * 2/3 = 14, above 13.667, so an inner frame could be pulled before any
  // input arrives. Without this, an adapter that ignored the zero count could still pass the test.
  ASSERT_GT(leadIn, 13.0 + 32000.0 / kInner);
  int calls = 0;
  double dummy = 5.0;
  double* in = &dummy;
  double* out = &dummy;
  adapter.ProcessBlock(&in, &out, 0, [&calls](double**, double**, int) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(adapter.GetInputSide()->Lead(), leadIn);
  EXPECT_EQ(adapter.GetOutputSide()->Lead(), leadOut);
  EXPECT_EQ(dummy, 5.0);
}

TEST(ResamplingAdapter, ResetAtSameSettingsOnlyClears) {
  ResamplingAdapter adapter(kInner);
  adapter.Reset(44100.0, 512);
  RunBlocks(adapter, Noise(5000, 4), {512, 100}, Copy());
  const LanczosResampler* inSide = adapter.GetInputSide();
  const LanczosResampler* outSide = adapter.GetOutputSide();
  // Taken mid-stream, so equality after the reset means that the phases stay where they were and
  // only the stored samples are cleared.
  const double inPhase = inSide->InputPhase(), outPhase = outSide->InputPhase();
  const int write = inSide->WritePosition();

  adapter.Reset(44100.0, 512);
  EXPECT_EQ(adapter.GetInputSide(), inSide);
  EXPECT_EQ(adapter.GetOutputSide(), outSide);
  EXPECT_EQ(inSide->InputPhase(), inPhase);
  EXPECT_EQ(outSide->InputPhase(), outPhase);
  EXPECT_EQ(inSide->WritePosition(), write);
  // Only silence is left.
  for (double y : RunBlocks(adapter, std::vector<double>(2000, 0.0), {512}, Copy())) EXPECT_EQ(y, 0.0);
}

TEST(ResamplingAdapter, ChangingOnlyTheMaximumBlockIsAFullReset) {
  ResamplingAdapter adapter(kInner);
  adapter.Reset(44100.0, 512);
  RunBlocks(adapter, Noise(5000, 5), {300}, Copy());
  // Makes sure the phase has moved away from its pre-fill value, so that finding 27 again below
  // can come only from a fresh start.
  ASSERT_NE(adapter.GetInputSide()->InputPhase(), 27.0);
  adapter.Reset(44100.0, 1024);
  EXPECT_EQ(adapter.GetMaxInnerBlock(), 1115);
  // Fresh resamplers, freshly pre-populated.
  EXPECT_EQ(adapter.GetInputSide()->InputPhase(), 27.0);
  EXPECT_EQ(adapter.GetInputSide()->WritePosition(), 27);
  EXPECT_EQ(adapter.GetOutputSide()->InputPhase(), 15.0);
  std::vector<double> impulse(300, 0.0);
  impulse[0] = 1.0;
  const auto out = RunBlocks(adapter, impulse, {1024}, Copy());
  // Nothing of the earlier noise: only the impulse's response, delayed.
  for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(out[k], 0.0, 1e-12);
}

TEST(ResamplingAdapter, ContinuousRunNeverFallsShortOrDrifts) {
  // Five minutes of audio at each rate in blocks of random size. Every inner
  // frame the input side yields is one step of its lead, and the output side
  // gets the same frames back, so after every block the output cushion is
  // (input pre-fill - input lead) / ratio: the two sides cannot drift apart.
  // The input lead stays in (13 - ratio, 13 + ratio], which bounds the cushion.
  // (Phase rounding alone moves the sides apart by about 1e-5 frames an hour.)
  struct Case {
    double rate, inputPrefill;
  };
  for (const Case& c : {Case{44100.0, 27.0}, Case{88200.0, 39.0}}) {
    ResamplingAdapter adapter(kInner);
    const int maxBlock = 1024;
    adapter.Reset(c.rate, maxBlock);
    const double ratio = c.rate / kInner;
    std::vector<double> in(maxBlock), out(maxBlock);
    for (int k = 0; k < maxBlock; ++k) in[k] = std::sin(0.01 * k);
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> size(0, maxBlock);
    const auto blockFunction = Copy();
    const long long total = static_cast<long long>(c.rate * 300.0);
    double worstMismatch = 0.0;
    for (long long done = 0; done < total;) {
      const int n = size(rng);
      double* ip = in.data();
      double* op = out.data();
      ASSERT_NO_THROW(adapter.ProcessBlock(&ip, &op, n, blockFunction)) << c.rate << " at frame " << done;
      done += n;
      const double leadIn = adapter.GetInputSide()->Lead();
      ASSERT_GT(leadIn, 13.0 - ratio - 1e-9) << done;
      ASSERT_LE(leadIn, 13.0 + ratio + 1e-9) << done;
      const double cushion = adapter.GetOutputSide()->Lead();
      // Right after Reset at 44.1 kHz the formula gives (27 - 13.21875) / 0.91875 = 15, the output
      // pre-fill. The worst gap of the whole run is kept, so a passing mismatch is not hidden by
      // later blocks.
      worstMismatch = std::max(worstMismatch, std::fabs(cushion - (c.inputPrefill - leadIn) / ratio));
    }
    EXPECT_LT(worstMismatch, 1e-5) << c.rate;
  }
}

TEST(ResamplingAdapter, BlocksAtTheSafeMaximumKeepTheirAudio) {
  for (double rate : {8000.0, 44100.0, 48000.0, 192000.0}) {
    const int safe = ResamplingAdapter::MaxSafeBlockSize(rate, kInner);
    ASSERT_GT(safe, 16384) << rate;
    const auto input = Noise(static_cast<std::size_t>(safe) * 3, 9);
    ResamplingAdapter small(kInner), large(kInner);
    small.Reset(rate, 4096);
    large.Reset(rate, safe);
    // The same noise in blocks of 4096 is the reference; a limit set too high would show up as
    // samples that differ by more than rounding.
    const auto reference = RunBlocks(small, input, {4096}, Copy());
    const auto out = RunBlocks(large, input, {safe}, Copy());
    for (std::size_t k = 0; k < out.size(); ++k) ASSERT_NEAR(out[k], reference[k], 1e-6) << rate << " @ " << k;
  }
}

TEST(ResamplingAdapter, BlocksBeyondTheRingsLoseAudio) {
  // One block longer than a ring overwrites frames before they are read.
  const int tooLarge = LanczosResampler::kRingSize + 5000;
  const auto input = Noise(static_cast<std::size_t>(tooLarge) * 2, 10);
  ResamplingAdapter small(kInner), large(kInner);
  small.Reset(48000.0, 4096);
  large.Reset(48000.0, tooLarge);
  const auto reference = RunBlocks(small, input, {4096}, Copy());
  const auto out = RunBlocks(large, input, {tooLarge}, Copy());
  double worst = 0.0;
  for (std::size_t k = 0; k < out.size(); ++k) worst = std::max(worst, std::fabs(out[k] - reference[k]));
  EXPECT_GT(worst, 0.1);
}

TEST(ResamplingAdapter, RejectsSettingsItCannotSize) {
  ResamplingAdapter adapter(kInner);
  adapter.Reset(44100.0, 512);
  for (double rate : {0.0, -44100.0, std::nan(""), static_cast<double>(INFINITY)}) {
    EXPECT_THROW(adapter.Reset(rate, 512), std::invalid_argument) << rate;
  }
  EXPECT_THROW(adapter.Reset(44100.0, -1), std::invalid_argument);
  // The refused calls came after a good one, and its settings must still stand.
  EXPECT_EQ(adapter.GetExternalRate(), 44100.0);
  EXPECT_EQ(adapter.GetMaxExternalBlock(), 512);
}

TEST(ResamplingAdapter, OversizedBlockThrowsShortfallWithoutOverrunningInnerBuffers) {
  ResamplingAdapter adapter(kInner);
  // A limit of 0 gives an inner block of 0, so no new frame can reach the output side. Only the 15
  // pre-filled frames are there, too few for 64 host frames.
  adapter.Reset(44100.0, 0);
  std::vector<double> in(64, 0.25), out(64, 0.0);
  double* ip = in.data();
  double* op = out.data();
  try {
    adapter.ProcessBlock(&ip, &op, 64, Copy());
    FAIL() << "expected the output-shortfall error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Did not yield enough samples to provide the required output buffer!");
  }
}

TEST(ResamplingAdapter, ProcessingAllocatesNothing) {
  ResamplingAdapter adapter(kInner);
  adapter.Reset(44100.0, 512);
  std::vector<double> in(512, 0.1), out(512);
  const ResamplingAdapter::BlockFunction fn = Copy();
  double* ip = in.data();
  double* op = out.data();
  // Counting starts here, after Reset, the buffers and the function object, which may allocate
  // while being set up.
  test_support::AllocationScope scope;
  for (int b = 0; b < 200; ++b) adapter.ProcessBlock(&ip, &op, b % 2 ? 512 : 37, fn);
  EXPECT_EQ(scope.allocations(), 0u);
}

}  // namespace
