/*
 * Tests the audio path from host buffers to output: mix to one work channel, network, high-pass
 * and output level. ReferenceChain computes the same chain outside the effect and serves as the
 * expected result, while other tests call single stages directly. Further tests cover set-up,
 * bypass, meters and the splitting of long host blocks. Filter and resampler state runs on from
 * block to block, so comparisons feed the same frames in the same order and start from fresh
 * instances.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "engine/model/my_model.h"
#include "engine/resampling/resampling_kel.h"
#include "engine/resampling/block_limit.h"
#include "tests/support/alloc_counter.h"
#include "tests/plugin/velkor_test_support.h"

using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using velkor_test::Instance;
using Channels = std::vector<std::vector<double>>;

namespace {

Channels Zeros(int channels, int frames) {
  return Channels(static_cast<std::size_t>(channels), std::vector<double>(static_cast<std::size_t>(frames), 0.0));
}

// The chain computed stage by stage outside the effect: gain and mix, the
// network behind its own wrapper, the 5 Hz high-pass, the output level.
class ReferenceChain {
 public:
  ReferenceChain(Velkor& effect, double rate, int maxBlock)
      : mRate(rate), mModel(std::make_unique<MyModel>(BuildMyModel())) {
    // The wrapper needs the same rate and block size as the effect, so that both resample alike
    // from the same starting state.
    mModel.Reset(rate, maxBlock);
    // The targets are copied once, so the reference has to be built after the effect's parameters
    // are set; later changes are not followed.
    for (std::size_t k = 0; k < 4; ++k)
      mModel.GetModel().mTargetParams[k] = effect.ResamplingModel().GetModel().mTargetParams.load(k);
  }

  Channels Run(const Channels& in, int nOut, double inputDb, double output) {
    const int n = static_cast<int>(in[0].size());
    // The gain is divided by the channel count, so two identical channels at 0 dB give the level
    // of one: 0.5 for each.
    const double gainIn = std::pow(10.0, inputDb / 20.0) / static_cast<double>(in.size());
    std::vector<double> work(static_cast<std::size_t>(n), 0.0), net(static_cast<std::size_t>(n));
    for (const auto& ch : in)
      for (int s = 0; s < n; ++s) work[static_cast<std::size_t>(s)] += gainIn * ch[static_cast<std::size_t>(s)];
    mModel.process(work.data(), net.data(), n);
    // The constant is 2 * pi * 5 Hz. At 48000 Hz g is about 0.99935.
    const double g = 1.0 / (31.41592653589793 / mRate + 1.0);
    // The knob moves 3 dB per unit and reaches +20 dB at 10, so 5 gives -15 + 20 = 5 dB, a factor
    // of about 1.778.
    double gainOut = std::pow(10.0, ((output - 10.0) * 30.0 / 10.0 + 20.0) / 20.0);
    // At 0 the formula alone would still give -10 dB. Multiplying by the value fades the bottom of
    // the range to silence, and at exactly 1 the factor is 1, so the level does not jump there.
    if (output <= 1.0) gainOut *= output;
    Channels out = Zeros(nOut, n);
    for (int s = 0; s < n; ++s) {
      const double x = net[static_cast<std::size_t>(s)];
      // First-order high-pass: a constant input cancels in the difference and its remainder dies
      // away by g per frame. The last input and output are members so that successive calls to Run
      // join without a break.
      const double y = g * x - g * mLastIn + g * mLastOut;
      mLastIn = x;
      mLastOut = y;
      for (auto& ch : out) ch[static_cast<std::size_t>(s)] = gainOut * y;
    }
    return out;
  }

 private:
  double mRate;
  ResamplingKEL mModel;
  double mLastIn = 0.0;
  double mLastOut = 0.0;
};

void ExpectClose(const Channels& got, const Channels& want, double tolerance) {
  // The sizes are checked first because the loops index both arrays. A failed assertion leaves
  // this helper at the first bad frame, not the calling test.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t c = 0; c < got.size(); ++c)
    for (std::size_t s = 0; s < got[c].size(); ++s)
      ASSERT_NEAR(got[c][s], want[c][s], tolerance) << "channel " << c << " frame " << s;
}

double Peak(const Channels& x) {
  double p = 0.0;
  for (const auto& ch : x)
    for (double v : ch) p = std::max(p, std::fabs(v));
  return p;
}

TEST(VelkorProcessing, TheChainIsGainNetworkHighPassAndLevel) {
  struct Case {
    double rate;
    int nIn, nOut;
    double inputDb, output;
  };
  // The cases vary rate, channel layout and input gain, and take output values on both sides of
  // the change at 1.0.
  const Case cases[] = {
      {48000.0, 1, 1, 0.0, 5.0},  {48000.0, 2, 2, 0.0, 5.0},  {44100.0, 2, 2, 20.0, 7.0},
      {44100.0, 1, 2, -6.0, 1.0}, {96000.0, 2, 2, 3.0, 10.0}, {48000.0, 1, 2, 0.0, 0.5},
  };
  for (const auto& c : cases) {
    Instance inst;
    ASSERT_TRUE(inst.SetChannels(c.nIn, c.nOut));
    inst.effect().GetParam(velkor::kParamInput)->Set(c.inputDb);
    inst.effect().GetParam(velkor::kParamOutput)->Set(c.output);
    ASSERT_EQ(inst.Setup(c.rate, 512), kResultOk);
    // Built after Set and Setup, so it picks up the targets the effect is using.
    ReferenceChain reference(inst.effect(), c.rate, 512);
    // The signal is made once and cut into six blocks, so it runs on across block borders and
    // wrongly carried state would show.
    const Channels signal = velkor_test::TestSignal(c.nIn, 512 * 6, c.rate);
    for (int b = 0; b < 6; ++b) {
      Channels in = Zeros(c.nIn, 512);
      for (int ch = 0; ch < c.nIn; ++ch)
        std::copy_n(signal[static_cast<std::size_t>(ch)].begin() + b * 512, 512,
                    in[static_cast<std::size_t>(ch)].begin());
      Channels out = Zeros(c.nOut, 512);
      ASSERT_EQ(inst.Process(in, out, 512), kResultOk);
      const Channels want = reference.Run(in, c.nOut, c.inputDb, c.output);
      // The tolerance grows with the peak for loud cases and stays at 1e-9 for quiet ones.
      ExpectClose(out, want, 1e-9 * std::max(1.0, Peak(want)));
      if (c.nOut == 2) {
        EXPECT_EQ(out[0], out[1]) << "every output carries the same signal";
      }
    }
  }
}

TEST(VelkorProcessing, InputStageMixesAndScales) {
  struct Case {
    int nIn;
    double inputDb;
    double expectedGainPerChannel;
  };
  // 20 dB is a factor of 10, split over two channels as 5 each; -20 dB on two channels gives 0.1 /
  // 2 = 0.05.
  const Case cases[] = {{1, 0.0, 1.0}, {2, 0.0, 0.5}, {1, 20.0, 10.0}, {2, 20.0, 5.0}, {2, -20.0, 0.05}};
  for (const auto& c : cases) {
    Instance inst;
    Velkor& v = inst.effect();
    v.GetParam(velkor::kParamInput)->Set(c.inputDb);
    // ProcessInput writes into the work channel, so the buffer has to have its length first.
    v.PrepareBuffers(1, 8);
    // Two channels are passed in all cases, so with nIn = 1 the test also shows that the second
    // one is left out of the mix.
    Channels in = {{0.1, -0.2, 0.3, 0.0, 1.0, -1.0, 0.25, 0.5}, {0.5, 0.5, 0.5, 0.5, -1.0, 1.0, 0.0, 0.0}};
    std::vector<double*> ptrs{in[0].data(), in[1].data()};
    v.ProcessInput(ptrs.data(), 8, c.nIn);
    for (int s = 0; s < 8; ++s) {
      double want = 0.0;
      for (int ch = 0; ch < c.nIn; ++ch)
        want += c.expectedGainPerChannel * in[static_cast<std::size_t>(ch)][static_cast<std::size_t>(s)];
      EXPECT_NEAR(v.InputBuffers()[0][static_cast<std::size_t>(s)], want, 1e-12) << c.nIn << " " << c.inputDb;
    }
  }
}

TEST(VelkorProcessing, InputStageTreatsNonFiniteSamplesAsZero) {
  Instance inst;
  Velkor& v = inst.effect();
  v.PrepareBuffers(1, 4);
  const double inf = std::numeric_limits<double>::infinity();
  // Bad samples become zero before the mix, so the other channel survives: frame 0 gives (0 + 1.0)
  // / 2 = 0.5 and frame 2 gives (0 + 0.25) / 2 = 0.125. A NaN let through would stay in the
  // high-pass feedback for good.
  Channels in = {{std::nan(""), 0.5, inf, -inf}, {1.0, std::nan(""), 0.25, 0.5}};
  std::vector<double*> ptrs{in[0].data(), in[1].data()};
  v.ProcessInput(ptrs.data(), 4, 2);
  EXPECT_EQ(v.InputBuffers()[0], (std::vector<double>{0.5, 0.25, 0.125, 0.25}));
}

TEST(VelkorProcessing, WithoutInputChannelsTheWorkChannelKeepsItsContents) {
  Instance inst;
  Velkor& v = inst.effect();
  v.PrepareBuffers(1, 3);
  Channels in = {{0.1, 0.2, 0.3}};
  std::vector<double*> ptrs{in[0].data()};
  v.ProcessInput(ptrs.data(), 3, 1);
  // With zero channels the null pointer is not read, and the samples of the previous call remain.
  v.ProcessInput(nullptr, 3, 0);
  EXPECT_EQ(v.InputBuffers()[0], in[0]);
}

TEST(VelkorProcessing, OutputLevelTable) {
  struct Case {
    double v, gain;
  };
  // For 0.5 the level is (0.5 - 10) * 3 + 20 = -8.5 dB, halved again because the value lies below
  // 1. At 2.0 it is -4 dB without that extra factor.
  const Case cases[] = {{0.0, 0.0},
                        {0.5, 0.5 * std::pow(10.0, -8.5 / 20.0)},
                        {1.0, std::pow(10.0, -7.0 / 20.0)},
                        {5.0, std::pow(10.0, 5.0 / 20.0)},
                        {10.0, 10.0},
                        {2.0, std::pow(10.0, -4.0 / 20.0)}};
  for (const auto& c : cases) {
    Instance inst;
    inst.effect().GetParam(velkor::kParamOutput)->Set(c.v);
    // A single filtered channel is given to both outputs.
    Channels filtered = {{0.5, -0.25}};
    Channels out = Zeros(2, 2);
    std::vector<double*> f{filtered[0].data()}, o{out[0].data(), out[1].data()};
    inst.effect().ProcessOutput(f.data(), o.data(), 2, 2);
    for (const auto& ch : out) {
      EXPECT_NEAR(ch[0], 0.5 * c.gain, 1e-12) << c.v;
      EXPECT_NEAR(ch[1], -0.25 * c.gain, 1e-12) << c.v;
    }
  }
  // These two lines check the rounded decibel figures themselves and do not touch the effect.
  EXPECT_NEAR(std::pow(10.0, -7.0 / 20.0), 0.4467, 1e-4);
  EXPECT_NEAR(std::pow(10.0, 5.0 / 20.0), 1.7783, 1e-4);
}

TEST(VelkorProcessing, WorkChannelsAreReusedForEqualLengthsAndClearedOtherwise) {
  Instance inst;
  Velkor& v = inst.effect();
  v.PrepareBuffers(1, 4);
  Channels in = {{1.0, 2.0, 3.0, 4.0}};
  std::vector<double*> ptrs{in[0].data()};
  v.ProcessInput(ptrs.data(), 4, 1);
  // Preparing again at the same length must not clear the samples, while a change of length zeroes
  // both the input and the output work channels.
  v.PrepareBuffers(1, 4);
  EXPECT_EQ(v.InputBuffers()[0], in[0]) << "same length: untouched";
  v.PrepareBuffers(1, 3);
  EXPECT_EQ(v.InputBuffers()[0], (std::vector<double>{0.0, 0.0, 0.0}));
  EXPECT_EQ(v.OutputBuffers()[0], (std::vector<double>{0.0, 0.0, 0.0}));
  ASSERT_EQ(v.InputBuffers().size(), 1u);
}

TEST(VelkorProcessing, ResetSetsTailMetersAndTheWrapper) {
  struct Case {
    double rate;
    int block;
    int tail;
    int window;
  };
  // The tail is two seconds of frames, 2 * 48000 = 96000, and the meter window is the rate divided
  // by 200, so 96000 Hz gives 480.
  const Case cases[] = {{48000.0, 512, 96000, 240}, {44100.0, 512, 88200, 220}, {96000.0, 1024, 192000, 480}};
  for (const auto& c : cases) {
    Instance inst;
    ASSERT_EQ(inst.Setup(c.rate, c.block), kResultOk);
    EXPECT_EQ(inst.processor()->getTailSamples(), static_cast<Steinberg::uint32>(c.tail));
    EXPECT_EQ(inst.effect().InputSender().WindowLength(), c.window);
    EXPECT_EQ(inst.effect().OutputSender().WindowLength(), c.window);
    EXPECT_EQ(inst.effect().ResamplingModel().GetMaxBlockSize(), c.block);
    EXPECT_EQ(inst.effect().ResamplingModel().get_expected_sample_rate(), c.rate);
    EXPECT_TRUE(inst.effect().NoticeCheckPending());
  }
}

TEST(VelkorProcessing, RejectedSetUpChangesNothing) {
  Instance inst;
  // An accepted set-up comes first, so there are known values for the rejected ones to leave in
  // place.
  ASSERT_EQ(inst.Setup(44100.0, 512), kResultOk);
  // NaN has to be listed because its comparisons are false, so a test for a rate at or below zero
  // would let it pass. The last pair has a valid rate and an empty block.
  for (auto [rate, block] : {std::pair{0.0, 512}, std::pair{-48000.0, 512}, std::pair{std::nan(""), 512},
                             std::pair{std::numeric_limits<double>::infinity(), 512}, std::pair{48000.0, 0}}) {
    EXPECT_EQ(inst.Setup(rate, block), kResultFalse);
    EXPECT_EQ(inst.processor()->getTailSamples(), 88200u);
    EXPECT_EQ(inst.effect().GetSampleRate(), 44100.0);
    EXPECT_EQ(inst.effect().ResamplingModel().GetMaxBlockSize(), 512);
    EXPECT_EQ(inst.effect().InputSender().WindowLength(), 220);
  }
}

TEST(VelkorProcessing, BypassCopiesInputAndRunsNoMeters) {
  Instance inst;
  ASSERT_TRUE(inst.SetChannels(1, 2));
  inst.Setup(48000.0, 256);
  kit_test::TestChanges changes;
  // This id lies outside the six parameter indices and switches bypass on from the first frame of
  // the block.
  changes.Add(0x10000, 0, 1.0);
  Channels in = velkor_test::TestSignal(1, 256, 48000.0);
  Channels out = Zeros(2, 256);
  const int waiting = inst.effect().InputSender().NumWaiting();
  ASSERT_EQ(inst.Process(in, out, 256, &changes), kResultOk);
  EXPECT_EQ(out[0], in[0]);
  // Bypass copies channel by channel, so an output without a matching input is silent instead of
  // repeating the first one.
  EXPECT_EQ(out[1], std::vector<double>(256, 0.0));
  EXPECT_EQ(inst.effect().InputSender().NumWaiting(), waiting);
}

TEST(VelkorProcessing, MetersReadTheWorkChannelAndTheFirstOutput) {
  Instance inst;
  inst.effect().GetParam(velkor::kParamInput)->Set(6.0);
  // 2400 frames at a window of 240 are shorter than the peak hold of 24000, so no early peak
  // expires before the check.
  inst.Setup(48000.0, 2400);
  Channels in = velkor_test::TestSignal(2, 2400, 48000.0, 0.4);
  Channels out = Zeros(2, 2400);
  ASSERT_EQ(inst.Process(in, out, 2400), kResultOk);
  // The last analysis is at frame 2160; the peak is held across all windows so far.
  float inPeak = 0.0f, outPeak = 0.0f;
  // 6 dB is a factor of about 1.995, so each of the two channels enters at about 0.998.
  const double gain = std::pow(10.0, 6.0 / 20.0) / 2.0;
  for (int s = 0; s <= 2160; ++s) {
    const double work = gain * in[0][static_cast<std::size_t>(s)] + gain * in[1][static_cast<std::size_t>(s)];
    inPeak = std::max(inPeak, std::fabs(static_cast<float>(work)));
    outPeak = std::max(outPeak, std::fabs(static_cast<float>(out[0][static_cast<std::size_t>(s)])));
  }
  // The input peak is recomputed here and may differ in the last bits, while the output meter
  // reads the very samples in out, so that comparison is exact.
  EXPECT_NEAR(inst.effect().InputSender().HeldPeak(), inPeak, 1e-6f);
  EXPECT_EQ(inst.effect().OutputSender().HeldPeak(), outPeak);
  EXPECT_GT(outPeak, 0.01f);
}

TEST(VelkorProcessing, OversizeHostBlocksAreProcessedInPieces) {
  Instance whole, pieces;
  whole.Setup(44100.0, 512);
  pieces.Setup(44100.0, 512);
  Channels in = velkor_test::TestSignal(2, 1500, 44100.0);
  Channels outWhole = Zeros(2, 1500);
  ASSERT_EQ(whole.Process(in, outWhole, 1500), kResultOk);
  Channels outPieces = Zeros(2, 1500);
  // The pieces are 512, 512 and 476 frames, matching how a block of 1500 divides at a maximum of
  // 512.
  for (int start : {0, 512, 1024}) {
    const int n = std::min(512, 1500 - start);
    Channels a = Zeros(2, n), b = Zeros(2, n);
    for (int c = 0; c < 2; ++c)
      std::copy_n(in[static_cast<std::size_t>(c)].begin() + start, n, a[static_cast<std::size_t>(c)].begin());
    ASSERT_EQ(pieces.Process(a, b, n), kResultOk);
    for (int c = 0; c < 2; ++c)
      std::copy_n(b[static_cast<std::size_t>(c)].begin(), n, outPieces[static_cast<std::size_t>(c)].begin() + start);
  }
  // Exact equality holds only if the split happens at the same frames and state carries over
  // between the pieces.
  EXPECT_EQ(outWhole, outPieces);
  EXPECT_GT(Peak(outWhole), 0.01);
}

TEST(VelkorProcessing, AnAnnouncedMaximumBeyondTheRingsIsHandledInSafePieces) {
  Instance big, safe;
  ASSERT_EQ(big.Setup(44100.0, 100000), kResultOk);
  ASSERT_EQ(safe.Setup(44100.0, ResamplingKEL::kMaxSafeBlockSize), kResultOk);
  EXPECT_LE(big.effect().GetBlockSize(), ResamplingKEL::kMaxSafeBlockSize);
  // The effect and the wrapper have to agree on the limit, or the effect could pass on pieces
  // longer than the wrapper was prepared for.
  EXPECT_EQ(big.effect().ResamplingModel().GetMaxBlockSize(), big.effect().GetBlockSize());
  Channels in = velkor_test::TestSignal(2, 40000, 44100.0);
  Channels outBig = Zeros(2, 40000), outSafe = Zeros(2, 40000);
  ASSERT_EQ(big.Process(in, outBig, 40000), kResultOk);
  ASSERT_EQ(safe.Process(in, outSafe, 40000), kResultOk);
  EXPECT_EQ(outBig, outSafe);
  // Two silent outputs would also be equal, so the peak shows that a signal came through.
  EXPECT_GT(Peak(outBig), 0.01);
}

// At the largest block one call may take, and one frame more: the effect
// is limited to that size whatever the host announces, splits the longer
// block into a full call and one frame, and gives exactly the samples of the
// same input fed as those two blocks.
TEST(VelkorProcessing, BlocksAtTheCallLimitAndOneMoreAreSplitSampleExactly) {
  // The rates lie below, near and above the 48000 Hz passed as second argument, so resampling runs
  // in both directions.
  for (double rate : {8000.0, 44100.0, 192000.0}) {
    SCOPED_TRACE(rate);
    const int limit = block_limit::MaxFramesPerCall(rate, 48000.0);
    // The test relies on these rates reaching the full cap; a lower limit would move the block
    // sizes away from that edge.
    ASSERT_EQ(limit, ResamplingKEL::kMaxSafeBlockSize);
    Instance oversize, exact;
    ASSERT_EQ(oversize.Setup(rate, limit + 1), kResultOk);
    ASSERT_EQ(exact.Setup(rate, limit), kResultOk);
    EXPECT_EQ(oversize.effect().GetBlockSize(), limit);
    EXPECT_EQ(oversize.effect().ResamplingModel().GetMaxBlockSize(), limit);
    const int total = 2 * limit + 1;
    Channels in = velkor_test::TestSignal(2, total, rate);
    // Copies n frames from start into fresh buffers, so each call gets vectors of exactly its own
    // length.
    auto slice = [&](const Channels& from, int start, int n) {
      Channels part = Zeros(2, n);
      for (int c = 0; c < 2; ++c)
        std::copy_n(from[static_cast<std::size_t>(c)].begin() + start, n, part[static_cast<std::size_t>(c)].begin());
      return part;
    };
    // One call of the limit, then one of limit + 1 frames.
    Channels outOversize = Zeros(2, total), outExact = Zeros(2, total);
    int at = 0;
    // The first call fills the limit exactly, so the split of the second one begins with filter
    // and resampler state already running.
    for (int n : {limit, limit + 1}) {
      Channels a = slice(in, at, n), b = Zeros(2, n);
      ASSERT_EQ(oversize.Process(a, b, n), kResultOk);
      for (int c = 0; c < 2; ++c)
        std::copy_n(b[static_cast<std::size_t>(c)].begin(), n, outOversize[static_cast<std::size_t>(c)].begin() + at);
      at += n;
    }
    at = 0;
    // The same 2 * limit + 1 frames, cut by hand where the effect is expected to cut them.
    for (int n : {limit, limit, 1}) {
      Channels a = slice(in, at, n), b = Zeros(2, n);
      ASSERT_EQ(exact.Process(a, b, n), kResultOk);
      for (int c = 0; c < 2; ++c)
        std::copy_n(b[static_cast<std::size_t>(c)].begin(), n, outExact[static_cast<std::size_t>(c)].begin() + at);
      at += n;
    }
    EXPECT_EQ(outOversize, outExact);
    EXPECT_GT(Peak(outOversize), 0.01);
  }
}

// The limit depends on the rate alone: a set-up at a rate with a small
// limit, then one at a rate with the full limit, leaves buffers sized for
// the new rate's blocks (nothing is allocated while processing them).
TEST(VelkorProcessing, TheBlockLimitDoesNotDependOnTheOrderOfSetUps) {
  // The two sample sizes go through different Process calls, so each is checked for allocations.
  for (int sampleSize : {Steinberg::Vst::kSample64, Steinberg::Vst::kSample32}) {
    SCOPED_TRACE(sampleSize);
    Instance inst;
    const int small = block_limit::MaxFramesPerCall(4000.0, 48000.0);
    // Without a smaller limit at 4000 Hz the second set-up would not have to enlarge anything, and
    // the test would prove nothing.
    ASSERT_LT(small, ResamplingKEL::kMaxSafeBlockSize);
    ASSERT_EQ(inst.Setup(4000.0, 100000, sampleSize), kResultOk);
    EXPECT_EQ(inst.effect().GetBlockSize(), small);
    // The same instance is set up again on purpose, since a limit or buffer kept from the first
    // rate would show here.
    ASSERT_EQ(inst.Setup(48000.0, 100000, sampleSize), kResultOk);
    const int limit = inst.effect().GetBlockSize();
    EXPECT_EQ(limit, block_limit::MaxFramesPerCall(48000.0, 48000.0));
    // Input and output vectors are built before counting starts, so the scope sees the processing
    // call alone.
    Channels in64 = velkor_test::TestSignal(2, limit, 48000.0), out64 = Zeros(2, limit);
    std::vector<std::vector<float>> in32(2, std::vector<float>(static_cast<std::size_t>(limit), 0.1f)),
        out32(2, std::vector<float>(static_cast<std::size_t>(limit)));
    test_support::AllocationScope scope;
    if (sampleSize == Steinberg::Vst::kSample64)
      ASSERT_EQ(inst.Process(in64, out64, limit), kResultOk);
    else
      ASSERT_EQ(inst.Process(in32, out32, limit), kResultOk);
    // Buffers still sized for the 4000 Hz limit would have to grow during the call, and that would
    // be counted here.
    EXPECT_EQ(scope.allocations(), 0u);
  }
}

}  // namespace
