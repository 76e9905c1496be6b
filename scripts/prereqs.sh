#!/usr/bin/env bash
# Checks the build prerequisites; as root on a Debian-like system installs
# what is missing, otherwise stops with the exact install line.
# Usage: scripts/prereqs.sh [--no-tests] [--no-tools] [--arch ARCH] [extra-debian-package ...]
#   --no-tests  for a build with -DMURVENDI_TESTS=OFF: no test libraries
#   --no-tools  for a build with -DMURVENDI_TOOLS=OFF: no CLI11, which only
#               murvendi-tool's command lines need
#   --arch ARCH another architecture whose packages (name:ARCH) are wanted:
#               added to dpkg's architectures first (dpkg --add-architecture)
set -euo pipefail

tests=1
tools=1
arch=
while [ $# -gt 0 ]; do
  case $1 in
    --no-tests) tests=0 ;;
    --no-tools) tools=0 ;;
    --arch) [ $# -ge 2 ] || { echo "prereqs: --arch needs an architecture" >&2; exit 2; }
            arch=$2; shift ;;
    *) break ;;
  esac
  shift
done

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
check() {  # check <debian-package> <test...>
  local pkg=$1; shift
  if ! "$@" >/dev/null 2>&1; then need+=("$pkg"); fi
}
check cmake command -v cmake
check g++ command -v g++
check make command -v make
if [ "$tools" = 1 ]; then
  check libcli11-dev test -f /usr/include/CLI/CLI.hpp
  # history and last-night read gzip-compressed rotated run logs with zlib.
  check zlib1g-dev test -f /usr/include/zlib.h
fi
if [ "$tests" = 1 ]; then
  check libgtest-dev test -f /usr/include/gtest/gtest.h
fi
for pkg in "$@"; do
  if command -v dpkg-query >/dev/null 2>&1; then
    have_pkg "$pkg" || need+=("$pkg")
  fi
done

[ ${#need[@]} -eq 0 ] && exit 0

# A foreign architecture's packages (name:ARCH, or all of them with --arch)
# can be installed only once dpkg knows the architecture and apt has read
# its lists.
foreign=()
native=$(dpkg --print-architecture 2>/dev/null || echo none)
wanted=()
[ -n "$arch" ] && wanted+=("$arch")
for pkg in "${need[@]}"; do
  case $pkg in *:*) wanted+=("${pkg##*:}") ;; esac
done
for a in "${wanted[@]}"; do
  if [ "$a" != "$native" ] && ! dpkg --print-foreign-architectures | grep -qxF "$a" &&
     ! printf '%s\n' "${foreign[@]}" | grep -qxF "$a"; then
    foreign+=("$a")
  fi
done

line="apt-get install -y --no-install-recommends ${need[*]}"
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "Installing missing prerequisites: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  for a in "${foreign[@]}"; do
    echo "Adding the architecture $a to dpkg"
    dpkg --add-architecture "$a"
  done
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
  exit 0
fi
echo "Missing prerequisites: ${need[*]}" >&2
for a in "${foreign[@]}"; do echo "First add their architecture:  sudo dpkg --add-architecture $a && sudo apt-get update" >&2; done
echo "Install them with:  sudo $line" >&2
exit 1
