/*
 * Compares two copies of a record file by position: records both hold yield one change per
 * differing field, and records only one holds yield a single change without a field.
 */
#include "hostdata/record_diff.h"

#include <cstring>

namespace murvendi {

std::vector<RecordChange> diff_records(const RecordInfo& info, std::string_view before, std::string_view after) {
  std::vector<RecordChange> out;
  const std::size_t size = info.size;
  // info.size must not be zero, since both counts divide by it.
  const std::uint64_t in_before = before.size() / size, in_after = after.size() / size;
  const std::uint64_t records = in_before > in_after ? in_before : in_after;
  for (std::uint64_t n = 0; n < records; ++n) {
    if (n >= in_before || n >= in_after) {
      out.push_back({n >= in_before ? RecordChange::ADDED : RecordChange::REMOVED, n, nullptr});
      continue;
    }
    const char* a = before.data() + n * size;
    const char* b = after.data() + n * size;
    if (std::memcmp(a, b, size) == 0) continue;
    for (const FieldInfo& f : info.fields) {
      // The change points at the field table's own entry, so that table must outlive the result.
      if (std::memcmp(a + f.offset, b + f.offset, f.size) != 0) out.push_back({RecordChange::FIELD, n, &f});
    }
  }
  return out;
}

}  // namespace murvendi
