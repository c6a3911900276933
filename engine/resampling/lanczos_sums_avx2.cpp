// The resampler's tap sums four lanes wide with FMA. Built with -mavx2
// -mfma; run only where the CPU has both.
#include <immintrin.h>

#include "engine/resampling/lanczos_sums.h"
#include "engine/resampling/lanczos_sums_prefetch.h"

namespace lanczos_sums {
namespace {

void sums(const Tap* taps, int count, double* out) {
  for (int i = 0; i < count; ++i) {
    const Tap& tap = taps[i];
    if (i + kPrefetchAhead < count) PrefetchRows(taps[i + kPrefetchAhead]);
    const __m256d f = _mm256_set1_pd(tap.fraction);
    auto term = [&](int t, __m256d* acc, bool first) {
      const __m256d weight = _mm256_fmadd_pd(f, _mm256_load_pd(tap.delta + t), _mm256_load_pd(tap.kernel + t));
      const __m256d x = _mm256_loadu_pd(tap.window + t);
      *acc = first ? _mm256_mul_pd(weight, x) : _mm256_fmadd_pd(weight, x, *acc);
    };
    // Three running sums over taps 0-3 and 12-15, 4-7 and 16-19, 8-11 and 20-23.
    __m256d a0, a1, a2;
    term(0, &a0, true);
    term(4, &a1, true);
    term(8, &a2, true);
    term(12, &a0, false);
    term(16, &a1, false);
    term(20, &a2, false);
    const __m256d s = _mm256_add_pd(_mm256_add_pd(a0, a1), a2);
    const __m128d h = _mm_add_pd(_mm256_castpd256_pd128(s), _mm256_extractf128_pd(s, 1));
    out[i] = _mm_cvtsd_f64(_mm_add_sd(h, _mm_unpackhi_pd(h, h)));
  }
  _mm256_zeroupper();
}

}  // namespace

SumFunction Avx2FmaSums() { return &sums; }

}  // namespace lanczos_sums
