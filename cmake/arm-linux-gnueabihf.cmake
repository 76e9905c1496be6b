# Cross-build for 32-bit Raspberry Pi OS (armhf) with Debian's cross compiler,
# tests run under qemu-user:
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(MURVENDI_CROSS_TRIPLET arm-linux-gnueabihf)
set(MURVENDI_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross-linux.cmake)

# GCC notes, for many a std::vector iterator, that its parameter passing
# changed in GCC 7.1; everything here is built with one newer compiler.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
