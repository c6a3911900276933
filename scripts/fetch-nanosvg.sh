#!/usr/bin/env bash
# Fetches Debian 13's libnanosvg-dev (a header-only SVG parser) without
# touching the machine's apt configuration: a private source list, state and
# cache, then checks the package's SHA-256 and unpacks its headers into the
# dependency folder (default /opt/kit-deps/nanosvg; CMake looks there).
# Safe to run again: does nothing when the headers are already in place.
set -euo pipefail

dest=${KIT_NANOSVG_DIR:-/opt/kit-deps/nanosvg}
version=0.0~git20241219.ea6a6ac-1
sha256=9177e29af2cbffa6a2ccae15fb800260ecb51db5809a7e4b5ce70b4b4b73c629
deb=libnanosvg-dev_${version}_amd64.deb

if [ -f "$dest/include/nanosvg/nanosvg.h" ] && [ "$(cat "$dest/VERSION" 2>/dev/null)" = "$version" ]; then
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/parts" "$work/state/lists/partial" "$work/cache/archives/partial" "$work/get"
# The same Debian mirror the machine's own apt uses, for the next release.
mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' |
         awk '$2 == "bookworm" && $3 == "main" { print $1; exit }')
[ -n "$mirror" ] || { echo "fetch-nanosvg: the machine's apt sources name no bookworm main mirror" >&2; exit 1; }
echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror trixie main" >"$work/trixie.list"
opts=(-o Dir::Etc::SourceList="$work/trixie.list" -o Dir::Etc::SourceParts="$work/parts"
      -o Dir::State="$work/state" -o Dir::Cache="$work/cache"
      -o Dir::State::status=/var/lib/dpkg/status -o APT::Sandbox::User=root -q)
apt-get "${opts[@]}" update >/dev/null
(cd "$work/get" && apt-get "${opts[@]}" download "libnanosvg-dev=$version" >/dev/null)

echo "$sha256  $work/get/$deb" | sha256sum -c --quiet - || {
  echo "fetch-nanosvg: $deb does not have the expected SHA-256" >&2
  exit 1
}
dpkg-deb -x "$work/get/$deb" "$work/unpacked"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO mkdir -p "$dest/include/nanosvg"
$SUDO cp "$work/unpacked/usr/include/nanosvg/nanosvg.h" "$dest/include/nanosvg/"
$SUDO cp "$work/unpacked/usr/share/doc/libnanosvg-dev/copyright" "$dest/"
echo "$version" | $SUDO tee "$dest/VERSION" >/dev/null
echo "fetch-nanosvg: headers in $dest/include"
