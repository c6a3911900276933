// The layer's gate sums and fast cell update, 8 rows per instruction, run
// only where the CPU has AVX. Same operations in the same order as the
// baseline code (no FMA), so the results are bit-identical.
#if !defined(_WIN32)

#include <immintrin.h>

#include "kel/lstm_kernels.h"

#define VELKOR_AVX __attribute__((target("avx")))

namespace kel::lstm_kernels {
namespace {

constexpr int kRows = 4 * kUnits;

VELKOR_AVX inline __m256 abs8(__m256 v) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v); }

VELKOR_AVX inline __m256 fast_tanh8(__m256 x) {
  const __m256 a = abs8(x);
  const __m256 q = _mm256_mul_ps(x, x);
  __m256 n = _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(a, _mm256_set1_ps(0.82122666f)), _mm256_set1_ps(0.89322984f)), q);
  n = _mm256_add_ps(n, _mm256_add_ps(_mm256_mul_ps(a, _mm256_set1_ps(2.4555075f)), _mm256_set1_ps(2.4555075f)));
  n = _mm256_mul_ps(n, x);
  __m256 d = _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(x, _mm256_set1_ps(0.8146427f)), a), x);
  d = _mm256_add_ps(_mm256_mul_ps(abs8(d), _mm256_add_ps(q, _mm256_set1_ps(2.4450665f))), _mm256_set1_ps(2.4450665f));
  return _mm256_div_ps(n, d);
}

VELKOR_AVX inline __m256 fast_sigmoid8(__m256 x) {
  const __m256 t = fast_tanh8(_mm256_mul_ps(x, _mm256_set1_ps(0.5f)));
  return _mm256_mul_ps(_mm256_add_ps(t, _mm256_set1_ps(1.0f)), _mm256_set1_ps(0.5f));
}

// Units j .. j + 7: c = i * g + f * c, then h = o * tanh(c).
VELKOR_AVX inline void cell8(const float* z, float* c, float* h, int j) {
  constexpr int H = kUnits;
  const __m256 input_term =
      _mm256_mul_ps(fast_sigmoid8(_mm256_loadu_ps(z + j)), fast_tanh8(_mm256_loadu_ps(z + 2 * H + j)));
  const __m256 forget_term = _mm256_mul_ps(fast_sigmoid8(_mm256_loadu_ps(z + H + j)), _mm256_loadu_ps(c + j));
  const __m256 cell = _mm256_add_ps(input_term, forget_term);
  _mm256_storeu_ps(c + j, cell);
  _mm256_storeu_ps(h + j, _mm256_mul_ps(fast_sigmoid8(_mm256_loadu_ps(z + 3 * H + j)), fast_tanh8(cell)));
}

// Units 8-11 of each gate: two gates per 256-bit register (i|f and g|o), so
// one 8-wide activation pass serves two 4-wide ones.
VELKOR_AVX inline void cell_tail(const float* z, float* c, float* h) {
  constexpr int H = kUnits;
  constexpr int j = 8;
  // i and f are both sigmoids: one pass over [i8..i11 | f8..f11].
  const __m256 if_in = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(z + j)), _mm_loadu_ps(z + H + j), 1);
  const __m256 if_act = fast_sigmoid8(if_in);
  // g is a tanh, o a sigmoid: [g | o] with o halved going in and mapped after.
  const __m256 go_raw =
      _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(z + 2 * H + j)), _mm_loadu_ps(z + 3 * H + j), 1);
  const __m256 upper = _mm256_castsi256_ps(_mm256_set_epi32(-1, -1, -1, -1, 0, 0, 0, 0));
  const __m256 go_in = _mm256_blendv_ps(go_raw, _mm256_mul_ps(go_raw, _mm256_set1_ps(0.5f)), upper);
  const __m256 go_t = fast_tanh8(go_in);
  const __m256 go_act =
      _mm256_blendv_ps(go_t, _mm256_mul_ps(_mm256_add_ps(go_t, _mm256_set1_ps(1.0f)), _mm256_set1_ps(0.5f)), upper);

  const __m128 i_act = _mm256_castps256_ps128(if_act);
  const __m128 f_act = _mm256_extractf128_ps(if_act, 1);
  const __m128 g_act = _mm256_castps256_ps128(go_act);
  const __m128 o_act = _mm256_extractf128_ps(go_act, 1);
  const __m128 cell = _mm_add_ps(_mm_mul_ps(i_act, g_act), _mm_mul_ps(f_act, _mm_loadu_ps(c + j)));
  _mm_storeu_ps(c + j, cell);
  // Zero upper lanes: no stray values that could raise floating-point flags.
  const __m128 cell_t = _mm256_castps256_ps128(fast_tanh8(_mm256_insertf128_ps(_mm256_setzero_ps(), cell, 0)));
  _mm_storeu_ps(h + j, _mm_mul_ps(o_act, cell_t));
}

