/*
 * Owns a model and presents it to callers at their own sample rate. Blocks at the model's rate go
 * straight to the model, and others pass through the resampling container, whose block function
 * calls the same model. Reset prepares container and model together and has to be repeated when
 * the rate or the largest block changes. The finalised flag and last frame count tie each process
 * call to one finalize_ call, which process makes itself.
 */
#include "engine/resampling/resampling_kel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

double RateOf(const std::unique_ptr<MyModel>& model) {
  // Runs while the base class is being initialised, before the model is moved, so a null model is
  // refused before anything dereferences it.
  if (!model) throw std::invalid_argument("ResamplingKEL needs a model!");
  return model->get_expected_sample_rate();
}

}  // namespace

ResamplingKEL::ResamplingKEL(std::unique_ptr<MyModel> model)
    : kel::DSP(RateOf(model)), mModel(std::move(model)), mContainer(mModel->get_expected_sample_rate()) {
  // The function captures this; copying is deleted, so the captured pointer cannot end up in
  // another object.
  mBlockFunction = [this](double** input, double** output, int numFrames) {
    mModel->process(input[0], output[0], numFrames);
    mModel->finalize_(numFrames);
  };
  if (mModel->has_loudness()) set_loudness(mModel->get_loudness());
  Reset(mModel->get_expected_sample_rate(), 8192);
}

ResamplingKEL::~ResamplingKEL() = default;

void ResamplingKEL::prewarm() { mModel->prewarm(); }

int ResamplingKEL::MaxSafeBlockSize(double sampleRate) const {
  return block_limit::RingFramesPerCall(sampleRate, mModel->get_expected_sample_rate());
}

int ResamplingKEL::MaxFramesPerCall(double sampleRate) const {
  return block_limit::MaxFramesPerCall(sampleRate, mModel->get_expected_sample_rate());
}

void ResamplingKEL::Reset(double sampleRate, int maxBlockSize) {
  // The container checks the settings first, so a rejected reset changes nothing here.
  mContainer.Reset(sampleRate, maxBlockSize);
  mExpectedSampleRate = sampleRate;
  mMaxBlockSize = maxBlockSize;

  const double modelRate = mModel->get_expected_sample_rate();
  // The same round-up as the container's inner block: 512 frames at 96 kHz give a 48 kHz model at
  // most 256 frames per pass.
  const int innerCount = static_cast<int>(std::ceil(maxBlockSize / (sampleRate / modelRate)));
  mModel->Reset(modelRate, innerCount);

  std::vector<double> silence(static_cast<std::size_t>(innerCount), 0.0);
  std::vector<double> discarded(static_cast<std::size_t>(innerCount), 0.0);
  // One full block of silence runs through the freshly reset model and its output is dropped, so
  // the first real block does not meet the model's start-up state.
  mModel->process(silence.data(), discarded.data(), innerCount);
  mModel->finalize_(innerCount);
  mFinalized = true;
}

void ResamplingKEL::process(double* input, double* output, int numFrames) {
  if (!mFinalized) throw std::runtime_error("Processing was called before the last block was finalized!");
  if (numFrames > mMaxBlockSize) throw std::runtime_error("More frames were provided than the max expected!");
  numFrames = std::max(numFrames, 0);  // a negative count is an empty block

  if (mExpectedSampleRate == mModel->get_expected_sample_rate()) {
    mModel->process(input, output, numFrames);
    mModel->finalize_(numFrames);
  } else {
    mContainer.ProcessBlock(&input, &output, numFrames, mBlockFunction);
  }
  // The count must be stored and the flag lowered before finalize_, which throws otherwise.
  mLastFrameCount = numFrames;
  mFinalized = false;
  finalize_(numFrames);
}

// Because process has already finalised its block, a further call by the caller throws.
void ResamplingKEL::finalize_(int numFrames) {
  if (mFinalized)
    throw std::runtime_error("Call to ResamplingKEL.finalize_() when the object is already in a finalized state!");
  if (numFrames != mLastFrameCount)
    throw std::runtime_error(
        "finalize_() called on ResamplingKEL with a different number of frames from what was just processed. "
        "Something is probably going wrong.");
  mFinalized = true;
}
