#!/usr/bin/env bash
# Checks the build prerequisites; as root on a Debian-like system installs
# what is missing, otherwise stops with the exact install line.
# Usage: scripts/prereqs.sh [--no-tests] [--no-tools] [extra-debian-package ...]
#   --no-tests  for a build with -DMURVENDI_TESTS=OFF: no test libraries
#   --no-tools  for a build with -DMURVENDI_TOOLS=OFF: no CLI11, which only
#               murvendi-tool's command lines need
set -euo pipefail

tests=1
tools=1
while [ $# -gt 0 ]; do
  case $1 in
    --no-tests) tests=0 ;;
    --no-tools) tools=0 ;;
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

# A package of another architecture (libstdc++6:arm64, for running a cross
# build under qemu-user) needs that architecture known to dpkg first.
foreign=()
for pkg in "${need[@]}"; do
  case $pkg in
    *:*)
      a=${pkg##*:}
      if [ "$a" != "$(dpkg --print-architecture)" ] && ! dpkg --print-foreign-architectures | grep -qx "$a"; then
        foreign+=("$a")
      fi
      ;;
  esac
done

line="apt-get install -y --no-install-recommends ${need[*]}"
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "Installing missing prerequisites: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  for a in "${foreign[@]}"; do dpkg --add-architecture "$a"; done
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
  exit 0
fi
echo "Missing prerequisites: ${need[*]}" >&2
for a in "${foreign[@]}"; do echo "First add their architecture:  sudo dpkg --add-architecture $a && sudo apt-get update" >&2; done
echo "Install them with:  sudo $line" >&2
exit 1
