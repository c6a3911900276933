/*
 * Feeds host audio to ProcessBlock in double precision and in pieces of bounded length.
 * ProcessBuffers either takes the bypass copy or builds pointer arrays for each piece, aimed at
 * the host's own double buffers or at scratch memory for 32-bit audio. ReserveProcessingBuffers
 * sizes that memory from the block size and the maximum channel counts; it can allocate, so it
 * belongs in set-up and not in the audio callback.
 */
#include "kit/iplug/iplug_processor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <cstring>
#include <type_traits>

#include "kit/iplug/channel_config.h"

namespace iplug {
namespace {

// NaN fails the comparison and infinity is large, so both pass through unchanged.
inline double FlushSubnormal(double x) { return std::fabs(x) < DBL_MIN ? 0.0 : x; }

// What leaves the plug-in is a normal number or zero, also while bypassed.
template <class T>
inline T CleanSample(T x) {
  // For floating types min() is the smallest positive normal number, not the most negative value.
  return std::isfinite(x) && std::fabs(x) >= std::numeric_limits<T>::min() ? x : T(0);
}

inline float ToFloatFlushed(double x) {
  // The test follows the narrowing because 1e-40 is a normal double but a subnormal float.
  const float f = static_cast<float>(x);
  return std::fabs(f) < FLT_MIN ? 0.0f : f;
}

}  // namespace

IPlugProcessor::IPlugProcessor(const Config& config)
    : mIOConfigs(ParseChannelIOStr(config.channelIOStr)),
      mMaxIn(MaxChannels(mIOConfigs, true)),
      mMaxOut(MaxChannels(mIOConfigs, false)),
      mLatency(config.latency) {
  // A virtual call during construction stays in this class, so a derived BlockSizeLimit first
  // counts at a later call. This one reserves for the default block size.
  ReserveProcessingBuffers();
}

IPlugProcessor::~IPlugProcessor() = default;

void IPlugProcessor::ProcessBlock(sample** inputs, sample** outputs, int nFrames) {
  const int nIn = NChannelsConnected(kInput);
  const int nOut = NChannelsConnected(kOutput);
  for (int c = 0; c < nOut; ++c) {
    // With one input and two outputs, the first output is a copy and the second is silent.
    for (int s = 0; s < nFrames; ++s) outputs[c][s] = c < nIn ? inputs[c][s] : 0.0;
  }
}

int IPlugProcessor::GetBlockSize() const {
  // A limit of 0 or less means none. With a host maximum of 1024, a limit of 256 gives 256 and a
  // limit of 2048 gives 1024.
  if (const int limit = BlockSizeLimit(mSampleRate); limit > 0 && limit < mHostBlockSize) return limit;
  return mHostBlockSize;
}

bool IPlugProcessor::LegalIO(int nIn, int nOut) const { return IsLegalIO(mIOConfigs, nIn, nOut); }

void IPlugProcessor::SetChannelConnections(int nIn, int nOut) {
  // The buffers are sized for the maxima, so the connected counts must not exceed them.
  mInConnected = std::clamp(nIn, 0, mMaxIn);
  mOutConnected = std::clamp(nOut, 0, mMaxOut);
}

void IPlugProcessor::ReserveProcessingBuffers() {
  const std::size_t frames = static_cast<std::size_t>(std::max(GetBlockSize(), 1));
  // The extra channel is the sink used when no output is connected. Two inputs and two outputs at
  // 1024 frames take 5 * 1024 = 5120 values.
  const std::size_t channels = static_cast<std::size_t>(mMaxIn + mMaxOut + 1);
  mScratch.assign(frames * channels, 0.0);
  // Neither array is left empty, because ProcessBuffers writes mOutPieces[0] even when there are
  // no outputs.
  mInPieces.assign(static_cast<std::size_t>(std::max(mMaxIn, 1)), nullptr);
  mOutPieces.assign(static_cast<std::size_t>(std::max(mMaxOut, 1)), nullptr);
}

template <class T>
void IPlugProcessor::PassThrough(T** inputs, T** outputs, int nFrames) {
  const std::size_t bytes = sizeof(T) * static_cast<std::size_t>(nFrames);
  for (int c = 0; c < mOutConnected; ++c) {
    if (c < mInConnected) {
      for (int s = 0; s < nFrames; ++s) outputs[c][s] = CleanSample(inputs[c][s]);
    } else {
      std::memset(outputs[c], 0, bytes);
    }
  }
}

// Stores one processed sample in the host's format, without subnormals.
template <class T>
inline T StoreSample(double x);
template <>
inline double StoreSample<double>(double x) {
  return FlushSubnormal(x);
}
template <>
inline float StoreSample<float>(double x) {
  return ToFloatFlushed(x);
}

template <class T>
bool IPlugProcessor::ProcessBuffers(T** inputs, T** outputs, int nFrames) {
  if (nFrames <= 0) return false;
  if (GetBypassed()) {
    PassThrough(inputs, outputs, nFrames);
    return true;
  }
  // Double-precision host buffers are processed in place; 32-bit samples go
  // through the conversion channels.
  constexpr bool kInPlace = std::is_same_v<T, double>;
  // Recovers the frames per channel from the last reservation, such as 5120 / 5 = 1024.
  const std::size_t capacity = mScratch.size() / static_cast<std::size_t>(mMaxIn + mMaxOut + 1);
  // Bounding by capacity keeps a block size raised since the last reservation from overrunning the
  // scratch memory. At least 1 keeps the loop advancing.
  const int pieceMax = std::max(1, std::min(GetBlockSize(), static_cast<int>(capacity)));
  double* inScratch = mScratch.data();
  double* outScratch = inScratch + static_cast<std::size_t>(mMaxIn) * capacity;
  double* sink = outScratch + static_cast<std::size_t>(mMaxOut) * capacity;

  // 1000 frames with a pieceMax of 256 run as 256, 256, 256 and 232.
  for (int offset = 0; offset < nFrames; offset += pieceMax) {
    const int n = std::min(pieceMax, nFrames - offset);
    for (int c = 0; c < mInConnected; ++c) {
      if constexpr (kInPlace) {
        mInPieces[static_cast<std::size_t>(c)] = inputs[c] + offset;
      } else {
        double* dst = inScratch + static_cast<std::size_t>(c) * capacity;
        const T* src = inputs[c] + offset;
        for (int s = 0; s < n; ++s) dst[s] = static_cast<double>(src[s]);
        mInPieces[static_cast<std::size_t>(c)] = dst;
      }
    }
    if (mOutConnected > 0) {
      for (int c = 0; c < mOutConnected; ++c) {
        if constexpr (kInPlace)
          mOutPieces[static_cast<std::size_t>(c)] = outputs[c] + offset;
        else
          mOutPieces[static_cast<std::size_t>(c)] = outScratch + static_cast<std::size_t>(c) * capacity;
      }
    } else {
      // With no outputs connected, ProcessBlock still receives one writable channel, whose
      // contents are discarded.
      std::memset(sink, 0, sizeof(double) * static_cast<std::size_t>(n));
      mOutPieces[0] = sink;
    }
    ProcessBlock(mInPieces.data(), mOutPieces.data(), n);
    for (int c = 0; c < mOutConnected; ++c) {
      T* dst = outputs[c] + offset;
      const double* src;
      if constexpr (kInPlace)
        src = dst;
      else
        src = mOutPieces[static_cast<std::size_t>(c)];
      // For double buffers source and destination are the same memory, and this pass just flushes
      // subnormals.
      for (int s = 0; s < n; ++s) dst[s] = StoreSample<T>(src[s]);
    }
  }
  return false;
}

// The template body lives in this file, so both host sample formats are instantiated here for
// callers elsewhere.
template bool IPlugProcessor::ProcessBuffers<float>(float**, float**, int);
template bool IPlugProcessor::ProcessBuffers<double>(double**, double**, int);

}  // namespace iplug
