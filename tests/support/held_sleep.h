#pragma once
// The tests' own sleep for the built programs (held_sleep/held_sleep.cpp):
// a program started with it returns from every wait at once, or when the
// test opens a gate. Where the shim is not built (other than Linux) the
// program waits for real, as it does for the operator, and the tests that
// use it only take longer.

#include <filesystem>
#include <string>

namespace murvendi::testing {

// A file whose creation lets every held sleeper go. Opened at the latest
// when it goes out of scope, so that a failed assertion never leaves a
// program waiting.
class SleepGate {
 public:
  explicit SleepGate(std::filesystem::path file) : file_(std::move(file)) {}
  ~SleepGate() { open(); }
  SleepGate(const SleepGate&) = delete;
  SleepGate& operator=(const SleepGate&) = delete;
  void open();
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
};

// The start of a shell command line ("NAME='value' ... "): the program's
// waits return at once, or, with a gate, once it is open. Empty where the
// shim is not built.
std::string held_sleep_prefix(const SleepGate* gate = nullptr);

#ifndef _WIN32
// The same for a program about to be exec'd by this (child) process.
void held_sleep_in_this_process(const SleepGate* gate = nullptr);
#endif

}  // namespace murvendi::testing
