#!/usr/bin/env bash
# Cross-builds the program, the tools and the tests for a Raspberry Pi
# (arm64: 64-bit Raspberry Pi OS; armhf: 32-bit) with Debian's cross
# compiler, warnings as errors, runs the whole test suite under qemu-user,
# then scripts/cross-night.sh: nights and tools of that build against the
# amd64 build's, byte for byte. Exits non-zero on any failure.
#
#   scripts/cross-test.sh arm64|armhf   build in build-ARCH/ beside this folder
#   MURVENDI_JOBS=N                     compile and test jobs (default: all CPUs)
#
# The programs run under qemu-user with the target's own Debian libraries
# (libc6:ARCH, libstdc++6:ARCH, installed here as a foreign architecture).
set -euo pipefail
source "$(dirname "$0")/common.sh"

arch=${1:-}
case $arch in
  arm64) triplet=aarch64-linux-gnu ;;
  armhf) triplet=arm-linux-gnueabihf ;;
  *) echo "usage: scripts/cross-test.sh arm64|armhf" >&2; exit 2 ;;
esac
build=build-$arch

# GoogleTest and zlib (the tools read gzip-compressed logs) are the
# target's own Debian packages, installed beside the host's; CLI11 is
# header-only and checked by prereqs.sh itself.
prereqs "g++-$triplet" qemu-user "libc6:$arch" "libstdc++6:$arch" "libgtest-dev:$arch" "zlib1g-dev:$arch"

# The amd64 build's optimisation without its debugging information, which
# is most of a cross build's compile time and nothing qemu can use.
started=$SECONDS
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="cmake/$triplet.cmake" \
  -DMURVENDI_WERROR=ON -DMURVENDI_TESTS=ON -DMURVENDI_TOOLS=ON \
  -DMURVENDI_SANITIZE=OFF -DMURVENDI_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" >/dev/null
cmake --build "$build" -j "$jobs"
echo "cross-test $arch: built in $((SECONDS - started)) s"

# Every test of the native suite, nothing left out: the programs that the
# tests start run under qemu-user too.
started=$SECONDS
ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$jobs"
echo "cross-test $arch: tests ran in $((SECONDS - started)) s"

started=$SECONDS
scripts/cross-night.sh "$arch" "$build"
echo "cross-test $arch: nights compared in $((SECONDS - started)) s"
