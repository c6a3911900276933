/*
 * Tests the meter that reduces audio to peak and average records and queues them for the editor.
 * ProcessBlock analyses whenever the window position is 0, so a record covers the current sample
 * and the ones gathered before it. Records wait in a ring of 64 until TransmitData passes them to
 * a delegate. Window position, decaying average and held peak carry over from block to block, so
 * the number of frames fed earlier decides where the next analysis falls. Feed and Drain wrap the
 * two ends of that path.
 */
#include "plugin/peak_avg_meter_sender.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/alloc_counter.h"
#include "kit/iplug/ieditor_delegate.h"

namespace {

// Collects the records the sender hands to the editor.
class RecordingDelegate : public iplug::IEditorDelegate {
 public:
  RecordingDelegate() : IEditorDelegate(0) {}
  void SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* pData) override {
    EXPECT_EQ(msgTag, 0);
    EXPECT_EQ(dataSize, 20);
    MeterRecord r{};
    // Copying the bytes avoids reading through a pointer that may not be aligned for MeterRecord.
    std::memcpy(&r, pData, sizeof(r));
    EXPECT_EQ(r.controlTag, ctrlTag);
    records.push_back(r);
  }
  std::vector<MeterRecord> records;
};

void Feed(PeakAvgMeterSender& sender, const std::vector<double>& samples, int tag = 1) {
  // ProcessBlock takes pointers to non-const samples, so it gets a copy.
  std::vector<double> copy = samples;
  double* channels[1] = {copy.data()};
  sender.ProcessBlock(channels, static_cast<int>(copy.size()), tag);
}

std::vector<MeterRecord> Drain(PeakAvgMeterSender& sender) {
  RecordingDelegate d;
  sender.TransmitData(d);
  return d.records;
}

TEST(MeterSender, DerivesItsWindowFromTheRate) {
  PeakAvgMeterSender sender;
  // At 48000 Hz the window is 48000 / 200 = 240 samples. An attack of 0.2 windows is 48 samples or
  // 1 ms, a decay of 60 windows is 300 ms, and the hold is half a second. The threshold is -90 dB
  // as an amplitude.
  EXPECT_EQ(sender.WindowLength(), 240);
  EXPECT_FLOAT_EQ(sender.AttackWindows(), 0.2f);
  EXPECT_FLOAT_EQ(sender.DecayWindows(), 60.0f);
  EXPECT_EQ(sender.PeakHoldSamples(), 24000);
  EXPECT_FLOAT_EQ(sender.Threshold(), 3.1622778e-5f);
  sender.Reset(44100.0);
  // 44100 / 200 = 220.5 is cut to 220, which is why the attack and decay counts shift slightly as
  // well.
  EXPECT_EQ(sender.WindowLength(), 220);
  EXPECT_NEAR(sender.AttackWindows(), 0.2005, 1e-4);
  EXPECT_NEAR(sender.DecayWindows(), 60.136, 1e-3);
  EXPECT_EQ(sender.PeakHoldSamples(), 22050);
  sender.Reset(100.0);  // below 200 Hz: still one sample per window
  EXPECT_EQ(sender.WindowLength(), 1);
}

TEST(MeterSender, FirstFrameIsAnalysedAndQueued) {
  PeakAvgMeterSender sender;
  Feed(sender, {0.25});
  const auto records = Drain(sender);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].controlTag, 1);
  EXPECT_EQ(records[0].numChannels, 1);
  EXPECT_EQ(records[0].channelOffset, 0);
  EXPECT_FLOAT_EQ(records[0].peak, 0.25f);
  // The other 239 samples of the window are still zero, so the mean square is 0.0625 / 240 and the
  // average about 0.0161.
  EXPECT_FLOAT_EQ(records[0].average, std::sqrt(0.25f * 0.25f / 240.0f));
}

TEST(MeterSender, ConstantInputReadsAsItsAmplitude) {
  PeakAvgMeterSender sender;
  // 721 frames give analyses at frames 0, 240, 480 and 720, and the last window is full of 0.5.
  Feed(sender, std::vector<double>(240 * 3 + 1, 0.5), 2);
  const auto records = Drain(sender);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records.back().controlTag, 2);
  EXPECT_FLOAT_EQ(records.back().peak, 0.5f);
  EXPECT_FLOAT_EQ(records.back().average, 0.5f);
}

TEST(MeterSender, FullScaleSineReadsItsRms) {
  PeakAvgMeterSender sender;
  std::vector<double> sine(48000);
  // At 48 samples per cycle a window holds five whole cycles, so its RMS does not depend on the
  // phase.
  for (std::size_t s = 0; s < sine.size(); ++s) sine[s] = std::sin(2.0 * std::numbers::pi * 1000.0 * s / 48000.0);
  Feed(sender, sine);
  RecordingDelegate d;
  sender.TransmitData(d);
  ASSERT_FALSE(d.records.empty());
  EXPECT_NEAR(d.records.back().average, 0.70710678, 1e-3);
  EXPECT_NEAR(d.records.back().peak, 1.0, 1e-3);
}

