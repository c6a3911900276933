#pragma once

#include <functional>
#include <memory>

#include "kit/wdl/heapbuf.h"
#include "engine/resampling/lanczos_resampler.h"

// Runs a mono block function that works at a fixed inner rate on blocks that
// arrive at an external rate: resample in, process in passes, resample out.
// A full reset pre-fills both resamplers with silence, which fixes a constant
// latency and lets every block return exactly the frames it brought.
class ResamplingAdapter {
 public:
  // (inner input channels, inner output channels, frame count)
  using BlockFunction = std::function<void(double**, double**, int)>;

  explicit ResamplingAdapter(double innerRate);
  ResamplingAdapter(const ResamplingAdapter&) = delete;
  ResamplingAdapter& operator=(const ResamplingAdapter&) = delete;
  ~ResamplingAdapter();

  void Reset(double sampleRate, int maxBlockSize);
  void ClearBuffers();
  void ProcessBlock(double** inputs, double** outputs, int numFrames, BlockFunction blockFunction);

  // The largest external block whose frames both rings still hold, at a
  // given external rate and the inner rate (at least 1).
  static int MaxSafeBlockSize(double externalRate, double innerRate);

  double GetRatio() const { return mRatio; }
  double GetExternalRate() const { return mExternalRate; }
  double GetInnerRate() const { return mInnerRate; }
  int GetMaxExternalBlock() const { return mMaxExternalBlock; }
  int GetMaxInnerBlock() const { return mMaxInnerBlock; }
  // Null until the first full reset.
  const LanczosResampler* GetInputSide() const { return mInputSide.get(); }
  const LanczosResampler* GetOutputSide() const { return mOutputSide.get(); }

 private:
  static void ResizeFrames(WDL_HeapBuf& buf, int frames);
  static double* Frames(WDL_HeapBuf& buf);
  void PushZeros(LanczosResampler& side, std::uint64_t count);
  std::uint64_t PopAndDiscard(LanczosResampler& side, std::uint64_t count);

  WDL_HeapBuf mInputBuffer{4096};
  double* mInputChannels[1] = {nullptr};
  WDL_HeapBuf mInnerInputBuffer{4096};
  double* mInnerInputChannels[1] = {nullptr};
  WDL_HeapBuf mInnerOutputBuffer{4096};
  double* mInnerOutputChannels[1] = {nullptr};
  double mRatio = 0.0;
  double mExternalRate = 0.0;
  int mMaxExternalBlock = 0;
  int mMaxInnerBlock = 0;
  const double mInnerRate;
  std::unique_ptr<LanczosResampler> mInputSide;
  std::unique_ptr<LanczosResampler> mOutputSide;
};
