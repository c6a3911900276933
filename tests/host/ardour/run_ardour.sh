#!/usr/bin/env bash
# Plays a clip through a VST3 bundle in Ardour 7, headless (Dummy backend),
# with a fresh HOME for every run.
#   run_ardour.sh test   BUNDLE WORKDIR
#       scanner check, session with the effect, takes at several settings,
#       save, reload in a new process, export again, check the audio
#   run_ardour.sh render BUNDLE WORKDIR CLIP.wav OUTDIR TAKES
#       one session, exports TAKES ("name:Param=value,...;...") to OUTDIR
#   run_ardour.sh control WORKDIR
#       the same kind of session without any plug-in (create, track with the
#       clip player, three exports, save, close): a failure here is Ardour's
# Exit status: 0 passed; 3 Ardour is missing or could not start a session;
# 1 any other failure (a crash during a session among them).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
mode=${1:?mode}
if [ "$mode" = control ]; then
  bundle=
  work=${2:?work dir}
else
  bundle=$(realpath "${2:?bundle}")
  work=${3:?work dir}
fi
if ! command -v ardour7-lua >/dev/null || [ ! -x /usr/lib/ardour7/ardour-vst3-scanner ]; then
  echo "ardour: Ardour 7 is not installed (ardour7-lua, ardour-vst3-scanner)" >&2
  exit 3
fi
# shellcheck source=fpu_flags.sh
source "$here/fpu_flags.sh"
echo "ardour: ARDOUR_FPU_FLAGS=${ARDOUR_FPU_FLAGS:-unset, Ardour detects the CPU}"
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
python=/usr/bin/python3

# Fresh configuration: Dummy backend visible, our bundle folder as the only
# VST3 path, the float WAV export preset and the clip player script.
# shellcheck source=ardour_home.sh
source "$here/ardour_home.sh"
ardour_home "$work"
config=$XDG_CONFIG_HOME/ardour7
mkdir -p "$config/export" "$config/scripts" "$work/takes"
cp "$here/export/"* "$config/export/"

if [ -n "$bundle" ]; then
  ardour_scan "$bundle" "$work"
  echo "ardour: scanner lists Velkor"
fi
plugin_type=VST3
[ "$mode" = control ] && plugin_type=none

session() {  # session MODE TAKES
  local log=$work/ardour-$1.log status=0
  VELKOR_MODE=$1 VELKOR_TAKES=$2 VELKOR_SESSION=$work/session VELKOR_EXPORT=$export_dir \
    VELKOR_PLUGIN=Velkor VELKOR_PLUGIN_TYPE=$plugin_type VELKOR_PLAYER="Velkor Test Clip" \
    VELKOR_FRAMES=$frames VELKOR_SETTLE=$settle \
    timeout 120 stdbuf -oL ardour7-lua "$here/velkor_session.lua" >"$log" 2>&1 || status=$?
  if [ $status -eq 0 ] && grep -q '^velkor: done' "$log"; then
    grep '^velkor:' "$log"
    return 0
  fi
  cat "$log"
  if [ $status -eq 124 ]; then
    echo "ardour: session $1 timed out" >&2
  elif [ $status -gt 128 ]; then
    echo "ardour: session $1 crashed: Ardour ended on signal $((status - 128))" >&2
  else
    echo "ardour: session $1 failed (exit status $status)" >&2
  fi
  # No session line and no crash: Ardour could not start a session here.
  if [ $status -le 128 ] && [ $status -ne 124 ] && ! grep -q '^velkor: session' "$log"; then
    exit 3
  fi
  exit 1
}

settle=144000
case "$mode" in
  test|control)
    clip=$work/sine.wav
    PYTHONPATH=$here $python "$here/check_takes.py" make-sine "$clip"
    export_dir=$work/takes
    ;;
  render)
    clip=$(realpath "${4:?clip}")
    export_dir=$(mkdir -p "${5:?out dir}" && realpath "$5")
    takes=${6:?takes}
    ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
$python "$here/make_clip_player.py" "$clip" "$config/scripts/velkor_test_clip.lua" "Velkor Test Clip"
frames=$($python -c "import wave,sys; print(wave.open(sys.argv[1]).getnframes())" "$clip")

if [ "$mode" = test ]; then
  session create "clean:Drive=0;driven:Drive=10;quiet:Input=3,Tone=3,Tight=1,Clipping=1,Output=2;settings:Output=7"
  session reload "reloaded"
  grep -q 'param 5 Output \[0, 10\] = 7' "$work/ardour-reload.log" || { echo "ardour: Output not restored" >&2; exit 1; }
  PYTHONPATH=$here $python "$here/check_takes.py" check "$export_dir"
elif [ "$mode" = control ]; then
  settle=0
  session create "first;second;third"
  for take in first second third; do
    [ -s "$export_dir/$take.wav" ] || { echo "ardour: control export $take missing" >&2; exit 1; }
  done
  echo "ardour: control session passed"
else
  session create "$takes"
  rm -rf "$export_dir/settle"
fi
