#pragma once

#include <memory>

#include "engine/resampling/block_limit.h"
#include "engine/kel/dsp.h"
#include "engine/model/my_model.h"
#include "engine/resampling/resampling_adapter.h"

// Owns one model and runs it at its own rate whatever the caller's rate:
// blocks at the model's rate go straight to it, others through the
// resampling container. Every block is finalised before `process` returns.
class ResamplingKEL : public kel::DSP {
 public:
  // Host blocks up to this size are safe for the rings at host rates of
  // 8 kHz and above; larger host blocks must be split (see MaxFramesPerCall).
  static constexpr int kMaxSafeBlockSize = block_limit::MaxFramesPerCall(8000.0, 48000.0);

  explicit ResamplingKEL(std::unique_ptr<MyModel> model);
  ResamplingKEL(const ResamplingKEL&) = delete;
  ResamplingKEL& operator=(const ResamplingKEL&) = delete;
  ~ResamplingKEL() override;

  void prewarm() override;
  void process(double* input, double* output, int numFrames) override;
  void finalize_(int numFrames) override;

  void Reset(double sampleRate, int maxBlockSize);

  MyModel& GetModel() { return *mModel; }
  const MyModel& GetModel() const { return *mModel; }
  const ResamplingAdapter& GetAdapter() const { return mContainer; }
  int GetMaxBlockSize() const { return mMaxBlockSize; }

  // The largest block the resampling rings hold safely at this host rate.
  int MaxSafeBlockSize(double sampleRate) const;
  // The frames one call may take at this host rate (block_limit).
  int MaxFramesPerCall(double sampleRate) const;

 private:
  std::unique_ptr<MyModel> mModel;
  bool mFinalized = true;
  ResamplingAdapter mContainer;
  int mMaxBlockSize = 0;
  int mLastFrameCount = -1;
  ResamplingAdapter::BlockFunction mBlockFunction;
};
