#!/usr/bin/env bash
# Cross-builds the drawing stack for Windows x86-64 (static mingw-w64
# libraries): pixman, FreeType, libpng and cairo (image surface, PNG support)
# from Debian's own source packages, zlib from libz-mingw-w64-dev.
# The result is cached, keyed by the source package versions, the compiler and
# this script; a second run only checks the key.
# Prints the install prefix (include/, lib/, lib/pkgconfig/) on stdout; the
# build log goes to stderr.
# Usage: scripts/build-windows-graphics.sh
# Environment: VELKOR_MINGW_GRAPHICS_CACHE (cache folder, default
#              ${XDG_CACHE_HOME:-$HOME/.cache}/velkor/mingw-graphics),
#              VELKOR_APT_LOCK (lock around apt calls, default /tmp/apt.lock),
#              JOBS (parallel jobs, default: number of cores).
set -euo pipefail

script_path=$(readlink -f "$0")
triple=x86_64-w64-mingw32
cache_root=${VELKOR_MINGW_GRAPHICS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velkor/mingw-graphics}
apt_lock=${VELKOR_APT_LOCK:-/tmp/apt.lock}
jobs=${JOBS:-$(nproc)}
# Debian source package names; cairo is built last, on top of the others.
packages=(pixman freetype libpng1.6 cairo)
# Patches left out: build-system changes that do not apply to a static
# Windows build of the library alone (cairo's symbol export list clashes with
# its win32 .def file; the others touch perf utilities and maintainer mode).
skip_patches=(cairo:01_build_perf_utils.patch cairo:02_am-maintainer-mode.patch
              cairo:03_export-symbols.patch)

log() { echo "build-windows-graphics: $*" >&2; }
die() { log "$*"; exit 1; }

mkdir -p "$cache_root"
exec 9>"$cache_root/.lock"
flock 9

# A private apt folder holding only deb-src entries, for the bookworm suites
# of the repositories the machine's apt already uses; the machine's apt
# configuration is left alone.
apt_dir=$cache_root/apt
mkdir -p "$apt_dir/parts" "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' |
  awk -v keyring="$keyring" '$2 ~ /^bookworm(-updates|-security)?$/ && $3 == "main" {
         print "deb-src [signed-by=" keyring "] " $1 " " $2 " main" }' |
  sort -u >"$apt_dir/sources.list.new"
[ -s "$apt_dir/sources.list.new" ] ||
  die "the machine's apt sources have no bookworm main entries to take source packages from"
if ! cmp -s "$apt_dir/sources.list.new" "$apt_dir/sources.list"; then
  mv "$apt_dir/sources.list.new" "$apt_dir/sources.list"
  rm -f "$apt_dir/state/lists/"*_Sources* "$apt_dir/updated"
else
  rm -f "$apt_dir/sources.list.new"
fi
apt_opts=(-o Dir::Etc::SourceList="$apt_dir/sources.list"
          -o Dir::Etc::SourceParts="$apt_dir/parts"
          -o Dir::State="$apt_dir/state"
          -o Dir::State::status=/var/lib/dpkg/status
          -o Dir::Cache="$apt_dir/cache"
          -o APT::Sandbox::User=root -q)
# Calls that go to the network wait for other apt users of the machine.
private_apt() { flock "$apt_lock" "$@" "${apt_opts[@]}"; }

# The source index is refreshed once a day (or when missing).
if [ -z "$(find "$apt_dir/updated" -mmin -1440 2>/dev/null)" ]; then
  log "updating the private source index"
  if private_apt apt-get update >"$apt_dir/update.log" 2>&1; then
    touch "$apt_dir/updated"
  elif ! ls "$apt_dir/state/lists/"*_Sources* >/dev/null 2>&1; then
    cat "$apt_dir/update.log" >&2
    die "apt-get update failed and no source index is cached"
  else
    log "apt-get update failed; using the cached source index"
  fi
fi

# For each package: the files apt would fetch ('URI' name size hash lines).
declare -A uris versions
for pkg in "${packages[@]}"; do
  list=$(apt-get source --print-uris "$pkg" "${apt_opts[@]}" 2>/dev/null | grep "^'" || true)
  [ -n "$list" ] || die "no source package '$pkg' in the private index"
  uris[$pkg]=$list
  dsc=$(awk '$2 ~ /\.dsc$/ {print $2}' <<<"$list")
  v=${dsc#"${pkg}_"}
  versions[$pkg]=${v%.dsc}
done

zlib_version=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev 2>/dev/null) ||
  die "libz-mingw-w64-dev is not installed (bash scripts/setup.sh windows)"
cc=$triple-gcc-posix
command -v "$cc" >/dev/null || die "$cc not found (bash scripts/setup.sh windows)"
for tool in autoreconf libtoolize dpkg-source make; do
  command -v "$tool" >/dev/null || die "$tool not found (bash scripts/setup.sh windows)"
