#!/bin/bash
# Benchmarks two builds side by side on one pinned core, in alternating
# rounds so that machine noise hits both, and prints the median CPU time
# per frame of each benchmark with the load seen during the rounds.
#
#   bash scripts/bench-compare.sh BASE_BUILD NEW_BUILD [ROUNDS] [CORE]
#
# Each build folder needs bench/engine/engine_bench,
# bench/resampling/resampling_bench and (if built) bench/plugin/plugin_bench.
set -euo pipefail
base=${1:?base build folder}
new=${2:?new build folder}
rounds=${3:-5}
core=${4:-$(($(nproc) - 1))}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

run() {  # label build round
  local label=$1 build=$2 round=$3 b
  for b in engine/engine_bench resampling/resampling_bench plugin/plugin_bench; do
    [[ -x $build/bench/$b ]] || continue
    local load
    load=$(cut -d' ' -f1 /proc/loadavg)
    taskset -c "$core" "$build/bench/$b" --benchmark_filter='BM_MyModelProcess|BM_ResamplingKEL/44100|BM_PluginProcess/rate:44100|BM_StackKernel' \
      --benchmark_min_time=0.3 --benchmark_format=json 2>/dev/null >"$out/$label-$(basename "$b")-$round.json" || true
    echo "$load" >>"$out/$label-load"
  done
}

for r in $(seq "$rounds"); do
  run base "$base" "$r"
  run new "$new" "$r"
done

python3 - "$out" <<'PY'
import glob, json, os, statistics, sys
out = sys.argv[1]
frames = {"BM_MyModelProcess": 512, "BM_ResamplingKEL": 512, "BM_PluginProcess": 512, "BM_StackKernel": 512}
rows = {}
for label in ("base", "new"):
    for f in glob.glob(os.path.join(out, f"{label}-*.json")):
        try:
            data = json.load(open(f))
        except Exception:
            continue
        for b in data.get("benchmarks", []):
            if b.get("error_occurred"):
                continue
            name = b["name"]
            per = next(v for k, v in frames.items() if name.startswith(k))
            scale = {"ns": 1.0, "us": 1e3, "ms": 1e6}[b["time_unit"]]
            rows.setdefault(name, {}).setdefault(label, []).append(b["cpu_time"] * scale / per)
loads = {l: [float(x) for x in open(os.path.join(out, f"{l}-load")).read().split()] for l in ("base", "new")}
print(f"{'benchmark':58} {'base ns/frame':>14} {'new ns/frame':>13}")
for name in sorted(rows):
    r = rows[name]
    fmt = lambda v: f"{statistics.median(v):.1f}" if v else "-"
    print(f"{name:58} {fmt(r.get('base', [])):>14} {fmt(r.get('new', [])):>13}")
print(f"load (1-min average) during the rounds: base {min(loads['base']):.1f}-{max(loads['base']):.1f},"
      f" new {min(loads['new']):.1f}-{max(loads['new']):.1f} on {os.cpu_count()} cores")
PY
