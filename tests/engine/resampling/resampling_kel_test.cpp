/*
 * Exercises ResamplingKEL, which owns a model running at 48 kHz and lets a host call it at another
 * rate. After Reset a block goes straight to the model when the rates match and through a
 * ResamplingAdapter otherwise. A block is opened by process and closed by finalize_ with the same
 * frame count, and the tests pin the error texts for breaking that order. CountingModel and
 * LeavesBlockOpen are used where the blocks handed to the model or the open state must be seen
 * from outside.
 */
#include "engine/resampling/resampling_kel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/alloc_counter.h"

namespace {

// The real network, recording the blocks it is handed.
class CountingModel : public MyModel {
 public:
  CountingModel() : MyModel(BuildMyModel()) {}
  void process(double* input, double* output, int numFrames) override {
    blocks.push_back(numFrames);
    MyModel::process(input, output, numFrames);
  }
  void prewarm() override { ++prewarms; }
  std::vector<int> blocks;
  int prewarms = 0;
};

// A wrapper whose own finalize_ does nothing, so that `process` leaves the
// block open: the only way to reach the wrapper's open state from outside.
class LeavesBlockOpen : public ResamplingKEL {
 public:
  using ResamplingKEL::ResamplingKEL;
  void finalize_(int) override {}
  // The qualified name skips the empty override and runs the real closing step, so a test can
  // choose when and with what count a block is closed.
  void FinalizeForReal(int numFrames) { ResamplingKEL::finalize_(numFrames); }
};

std::unique_ptr<MyModel> NewModel() { return std::make_unique<MyModel>(BuildMyModel()); }

// A decaying 196 Hz tone with a little noise, the same for the same seed. The decay counts
// samples, not seconds: after 44100 of them the tone is at exp(-0.441), about 64 percent.
std::vector<double> Guitarish(std::size_t n, double rate, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0.0, 0.02);
  std::vector<double> v(n);
  for (std::size_t k = 0; k < n; ++k)
    v[k] = 0.3 * std::sin(2.0 * 3.141592653589793 * 196.0 * k / rate) * std::exp(-1e-5 * k) + noise(rng);
  return v;
}

// Only runtime_error is turned into text. An invalid_argument is a logic_error and passes through,
// so the test fails instead of comparing the wrong message.
template <typename F>
std::string ErrorText(F&& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no error)";
}

// The messages are compared whole, so a change of wording in the wrapper has to be made here too.
const std::string kNotFinalized = "Processing was called before the last block was finalized!";
const std::string kTooManyFrames = "More frames were provided than the max expected!";
const std::string kAlreadyFinalized =
    "Call to ResamplingKEL.finalize_() when the object is already in a finalized state!";
const std::string kFrameCount =
    "finalize_() called on ResamplingKEL with a different number of frames from what was just processed. "
    "Something is probably going wrong.";

// The constructor already resets, so the wrapper has a rate and a block limit of 8192 before the
// host has called Reset.
TEST(ResamplingKEL, ConstructionResetsForTheModelRateAnd8192Frames) {
  ResamplingKEL wrapper(NewModel());
  EXPECT_EQ(wrapper.get_expected_sample_rate(), 48000.0);
  EXPECT_EQ(wrapper.GetMaxBlockSize(), 8192);
  EXPECT_EQ(wrapper.GetAdapter().GetExternalRate(), 48000.0);
  EXPECT_EQ(wrapper.GetAdapter().GetInnerRate(), 48000.0);
  EXPECT_EQ(wrapper.GetModel().max_block(), 8192);
  EXPECT_FALSE(wrapper.has_loudness());
}

TEST(ResamplingKEL, NeedsAModel) { EXPECT_THROW(ResamplingKEL(nullptr), std::invalid_argument); }

TEST(ResamplingKEL, CopiesTheModelsLoudness) {
  auto model = NewModel();
  model->set_loudness(-17.5);
  ResamplingKEL wrapper(std::move(model));
  ASSERT_TRUE(wrapper.has_loudness());
  EXPECT_EQ(wrapper.get_loudness(), -17.5);
}

