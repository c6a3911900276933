#pragma once

namespace kel::lstm_kernels {

// Vector code for a cell of 12 units (48 gate rows). kSse2 is the layer's own
// baseline code; kAvx runs 8 rows per instruction where the CPU has AVX (not
// built for Windows). Both compute every gate and state with the same
// single-precision operations in the same order, so they give identical bits.
enum class Path { kSse2, kAvx };

// Where the rows come from: W is column-major, 48 rows, (inputs + 12) columns;
// xh holds the inputs, then the hidden state.
struct GateSums {
  const float* w;
  const float* xh;
  int inputs;          // I: the hidden columns are I .. I + 11
  int varying;         // input columns 0 .. varying - 1 are summed here
  const float* steady; // 48 precomputed sums of the other input columns, or null
  const float* bias;   // 48
};

struct Kernels {
  // z = hidden columns, then varying input columns, then steady, then bias.
  void (*gate_sums)(const GateSums& args, float* z);
  // The fast-activation cell update of all 12 units from z (i, f, g, o).
  void (*fast_cell)(const float* z, float* c, float* h);
};

constexpr int kUnits = 12;

// Whether this CPU and build can run the path.
bool Supported(Path path);

// The path new layers take: the widest supported one unless forced.
Path ActivePath();

// Forces the path for layers made from now on; false (and no change) when
// the path is not supported here.
bool ForcePath(Path path);

// The kernels of a path, or null for the baseline path (or an unsupported one).
const Kernels* KernelsFor(Path path);

}  // namespace kel::lstm_kernels
