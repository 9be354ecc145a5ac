// The installation's settings, read from oquz.toml: the common-area fields
// that the suite fills before it enters a program (company, user, stamp
// code, session, environment, option, page set-up, report drive, switches,
// owner name, lock retry limit), the folders that drive letters map to, the
// bounds of the retry loops, and the data of the suite's stand-ins (the
// data folder of the default paths, the program names of SVEBR999 and the
// path rewrites of SVEBR995 and SVEBR991).
//
// Loading is strict: an unknown key, a value of the wrong type or a value
// that does not fit its field is an error that names the key.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace oquz::suite {

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One common-area field set from the settings: the common-area field's name
// ("CA-COMPANY-CODE") and the value as typed, validated against the field.
struct CommonAreaValue {
  std::string field;
  std::string value;
  std::string source;  // where it was given: the settings key, or empty
};

// Pause between attempts of a retried record-manager call: starts at
// first_pause, doubles up to max_pause, gives up after give_up in all.
struct RetryBounds {
  std::chrono::milliseconds first_pause{10};
  std::chrono::milliseconds max_pause{200};
  std::chrono::milliseconds give_up{30000};
};

// SVEBR995: the two paths of a dictionary entry replaced for one code.
struct PathRewrite {
  std::string path;
  std::string second_path;
};

// The posting parameters of the incentive run's accounting entries, as the
// [posting] table gives them, each checked against its field: code 9(4),
// entry_type X(1), origin_1 X(3), origin_2 X(3), extra_code X(3),
// extra_number_1 9(2), extra_number_2 9(5), text X(25). A key left out stays
// spaces, as the whole group does without the table (no entry is then posted).
struct PostingSettings {
  std::string code;
  std::string entry_type;
  std::string origin_1;
  std::string origin_2;
  std::string extra_code;
  std::string extra_number_1;
  std::string extra_number_2;
  std::string text;
};

// SVEBR991: fields of a dictionary entry replaced for one code; a field left
// out keeps the entry's value.
struct EntryRewrite {
  std::optional<std::string> path;
  std::optional<unsigned> record_length;
  std::optional<unsigned> page_size;
};

struct Settings {
  std::filesystem::path root;  // the installation folder

  // The common-area fields in the order of the settings file. The owner name
  // is among them (CA-OWNER-NAME) and is never written to a log or a message.
  std::vector<CommonAreaValue> common_area;
  // Empty: the run's processing date is the clock's date.
  std::string process_date;

  std::map<char, std::filesystem::path> drives;  // upper-case letter to folder
  RetryBounds retry;

  // Folder (original form, e.g. "C:\OQUZ\DATOS") of the files that the
  // dictionary entries of a new installation and the default paths name.
  std::string data_folder = "C:\\OQUZ\\DATOS";
  // SVEBR999: the 8-character program name per one-character code; "I" is
  // the movement program, " " (and "Z" in the unattended closing run) the
  // accounting module's program named to the poster.
  std::map<char, std::string> program_names{{'I', "OQUZA09 "}, {' ', "FDULA02 "}, {'Z', "FDULA02 "}};
  // Programs of the sibling modules left out of the installation: a call to
  // one of them finds no program (upper case).
  std::vector<std::string> unregistered_programs;
  std::map<std::string, PathRewrite> path_rewrites;    // by upper-case code
  std::map<std::string, EntryRewrite> entry_rewrites;  // by upper-case code
  // The incentive run's posting parameters; none without a [posting] table.
  std::optional<PostingSettings> posting;

  // The value of a common-area field as set here, or nullptr.
  const std::string* common_area_value(std::string_view field) const;
};

inline constexpr std::string_view kSettingsFileName = "oquz.toml";
inline constexpr std::string_view kStoreFileName = "store.db";

// Reads <root>/oquz.toml. Throws SettingsError (naming the key) on anything
// that is missing, unknown or does not fit: every key that oquz init writes
// must be there but those its file marks as optional, so that a file cut
// short never runs with a blank user code, session or environment.
Settings load_settings(const std::filesystem::path& root);
// The same from a text (for a given root), as oquz.toml would hold it. WHOLE:
// refuse a missing key as load_settings does; otherwise what the text leaves
// out keeps its default (texts that set only some keys, as tests write them).
Settings parse_settings(std::string_view text, const std::filesystem::path& root, bool whole = false);

// The settings file of a new installation, with every key at its default.
std::string default_settings_text();

// TEXT with its ASCII letters in upper case, every other byte as it is.
std::string upper_case(std::string_view text);
// Every byte of TEXT is a printable ASCII character (0x20 to 0x7E).
bool printable_text(std::string_view text);

// The 44-character path of CODE's file in the data folder:
// "<data_folder>\<CODE>.DAT", upper case.
std::string data_file_path(const Settings& settings, std::string_view code);

}  // namespace oquz::suite
