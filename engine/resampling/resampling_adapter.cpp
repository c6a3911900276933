/*
 * Runs a block function at a fixed inner rate between two resamplers. Each block is pushed into
 * the input side, drained in passes through the function into the output side, and read back with
 * the frame count it came with. Reset must come first: it sizes the buffers and rings and sends
 * silence through both sides, and the lead this leaves is what lets each later block be filled
 * completely. Until then ProcessBlock writes silence.
 */
#include "engine/resampling/resampling_adapter.h"

#include "engine/resampling/block_limit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <stdexcept>

namespace {

constexpr int kChunk = 64;
constexpr double kZeros[kChunk] = {};

// The ratio is external over inner rate: 512 frames at 96 kHz become 256 at 48 kHz, and a
// fractional result rounds up.
int InnerBlockFor(int externalFrames, double ratio) { return static_cast<int>(std::ceil(externalFrames / ratio)); }

}  // namespace

ResamplingAdapter::ResamplingAdapter(double innerRate) : mInnerRate(innerRate) {}

ResamplingAdapter::~ResamplingAdapter() = default;

int ResamplingAdapter::MaxSafeBlockSize(double externalRate, double innerRate) {
  return block_limit::RingFramesPerCall(externalRate, innerRate);
}

void ResamplingAdapter::ResizeFrames(WDL_HeapBuf& buf, int frames) {
  // The buffer takes its size as an int, so the byte count is worked out in a wider type and
  // checked first.
  const long long bytes = static_cast<long long>(frames) * static_cast<long long>(sizeof(double));
  if (bytes > INT_MAX) throw std::length_error("Resampling buffer too large");
  // A null result counts as failure only when bytes were asked for, since a block size of 0 is
  // allowed.
  if (buf.Resize(static_cast<int>(bytes), true) == nullptr && bytes > 0) throw std::bad_alloc();
}

double* ResamplingAdapter::Frames(WDL_HeapBuf& buf) { return static_cast<double*>(buf.Get()); }

void ResamplingAdapter::Reset(double sampleRate, int maxBlockSize) {
  if (!std::isfinite(sampleRate) || !(sampleRate > 0.0) || maxBlockSize < 0)
    throw std::invalid_argument("Resampling needs a finite, positive sample rate and a non-negative block size!");
  // Unchanged settings clear the audio but keep the phases, so the lead from the first prefill
  // still holds and nothing is allocated.
  if (sampleRate == mExternalRate && maxBlockSize == mMaxExternalBlock) {
    ClearBuffers();
    return;
  }
  const double ratio = sampleRate / mInnerRate;
  const double innerBlock = std::ceil(maxBlockSize / ratio);
  // Compared as a double because casting an out-of-range value to int is undefined; the negated
  // form rejects NaN as well.
  if (!(innerBlock <= INT_MAX / static_cast<int>(sizeof(double))))
    throw std::length_error("Resampling buffer too large");

  mMaxExternalBlock = maxBlockSize;
  mExternalRate = sampleRate;
  mRatio = ratio;
  mMaxInnerBlock = static_cast<int>(innerBlock);

  ResizeFrames(mInputBuffer, mMaxExternalBlock);
  ResizeFrames(mInnerInputBuffer, mMaxInnerBlock);
  ResizeFrames(mInnerOutputBuffer, mMaxInnerBlock);
  // Resizing can move the storage, so the channel pointers are taken again afterwards.
  mInputChannels[0] = Frames(mInputBuffer);
  mInnerInputChannels[0] = Frames(mInnerInputBuffer);
  mInnerOutputChannels[0] = Frames(mInnerOutputBuffer);

  // Rings sized from the largest block: a block pushes up to that many
  // frames on each side before they are read (plus the prefill's lead).
  const auto leadFor = [](double frames) {
    const double lead = frames + 2.0 * LanczosResampler::kMinLead + block_limit::kLeadMargin;
    // The limit is applied before the cast, so a huge lead never reaches the int conversion.
    return lead < LanczosResampler::kMaxSafeLead ? static_cast<int>(lead) : LanczosResampler::kMaxSafeLead;
  };
  mInputSide =
      std::make_unique<LanczosResampler>(sampleRate, mInnerRate, leadFor(mMaxExternalBlock + std::ceil(ratio)));
  mOutputSide = std::make_unique<LanczosResampler>(mInnerRate, sampleRate, leadFor(mMaxInnerBlock + 2.0 / ratio));
  ClearBuffers();

  // Pre-populate with silence from a dedicated zero source, so that no
  // buffer is read past its size whatever the block sizes.
  const std::uint64_t outputPrefill = mOutputSide->SamplesNeededFor(1);
  // Worked backwards from the output. At 96 kHz outside and 48 kHz inside, the output side needs
  // 14 inner frames for its first output, and the input side needs 42 external frames to yield
  // those 14.
  const std::uint64_t inputPrefill = mInputSide->SamplesNeededFor(outputPrefill);
  PushZeros(*mInputSide, inputPrefill);
  if (PopAndDiscard(*mInputSide, outputPrefill) < outputPrefill)
    throw std::runtime_error("Didn't get enough samples required for pre-population!");
  // The popped frames were silence, so the same number of zeros stands in for them here.
  PushZeros(*mOutputSide, outputPrefill);
}

