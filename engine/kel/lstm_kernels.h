#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace kel {
class LSTMLayer;
}

namespace kel::lstm_kernels {

// How the recurrent layers are stepped.
// - kPortable: each layer's own step (any shape, either activation set), one
//   layer after the other; plain C++ and Eigen, the only path off x86-64.
// - kSse2, kAvx2Fma, kAvx512: one kernel that steps a stack of two 12-unit
//   layers (fast activations) over a whole block, 4, 8 or 16 lanes wide. The
//   state stays in registers, and the second layer of one step overlaps the
//   first layer of the next. Only the Windows build leaves out the wide ones.
// The activations and the cell update are the same operations in every path;
// the gate sums are free to use FMA and their own order, so paths differ in
// the last bits of the gates (see the tests for the bound).
enum class Path { kPortable, kSse2, kAvx2Fma, kAvx512 };

constexpr int kUnits = 12;
constexpr Path kAllPaths[] = {Path::kPortable, Path::kSse2, Path::kAvx2Fma, Path::kAvx512};

// "portable", "sse2", "avx2", "avx512".
const char* PathName(Path path);
// The path of a name as PathName gives it; false for anything else.
bool ParsePath(const char* name, Path& path);

// Whether this CPU and build can run the path.
bool Supported(Path path);

// The path new stacks take: AVX-512 or AVX2+FMA where supported, else
// the portable one (see lstm_kernels.cpp), unless the environment
// variable VELKOR_LSTM_PATH names a supported path (read once, at start-up),
// or ForcePath chose another.
Path ActivePath();

// Forces the path for stacks made from now on; false (and no change) when
// the path is not supported here.
bool ForcePath(Path path);

template <class T>
struct AlignedAllocator {
  using value_type = T;
  static constexpr std::align_val_t kAlign{64};
  AlignedAllocator() = default;
  template <class U>
  AlignedAllocator(const AlignedAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlign)); }
  void deallocate(T* p, std::size_t) { ::operator delete(p, kAlign); }
  template <class U>
  bool operator==(const AlignedAllocator<U>&) const {
    return true;
  }
};

using AlignedFloats = std::vector<float, AlignedAllocator<float>>;

// Weights of two stacked 12-unit layers laid out for one path: each column
// of W, and each bias, as the path's registers hold them (64-byte aligned).
// Layer 1 has `window` inputs that slide along one stream by one sample per
// step, then `steady` inputs given per step (conditioning values); layer 2
// takes layer 1's hidden state.
struct StackWeights {
  Path path = Path::kPortable;
  int window = 0;
  int steady = 0;
  int stride = 0;        // floats per column
  AlignedFloats first;   // columns: window, steady, hidden; then bias
  AlignedFloats second;  // columns: input (layer 1's h), hidden; then bias
};

// Packs two layers (12 units each; the second with 12 inputs) for a vector
// path. The first layer's inputs are window + steady.
StackWeights PackStack(Path path, const LSTMLayer& first, const LSTMLayer& second, int window);

// Hidden and cell states of both layers, 12 units each plus padding.
struct StackState {
  alignas(64) float h1[32];
  alignas(64) float c1[32];
  alignas(64) float h2[32];
  alignas(64) float c2[32];
};

// One block of `frames` steps. Step t reads window inputs stream[t ..
// t + window - 1] and steady inputs steady[steady_count * t ...], and writes
// the second layer's hidden state to hidden_out[12 t .. 12 t + 11].
struct StackBlock {
  const float* stream;
  const float* steady;
  float* hidden_out;
  int frames;
};

// Runs a block on the path the weights were packed for.
void RunStack(const StackWeights& weights, StackState& state, const StackBlock& block);

// The entry points of the vector paths (one per translation unit).
using StackFunction = void (*)(const StackWeights&, StackState&, const StackBlock&);
StackFunction Sse2Stack();
StackFunction Avx2FmaStack();
StackFunction Avx512Stack();

// Lanes per register of a vector path.
int LanesOf(Path path);

}  // namespace kel::lstm_kernels
