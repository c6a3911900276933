#!/usr/bin/env bash
# Retrains the overdrive network from scratch: renders the input audio,
# simulates the circuit over the knob grid, trains, exports the weights and
# the test fixtures, and writes REPORT.md.
#
#   tools/train/run.sh              full run; writes engine/model/my_model_weights.cpp,
#                                   tests/fixtures/trained/ and tools/train/REPORT.md
#   tools/train/run.sh --quick      tiny data and a few seconds of training, all output
#                                   kept in the work folder (checks the pipeline runs)
# Options: --work DIR (default tools/train/work/full, or /tmp/velkor-train-quick),
#          --minutes N (training time), --lr X (start learning rate),
#          --skip-data (reuse DIR/data.npz)
# The full run trains from scratch with the table kept exactly odd-symmetric
# (train.py --odd); the quick one starts from the engine's table.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
py=/usr/bin/python3

quick=0
work=""
minutes=40
lr=()
skip_data=0
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --work) work="$2"; shift ;;
    --minutes) minutes="$2"; shift ;;
    --lr) lr=(--lr "$2"); shift ;;
    --skip-data) skip_data=1 ;;
    *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

for tool in ngspice fluidsynth g++; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool missing; run scripts/setup.sh train" >&2; exit 1; }
done
$py -c "import torch, scipy" 2>/dev/null || { echo "run.sh: python3-torch/scipy missing; run scripts/setup.sh train" >&2; exit 1; }

if [ $quick -eq 1 ]; then
  work="${work:-/tmp/velkor-train-quick}"
  data_args=(--quick)
  train_args=(--odd --resume engine --minutes 0.1 --batch 16 --chunk 256 --chunks 4 --warmup 256)
  export_args=(--fixtures "$work/fixtures" --cpp "$work/my_model_weights.cpp")
  report="$work/REPORT.md"
else
  work="${work:-$here/work/full}"
  data_args=()
  train_args=(--odd --lr 3e-3 --minutes "$minutes")
  export_args=()
  report="$here/REPORT.md"
fi
mkdir -p "$work"
export OMP_NUM_THREADS=6
cd "$here"

stamp() { date +%s.%N; }
t0=$(stamp)
if [ $skip_data -eq 0 ] || [ ! -f "$work/data.npz" ]; then
  $py make_data.py --work "$work" "${data_args[@]}"
fi
# the table the engine has now, scored on the same held-out data
$py assess.py --work "$work" --out "$work/assess_before.json"
t1=$(stamp)
$py train.py --work "$work" "${train_args[@]}" "${lr[@]}"
t2=$(stamp)
$py assess.py --work "$work" --weights "$work/weights.npy" --out "$work/assess_after.json"
$py export.py --work "$work" "${export_args[@]}"
t3=$(stamp)
$py report.py --work "$work" --out "$report" --stamps "$t0" "$t1" "$t2" "$t3"
echo "run.sh: done; report: $report"
