#include "support/record_domains.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "hostdata/layouts.h"
#include "hostdata/record_diff.h"

namespace murvendi::testing {

bool valid_owner(std::uint16_t code, std::size_t players) {
  return code == 0 || code <= players || is_corporation_code(code) || code >= 65526;
}

namespace {

// The numbers a counted or ranged field may hold, both ends included.
struct Range {
  double lo, hi;
};

std::optional<Range> range_of(const std::string& name, const Domains& d) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double sectors = d.sectors;
  if (name == "NAVHAZ") return Range{0, 100};
  if (name == "FIGHTERS") return Range{0, inf};
  if (name == "CREDITS" || name == "TOLLCREDITS") return Range{0, std::numeric_limits<double>::max()};
  if (name == "CORBOMITE") return Range{0, 1000};
  if (name == "LOCATION" || name == "DESTINATION" || name == "MURVENDAL") return Range{1, sectors};
  if (name == "FTYPE") return Range{0, 2};
  if (name == "CITLEVEL") return Range{0, 7};
  if (name == "PLANETTYPE") return Range{0, 6};
  if (name == "ONPLANET") return Range{0, 0};
  return std::nullopt;
}

// How far v lies outside r: 0 inside, infinite when v is not a number.
double distance(double v, Range r) {
  if (std::isnan(v)) return std::numeric_limits<double>::infinity();
  if (v < r.lo) return r.lo - v;
  if (v > r.hi) return v - r.hi;
  return 0.0;
}

// A changed field must hold a value of its domain, with one allowance: a
// value that was already outside it (a damaged record the game never
// writes) may stay outside where the night's arithmetic works on it as it
// stands, so long as it ends no further out than it was.
bool in_domain(const FieldInfo& f, const unsigned char* before, const unsigned char* record, const Domains& d) {
  if (f.kind == FieldKind::TEXT) return record[f.offset] <= f.capacity;
  if (f.kind == FieldKind::BLOCK) return true;
  const std::string name = f.name;
  double v = field_number(f, record);
  if (name == "OWNER" || name == "FOWNER" || name == "MOWNER") return valid_owner(static_cast<std::uint16_t>(v), d.players);
  std::optional<Range> r = range_of(name, d);
  if (!r) return true;
  double now = distance(v, *r);
  if (now == 0.0) return true;
  if (before == nullptr || !std::isfinite(v)) return false;
  return now <= distance(field_number(f, before), *r);
}

template <class R>
std::string_view bytes_of(const std::vector<R>& records) {
  return {reinterpret_cast<const char*>(records.data()), records.size() * sizeof(R)};
}

// Only what changed is looked at: the fields diff_records finds changed,
// and every field of a record added at the end.
template <class R>
void check(const char* file, const std::vector<R>& a, const std::vector<R>& b, const Domains& d,
           std::vector<std::string>& out) {
  const RecordInfo* info = record_info_for_file(file);
  if (a.size() != b.size()) out.push_back(std::string(file) + " changed its number of records");
  // A value the game held in the same field of one of the file's records
  // may be moved as it stands (a relocation carries the old home sector's
  // fields to the new one): the night made nothing new of it.
  auto held_before = [&](const FieldInfo& f, const unsigned char* value) {
    for (const R& r : a) {
      if (std::memcmp(reinterpret_cast<const unsigned char*>(&r) + f.offset, value + f.offset, f.size) == 0) return true;
    }
    return false;
  };
  auto look = [&](std::size_t i, const FieldInfo& f) {
    auto pb = reinterpret_cast<const unsigned char*>(&b[i]);
    auto pa = i < a.size() ? reinterpret_cast<const unsigned char*>(&a[i]) : nullptr;
    if (in_domain(f, pa, pb, d) || held_before(f, pb)) return;
    out.push_back(std::string(file) + " " + std::to_string(i) + " " + f.name + ": " +
                  (pa ? field_text(f, pa) : std::string("-")) + " -> " + field_text(f, pb));
  };
  for (const RecordChange& c : diff_records(*info, bytes_of(a), bytes_of(b))) {
    // A record of bytes held in memory: its number fits a size_t.
    const auto record = static_cast<std::size_t>(c.record);
    if (c.kind == RecordChange::FIELD) {
      look(record, *c.field);
    } else if (c.kind == RecordChange::ADDED) {
      for (const FieldInfo& f : info->fields) look(record, f);
    }
  }
}

}  // namespace

std::vector<std::string> written_out_of_domain(const Game& before, const Game& after, const Domains& d) {
  std::vector<std::string> out;
  check(QXCFIG_DAT, std::vector<CONFIGFILE>{before.config}, std::vector<CONFIGFILE>{after.config}, d, out);
  check(QXUSER_DAT, before.users, after.users, d, out);
  check(QXSHIP_DAT, before.ships, after.ships, d, out);
  check(QXSECT_DAT, before.sectors, after.sectors, d, out);
  check(QXPLAN_DAT, before.planets, after.planets, d, out);
  check(MURVENDI_DAT, before.murvs, after.murvs, d, out);
  return out;
}

}  // namespace murvendi::testing
