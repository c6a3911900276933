#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again.
# Usage: scripts/setup.sh [core|train|host|windows|fuzz|fonts|artwork|graphics|all]...  (default: all)
set -euo pipefail

core=(build-essential cmake ninja-build pkg-config libeigen3-dev libstb-dev libx11-dev libxtst-dev libxres-dev xvfb
      juce-modules-source-data libgtest-dev libgmock-dev libbenchmark-dev
      python3 python3-numpy sox clang-format)
train=(ngspice fluidsynth fluid-soundfont-gm python3-torch python3-scipy)
host=(ardour xvfb x11-utils x11-apps imagemagick)  # the GUI screenshot: xwininfo, xwd, convert and compare
windows=(g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64 wine wine64
         libz-mingw-w64-dev dpkg-dev autoconf automake libtool make patch xz-utils
         debian-archive-keyring fonts-roboto-unhinted libcairo2-dev libfreetype-dev)
windows+=(xvfb)  # the editor window tests run wine on an Xvfb display
fuzz=(clang-14 libclang-rt-14-dev)
# The editor's fonts (scripts/fetch-fonts.sh also needs npm) and the artwork generator.
fonts=(fonts-roboto-unhinted woff2 npm)
artwork=(fonts-roboto-unhinted woff2 python3 python3-cairo python3-pil python3-numpy)
# The editor kit: cairo drawing, FreeType text, stb_image decoding, test fonts.
# nanosvg (header-only) is fetched separately below: it is packaged only from
# Debian 13 on.
graphics=(libcairo2-dev libfreetype-dev libstb-dev fonts-roboto-unhinted)

want_nanosvg=0
groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(all)

want=()
for g in "${groups[@]}"; do
  case "$g" in
    core) want+=("${core[@]}") ;;
    train) want+=("${train[@]}") ;;
    host) want+=("${host[@]}") ;;
    windows) want+=("${windows[@]}") ;;
    fuzz) want+=("${fuzz[@]}") ;;
    fonts) want+=("${fonts[@]}") ;;
    artwork) want+=("${artwork[@]}") ;;
    graphics) want+=("${graphics[@]}"); want_nanosvg=1 ;;
    all) want+=("${core[@]}" "${host[@]}" "${windows[@]}" "${fuzz[@]}" "${graphics[@]}" "${artwork[@]}" "${fonts[@]}"); want_nanosvg=1 ;;
    *) echo "setup: unknown group '$g'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${want[@]}"; do
  # An npm that came with another Node.js install (it conflicts with Debian's) serves as well.
  [ "$p" = npm ] && command -v npm >/dev/null && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

[ "$want_nanosvg" -eq 1 ] && bash "$(dirname "$0")/fetch-nanosvg.sh"
exit 0
