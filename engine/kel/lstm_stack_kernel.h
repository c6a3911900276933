#pragma once

// The two-layer stack kernel, written once for any register width. Included
// only by the per-path translation units, each compiled for its own
// instruction set with a `Lanes` type that gives the register operations:
//   V, kWidth, load, load_unaligned, storeu, store_low (the low half),
//   store_first4, splat (broadcast from memory), fma (a * b + c;
//   plain multiply and add where the CPU has no FMA), swap_halves, dup_low,
//   blend_high (low half of a, high half of b), abs.
// Everything here has internal linkage, so no code built for one
// instruction set can be picked by the linker for another.
//
// Register layout (see PackStack): a layer's 48 gate rows are held in pairs
// of registers per block of kWidth / 2 units: [i | f] and [g | o]. The cell
// state of a block is kept as [c | c].

#include <cstdint>

#include "engine/kel/lstm_kernels.h"

namespace kel::lstm_kernels {
namespace {

template <class Lanes>
struct StackKernel {
  using V = typename Lanes::V;
  static constexpr int kWidth = Lanes::kWidth;
  static constexpr int kHalf = kWidth / 2;
  static constexpr int kBlocks = (kUnits + kHalf - 1) / kHalf;
  static constexpr int kRegs = 2 * kBlocks;
  static constexpr int kStride = kRegs * kWidth;  // floats per packed column

  [[gnu::always_inline]] static inline V c(float v) { return Lanes::splat(&v); }

  // fast_tanh, lane by lane, every operation in single precision in the
  // engine's order.
  [[gnu::always_inline]] static inline V tanh_v(V x) {
    const V a = Lanes::abs(x);
    const V q = x * x;
    V n = (a * c(0.82122666f) + c(0.89322984f)) * q;
    n = n + (a * c(2.4555075f) + c(2.4555075f));
    n = n * x;
    V d = (x * c(0.8146427f)) * a + x;
    d = Lanes::abs(d) * (q + c(2.4450665f)) + c(2.4450665f);
    return n / d;
  }

