/*
 * Turns a fuzzer's byte string into typed values and judges what comes out of an effect session.
 * ByteReader hands the bytes out through one moving position, so the order of a target's reads
 * decides what each input byte means. A failed FUZZ_CHECK prints its condition and aborts the
 * process, which is how a target reports an error. outputsClean scans a session's outputs after a
 * process call and leaves the reaction to its caller.
 */
#pragma once

#include "tests/soak/effect_session.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace reliability {

// Reads the fuzzer's bytes as values; yields zeros once they run out.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}

  bool empty() const { return mPos >= mSize; }
  // Cannot wrap below zero: mPos stops at mSize because byte() does not advance past the end.
  std::size_t remaining() const { return mSize - mPos; }
  const std::uint8_t* cursor() const { return mData + mPos; }

  std::uint8_t byte() { return mPos < mSize ? mData[mPos++] : 0; }
  std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }
  std::uint32_t u32() { return u16() | (static_cast<std::uint32_t>(u16()) << 16); }
  std::uint64_t u64() { return u32() | (static_cast<std::uint64_t>(u32()) << 32); }
  // Any bit pattern: NaN, infinities and subnormals included.
  double rawDouble() {
    std::uint64_t bits = u64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  float rawFloat() {
    std::uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  // Both ends are reachable: 0 gives 0.0 and 65535 gives exactly 1.0.
  double unit() { return u16() / 65535.0; }

 private:
  const std::uint8_t* mData;
  std::size_t mSize;
  std::size_t mPos = 0;
};

[[noreturn]] inline void fuzzFailure(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::fflush(stderr);
  std::abort();
}

// Evaluates the condition once and in every build, unlike assert under NDEBUG, so a call with side
// effects may stand inside it.
#define FUZZ_CHECK(condition) ((condition) ? (void)0 : ::reliability::fuzzFailure(#condition, __FILE__, __LINE__))

// No NaN, infinity or subnormal in the session's outputs for `frames` frames
// (subnormal in the session's own sample format).
inline bool outputsClean(const EffectSession& session, int frames, int* badChannel = nullptr, int* badFrame = nullptr) {
  const bool single = session.config().sampleSize == Steinberg::Vst::kSample32;
  for (int c = 0; c < session.config().outputChannels; ++c) {
    for (int s = 0; s < frames; ++s) {
      const double v = session.output(c, s);
      const double magnitude = std::fabs(v);
      // The limits are the smallest normal float and double: 1e-40 is subnormal in a 32-bit
      // session but passes in a 64-bit one. NaN fails this comparison and is caught by isfinite
      // below.
      const bool subnormal = v != 0.0 && magnitude < (single ? 1.1754943508222875e-38 : 2.2250738585072014e-308);
      if (!std::isfinite(v) || subnormal) {
        if (badChannel) *badChannel = c;
        if (badFrame) *badFrame = s;
        return false;
      }
    }
  }
  return true;
}

}  // namespace reliability
