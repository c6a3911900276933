// The stack kernel, 16 lanes with FMA in the gate sums (AVX-512F). Built
// with -mavx512f; run only where the CPU has it.
// GCC 12 reports its own _mm512_undefined_ps (inside the shuffle intrinsic)
// as uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

#include "engine/kel/lstm_stack_kernel.h"

namespace kel::lstm_kernels {
namespace {

struct Avx512Lanes {
  using V = __m512;
  static constexpr int kWidth = 16;
  static V load(const float* p) { return _mm512_load_ps(p); }
  static V load_unaligned(const float* p) { return _mm512_loadu_ps(p); }
  static void storeu(float* p, V v) { _mm512_storeu_ps(p, v); }
  static void store_low(float* p, V v) { _mm256_storeu_ps(p, _mm512_castps512_ps256(v)); }
  static void store_first4(float* p, V v) { _mm_storeu_ps(p, _mm512_castps512_ps128(v)); }
  static V splat(const float* p) { return _mm512_set1_ps(*p); }
  static V fma(V a, V b, V c) { return _mm512_fmadd_ps(a, b, c); }
  static V swap_halves(V v) { return _mm512_shuffle_f32x4(v, v, _MM_SHUFFLE(1, 0, 3, 2)); }
  static V dup_low(V v) { return _mm512_shuffle_f32x4(v, v, _MM_SHUFFLE(1, 0, 1, 0)); }
  static V blend_high(V a, V b) { return _mm512_mask_blend_ps(static_cast<__mmask16>(0xFF00), a, b); }
  static V abs(V v) {
    return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(v), _mm512_set1_epi32(0x7fffffff)));
  }
};

void run(const StackWeights& w, StackState& state, const StackBlock& block) {
  StackKernel<Avx512Lanes>::entry<3>(w, state, block);
  _mm256_zeroupper();
}

}  // namespace

StackFunction Avx512Stack() { return &run; }

}  // namespace kel::lstm_kernels
