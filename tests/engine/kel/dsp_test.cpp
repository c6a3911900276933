/*
 * Checks the base class for models: its sample-rate fallback, pass-through processing, loudness
 * field and prewarm loop. RecordingModel overrides process and finalize_ and logs the calls in
 * order, so the prewarm tests can read back how often, in what order and with which buffers the
 * base class made them.
 */
#include "engine/kel/dsp.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Records every call the base class makes through the virtual table.
class RecordingModel : public kel::DSP {
 public:
  // A negative second argument leaves the prewarm count alone; 0 or more is written into it on
  // each process call, while prewarm is still running.
  explicit RecordingModel(int prewarm_count, int count_after_first_call = -1)
      : kel::DSP(48000.0), mCountAfterFirstCall(count_after_first_call) {
    mPrewarmSamples = prewarm_count;
  }

  void process(double* input, double* output, int n) override {
    // Read before output[0] is written, since both pointers may name the same sample.
    inputs_seen.push_back(n > 0 ? input[0] : NAN);
    same_buffer.push_back(input == output);
    frames.push_back(n);
    if (n > 0) output[0] = 7.0;  // dirty the sample: prewarm must clear it
    calls.push_back('p');
    if (mCountAfterFirstCall >= 0) mPrewarmSamples = mCountAfterFirstCall;
  }
  void finalize_(int n) override {
    calls.push_back('f');
    finalized.push_back(n);
  }

  void set_expected(double rate) { mExpectedSampleRate = rate; }

  std::vector<double> inputs_seen;
  std::vector<bool> same_buffer;
  std::vector<int> frames;
  std::vector<int> finalized;
  std::string calls;

 private:
  int mCountAfterFirstCall;
};

TEST(KelDSP, ExpectedSampleRateFallsBackTo48kForZeroOrLess) {
  struct Case {
    double stored;
    double expected;
  };
  for (const Case c : {Case{0.0, 48000.0}, Case{-1.0, 48000.0}, Case{44100.0, 44100.0}, Case{96000.0, 96000.0}}) {
    kel::DSP model(c.stored);
    EXPECT_EQ(model.get_expected_sample_rate(), c.expected) << "stored " << c.stored;
  }
  // NaN is not <= 0, so it passes through without the fallback.
  kel::DSP nan_model(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(std::isnan(nan_model.get_expected_sample_rate()));
}

TEST(KelDSP, PrewarmWithZeroOrNegativeCountMakesNoCall) {
  for (int count : {0, -2}) {
    RecordingModel model(count);
    model.prewarm();
    EXPECT_TRUE(model.calls.empty()) << "count " << count;
  }
}

TEST(KelDSP, PrewarmRunsOneFrameSilentBlocksEachFinalised) {
  RecordingModel model(3);
  model.prewarm();
  EXPECT_EQ(model.calls, "pfpfpf");
  EXPECT_EQ(model.frames, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(model.finalized, (std::vector<int>{1, 1, 1}));
  // Each pass leaves 7.0 in the shared sample, so three zeros show that it is cleared before each
  // process call.
  EXPECT_EQ(model.inputs_seen, (std::vector<double>{0.0, 0.0, 0.0}));
  EXPECT_EQ(model.same_buffer, (std::vector<bool>{true, true, true}));
}

TEST(KelDSP, PrewarmRereadsTheCountOnEveryPass) {
  // The count starts at 5 and the first process call lowers it to 2: passes 0 and 1 run, then the
  // new limit is reached.
  RecordingModel model(5, 2);
  model.prewarm();
  EXPECT_EQ(model.calls, "pfpf");
}

TEST(KelDSP, DefaultProcessCopiesAndAcceptsSharedBuffers) {
  kel::DSP model(48000.0);
  std::vector<double> in{0.5, -0.25, 1.0};
  std::vector<double> out(3, 9.0);

  model.process(in.data(), out.data(), 0);
  EXPECT_EQ(out, (std::vector<double>{9.0, 9.0, 9.0}));

  // Two of three frames are asked for, so the third output keeps its 9.0.
  model.process(in.data(), out.data(), 2);
  EXPECT_EQ(out, (std::vector<double>{0.5, -0.25, 9.0}));

  std::vector<double> shared = in;
  model.process(shared.data(), shared.data(), 3);
  EXPECT_EQ(shared, in);
}

TEST(KelDSP, LoudnessIsUnknownUntilSet) {
  kel::DSP model(48000.0);
  EXPECT_FALSE(model.has_loudness());
  try {
    model.get_loudness();
    FAIL() << "expected a runtime error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Asked for loudness of a model that doesn't know how loud it is!");
  }
  model.set_loudness(-18.5);
  EXPECT_TRUE(model.has_loudness());
  EXPECT_EQ(model.get_loudness(), -18.5);
}

TEST(KelDSP, CopyCarriesAllFields) {
  RecordingModel model(4);
  model.set_expected(44100.0);
  model.set_loudness(-12.0);
  RecordingModel copy(model);
  EXPECT_EQ(copy.get_expected_sample_rate(), 44100.0);
  EXPECT_TRUE(copy.has_loudness());
  EXPECT_EQ(copy.get_loudness(), -12.0);
  // The copy was taken before any prewarm, so its logs start empty, and 4 frames show that the
  // prewarm count was copied too.
  copy.prewarm();
  EXPECT_EQ(copy.frames.size(), 4u);
}

}  // namespace