TEST(ResamplingKEL, ResetSizesTheModelForTheInnerBlockAndPrimesItWithSilence) {
  struct Case {
    double rate;
    int maxBlock, inner;
  };
  for (const Case& c : {Case{48000, 512, 512}, Case{44100, 512, 558}, Case{88200, 512, 279}, Case{96000, 512, 256},
                        Case{8000, 100, 600}}) {
    auto model = std::make_unique<CountingModel>();
    // The wrapper takes ownership, so a plain pointer is kept for looking at the model. It is
    // valid only as long as the wrapper keeps that model.
    CountingModel* counting = model.get();
    ResamplingKEL wrapper(std::move(model));
    // Drops what the constructor's own reset sent to the model, so the blocks seen below belong to
    // this Reset alone.
    counting->blocks.clear();
    wrapper.Reset(c.rate, c.maxBlock);
    EXPECT_EQ(wrapper.GetModel().max_block(), c.inner) << c.rate;
    EXPECT_EQ(wrapper.GetAdapter().GetMaxInnerBlock(), c.inner) << c.rate;
    // The last block of the reset is the priming block of silence; the fade
    // restarted by the model's own reset has counted exactly those frames.
    ASSERT_FALSE(counting->blocks.empty());
    EXPECT_EQ(counting->blocks.back(), c.inner) << c.rate;
    EXPECT_EQ(wrapper.GetModel().fade_counter(), std::min(c.inner, wrapper.GetModel().fade_length())) << c.rate;
    // The wrapper reads the host rate; the model keeps its own.
    EXPECT_EQ(wrapper.get_expected_sample_rate(), c.rate);
    EXPECT_EQ(wrapper.GetModel().get_expected_sample_rate(), 48000.0);
  }
}

TEST(ResamplingKEL, NoBlockReachingTheModelExceedsTheInnerCount) {
  auto model = std::make_unique<CountingModel>();
  CountingModel* counting = model.get();
  ResamplingKEL wrapper(std::move(model));
  wrapper.Reset(44100.0, 512);
  counting->blocks.clear();
  auto input = Guitarish(44100, 44100.0, 1);
  std::vector<double> output(input.size());
  std::mt19937 rng(2);
  std::uniform_int_distribution<int> size(0, 512);
  // Stops once fewer than 512 frames remain, because the next size may be anything up to 512. A
  // size of 0 leaves pos where it is.
  for (std::size_t pos = 0; pos + 512 <= input.size();) {
    const int n = size(rng);
    wrapper.process(input.data() + pos, output.data() + pos, n);
    pos += static_cast<std::size_t>(n);
  }
  ASSERT_FALSE(counting->blocks.empty());
  EXPECT_LE(*std::max_element(counting->blocks.begin(), counting->blocks.end()), 558);
  EXPECT_GT(*std::min_element(counting->blocks.begin(), counting->blocks.end()), 0);
}

TEST(ResamplingKEL, AtTheModelRateBlocksGoStraightToTheModel) {
  ResamplingKEL wrapper(NewModel());
  wrapper.Reset(48000.0, 512);
  MyModel reference = BuildMyModel();
  reference.Reset(48000.0, 512);
  std::vector<double> silence(512, 0.0), discard(512);
  // Reset of the wrapper primes its model with one block of silence. The reference gets the same,
  // or its fade and history would differ and the exact comparison below would fail.
  reference.process(silence.data(), discard.data(), 512);

  const auto input = Guitarish(512 * 20, 48000.0, 3);
  std::vector<double> got(input.size()), expected(input.size());
  auto in = input;
  for (std::size_t pos = 0; pos < input.size(); pos += 512) {
    wrapper.process(in.data() + pos, got.data() + pos, 512);
    reference.process(in.data() + pos, expected.data() + pos, 512);
  }
  // Same output, no added latency; the container saw nothing.
  for (std::size_t k = 0; k < got.size(); ++k) ASSERT_EQ(got[k], expected[k]) << k;
  // 29 is the write position Reset leaves at 48 kHz, so not one frame has gone into the container.
  EXPECT_EQ(wrapper.GetAdapter().GetInputSide()->WritePosition(), 29);
}

