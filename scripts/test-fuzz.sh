#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each from its seed corpus for a
# bounded time. A crash or failed check fails the run and leaves its
# reproducer in the work folder. Prints how many inputs each target ran and
# how many per second.
#
# Usage: scripts/test-fuzz.sh [seconds per target]     (default: 60)
# Environment:
#   VELKOR_FUZZ_BUILD    build folder (default: build-fuzz)
#   VELKOR_FUZZ_SECONDS  seconds per target, when not given as an argument
#   VELKOR_FUZZ_FORKS    worker processes for the process target (default: half
#                        the cores, at most 8; the state target runs one)
#   VELKOR_JOBS          parallel build jobs (default: nproc)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-${VELKOR_FUZZ_SECONDS:-60}}
dir=${VELKOR_FUZZ_BUILD:-build-fuzz}
cores=$(nproc)
forks=${VELKOR_FUZZ_FORKS:-$(( cores / 2 > 8 ? 8 : (cores / 2 < 1 ? 1 : cores / 2) ))}
jobs=${VELKOR_JOBS:-$(nproc)}
targets=(state process image svg font)

sanitizers="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all"
# Coverage without comparison tracing, and none in the network's numeric
# kernel: both would cost far more time per run than they find.
coverage="-fsanitize=fuzzer-no-link -fno-sanitize-coverage=trace-cmp"
coverage+=" -fsanitize-coverage-ignorelist=$PWD/tests/fuzz/coverage_ignore.txt"
flags="-O2 -g -fno-omit-frame-pointer $coverage $sanitizers"
cmake -S . -B "$dir" -G Ninja \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=Fuzz \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
  -DVELKOR_FUZZ=ON -DVELKOR_BUILD_TESTS=ON -DVELKOR_BUILD_BENCH=OFF
cmake --build "$dir" -j "$jobs" --target "${targets[@]/#/velkor_fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# New finds go to a scratch corpus; the committed seeds are only read.
# The process target sets its effects up once per process, so its extra
# workers are long-lived processes (-jobs, one log each) rather than the
# short-lived ones of -fork.
root=$PWD
bdir=$(cd "$dir" && pwd)
pids=()
for t in "${targets[@]}"; do
  work=$bdir/fuzz-work/$t
  rm -rf "$work"
  mkdir -p "$work/corpus"
  par=()
  [ "$t" = process ] && [ "$forks" -gt 1 ] && par=(-jobs="$forks" -workers="$forks")
  # The font target also starts from a whole installed font (not committed).
  roboto=/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf
  [ "$t" = font ] && [ -f "$roboto" ] && cp "$roboto" "$work/corpus/"
  echo "== fuzz: $t for ${seconds}s${par:+ in $forks workers}"
  (cd "$work" && exec "$bdir/tests/fuzz/velkor_fuzz_$t" "${par[@]}" -max_total_time="$seconds" -timeout=60 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$work/" \
    "$work/corpus" "$root/tests/fuzz/corpus/$t" >"$work/log.txt" 2>&1) &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  work=$bdir/fuzz-work/$t
  logs=("$work/log.txt")
  compgen -G "$work/fuzz-*.log" >/dev/null && logs=("$work"/fuzz-*.log)
  if wait "${pids[$i]}" && ! grep -q "exited with exit code [1-9]" "$work/log.txt"; then
    # Every process's final "stat::number_of_executed_units: N", summed.
    runs=$(cat "${logs[@]}" | grep -oE 'stat::number_of_executed_units: *[0-9]+' | grep -oE '[0-9]+$' |
           awk '{ n += $1 } END { print n + 0 }')
    echo "fuzz $t: passed ($runs inputs in ${seconds}s, $(( runs / seconds )) inputs/s, ${#logs[@]} process(es))"
  else
    status=1
    echo "fuzz $t: FAILED; log ${logs[*]}" >&2
    for l in "${logs[@]}"; do tail -n 60 "$l" >&2; done
    for a in "$work"/crash-* "$work"/timeout-* "$work"/oom-* "$work"/leak-*; do
      [ -e "$a" ] && echo "reproduce with: $dir/tests/fuzz/velkor_fuzz_$t $a" >&2
    done
  fi
done
exit $status
