// The record diff: which fields of which records differ between two copies
// of a record file, in the order of the records and of the layout.

#include "hostdata/record_diff.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hostdata/records.h"

namespace murvendi {
namespace {

std::string bytes_of(const std::vector<SECTDATA>& sectors) {
  std::string s(sectors.size() * sizeof(SECTDATA), '\0');
  if (!sectors.empty()) std::memcpy(s.data(), sectors.data(), s.size());
  return s;
}

// A change as "record FIELD", "record added" or "record removed".
std::vector<std::string> named(const std::vector<RecordChange>& changes) {
  std::vector<std::string> out;
  for (const RecordChange& c : changes) {
    std::string at = std::to_string(c.record);
    switch (c.kind) {
      case RecordChange::FIELD: out.push_back(at + " " + c.field->name); break;
      case RecordChange::ADDED: out.push_back(at + " added"); break;
      case RecordChange::REMOVED: out.push_back(at + " removed"); break;
    }
  }
  return out;
}

const RecordInfo& sectors() { return *record_info_for_file(QXSECT_DAT); }

TEST(RecordDiff, ChangedFieldsInRecordThenLayoutOrder) {
  std::vector<SECTDATA> before(4, zeroed<SECTDATA>());
  before[2].NAVHAZ = 10;
  std::vector<SECTDATA> after = before;
  after[3].WARP1 = 2;        // a later record first in the file order
  after[1].FTYPE = 2;        // listed after FIGHTERS, its layout neighbour before it
  after[1].FIGHTERS = -5;
  after[1].NULL2[5] = 1;     // unknown bytes count like any field
  after[2].BEACON.set("");   // the same empty text: no change
  EXPECT_EQ(named(diff_records(sectors(), bytes_of(before), bytes_of(after))),
            (std::vector<std::string>{"1 FIGHTERS", "1 FTYPE", "1 NULL2", "3 WARP1"}));
}

TEST(RecordDiff, ABytePastTheTextIsAChangeOfTheText) {
  std::vector<SECTDATA> before(2, zeroed<SECTDATA>());
  before[1].NEBULA.set("Veil");
  std::vector<SECTDATA> after = before;
  reinterpret_cast<unsigned char*>(&after[1])[10] = 'x';  // behind the four characters
  EXPECT_EQ(named(diff_records(sectors(), bytes_of(before), bytes_of(after))), std::vector<std::string>{"1 NEBULA"});
}

TEST(RecordDiff, RecordsOfOneCopyAloneAreAddedOrRemoved) {
  std::vector<SECTDATA> two(2, zeroed<SECTDATA>()), four(4, zeroed<SECTDATA>());
  four[1].NAVHAZ = 3;
  EXPECT_EQ(named(diff_records(sectors(), bytes_of(two), bytes_of(four))),
            (std::vector<std::string>{"1 NAVHAZ", "2 added", "3 added"}));
  EXPECT_EQ(named(diff_records(sectors(), bytes_of(four), bytes_of(two))),
            (std::vector<std::string>{"1 NAVHAZ", "2 removed", "3 removed"}));
  EXPECT_TRUE(diff_records(sectors(), "", "").empty());
}

TEST(RecordDiff, BytesAfterTheLastWholeRecordAreNoRecord) {
  std::vector<SECTDATA> one(1, zeroed<SECTDATA>());
  std::string before = bytes_of(one) + "abc", after = bytes_of(one) + std::string(sizeof(SECTDATA) - 1, 'z');
  EXPECT_TRUE(diff_records(sectors(), before, after).empty());
  EXPECT_EQ(named(diff_records(sectors(), before, after + "z")), std::vector<std::string>{"1 added"});
}

}  // namespace
}  // namespace murvendi
