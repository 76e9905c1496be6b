#pragma once
// A description of every field of every record type, taken from the record
// structs themselves, for the tools that show records and compare them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace murvendi {

enum class FieldKind { U8, U16, I32, F64, REAL48, TEXT, BLOCK };

struct FieldInfo {
  const char* name;
  std::size_t offset;
  std::size_t size;
  FieldKind kind;
  std::size_t capacity;  // texts only
};

struct RecordInfo {
  const char* type;   // "SECTDATA"
  const char* file;   // "QXSECT.DAT"
  std::size_t size;
  std::span<const FieldInfo> fields;
};

// The eight record types, in the order users, ships, sectors, planets,
// race ships, configuration, news, personal messages.
std::span<const RecordInfo> record_infos();
const RecordInfo* record_info_for_file(const std::string& file);

// A field's value as readable text: numbers in decimal (reals and doubles
// exactly, shortest round trip), texts as their characters, blocks in hex.
std::string field_text(const FieldInfo& field, const unsigned char* record);
// A field's value as a number, for the numeric kinds.
double field_number(const FieldInfo& field, const unsigned char* record);

}  // namespace murvendi
