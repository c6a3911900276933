#pragma once

#include <atomic>
#include <vector>

#include "kit/iplug/iplug_constants.h"
#include "kit/iplug/iplug_structs.h"

namespace iplug {

// The audio side of a plug-in: the processing set-up, the channel layout
// and the per-block hook. Hosts' blocks reach ProcessBlock in double
// precision and in pieces of at most the maximum block size.
class IPlugProcessor {
 public:
  explicit IPlugProcessor(const Config& config);
  virtual ~IPlugProcessor();
  IPlugProcessor(const IPlugProcessor&) = delete;
  IPlugProcessor& operator=(const IPlugProcessor&) = delete;

  // Per block on the audio thread. The default passes input through.
  virtual void ProcessBlock(sample** inputs, sample** outputs, int nFrames);
  // After a processing set-up and whenever processing stops.
  virtual void OnReset() {}

  double GetSampleRate() const { return mSampleRate; }
  // The largest block ProcessBlock is given: the host's announced maximum,
  // bounded by the plug-in's own limit.
  int GetBlockSize() const;
  int GetHostBlockSize() const { return mHostBlockSize; }
  int GetTailSize() const { return mTailSize; }
  void SetTailSize(int tailSize) { mTailSize = tailSize; }
  int GetLatency() const { return mLatency; }
  bool GetBypassed() const { return mBypassed.load(std::memory_order_relaxed); }

  int NChannelsConnected(ERoute direction) const { return direction == kInput ? mInConnected : mOutConnected; }
  bool IsChannelConnected(ERoute direction, int channel) const {
    return channel >= 0 && channel < NChannelsConnected(direction);
  }
  int MaxNChannels(ERoute direction) const { return direction == kInput ? mMaxIn : mMaxOut; }
  int NIOConfigs() const { return static_cast<int>(mIOConfigs.size()); }
  const IOConfig& GetIOConfig(int idx) const { return mIOConfigs[static_cast<std::size_t>(idx)]; }
  bool LegalIO(int nIn, int nOut) const;

 protected:
  // The plug-in's own bound on the blocks it is given (0: none).
  void SetBlockSizeLimit(int maxFrames) { mBlockSizeLimit = maxFrames; }
  // The bound at a sample rate; by default the one set above.
  virtual int BlockSizeLimit(double /*sampleRate*/) const { return mBlockSizeLimit; }

  // For the host wrapper.
  void SetSampleRate(double sampleRate) { mSampleRate = sampleRate; }
  void SetHostBlockSize(int blockSize) { mHostBlockSize = blockSize; }
  void SetBypassed(bool bypassed) { mBypassed.store(bypassed, std::memory_order_relaxed); }
  void SetChannelConnections(int nIn, int nOut);
  // Sizes the conversion buffers for the current block size.
  void ReserveProcessingBuffers();

  // One host block (T is float or double): bypass copy, or ProcessBlock in
  // pieces; 32-bit samples go through double-precision buffers. Outputs
  // never carry subnormals. Answers true when the block was bypassed.
  template <class T>
  bool ProcessBuffers(T** inputs, T** outputs, int nFrames);

 private:
  template <class T>
  void PassThrough(T** inputs, T** outputs, int nFrames);

  std::vector<IOConfig> mIOConfigs;
  int mMaxIn = 0;
  int mMaxOut = 0;
  int mLatency = 0;
  double mSampleRate = 44100.0;
  int mHostBlockSize = 1024;
  int mBlockSizeLimit = 0;
  int mTailSize = 0;
  std::atomic<bool> mBypassed{false};
  int mInConnected = 0;
  int mOutConnected = 0;

  std::vector<double> mScratch;     // conversion channels, then one sink channel
  std::vector<double*> mInPieces;   // per-piece input pointers
  std::vector<double*> mOutPieces;  // per-piece output pointers
};

}  // namespace iplug
