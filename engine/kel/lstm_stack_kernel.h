#pragma once

// The two-layer stack kernel, written once for any register width. Included
// only by the per-path translation units, each compiled for its own
// instruction set with a `Lanes` type that gives the register operations:
//   V, kWidth, load, storeu, splat (broadcast from memory), fma (a * b + c;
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

  static inline V c(float v) { return Lanes::splat(&v); }

  // fast_tanh, lane by lane, every operation in single precision in the
  // engine's order.
  static inline V tanh_v(V x) {
    const V a = Lanes::abs(x);
    const V q = x * x;
    V n = (a * c(0.82122666f) + c(0.89322984f)) * q;
    n = n + (a * c(2.4555075f) + c(2.4555075f));
    n = n * x;
    V d = (x * c(0.8146427f)) * a + x;
    d = Lanes::abs(d) * (q + c(2.4450665f)) + c(2.4450665f);
    return n / d;
  }

  static inline V sigmoid_v(V x) {
    const V t = tanh_v(x * c(0.5f));
    return (t + c(1.0f)) * c(0.5f);
  }

  // [g | o]: tanh in the low half, sigmoid in the high half; the same
  // operations as tanh_v and sigmoid_v lane by lane (x * 1 is x).
  static inline V tanh_sigmoid_v(V x) {
    const V scale = Lanes::blend_high(c(1.0f), c(0.5f));
    const V t = tanh_v(x * scale);
    return Lanes::blend_high(t, (t + c(1.0f)) * c(0.5f));
  }

  // One cell update from the gate sums z; the new hidden state goes to h
  // (12 units, plus padding written with scratch values).
  static inline void cell(const V* z, V* cells, float* h) {
    for (int u = 0; u < kBlocks; ++u) {
      const V ifg = sigmoid_v(z[2 * u]);       // [i | f]
      const V go = tanh_sigmoid_v(z[2 * u + 1]);  // [g | o]
      // Low half: first i * g, then f * c, then the sum.
      const V input_term = ifg * go;
      const V forget_term = Lanes::swap_halves(ifg) * cells[u];
      const V cell_sum = input_term + forget_term;
      cells[u] = Lanes::dup_low(cell_sum);
      Lanes::storeu(h + u * kHalf, Lanes::swap_halves(go) * tanh_v(cell_sum));
    }
  }

  // acc[r] += column * x for one packed column.
  static inline void add_column(V* acc, const float* column, const float* x) {
    const V xv = Lanes::splat(x);
    for (int r = 0; r < kRegs; ++r) acc[r] = Lanes::fma(Lanes::load(column + r * kWidth), xv, acc[r]);
  }

  static inline void start_column(V* acc, const float* column, const float* x) {
    const V xv = Lanes::splat(x);
    for (int r = 0; r < kRegs; ++r) acc[r] = Lanes::load(column + r * kWidth) * xv;
  }

  // z = acc + the 12 hidden columns (cols) times h, in kSplit independent
  // partial sums that meet at the end.
  template <int kSplit>
  static inline void add_hidden(V* acc, const float* cols, const float* h) {
    constexpr int kPer = kUnits / kSplit;
    V part[kSplit > 1 ? kSplit - 1 : 1][kRegs];
#pragma GCC unroll 12
    for (int k = 0; k < kPer; ++k) add_column(acc, cols + k * kStride, h + k);
    if constexpr (kSplit > 1) {
      for (int s = 1; s < kSplit; ++s) {
        start_column(part[s - 1], cols + (s * kPer) * kStride, h + s * kPer);
#pragma GCC unroll 12
        for (int k = s * kPer + 1; k < (s + 1) * kPer; ++k) add_column(part[s - 1], cols + k * kStride, h + k);
      }
      for (int s = 1; s < kSplit; ++s)
        for (int r = 0; r < kRegs; ++r) acc[r] = acc[r] + part[s - 1][r];
    }
  }

  static inline void load_cells(const float* from, V* cells) {
    for (int u = 0; u < kBlocks; ++u) cells[u] = Lanes::dup_low(Lanes::load_unaligned(from + u * kHalf));
  }

  static inline void store_cells(const V* cells, float* to) {
    for (int u = 0; u < kBlocks; ++u) Lanes::storeu(to + u * kHalf, cells[u]);
  }

  static inline bool same4(const float* a, const float* b) {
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
      for (int r = 0; r < kRegs; ++r) base[r] = Lanes::load(first_bias + r * kWidth);
      for (int j = 0; j < steady; ++j) add_column(base, first_steady + j * kStride, values + j);
      steady_now = values;
    };

    for (int t = 0; t < block.frames; ++t) {
      const float* values = block.steady + steady * t;
      if (steady_now == nullptr ||
          (steady == 4 ? !same4(values, steady_now) : __builtin_memcmp(values, steady_now, sizeof(float) * steady) != 0))
        remake_base(values);

      // Layer 1: input window, then the hidden columns.
      V z[kRegs];
      const float* x = block.stream + t;
      for (int r = 0; r < kRegs; ++r) z[r] = base[r];
#pragma GCC unroll 16
      for (int j = 0; j < window; ++j) add_column(z, first + j * kStride, x + j);
      add_hidden<kSplit>(z, first_hidden, h1);
      cell(z, cells1, h1);

      // Layer 2: its own hidden columns (ready early), then layer 1's new h.
      V z2[kRegs];
      for (int r = 0; r < kRegs; ++r) z2[r] = Lanes::load(second_bias + r * kWidth);
#pragma GCC unroll 12
      for (int k = 0; k < kUnits; ++k) add_column(z2, second_hidden + k * kStride, h2 + k);
      add_hidden<kSplit>(z2, second, h1);
      cell(z2, cells2, h2);

      float* out = block.hidden_out + kUnits * t;
      __builtin_memcpy(out, h2, sizeof(float) * kUnits);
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
