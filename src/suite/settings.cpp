// Reading and writing oquz.toml, with strict validation of every key.
#include "suite/settings.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <span>
#include <sstream>
#include <toml++/toml.h>

#include "core/encoding.hpp"
#include "suite/common_area_builder.hpp"

namespace oquz::suite {
namespace {

// The common-area fields of the [common_area] table: the settings key, the
// field it fills, its default and what it means.
struct CommonAreaKey {
  // Bare TOML key inside [common_area]; messages and require_keys() put "common_area." in front of
  // it.
  std::string_view key;
  std::string_view field;
  // Used only by default_settings_text(). The parser never falls back on it, so a key left out of
  // a partial text simply has no entry in Settings::common_area.
  std::string_view default_value;
  // Written after "# " on a single line of the settings file, so it must hold no line break: the
  // rest would be read as TOML.
  std::string_view comment;
};

// One row drives three things: read_common_area() accepts the key, require_keys() demands it and
// default_settings_text() writes it. Adding a row therefore makes load_settings() refuse an
// existing oquz.toml until the new key is put in.
constexpr std::array kCommonAreaKeys{
    CommonAreaKey{"company", "CA-COMPANY-CODE", "0001", "company code, 4 characters"},
    CommonAreaKey{"user", "CA-USER-CODE", "00000001", "user who runs the option, 8 digits"},
    CommonAreaKey{"stamp_code", "CA-STAMP-CODE", "00000001", "second identification code, 8 digits"},
    CommonAreaKey{"session", "CA-SESSION-ID", "OQUZ", "session identifier, up to 18 characters"},
    CommonAreaKey{"environment", "CA-ENVIRONMENT", "1", "\"1\" production, \"2\" training"},
    CommonAreaKey{"option_title", "CA-OPTION-TITLE", "INCENTIVO AL AHORRO", "title of the running option, up to 100"},
    CommonAreaKey{"option_code", "CA-OPTION-CODE", "0001", "option code, 4 characters"},
    CommonAreaKey{"calling_option", "CA-CALLING-OPTION", "", "calling option, up to 15 characters"},
    CommonAreaKey{"run_name", "CA-RUN-NAME", "", "name of the run, up to 80 characters"},
    CommonAreaKey{"report_drive", "CA-REPORT-DRIVE", "C", "drive letter of the text reports"},
    CommonAreaKey{"normal_page_format", "CA-NORMAL-PAGE-FORMAT", "A4", "page format of a normal report"},
    CommonAreaKey{"normal_page_lines", "CA-NORMAL-PAGE-LINES", "0060", "lines per page of a normal report, 4 digits"},
    CommonAreaKey{"wide_page_format", "CA-WIDE-PAGE-FORMAT", "A4H", "page format of a wide report"},
    CommonAreaKey{"wide_page_lines", "CA-WIDE-PAGE-LINES", "0045", "lines per page of a wide report, 4 digits"},
    CommonAreaKey{"width_limit", "CA-WIDTH-LIMIT", "0132", "widest report printed as normal, 4 digits"},
    CommonAreaKey{"print_code", "CA-PRINT-CODE", "15", "print code of the option, 2 characters"},
    CommonAreaKey{"transaction_switch", "CA-TRANSACTION-SWITCH", "1", "\"2\": the run holds no transaction of its own"},
    CommonAreaKey{"text_report_switch", "CA-TEXT-REPORT-SWITCH", "S", "\"N\": reports go to the spool only"},
    CommonAreaKey{"change_log_switch", "CA-CHANGE-LOG-SWITCH", "2", "\"1\" first change log, \"2\" none"},
    CommonAreaKey{"change_log_text", "CA-CHANGE-LOG-TEXT", "", "text that switches the second change log on"},
    CommonAreaKey{"change_log_flags", "CA-CHANGE-LOG-FLAGS", "", "flags of the second change log, positions 1-3"},
    CommonAreaKey{"change_log_path", "CA-CHANGE-LOG-PATH", "C:\\OQUZ\\DATOS\\VOLKERA.DAT",
                  "path of the change-log file, up to 44 characters"},
    CommonAreaKey{"create_delegate_flag", "CA-CREATE-DELEGATE-FLAG", "N", "\"S\": creates go to the suite's creator"},
    CommonAreaKey{"lock_retry_limit", "CA-LOCK-RETRY-LIMIT", "0003", "retries of a locked movement, 4 digits"},
    CommonAreaKey{"owner_name", "CA-OWNER-NAME", "", "owner name of the files, up to 9 characters (never logged)"},
};

// Integer-valued common-area keys.
constexpr std::string_view kChangeLogLengthKey = "change_log_length";
// Default for the written file only, printed there without quotes because the reader takes a TOML
// integer and refuses "3571" as a string.
constexpr unsigned kChangeLogLengthDefault = 3571;
// Takes an array of lines, which is why it has its own branch in read_common_area() and no row in
// kCommonAreaKeys.
constexpr std::string_view kCompanyHeadingKey = "company_heading";
// Kept out of kCommonAreaKeys because its value goes to Settings::process_date and not into the
// common_area list.
constexpr std::string_view kProcessDateKey = "process_date";

// Being noreturn, it lets callers use a pointer right after the null check that calls it. Callers
// pass the key and the rule that was broken, not the value, which keeps the owner name out of
// these messages.
[[noreturn]] void fail(std::string_view key, std::string_view why) {
  throw SettingsError(fmt::format("{}: {}", key, why));
}

// Builds a TOML basic string. Backslash and quote are the only characters escaped, so C:\OQUZ
// comes out as "C:\\OQUZ" and parses back to the same text; a default with a control character
// would need more than this.
std::string toml_string(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Every key of TABLE must be one of ALLOWED.
void only_keys(const toml::table& table, std::string_view prefix, std::span<const std::string_view> allowed) {
  // Checks names only, one level deep; types and ranges are left to the readers. It stops at the
  // first unknown key, and PREFIX ends in a dot (or is empty at the top level) so that the message
  // shows the full key.
  for (const auto& [key, node] : table) {
    (void)node;
    if (std::find(allowed.begin(), allowed.end(), key.str()) == allowed.end()) {
      fail(fmt::format("{}{}", prefix, key.str()), "unknown key");
    }
  }
}
// Lets callers write the allowed keys as a braced list, from which a span is not built directly.
// The list's storage lasts until the call returns, so the span must not be kept.
void only_keys(const toml::table& table, std::string_view prefix, std::initializer_list<std::string_view> allowed) {
  only_keys(table, prefix, std::span<const std::string_view>(allowed.begin(), allowed.size()));
}

std::string get_string(const toml::node& node, std::string_view key) {
  // No conversion takes place: company = 1 is refused, since a number would lose the leading zeros
  // of "0001".
  const auto* value = node.as_string();
  if (value == nullptr) fail(key, "expected a string");
  return value->get();
}

std::int64_t get_integer(const toml::node& node, std::string_view key, std::int64_t low, std::int64_t high) {
  // A float such as 10.0 is not an integer node and is refused. Both bounds are inclusive.
  const auto* value = node.as_integer();
  if (value == nullptr) fail(key, "expected a whole number");
  if (value->get() < low || value->get() > high) fail(key, fmt::format("expected a number from {} to {}", low, high));
  return value->get();
}

// The reference points into the parsed document, so it is valid only while that document lives.
// The readers copy what they keep into Settings.
const toml::table& get_table(const toml::node& node, std::string_view key) {
  const auto* table = node.as_table();
  if (table == nullptr) fail(key, "expected a table");
  return *table;
}

// A path of the original form, as a dictionary entry or a common-area field
// holds it: printable, at most WIDTH characters.
std::string get_path(const toml::node& node, std::string_view key, std::size_t width) {
  std::string path = get_string(node, key);
  // The size is in bytes, which equals characters here because printable_text() lets only ASCII
  // through. An empty path passes; a caller that needs one, such as suite.data_folder, has to
  // check for it.
  if (path.size() > width || !printable_text(path)) fail(key, fmt::format("expected at most {} printable characters", width));
  return path;
}

// A file or program code: 1 to 8 letters and digits, upper-cased.
std::string get_code(const toml::node& node, std::string_view key) {
  // Upper-casing comes before the check, so "oquza05" is accepted as "OQUZA05" and codes that
  // differ only in case become the same map key. Non-ASCII letters are left unchanged and then
  // fail the check.
  std::string code = upper_case(get_string(node, key));
  const bool ok = !code.empty() && code.size() <= 8 &&
                  std::all_of(code.begin(), code.end(), [](char c) {
                    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
                  });
  if (!ok) fail(key, "expected 1 to 8 letters and digits");
  return code;
}

// Gives a program name the fixed 8 characters of Settings::program_names: "OQUZA09" becomes
// "OQUZA09 ". A longer code would be cut without notice, so pass only what get_code() has
// accepted.
std::string pad8(std::string code) {
  code.resize(8, ' ');
  return code;
}

// The heading, length and date branches come before the table lookup and end in continue, because
// those keys have no row in kCommonAreaKeys and would otherwise be refused as unknown.
void read_common_area(const toml::table& table, Settings& settings) {
  // A throwaway common area. Values are set in it so that set_common_area_field() checks them
  // against the real field; the buffer is dropped on return and only the text in SETTINGS is kept.
  std::vector<char> scratch = core::ca::make_blank();
  for (const auto& [key_node, node] : table) {
    const std::string key(key_node.str());
    const std::string full = "common_area." + key;
    if (key == kCompanyHeadingKey) {
      const auto* lines = node.as_array();
      // An empty list is allowed and gives an empty heading; a plain string is refused even for a
      // single line.
      if (lines == nullptr || lines->size() > 2) fail(full, "expected a list of at most two lines");
      std::string heading;
      for (std::size_t i = 0; i < lines->size(); ++i) {
        std::string line = get_path(*lines->get(i), fmt::format("{}[{}]", full, i), 44);
        // Padding each line to 44 puts the second at offset 44 of the field. The default first
        // line has 31 characters, so it gets 13 spaces before the second line starts.
        line.resize(44, ' ');
        heading += line;
      }
      settings.common_area.push_back({"CA-COMPANY-HEADING", heading, full});
      continue;
    }
    if (key == kChangeLogLengthKey) {
      // The range is that of an unsigned 16-bit number. The value is stored as plain decimal text,
      // 3571 as "3571", without leading zeros.
      const auto length = get_integer(node, full, 0, 65535);
      settings.common_area.push_back({"CA-CHANGE-LOG-LENGTH", std::to_string(length), full});
      continue;
    }
    if (key == kProcessDateKey) {
      settings.process_date = get_string(node, full);
      // Empty stands for the date of the day and is kept as it is; only a date that was given is
      // checked against its field.
      if (!settings.process_date.empty()) {
        set_common_area_field(scratch, "CA-PROCESS-DATE", settings.process_date, full);
      }
      continue;
    }
    const auto known = std::find_if(kCommonAreaKeys.begin(), kCommonAreaKeys.end(),
                                    [&](const CommonAreaKey& k) { return k.key == key; });
    if (known == kCommonAreaKeys.end()) fail(full, "unknown key");
    CommonAreaValue value{std::string(known->field), get_string(node, full), full};
    // The check must come before the push, which moves the strings out of value.
    set_common_area_field(scratch, value.field, value.value, full);
    settings.common_area.push_back(std::move(value));
  }
}

void read_drives(const toml::table& table, Settings& settings) {
  for (const auto& [key_node, node] : table) {
    const std::string key(key_node.str());
    const std::string full = "drives." + key;
    // Folder letters are case-blind: "c" and "C" fill the same entry, and if a file gives both,
    // the one visited later stays.
    const std::string letter = upper_case(key);
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') fail(full, "expected a drive letter as key");
    const std::string folder = get_string(node, full);
    if (folder.empty() || !printable_text(folder)) fail(full, "expected a folder");
    std::filesystem::path path(folder);
    // A relative folder is taken from the installation root, so "drives/C" becomes
    // <root>/drives/C. Normalizing works on the text alone, so the folder need not exist yet.
    if (path.is_relative()) path = settings.root / path;
    settings.drives[letter[0]] = path.lexically_normal();
  }
}

void read_retry(const toml::table& table, Settings& settings) {
  only_keys(table, "retry.", {"first_pause_ms", "max_pause_ms", "give_up_ms"});
  // A key that is absent leaves the target at its RetryBounds default. The upper limit of
  // 3,600,000 ms is one hour, and zero is allowed.
  auto millis = [&](std::string_view key, std::chrono::milliseconds& target) {
    if (const auto* node = table.get(key)) {
      target = std::chrono::milliseconds(get_integer(*node, fmt::format("retry.{}", key), 0, 3'600'000));
    }
  };
  millis("first_pause_ms", settings.retry.first_pause);
  millis("max_pause_ms", settings.retry.max_pause);
  millis("give_up_ms", settings.retry.give_up);
  // Compared after all three are read, so defaults take part: in a partial text, first_pause_ms =
  // 500 alone fails against the default max_pause of 200. Equal values pass.
  if (settings.retry.first_pause > settings.retry.max_pause) {
    fail("retry.first_pause_ms", "must not exceed retry.max_pause_ms");
  }
  if (settings.retry.max_pause > settings.retry.give_up) {
    fail("retry.max_pause_ms", "must not exceed retry.give_up_ms");
  }
}

void read_suite(const toml::table& table, Settings& settings) {
  only_keys(table, "suite.",
            {"data_folder", "movement_program", "program_names", "unregistered", "path_rewrite", "entry_rewrite"});
  if (const auto* node = table.get("data_folder")) {
    // The folder, a backslash, an 8-character code and ".DAT" fit in 44.
    settings.data_folder = upper_case(get_path(*node, "suite.data_folder", 44 - 13));
    if (settings.data_folder.empty()) fail("suite.data_folder", "expected a folder");
  }
  if (const auto* node = table.get("movement_program")) {
    // Read before program_names, so an "I" key in that table replaces this value.
    settings.program_names['I'] = pad8(get_code(*node, "suite.movement_program"));
  }
  if (const auto* node = table.get("program_names")) {
    for (const auto& [key_node, name] : get_table(*node, "suite.program_names")) {
      const std::string full = fmt::format("suite.program_names.{}", key_node.str());
      // The size is in bytes, so a non-ASCII letter is refused. The key is not upper-cased: "z"
      // and "Z" are separate codes. Codes the table does not name keep their defaults.
      if (key_node.str().size() != 1) fail(full, "expected a one-character code as key");
      settings.program_names[key_node.str()[0]] = pad8(get_code(name, full));
    }
  }
  if (const auto* node = table.get("unregistered")) {
    const auto* list = node->as_array();
    if (list == nullptr) fail("suite.unregistered", "expected a list of program names");
    for (std::size_t i = 0; i < list->size(); ++i) {
      // Stored upper-case but without padding, unlike the 8-character values of program_names;
      // allow for that when comparing the two.
      settings.unregistered_programs.push_back(get_code(*list->get(i), fmt::format("suite.unregistered[{}]", i)));
    }
  }
  // Shared walk over a list of rewrite tables. It checks the shape and the code, then hands each
  // entry to read_one with a prefix such as "suite.path_rewrite[0]." for its messages.
  auto each_rewrite = [&](std::string_view key, auto&& read_one) {
    const auto* node = table.get(key);
    if (node == nullptr) return;
    const auto* list = node->as_array();
    if (list == nullptr) fail(fmt::format("suite.{}", key), "expected a list of tables ([[suite.{}]])");
    for (std::size_t i = 0; i < list->size(); ++i) {
      const std::string prefix = fmt::format("suite.{}[{}].", key, i);
      // Drops the prefix's final dot so that an error about the entry itself names
      // "suite.path_rewrite[0]".
      const toml::table& entry = get_table(*list->get(i), prefix.substr(0, prefix.size() - 1));
      const auto* code = entry.get("code");
      // This runs before read_one checks for unknown keys, so a misspelled "code" is reported as
      // missing.
      if (code == nullptr) fail(prefix + "code", "missing");
      read_one(entry, prefix, get_code(*code, prefix + "code"));
    }
  };
  each_rewrite("path_rewrite", [&](const toml::table& entry, const std::string& prefix, const std::string& code) {
    only_keys(entry, prefix, {"code", "path", "second_path"});
    PathRewrite rewrite;
    if (const auto* p = entry.get("path")) rewrite.path = get_path(*p, prefix + "path", 44);
    if (const auto* p = entry.get("second_path")) rewrite.second_path = get_path(*p, prefix + "second_path", 44);
    // A later entry with the same code replaces the earlier one whole; the two are not merged. A
    // path left out is stored as an empty string, the same as one given as "".
    settings.path_rewrites[code] = rewrite;
  });
  each_rewrite("entry_rewrite", [&](const toml::table& entry, const std::string& prefix, const std::string& code) {
    only_keys(entry, prefix, {"code", "path", "record_length", "page_size"});
    // Its fields are optional, so a path given as "" is a replacement while a path left out is
    // not. The numbers are range-checked before the cast to unsigned, so none can wrap.
    EntryRewrite rewrite;
    if (const auto* p = entry.get("path")) rewrite.path = get_path(*p, prefix + "path", 44);
    if (const auto* p = entry.get("record_length")) {
      rewrite.record_length = static_cast<unsigned>(get_integer(*p, prefix + "record_length", 1, 9999));
    }
    if (const auto* p = entry.get("page_size")) {
      rewrite.page_size = static_cast<unsigned>(get_integer(*p, prefix + "page_size", 1, 9999));
    }
    settings.entry_rewrites[code] = rewrite;
  });
}

// The keys of the [posting] table, in the order of the posting group.
constexpr std::array<std::string_view, 8> kPostingKeys{"code",        "entry_type",     "origin_1",       "origin_2",
                                                       "extra_code", "extra_number_1", "extra_number_2", "text"};

// Every key that default_settings_text() writes but those it marks optional
// ([drives] and the rewrites of [suite]) must be in DOCUMENT; so must every
// key of a [posting] table, when there is one: a group cut short would post
// entries with blank origins or zero numbers.
void require_keys(const toml::table& document) {
  // Only presence is tested here, so process_date = "" satisfies it. The order of this list
  // decides which of several missing keys is reported.
  std::vector<std::string> required{"common_area." + std::string(kProcessDateKey)};
  for (const CommonAreaKey& key : kCommonAreaKeys) required.push_back(fmt::format("common_area.{}", key.key));
  required.push_back(fmt::format("common_area.{}", kChangeLogLengthKey));
  required.push_back(fmt::format("common_area.{}", kCompanyHeadingKey));
  for (std::string_view key : {"retry.first_pause_ms", "retry.max_pause_ms", "retry.give_up_ms", "suite.data_folder",
                               "suite.movement_program"}) {
    required.emplace_back(key);
  }
  // An empty [posting] table counts as present and so fails on its first missing key; leaving the
  // whole table out is the way to have none.
  if (document.contains("posting")) {
    for (std::string_view key : kPostingKeys) required.push_back(fmt::format("posting.{}", key));
  }
  for (const std::string& key : required) {
    if (!document.at_path(key)) {
      fail(key, "missing (every key but those marked optional is needed; oquz init writes them all)");
    }
  }
}

// [posting]: each value checked against its field of the posting group, digit
// fields exactly their width in digits.
void read_posting(const toml::table& table, Settings& settings) {
  struct Key {
    std::string_view key;
    // Pointer to the member that the key fills, so one loop can check and store every field.
    std::string PostingSettings::*value;
    std::size_t width;
    bool digits;
  };
  // Must name the same keys as kPostingKeys. A key found only there would be accepted and dropped;
  // one found only here would be refused by only_keys() as unknown.
  static constexpr std::array kKeys{
      Key{"code", &PostingSettings::code, 4, true},
      Key{"entry_type", &PostingSettings::entry_type, 1, false},
      Key{"origin_1", &PostingSettings::origin_1, 3, false},
      Key{"origin_2", &PostingSettings::origin_2, 3, false},
      Key{"extra_code", &PostingSettings::extra_code, 3, false},
      Key{"extra_number_1", &PostingSettings::extra_number_1, 2, true},
      Key{"extra_number_2", &PostingSettings::extra_number_2, 5, true},
      Key{"text", &PostingSettings::text, 25, false},
  };
  only_keys(table, "posting.", kPostingKeys);
  PostingSettings posting;
  for (const Key& key : kKeys) {
    const auto* node = table.get(key.key);
    if (node == nullptr) continue;
    const std::string name = fmt::format("posting.{}", key.key);
    std::string value = get_string(*node, name);
    std::uint64_t ignored = 0;
    // The number itself is not used: the text is kept so that leading zeros survive. For a width
    // of 5, "00001" passes while "1" and "" fail.
    if (key.digits && (value.size() != key.width || !core::parse_strict_digits(value, key.width, ignored))) {
      fail(name, fmt::format("expected exactly {} digits", key.width));
    }
    // Text may be shorter than its field, even empty, and is stored without padding.
    if (!key.digits && (value.size() > key.width || !printable_text(value))) {
      fail(name, fmt::format("expected at most {} printable characters", key.width));
    }
    posting.*key.value = std::move(value);
  }
  // Set even when the table held no keys, which can happen only when parse_settings() is called
  // without WHOLE; the optional then holds empty strings.
  settings.posting = std::move(posting);
}

}  // namespace

const std::string* Settings::common_area_value(std::string_view field) const {
  // Searches from the back, so an entry appended later overrides an earlier one for the same
  // field. The returned pointer goes stale once common_area is changed.
  for (auto it = common_area.rbegin(); it != common_area.rend(); ++it) {
    if (it->field == field) return &it->value;
  }
  return nullptr;
}

Settings parse_settings(std::string_view text, const std::filesystem::path& root, bool whole) {
  toml::table document;
  try {
    document = toml::parse(text);
  } catch (const toml::parse_error& error) {
    // Turns the parser's exception into SettingsError, so callers handle one type for bad syntax
    // and bad values alike. The parser sees only text, hence the file name added here.
    throw SettingsError(fmt::format("{} line {}: {}", kSettingsFileName, error.source().begin.line,
                                    error.description()));
  }
  Settings settings;
  // Must be set before read_drives(), which resolves relative folders against it.
  settings.root = root;
  only_keys(document, "", {"common_area", "drives", "retry", "suite", "posting"});
  // Runs before the readers, so a missing key is reported ahead of a bad value elsewhere. Any
  // error throws, so a caller never gets half-filled settings.
  if (whole) require_keys(document);
  if (const auto* node = document.get("common_area")) read_common_area(get_table(*node, "common_area"), settings);
  if (const auto* node = document.get("drives")) read_drives(get_table(*node, "drives"), settings);
  if (const auto* node = document.get("retry")) read_retry(get_table(*node, "retry"), settings);
  if (const auto* node = document.get("suite")) read_suite(get_table(*node, "suite"), settings);
  if (const auto* node = document.get("posting")) read_posting(get_table(*node, "posting"), settings);
  return settings;
}

Settings load_settings(const std::filesystem::path& root) {
  const std::filesystem::path file = root / kSettingsFileName;
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SettingsError(fmt::format("{}: cannot read the settings file (is this an installation?)", file.string()));
  std::ostringstream text;
  // An empty file leaves TEXT empty, which parses as an empty document and is then refused by
  // require_keys().
  text << in.rdbuf();
  return parse_settings(text.str(), root, true);
}

// The text must load again through load_settings(): every key that require_keys() demands has to
// be written here as a live line, not as a comment.
std::string default_settings_text() {
  std::string out =
      "# Settings of this oquz installation.\n"
      "\n"
      "# The common-area fields that the suite fills before it enters a program.\n"
      "# Digit fields take exactly their width in digits; text fields printable\n"
      "# characters up to their width.\n"
      "[common_area]\n"
      "# processing date YYYYMMDD; empty: the date of the day\n"
      "process_date = \"\"\n";
  for (const CommonAreaKey& key : kCommonAreaKeys) {
    // For the first row this gives "# company code, 4 characters" and then company = "0001".
    out += fmt::format("# {}\n{} = {}\n", key.comment, key.key, toml_string(key.default_value));
  }
  // This is a format string, so a literal brace would have to be doubled. Backslashes are escaped
  // twice, for C++ and for TOML: four in the source are two in the file and one in the value. The
  // length and heading come first because they still belong to [common_area], which ends at
  // [drives].
  out += fmt::format(
      "# data length of the change-log file\n"
      "{} = {}\n"
      "# the institution's name, two heading lines of up to 44 characters\n"
      "{} = [\"COOPERATIVA DE AHORRO Y CREDITO\", \"\"]\n"
      "\n"
      "# Optional: folders that drive letters map to (relative to the\n"
      "# installation); a letter not named here maps to drives/<letter>.\n"
      "[drives]\n"
      "# C = \"drives/C\"\n"
      "\n"
      "# Pauses of every retried record-manager call, in milliseconds.\n"
      "[retry]\n"
      "first_pause_ms = 10\n"
      "max_pause_ms = 200\n"
      "give_up_ms = 30000\n"
      "\n"
      "# The suite's stand-ins.\n"
      "[suite]\n"
      "# folder of the record files named by the dictionary and by default paths\n"
      "data_folder = \"C:\\\\OQUZ\\\\DATOS\"\n"
      "# program that serves the accounting movements (code \"I\")\n"
      "movement_program = \"OQUZA09\"\n"
      "# Optional: programs of the sibling modules left out of this installation\n"
      "# (a call to one of them finds no program); none when left out\n"
      "unregistered = []\n"
      "\n"
      "# Optional: program names that SVEBR999 gives for further one-character\n"
      "# codes (these when left out): the accounting module's program named to\n"
      "# the poster (\" \", and \"Z\" in the unattended closing run).\n"
      "[suite.program_names]\n"
      "\" \" = \"FDULA02\"\n"
      "\"Z\" = \"FDULA02\"\n"
      "\n"
      "# Optional: rewrites of a dictionary entry's paths for one code:\n"
      "# [[suite.path_rewrite]]\n"
      "# code = \"OQUZA05\"\n"
      "# path = \"D:\\\\OTROS\\\\OQUZA05.DAT\"\n"
      "# second_path = \"\"\n"
      "#\n"
      "# Optional: rewrites of a whole dictionary entry (codes beginning FDUL):\n"
      "# [[suite.entry_rewrite]]\n"
      "# code = \"FDULA01\"\n"
      "# path = \"D:\\\\CONTA\\\\FDULA01.DAT\"\n"
      "# record_length = 213\n"
      "# page_size = 1024\n"
      "\n"
      "# The accounting entries of the incentive run (OQUZT06A), handed to the\n"
      "# poster at each office and product group. Optional: without this table\n"
      "# no entry is posted (a code of \"0000\" posts none either); with it,\n"
      "# every key below is needed.\n"
      "# [posting]\n"
      "# code = \"0001\"            # 4 digits\n"
      "# entry_type = \"I\"         # 1 character\n"
      "# origin_1 = \"AHO\"         # up to 3 characters\n"
      "# origin_2 = \"INC\"         # up to 3 characters\n"
      "# extra_code = \"001\"       # up to 3 characters\n"
      "# extra_number_1 = \"01\"    # 2 digits\n"
      "# extra_number_2 = \"00001\" # 5 digits\n"
      "# text = \"INCENTIVO AL AHORRO\"  # up to 25 characters\n",
      kChangeLogLengthKey, kChangeLogLengthDefault, kCompanyHeadingKey);
  return out;
}

std::string upper_case(std::string_view text) { return core::upper_ascii(text); }

bool printable_text(std::string_view text) {
  // Bytes of 0x80 and above fail whether char is signed (they are negative) or unsigned (they
  // exceed 0x7E), so UTF-8 accented letters are refused.
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

std::string data_file_path(const Settings& settings, std::string_view code) {
  // Cuts a padded code at its first space: "OQUZA05 " gives C:\OQUZ\DATOS\OQUZA05.DAT with the
  // default folder. Without a space, find() returns npos and the whole code is used.
  std::string trimmed(code.substr(0, code.find(' ')));
  return upper_case(fmt::format("{}\\{}.DAT", settings.data_folder, trimmed));
}

}  // namespace oquz::suite
