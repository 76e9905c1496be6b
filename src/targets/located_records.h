#pragma once
// A pass over the records of one sector that a survey has located: only
// those it counted there, and those the night has rewritten since, are read
// again, in the order a scan would visit them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hostdata/recfile.h"
#include "hostdata/records.h"

namespace murvendi {

// Does a survey's note of a file's records (element n for record n) still
// fit the file: as many records as the file has now, at least one?
template <class T>
bool located_fits(const std::vector<T>* located, RecFile& file) {
  return located != nullptr && located->size() >= 2 && located->size() == file.count();
}

// Which of a file's `total` records (element n for record n) the night has
// rewritten since the survey: those in `written` from `written_before` on.
inline std::vector<bool> rewritten_since(const std::vector<std::uint32_t>* written, std::size_t written_before,
                                         std::uint32_t total) {
  std::vector<bool> rewritten(total, false);
  if (written == nullptr) return rewritten;
  for (std::size_t i = written_before; i < written->size(); ++i) {
    if ((*written)[i] < total) rewritten[(*written)[i]] = true;
  }
  return rewritten;
}

// Visits, in order and as copies, every record of the file that a scan would
// visit (1 to the last) and that can lie in `sector` now: those whose
// location is `sector` in `located`, and those rewritten since the survey.
// Where `located` does not fit the file, or the sector is outside the
// universe, every record is scanned. The visit tests each record in full
// either way; it may rewrite the record it is given.
template <class R, class F>
void visit_in_sector(RecFile& file, const std::vector<std::uint16_t>* located,
                     const std::vector<std::uint32_t>* written, std::size_t written_before, std::uint16_t sector,
                     F&& visit) {
  if (!located_fits(located, file) || sector < 1 || sector > MAX_SECTOR) {
    file.scan<R>(visit, offsetof(R, LOCATION));
    return;
  }
  const std::uint32_t total = static_cast<std::uint32_t>(located->size());
  const std::vector<bool> rewritten = rewritten_since(written, written_before, total);
  for (std::uint32_t n = 1; n < total; ++n) {
    if ((*located)[n] != sector && !rewritten[n]) continue;
    const R record = file.get<R>(n);
    visit(n, record);
  }
}

}  // namespace murvendi
