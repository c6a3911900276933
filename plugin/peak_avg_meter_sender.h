#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace iplug {
class IEditorDelegate;
}

// One meter reading of a 5 ms window, as the meter control receives it.
struct MeterRecord {
  std::int32_t controlTag;
  std::int32_t numChannels;
  std::int32_t channelOffset;
  float peak;
  float average;
};
static_assert(sizeof(MeterRecord) == 20, "a meter record is 20 bytes without padding");

// Measures one signal on the audio thread in windows of 5 ms (held peak,
// smoothed RMS) and queues a record per window in a lock-free ring that the
// user-interface thread drains.
class PeakAvgMeterSender {
 public:
  static constexpr int kRingCapacity = 65;  // 64 usable
  static constexpr int kMessageTag = 0;

  PeakAvgMeterSender();
  ~PeakAvgMeterSender();
  PeakAvgMeterSender(const PeakAvgMeterSender&) = delete;
  PeakAvgMeterSender& operator=(const PeakAvgMeterSender&) = delete;

  // Window length, attack, decay and hold for this rate. Not during ProcessBlock.
  void Reset(double sampleRate);
  // Analyses channel 0; audio thread.
  void ProcessBlock(double** inputs, int nFrames, int controlTag);
  // Sends every queued record to the editor (dropped without one); UI thread.
  void TransmitData(iplug::IEditorDelegate& delegate);

  // Records waiting in the ring.
  int NumWaiting() const;

  int WindowLength() const { return mWindowLength; }
  float AttackWindows() const { return mAttackWindows; }
  float DecayWindows() const { return mDecayWindows; }
  int PeakHoldSamples() const { return mPeakHoldTime; }
  int WindowPosition() const { return mWindowPosition; }
  float Threshold() const { return mThreshold; }
  float HeldPeak() const { return mHeldPeak; }
  float SmoothedAverage() const { return mSmoothedAverage; }

 private:
  bool Queue(const MeterRecord& record);
  bool Take(MeterRecord& record);
  void AnalyseWindow(int controlTag);

  std::array<MeterRecord, kRingCapacity> mRing{};
  std::atomic<std::uint64_t> mWriteIndex{0};
  std::atomic<std::uint64_t> mReadIndex{0};
  float mThreshold;
  bool mRMSMode = true;
  float mPreviousSum = 1.0f;
  int mWindowLength = 0;
  int mPeakHoldTime = 0;
  int mWindowPosition = 0;
  float mWindowTime = 5.0f;
  float mAttackTime = 1.0f;
  float mDecayTime = 300.0f;
  float mPeakHoldTimeMs = 500.0f;
  float mAttackWindows = 0.0f;
  float mDecayWindows = 0.0f;
  float mHeldPeak = 0.0f;
  std::vector<float> mWindow;
#if defined(__APPLE__)
  std::vector<float> mAbsWindow;
#endif
  int mPeakHoldCounter = 0;
  float mSmoothedAverage = 0.0f;
};