void ResamplingAdapter::ClearBuffers() {
  // Before the first reset both block sizes are 0 and the sides are null, so this does nothing.
  for (int i = 0; i < mMaxExternalBlock; ++i) Frames(mInputBuffer)[i] = 0.0;
  for (int i = 0; i < mMaxInnerBlock; ++i) {
    Frames(mInnerInputBuffer)[i] = 0.0;
    Frames(mInnerOutputBuffer)[i] = 0.0;
  }
  if (mInputSide) mInputSide->ClearRing();
  if (mOutputSide) mOutputSide->ClearRing();
}

void ResamplingAdapter::PushZeros(LanczosResampler& side, std::uint64_t count) {
  // PushSamples takes a non-const pointer but only reads through it.
  double* zeros[1] = {const_cast<double*>(kZeros)};
  while (count > 0) {
    const std::uint64_t n = std::min<std::uint64_t>(count, kChunk);
    side.PushSamples(zeros, n);
    count -= n;
  }
}

std::uint64_t ResamplingAdapter::PopAndDiscard(LanczosResampler& side, std::uint64_t count) {
  double scratch[kChunk];
  double* channels[1] = {scratch};
  std::uint64_t total = 0;
  while (total < count) {
    const std::uint64_t want = std::min<std::uint64_t>(count - total, kChunk);
    const std::uint64_t got = side.PopSamples(channels, want);
    total += got;
    // A short pop means the lead has run out; without the break the loop would never end.
    if (got < want) break;
  }
  return total;
}

void ResamplingAdapter::ProcessBlock(double** inputs, double** outputs, int numFrames, BlockFunction blockFunction) {
  if (numFrames < 0) numFrames = 0;  // a negative count is an empty block
  if (!mInputSide) {                 // not reset yet: silence
    for (int i = 0; i < numFrames; ++i) outputs[0][i] = 0.0;
    return;
  }
  mInputSide->PushSamples(inputs, static_cast<std::uint64_t>(numFrames));

  // Never more than the inner buffers hold, even for an oversized block.
  const int m = std::min(InnerBlockFor(numFrames, mRatio), mMaxInnerBlock);
  // Several passes may be needed when leftover lead makes more than m inner frames available.
  while (mInputSide->SamplesNeededFor(1) == 0) {
    const std::uint64_t passCount = mInputSide->PopSamples(mInnerInputChannels, static_cast<std::uint64_t>(m));
    if (passCount > static_cast<std::uint64_t>(m))
      throw std::runtime_error("Got more encapsulated samples than the encapsulated DSP is prepared to handle!");
    // An empty block makes m zero, so nothing is popped and the loop condition would stay true for
    // ever.
    if (passCount == 0) break;
    blockFunction(mInnerInputChannels, mInnerOutputChannels, static_cast<int>(passCount));
    // Pushed before the next pass overwrites the inner output buffer.
    mOutputSide->PushSamples(mInnerOutputChannels, passCount);
  }

  if (mOutputSide->PopSamples(outputs, static_cast<std::uint64_t>(numFrames)) < static_cast<std::uint64_t>(numFrames))
    throw std::runtime_error("Did not yield enough samples to provide the required output buffer!");
  // Done after each block so the phases stay small however long the stream runs; both leads carry
  // over.
  mInputSide->RebasePhases();
  mOutputSide->RebasePhases();
}
