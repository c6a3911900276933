/*
 * Keeps one output buffer per channel and a table of raw pointers to them. PrepareBuffers must
 * size both before GetPointers fills the table.
 */
#include "engine/dsp/dsp.h"

namespace dsp {

DSP::~DSP() {
  mOutputPointers.reset();
  mOutputs.clear();
}

void DSP::PrepareBuffers(std::size_t numChannels, std::size_t numFrames) {
  const std::size_t current = mOutputs.size();
  const std::size_t length = current > 0 ? mOutputs[0].size() : 0;
  if (numChannels == current && numFrames == length) return;
  if (numChannels != current) {
    mOutputs.resize(numChannels);
    if (mOutputPointersSize != numChannels) {
      mOutputPointers.reset();
      mOutputPointersSize = 0;
      mOutputPointers = std::make_unique<double*[]>(numChannels);
      mOutputPointersSize = numChannels;
    }
  }
  for (auto& buffer : mOutputs) buffer.resize(numFrames, 0.0);
}

double** DSP::GetPointers() {
  // Resizing can move a buffer's storage, so the addresses are read afresh on each call.
  for (std::size_t c = 0; c < mOutputs.size(); ++c) mOutputPointers[c] = mOutputs[c].data();
  return mOutputPointers.get();
}

}  // namespace dsp
