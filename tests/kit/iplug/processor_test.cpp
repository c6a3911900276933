/*
 * Checks the audio side of the plug-in base: channel connections, cutting host blocks into pieces,
 * conversion from float, bypass and the cleaning of outputs. TestProcessor opens the protected
 * calls and logs the size of each piece that reaches ProcessBlock. Setup has to come before Run,
 * because the working buffers are reserved there, and Connect then sets the active channels. The
 * last test depends on this order, as processing afterwards must not allocate.
 */
#include "kit/iplug/iplug_processor.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/alloc_counter.h"

namespace {

iplug::Config StereoConfig() {
  iplug::Config config;
  config.channelIOStr = "1-1 1-2 2-2";
  config.latency = 0;
  return config;
}

// Output = sum of the inputs times 2 on every output; records piece sizes.
class TestProcessor : public iplug::IPlugProcessor {
 public:
  // Reserved in advance so that logging a piece does not allocate inside the test that counts
  // allocations.
  TestProcessor() : IPlugProcessor(StereoConfig()) { pieces.reserve(64); }

  void ProcessBlock(iplug::sample** inputs, iplug::sample** outputs, int nFrames) override {
    pieces.push_back(nFrames);
    const int nIn = NChannelsConnected(iplug::kInput);
    for (int s = 0; s < nFrames; ++s) {
      double sum = 0.0;
      for (int c = 0; c < nIn; ++c) sum += inputs[c][s];
      // offsetValue lets a test put a chosen tiny number on the outputs while the inputs are zero.
      for (int c = 0; c < NChannelsConnected(iplug::kOutput); ++c) outputs[c][s] = 2.0 * sum + offsetValue;
    }
    // Touches the first output even when no outputs are connected, so a missing channel pointer
    // would show as a crash.
    outputs[0][0] += 0.0;  // there is always a first output channel
  }

  // The limit, rate and host block size are set before the buffers are reserved, because the
  // reservation has to reflect them.
  void Setup(double rate, int maxBlock, int limit = 0) {
    SetBlockSizeLimit(limit);
    SetSampleRate(rate);
    SetHostBlockSize(maxBlock);
    ReserveProcessingBuffers();
  }
  void Connect(int nIn, int nOut) { SetChannelConnections(nIn, nOut); }
  void Bypass(bool on) { SetBypassed(on); }
  template <class T>
  void Run(std::vector<std::vector<T>>& in, std::vector<std::vector<T>>& out, int nFrames) {
    std::vector<T*> ip, op;
    for (auto& ch : in) ip.push_back(ch.data());
    for (auto& ch : out) op.push_back(ch.data());
    ProcessBuffers(ip.data(), op.data(), nFrames);
  }

  // Takes ready pointer arrays, whereas Run builds vectors and would add its own allocations to
  // the count.
  void RunPointers(float** in, float** out, int nFrames) { ProcessBuffers(in, out, nFrames); }

