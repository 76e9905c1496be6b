// One libFuzzer target: the entry point named by MURVENDI_FUZZ_TARGET. A
// problem it reports is a finding like a crash: printed, then abort().

#include <cstdio>
#include <cstdlib>

#include "support/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const murvendi::testing::FuzzTarget* target = murvendi::testing::fuzz_target(MURVENDI_FUZZ_TARGET);
  if (target == nullptr) std::abort();
  std::string problem = target->run(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "MURVENDI fuzz finding (%s): %s\n", MURVENDI_FUZZ_TARGET, problem.c_str());
    std::abort();
  }
  return 0;
}
