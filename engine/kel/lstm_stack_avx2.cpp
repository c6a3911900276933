// The stack kernel, 8 lanes with FMA in the gate sums (AVX2 + FMA). Built
// with -mavx2 -mfma; run only where the CPU has both.
#include <immintrin.h>

#include "engine/kel/lstm_stack_kernel.h"

namespace kel::lstm_kernels {
namespace {

struct Avx2Lanes {
  using V = __m256;
  static constexpr int kWidth = 8;
  static V load(const float* p) { return _mm256_load_ps(p); }
  static V load_unaligned(const float* p) { return _mm256_loadu_ps(p); }
  static void storeu(float* p, V v) { _mm256_storeu_ps(p, v); }
  static void store_low(float* p, V v) { _mm_storeu_ps(p, _mm256_castps256_ps128(v)); }
  static void store_first4(float* p, V v) { _mm_storeu_ps(p, _mm256_castps256_ps128(v)); }
  static V splat(const float* p) { return _mm256_broadcast_ss(p); }
  static V fma(V a, V b, V c) { return _mm256_fmadd_ps(a, b, c); }
  static V swap_halves(V v) { return _mm256_permute2f128_ps(v, v, 0x01); }
  static V dup_low(V v) { return _mm256_permute2f128_ps(v, v, 0x00); }
  static V blend_high(V a, V b) { return _mm256_blend_ps(a, b, 0xF0); }
  static V abs(V v) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v); }
};

void run(const StackWeights& w, StackState& state, const StackBlock& block) {
  StackKernel<Avx2Lanes>::entry<2>(w, state, block);
  _mm256_zeroupper();
}

}  // namespace

StackFunction Avx2FmaStack() { return &run; }

}  // namespace kel::lstm_kernels
