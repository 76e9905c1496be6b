# Cross-build for 64-bit Raspberry Pi OS (arm64) with Debian's cross compiler,
# tests run under qemu-user:
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(MURVENDI_CROSS_TRIPLET aarch64-linux-gnu)
set(MURVENDI_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross-linux.cmake)
