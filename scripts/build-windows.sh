#!/usr/bin/env bash
# Cross-builds Velkor for Windows x86-64 with mingw-w64: the module
# (Velkor.vst3/Contents/x86_64-win/Velkor.vst3) and the Windows test programs,
# on the drawing stack that scripts/build-windows-graphics.sh provides.
# Usage: scripts/build-windows.sh [build-dir [cmake options...]]
#        (default build dir: build-windows)
# Environment: VELKOR_JOBS (parallel jobs, default: number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build-windows}
[ $# -gt 0 ] && shift
jobs=${VELKOR_JOBS:-$(nproc)}

bash scripts/setup.sh windows

# cairo, FreeType and the libraries under them, cross-built once and cached.
graphics_prefix=$(JOBS=$jobs bash scripts/build-windows-graphics.sh)

cmake -S . -B "$build_dir" -G Ninja \
  --toolchain "$PWD/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DVELKOR_MINGW_GRAPHICS_PREFIX="$graphics_prefix" \
  -DVELKOR_BUILD_BENCH=OFF \
  "$@"
cmake --build "$build_dir" -j "$jobs"
