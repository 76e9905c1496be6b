/*
 * Prepares the heap first, then hands both arguments to run_main.
 */
#include "platform/heap.h"
#include "run/run_main.h"

int main(int argc, char** argv) {
  murvendi::give_heap_a_huge_page();
  return murvendi::run_main(argc, argv);
}