// Six 8-row accumulators kept in registers; each column adds w * x to them.
struct Acc8 {
  __m256 r0, r1, r2, r3, r4, r5;
};

VELKOR_AVX inline void add_column(Acc8& a, const float* w, __m256 x) {
  a.r0 = _mm256_add_ps(a.r0, _mm256_mul_ps(_mm256_loadu_ps(w), x));
  a.r1 = _mm256_add_ps(a.r1, _mm256_mul_ps(_mm256_loadu_ps(w + 8), x));
  a.r2 = _mm256_add_ps(a.r2, _mm256_mul_ps(_mm256_loadu_ps(w + 16), x));
  a.r3 = _mm256_add_ps(a.r3, _mm256_mul_ps(_mm256_loadu_ps(w + 24), x));
  a.r4 = _mm256_add_ps(a.r4, _mm256_mul_ps(_mm256_loadu_ps(w + 32), x));
  a.r5 = _mm256_add_ps(a.r5, _mm256_mul_ps(_mm256_loadu_ps(w + 40), x));
}

VELKOR_AVX inline void add_vector(Acc8& a, const float* v) {
  a.r0 = _mm256_add_ps(a.r0, _mm256_loadu_ps(v));
  a.r1 = _mm256_add_ps(a.r1, _mm256_loadu_ps(v + 8));
  a.r2 = _mm256_add_ps(a.r2, _mm256_loadu_ps(v + 16));
  a.r3 = _mm256_add_ps(a.r3, _mm256_loadu_ps(v + 24));
  a.r4 = _mm256_add_ps(a.r4, _mm256_loadu_ps(v + 32));
  a.r5 = _mm256_add_ps(a.r5, _mm256_loadu_ps(v + 40));
}

VELKOR_AVX void gate_sums_avx(const GateSums& args, float* z) {
  static_assert(kRows == 48);
  const float* const w = args.w;
  const float* const xh = args.xh;
  const int inputs = args.inputs;
  const int varying = args.varying;

  const float* col = w + kRows * inputs;
  const __m256 x0 = _mm256_broadcast_ss(xh + inputs);
  Acc8 a{_mm256_mul_ps(_mm256_loadu_ps(col), x0),      _mm256_mul_ps(_mm256_loadu_ps(col + 8), x0),
         _mm256_mul_ps(_mm256_loadu_ps(col + 16), x0), _mm256_mul_ps(_mm256_loadu_ps(col + 24), x0),
         _mm256_mul_ps(_mm256_loadu_ps(col + 32), x0), _mm256_mul_ps(_mm256_loadu_ps(col + 40), x0)};
#pragma GCC unroll 11
  for (int j = inputs + 1; j < inputs + kUnits; ++j) add_column(a, w + kRows * j, _mm256_broadcast_ss(xh + j));
  for (int j = 0; j < varying; ++j) add_column(a, w + kRows * j, _mm256_broadcast_ss(xh + j));
  if (args.steady != nullptr) add_vector(a, args.steady);
  add_vector(a, args.bias);
  _mm256_storeu_ps(z, a.r0);
  _mm256_storeu_ps(z + 8, a.r1);
  _mm256_storeu_ps(z + 16, a.r2);
  _mm256_storeu_ps(z + 24, a.r3);
  _mm256_storeu_ps(z + 32, a.r4);
  _mm256_storeu_ps(z + 40, a.r5);
  _mm256_zeroupper();
}

VELKOR_AVX void fast_cell_avx(const float* z, float* c, float* h) {
  cell8(z, c, h, 0);
  cell_tail(z, c, h);
  _mm256_zeroupper();
}

constexpr Kernels kAvxKernels{gate_sums_avx, fast_cell_avx};

}  // namespace

const Kernels& AvxKernels() { return kAvxKernels; }

}  // namespace kel::lstm_kernels

#endif
