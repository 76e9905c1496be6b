# What the Linux cross toolchain files share: Debian's <triplet>-gcc and
# <triplet>-g++, which build against the cross root /usr/<triplet>, and
# qemu-user to run what they build. The including file sets
# CMAKE_SYSTEM_PROCESSOR, MURVENDI_CROSS_TRIPLET and MURVENDI_QEMU first.
set(MURVENDI_CROSS_ROOT /usr/${MURVENDI_CROSS_TRIPLET})

set(CMAKE_C_COMPILER ${MURVENDI_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${MURVENDI_CROSS_TRIPLET}-g++)

# Look for libraries, headers and packages in the cross root, and in "/"
# for the target's Debian -dev packages of a foreign architecture
# (zlib1g-dev:arm64 puts its library in /usr/lib/aarch64-linux-gnu, which
# is searched for this target's triplet only): the host's own libraries,
# in /usr/lib/x86_64-linux-gnu, are never picked up. Programs still come
# from the host.
set(CMAKE_FIND_ROOT_PATH ${MURVENDI_CROSS_ROOT} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest (and test discovery at build time) run every test program under
# qemu-user. The programs find their dynamic loader and libraries where the
# target's own Debian packages put them (libc6:arm64, libstdc++6:arm64 ...,
# which scripts/cross-test.sh installs), not through qemu's -L <cross root>:
# with -L, qemu shows the guest the cross root in place of any path that
# exists there, "/" included, so a listing of "/" holds only bin, include
# and lib, and the case-insensitive lookup of a game directory that the
# configuration has upper-cased (/TMP/...) finds nothing.
set(CMAKE_CROSSCOMPILING_EMULATOR ${MURVENDI_QEMU})
