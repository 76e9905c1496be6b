/*
 * Turns single fields and whole records into text for reading or into JSON. Callers pass a pointer
 * to the start of the record, and each field's offset finds its bytes. Code fields are recognised
 * by code_kind() and put into words by code_text(), which both field_display() and record_json()
 * use: the first adds the words behind the number, the second gathers them in a separate object so
 * that the values stay plain.
 */
#include "gamefiles/record_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "hostdata/records.h"

namespace murvendi::tools {

std::string owner_text(std::uint16_t code) {
  if (code == 0) return "nobody";
  if (code == M_MURVENDI) return "Murvendi";
  if (code == M_MERCENARY) return "mercenary";
  if (is_corporation_code(code)) return "corporation " + std::to_string(corporation_of(code));
  // The code is a negative number stored in 16 unsigned bits: 65531 - 65536 gives -5.
  if (code >= 65526) return "special owner " + std::to_string(int{code} - 65536);
  return "player " + std::to_string(code);
}

std::string sender_text(std::uint16_t code) {
  switch (code) {
    case M_CONTINUE: return "continued";
    case M_MURVENDI: return "Murvendi";
    case M_DEPL_FIGHT: return "deployed fighters";
    case M_SHIPB_COMP: return "board computer";
    case M_FEDERATION: return "Federation";
    default: break;
  }
  // Player numbers end at 65269 here; 65270 is told as special sender -266. The named codes must
  // be tested first, as the two ranges together cover every code.
  if (code < 65270) return "player " + std::to_string(code);
  return "special sender " + std::to_string(int{code} - 65536);
}

// Matches on record type and field name together; a code field not listed here is shown as a bare
// number, without an explanation.
CodeKind code_kind(const RecordInfo& record, const FieldInfo& field) {
  std::string_view type = record.type, name = field.name;
  if (type == "SECTDATA" && (name == "FOWNER" || name == "MOWNER")) return CodeKind::Owner;
  if ((type == "PLANDATA" || type == "SHIPDATA") && name == "OWNER") return CodeKind::Owner;
  if (type == "PMESSDATA" && name == "TTO") return CodeKind::Owner;
  if (type == "PMESSDATA" && name == "TFROM") return CodeKind::Sender;
  return CodeKind::None;
}

std::string code_text(const RecordInfo& record, const FieldInfo& field, const unsigned char* bytes) {
  CodeKind kind = code_kind(record, field);
  if (kind == CodeKind::None) return "";
  auto code = static_cast<std::uint16_t>(field_number(field, bytes));
  return kind == CodeKind::Owner ? owner_text(code) : sender_text(code);
}

std::string printable_text(std::string_view bytes, bool quoted) {
  static const char* hex = "0123456789ABCDEF";
  std::string s;
  if (quoted) s += '"';
  for (char c : bytes) {
    // Unsigned, because a negative char would give a negative index into hex; byte 0xE9 becomes
    // \xE9 from digits 14 and 9.
    unsigned char b = static_cast<unsigned char>(c);
    if (quoted && c == '"') {
      s += '\\';
      s += c;
    } else if (b >= 0x20 && b < 0x7F) {
      s += c;
    } else {
      s += "\\x";
      s += hex[b >> 4];
      s += hex[b & 15];
    }
  }
  if (quoted) s += '"';
  return s;
}

std::string real_text(double v) {
  char buf[400];
  double a = std::fabs(v);
  // Zero is named because it lies below 1e-6 yet belongs in fixed notation. So 1500000 stays
  // "1500000", while 1e21 is already written with an exponent.
  auto fmt = (a == 0.0 || (a >= 1e-6 && a < 1e21)) ? std::chars_format::fixed : std::chars_format::general;
  auto r = std::to_chars(buf, buf + sizeof buf, v, fmt);
  if (r.ec != std::errc()) r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

namespace {

bool all_zero(const unsigned char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

// The layouts are fixed: a missing field is a mistake in this program.
const FieldInfo& field_named(const RecordInfo& info, std::string_view name) {
  for (const FieldInfo& f : info.fields) {
    if (name == f.name) return f;
  }
  throw std::logic_error(std::string("no field ") + std::string(name) + " in " + info.type);
}

}  // namespace

std::string message_line_text(const RecordInfo& info, std::uint64_t n, const unsigned char* rec) {
  const FieldInfo& message = field_named(info, "MESSAGE");
  // The number is named: GCC 12 warns (-Wrestrict) of an overlapping copy,
  // which there is not, when a literal is put in front of a temporary string.
  const std::string number = std::to_string(n);
  std::string s = "#" + number + "  " + printable_text(field_text(field_named(info, "TIME"), rec), false) +
                  " " + printable_text(field_text(field_named(info, "DATE"), rec), false) + "  ";
  if (std::string_view(info.type) == "PMESSDATA") {
    // Looked up only for personal messages, since field_named() throws when a layout lacks the
    // field.
    auto to = static_cast<std::uint16_t>(field_number(field_named(info, "TTO"), rec));
    auto from = static_cast<std::uint16_t>(field_number(field_named(info, "TFROM"), rec));
    s += "to " + owner_text(to);
    // A continued line names no sender of its own, so the code is tested here and sender_text() is
    // not called for it.
    s += from == M_CONTINUE ? " (continued): " : " from " + sender_text(from) + ": ";
  }
  return s + printable_text(field_text(message, rec), false);
}

std::string field_display(const RecordInfo& record, const FieldInfo& field, const unsigned char* bytes) {
  switch (field.kind) {
    case FieldKind::TEXT: return printable_text(field_text(field, bytes), true);
    case FieldKind::BLOCK:
      // A block of nothing but zero bytes is told by its length alone; 64 of them give "(64 zero
      // bytes)".
      if (all_zero(bytes + field.offset, field.size)) {
        const std::string count = std::to_string(field.size);  // named, as above
        return "(" + count + " zero bytes)";
      }
      return field_text(field, bytes);
    case FieldKind::F64:
    case FieldKind::REAL48: return real_text(field_number(field, bytes));
    default: break;
  }
  // The remaining kinds end here: an owner code 7 reads "7  (player 7)", a field that holds no
  // code just its own text.
  std::string s = field_text(field, bytes);
  std::string code = code_text(record, field, bytes);
  if (!code.empty()) s += "  (" + code + ")";
  return s;
}

void field_json(JsonWriter& json, const FieldInfo& field, const unsigned char* bytes) {
  switch (field.kind) {
    case FieldKind::TEXT:
    case FieldKind::BLOCK: json.string(field_text(field, bytes)); return;
    case FieldKind::F64:
    case FieldKind::REAL48: json.number(field_number(field, bytes)); return;
    default: json.integer(static_cast<std::int64_t>(field_number(field, bytes))); return;
  }
}

void record_json(JsonWriter& json, const RecordInfo& info, std::uint64_t n, const unsigned char* rec) {
  json.newline();
  json.begin_object();
  json.field("record", static_cast<std::int64_t>(n));
  json.key("fields");
  json.begin_object();
  for (const FieldInfo& f : info.fields) {
    json.key(f.name);
    field_json(json, f, rec);
  }
  json.end_object();
  json.key("explain");
  json.begin_object();
  // A second pass, because explain opens only after fields is closed. Fields without an
  // explanation are left out, so the object may be empty.
  for (const FieldInfo& f : info.fields) {
    std::string text = code_text(info, f, rec);
    if (text.empty()) continue;
    json.field(f.name, text);
  }
  json.end_object();
  json.end_object();
}

}  // namespace murvendi::tools
