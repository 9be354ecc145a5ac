// A record file's definition: its record length, page size and keys, parsed
// from the data buffer of a create. The buffer holds a 16-byte file part
// followed by one 16-byte segment per key segment (offsets from 0, integers
// 2-byte little-endian; bytes not named are reserved, the callers fill them
// with the character "0", and they are ignored):
//
//   file part   0  2  record length
//               2  2  page size
//               4  2  number of keys
//              10  2  file flags
//   segment     0  2  position in the record, counted from 1
//               2  2  length
//               4  2  key flags: 1 duplicates, 2 modifiable, 16 another
//                     segment of the same key follows
//
// A key is the joined bytes of its segments, compared as unsigned bytes. The
// definition is kept in the catalogue as text ("1:11:2;1:3:19,143:8:19").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/area.hpp"
#include "recman/status.hpp"

namespace oquz::recman {

inline constexpr std::uint16_t kKeyDuplicates = 1;
inline constexpr std::uint16_t kKeyModifiable = 2;
inline constexpr std::uint16_t kKeySegmentFollows = 16;

struct KeySegment {
  std::uint16_t position = 1;  // counted from 1
  std::uint16_t length = 0;
  std::uint16_t flags = 0;
};

struct KeyDefinition {
  std::vector<KeySegment> segments;
  bool duplicates = false;  // from the first segment's flags
  bool modifiable = false;
  std::size_t length() const;
  // The key value of RECORD (which holds the whole record).
  void extract(ConstArea record, std::string& out) const;
};

struct FileSpec {
  std::uint16_t record_length = 0;
  std::uint16_t page_size = 0;
  std::uint16_t file_flags = 0;
  std::vector<KeyDefinition> keys;
};

inline constexpr std::size_t kSpecPartSize = 16;
inline constexpr std::size_t kMaxKeys = 119;

// Parses and checks a create specification: 22 when the buffer ends inside
// a part it announces, 28 for a zero record length, 26 for no keys or too
// many, 29 for a zero-length segment, 27 for a segment outside the record.
[[nodiscard]] Status parse_create_spec(ConstArea file_spec, FileSpec& out);

// The data buffer of a create for FILE_SPEC: the file part and one segment per
// key segment, each segment's flags as given, every reserved byte "0".
std::string write_create_spec(const FileSpec& file_spec);

// The catalogue's text form of the keys, and back (nullopt when malformed).
std::string keys_to_text(const std::vector<KeyDefinition>& keys);
std::optional<std::vector<KeyDefinition>> keys_from_text(std::string_view text, std::uint16_t record_length);

}  // namespace oquz::recman
