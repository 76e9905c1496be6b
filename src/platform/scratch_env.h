#pragma once
// A night off the record: a clock of its own, a console that is kept
// instead of shown, waits that only move that clock on, and a program path
// of the caller's choosing. File operations go to the wrapped Env (the real
// file system). The preview and simulation tools run their scratch
// nights on it, and tests use it to set the clock and read the console.

#include <memory>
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

  // Views of files kept from one night to the next: a file of the same
  // identity and length is seen again through the view an earlier night
  // made of it, whose pages are in place already, instead of being mapped
  // and its pages found again. For runs of many nights in one process
  // (simulate). Not on Windows, where a file with a view of it open cannot
  // have its length changed, as the commit may.
  bool keep_views = false;
  int open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) override;

  struct KeptView {
    FileId id;
    std::shared_ptr<const FileView> view;
  };

 private:
  std::vector<KeptView> kept_;
};

// Moves a clock reading on by ms milliseconds, across midnight and month
// ends as the calendar does.
void advance_clock(ClockReading& reading, unsigned long long ms);

}  // namespace murvendi
