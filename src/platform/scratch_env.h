#pragma once
// A night off the record: a clock of its own, a console that is kept
// instead of shown, waits that only move that clock on, and a program path
// of the caller's choosing. File operations go to the wrapped Env (the real
// file system). The preview and simulation tools run their scratch
// nights on it, and tests use it to set the clock and read the console.

#include <string>
#include <vector>

#include "platform/env.h"

namespace murvendi {

class ScratchEnv : public EnvWrapper {
 public:
  explicit ScratchEnv(Env* target = Env::Default()) : EnvWrapper(target) {}

  ClockReading clock;                  // what now() returns
  std::vector<std::string> console;    // every console line, in order
  std::vector<unsigned> sleeps;        // every wait asked for, in ms
  std::string program = "/opt/murvendi/MURVENDI.EXE";

  std::string program_path() override { return program; }
  ClockReading now() override { return clock; }
  void sleep_ms(unsigned ms) override;
  bool console_line(const std::string& text) override {
    console.push_back(text);
    return true;
  }
};

// Moves a clock reading on by ms milliseconds, across midnight and month
// ends as the calendar does.
void advance_clock(ClockReading& reading, unsigned long long ms);

}  // namespace murvendi
