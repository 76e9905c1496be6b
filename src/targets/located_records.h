#pragma once
// A pass over the records of one sector that a survey has located: only
// those it counted there, and those the night has rewritten since, are read
// again, in the order a scan would visit them.

#include <algorithm>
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

// Goes through records 1 to total - 1 of a file in order: again(n) for
// each that the night has rewritten since the survey (those in `written`
// from `written_before` on), as_surveyed(n) for every other. A night
// rewrites few records, so the records between two of them go by in a
// loop of their own, which as_surveyed's test of the survey's note alone
// keeps short.
template <class AsSurveyed, class Again>
void since_survey(std::uint32_t total, const std::vector<std::uint32_t>* written, std::size_t written_before,
                  AsSurveyed&& as_surveyed, Again&& again) {
  std::vector<std::uint32_t> rewritten;
  if (written != nullptr) {
    for (std::size_t i = written_before; i < written->size(); ++i) {
      if ((*written)[i] >= 1 && (*written)[i] < total) rewritten.push_back((*written)[i]);
    }
    std::sort(rewritten.begin(), rewritten.end());
    rewritten.erase(std::unique(rewritten.begin(), rewritten.end()), rewritten.end());
  }
  std::uint32_t n = 1;
  for (std::uint32_t next : rewritten) {
    for (; n < next; ++n) as_surveyed(n);
    again(next);
    n = next + 1;
  }
  for (; n < total; ++n) as_surveyed(n);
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
  const std::uint16_t* placed = located->data();
  auto read_and_visit = [&](std::uint32_t n) {
    const R record = file.get<R>(n);
    visit(n, record);
  };
  since_survey(static_cast<std::uint32_t>(located->size()), written, written_before,
               [&](std::uint32_t n) {
                 if (placed[n] == sector) read_and_visit(n);
               },
               read_and_visit);
}

}  // namespace murvendi
