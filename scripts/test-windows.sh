#!/usr/bin/env bash
# Cross-builds Velkor for Windows x86-64 and runs the Windows tests under wine,
# headless: the unit tests, the host tests loading Velkor.vst3 with
# LoadLibrary, the module's export/import check and the comparison of its
# output and its offscreen editor pictures with the Linux build's.
# Usage: scripts/test-windows.sh
# Environment: VELKOR_WINDOWS_BUILD_DIR (default build-windows),
#              VELKOR_LINUX_BUILD_DIR (default build), VELKOR_JOBS (default: cores).
set -euo pipefail
shopt -s inherit_errexit  # a failing step inside $(...) stops the script too
cd "$(dirname "$0")/.."
root=$PWD

build_dir=${VELKOR_WINDOWS_BUILD_DIR:-build-windows}
linux_build=${VELKOR_LINUX_BUILD_DIR:-build}
jobs=${VELKOR_JOBS:-$(nproc)}
reference_dir="$root/$build_dir/linux-reference"

bash scripts/setup.sh windows
VELKOR_JOBS=$jobs bash scripts/build-windows.sh "$build_dir" -DVELKOR_LINUX_REFERENCE_DIR="$reference_dir"

# Builds a Linux reference program, when the Windows build has its test,
# and prints its path (nothing when the Windows build has no such test).
linux_reference_program() {
  local target=$1
  grep -q "^build $target:" "$build_dir/build.ninja" || return 0
  if [ ! -f "$linux_build/CMakeCache.txt" ]; then
    cmake -S . -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
  fi
  cmake --build "$linux_build" -j "$jobs" --target "$target" >&2
  local program
  program=$(find "$linux_build" -name "$target" -type f -perm -u+x | head -n 1)
  if [ -z "$program" ]; then
    echo "test-windows: no $target in $linux_build" >&2
    exit 1
  fi
  echo "$program"
}

rm -rf "$reference_dir"
mkdir -p "$reference_dir"
# The Linux build renders the audio reference that the Windows module must match.
linux_render=$(linux_reference_program velkor_render)
[ -z "$linux_render" ] || "$linux_render" write "$reference_dir"
# The Linux build's pictures of the editor in the states the Windows build
# draws too.
linux_states=$(linux_reference_program velkor_editor_states)
[ -z "$linux_states" ] || "$linux_states" write "$reference_dir"
# The Linux build's drawing-stack bytes that the Windows build must match.
linux_drawing=$(linux_reference_program drawing_stack_render)
if [ -n "$linux_drawing" ]; then
  font=$(sed -n 's/^VELKOR_TEST_FONT:FILEPATH=//p' "$build_dir/CMakeCache.txt")
  if [ -z "$font" ]; then
    echo "test-windows: no test font in $build_dir" >&2
    exit 1
  fi
  "$linux_drawing" "$font" "$reference_dir/drawing_stack.raw"
fi

# A fresh wine prefix, no display, no Mono/Gecko installers; one persistent
# wine server for all tests (without it every test waits ~3 s for a server).
WINEPREFIX=$(mktemp -d /tmp/velkor-wine.XXXXXX)
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap stop_wine EXIT
wineserver -p30 </dev/null >/dev/null 2>&1
timeout 120 setarch x86_64 --addr-no-randomize wine cmd /c exit </dev/null >/dev/null 2>&1

timeout 900 ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 300
