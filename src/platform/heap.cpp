#include "platform/heap.h"

#include <cstdint>
#include <cstdlib>  // and with it __GLIBC__, where that is the C library

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define MURVENDI_HUGE_HEAP 1
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace murvendi {

#ifdef MURVENDI_HUGE_HEAP

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// The least room left below the boundary: more than any chunk freed before
// main could hold, so that the filler below can only come from the top.
constexpr std::size_t kLead = 64 * 1024;

// The huge page's size as the kernel gives it; 0 where it has none.
std::size_t huge_page_size() {
  int fd = ::open("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[32];
  ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return 0;
  text[got] = '\0';
  return static_cast<std::size_t>(std::strtoull(text, nullptr, 10));
}

std::uintptr_t heap_end() { return reinterpret_cast<std::uintptr_t>(::sbrk(0)); }

}  // namespace

void give_heap_a_huge_page() {
  // Other sizes (16 KiB pages make them 32 MiB) would cost more to clear
  // than the faults they save.
  if (huge_page_size() != kHugePage) return;
  // The night's larger buffers from the heap as well, and a heap that is
  // never given back in part: that would split the huge page again.
  if (::mallopt(M_MMAP_THRESHOLD, 16 << 20) != 1 || ::mallopt(M_TRIM_THRESHOLD, 64 << 20) != 1) return;

  // The allocator's chunks: a header of two words before the bytes handed
  // out. A request this large comes from the free end of the heap (the top
  // chunk), which it first extends far enough to hold a whole huge page
  // past the next boundary; handed back, it leaves that end where it was.
  constexpr std::size_t kWord = sizeof(std::size_t);
  constexpr std::size_t kProbe = 2 * kHugePage + 2 * kLead;
  void* probe = std::malloc(kProbe);
  if (probe == nullptr) return;
  const std::uintptr_t top = reinterpret_cast<std::uintptr_t>(probe) - 2 * kWord;
  const bool in_heap = reinterpret_cast<std::uintptr_t>(probe) + kProbe <= heap_end();
  std::free(probe);
  if (!in_heap) return;

  // A filler up to the first boundary kLead on, so that what the night
  // allocates next begins on it (a chunk's size is the request and one
  // word). The filler is never touched or freed: it holds address space,
  // not memory. The headers written so far lie below the boundary, so no
  // page of the huge one has been touched before the advice.
  const std::uintptr_t boundary = (top + 2 * kWord + kLead + kHugePage - 1) & ~(kHugePage - 1);
  void* filler = std::malloc(boundary - 2 * kWord - top - kWord);
  if (filler != probe) {
    std::free(filler);  // served from elsewhere: the heap is not as expected
    return;
  }
  if (heap_end() < boundary + kHugePage) return;
  static_cast<void>(::madvise(reinterpret_cast<void*>(boundary), kHugePage, MADV_HUGEPAGE));
}

#else

void give_heap_a_huge_page() {}

#endif

}  // namespace murvendi
