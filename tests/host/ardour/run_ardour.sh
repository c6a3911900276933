#!/usr/bin/env bash
# Plays a clip through a VST3 bundle in Ardour 7, headless (Dummy backend),
# with a fresh HOME for every run.
#   run_ardour.sh test   BUNDLE WORKDIR
#       scanner check, session with the effect, takes at several settings,
#       save, reload in a new process, export again, check the audio
#   run_ardour.sh render BUNDLE WORKDIR CLIP.wav OUTDIR TAKES
#       one session, exports TAKES ("name:Param=value,...;...") to OUTDIR
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
mode=${1:?mode}
bundle=$(realpath "${2:?bundle}")
work=${3:?work dir}
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
python=/usr/bin/python3

# Fresh configuration: Dummy backend visible, our bundle folder as the only
# VST3 path, the float WAV export preset and the clip player script.
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
config=$XDG_CONFIG_HOME/ardour7
mkdir -p "$config/export" "$config/scripts" "$work/vst3" "$work/takes"
cat > "$config/config" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="plugin-path-vst3" value="$work/vst3"/>
  </Config>
</Ardour>
XML
cp "$here/export/"* "$config/export/"

# The session reads only the scanner's cache, and trusts it only when the
# module is older than the cache file in whole seconds: back-date the copy.
name=$(basename "$bundle")
cp -r "$bundle" "$work/vst3/$name"
find "$work/vst3/$name" -exec touch -d '-2 minutes' {} +
scan=$(LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -v "$work/vst3/$name" 2>&1)
if ! grep -q "Found Plugin: Velkor" <<<"$scan"; then
  echo "$scan"
  echo "ardour: the VST3 scanner does not list Velkor" >&2
  exit 1
fi
echo "ardour: scanner lists Velkor"

session() {  # session MODE TAKES
  VELKOR_MODE=$1 VELKOR_TAKES=$2 VELKOR_SESSION=$work/session VELKOR_EXPORT=$export_dir \
    VELKOR_PLUGIN=Velkor VELKOR_PLUGIN_TYPE=VST3 VELKOR_PLAYER="Velkor Test Clip" \
    VELKOR_FRAMES=$frames VELKOR_SETTLE=144000 \
    timeout 120 stdbuf -oL ardour7-lua "$here/velkor_session.lua" >"$work/ardour-$1.log" 2>&1 || {
      cat "$work/ardour-$1.log"
      echo "ardour: session $1 failed" >&2
      exit 1
    }
  grep '^velkor:' "$work/ardour-$1.log"
  grep -q '^velkor: done' "$work/ardour-$1.log"
}

case "$mode" in
  test)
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
else
  session create "$takes"
  rm -rf "$export_dir/settle"
fi
