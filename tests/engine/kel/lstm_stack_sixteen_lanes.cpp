// The stack kernel's 16-lane layout (two blocks of 8 units, the last one
// half padding), as the AVX-512 path runs it, on 16-lane registers made of
// two AVX2 halves: so the layout is tested on a machine without AVX-512.
// Built with -mavx2 -mfma; called only where the CPU has both.
#include <immintrin.h>

#include "engine/kel/lstm_stack_kernel.h"
#include "tests/engine/kel/lstm_stack_sixteen_lanes.h"

namespace kel::lstm_kernels {
namespace {

struct Sixteen {
  __m256 lo, hi;
};

inline Sixteen operator+(Sixteen a, Sixteen b) { return {_mm256_add_ps(a.lo, b.lo), _mm256_add_ps(a.hi, b.hi)}; }
inline Sixteen operator*(Sixteen a, Sixteen b) { return {_mm256_mul_ps(a.lo, b.lo), _mm256_mul_ps(a.hi, b.hi)}; }
inline Sixteen operator/(Sixteen a, Sixteen b) { return {_mm256_div_ps(a.lo, b.lo), _mm256_div_ps(a.hi, b.hi)}; }

struct SixteenLanes {
  using V = Sixteen;
  static constexpr int kWidth = 16;
  static V load(const float* p) { return {_mm256_load_ps(p), _mm256_load_ps(p + 8)}; }
  static V load_unaligned(const float* p) { return {_mm256_loadu_ps(p), _mm256_loadu_ps(p + 8)}; }
  static void storeu(float* p, V v) {
    _mm256_storeu_ps(p, v.lo);
    _mm256_storeu_ps(p + 8, v.hi);
  }
  static void store_low(float* p, V v) { _mm256_storeu_ps(p, v.lo); }
  static void store_first4(float* p, V v) { _mm_storeu_ps(p, _mm256_castps256_ps128(v.lo)); }
  static V splat(const float* p) { return {_mm256_broadcast_ss(p), _mm256_broadcast_ss(p)}; }
  static V fma(V a, V b, V c) { return {_mm256_fmadd_ps(a.lo, b.lo, c.lo), _mm256_fmadd_ps(a.hi, b.hi, c.hi)}; }
  static V swap_halves(V v) { return {v.hi, v.lo}; }
  static V dup_low(V v) { return {v.lo, v.lo}; }
  static V blend_high(V a, V b) { return {a.lo, b.hi}; }
  static V abs(V v) {
    const __m256 sign = _mm256_set1_ps(-0.0f);
    return {_mm256_andnot_ps(sign, v.lo), _mm256_andnot_ps(sign, v.hi)};
  }
};

void run(const StackWeights& w, StackState& state, const StackBlock& block) {
  StackKernel<SixteenLanes>::entry<3>(w, state, block);
  _mm256_zeroupper();
}

}  // namespace

StackFunction SixteenLaneStackOnAvx2() { return &run; }

}  // namespace kel::lstm_kernels
