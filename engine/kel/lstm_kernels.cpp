#include "engine/kel/lstm_kernels.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "engine/kel/lstm_layer.h"

namespace kel::lstm_kernels {

namespace {

struct Cpu {
  bool sse2 = false;
  bool avx2_fma = false;
  bool avx512 = false;
};

Cpu detect() {
  Cpu cpu;
#if defined(__SSE2__)
  cpu.sse2 = true;
#endif
#if defined(VELKOR_WIDE_STACKS) && (defined(__x86_64__) || defined(__i386__))
  __builtin_cpu_init();
  cpu.avx2_fma = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  cpu.avx512 = cpu.avx2_fma && __builtin_cpu_supports("avx512f");
#endif
  return cpu;
}

// The default: the wide kernels where the CPU has them, else the portable
// layers (built for SSE2 on x86-64), which measure faster than the 4-lane
// stack kernel: without FMA and with 16 registers that kernel spills. The
// 4-lane kernel is there when forced.
Path widest(const Cpu& cpu) {
  if (cpu.avx512) return Path::kAvx512;
  if (cpu.avx2_fma) return Path::kAvx2Fma;
  return Path::kPortable;
}

// Decided once, at start-up, before any audio runs.
const Cpu kCpu = detect();

Path initial_path() {
  Path path = widest(kCpu);
  if (const char* forced = std::getenv("VELKOR_LSTM_PATH")) {
    Path named;
    if (ParsePath(forced, named) && Supported(named)) path = named;
  }
  return path;
}

std::atomic<Path> g_path{initial_path()};

}  // namespace

const char* PathName(Path path) {
  switch (path) {
    case Path::kPortable:
      return "portable";
    case Path::kSse2:
      return "sse2";
    case Path::kAvx2Fma:
      return "avx2";
    case Path::kAvx512:
      return "avx512";
  }
  return "portable";
}

bool ParsePath(const char* name, Path& path) {
  if (name == nullptr) return false;
  for (Path p : kAllPaths)
    if (std::strcmp(name, PathName(p)) == 0) {
      path = p;
      return true;
    }
  return false;
}

bool Supported(Path path) {
  switch (path) {
    case Path::kPortable:
      return true;
    case Path::kSse2:
      return kCpu.sse2;
    case Path::kAvx2Fma:
      return kCpu.avx2_fma;
    case Path::kAvx512:
      return kCpu.avx512;
  }
  return false;
}

Path ActivePath() { return g_path.load(std::memory_order_relaxed); }

bool ForcePath(Path path) {
  if (!Supported(path)) return false;
  g_path.store(path, std::memory_order_relaxed);
  return true;
}

int LanesOf(Path path) {
  switch (path) {
    case Path::kSse2:
      return 4;
    case Path::kAvx2Fma:
      return 8;
    case Path::kAvx512:
      return 16;
    case Path::kPortable:
      break;
  }
  return 1;
}

namespace {

// Column `col` of a layer's W (or its bias when col < 0) in the register
// layout of `lanes`-wide registers: per block of lanes / 2 units, one
// register [i | f] and one [g | o]; units past 12 are zero. The rows of the
// sigmoid gates (i, f, o) are halved, so that their sums are the halved
// argument fast_sigmoid hands fast_tanh: halving is exact, and it takes one
// multiply per register out of every step. (Only a partial sum below
// 2^-125 can make the halved sum round otherwise; the gate sums' own order
// is free anyway.)
void pack_column(const LSTMLayer& layer, int col, int lanes, float* to) {
  const int half = lanes / 2;
  const int blocks = (kUnits + half - 1) / half;
  for (int r = 0; r < 2 * blocks; ++r)
    for (int l = 0; l < lanes; ++l) {
      const int unit = (r / 2) * half + l % half;
      const bool high = l >= half;
      const int gate = r % 2 == 0 ? (high ? 1 : 0) : (high ? 3 : 2);
      float v = 0.0f;
      if (unit < kUnits) {
        const int row = gate * kUnits + unit;
        v = col < 0 ? layer.bias()(row) : layer.weight_matrix()(row, col);
        if (gate != 2) v *= 0.5f;
      }
      to[r * lanes + l] = v;
    }
}

}  // namespace

StackWeights PackStack(Path path, const LSTMLayer& first, const LSTMLayer& second, int window) {
  if (path == Path::kPortable || first.hidden_size() != kUnits || second.hidden_size() != kUnits ||
      second.input_size() != kUnits || window < 0 || window > first.input_size())
    throw std::invalid_argument("PackStack: no stack kernel for these layers");
  const int lanes = LanesOf(path);
  const int half = lanes / 2;
  const int blocks = (kUnits + half - 1) / half;
  StackWeights w;
  w.path = path;
  w.window = window;
  w.steady = first.input_size() - window;
  w.stride = 2 * blocks * lanes;
  // Column order of W is input (window, then steady), then hidden: the
  // layout the kernel walks.
  const int cols1 = first.input_size() + kUnits;
  w.first.assign(static_cast<std::size_t>((cols1 + 1) * w.stride), 0.0f);
  for (int col = 0; col < cols1; ++col) pack_column(first, col, lanes, w.first.data() + col * w.stride);
  pack_column(first, -1, lanes, w.first.data() + cols1 * w.stride);
  const int cols2 = 2 * kUnits;
  w.second.assign(static_cast<std::size_t>((cols2 + 1) * w.stride), 0.0f);
  for (int col = 0; col < cols2; ++col) pack_column(second, col, lanes, w.second.data() + col * w.stride);
  pack_column(second, -1, lanes, w.second.data() + cols2 * w.stride);
  return w;
}

void RunStack(const StackWeights& weights, StackState& state, const StackBlock& block) {
  StackFunction run = nullptr;
  switch (weights.path) {
#if defined(__SSE2__)
    case Path::kSse2:
      run = Sse2Stack();
      break;
#endif
#if defined(VELKOR_WIDE_STACKS)
    case Path::kAvx2Fma:
      run = Avx2FmaStack();
      break;
    case Path::kAvx512:
      run = Avx512Stack();
      break;
#endif
    default:
      break;
  }
  if (run != nullptr && block.frames > 0) run(weights, state, block);
}

}  // namespace kel::lstm_kernels