TEST(ResamplingKEL, AnyOtherRateTakesTheContainer) {
  // 47999.5 shows that being half a hertz off is enough to leave the direct path.
  for (double rate : {47999.5, 44100.0, 96000.0}) {
    ResamplingKEL wrapper(NewModel());
    wrapper.Reset(rate, 256);
    const int before = wrapper.GetAdapter().GetInputSide()->WritePosition();
    auto input = Guitarish(256, rate, 4);
    std::vector<double> output(256);
    wrapper.process(input.data(), output.data(), 256);
    EXPECT_EQ(wrapper.GetAdapter().GetInputSide()->WritePosition(), before + 256) << rate;
  }
}

TEST(ResamplingKEL, ProducesTheOverdriveAtHostRates) {
  // Through the container the network's output is delayed but alive: not
  // silent, not NaN, and bounded.
  for (double rate : {44100.0, 96000.0, 22050.0}) {
    ResamplingKEL wrapper(NewModel());
    wrapper.Reset(rate, 512);
    auto input = Guitarish(static_cast<std::size_t>(rate / 2), rate, 5);
    std::vector<double> output(input.size());
    // A tail shorter than 512 is left out and stays zero: at 44.1 kHz 43 blocks cover 22016 of
    // 22050 samples, which hardly lowers the mean energy.
    for (std::size_t pos = 0; pos + 512 <= input.size(); pos += 512)
      wrapper.process(input.data() + pos, output.data() + pos, 512);
    double energy = 0.0;
    for (double y : output) {
      ASSERT_TRUE(std::isfinite(y));
      energy += y * y;
    }
    EXPECT_GT(energy / output.size(), 1e-6) << rate;
  }
}

TEST(ResamplingKEL, ExactlyTheMaximumIsAcceptedAndOneMoreThrows) {
  for (double rate : {48000.0, 44100.0}) {
    ResamplingKEL wrapper(NewModel());
    wrapper.Reset(rate, 512);
    std::vector<double> in(513, 0.1), out(513);
    EXPECT_NO_THROW(wrapper.process(in.data(), out.data(), 512));
    // The refused call must not open a block, so there is nothing to close afterwards and the next
    // call works.
    EXPECT_EQ(ErrorText([&] { wrapper.process(in.data(), out.data(), 513); }), kTooManyFrames) << rate;
    // Still finalised and usable.
    EXPECT_EQ(ErrorText([&] { wrapper.finalize_(512); }), kAlreadyFinalized);
    EXPECT_NO_THROW(wrapper.process(in.data(), out.data(), 100));
  }
}

TEST(ResamplingKEL, FinalizeAfterProcessIsAnError) {
  ResamplingKEL wrapper(NewModel());
  wrapper.Reset(44100.0, 256);
  std::vector<double> in(256, 0.0), out(256);
  wrapper.process(in.data(), out.data(), 256);
  // process closes its block itself, so a host that calls finalize_ as well gets an error.
  EXPECT_EQ(ErrorText([&] { wrapper.finalize_(256); }), kAlreadyFinalized);
  // Two consecutive process calls are fine.
  EXPECT_NO_THROW(wrapper.process(in.data(), out.data(), 256));
  EXPECT_NO_THROW(wrapper.process(in.data(), out.data(), 10));
}

TEST(ResamplingKEL, ProcessWhileABlockIsOpenIsAnError) {
  LeavesBlockOpen wrapper(NewModel());
  wrapper.Reset(44100.0, 256);
  std::vector<double> in(256, 0.0), out(256);
  wrapper.process(in.data(), out.data(), 100);
  EXPECT_EQ(ErrorText([&] { wrapper.process(in.data(), out.data(), 100); }), kNotFinalized);
  // A reset always leaves it finalised.
  wrapper.Reset(44100.0, 256);
  EXPECT_NO_THROW(wrapper.process(in.data(), out.data(), 100));
}

