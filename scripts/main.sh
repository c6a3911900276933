#!/usr/bin/env bash
# The main job: set up the machine, build the Velkor VST3 bundle, install it
# into ~/.vst3 and play the guitar clip through it in a host at a few knob
# settings, writing one WAV per setting to out/. The host is Ardour 7,
# headless. Only when Ardour cannot be installed or cannot start a session
# here does the project's own VST3 host harness render the same settings
# instead (the script says which it used and why); Ardour failing or crashing
# during the render fails the job.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/setup.sh core
no_ardour=""
bash scripts/setup.sh host || no_ardour="Ardour 7 could not be installed (scripts/setup.sh host failed)"
jobs=${VELKOR_JOBS:-$(nproc)}
build=${VELKOR_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$jobs" --target velkor_vst3 velkor_render_clip velkor_editor_snapshot

bundle=$build/Velkor.vst3
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Velkor.vst3"
cp -r "$bundle" "$HOME/.vst3/"
installed=$HOME/.vst3/Velkor.vst3
echo "main: installed $installed"

clip=tests/fixtures/audio/guitar_clip.wav
out=$root/out
mkdir -p "$out"
# name:settings, plain knob values (Drive, Tone, Output 0-10; Input in dB; switches 0/1).
settings=(
  "clean:Input=0,Tone=5,Drive=0,Tight=0,Clipping=0,Output=5"
  "crunch:Input=0,Tone=6,Drive=5,Tight=0,Clipping=0,Output=5"
  "lead:Input=0,Tone=7,Drive=10,Tight=1,Clipping=0,Output=5"
  "clipped:Input=0,Tone=5,Drive=8,Tight=0,Clipping=1,Output=4"
)
takes=$(IFS=';'; echo "${settings[*]}")

# Ardour's log: what the session printed, then why it ended (crash lines).
ardour_report() {
  local log=$build/main-ardour.log
  echo "main: last lines of $log:" >&2
  tail -n 25 "$log" | sed 's/^/  | /' >&2
  grep -hE 'munmap_chunk|free\(\)|malloc\(\)|double free|corrupted|Aborted|Segmentation fault|crashed|signal' \
    "$log" "$build"/main-ardour/ardour-*.log 2>/dev/null | head -n 5 | sed 's/^/  crash: /' >&2 || true
}

status=0
if [ -z "$no_ardour" ]; then
  tests/host/ardour/run_ardour.sh render "$installed" "$build/main-ardour" "$clip" "$out" "$takes" \
    >"$build/main-ardour.log" 2>&1 || status=$?
  if [ $status -eq 3 ]; then
    no_ardour="Ardour 7 could not start a session here"
    ardour_report
  elif [ $status -ne 0 ]; then
    echo "main: Ardour failed while rendering (exit status $status)" >&2
    ardour_report
    exit 1
  fi
fi
if [ -z "$no_ardour" ]; then
  host="Ardour 7 (headless, Dummy backend)"
else
  echo "main: $no_ardour; using the VST3 host harness"
  host="the project's VST3 host harness (velkor_render_clip)"
  for entry in "${settings[@]}"; do
    name=${entry%%:*}
    IFS=',' read -r -a knobs <<<"${entry#*:}"
    "$build/tests/host/velkor_render_clip" "$installed" "$clip" "$out/$name.wav" "${knobs[@]}"
  done
fi

echo "main: rendered $clip through Velkor in $host:"
for entry in "${settings[@]}"; do
  echo "  out/${entry%%:*}.wav  (${entry#*:})"
done

# The editor as it opens at the first setting, at twice the size.
first=${settings[0]#*:}
IFS=',' read -r -a knobs <<<"$first"
"$build/tests/host/velkor_editor_snapshot" "$installed/Contents/Resources" "$out/editor.png" 2 "${knobs[@]}"
echo "  out/editor.png  (the editor at 2x, $first)"