  // tanh_v on N registers at once, each operation over all N before the
  // next, so N independent chains are in flight.
  template <int N>
  [[gnu::always_inline]] static inline void tanh_n(V* x) {
    V a[N], q[N], n[N], d[N];
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) a[i] = Lanes::abs(x[i]);
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) q[i] = x[i] * x[i];
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) n[i] = a[i] * c(0.82122666f);
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) d[i] = x[i] * c(0.8146427f);
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) n[i] = n[i] + c(0.89322984f);
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) d[i] = d[i] * a[i];
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) n[i] = n[i] * q[i];
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) d[i] = d[i] + x[i];
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) n[i] = n[i] + (a[i] * c(2.4555075f) + c(2.4555075f));
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) d[i] = Lanes::abs(d[i]) * (q[i] + c(2.4450665f));
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) n[i] = n[i] * x[i];
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) d[i] = d[i] + c(2.4450665f);
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) x[i] = n[i] / d[i];
  }

  // Cell updates of kLayers layers at once (their steps independent of each
  // other), block by block: fast_sigmoid of i, f and o, fast_tanh of g, the
  // cell update and the hidden state, with the operations of tanh_v,
  // interleaved.
  template <int kLayers>
  [[gnu::always_inline]] static inline void cells_n(const V* const* z, V* const* cells, float* const* h,
                                                    float* const* out) {
#pragma GCC unroll 16
    for (int u = 0; u < kBlocks; ++u) {
      // The sums of i, f and o come halved (see PackStack): they are the
      // arguments fast_sigmoid gives fast_tanh.
      V g[2 * kLayers];
#pragma GCC unroll 4
      for (int l = 0; l < kLayers; ++l) {
        g[2 * l] = z[l][2 * u];
        g[2 * l + 1] = z[l][2 * u + 1];
      }
      tanh_n<2 * kLayers>(g);
      V t[kLayers], o[kLayers];
#pragma GCC unroll 4
      for (int l = 0; l < kLayers; ++l) {
        const V ifg = (g[2 * l] + c(1.0f)) * c(0.5f);                                      // [i | f]
        const V go = Lanes::blend_high(g[2 * l + 1], (g[2 * l + 1] + c(1.0f)) * c(0.5f));  // [g | o]
        // Low half: first i * g, then f * c, then the sum.
        const V input_term = ifg * go;
        const V forget_term = Lanes::swap_halves(ifg) * cells[l][u];
        t[l] = input_term + forget_term;
        cells[l][u] = Lanes::dup_low(t[l]);
        o[l] = Lanes::swap_halves(go);
      }
      if constexpr (kLayers == 2) {
        // Both layers' new cells in one register: [c of the first | c of the second].
        V both[1] = {Lanes::blend_high(t[0], Lanes::swap_halves(t[1]))};
        tanh_n<1>(both);
        t[0] = both[0];
        t[1] = Lanes::swap_halves(both[0]);
      } else {
        tanh_n<kLayers>(t);
      }
#pragma GCC unroll 4
      for (int l = 0; l < kLayers; ++l) {
        const V hidden = o[l] * t[l];
        store_units(h[l], u, hidden);
        if (out[l] != nullptr) store_units(out[l], u, hidden);
      }
    }
  }

  // Units u * kHalf .. of a block's register, the low half (fewer lanes in
  // a last, partly padded block). One store per run of units, none
  // overlapping: every later load of one unit is forwarded from one store.
  [[gnu::always_inline]] static inline void store_units(float* to, int u, V v) {
    if (kUnits - u * kHalf >= kHalf)
      Lanes::store_low(to + u * kHalf, v);
    else
      Lanes::store_first4(to + u * kHalf, v);
  }

  // acc[r] += column * x for one packed column.
  [[gnu::always_inline]] static inline void add_column(V* acc, const float* column, const float* x) {
    const V xv = Lanes::splat(x);
#pragma GCC unroll 16
    for (int r = 0; r < kRegs; ++r) acc[r] = Lanes::fma(Lanes::load(column + r * kWidth), xv, acc[r]);
  }

  [[gnu::always_inline]] static inline void start_column(V* acc, const float* column, const float* x) {
    const V xv = Lanes::splat(x);
#pragma GCC unroll 16
    for (int r = 0; r < kRegs; ++r) acc[r] = Lanes::load(column + r * kWidth) * xv;
  }

  // z = acc + the 12 hidden columns (cols) times h, in kSplit independent
  // partial sums that meet at the end.
  template <int kSplit>
  [[gnu::always_inline]] static inline void add_hidden(V* acc, const float* cols, const float* h) {
    constexpr int kPer = kUnits / kSplit;
    V part[kSplit > 1 ? kSplit - 1 : 1][kRegs];
#pragma GCC unroll 12
    for (int k = 0; k < kPer; ++k) add_column(acc, cols + k * kStride, h + k);
    if constexpr (kSplit > 1) {
#pragma GCC unroll 4
      for (int s = 1; s < kSplit; ++s) {
        start_column(part[s - 1], cols + (s * kPer) * kStride, h + s * kPer);
#pragma GCC unroll 12
        for (int k = s * kPer + 1; k < (s + 1) * kPer; ++k) add_column(part[s - 1], cols + k * kStride, h + k);
      }
#pragma GCC unroll 4
      for (int s = 1; s < kSplit; ++s) {
#pragma GCC unroll 16
        for (int r = 0; r < kRegs; ++r) acc[r] = acc[r] + part[s - 1][r];
      }
    }
  }

  [[gnu::always_inline]] static inline void load_cells(const float* from, V* cells) {
#pragma GCC unroll 16
    for (int u = 0; u < kBlocks; ++u) cells[u] = Lanes::dup_low(Lanes::load_unaligned(from + u * kHalf));
  }

  [[gnu::always_inline]] static inline void store_cells(const V* cells, float* to) {
#pragma GCC unroll 16
    for (int u = 0; u < kBlocks; ++u) Lanes::storeu(to + u * kHalf, cells[u]);
  }

  [[gnu::always_inline]] static inline bool same4(const float* a, const float* b) {
    std::uint32_t x[4], y[4];
    __builtin_memcpy(x, a, sizeof x);
    __builtin_memcpy(y, b, sizeof y);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) == 0;
  }

  // kWindow / kSteady: the shapes known at compile time, or -1 (taken from
  // the weights).
  template <int kWindow, int kSteady, int kSplit>
  static void run(const StackWeights& w, StackState& state, const StackBlock& block) {
    const int window = kWindow >= 0 ? kWindow : w.window;
    const int steady = kSteady >= 0 ? kSteady : w.steady;
    const float* const first = w.first.data();
    const float* const first_steady = first + window * kStride;
    const float* const first_hidden = first_steady + steady * kStride;
    const float* const first_bias = first_hidden + kUnits * kStride;
    const float* const second = w.second.data();
    const float* const second_hidden = second + kUnits * kStride;
    const float* const second_bias = second_hidden + kUnits * kStride;

    V cells1[kBlocks], cells2[kBlocks];
    load_cells(state.c1, cells1);
    load_cells(state.c2, cells2);
    float* const h1 = state.h1;
    float* const h2 = state.h2;

    // Bias plus the steady inputs' share, remade whenever they change.
    V base[kRegs];
    const float* steady_now = nullptr;
    auto remake_base = [&](const float* values) {
#pragma GCC unroll 16
      for (int r = 0; r < kRegs; ++r) base[r] = Lanes::load(first_bias + r * kWidth);
      for (int j = 0; j < steady; ++j) add_column(base, first_steady + j * kStride, values + j);
      steady_now = values;
    };

    auto first_gates = [&](int t, V* z) {
      const float* values = block.steady + steady * t;
      if (steady_now == nullptr || (steady == 4 ? !same4(values, steady_now)
                                                : __builtin_memcmp(values, steady_now, sizeof(float) * steady) != 0))
        remake_base(values);
      const float* x = block.stream + t;
#pragma GCC unroll 16
      for (int r = 0; r < kRegs; ++r) z[r] = base[r];
#pragma GCC unroll 16
      for (int j = 0; j < window; ++j) add_column(z, first + j * kStride, x + j);
      add_hidden<kSplit>(z, first_hidden, h1);
    };
    auto second_gates = [&](V* z) {
#pragma GCC unroll 16
      for (int r = 0; r < kRegs; ++r) z[r] = Lanes::load(second_bias + r * kWidth);
#pragma GCC unroll 12
      for (int k = 0; k < kUnits; ++k) add_column(z, second_hidden + k * kStride, h2 + k);
      add_hidden<kSplit>(z, second, h1);
    };

    // Pipelined: the second layer of step t runs together with the first
    // layer of step t + 1; both read the first layer's h of step t, so
    // their gate sums come before either cell update.
    const int frames = block.frames;
    if (frames <= 0) return;
    {
      V z1[kRegs];
      first_gates(0, z1);
      const V* z[] = {z1};
      V* c[] = {cells1};
      float* h[] = {h1};
      float* o[] = {nullptr};
      cells_n<1>(z, c, h, o);
    }
    for (int t = 0; t + 1 < frames; ++t) {
      V z1[kRegs], z2[kRegs];
      second_gates(z2);
      first_gates(t + 1, z1);
      const V* z[] = {z2, z1};
      V* c[] = {cells2, cells1};
      float* h[] = {h2, h1};
      float* o[] = {block.hidden_out + kUnits * t, nullptr};
      cells_n<2>(z, c, h, o);
    }
    {
      V z2[kRegs];
      second_gates(z2);
      const V* z[] = {z2};
      V* c[] = {cells2};
      float* h[] = {h2};
      float* o[] = {block.hidden_out + kUnits * (frames - 1)};
      cells_n<1>(z, c, h, o);
    }
    store_cells(cells1, state.c1);
    store_cells(cells2, state.c2);
  }

  template <int kSplit>
  static void entry(const StackWeights& w, StackState& state, const StackBlock& block) {
    if (w.window == 9 && w.steady == 4)
      run<9, 4, kSplit>(w, state, block);
    else
      run<-1, -1, kSplit>(w, state, block);
  }
};

}  // namespace
}  // namespace kel::lstm_kernels
