#include <iostream>

#include "tool_main.h"

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  int code = murvendi::tools::tool_main(args, std::cout, std::cerr);
  std::cout.flush();
  // A failed write of the output (a full disk, a closed pipe) is a failure.
  if (!std::cout) {
    std::cerr << "murvendi-tool: cannot write the output\n";
    return 1;
  }
  return code;
}
