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

// Visits, in order and as copies, every record of the file that a scan would
// visit (1 to the last) and that can lie in `sector` now: those whose
// location is `sector` in `located` (element n for record n), and those
// listed in `written` from `written_before` on. Where `located` does not fit
// the file (none, or not as many records as the file has now) or the sector
// is outside the universe, every record is scanned. The visit tests each
// record in full either way; it may rewrite the record it is given.
template <class R, class F>
void visit_in_sector(RecFile& file, const std::vector<std::uint16_t>* located,
                     const std::vector<std::uint32_t>* written, std::size_t written_before, std::uint16_t sector,
                     F&& visit) {
  if (located == nullptr || located->size() < 2 || located->size() != file.count() || sector < 1 ||
      sector > MAX_SECTOR) {
    file.scan<R>(visit);
    return;
  }
  const std::uint32_t total = static_cast<std::uint32_t>(located->size());
  std::vector<std::uint32_t> records;
  for (std::uint32_t n = 1; n < total; ++n) {
    if ((*located)[n] == sector) records.push_back(n);
  }
  if (written != nullptr && written_before < written->size()) {
    for (std::size_t i = written_before; i < written->size(); ++i) {
      if ((*written)[i] >= 1 && (*written)[i] < total) records.push_back((*written)[i]);
    }
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
  }
  for (std::uint32_t n : records) {
    const R record = file.get<R>(n);
    visit(n, record);
  }
}

}  // namespace murvendi
