#pragma once
// How the tools show one field of a game record: owner and sender codes
// explained in words, texts escaped, numbers exact. Field names, offsets and
// kinds come from hostdata/layouts.h; nothing here describes a layout again.

#include <cstdint>
#include <string>
#include <string_view>

#include "hostdata/layouts.h"
#include "command/json.h"

namespace murvendi::tools {

// "nobody", "player 7", "corporation 3", "special owner -5", "mercenary",
// "Murvendi".
std::string owner_text(std::uint16_t code);

// Who a personal message is from: "continued", "Murvendi", "deployed
// fighters", "board computer", "Federation", "player 7", or
// "special sender -N" for the other negative codes.
std::string sender_text(std::uint16_t code);

enum class CodeKind { None, Owner, Sender };

// Which fields hold owner or sender codes: the owners of sectors' fighters
// and mines, of planets and of ships, and the recipient (an owner code) and
// the sender of a personal message.
CodeKind code_kind(const RecordInfo& record, const FieldInfo& field);

// The explanation of a code field ("player 7"), empty for other fields.
std::string code_text(const RecordInfo& record, const FieldInfo& field, const unsigned char* bytes);

// Bytes for a terminal: printable ASCII as it is, every other byte as \xNN.
// quoted: between double quotes, with a quote inside escaped as \".
std::string printable_text(std::string_view bytes, bool quoted);

// A 6-byte real or a double in plain decimal, exact (the shortest text that
// reads back as the same double), in fixed notation unless very large or
// very small.
std::string real_text(double v);

// The field's value for reading: quoted texts, exact numbers, blocks in hex
// (or "(N zero bytes)"), codes followed by their explanation.
std::string field_display(const RecordInfo& record, const FieldInfo& field, const unsigned char* bytes);

// One line of the news (MESSDATA) or of the personal messages (PMESSDATA)
// for reading: "#n  time date  " and, for a message, "to player 7 from
// Federation: " (or "to player 7 (continued): "), then the text with the
// game's display codes as they are stored.
std::string message_line_text(const RecordInfo& record, std::uint64_t n, const unsigned char* bytes);

// The field's value as a JSON value: texts as strings, numbers as numbers,
// blocks as strings of hex digits.
void field_json(JsonWriter& json, const FieldInfo& field, const unsigned char* bytes);

// One record as show --json prints it, on a line of its own:
// {"record":n,"fields":{...},"explain":{...}}.
void record_json(JsonWriter& json, const RecordInfo& record, std::uint64_t n, const unsigned char* bytes);

}  // namespace murvendi::tools
