#!/usr/bin/env bash
# Opens the effect's editor in Ardour 7's own GUI on a private Xvfb display
# and saves a screenshot of the screen (about 10 s; the ctest ardour_gui_editor
# runs it, or by hand):
#   gui_screenshot.sh BUNDLE WORKDIR OUT.png
# How: a session with the effect on a track is made headless (ardour7-lua);
# its saved window states then mark the effect's window as open, which the
# GUI restores when it loads the session. The configuration starts the Dummy
# backend without asking and skips the first-run wizard.
# Checks that a 600 x 400 child window exists and that it shows the editor as
# it opens (tests/fixtures/editor/editor@1x.png, 7 % colour tolerance).
# Exit status: 0 shown and checked; 3 Ardour or a tool is missing; 1 other.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bundle=$(realpath "${1:?bundle}")
work=${2:?work dir}
out=${3:?output png}
golden=$here/../../fixtures/editor/editor@1x.png
for tool in ardour ardour7-lua Xvfb xwd xwininfo convert compare python3; do
  command -v "$tool" >/dev/null || { echo "gui: $tool is not installed" >&2; exit 3; }
done
# shellcheck source=fpu_flags.sh
source "$here/fpu_flags.sh"
echo "gui: ARDOUR_FPU_FLAGS=${ARDOUR_FPU_FLAGS:-unset, Ardour detects the CPU}"
rm -rf "$work"
mkdir -p "$work" "$(dirname "$out")"
work=$(realpath "$work")

# shellcheck source=ardour_home.sh
source "$here/ardour_home.sh"
ardour_home "$work" '    <Option name="try-autostart-engine" value="1"/>' '  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device=""
               sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0"
               lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence"
               lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>'
config=$XDG_CONFIG_HOME/ardour7
touch "$config/.a7"  # Ardour 7 has run here before: no first-run wizard
ardour_scan "$bundle" "$work"

session=$work/session
VELKOR_SESSION=$session VELKOR_PLUGIN=Velkor timeout 120 ardour7-lua "$here/gui_session.lua" >"$work/session.log" 2>&1 ||
  { cat "$work/session.log"; echo "gui: the headless session failed" >&2; exit 1; }
window=$(sed -n 's/^velkor: window //p' "$work/session.log")
[ -n "$window" ] || { cat "$work/session.log"; echo "gui: no window name" >&2; exit 1; }
echo "gui: session made, effect window $window"
python3 - "$session/session.ardour" "$window" <<'PY'
import sys
import xml.etree.ElementTree as ET
path, name = sys.argv[1], sys.argv[2]
tree = ET.parse(path)
root = tree.getroot()
extra = root.find("Extra")
if extra is None:
    extra = ET.Element("Extra")
    script = root.find("Script")
    root.insert(list(root).index(script) if script is not None else len(root), extra)
ui = extra.find("UI")
if ui is None:
    ui = ET.SubElement(extra, "UI")
ET.SubElement(ui, "Window", {"name": name, "visible": "1", "x-off": "-1", "y-off": "-1", "x-size": "-1",
                             "y-size": "-1", "custom-ui": "1"})
tree.write(path, encoding="UTF-8", xml_declaration=True)
PY

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  sleep 1
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
fifo=$work/displayfd
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$fifo" >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 30 number <"$fifo" || { echo "gui: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$number
ardour --no-splash --no-announcements "$session" >"$work/ardour-gui.log" 2>&1 &
ardour_pid=$!
pids=("$ardour_pid" "${pids[@]}")

# The editor: an unnamed 600 x 400 child window once the GUI restored it.
editor=
for _ in $(seq 120); do
  kill -0 "$ardour_pid" 2>/dev/null || { tail -20 "$work/ardour-gui.log"; echo "gui: Ardour ended" >&2; exit 1; }
  editor=$(xwininfo -root -tree 2>/dev/null | awk '/\(has no name\): \(\)  600x400\+0\+0/ {print $1; exit}')
  [ -n "$editor" ] && break
  sleep 0.5
done
[ -n "$editor" ] || { tail -20 "$work/ardour-gui.log"; echo "gui: no editor window within 60 s" >&2; exit 1; }
sleep 3  # the first frames, and Ardour's own window around it
xwd -root -silent | convert xwd:- "$out"
xwd -id "$editor" -silent | convert xwd:- "$work/editor.png"
bad=$(compare -metric AE -fuzz 7% "$work/editor.png" "$golden" null: 2>&1 || true)
echo "gui: screenshot $out; editor window $editor differs from editor@1x.png in $bad pixels"
[ "$bad" = 0 ] || { echo "gui: the window does not show the editor as it opens" >&2; exit 1; }
echo "gui: passed"
