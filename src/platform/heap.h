#pragma once

namespace murvendi {

// Lays the process's heap over one huge page where the system offers pages
// of 2 MiB for the asking (Linux's transparent huge pages, with the GNU C
// library's allocator): the few hundred KiB of buffers a night fills then
// cost one page fault, where each 4 KiB page of them cost one (a couple of
// microseconds each on a virtual machine; 250 of them on a large night).
// Anywhere else, or where the heap is not laid out as expected, it leaves
// the heap alone. It changes nothing the program does, only where its
// memory lies, and it cannot fail. To be called first thing in main, before
// the night allocates anything.
void give_heap_a_huge_page();

}  // namespace murvendi
