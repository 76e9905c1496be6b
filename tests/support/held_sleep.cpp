#include "support/held_sleep.h"

#include <cstdlib>
#include <fstream>
#include <utility>
#include <vector>

namespace murvendi::testing {

namespace {

using Variables = std::vector<std::pair<std::string, std::string>>;

Variables variables(const SleepGate* gate) {
  Variables set;
#ifdef MURVENDI_HELD_SLEEP_SO
#ifdef MURVENDI_PROGRAM_EMULATOR
  // The emulator is a program of the build machine: the shim goes to the
  // program it runs, not to the emulator itself.
  set.emplace_back("QEMU_SET_ENV", std::string("LD_PRELOAD=") + MURVENDI_HELD_SLEEP_SO);
#else
  set.emplace_back("LD_PRELOAD", MURVENDI_HELD_SLEEP_SO);
#endif
  // A sanitizer build wants its runtime loaded first; the shim is loaded
  // before it and intercepts nothing the sanitizer needs.
  const char* asan = std::getenv("ASAN_OPTIONS");
  set.emplace_back("ASAN_OPTIONS", std::string("verify_asan_link_order=0") + (asan && *asan ? ":" + std::string(asan) : ""));
  if (gate) set.emplace_back("MURVENDI_HELD_SLEEP_GATE", gate->file().string());
#else
  (void)gate;
#endif
  return set;
}

}  // namespace

void SleepGate::open() {
  if (!std::filesystem::exists(file_)) std::ofstream(file_) << "open\n";
}

std::string held_sleep_prefix(const SleepGate* gate) {
  std::string prefix;
  for (const auto& [name, value] : variables(gate)) prefix += name + "='" + value + "' ";
  return prefix;
}

#ifndef _WIN32
void held_sleep_in_this_process(const SleepGate* gate) {
  for (const auto& [name, value] : variables(gate)) ::setenv(name.c_str(), value.c_str(), 1);
}
#endif

}  // namespace murvendi::testing
