/*
 * Turns a stream of samples into meter records and passes them from the audio thread to the
 * user-interface thread. ProcessBlock writes samples into a circular window, and AnalyseWindow
 * runs once per turn to update the held peak and the smoothed average and, unless the signal was
 * quiet, to queue a record. TransmitData empties the ring. The ring relies on one producer and one
 * consumer, each storing only its own index.
 */
#include "plugin/peak_avg_meter_sender.h"

#include <cmath>
#include <cstring>

#include "kit/iplug/ieditor_delegate.h"

#if defined(__APPLE__)
#include <Accelerate/Accelerate.h>
#endif

namespace {

// Zero exponent bits mean zero or subnormal. The integer test gives the same answer even while the
// processor treats subnormals as zero.
bool IsZeroOrSubnormal(float x) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &x, sizeof(bits));
  return (bits & 0x7F800000u) == 0;
}

}  // namespace

// The threshold is about 0.0000316 on the linear scale of the average.
PeakAvgMeterSender::PeakAvgMeterSender() : mThreshold(static_cast<float>(std::exp(-10.361632918473001))) {
  Reset(48000.0);
}

PeakAvgMeterSender::~PeakAvgMeterSender() = default;

void PeakAvgMeterSender::Reset(double sampleRate) {
  // At 48000 Hz this gives a window of 240 samples, or 200 windows per second, hence 0.2 attack
  // windows, 60 decay windows and a hold of 24000 samples. The write position and the smoothed
  // average carry over.
  int window = static_cast<int>(static_cast<double>(mWindowTime) * 0.001 * sampleRate);
  if (window < 1) window = 1;  // rates below 200 Hz
  mWindowLength = window;
  mWindow.assign(static_cast<std::size_t>(window), 0.0f);
#if defined(__APPLE__)
  mAbsWindow.assign(static_cast<std::size_t>(window), 0.0f);
#endif
  const double windowsPerSecond = sampleRate / window;
  mAttackWindows = static_cast<float>(static_cast<double>(mAttackTime) * 0.001 * windowsPerSecond);
  mDecayWindows = static_cast<float>(static_cast<double>(mDecayTime) * 0.001 * windowsPerSecond);
  mPeakHoldTime = static_cast<int>(static_cast<double>(mPeakHoldTimeMs) * 0.001 * sampleRate);
  mPeakHoldCounter = mPeakHoldTime;
  mHeldPeak = 0.0f;
}

void PeakAvgMeterSender::ProcessBlock(double** inputs, int nFrames, int controlTag) {
  if (nFrames <= 0) return;
  const double* in = inputs[0];
  const int length = mWindowLength;
  int s = 0;
  // If the window shrinks from 480 to 240 with the position at 300, this sample goes to index 60
  // and the next to 61.
  if (mWindowPosition < 0 || mWindowPosition >= length) {  // only after a change of window length
    mWindow[static_cast<std::size_t>(mWindowPosition % length)] = static_cast<float>(in[0]);
    if (mWindowPosition == 0) AnalyseWindow(controlTag);
    mWindowPosition = (mWindowPosition + 1) % length;
    s = 1;
  }
  // From here the position is inside the window: a wrap, not a remainder.
  float* window = mWindow.data();
  int position = mWindowPosition;
  for (; s < nFrames; ++s) {
    window[position] = static_cast<float>(in[s]);
    // The analysis runs right after index 0 is overwritten, so it sees the newest sample and the
    // length - 1 before it. The order in the buffer does not matter for a peak or a mean.
    if (position == 0) {
      mWindowPosition = position;
      AnalyseWindow(controlTag);
    }
    if (++position == length) position = 0;
  }
  mWindowPosition = position;
}

