#!/usr/bin/env bash
# Puts the editor's two fonts and their licence texts into a folder:
#   Roboto-Regular.ttf    + Roboto-LICENSE.txt    (Debian fonts-roboto-unhinted, Apache-2.0)
#   Michroma-Regular.ttf  + Michroma-LICENSE.txt  (npm @fontsource/michroma, SIL OFL 1.1)
# Michroma ships only as WOFF2; it is converted once with woff2_decompress and
# kept in a cache outside the source tree. The fonts are never committed.
# Usage: scripts/fetch-fonts.sh OUTPUT_DIR
set -euo pipefail

out=${1:?usage: fetch-fonts.sh OUTPUT_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)

michroma_version=5.3.0
michroma_woff2=files/michroma-latin-400-normal.woff2
michroma_sha256=69c48c75c56f4ac34338a759787167f090fbc6e21addc9ce8522190c21b075db

roboto_dir=/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF
roboto_copyright=/usr/share/doc/fonts-roboto-unhinted/copyright
apache_text=/usr/share/common-licenses/Apache-2.0

cache=${XDG_CACHE_HOME:-$HOME/.cache}/velkor/fonts/michroma-$michroma_version

die() { echo "fetch-fonts: $*" >&2; exit 1; }

# A TrueType file starts with 00 01 00 00 (or 'true').
is_ttf() {
  local magic
  magic=$(head -c 4 "$1" | od -An -tx1 | tr -d ' \n')
  [ "$magic" = "00010000" ] || [ "$magic" = "74727565" ]
}

need_packages() {
  local p missing=0
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing=1
  done
  [ $missing -eq 0 ] || bash "$root/scripts/setup.sh" fonts
}

need_packages fonts-roboto-unhinted woff2
command -v npm >/dev/null || die "npm is needed to fetch @fontsource/michroma"

michroma_ok() {
  [ -f "$cache/Michroma-Regular.ttf" ] && [ -f "$cache/LICENSE" ] &&
    is_ttf "$cache/Michroma-Regular.ttf" &&
    [ "$(sha256sum "$cache/Michroma-Regular.ttf" | cut -d' ' -f1)" = "$michroma_sha256" ]
}

if ! michroma_ok; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && npm pack --silent "@fontsource/michroma@$michroma_version" >/dev/null)
  tar -xzf "$work"/fontsource-michroma-"$michroma_version".tgz -C "$work"
  [ -f "$work/package/$michroma_woff2" ] || die "package has no $michroma_woff2"
  cp "$work/package/$michroma_woff2" "$work/Michroma-Regular.woff2"
  woff2_decompress "$work/Michroma-Regular.woff2" >/dev/null
  is_ttf "$work/Michroma-Regular.ttf" || die "converted Michroma is not a TrueType file"
  got=$(sha256sum "$work/Michroma-Regular.ttf" | cut -d' ' -f1)
  [ "$got" = "$michroma_sha256" ] || die "Michroma-Regular.ttf has SHA-256 $got, expected $michroma_sha256"
  mkdir -p "$cache"
  cp "$work/Michroma-Regular.ttf" "$work/package/LICENSE" "$cache/"
  michroma_ok || die "could not fill the cache $cache"
fi

[ -f "$roboto_dir/Roboto-Regular.ttf" ] || die "missing $roboto_dir/Roboto-Regular.ttf"
is_ttf "$roboto_dir/Roboto-Regular.ttf" || die "$roboto_dir/Roboto-Regular.ttf is not a TrueType file"

mkdir -p "$out"
cp "$roboto_dir/Roboto-Regular.ttf" "$out/Roboto-Regular.ttf"
{
  cat "$roboto_copyright"
  if [ -f "$apache_text" ]; then
    printf '\n\n'
    cat "$apache_text"
  fi
} > "$out/Roboto-LICENSE.txt"
cp "$cache/Michroma-Regular.ttf" "$out/Michroma-Regular.ttf"
cp "$cache/LICENSE" "$out/Michroma-LICENSE.txt"
echo "fetch-fonts: Roboto-Regular.ttf and Michroma-Regular.ttf with licences in $out"
