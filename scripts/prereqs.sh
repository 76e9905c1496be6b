#!/usr/bin/env bash
# Checks the build prerequisites; as root on a Debian-like system installs
# what is missing, otherwise stops with the exact install line.
# Usage: scripts/prereqs.sh [--no-tests] [extra-debian-package ...]
#   --no-tests  for a build with -DMURVENDI_TESTS=OFF: no test libraries
set -euo pipefail

tests=1
if [ "${1:-}" = --no-tests ]; then
  tests=0
  shift
fi

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
check() {  # check <debian-package> <test...>
  local pkg=$1; shift
  if ! "$@" >/dev/null 2>&1; then need+=("$pkg"); fi
}
check cmake command -v cmake
check g++ command -v g++
check make command -v make
if [ "$tests" = 1 ]; then
  check libgtest-dev test -f /usr/include/gtest/gtest.h
fi
for pkg in "$@"; do
  if command -v dpkg-query >/dev/null 2>&1; then
    have_pkg "$pkg" || need+=("$pkg")
  fi
done

[ ${#need[@]} -eq 0 ] && exit 0

line="apt-get install -y --no-install-recommends ${need[*]}"
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "Installing missing prerequisites: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
  exit 0
fi
echo "Missing prerequisites: ${need[*]}" >&2
echo "Install them with:  sudo $line" >&2
exit 1
