/*
 * Opens an appended file at its first request, gives later callers the same handle, and forgets it
 * on close or drop.
 */
#include "hostdata/held_file.h"

#include "base/stop.h"
#include "platform/errors.h"
#include "platform/path.h"

namespace murvendi {

File* held_open(Env& env, const std::string& name, HeldFile& held) {
  if (!held.looked) {
    int err = env.open(name, OpenMode::Update, &held.file);
    if (err != 0 && err != E_FILE_NOT_FOUND) throw_runtime_error(err, "cannot open " + name_as_found(name) + " for update");
    // Set for a missing file too, which spares later calls another open; an open that throws
    // leaves it unset.
    held.looked = true;
  }
  return held.file.get();
}

void close_held(const std::string& name, HeldFile& held) {
  std::unique_ptr<File> file = std::move(held.file);
  held.looked = false;
  if (!file) return;
  int err = file->close();
  if (err != 0) throw_runtime_error(err, "cannot close " + name_as_found(name));
}

void drop_held(HeldFile& held) {
  held.file.reset();
  held.looked = false;
}

}  // namespace murvendi