done
# The compiler and the Windows headers and C runtime it builds against.
toolchain_packages=(gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64)
cc_version="$("$cc" --version | head -n 1);$(dpkg-query -W -f='${Package} ${Version};' \
  "${toolchain_packages[@]}" 2>/dev/null || true)"

key_text=$(
  for pkg in "${packages[@]}"; do echo "$pkg ${versions[$pkg]}"; done
  echo "libz-mingw-w64-dev $zlib_version"
  echo "cc $cc_version"
  sha256sum "$script_path" | cut -d' ' -f1
)
key=$(sha256sum <<<"$key_text" | cut -c1-16)
prefix=$cache_root/$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

start=$(date +%s)
log "building into $prefix"
sed 's/^/  /' <<<"$key_text" | head -n -1 >&2

# Downloads (kept across keys), each checked against the signed index's hash.
# Files the archive no longer serves are noted; the .orig tarball is required.
downloads=$cache_root/sources
mkdir -p "$downloads"
declare -A missing
for pkg in "${packages[@]}"; do
  while read -r uri name size hash; do
    uri=${uri//\'/}
    [ -f "$downloads/$name" ] && continue
    if flock "$apt_lock" /usr/lib/apt/apt-helper -o APT::Sandbox::User=root \
         download-file "$uri" "$downloads/$name.part" "$hash" >/dev/null 2>&1; then
      mv "$downloads/$name.part" "$downloads/$name"
    else
      rm -f "$downloads/$name.part"
      missing[$pkg]+=" $name"
    fi
  done <<<"${uris[$pkg]}"
done

work=$(mktemp -d "$cache_root/work.XXXXXX")
stage=$prefix.partial.$$
# A failed build keeps its work folder (and logs) for a look.
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/include" "$stage/lib/pkgconfig"

# Unpacks a source package into $work/<pkg> with its Debian patches applied
# (less the skipped ones); a package whose Debian part is missing from the
# archive is built from its .orig tarball alone.
unpack() {
  local pkg=$1 version=${versions[$1]} dsc dir
  dsc=$downloads/${pkg}_$version.dsc
  dir=$work/$pkg
  if [ -z "${missing[$pkg]:-}" ]; then
    (cd "$work" && dpkg-source --skip-patches -x "$dsc" "$pkg" >/dev/null 2>&1) ||
      die "dpkg-source -x $dsc failed"
    if [ -f "$dir/debian/patches/series" ]; then
      local patch
      while read -r patch _; do
        case "$patch" in ''|'#'*) continue ;; esac
        if [[ " ${skip_patches[*]} " == *" $pkg:$patch "* ]]; then
          log "$pkg: leaving out $patch"
          continue
        fi
        patch -d "$dir" -p1 -s -N <"$dir/debian/patches/$patch" ||
          die "$pkg: $patch does not apply"
      done <"$dir/debian/patches/series"
    fi
  else
    local upstream=${version%-*} orig
    upstream=${upstream#*:}
    orig=$(ls "$downloads/${pkg}_$upstream.orig.tar."* 2>/dev/null | head -n 1)
    [ -n "$orig" ] || die "$pkg: the archive serves neither${missing[$pkg]} nor an .orig tarball"
    log "$pkg: the archive does not serve${missing[$pkg]}; building the .orig tarball"
    mkdir -p "$dir"
    tar -xf "$orig" -C "$dir" --strip-components=1
  fi
}

export CC=$cc AR=$triple-ar RANLIB=$triple-ranlib STRIP=$triple-strip \
       NM=$triple-nm RC=$triple-windres
export PKG_CONFIG=pkg-config PKG_CONFIG_LIBDIR=$stage/lib/pkgconfig
unset PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR
# No _FORTIFY_SOURCE: mingw's C runtime has no __memcpy_chk and friends.
export CFLAGS="-O2 -U_FORTIFY_SOURCE"
export CPPFLAGS="-I$stage/include -U_FORTIFY_SOURCE"
export LDFLAGS="-L$stage/lib"
configure_common=(--host=$triple --build="$(gcc -dumpmachine)" --prefix="$stage"
                  --enable-static --disable-shared --disable-dependency-tracking)

run() {  # run <log name> <command...>: output to a log, shown on failure
  local name=$1; shift
  if ! "$@" >"$work/$name.log" 2>&1; then
    grep -E -i -B2 -A3 'error|undefined reference' "$work/$name.log" | tail -n 40 >&2
    die "failed: $* (log: $work/$name.log)"
  fi
}

# zlib: Debian's mingw-w64 static build, copied so the prefix stands alone.
cp /usr/$triple/include/zlib.h /usr/$triple/include/zconf.h "$stage/include/"
cp /usr/$triple/lib/libz.a "$stage/lib/"
cat >"$stage/lib/pkgconfig/zlib.pc" <<PC
prefix=$stage
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: zlib
Description: zlib compression library
Version: $(sed -n 's/^Version: //p' /usr/$triple/lib/pkgconfig/zlib.pc)
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
PC

for pkg in "${packages[@]}"; do unpack "$pkg"; done

# libpng: a Debian patch edits Makefile.am, so regenerate the build system.
build_libpng() (
  log "libpng ${versions[libpng1.6]}"
  cd "$work/libpng1.6"
  run libpng-autoreconf autoreconf -fi
  run libpng-configure ./configure "${configure_common[@]}" --disable-tests
  run libpng-build make -j "$jobs" libpng16.la
  run libpng-install make install-libLTLIBRARIES install-pkgincludeHEADERS \
    install-nodist_pkgincludeHEADERS install-pkgconfigDATA install-header-links \
    install-library-links install-libpng-pc
)

# FreeType: with the zlib above (its own copy clashes with libpng's), the rest
# of its optional dependencies off as in Debian's build (harfbuzz, bzip2) or
# not needed for outline fonts (brotli for WOFF2, png for colour bitmaps).
build_freetype() (
  log "freetype ${versions[freetype]}"
  cd "$work/freetype"
  run freetype-configure ./configure "${configure_common[@]}" --with-zlib=yes \
    --without-bzip2 --without-harfbuzz --without-brotli --without-png
  run freetype-build make -j "$jobs"
  run freetype-install make install
)

build_pixman() (
  log "pixman ${versions[pixman]}"
  cd "$work/pixman"
  run pixman-configure ./configure "${configure_common[@]}" --disable-gtk \
    --disable-libpng --disable-openmp
  run pixman-build make -j "$jobs" -C pixman
  run pixman-install make -C pixman install
  run pixman-install-pc make install-pkgconfigDATA
)

# cairo 1.16: the release tarball's build system as it is (the patches left
# in change sources only), only src/ (no test suite), image surface with
# FreeType and PNG, no win32 surfaces or fonts.
build_cairo() (
  log "cairo ${versions[cairo]}"
  cd "$work/cairo"
  # Without the win32 surfaces nothing asks for the UTF-8 to UTF-16
  # conversion that cairo's own fopen needs on Windows.
  export CPPFLAGS="$CPPFLAGS -DCAIRO_HAS_UTF8_TO_UTF16=1"
  run cairo-configure ./configure "${configure_common[@]}" \
    --disable-gtk-doc --disable-silent-rules \
    --enable-ft --enable-png --disable-fc --disable-win32 --disable-win32-font \
    --disable-xlib --disable-xcb --disable-xlib-xrender --disable-quartz \
    --disable-script --disable-ps --disable-pdf --disable-svg --disable-tee \
    --disable-xml --disable-gobject --disable-interpreter --disable-trace \
    --disable-symbol-lookup --disable-gl --disable-glesv2 --disable-egl
  # cairo's warning flags force _FORTIFY_SOURCE=2 behind the preprocessor's
  # back (-Wp,...), which the -U above does not undo.
  sed -i 's/-Wp,-D_FORTIFY_SOURCE=2//g' src/Makefile
  run cairo-build make -j "$jobs" -C src libcairo.la
  run cairo-install make -C src install-libLTLIBRARIES install-cairoincludeHEADERS \
    install-nodist_cairoincludeHEADERS install-pkgconfigDATA
)

# libpng, FreeType and pixman are independent of each other; cairo needs all.
pids=()
for step in build_libpng build_freetype build_pixman; do
  "$step" & pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || die "a library failed to build"; done
build_cairo

# pixman and FreeType mark their API dllexport even when built static, which
# would make every module linking them export it: drop the objects' linker
# directives, after checking that they hold nothing but -export: entries.
for lib in "$stage/lib/"*.a; do
  [ -L "$lib" ] && continue
  objects=$work/objects/$(basename "$lib")
  mkdir -p "$objects"
  (cd "$objects" && $triple-ar x "$lib")
  directives=0
  for object in "$objects"/*; do
    $triple-objcopy --dump-section .drectve="$object.drectve" "$object" "$object.copy" 2>/dev/null || true
    [ -f "$object.drectve" ] || continue
    directives=1
    other=$(tr -d '\0' <"$object.drectve" | tr ' ' '\n' | grep -v -e '^-export:' -e '^$' || true)
    [ -z "$other" ] || die "$(basename "$lib"): $(basename "$object") has linker directives other than exports: $other"
  done
  if [ $directives = 1 ]; then
    log "$(basename "$lib"): removing its dllexport directives"
    $triple-objcopy --remove-section .drectve "$lib"
  fi
done

rm -rf "$stage/share" "$stage/bin" "$stage/lib/"*.la
# The .pc files name the cache folder they were built in.
sed -i "s|$stage|$prefix|g" "$stage/lib/pkgconfig/"*.pc
{
  echo "$key_text" | head -n -1
  echo "script $(sha256sum "$script_path" | cut -d' ' -f1)"
} >"$stage/VERSIONS"
touch "$stage/.complete"
rm -rf "$work"
rm -rf "$prefix"
mv "$stage" "$prefix"
log "done in $(( $(date +%s) - start )) s: $(du -sh "$prefix/lib" | cut -f1) of libraries"
echo "$prefix"