  std::vector<int> pieces;
  double offsetValue = 0.0;
};

TEST(Processor, KnowsItsChannelConfigurations) {
  TestProcessor p;
  EXPECT_EQ(p.NIOConfigs(), 3);
  EXPECT_EQ(p.MaxNChannels(iplug::kInput), 2);
  EXPECT_EQ(p.MaxNChannels(iplug::kOutput), 2);
  EXPECT_TRUE(p.LegalIO(1, 2));
  EXPECT_FALSE(p.LegalIO(2, 1));
  // Connecting more channels than the configurations allow is cut to their maximum of 2 on both
  // sides.
  p.Connect(5, 7);
  EXPECT_EQ(p.NChannelsConnected(iplug::kInput), 2);
  EXPECT_EQ(p.NChannelsConnected(iplug::kOutput), 2);
}

TEST(Processor, SplitsHostBlocksAtTheMaximumAndThePluginsLimit) {
  struct Case {
    int maxBlock, limit, frames;
    std::vector<int> pieces;
  };
  // The smaller of block size and limit decides, with 0 meaning no limit. 1300 frames at 512 give
  // 512, 512 and 276, and a limit of 1000 has no effect when the host's maximum is 256.
  const Case cases[] = {
      {512, 0, 512, {512}},
      {512, 0, 1300, {512, 512, 276}},
      {512, 0, 7, {7}},
      {4096, 1000, 2500, {1000, 1000, 500}},
      {256, 1000, 600, {256, 256, 88}},
  };
  for (const auto& c : cases) {
    TestProcessor p;
    p.Setup(48000.0, c.maxBlock, c.limit);
    p.Connect(1, 1);
    std::vector<std::vector<double>> in(1, std::vector<double>(static_cast<std::size_t>(c.frames)));
    // Outputs start at -1, so a frame that no piece wrote would stand out.
    std::vector<std::vector<double>> out(1, std::vector<double>(static_cast<std::size_t>(c.frames), -1.0));
    for (int s = 0; s < c.frames; ++s) in[0][static_cast<std::size_t>(s)] = 0.001 * s;
    p.Run(in, out, c.frames);
    EXPECT_EQ(p.pieces, c.pieces) << c.frames;
    for (int s = 0; s < c.frames; ++s) ASSERT_DOUBLE_EQ(out[0][static_cast<std::size_t>(s)], 0.002 * s) << s;
    EXPECT_EQ(p.GetBlockSize(), c.limit > 0 ? std::min(c.limit, c.maxBlock) : c.maxBlock);
  }
}

TEST(Processor, ConvertsSinglePrecisionThroughDoubleBuffers) {
  TestProcessor p;
  p.Setup(44100.0, 64);
  p.Connect(2, 2);
  std::vector<std::vector<float>> in(2, std::vector<float>(100)), out(2, std::vector<float>(100, 9.0f));
  for (int s = 0; s < 100; ++s) {
    in[0][static_cast<std::size_t>(s)] = 0.25f;
    // The second channel cycles through 0, 0.125 and 0.25. Doubling its sum with 0.25 gives 0.5,
    // 0.75 and 1, which also reveals frames that slip at the border between pieces.
    in[1][static_cast<std::size_t>(s)] = 0.125f * static_cast<float>(s % 3);
  }
  p.Run(in, out, 100);
  EXPECT_EQ(p.pieces, (std::vector<int>{64, 36}));
  for (int c = 0; c < 2; ++c)
    for (int s = 0; s < 100; ++s)
      ASSERT_FLOAT_EQ(out[static_cast<std::size_t>(c)][static_cast<std::size_t>(s)], 0.5f + 0.25f * (s % 3));
}

TEST(Processor, BypassCopiesInputsAndSilencesOutputsWithoutOne) {
  TestProcessor p;
  p.Setup(48000.0, 32);
  p.Bypass(true);
  // With one input and two outputs, the second output has no input to copy and must be cleared.
  p.Connect(1, 2);
  std::vector<std::vector<double>> in(1, std::vector<double>(50, 0.3)), out(2, std::vector<double>(50, 7.0));
  p.Run(in, out, 50);
  EXPECT_TRUE(p.pieces.empty()) << "the plug-in's block hook does not run while bypassed";
  for (int s = 0; s < 50; ++s) {
    EXPECT_EQ(out[0][static_cast<std::size_t>(s)], 0.3);
    EXPECT_EQ(out[1][static_cast<std::size_t>(s)], 0.0);
  }
  p.Bypass(false);
  p.Run(in, out, 50);
  EXPECT_EQ(out[1][0], 0.6);
}

TEST(Processor, OutputsCarryNoSubnormals) {
  TestProcessor p;
  p.Setup(48000.0, 16);
  p.Connect(1, 1);
  std::vector<std::vector<double>> in(1, std::vector<double>(4, 0.0)), out(1, std::vector<double>(4));
  // A quarter of the smallest normal double is subnormal. With silent inputs it is all the hook
  // writes, and it must come out as zero.
  p.offsetValue = DBL_MIN / 4.0;
  p.Run(in, out, 4);
  EXPECT_EQ(out[0][0], 0.0);

  std::vector<std::vector<float>> fin(1, std::vector<float>(4, 0.0f)), fout(1, std::vector<float>(4));
  p.offsetValue = 1e-40;  // a normal double, a subnormal float
  p.Run(fin, fout, 4);
  EXPECT_EQ(fout[0][3], 0.0f);
  // 1e-30 is still a normal float, so the cleaning must leave it alone.
  p.offsetValue = 1e-30;
  p.Run(fin, fout, 4);
  EXPECT_FLOAT_EQ(fout[0][3], 1e-30f);
}

TEST(Processor, WithoutOutputChannelsTheHookStillGetsAChannelToWrite) {
  TestProcessor p;
  p.Setup(48000.0, 16);
  // The output vector stays empty, so the host side supplies no channel pointer, yet the hook is
  // still called for 16 and then 4 frames.
  p.Connect(1, 0);
  std::vector<std::vector<double>> in(1, std::vector<double>(20, 1.0)), out;
  p.Run(in, out, 20);
  EXPECT_EQ(p.pieces, (std::vector<int>{16, 4}));
}

TEST(Processor, ProcessingAllocatesNothingAfterSetUp) {
  TestProcessor p;
  p.Setup(44100.0, 512);
  p.Connect(2, 2);
  std::vector<std::vector<float>> in(2, std::vector<float>(2000, 0.1f)), out(2, std::vector<float>(2000));
  // The pointer arrays are built before the scope opens, so they are not counted.
  std::vector<float*> ip{in[0].data(), in[1].data()}, op{out[0].data(), out[1].data()};
  test_support::AllocationScope scope;
  for (int n : {512, 17, 2000, 0, 1}) {
    // clear keeps the reserved capacity. 2000 frames add four pieces (512 three times, then 464),
    // far below 64.
    p.pieces.clear();
    p.RunPointers(ip.data(), op.data(), n);
  }
  EXPECT_EQ(scope.allocations(), 0u);
}

}  // namespace