TEST(MeterSender, WindowsRunAcrossBlocks) {
  PeakAvgMeterSender sender;
  Drain(sender);
  std::vector<double> block(64, 0.1);
  Feed(sender, block);  // analysis at frame 0
  EXPECT_EQ(sender.WindowPosition(), 64);
  EXPECT_EQ(Drain(sender).size(), 1u);
  Feed(sender, block);
  Feed(sender, block);
  EXPECT_EQ(sender.WindowPosition(), 192);
  EXPECT_TRUE(Drain(sender).empty());
  Feed(sender, block);  // wraps at 240
  // Four blocks make 256 frames, which is 16 past the window end.
  EXPECT_EQ(sender.WindowPosition(), 16);
  const auto records = Drain(sender);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_FLOAT_EQ(records[0].peak, 0.1f);
  Feed(sender, {});
  EXPECT_EQ(sender.WindowPosition(), 16) << "a block of 0 frames changes nothing";
}

TEST(MeterSender, SilenceDecaysBy59Over60UntilTheThresholdThenStopsQueuing) {
  PeakAvgMeterSender sender;
  Feed(sender, std::vector<double>(240 * 10, 0.5));
  Drain(sender);
  std::vector<MeterRecord> records;
  // 48 windows per round stay below the ring's 64 records, so nothing is dropped between drains.
  for (int block = 0; block < 60; ++block) {  // 60 x 48 windows of silence
    Feed(sender, std::vector<double>(240 * 48, 0.0));
    const auto got = Drain(sender);
    records.insert(records.end(), got.begin(), got.end());
  }
  ASSERT_GT(records.size(), 100u);
  // records[0] still holds 239 loud samples; from there on every window is silent.
  for (std::size_t i = 2; i + 1 < records.size(); ++i) {
    // A decay of 60 windows takes off one sixtieth per window. The loop starts at 2 so that both
    // records compared come from silent windows.
    EXPECT_NEAR(records[i].average, records[i - 1].average * 59.0f / 60.0f, records[i - 1].average * 1e-5) << i;
  }
  const float threshold = sender.Threshold();
  int atOrBelow = 0;
  for (const auto& r : records) atOrBelow += r.average <= threshold ? 1 : 0;
  // One record has to go out after the crossing, or the receiver would be left with a value above
  // the threshold.
  EXPECT_EQ(atOrBelow, 1) << "exactly one record at or below -90 dB";
  EXPECT_LE(records.back().average, threshold);
  EXPECT_GT(records[records.size() - 2].average, threshold);
}

TEST(MeterSender, PeakIsHeldFor100Windows) {
  PeakAvgMeterSender s2;
  std::vector<MeterRecord> all;
  auto feedDrain = [&](const std::vector<double>& x) {
    Feed(s2, x);
    const auto got = Drain(s2);
    all.insert(all.end(), got.begin(), got.end());
  };
  // This single sample shifts the feeding by one frame, so that each later feed of 240 frames ends
  // on an analysis and yields one record.
  feedDrain(std::vector<double>(1, 0.2));  // window 0 at frame 0
  std::vector<double> window(240, 0.2);
  window[50] = 0.9;
  feedDrain(std::vector<double>(window.begin() + 1, window.end()));
  feedDrain({0.2});  // analysis of the window holding 0.9
  const std::size_t peakIndex = all.size() - 1;
  EXPECT_FLOAT_EQ(all[peakIndex].peak, 0.9f);
  for (int w = 0; w < 105; ++w) feedDrain(std::vector<double>(240, 0.2));
  // The hold of 24000 samples is 100 windows of 240, so the peak drops in the 101st record after
  // the one that found it.
  for (std::size_t i = peakIndex; i <= peakIndex + 100; ++i) EXPECT_FLOAT_EQ(all[i].peak, 0.9f) << i - peakIndex;
  EXPECT_FLOAT_EQ(all[peakIndex + 101].peak, 0.2f);
}

TEST(MeterSender, AFullRingDropsNewRecords) {
  PeakAvgMeterSender sender;
  Feed(sender, std::vector<double>(240 * 100, 0.3));
  // 100 windows were analysed, so 36 records found the ring full.
  EXPECT_EQ(sender.NumWaiting(), 64);
  const auto records = Drain(sender);
  EXPECT_EQ(records.size(), 64u);
  EXPECT_EQ(sender.NumWaiting(), 0);
  Feed(sender, std::vector<double>(240, 0.3));
  EXPECT_EQ(sender.NumWaiting(), 1) << "the ring works on after dropping";
}

TEST(MeterSender, ProcessingAllocatesNothing) {
  PeakAvgMeterSender sender;
  sender.Reset(44100.0);
  std::vector<double> block(4096, 0.4);
  double* channels[1] = {block.data()};
  // Counting starts after the buffers exist. 81920 frames at a window of 220 fill the ring many
  // times over, so the dropping path is counted too.
  test_support::AllocationScope scope;
  for (int i = 0; i < 20; ++i) sender.ProcessBlock(channels, 4096, 1);
  EXPECT_EQ(scope.allocations(), 0u);
}

}  // namespace
