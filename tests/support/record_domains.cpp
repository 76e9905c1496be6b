#include "support/record_domains.h"

#include <cmath>
#include <cstring>

#include "hostdata/layouts.h"

namespace murvendi::testing {

bool valid_owner(std::uint16_t code, std::size_t players) {
  return code == 0 || code <= players || is_corporation_code(code) || code >= 65526;
}

namespace {

bool in_domain(const FieldInfo& f, const unsigned char* record, const Domains& d) {
  if (f.kind == FieldKind::TEXT) return record[f.offset] <= f.capacity;
  if (f.kind == FieldKind::BLOCK) return true;
  const std::string name = f.name;
  double v = field_number(f, record);
  if (name == "NAVHAZ") return v >= 0 && v <= 100;
  if (name == "FIGHTERS") return v >= 0;
  if (name == "OWNER" || name == "FOWNER" || name == "MOWNER") return valid_owner(static_cast<std::uint16_t>(v), d.players);
  if (name == "FTYPE") return v <= 2;
  if (name == "CREDITS" || name == "TOLLCREDITS") return std::isfinite(v) && v >= 0;
  if (name == "CORBOMITE") return v >= 0 && v <= 1000;
  if (name == "LOCATION" || name == "DESTINATION") return v >= 1 && v <= d.sectors;
  if (name == "MURVENDAL") return v >= 1 && v <= d.sectors;
  if (name == "CITLEVEL") return v <= 7;
  if (name == "PLANETTYPE") return v <= 6;
  if (name == "ONPLANET") return v == 0;
  return true;
}

template <class R>
void check(const char* file, const std::vector<R>& a, const std::vector<R>& b, const Domains& d,
           std::vector<std::string>& out) {
  const RecordInfo* info = record_info_for_file(file);
  if (a.size() != b.size()) out.push_back(std::string(file) + " changed its number of records");
  for (std::size_t i = 0; i < b.size(); ++i) {
    auto pb = reinterpret_cast<const unsigned char*>(&b[i]);
    auto pa = i < a.size() ? reinterpret_cast<const unsigned char*>(&a[i]) : nullptr;
    for (const FieldInfo& f : info->fields) {
      std::string now = field_text(f, pb);
      if (pa != nullptr && std::memcmp(pa + f.offset, pb + f.offset, f.size) == 0) continue;
      if (in_domain(f, pb, d)) continue;
      out.push_back(std::string(file) + " " + std::to_string(i) + " " + f.name + ": " +
                    (pa ? field_text(f, pa) : std::string("-")) + " -> " + now);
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
