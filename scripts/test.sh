#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh all
# One job count for every build and test step, the suites below included.
export VELKOR_JOBS=${VELKOR_JOBS:-$(nproc)}
jobs=$VELKOR_JOBS

# Every C++ file as .clang-format says.
bash scripts/check-format.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 900

# Further suites (other platforms, sanitizers, fuzzers) live beside this file.
for suite in scripts/test-*.sh; do
  [ -e "$suite" ] || continue
  echo "== $suite"
  bash "$suite"
done
