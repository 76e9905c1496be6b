#pragma once
// The journal's fixed words and little-endian numbers, shared by the code
// that writes it and the one that reads it (the layout is in
// journal_file.h).

#include <cstddef>
#include <cstdint>
#include <string>

namespace murvendi {

constexpr char JOURNAL_MAGIC[8] = {'M', 'U', 'R', 'V', 'J', 'N', 'L', '2'};
// An earlier version's journal: no words on its night.
constexpr char JOURNAL_MAGIC1[8] = {'M', 'U', 'R', 'V', 'J', 'N', 'L', '1'};
constexpr char JOURNAL_DONE[8] = {'M', 'U', 'R', 'V', 'D', 'O', 'N', 'E'};
constexpr std::size_t JOURNAL_COMMIT_BYTES = 8 + 8 + 4;
// How much of the journal (and of the old bytes) one read or write moves.
constexpr std::size_t JOURNAL_BUFFER = 64 * 1024;
// A name or night's words longer than this is none of ours: damage.
constexpr std::size_t JOURNAL_NAME_MAX = 255;
// Record numbers are 16 bits: 65,536 records, and a partial one behind them.
constexpr std::uint64_t JOURNAL_MAX_RECORDS = 65536;

inline void put_le(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}
inline void put_u16(std::string& out, std::uint16_t v) { put_le(out, v, 2); }
inline void put_u32(std::string& out, std::uint32_t v) { put_le(out, v, 4); }
inline void put_u64(std::string& out, std::uint64_t v) { put_le(out, v, 8); }

inline std::uint64_t get_le(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace murvendi
