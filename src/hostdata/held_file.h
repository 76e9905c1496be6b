#pragma once
// A file of the game that the night appends to (the message files, the
// game's log), opened at its first use and held until the night closes the
// game's files, so that a record costs no open of its own. A file found
// missing stays missing for the night: only the game creates its files, and
// nothing else may touch them while the night runs.

#include <memory>
#include <string>

#include "platform/env.h"

namespace murvendi {

struct HeldFile {
  bool looked = false;  // the first use has been (file empty: missing)
  std::unique_ptr<File> file;
};

// The held file, opened for update at its first use: nullptr where the
// game has none. Any other failure of the open is checked (the runtime
// error of the open).
File* held_open(Env& env, const std::string& name, HeldFile& held);
// Closes a held file, checked as any close of a game file; the next use
// opens it anew.
void close_held(const std::string& name, HeldFile& held);
// Lets it go unchecked: the night is ending with an error already.
void drop_held(HeldFile& held);

}  // namespace murvendi
