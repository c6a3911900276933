#!/usr/bin/env bash
# Runs a Windows test program under wine on a private Xvfb display, in a wine
# prefix with a wine server of its own, and takes all three down afterwards.
# The window tests need an X display while the rest of the Windows suite runs
# headless; wine's desktop process keeps the display of whichever program
# started it, so the two cannot share one wine server.
# Usage: [VELKOR_WINE_DPI=dpi] run_on_xvfb.sh program.exe [args...]
set -euo pipefail

if ! command -v Xvfb >/dev/null; then
  echo "run_on_xvfb: Xvfb is not installed (Debian xvfb; bash scripts/setup.sh windows)" >&2
  exit 1
fi

work=$(mktemp -d /tmp/velkor-wine-display.XXXXXX)
xvfb_pid=
cleanup() {
  WINEPREFIX="$work/prefix" wineserver -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "run_on_xvfb: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
display=$(tr -d '\n' <"$work/display")
[ -n "$display" ] || { echo "run_on_xvfb: Xvfb reported no display" >&2; exit 1; }

mkdir "$work/prefix"
export DISPLAY=":$display" WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
# Address-space randomisation off, as for every wine run of the tests: with it,
# wine now and then finds its fixed shared-data address taken and exits at once.
run_wine() { setarch x86_64 --addr-no-randomize wine "$@"; }
wineserver -p30 </dev/null >/dev/null 2>&1 || { echo "run_on_xvfb: wineserver did not start" >&2; exit 1; }
timeout 120 setarch x86_64 --addr-no-randomize wine cmd /c exit </dev/null >"$work/prefix.log" 2>&1 ||
  { echo "run_on_xvfb: the wine prefix could not be made:" >&2; tail -20 "$work/prefix.log" >&2; exit 1; }
# VELKOR_WINE_DPI: the system's dots per inch (wine's LogPixels), for the
# programs started from here on.
if [ -n "${VELKOR_WINE_DPI:-}" ]; then
  run_wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$VELKOR_WINE_DPI" /f \
    </dev/null >/dev/null 2>&1
fi
run_wine "$@"
