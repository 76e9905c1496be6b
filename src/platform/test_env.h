#pragma once
// Test doubles of the platform layer: a clock that a test sets, a console it
// reads, a wait that only moves that clock, and a program path of its
// choosing. File operations go to the wrapped Env (the real file system).
// The preview and simulation tools use it too, to run a night off the record.

#include <string>
#include <vector>

#include "platform/env.h"

namespace murvendi {

class TestEnv : public EnvWrapper {
 public:
  explicit TestEnv(Env* target = Env::Default()) : EnvWrapper(target) {}

  ClockReading clock;                  // what now() returns
  std::vector<std::string> console;    // every console line, in order
  std::vector<unsigned> sleeps;        // every wait asked for, in ms
  std::string program = "/opt/murvendi/MURVENDI.EXE";
  bool console_fails = false;          // simulate a closed console

  std::string program_path() override { return program; }
  ClockReading now() override { return clock; }
  void sleep_ms(unsigned ms) override;
  bool console_line(const std::string& text) override {
    if (console_fails) return false;
    console.push_back(text);
    return true;
  }
};

// Moves a clock reading on by ms milliseconds, across midnight and month
// ends as the calendar does.
void advance_clock(ClockReading& c, unsigned long long ms);

}  // namespace murvendi
