/*
 * Computes the weighted tap sums for a batch of outputs, with SSE2 where the compiler targets it
 * and in plain C++ otherwise. The resampler gets the function through PortableSums and falls back
 * to it when Avx2FmaSums returns null.
 */
#include "engine/resampling/lanczos_sums.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "engine/resampling/lanczos_sums_prefetch.h"
#endif

namespace lanczos_sums {
namespace {

constexpr int kTaps = 24;

#if defined(__SSE2__)
// Taps in pairs, four running sums of two lanes each.
void sums(const Tap* taps, int count, double* out) {
  for (int i = 0; i < count; ++i) {
    const Tap& tap = taps[i];
    // The bound keeps the look-ahead inside the batch.
    if (i + kPrefetchAhead < count) PrefetchRows(taps[i + kPrefetchAhead]);
    const __m128d f = _mm_set1_pd(tap.fraction);
    auto term = [&](int t) {
      // Table rows are aligned and allow aligned loads; the window can start at any frame, so it
      // needs the unaligned one.
      const __m128d weight = _mm_add_pd(_mm_load_pd(tap.kernel + t), _mm_mul_pd(f, _mm_load_pd(tap.delta + t)));
      return _mm_mul_pd(weight, _mm_loadu_pd(tap.window + t));
    };
    // Four running sums, each over every fourth pair of taps.
    __m128d acc[4] = {term(0), term(2), term(4), term(6)};
#pragma GCC unroll 8
    // Taps 8-9 and 16-17 join taps 0-1 in acc[0], and so on.
    for (int t = 8; t < kTaps; t += 2) acc[(t / 2) % 4] = _mm_add_pd(acc[(t / 2) % 4], term(t));
    const __m128d s = _mm_add_pd(_mm_add_pd(acc[0], acc[2]), _mm_add_pd(acc[1], acc[3]));
    // Adds the high lane to the low one.
    out[i] = _mm_cvtsd_f64(_mm_add_sd(s, _mm_unpackhi_pd(s, s)));
  }
}
#else
void sums(const Tap* taps, int count, double* out) {
  for (int i = 0; i < count; ++i) {
    const Tap& tap = taps[i];
    double acc[4] = {0.0, 0.0, 0.0, 0.0};
    for (int t = 0; t < kTaps; ++t) acc[t % 4] += (tap.kernel[t] + tap.fraction * tap.delta[t]) * tap.window[t];
    out[i] = (acc[0] + acc[2]) + (acc[1] + acc[3]);
  }
}
#endif

}  // namespace

SumFunction PortableSums() { return &sums; }

#if !defined(VELKOR_WIDE_SUMS)
SumFunction Avx2FmaSums() { return nullptr; }
#endif

}  // namespace lanczos_sums
