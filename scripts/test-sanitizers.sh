#!/usr/bin/env bash
# Builds the unit and host tests under AddressSanitizer with
# UndefinedBehaviorSanitizer and runs them, then builds under ThreadSanitizer
# and runs the threaded tests. Any sanitizer report fails the run.
#
# Usage: scripts/test-sanitizers.sh [asan] [tsan]      (default: both)
# Environment:
#   VELKOR_SANITIZER_BUILD  parent of the two build folders (default: build-sanitizers)
#   VELKOR_JOBS             parallel build and test jobs (default: nproc)
#   VELKOR_TSAN_TESTS       ctest -R regex of the threaded tests
#   VELKOR_ASAN_EXCLUDE     ctest -E regex of tests left out of the ASan run
set -euo pipefail
cd "$(dirname "$0")/.."

root=${VELKOR_SANITIZER_BUILD:-build-sanitizers}
jobs=${VELKOR_JOBS:-$(nproc)}
# The host suite's threaded tests, the engine's shared switches and anything
# named after threads or concurrency.
tsan_tests=${VELKOR_TSAN_TESTS:-'^Threading\.|Threads|AnotherThread|[Cc]oncurren|[Aa]tomic'}
# The Ardour test (label ardour) runs Ardour's own, uninstrumented binaries;
# the short soak is left to the plain build (it would take minutes here).
asan_exclude=${VELKOR_ASAN_EXCLUDE:-'^Rates/ShortSoak\.'}

modes=("$@")
[ ${#modes[@]} -eq 0 ] && modes=(asan tsan)

# Asserts stay on (no NDEBUG): Eigen's and libstdc++'s bounds checks help.
common_flags="-O2 -g -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS"

configure_and_build() {  # dir, sanitizer flags
  local dir=$1 flags=$2
  cmake -S . -B "$dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=Sanitize \
    -DCMAKE_C_FLAGS="$common_flags $flags" \
    -DCMAKE_CXX_FLAGS="$common_flags $flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
    -DCMAKE_MODULE_LINKER_FLAGS="$flags" \
    -DVELKOR_BUILD_TESTS=ON -DVELKOR_BUILD_BENCH=OFF
  cmake --build "$dir" -j "$jobs"
}

run_asan() {
  local dir=$root/asan
  echo "== sanitizers: AddressSanitizer + UndefinedBehaviorSanitizer ($dir)"
  configure_and_build "$dir" \
    "-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900 \
      -LE ardour -E "$asan_exclude"
}

run_tsan() {
  local dir=$root/tsan
  echo "== sanitizers: ThreadSanitizer ($dir)"
  configure_and_build "$dir" "-fsanitize=thread"
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:history_size=4 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900 \
      -R "$tsan_tests" --no-tests=error
}

# Both runs go ahead even when the first fails; the result is the worst.
status=0
for m in "${modes[@]}"; do
  case "$m" in
    asan) run_asan || status=1 ;;
    tsan) run_tsan || status=1 ;;
    *) echo "test-sanitizers: unknown mode '$m'" >&2; exit 2 ;;
  esac
done
exit $status