void PeakAvgMeterSender::AnalyseWindow(int controlTag) {
  const int w = mWindowLength;
  float peak = 0.0f;
  float rms = 0.0f;
#if defined(__APPLE__)
  vDSP_vabs(mWindow.data(), 1, mAbsWindow.data(), 1, static_cast<vDSP_Length>(w));
  vDSP_maxv(mAbsWindow.data(), 1, &peak, static_cast<vDSP_Length>(w));
  if (peak < 0.0f) peak = 0.0f;
  vDSP_rmsqv(mWindow.data(), 1, &rms, static_cast<vDSP_Length>(w));
#else
  float sum = 0.0f;
  for (int i = 0; i < w; ++i) {
    const float x = mWindow[static_cast<std::size_t>(i)];
    const float a = std::fabs(x);
    if (a > peak) peak = a;
    sum += mRMSMode ? x * x : a;
  }
  rms = mRMSMode ? std::sqrt(sum / static_cast<float>(w)) : sum / static_cast<float>(w);
#endif

  // An expired hold forgets the old peak, so the current window sets a new one. With a hold of
  // 24000 and windows of 240, a peak survives 100 windows that do not exceed it.
  if (mPeakHoldCounter <= 0) mHeldPeak = 0.0f;
  if (peak > mHeldPeak) {
    mHeldPeak = peak;
    mPeakHoldCounter = mPeakHoldTime;
  } else if (mPeakHoldCounter > 0) {
    mPeakHoldCounter -= w;
  }

  float e = mSmoothedAverage;
  if (rms > e) {
    // With one attack window or fewer the average jumps straight to the new level. With 60 decay
    // windows, a fall from 0.6 towards 0 reaches 0.59 after one window.
    e = mAttackWindows > 1.0f ? e + (rms - e) / mAttackWindows : rms;
  } else if (rms < e) {
    e = mDecayWindows > 1.0f ? e + (rms - e) / mDecayWindows : rms;
  }
  if (IsZeroOrSubnormal(e)) e = 0.0f;
  mSmoothedAverage = e;

  const MeterRecord record{controlTag, 1, 0, mHeldPeak, e};
  // The test uses the previous average, so the first window that falls below the threshold is
  // still sent and the meter can drop before records stop.
  if (mPreviousSum > mThreshold) Queue(record);
  mPreviousSum = e;
}

bool PeakAvgMeterSender::Queue(const MeterRecord& record) {
  const std::uint64_t write = mWriteIndex.load(std::memory_order_relaxed);
  const std::uint64_t next = (write + 1) % kRingCapacity;
  // One slot stays empty because equal indices mean an empty ring. With read at 0 and write at 64,
  // next is 0 and the record is dropped.
  if (next == mReadIndex.load(std::memory_order_acquire)) return false;  // full: dropped
  mRing[static_cast<std::size_t>(write)] = record;
  // The release store publishes the record written just before it; storing the index first could
  // expose an unfinished slot.
  mWriteIndex.store(next, std::memory_order_release);
  return true;
}

int PeakAvgMeterSender::NumWaiting() const {
  const std::uint64_t write = mWriteIndex.load(std::memory_order_acquire);
  const std::uint64_t read = mReadIndex.load(std::memory_order_acquire);
  // With write at 2 and read at 63, this gives 65 - 63 + 2 = 4 records.
  return static_cast<int>(write >= read ? write - read : kRingCapacity - read + write);
}

bool PeakAvgMeterSender::Take(MeterRecord& record) {
  if (NumWaiting() <= 0) return false;
  const std::uint64_t read = mReadIndex.load(std::memory_order_relaxed);
  record = mRing[static_cast<std::size_t>(read)];
  // The slot is copied out before the index moves, since the producer may reuse it from then on.
  mReadIndex.store((read + 1) % kRingCapacity, std::memory_order_release);
  return true;
}

void PeakAvgMeterSender::TransmitData(iplug::IEditorDelegate& delegate) {
  MeterRecord record{};
  while (Take(record)) {
    // The pointer refers to a local that the next Take overwrites, so it holds this record only
    // during the call.
    delegate.SendControlMsgFromDelegate(record.controlTag, kMessageTag, static_cast<int>(sizeof(MeterRecord)), &record);
  }
}