TEST(ResamplingKEL, FinalizeWithAnotherFrameCountIsAnError) {
  for (double rate : {48000.0, 44100.0}) {
    LeavesBlockOpen wrapper(NewModel());
    wrapper.Reset(rate, 256);
    std::vector<double> in(256, 0.0), out(256);
    wrapper.process(in.data(), out.data(), 100);
    // A wrong count leaves the block open, so the right count still closes it on the next line; a
    // second close then finds nothing open.
    EXPECT_EQ(ErrorText([&] { wrapper.FinalizeForReal(99); }), kFrameCount) << rate;
    EXPECT_NO_THROW(wrapper.FinalizeForReal(100));
    EXPECT_EQ(ErrorText([&] { wrapper.FinalizeForReal(100); }), kAlreadyFinalized);
  }
}

TEST(ResamplingKEL, ZeroFramesOnEitherPathLeaveItFinalisedWithCountZero) {
  for (double rate : {48000.0, 44100.0}) {
    LeavesBlockOpen wrapper(NewModel());
    wrapper.Reset(rate, 256);
    double dummy = 0.0;
    EXPECT_NO_THROW(wrapper.process(&dummy, &dummy, 0));
    // An empty block is opened like any other and remembers its count of 0: closing with 1 is
    // refused, closing with 0 succeeds.
    EXPECT_EQ(ErrorText([&] { wrapper.FinalizeForReal(1); }), kFrameCount) << rate;
    EXPECT_NO_THROW(wrapper.FinalizeForReal(0));

    ResamplingKEL plain(NewModel());
    plain.Reset(rate, 256);
    EXPECT_NO_THROW(plain.process(&dummy, &dummy, 0));
    EXPECT_EQ(ErrorText([&] { plain.finalize_(0); }), kAlreadyFinalized);
  }
}

TEST(ResamplingKEL, NegativeFrameCountIsAnEmptyBlock) {
  ResamplingKEL wrapper(NewModel());
  wrapper.Reset(44100.0, 256);
  const int before = wrapper.GetAdapter().GetInputSide()->WritePosition();
  double dummy = 0.0;
  // The count of -5 must not be used as a length: dummy holds one value, and the write position
  // must not move.
  EXPECT_NO_THROW(wrapper.process(&dummy, &dummy, -5));
  EXPECT_EQ(wrapper.GetAdapter().GetInputSide()->WritePosition(), before);
}

TEST(ResamplingKEL, RejectedResetChangesNothing) {
  ResamplingKEL wrapper(NewModel());
  wrapper.Reset(44100.0, 512);
  EXPECT_THROW(wrapper.Reset(std::nan(""), 512), std::invalid_argument);
  EXPECT_THROW(wrapper.Reset(-1.0, 512), std::invalid_argument);
  EXPECT_THROW(wrapper.Reset(44100.0, -2), std::invalid_argument);
  EXPECT_EQ(wrapper.get_expected_sample_rate(), 44100.0);
  EXPECT_EQ(wrapper.GetMaxBlockSize(), 512);
  std::vector<double> in(512, 0.0), out(512);
  EXPECT_NO_THROW(wrapper.process(in.data(), out.data(), 512));
}

TEST(ResamplingKEL, PrewarmForwardsToTheModel) {
  auto model = std::make_unique<CountingModel>();
  CountingModel* counting = model.get();
  ResamplingKEL wrapper(std::move(model));
  wrapper.prewarm();
  // The count runs from the model's creation, so 1 also shows that building the wrapper does not
  // prewarm the model.
  EXPECT_EQ(counting->prewarms, 1);
}

TEST(ResamplingKEL, SafeBlockBoundCoversTheConstantAtCommonRates) {
  ResamplingKEL wrapper(NewModel());
  for (double rate : {8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0})
    EXPECT_GE(wrapper.MaxSafeBlockSize(rate), ResamplingKEL::kMaxSafeBlockSize) << rate;
  // At 4 kHz a host frame becomes 12 inner frames, against 6 at 8 kHz, so the bound falls below
  // the constant. A host at such a rate must ask for the bound of its own rate.
  EXPECT_LT(wrapper.MaxSafeBlockSize(4000.0), ResamplingKEL::kMaxSafeBlockSize);
}

