#!/usr/bin/env bash
# Runs the Ardour session test RUNS times in a row and counts the runs that
# fail and the runs in which Ardour aborted (a heap check or a signal), then
# runs the plug-in-free control session as often. An abort in the control
# runs is Ardour's own; one only in the test runs points at the effect.
#   stress.sh BUNDLE WORKDIR [RUNS]      (default 30)
# Exit status 1 when any run failed.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bundle=${1:?bundle}
work=${2:?work dir}
runs=${3:-30}
mkdir -p "$work"
work=$(realpath "$work")
crash='munmap_chunk|free\(\)|malloc\(\)|double free|corrupted|Aborted|Segmentation fault|core dumped|terminate called'

total_failed=0
for mode in test control; do
  failed=0 aborted=0
  for ((i = 1; i <= runs; i++)); do
    log=$work/$mode-$i.log
    if [ "$mode" = test ]; then
      "$here/run_ardour.sh" test "$bundle" "$work/run" >"$log" 2>&1
    else
      "$here/run_ardour.sh" control "$work/run" >"$log" 2>&1
    fi
    status=$?
    if [ $status -ne 0 ]; then
      failed=$((failed + 1))
      if grep -qE "$crash" "$log" "$work"/run/ardour-*.log 2>/dev/null; then
        aborted=$((aborted + 1))
        echo "stress: $mode run $i aborted (status $status): $(grep -hE "$crash" "$log" | head -1)"
      else
        echo "stress: $mode run $i failed (status $status), log $log"
      fi
      cp "$work"/run/ardour-*.log "$work/" 2>/dev/null || true
    fi
  done
  echo "stress: $mode: $runs runs, $failed failed, $aborted aborted (ARDOUR_FPU_FLAGS=${ARDOUR_FPU_FLAGS-unset})"
  total_failed=$((total_failed + failed))
done
[ $total_failed -eq 0 ]
