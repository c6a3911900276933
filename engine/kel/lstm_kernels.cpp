#include "kel/lstm_kernels.h"

#include <atomic>

namespace kel::lstm_kernels {

#if !defined(_WIN32)
const Kernels& AvxKernels();
#endif

namespace {

bool avx_available() {
#if !defined(_WIN32) && (defined(__x86_64__) || defined(__i386__))
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx");
#else
  return false;
#endif
}

// Decided once, at start-up, before any audio runs. Until then (zero
// initialisation) the portable path is taken.
const bool kAvxAvailable = avx_available();
std::atomic<Path> g_path{kAvxAvailable ? Path::kAvx : Path::kSse2};

}  // namespace

bool Supported(Path path) { return path == Path::kSse2 || kAvxAvailable; }

Path ActivePath() { return g_path.load(std::memory_order_relaxed); }

bool ForcePath(Path path) {
  if (!Supported(path)) return false;
  g_path.store(path, std::memory_order_relaxed);
  return true;
}

const Kernels* KernelsFor(Path path) {
#if !defined(_WIN32)
  if (path == Path::kAvx && kAvxAvailable) return &AvxKernels();
#else
  (void)path;
#endif
  return nullptr;
}

}  // namespace kel::lstm_kernels