TEST(ResamplingKEL, ProcessAllocatesNothingAt44100) {
  ResamplingKEL wrapper(NewModel());
  wrapper.Reset(44100.0, 512);
  auto input = Guitarish(512 * 40, 44100.0, 6);
  std::vector<double> output(input.size());
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> size(0, 512);
  std::vector<int> sizes(60);
  for (int& s : sizes) s = size(rng);
  sizes[0] = 512;
  // Counting starts once wrapper, signal and block sizes are ready, so only process is measured.
  test_support::AllocationScope scope;
  std::size_t pos = 0;
  for (int n : sizes) {
    wrapper.process(input.data() + pos, output.data() + pos, n);
    pos += static_cast<std::size_t>(n);
  }
  for (int b = 0; b < 10; ++b) wrapper.process(input.data(), output.data(), 512);
  EXPECT_EQ(scope.allocations(), 0u);
}

// Every size limit asks the one function: the constants and the model's
// limit are what it answers.
TEST(ResamplingKEL, EveryBlockLimitComesFromTheOneFunction) {
  // Checked at compile time: the wrapper's constant is the limit for 8 kHz, and the model's 32768
  // is twice the limit of 16384 at equal rates.
  static_assert(ResamplingKEL::kMaxSafeBlockSize == block_limit::MaxFramesPerCall(8000.0, 48000.0));
  static_assert(MyModel::kMaxBlockLimit == 2 * block_limit::MaxFramesPerCall(48000.0, 48000.0));
  static_assert(MyModel::kMaxBlockLimit == 32768);
  ResamplingKEL wrapper(NewModel());
  for (double rate : {4000.0, 8000.0, 44100.0, 192000.0, 768000.0}) {
    const int limit = wrapper.MaxFramesPerCall(rate);
    EXPECT_EQ(limit, std::min(block_limit::kMaxHostBlock, wrapper.MaxSafeBlockSize(rate))) << rate;
    EXPECT_EQ(wrapper.MaxSafeBlockSize(rate), ResamplingAdapter::MaxSafeBlockSize(rate, 48000.0)) << rate;
    EXPECT_GE(limit, 1);
  }
  // A rate that cannot be used gives a limit of 1, not 0 or an exception, so a host that splits
  // its calls by this limit still moves on.
  EXPECT_EQ(wrapper.MaxFramesPerCall(std::nan("")), 1);
  EXPECT_EQ(wrapper.MaxFramesPerCall(0.0), 1);
}

// The rings are sized from the largest block at reset: small for small
// blocks, the largest for the largest calls, and never short of the lead.
TEST(ResamplingKEL, RingsAreSizedFromTheLargestBlock) {
  for (double rate : {8000.0, 44100.0, 192000.0}) {
    ResamplingKEL wrapper(NewModel());
    wrapper.Reset(rate, 512);
    const auto* in = wrapper.GetAdapter().GetInputSide();
    const auto* out = wrapper.GetAdapter().GetOutputSide();
    ASSERT_NE(in, nullptr);
    EXPECT_LE(in->RingSize(), 4096) << rate;
    // The output ring may be larger because it holds inner frames: 512 host frames at 8 kHz become
    // 3072.
    EXPECT_LE(out->RingSize(), 8192) << rate;
    EXPECT_GE(in->MaxSafeLead(), 512 + 26) << rate;
    EXPECT_GE(out->MaxSafeLead(), wrapper.GetAdapter().GetMaxInnerBlock() + 26) << rate;
    // The sides are fetched again after this, since a new block limit builds new resamplers and
    // the pointers in and out no longer apply.
    wrapper.Reset(rate, wrapper.MaxFramesPerCall(rate));
    EXPECT_GE(wrapper.GetAdapter().GetInputSide()->MaxSafeLead(), wrapper.MaxFramesPerCall(rate)) << rate;
    EXPECT_GE(wrapper.GetAdapter().GetOutputSide()->MaxSafeLead(), wrapper.GetAdapter().GetMaxInnerBlock()) << rate;
  }
}

}  // namespace
