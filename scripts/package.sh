#!/usr/bin/env bash
# Builds the packages for board operators, into out/:
#
#   scripts/package.sh           the Debian package murvendi_<version>_<arch>.deb,
#                                checked with lintian
#   scripts/package.sh windows   murvendi-<version>-windows-x64.zip, from the
#                                mingw-w64 cross build (scripts/package-windows.sh)
#
# The version is the project's (CMakeLists.txt). Run as root on Debian or
# Ubuntu it installs what the build needs, as the other scripts do;
# otherwise it stops with the apt-get line.
#
#   DEBFULLNAME, DEBEMAIL   the package's Maintainer (default: MURVENDI maintainers)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
umask 022

version=$(sed -n 's/^project(murvendi VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt)
if [ -z "$version" ]; then
  echo "package: no 'project(murvendi VERSION ...)' line in CMakeLists.txt" >&2
  exit 1
fi
jobs=${MURVENDI_JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p out

# --- the Debian package ------------------------------------------------------
deb() {
  scripts/prereqs.sh --no-tests dpkg-dev lintian man-db

  local changelog_version
  changelog_version=$(sed -n '1s/^murvendi (\([^)]*\)).*/\1/p' packaging/debian/changelog)
  if [ "$changelog_version" != "$version" ]; then
    echo "package: packaging/debian/changelog begins with version '$changelog_version'," \
      "the project is $version: add an entry for $version" >&2
    exit 1
  fi

  local arch build stage deb
  arch=$(dpkg --print-architecture)
  build=$root/build-deb
  stage=$build/stage
  deb=out/murvendi_${version}_${arch}.deb

  # Debian's build flags (hardening included). The test libraries are not
  # needed, and the build must not even look for them.
  local cxxflags ldflags
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
  ldflags=$(dpkg-buildflags --get LDFLAGS)
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DMURVENDI_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DMURVENDI_TOOLS=ON -DMURVENDI_WERROR=OFF \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
  cmake --build "$build" -j "$jobs"

  rm -rf "$stage"
  DESTDIR=$stage cmake --install "$build" --strip >"$build/install.log"
  # The compiler's version string is of no use in the package. The .note.*
  # sections (build id, ABI tag, properties) stay: they are what tools and
  # the loader read.
  strip --remove-section=.comment \
    "$stage/usr/lib/murvendi/murvendi" "$stage/usr/bin/murvendi-tool"

  local doc=$stage/usr/share/doc/murvendi
  install -m 644 packaging/debian/copyright "$doc/copyright"
  gzip -9n -c packaging/debian/changelog >"$doc/changelog.gz"
  gzip -9n "$stage"/usr/share/man/man1/*.1

  mkdir -p "$stage/DEBIAN"
  install -m 644 packaging/debian/conffiles "$stage/DEBIAN/conffiles"
  install -m 755 packaging/debian/postrm "$stage/DEBIAN/postrm"
  # Every conffile must be in the package, and every file under etc/ a conffile.
  local f
  while read -r f; do
    [ -f "$stage$f" ] || { echo "package: conffile $f is not in the package" >&2; exit 1; }
  done <packaging/debian/conffiles
  while read -r f; do
    grep -qxF "${f#"$stage"}" packaging/debian/conffiles ||
      { echo "package: ${f#"$stage"} is not listed in packaging/debian/conffiles" >&2; exit 1; }
  done < <(find "$stage/etc" -type f)

  # The libraries the binaries need, as dpkg-shlibdeps finds them; it wants
  # a debian/control to read, so it runs in a directory of its own.
  local shlibs=$build/shlibs depends
  rm -rf "$shlibs" && mkdir -p "$shlibs/debian"
  printf 'Source: murvendi\n\nPackage: murvendi\nArchitecture: any\n' >"$shlibs/debian/control"
  if ! depends=$(cd "$shlibs" && dpkg-shlibdeps -O \
    -e"$stage/usr/lib/murvendi/murvendi" -e"$stage/usr/bin/murvendi-tool" 2>"$build/shlibdeps.log" |
    sed -n 's/^shlibs:Depends=//p'); then
    cat "$build/shlibdeps.log" >&2
    echo "package: dpkg-shlibdeps failed" >&2
    exit 1
  fi
  if [ -z "$depends" ]; then
    cat "$build/shlibdeps.log" >&2
    echo "package: dpkg-shlibdeps found no dependencies" >&2
    exit 1
  fi

  local size maintainer
  size=$(du -sk --apparent-size --exclude=DEBIAN "$stage" | cut -f1)
  maintainer="${DEBFULLNAME:-MURVENDI maintainers} <${DEBEMAIL:-maintainers@murvendi.invalid}>"
  # Written into sed's replacement below: its own \, & and | would be read
  # as sed's.
  maintainer=$(printf '%s\n' "$maintainer" | sed -e 's/[\\&|]/\\&/g')
  sed -e "s|@VERSION@|$version|" -e "s|@ARCH@|$arch|" -e "s|@MAINTAINER@|$maintainer|" \
    -e "s|@INSTALLED_SIZE@|$size|" -e "s|@DEPENDS@|$depends|" \
    packaging/debian/control.in >"$stage/DEBIAN/control"
  (cd "$stage" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z |
    xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
  chmod 644 "$stage/DEBIAN/md5sums" "$stage/DEBIAN/control"

  dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
  echo "package: built $deb"
  dpkg-deb --info "$deb" | sed -n '/Package:/,/Description:/p'
  echo "package: lintian $deb"
  lintian --fail-on error --display-info --tag-display-limit 0 "$deb"
  echo "package: $deb passes lintian"
}

# --- the Windows zip -----------------------------------------------------------
# Laid out by a script of its own: the zip's files, texts and checks.
windows() {
  MURVENDI_JOBS=$jobs scripts/package-windows.sh "$version"
}

case "${1:-deb}" in
  deb) deb ;;
  windows) windows ;;
  -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
  *) echo "Usage: scripts/package.sh [deb|windows]" >&2; exit 2 ;;
esac
