// The stack kernel, 4 lanes (SSE2, any x86-64 CPU). Without FMA the gate
// sums multiply, then add.
#if defined(__SSE2__)

#include <emmintrin.h>

#include "engine/kel/lstm_stack_kernel.h"

namespace kel::lstm_kernels {
namespace {

// Maps the lane operations StackKernel is instantiated with onto SSE intrinsics.
struct Sse2Lanes {
  using V = __m128;
  static constexpr int kWidth = 4;
  // p must be 16-byte aligned, otherwise this load can fault; load_unaligned has no such need.
  static V load(const float* p) { return _mm_load_ps(p); }
  static V load_unaligned(const float* p) { return _mm_loadu_ps(p); }
  static void storeu(float* p, V v) { _mm_storeu_ps(p, v); }
  // Writes two floats only, lanes 0 and 1.
  static void store_low(float* p, V v) { _mm_storel_pi(reinterpret_cast<__m64*>(p), v); }
  static void store_first4(float* p, V v) { _mm_storeu_ps(p, v); }
  static V splat(const float* p) { return _mm_set1_ps(*p); }
  static V fma(V a, V b, V c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }
  // Lanes {0, 1, 2, 3} become {2, 3, 0, 1}.
  static V swap_halves(V v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)); }
  static V dup_low(V v) { return _mm_movelh_ps(v, v); }
  // Lanes 0 and 1 come from a, 2 and 3 from b.
  static V blend_high(V a, V b) { return _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 2, 1, 0)); }
  // -0.0f has only the sign bit set, so and-not clears just that bit.
  static V abs(V v) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }
};

}  // namespace

StackFunction Sse2Stack() { return &StackKernel<Sse2Lanes>::entry<1>; }

}  // namespace kel::lstm_kernels

#endif
