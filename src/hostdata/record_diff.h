#pragma once
// What differs between two copies of a record file, field by field by the
// field tables: for the preview of a night and for the tests that check
// what a night changed.

#include <cstdint>
#include <string_view>
#include <vector>

#include "hostdata/layouts.h"

namespace murvendi {

struct RecordChange {
  enum Kind {
    FIELD,    // one field of a record held by both copies
    ADDED,    // a record at the end of the later copy
    REMOVED,  // a record at the end of the earlier copy
  };
  Kind kind = FIELD;
  std::uint64_t record = 0;
  const FieldInfo* field = nullptr;  // FIELD only
};

// The changes from `before` to `after`, the bytes of two copies of a file of
// `info`'s records: records in ascending order, the fields of a record in
// layout order. Bytes after the last whole record are no record and are
// left to the caller.
std::vector<RecordChange> diff_records(const RecordInfo& info, std::string_view before, std::string_view after);

}  // namespace murvendi
