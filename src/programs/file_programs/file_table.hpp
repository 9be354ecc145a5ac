// The record files of the module and of the suite's sibling modules that the
// module reaches, in one table: each file's code (the program that owns it and
// the name it has in the file dictionary), record length, page size and key
// definitions, and how its file program is called (key-buffer areas, key
// paths, text fields, creator). The file programs, the dictionary entries of
// a new installation and the creation of a missing file all read this table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace oquz::programs {

// One segment of a key: offset from 0 within the record, and length.
struct KeySegment {
  std::uint16_t offset;
  std::uint16_t length;
};

// One key path, its segments joined in order.
struct KeyDefinition {
  std::vector<KeySegment> segments;
  bool duplicates = false;
  bool modifiable = true;

  std::uint16_t length() const;
};

// A text field cleaned before an insert or an update: offset from 0, length.
struct TextField {
  std::uint16_t offset;
  std::uint16_t length;
};

// A key number (four display digits, compared as text) that uses one of the
// key-buffer areas of the parameter list instead of the record.
struct KeyRoute {
  std::string_view key_number;
  std::size_t area;  // index among the areas between the record and ACCESS-STATUS
};

enum class CreatorCancel {
  kAfterSuccess,  // cancelled once it answered "00"
  kNever,         // stays loaded with its state for the next create request
};

struct FileDefinition {
  std::string_view code;  // "OQUZA05": program ID and dictionary code
  std::uint16_t record_length;
  std::uint16_t page_size;
  std::vector<KeyDefinition> keys;  // in key-number order; keys[0] is the primary key

  // The areas between the record and ACCESS-STATUS in the parameter list, in
  // order; a size of 0 accepts any area (one the program never touches).
  std::vector<std::size_t> key_areas;
  std::vector<KeyRoute> routes;
  std::vector<TextField> text_fields;

  std::string_view creator;  // "OQUZR01", "OMYZR01"
  CreatorCancel creator_cancel = CreatorCancel::kAfterSuccess;
  // Status 84 on the listed operations closes, reopens and repeats at most
  // CA-LOCK-RETRY-LIMIT times (the accounting movement file).
  bool count_bounded_lock_retry = false;
  // Status 80 after an update by the default path re-reads and repeats.
  bool reread_on_conflict = true;

  // The length of the primary key: the record's leading bytes that serve as
  // key buffer of the unlock at exit.
  std::uint16_t primary_key_length() const { return keys.front().length(); }
  // The file label: the code followed by spaces to 8 characters.
  std::string label() const;
};

// The module's own files, OQUZA01 to OQUZA07, OQUZA09, OQUZA10, OQUZA11.
std::span<const FileDefinition> module_files();
// The sibling modules' files that the module reaches through their file
// programs (one table-driven program serves them all).
std::span<const FileDefinition> sibling_files();
// Both tables, module first: every file that a new installation's dictionary
// names.
std::vector<const FileDefinition*> all_files();
// The definition for CODE (trailing spaces ignored, upper case), or nullptr.
const FileDefinition* find_file(std::string_view code);

// The record manager's create specification of a file: a 16-byte file
// part (record length, page size, number of keys, file flags 32)
// followed by one 16-byte key specification per segment (position from 1,
// length, flags: 1 duplicates, 2 modifiable, 16 another segment follows).
// Little-endian binaries; the reserved bytes are "0" characters, as the
// module's own creator writes them.
std::string create_spec(const FileDefinition& file);

}  // namespace oquz::programs
