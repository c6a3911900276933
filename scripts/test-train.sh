#!/usr/bin/env bash
# Keeps the training pipeline from rotting: installs its packages, checks the
# native training kernel against plain torch, and runs the pipeline end to end
# on tiny data (tools/train/run.sh --quick; nothing in the repository changes).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" train
work="$(mktemp -d /tmp/velkor-train-ci.XXXXXX)"
trap 'rm -rf "$work"' EXIT
(cd "$root/tools/train" && OMP_NUM_THREADS=2 /usr/bin/python3 check_kernel.py --work "$work")
"$root/tools/train/run.sh" --quick --work "$work"
for f in my_model_weights.cpp fixtures/fixtures.txt fixtures/model_output.f32 REPORT.md; do
  [ -s "$work/$f" ] || { echo "test-train: $f missing" >&2; exit 1; }
done
count=$(grep -o '[-0-9.e]*f,' "$work/my_model_weights.cpp" | wc -l)
[ "$count" -eq 2545 ] || { echo "test-train: $count weights exported, expected 2545" >&2; exit 1; }
echo "test-train: ok"
