// The suite's file dictionary: one 174-byte entry per file code, kept as a
// record file of the store (key: the code, bytes 0-7) at a fixed path in the
// installation's data folder.
//
//   offset  width  field               encoding
//        0      8  DICT-FILE-CODE      text, upper case
//        8     44  DICT-PATH           text
//       52     44  DICT-SECOND-PATH    text
//       96     70  (the suite's)       text
//      166      4  DICT-RECORD-LENGTH  digits
//      170      4  DICT-PAGE-SIZE      digits
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/area.hpp"
#include "core/layout.hpp"
#include "suite/settings.hpp"

namespace oquz::suite {

struct DictionaryEntry {
  static constexpr std::size_t kSize = 174;
  static constexpr core::Field kFileCode{0, 8, core::Encoding::kText};
  static constexpr core::Field kPath{8, 44, core::Encoding::kText};
  static constexpr core::Field kSecondPath{52, 44, core::Encoding::kText};
  static constexpr core::Field kUnused{96, 70, core::Encoding::kText};
  static constexpr core::Field kRecordLength{166, 4, core::Encoding::kDigits};
  static constexpr core::Field kPageSize{170, 4, core::Encoding::kDigits};
};
static_assert(core::contiguous({DictionaryEntry::kFileCode, DictionaryEntry::kPath, DictionaryEntry::kSecondPath,
                                DictionaryEntry::kUnused, DictionaryEntry::kRecordLength, DictionaryEntry::kPageSize},
                               DictionaryEntry::kSize));

inline constexpr std::string_view kDictionaryCode = "SVEBA02";
inline constexpr std::uint16_t kDictionaryPageSize = 1024;

// An entry for CODE with its path in the data folder.
std::string make_dictionary_entry(std::string_view code, std::string_view path, std::uint16_t record_length,
                                  std::uint16_t page_size);

// The settings' rewrite of the two paths of an entry for CODE (what
// SVEBR995 does; CODE in upper case, without trailing spaces): both
// replaced where the settings name CODE, else left as they are.
void rewrite_paths(const Settings& settings, std::string_view code, Area path, Area second_path);
// The settings' rewrite of a whole ENTRY for its code (what SVEBR991 does):
// the path, record length and page size that the settings give.
void rewrite_entry(const Settings& settings, Area entry);

// The path of the dictionary file itself (44 characters, space-padded).
std::string dictionary_path(const Settings& settings);

}  // namespace oquz::suite
