#include "platform/heap.h"

#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/mman.h>

#include "support/game_builder.h"

namespace {

using murvendi::testing::read_file;

constexpr std::size_t kHuge = std::size_t{2} << 20;

// What the kernel says of its transparent huge pages; "" where it has none.
std::string huge_page_setting(const char* name) {
  try {
    return read_file(std::filesystem::path("/sys/kernel/mm/transparent_hugepage") / name);
  } catch (const std::runtime_error&) {
    return "";
  }
}

// The KiB of huge pages in the mapping that holds p, as /proc/self/smaps
// tells it; -1 where no mapping holds it.
long huge_kib_at(const void* p) {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  std::ifstream in("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    unsigned long lo = 0, hi = 0;
    char perms[8];
    if (std::sscanf(line.c_str(), "%lx-%lx %7s", &lo, &hi, perms) == 3) {
      inside = lo <= at && at < hi;
      continue;
    }
    long kib = 0;
    if (inside && std::sscanf(line.c_str(), "AnonHugePages: %ld kB", &kib) == 1) return kib;
  }
  return -1;
}

// Can this process have a huge page at all just now? A region of its own,
// aligned and advised, touched: the kernel may have none free to give.
bool huge_page_to_be_had() {
  void* region = ::mmap(nullptr, 2 * kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (region == MAP_FAILED) return false;
  auto* aligned = reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(region) + kHuge - 1) & ~(kHuge - 1));
  ::madvise(aligned, kHuge, MADV_HUGEPAGE);
  std::memset(aligned, 1, kHuge);
  return huge_kib_at(aligned) == 2048;
}

}  // namespace

// In a process of its own, started afresh as the program is: what the night
// allocates after the call begins on a huge page boundary and is backed by
// one huge page.
TEST(HeapDeathTest, WhatTheNightAllocatesLiesOnOneHugePage) {
#ifdef MURVENDI_UNDER_USER_MODE_EMULATOR
  GTEST_SKIP() << "qemu-user takes the advice for huge pages and does not pass it on";
#endif
  if (std::strtoull(huge_page_setting("hpage_pmd_size").c_str(), nullptr, 10) != kHuge ||
      huge_page_setting("enabled").find("[never]") != std::string::npos) {
    GTEST_SKIP() << "this system offers no huge pages of 2 MiB";
  }
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        murvendi::give_heap_a_huge_page();
        constexpr std::size_t kBytes = 512 * 1024;
        auto* p = static_cast<unsigned char*>(std::malloc(kBytes));
        std::memset(p, 1, kBytes);
        const bool aligned = reinterpret_cast<std::uintptr_t>(p) % kHuge == 0;
        const long kib = huge_kib_at(p);
        std::fprintf(stderr, "aligned %d, AnonHugePages %ld kB\n", aligned ? 1 : 0, kib);
        if (aligned && kib == 2048) std::_Exit(0);
        // Not the heap's fault where the system has no huge page to give.
        std::_Exit(aligned && !huge_page_to_be_had() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

#endif
