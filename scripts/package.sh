#!/usr/bin/env bash
# Builds the packages for board operators, into out/:
#
#   scripts/package.sh           the Debian package murvendi_<version>_<arch>.deb
#                                of this machine's architecture, built with
#                                dpkg-buildpackage from debian/ and checked
#                                with lintian
#   scripts/package.sh arm64     the same, cross-built for a 64-bit Raspberry
#   scripts/package.sh armhf     Pi OS (arm64) or a 32-bit one (armhf)
#   scripts/package.sh windows   murvendi-<version>-windows-x64.zip, from the
#                                mingw-w64 cross build (scripts/package-windows.sh)
#
# The version is the project's (CMakeLists.txt); debian/changelog must begin
# with an entry of that version. Run as root on Debian or Ubuntu it installs
# what the build needs (for arm64 and armhf: the cross compilers and the
# architecture's zlib, dpkg --add-architecture included), as the other
# scripts do; otherwise it stops with the apt-get line.
#
#   DEBFULLNAME, DEBEMAIL   the package's Maintainer (default: MURVENDI maintainers)
set -euo pipefail
source "$(dirname "$0")/common.sh"
umask 022

version=$(sed -n 's/^project(murvendi VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt)
if [ -z "$version" ]; then
  echo "package: no 'project(murvendi VERSION ...)' line in CMakeLists.txt" >&2
  exit 1
fi
mkdir -p out

# --- the Debian package ------------------------------------------------------
deb() {
  local arch=${1:-} native
  native=$(dpkg --print-architecture 2>/dev/null || echo unknown)
  [ -n "$arch" ] || arch=$native
  prereqs --no-tests dpkg-dev debhelper lintian man-db zlib1g-dev
  local cross=()
  if [ "$arch" != "$native" ]; then
    prereqs --no-tests --arch "$arch" "crossbuild-essential-$arch" "zlib1g-dev:$arch"
    # Only the package is built; its tests run under qemu from the cross build.
    cross=(-a"$arch" -Pnocheck)
    export DEB_BUILD_OPTIONS="nocheck${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}"
  fi

  local changelog_version
  changelog_version=$(sed -n '1s/^murvendi (\([^)]*\)).*/\1/p' debian/changelog)
  if [ "$changelog_version" != "$version" ]; then
    echo "package: debian/changelog begins with version '$changelog_version'," \
      "the project (CMakeLists.txt) is $version: add an entry for $version" >&2
    exit 1
  fi

  # dpkg-buildpackage builds inside the source tree and writes the package
  # beside it: it works on a copy, so the tree stays clean and each
  # architecture's build has a directory of its own.
  local build=$root/build-deb-$arch src deb
  src=$build/murvendi-$version
  deb=out/murvendi_${version}_${arch}.deb
  rm -rf "$build"
  mkdir -p "$src"
  tar -C "$root" --exclude=./.git --exclude='./build*' --exclude=./out --exclude='./obj-*' \
    --exclude=./debian/murvendi --exclude=./debian/.debhelper --exclude=./debian/tmp -cf - . |
    tar -C "$src" -xf -
  local maintainer
  maintainer="${DEBFULLNAME:-MURVENDI maintainers} <${DEBEMAIL:-maintainers@murvendi.invalid}>"
  # Written into sed's replacement below: its own \, & and | would be read
  # as sed's.
  maintainer=$(printf '%s\n' "$maintainer" | sed -e 's/[\\&|]/\\&/g')
  sed -i "s|^Maintainer: .*|Maintainer: $maintainer|" "$src/debian/control"

  echo "package: dpkg-buildpackage -us -uc -b ${cross[*]} (log: ${build#"$root"/}/build.log)"
  if ! (cd "$src" && dpkg-buildpackage -us -uc -b -j"$jobs" "${cross[@]}") >"$build/build.log" 2>&1; then
    tail -n 40 "$build/build.log" >&2
    echo "package: dpkg-buildpackage failed; the whole log is ${build#"$root"/}/build.log" >&2
    exit 1
  fi
  [ -f "$build/murvendi_${version}_${arch}.deb" ] ||
    { echo "package: dpkg-buildpackage made no murvendi_${version}_${arch}.deb" >&2; exit 1; }
  mkdir -p out
  cp "$build/murvendi_${version}_${arch}.deb" "$deb"
  echo "package: built $deb"
  dpkg-deb --info "$deb" | sed -n '/Package:/,/Description:/p'
  echo "package: lintian $deb"
  # Warnings fail it too. Nothing is overridden; an override would go into
  # debian/murvendi.lintian-overrides, each with its reason on the line above.
  lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb"
  echo "package: $deb passes lintian"
}

# --- the Windows zip -----------------------------------------------------------
# Laid out by a script of its own: the zip's files, texts and checks.
windows() {
  MURVENDI_JOBS=$jobs scripts/package-windows.sh "$version"
}

case "${1:-deb}" in
  deb) deb ;;
  arm64|armhf) deb "$1" ;;
  windows) windows ;;
  -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
  *) echo "Usage: scripts/package.sh [deb|arm64|armhf|windows]" >&2; exit 2 ;;
esac
