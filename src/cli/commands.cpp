// The commands of the oquz command line (see commands.hpp).
#include "cli/commands.hpp"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <system_error>
#include <thread>

#include <unistd.h>

#include "core/calendar.hpp"
#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "host/text_file.hpp"
#include "programs/registry.hpp"
#include "suite/common_area_builder.hpp"
#include "suite/dictionary.hpp"
#include "suite/suite_log.hpp"

namespace oquz::cli {
namespace {

namespace fs = std::filesystem;
using recman::Op;
using recman::Status;

// A failure of the store or of the installation's files: exit status 1.
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Position = std::array<char, recman::kPositionBlockSize>;

// Width of a path in the calls that create a file; shorter ones are padded with spaces.
constexpr std::size_t kPathSize = 44;
constexpr std::size_t kCodeSize = 8;
// Also the least record length for which make_dictionary creates a change log, since the record
// has to hold its key.
constexpr std::uint16_t kChangeLogKeyLength = 61;
constexpr std::uint16_t kChangeLogPageSize = 4096;

// Gives both the number and the name, in the form "status 84 (name)", for use inside the messages
// below.
std::string describe(Status status) {
  const auto number = static_cast<std::uint16_t>(status);
  return fmt::format("status {} ({})", number, suite::status_name(number));
}

// One record-manager call of the command line itself.
Status send(recman::RecordManager& store, Op operation, Position& position, Area data, std::uint16_t data_length,
            Area key, std::int16_t key_number) {
  // data_length is this function's own copy, so a length changed by the store does not reach the
  // caller.
  return store.call(static_cast<std::uint16_t>(operation), position, data, data_length, key, key_number);
}

// The same call, repeated while another process holds the store or the
// record (84, 85), within the installation's retry bound.
Status send_waiting(Installation& installation, Op operation, Position& position, Area data,
                    std::uint16_t data_length, Area key, std::int16_t key_number) {
  host::Runtime& runtime = installation.runtime();
  return host::retry(
      runtime.retry_policy(), runtime.waiter(),
      [&] { return send(installation.store(), operation, position, data, data_length, key, key_number); },
      recman::is_busy);
}

// How one line of standard input was read.
enum class LineRead { kLine, kTooLong, kEnd };

// The lines of standard input, read in blocks (not a call per byte).
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(*in.rdbuf()) {}

  // Reads the next line into LINE without its line feed, keeping at most
  // LIMIT bytes of it: the rest of a longer line is read past, never held.
  LineRead next(std::string& line, std::size_t limit) {
    line.clear();
    bool any = false, too_long = false;
    while (true) {
      if (next_ == end_ && !fill()) break;
      any = true;
      const char* stop = static_cast<const char*>(std::memchr(next_, '\n', static_cast<std::size_t>(end_ - next_)));
      const char* until = stop != nullptr ? stop : end_;
      const std::size_t room = limit - std::min(limit, line.size());
      const std::size_t length = static_cast<std::size_t>(until - next_);
      line.append(next_, std::min(room, length));
      too_long = too_long || length > room;
      next_ = stop != nullptr ? stop + 1 : end_;
      if (stop != nullptr) return too_long ? LineRead::kTooLong : LineRead::kLine;
    }
    if (!any) return LineRead::kEnd;
    return too_long ? LineRead::kTooLong : LineRead::kLine;
  }

 private:
  bool fill() {
    const std::streamsize got = in_.sgetn(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    next_ = buffer_.data();
    end_ = next_ + std::max<std::streamsize>(got, 0);
    return got > 0;
  }

  std::streambuf& in_;
  std::array<char, 1 << 16> buffer_{};
  const char* next_ = nullptr;
  const char* end_ = nullptr;
};

// A file code as typed: 1 to 8 letters and digits, upper-cased.
std::string file_code(const std::string& text) {
  const std::string code = suite::upper_case(text);
  // Checked after upper-casing, so "oquza05" passes as "OQUZA05", while an empty text, nine
  // characters or a blank inside are turned down.
  const bool ok = !code.empty() && code.size() <= kCodeSize && std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
  if (!ok) throw UsageError(fmt::format("\"{}\" is not a file code (1 to 8 letters and digits)", text));
  return code;
}



// The file that the dictionary names for a code, as the module's path
// resolution would find it (with the settings' rewrites).
struct NamedFile {
  std::string code;
  std::string path;  // 44 characters, space-padded
  // Not 0 in a NamedFile that named_file returns.
  std::uint16_t record_length = 0;
  // The mapped name, used to ask the store whether the file exists and to walk its records; create
  // and open take the padded path instead.
  std::string canonical;
};

NamedFile named_file(Installation& installation, const std::string& text) {
  NamedFile file;
  file.code = file_code(text);
  const suite::Settings& settings = installation.settings();

  std::string entry(suite::DictionaryEntry::kSize, ' ');
  core::write_text(core::at(Area(entry), suite::DictionaryEntry::kFileCode), file.code);
  std::string dictionary = suite::dictionary_path(settings);
  std::string owner(9, ' ');
  Position position{};
  Status status = send_waiting(installation, Op::kOpen, position, Area(owner), 9, Area(dictionary),
                               recman::kOpenReadOnly);
  if (status != Status::kOk) {
    throw Failure(fmt::format("the file dictionary cannot be opened ({}); was this installation made by oquz init?",
                              describe(status)));
  }
  status = send_waiting(installation, Op::kGetEqual, position, Area(entry), suite::DictionaryEntry::kSize,
                        Area(entry), 0);
  (void)send(installation.store(), Op::kClose, position, Area(owner), 9, Area(dictionary), 0);
  if (status == Status::kNotFound) throw UsageError(fmt::format("{} is not in the file dictionary", file.code));
  if (status != Status::kOk) throw Failure(fmt::format("the file dictionary answered {}", describe(status)));

  // The rewrites of the suite, as the module's path resolution applies them.
  const Area area(entry);
  suite::rewrite_paths(settings, file.code, core::at(area, suite::DictionaryEntry::kPath),
                       core::at(area, suite::DictionaryEntry::kSecondPath));
  if (file.code.starts_with("FDUL")) suite::rewrite_entry(settings, area);
  file.path = std::string(core::read_text(core::at(area, suite::DictionaryEntry::kPath)));
  file.record_length =
      static_cast<std::uint16_t>(core::read_digits(core::at(area, suite::DictionaryEntry::kRecordLength)));
  const auto mapped = installation.paths().map(std::string_view(file.path));
  if (!mapped) {
    throw Failure(fmt::format("the dictionary's path of {} (\"{}\") is refused", file.code,
                              core::read_text_trimmed(ConstArea(file.path.data(), file.path.size()))));
  }
  file.canonical = mapped->canonical;
  if (file.record_length == 0) throw Failure(fmt::format("the dictionary gives {} no record length", file.code));
  return file;
}

bool all_digits(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value of a date parameter: its date, 0 for "00000000", or nothing
// when it is neither a calendar date nor zeros.
std::optional<std::uint32_t> date_value(std::string_view bytes) {
  if (bytes.size() != 8 || !all_digits(bytes)) return std::nullopt;
  std::uint32_t value = 0;
  std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
  return value == 0 || core::is_valid_date(value) ? std::optional(value) : std::nullopt;
}

// What a parameter of FORM and SIZE bytes must hold, as the refusal says it.
std::string form_wanted(const host::ParameterForm& form, std::size_t size) {
  using Kind = host::ParameterForm::Kind;
  switch (form.kind) {
    case Kind::kDate:
      return "a calendar date YYYYMMDD";
    case Kind::kDateOrZero:
      return fmt::format("a calendar date YYYYMMDD, or 00000000 for {}", form.zero_means);
    case Kind::kDigits:
      return form.zero_means.empty()
                 ? fmt::format("{} digits", size)
                 : fmt::format("{} digits ({} for {})", size, std::string(size, '0'), form.zero_means);
    case Kind::kAny:
      break;
  }
  return "any value";
}

// Refuses, before anything runs, an argument that is not of the form its
// parameter declares: the program, the argument by its position and name,
// and the form wanted. FORMS are the program's whole list; FIRST is the
// index of the parameter of the first argument.
void check_forms(const std::string& name, const std::vector<host::ParameterForm>& forms, std::size_t first,
                 const std::vector<std::string>& arguments, const std::vector<std::string>& buffers) {
  using Kind = host::ParameterForm::Kind;
  auto refuse = [&](std::size_t i, std::string_view wanted) {
    const host::ParameterForm& form = forms[i + first];
    throw UsageError(fmt::format("{}: argument {} ({}) is \"{}\"; it must be {}; nothing was run", name, i + 1,
                                 form.name, arguments[i], wanted));
  };
  for (std::size_t i = 0; i < buffers.size() && i + first < forms.size(); ++i) {
    const host::ParameterForm& form = forms[i + first];
    const std::string_view bytes = buffers[i];
    const std::string wanted = form_wanted(form, bytes.size());
    switch (form.kind) {
      case Kind::kAny:
        break;
      case Kind::kDigits:
        if (!all_digits(bytes)) refuse(i, wanted);
        break;
      case Kind::kDate:
      case Kind::kDateOrZero: {
        const auto date = date_value(bytes);
        if (!date || (*date == 0 && form.kind == Kind::kDate)) refuse(i, wanted);
        if (form.not_before < static_cast<int>(first) || *date == 0) break;
        const std::size_t other = static_cast<std::size_t>(form.not_before) - first;
        const auto earlier = other < buffers.size() ? date_value(buffers[other]) : std::nullopt;
        if (earlier && *earlier != 0 && *date < *earlier) {
          refuse(i, fmt::format("{}, not before argument {} ({})", wanted, other + 1, forms[form.not_before].name));
        }
        break;
      }
    }
  }
}

// LOCATION as a path from the installation's folder ROOT when it lies under
// it, else as it stands.
fs::path relative_to(const fs::path& location, const fs::path& root) {
  std::error_code error;
  const fs::path relative = fs::relative(location, root, error);
  if (error || relative.empty() || *relative.begin() == "..") return location;
  return relative;
}

// An exit status has one byte, so 256 would reach the shell as 0 and look like success. Codes from
// 0 to 255 pass unchanged; -1 and 256 both become 255.
int exit_status(std::int32_t return_code) {
  return return_code >= 0 && return_code <= 255 ? return_code : 255;
}

// Writes TEXT to FILE, which must not exist yet, through a temporary file of
// this process in the same folder, so that FILE is either whole or absent.
// The temporary is linked to FILE, which fails when FILE exists: of two
// processes making FILE at once exactly one does. False when FILE existed;
// no temporary is left behind in any case.
bool write_new(const fs::path& file, const std::string& text) {
  // The process number in the name, as in FILE.4711.new, keeps two processes from writing the same
  // temporary file.
  const fs::path temporary = fmt::format("{}.{}.new", file.string(), ::getpid());
  std::error_code ignored;
  try {
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out << text;
      // Flushed before the test, so that an error such as a full disk shows in the stream's state
      // here and not unnoticed when it closes. The block closes the stream before the link is
      // made.
      out.flush();
      if (!out) throw Failure(fmt::format("cannot write {}", temporary.string()));
    }
    // A rename would replace an existing FILE without a word; a hard link fails instead.
    fs::create_hard_link(temporary, file);
  } catch (const fs::filesystem_error& error) {
    // The removal reports into its own error code, so the reason for the failed link is still
    // there for the next line.
    fs::remove(temporary, ignored);
    if (error.code() == std::errc::file_exists) return false;
    throw;
  } catch (...) {
    fs::remove(temporary, ignored);
    throw;
  }
  // Takes away only the second name; the contents live on under FILE.
  fs::remove(temporary, ignored);
  return true;
}

// The dictionary of a new installation: the dictionary file itself, one
// entry per file of the module, of the sibling modules and of the suite,
// written in one transaction; and the change-log file that the common area
// names. Returns the number of entries.
std::size_t make_dictionary(Installation& installation) {
  recman::RecordManager& store = installation.store();
  const suite::Settings& settings = installation.settings();

  // Keyed by code, so the entries are written in order of code and each code once. emplace keeps
  // what is already there: a code in both lists takes its layout from the module's catalogue.
  std::map<std::string, suite::SuiteFile> files;
  for (suite::SuiteFile& file : programs::file_catalogue()) files.emplace(file.code, std::move(file));
  for (suite::SuiteFile& file : suite::suite_files()) files.emplace(file.code, std::move(file));

  // Takes its strings by value, because the path is padded here and the store wants writable
  // buffers. Key number -1 makes the call fail on a file that exists instead of replacing it.
  auto create = [&](std::string file_spec, std::string path, std::string_view what) {
    path.resize(kPathSize, ' ');
    Position position{};
    const Status status = send(store, Op::kCreate, position, Area(file_spec), static_cast<std::uint16_t>(file_spec.size()),
                               Area(path), -1);
    if (status != Status::kOk) throw Failure(fmt::format("cannot make the {}: {}", what, describe(status)));
  };
  // at() throws if neither list knows the dictionary's own code.
  const suite::SuiteFile& dictionary = files.at(std::string(suite::kDictionaryCode));
  create(dictionary.create_spec, suite::dictionary_path(settings), "file dictionary");

  const std::string* change_log = settings.common_area_value("CA-CHANGE-LOG-PATH");
  const std::string* change_log_length = settings.common_area_value("CA-CHANGE-LOG-LENGTH");
  // Without a setting the length is 3571. stoul throws on text that is not a number, which
  // init_installation answers by undoing what it made.
  const unsigned length = change_log_length != nullptr ? static_cast<unsigned>(std::stoul(*change_log_length)) : 3571;
  // No change log is made when no path is set, or when the record would be too short for its key
  // of 61 bytes.
  if (change_log != nullptr && !change_log->empty() && length >= kChangeLogKeyLength) {
    create(suite::single_key_create_spec(static_cast<std::uint16_t>(length), kChangeLogPageSize,
                                           kChangeLogKeyLength, false),
           *change_log, "change-log file");
  }

  std::string path = suite::dictionary_path(settings);
  std::string owner(9, ' ');
  Position position{};
  Status status = send(store, Op::kOpen, position, Area(owner), 9, Area(path), recman::kOpenNormal);
  if (status != Status::kOk) throw Failure(fmt::format("cannot open the file dictionary: {}", describe(status)));
  // The dictionary is closed on every way out, a failed entry included.
  struct CloseDictionary {
    recman::RecordManager& store;
    Position& position;
    std::string& owner;
    std::string& path;
    ~CloseDictionary() { (void)send(store, Op::kClose, position, Area(owner), 9, Area(path), 0); }
  } close_dictionary{store, position, owner, path};
  // The transaction calls are about the store and not about one file, so they get an empty
  // position block and a dummy buffer.
  Position none{};
  std::string nothing(1, ' ');
  status = send(store, Op::kBeginTransaction, none, Area(nothing), 0, Area(nothing), 0);
  if (status != Status::kOk) throw Failure(fmt::format("cannot begin the transaction: {}", describe(status)));
  for (const auto& [code, file] : files) {
    // The path in an entry follows from the code and the settings; only the lengths come from the
    // catalogue.
    std::string entry =
        suite::make_dictionary_entry(code, suite::data_file_path(settings, code), file.record_length, file.page_size);
    status = send(store, Op::kInsert, position, Area(entry), suite::DictionaryEntry::kSize, Area(entry), 0);
    if (status != Status::kOk) {
      (void)send(store, Op::kAbortTransaction, none, Area(nothing), 0, Area(nothing), 0);
      // The abort's own answer was dropped, so the message still names the status of the insert
      // that failed.
      throw Failure(fmt::format("cannot write the dictionary entry of {}: {}", code, describe(status)));
    }
  }
  status = send(store, Op::kEndTransaction, none, Area(nothing), 0, Area(nothing), 0);
  if (status != Status::kOk) throw Failure(fmt::format("cannot end the transaction: {}", describe(status)));
  // init_installation compares this with the count it finds on reopening.
  return files.size();
}

// The message of a command line that could not be parsed: an unknown or
// missing command named as such with the list of commands, anything else as
// the parser said it, each line beginning "oquz:".
std::string usage_message(const CLI::App& app, int argc, const char* const* argv, const std::string& what) {
  std::vector<std::string> names;
  // Called with a filter, get_subcommands lists all the commands that pass it; without one it
  // would give only those already parsed.
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    names.push_back(sub->get_name());
  }
  const std::string commands = fmt::format("the commands are: {} (oquz --help says more)", fmt::join(names, ", "));
  // The command is the first word that is neither an option nor -C's folder.
  std::optional<std::string> command;
  // Walks the words itself because the parser has given up. In "oquz -C /data bogus" the folder
  // after -C is skipped and "bogus" is taken for the command.
  for (int i = 1; i < argc && !command; ++i) {
    const std::string_view word = argv[i];
    if (word == "-C") {
      ++i;
    } else if (!word.starts_with("-")) {
      command = std::string(word);
    }
  }
  if (!command) return fmt::format("oquz: a command is needed; {}\n", commands);
  if (std::find(names.begin(), names.end(), *command) == names.end()) {
    // The word comes from the command line, so it goes through terminal_safe before it is printed.
    return fmt::format("oquz: unknown command \"{}\"; {}\n", core::terminal_safe(*command), commands);
  }
  std::string message;
  std::string_view rest = what;
  while (!rest.empty()) {
    // Splits the parser's text at line feeds and drops empty lines: "a\n\nb" becomes "oquz: a" and
    // "oquz: b". Without a line feed the search gives npos, and min turns that into the end of the
    // text.
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    if (end > 0) message += "oquz: " + core::terminal_safe(rest.substr(0, end)) + '\n';
    // The min keeps the last piece, which has no line feed behind it, from being overrun by one.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return message.empty() ? "oquz: the command line is not understood\n" : message;
}

// The number of entries in the installation's file dictionary.
std::size_t dictionary_entries(Installation& installation) {
  // Goes through the canonical path and a walk along key 0, not through an open and a position
  // block.
  const std::string path = suite::dictionary_path(installation.settings());
  const auto mapped = installation.paths().map(std::string_view(path));
  if (!mapped) throw Failure("the path of the file dictionary is refused");
  std::size_t entries = 0;
  const Status status = installation.store().for_each_record(mapped->canonical, 0, [&](ConstArea) {
    ++entries;
    // Returning true goes on to the next record; every entry has to be counted.
    return true;
  });
  if (status != Status::kOk) throw Failure(fmt::format("cannot read the file dictionary: {}", describe(status)));
  return entries;
}

}  // namespace

Installation::Installation(const fs::path& root, host::Clock* clock, bool new_store) : root_(root) {
  if (!fs::is_regular_file(root / suite::kSettingsFileName)) {
    throw UsageError(fmt::format("{} is not an oquz installation (no {}); make one with: oquz init DIR",
                                 root.string(), suite::kSettingsFileName));
  }
  try {
    settings_ = suite::load_settings(root);
  } catch (const suite::SettingsError& error) {
    throw UsageError(fmt::format("{}: {}", (root / suite::kSettingsFileName).string(), error.what()));
  }
  // A store that is gone is never made anew, empty, in its place: that
  // would hide the loss of its records.
  const fs::path store = root / suite::kStoreFileName;
  std::error_code error;
  if (!new_store && !fs::exists(fs::symlink_status(store, error))) {
    throw UsageError(fmt::format("{} holds no record store ({} is missing); nothing was done. "
                                 "oquz init DIR makes a new installation",
                                 root.string(), store.string()));
  }
  clock_ = clock != nullptr ? clock : &system_clock_;
  paths_ = std::make_unique<host::PathMapper>(host::DriveMap{root, settings_.drives, 'C'});
  store_ = std::make_unique<recman::RecordManager>(store, *paths_, new_store);
  runtime_ = std::make_unique<host::Runtime>(*clock_, *paths_);
  runtime_->set_retry_policy(
      host::RetryPolicy{settings_.retry.first_pause, settings_.retry.max_pause, settings_.retry.give_up});
  try {
    services_ = programs::register_all(*runtime_, *store_, settings_);
  } catch (const suite::SettingsError& error) {
    throw UsageError(fmt::format("{}: {}", (root / suite::kSettingsFileName).string(), error.what()));
  }
}

Installation::~Installation() {
  // The programs go before the store they call; the logs are flushed last.
  runtime_.reset();
  if (services_) services_->log().flush();
}

// The -C option wins over OQUZ_HOME, and that over the current folder. An empty value counts as
// not given.
fs::path installation_folder(const std::optional<std::string>& option, const char* oquz_home) {
  if (option && !option->empty()) return fs::path(*option);
  if (oquz_home != nullptr && *oquz_home != '\0') return fs::path(oquz_home);
  return fs::current_path();
}

int init_installation(const fs::path& dir, Streams io) {
  if (fs::exists(dir) && !fs::is_directory(dir)) throw UsageError(fmt::format("{} is not a folder", dir.string()));
  if (fs::exists(dir / suite::kSettingsFileName) || fs::exists(dir / suite::kStoreFileName)) {
    throw UsageError(fmt::format("{} is an installation already; nothing was changed", dir.string()));
  }
  const bool made_folder = !fs::exists(dir);
  fs::create_directories(dir);
  // The settings file claims the folder: an init that finds it made by
  // another process changes nothing of that one's installation.
  bool claimed = false;
  try {
    claimed = write_new(dir / suite::kSettingsFileName, suite::default_settings_text());
  } catch (...) {
    std::error_code ignored;
    if (made_folder) fs::remove(dir, ignored);  // only while empty
    throw;
  }
  if (!claimed) {
    throw UsageError(fmt::format("{} is being made an installation by another oquz init, or is one already; "
                                 "nothing was changed",
                                 dir.string()));
  }
  std::vector<fs::path> made{dir / suite::kSettingsFileName};
  auto undo = [&] {
    std::error_code ignored;
    for (auto it = made.rbegin(); it != made.rend(); ++it) fs::remove_all(*it, ignored);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      fs::remove(dir / (std::string(suite::kStoreFileName) + suffix), ignored);
    }
    if (made_folder) fs::remove_all(dir, ignored);
  };
  try {
    for (const fs::path& folder : {dir / "log", dir / "drives", dir / "drives" / "C"}) {
      if (!fs::exists(folder)) made.push_back(folder);
      fs::create_directories(folder);
    }
    std::size_t entries = 0;
    {
      Installation installation(dir, nullptr, true);
      entries = make_dictionary(installation);
    }
    // Success only for an installation that works: its settings read back
    // and every entry of the dictionary is there.
    {
      Installation installation(dir);
      const std::size_t found = dictionary_entries(installation);
      if (found != entries) {
        throw Failure(fmt::format("the file dictionary holds {} entries, not {}", found, entries));
      }
    }
    io.out << fmt::format("made the installation {} ({} files in the dictionary)\n", core::terminal_safe(dir.string()),
                          entries);
    return 0;
  } catch (...) {
    undo();
    throw;
  }
}

// Turns one typed argument into the bytes of its parameter: "hex:4142" for a size of 5 gives "AB"
// and three spaces. position counts from 1 and is used only in messages.
std::string argument_bytes(const std::string& argument, std::size_t size, std::size_t position) {
  std::string bytes = argument;
  if (argument.starts_with("hex:")) {
    const auto decoded = suite::decode_hex(std::string_view(argument).substr(4));
    if (!decoded) throw UsageError(fmt::format("argument {}: \"hex:\" must be followed by pairs of hex digits", position));
    bytes = *decoded;
  }
  // A declared size of 0 stands for any length, so nothing is checked or padded.
  if (size == 0) return bytes;
  // Compared after decoding, so a hex argument is measured by its bytes and not by its digits.
  // Text that is too long is refused, not cut.
  if (bytes.size() > size) {
    throw UsageError(fmt::format("argument {} has {} bytes, its parameter {}", position, bytes.size(), size));
  }
  bytes.resize(size, ' ');
  return bytes;
}

// The run under CA-TRANSACTION-SWITCH "2", where the command line is the
// caller that holds the run's transaction: a store transaction begun before
// the program is entered (waiting out another process's within the retry
// bound; a begin not had refuses the run, nothing of it run), ended after a
// run that leaves CA-ERROR-FLAG "0" and aborted after any other, a host
// error included. A refused end aborts too and leaves CA-ERROR-FLAG "1".
std::int32_t run_holding_transaction(Installation& installation, const std::string& name, host::Params params,
                                     Area common, Streams io) {
  Position none{};
  std::string nothing(1, ' ');
  auto send_transaction = [&](Op operation) {
    return send_waiting(installation, operation, none, Area(nothing), 0, Area(nothing), 0);
  };
  recman::RecordManager& store = installation.store();
  const Status begun = send_transaction(Op::kBeginTransaction);
  if (begun != Status::kOk) {
    throw Failure(fmt::format("{} was not run: its transaction (CA-TRANSACTION-SWITCH \"2\") cannot begin: {}", name,
                              describe(begun)));
  }
  store.set_caller_transaction(true);
  std::int32_t return_code = host::kHostErrorReturnCode;
  try {
    return_code = installation.runtime().run(name, params);
  } catch (...) {
    store.set_caller_transaction(false);
    store.abort_open_transaction();
    throw;
  }
  store.set_caller_transaction(false);
  Area flag = core::at(common, core::ca::kErrorFlag);
  if (return_code != host::kHostErrorReturnCode && core::text_equals(flag, "0")) {
    const Status ended = send_transaction(Op::kEndTransaction);
    if (ended == Status::kOk) return return_code;
    io.err << fmt::format("oquz: the transaction of {} cannot be ended: {}\n", name, describe(ended));
    core::write_text(flag, "1");
  }
  store.abort_open_transaction();
  return return_code;
}

int run_program(Installation& installation, const std::string& name_text, const std::vector<std::string>& arguments,
                const std::vector<std::string>& overrides, bool show, Streams io) {
  const std::string name = suite::upper_case(name_text);
  const auto sizes = installation.runtime().declared_parameter_sizes(name);
  if (!sizes) throw UsageError(fmt::format("no program named {}", name_text));
  const bool with_common = !sizes->empty() && sizes->front() == core::ca::kSize;
  const std::size_t expected = sizes->size() - (with_common ? 1 : 0);
  if (arguments.size() != expected) {
    std::vector<std::string> listed;
    for (std::size_t i = with_common ? 1 : 0; i < sizes->size(); ++i) {
      listed.push_back((*sizes)[i] == 0 ? "any" : std::to_string((*sizes)[i]));
    }
    throw UsageError(fmt::format("{} takes {} argument{}{} (sizes {}), {} given", name, expected,
                                 expected == 1 ? "" : "s", with_common ? " after the common area" : "",
                                 fmt::join(listed, ", "), arguments.size()));
  }

  std::vector<char> common;
  try {
    std::vector<suite::CommonAreaValue> values;
    for (const std::string& text : overrides) values.push_back(suite::parse_common_area_override(text));
    common = suite::build_common_area(installation.settings(), installation.clock(), values);
  } catch (const suite::SettingsError& error) {
    throw UsageError(error.what());
  }

  std::vector<std::string> buffers;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    buffers.push_back(argument_bytes(arguments[i], (*sizes)[i + (with_common ? 1 : 0)], i + 1));
  }
  check_forms(name, installation.runtime().declared_parameter_forms(name), with_common ? 1 : 0, arguments, buffers);
  std::vector<Area> params;
  if (with_common) params.emplace_back(common.data(), common.size());
  for (std::string& buffer : buffers) params.emplace_back(buffer.data(), buffer.size());

  const std::size_t errors_before = installation.services().log().errors_added();
  const std::size_t reports_before = installation.runtime().text_files().reports().size();
  const bool caller_holds_transaction =
      with_common && core::text_equals(core::at(ConstArea(common), core::ca::kTransactionSwitch), "2");
  const std::int32_t return_code =
      caller_holds_transaction
          ? run_holding_transaction(installation, name, host::Params(params), Area(common.data(), common.size()), io)
          : installation.runtime().run(name, host::Params(params));
  const std::size_t errors = installation.services().log().errors_added() - errors_before;
  // The text reports the run leaves (the report of an aborted posting run is
  // withdrawn with it).
  const std::vector<fs::path> reports = installation.runtime().text_files().reports();
  for (std::size_t i = reports_before; i < reports.size(); ++i) {
    std::error_code ignored;
    if (!fs::is_regular_file(reports[i], ignored)) continue;
    io.err << "oquz: " << name << " wrote its text report to "
           << core::terminal_safe(relative_to(reports[i], installation.root()).string()) << '\n';
  }
  if (show) {
    for (const std::string& buffer : buffers) io.out << suite::printable_line(ConstArea(buffer), false) << '\n';
  }
  const recman::RecordManager& store = installation.store();
  if (store.failure()) {
    // Told once, however many calls the failure refused; what it refused
    // (inside a run transaction: the whole transaction) is not in the store.
    io.err << "oquz: " << core::terminal_safe(*store.failure())
           << "; the calls it refused are listed in log/errors.log (a write refused inside a run transaction undid "
              "the whole transaction)\n";
  }
  if (store.unwritable() && store.refused_writes() > 0) {
    // The run may have ended normally, but what it was to write is not written.
    io.err << "oquz: " << core::terminal_safe(*store.unwritable()) << "; nothing was written\n";
    return return_code == 0 ? kExitFailure : exit_status(return_code);
  }
  // A run that ends with CA-ERROR-FLAG "1" was aborted: nothing it changed
  // inside its run transaction is kept.
  if (with_common && core::text_equals(core::at(ConstArea(common), core::ca::kErrorFlag), "1")) {
    io.err << fmt::format("oquz: {} failed (CA-ERROR-FLAG \"1\"): the run was aborted\n", name);
    return kExitFailure;
  }
  // A run that went on after an error it reported: what it printed or wrote
  // may be incomplete.
  if (errors > 0) {
    io.err << fmt::format("oquz: {} reported {} error{} (see log/errors.log); its output may be incomplete\n", name,
                          errors, errors == 1 ? "" : "s");
    return return_code == 0 ? kExitFailure : exit_status(return_code);
  }
  if (store.failure() && return_code == 0) return kExitFailure;
  return exit_status(return_code);
}

int dump_file(Installation& installation, const std::string& code, int key_number, bool hex, Streams io) {
  const NamedFile file = named_file(installation, code);
  // The records come in the order of the chosen key, one line each. The printable form is the one
  // load_file reads back, and likewise the hexadecimal form with its own flag.
  const Status status = installation.store().for_each_record(file.canonical, key_number, [&](ConstArea record) {
    io.out << (hex ? suite::encode_hex(record) : suite::printable_line(record, false)) << '\n';
    // Stops the walk once the output no longer takes anything, for instance after the reader of a
    // pipe has gone.
    return static_cast<bool>(io.out);
  });
  // Only a wrong key number is the user's mistake; a missing file and any other status are
  // failures.
  if (status == Status::kBadKeyNumber) throw UsageError(fmt::format("the file of {} has no key {}", file.code, key_number));
  if (status == Status::kFileNotFound) {
    throw Failure(fmt::format("the file of {} ({}) does not exist yet", file.code, file.canonical));
  }
  if (status != Status::kOk) throw Failure(fmt::format("cannot read the file of {}: {}", file.code, describe(status)));
  return 0;
}

// One line of a load: its number, and the record it stands for or why it
// is refused before the store is asked.
struct LoadLine {
  std::size_t number = 0;
  std::string record;
  std::string refusal;
};

// The lines of a load land in transactions of many lines, each holding the
// store's write lock within the bounds of a group of writes. A refused
// insert changes nothing (the record manager's insert is one statement,
// undone whole when refused) and leaves the transaction open, so that the
// lines after it still land. Should the store undo the transaction itself
// (a full disk) or refuse its end, the lines it held are inserted again one
// by one, each committed alone, so that every line is still reported as
// landed or refused, never counted for a record that is not there.
class LoadBatches {
 public:
  using Insert = std::function<Status(std::string& record)>;
  using Refuse = std::function<void(std::size_t line_number, const std::string& why)>;

  explicit LoadBatches(Installation& installation) : installation_(installation) {}

  // Lands LINES; the number of the first line not landed when the store
  // itself failed (nothing from that line on is tried), else nullopt.
  std::optional<std::size_t> land(std::vector<LoadLine>& lines, const Insert& insert, const Refuse& refuse,
                                  std::size_t& inserted) {
    std::size_t next = 0;
    while (next < lines.size()) {
      pause_after_bound();
      std::vector<LoadLine*> held;
      if (transaction(Op::kBeginTransaction) != Status::kOk) {
        // No transaction to be had: every line alone.
        for (; next < lines.size(); ++next) {
          if (!land_alone(lines[next], insert, refuse, inserted)) return lines[next].number;
        }
        return std::nullopt;
      }
      const auto began = std::chrono::steady_clock::now();
      bool lost = false;
      for (; next < lines.size() && std::chrono::steady_clock::now() - began < recman::kGroupHold; ++next) {
        LoadLine& line = lines[next];
        if (!line.refusal.empty()) {
          refuse(line.number, line.refusal);
          continue;
        }
        const Status status = insert(line.record);
        if (status == Status::kOk) {
          held.push_back(&line);
        } else if (store_failed(status)) {
          // The whole transaction is lost with the failure: none of its lines
          // landed.
          (void)transaction(Op::kAbortTransaction);
          return held.empty() ? line.number : held.front()->number;
        } else if (installation_.store().in_transaction()) {
          refuse(line.number, describe(status));
        } else {
          lost = true;  // the store undid the transaction: this line too goes again alone
          held.push_back(&line);
          ++next;
          break;
        }
      }
      if (!lost && transaction(Op::kEndTransaction) == Status::kOk) {
        inserted += held.size();
      } else {
        if (installation_.store().in_transaction()) (void)transaction(Op::kAbortTransaction);
        for (LoadLine* line : held) {
          if (!land_alone(*line, insert, refuse, inserted)) return line->number;
        }
      }
      bound_reached_ = std::chrono::steady_clock::now();
    }
    return std::nullopt;
  }

 private:
  Status transaction(Op operation) {
    Position none{};
    std::string nothing(1, ' ');
    return send_waiting(installation_, operation, none, Area(nothing), 0, Area(nothing), 0);
  }

  // False when the store itself failed (LINE is not landed, nor told).
  bool land_alone(LoadLine& line, const Insert& insert, const Refuse& refuse, std::size_t& inserted) {
    if (!line.refusal.empty()) {
      refuse(line.number, line.refusal);
      return true;
    }
    const Status status = host::retry(
        installation_.runtime().retry_policy(), installation_.runtime().waiter(), [&] { return insert(line.record); },
        recman::is_busy);
    if (store_failed(status)) return false;
    if (status == Status::kOk) {
      ++inserted;
    } else {
      refuse(line.number, describe(status));
    }
    return true;
  }

  bool store_failed(Status status) const {
    return status == Status::kIoError && installation_.store().failure().has_value();
  }

  // The store's write lock is left free for a moment between two
  // transactions, so that another process waiting for it gets it.
  void pause_after_bound() {
    if (!bound_reached_) return;
    const auto free_for = std::chrono::steady_clock::now() - *bound_reached_;
    if (free_for < recman::kGroupPause) std::this_thread::sleep_for(recman::kGroupPause - free_for);
    bound_reached_.reset();
  }

  Installation& installation_;
  std::optional<std::chrono::steady_clock::time_point> bound_reached_;
};

int load_file(Installation& installation, const std::string& code, bool hex, Streams io) {
  const NamedFile file = named_file(installation, code);
  recman::RecordManager& store = installation.store();
  if (store.unwritable()) throw Failure(*store.unwritable() + "; nothing was loaded");
  std::string path = file.path;
  std::string owner(9, ' ');
  Position position{};

  const Status found = host::retry(
      installation.runtime().retry_policy(), installation.runtime().waiter(),
      [&] { return store.file_status(file.canonical); }, recman::is_busy);
  if (found == Status::kFileNotFound) {
    const suite::SuiteFile* known = installation.services().find_file(file.code);
    if (known == nullptr || known->create_spec.empty()) {
      throw Failure(fmt::format("the file of {} does not exist and its key layout is not known", file.code));
    }
    std::string file_spec = known->create_spec;
    core::write_u16(Area(file_spec.data(), 2), file.record_length);
    // Never over a file that another process has just made: that one is used.
    const Status created = send_waiting(installation, Op::kCreate, position, Area(file_spec),
                                        static_cast<std::uint16_t>(file_spec.size()), Area(path), -1);
    if (created != Status::kOk && created != Status::kFileExists) {
      throw Failure(fmt::format("cannot make the file of {}: {}", file.code, describe(created)));
    }
  }
  Status status = send_waiting(installation, Op::kOpen, position, Area(owner), 9, Area(path), recman::kOpenNormal);
  if (status != Status::kOk) throw Failure(fmt::format("cannot open the file of {}: {}", file.code, describe(status)));

  // The longest line that can stand for one record: every byte as \xNN, or
  // two hexadecimal digits a byte; and a carriage return.
  const std::size_t longest = (hex ? 2u : 4u) * file.record_length + 1;
  std::size_t inserted = 0, refused = 0;
  auto refuse = [&](std::size_t line_number, const std::string& why) {
    io.err << fmt::format("oquz: line {}: {}; not inserted\n", line_number, why);
    ++refused;
  };
  auto insert = [&](std::string& record) {
    return send(store, Op::kInsert, position, Area(record), file.record_length, Area(record), 0);
  };
  LoadBatches batches(installation);
  LineReader input(io.in);
  std::vector<LoadLine> chunk;
  std::size_t line_number = 0;
  std::string line;
  for (bool more = true; more;) {
    // A chunk of lines is read before the store is written, so that no
    // transaction stays open while the input is read.
    chunk.clear();
    while (chunk.size() < recman::kGroupWrites) {
      const LineRead read = input.next(line, longest);
      if (read == LineRead::kEnd) {
        more = false;
        break;
      }
      LoadLine& next = chunk.emplace_back();
      next.number = ++line_number;
      if (read == LineRead::kTooLong) {
        next.refusal = fmt::format("longer than any record of {} ({} bytes)", file.code, file.record_length);
        continue;
      }
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) {
        // Not a record of spaces: an empty line stands for no record at all.
        next.refusal = "an empty line holds no record";
        continue;
      }
      const auto decoded = hex ? suite::decode_hex(line) : suite::parse_printable_line(line);
      if (!decoded) {
        next.refusal = hex ? "not hexadecimal" : "a backslash that is neither \\\\ nor \\xNN";
        continue;
      }
      next.record = *decoded;
      if (next.record.size() > file.record_length) {
        next.refusal = fmt::format("{} bytes, the records of {} have {}", next.record.size(), file.code,
                                   file.record_length);
        continue;
      }
      next.record.resize(file.record_length, ' ');
    }
    if (const std::optional<std::size_t> stopped = batches.land(chunk, insert, refuse, inserted)) {
      // The store itself failed (a full device): told once, and the lines
      // after it are not tried.
      io.err << fmt::format("oquz: line {}: {}; this line and those after it were not inserted\n", *stopped,
                            core::terminal_safe(*store.failure()));
      ++refused;
      break;
    }
  }
  (void)send(store, Op::kClose, position, Area(owner), 9, Area(path), 0);
  io.out << fmt::format("{} record{} inserted into {}", inserted, inserted == 1 ? "" : "s", file.code);
  if (refused > 0) io.out << fmt::format(", {} line{} refused", refused, refused == 1 ? "" : "s");
  io.out << '\n';
  return refused == 0 ? 0 : kExitFailure;
}

int main_with(int argc, const char* const* argv, Streams io, const char* oquz_home) {
  CLI::App app{"oquz: the savings-incentive module of the savings-and-credit suite, from the shell"};
  app.require_subcommand(1);
  std::string folder;
  app.add_option("-C", folder, "installation folder (default: $OQUZ_HOME, else the current folder)");

  std::string init_dir;
  CLI::App* init = app.add_subcommand("init", "make a new installation in DIR: default settings and the dictionary");
  init->add_option("DIR", init_dir, "the new installation's folder")->required();

  struct RunOptions {
    std::string name;
    std::vector<std::string> arguments;
    std::vector<std::string> overrides;
  } run_options, call_options;
  auto add_run = [&](std::string_view command, std::string_view description, RunOptions& options) {
    CLI::App* sub = app.add_subcommand(std::string(command), std::string(description));
    sub->add_option("NAME", options.name, "the program's name")->required();
    sub->add_option("ARG", options.arguments,
                    "the parameters after the common area, in order: text padded with spaces to the parameter's "
                    "size, or hex: and its bytes in hexadecimal");
    sub->add_option("--ca", options.overrides, "set a common-area field, e.g. --ca CA-PROCESS-DATE=20261226")
        ->type_name("FIELD=VALUE")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    sub->footer("Put -- before an ARG that begins with a dash.");
    return sub;
  };
  CLI::App* run = add_run("run",
                          "enter program NAME as the first program of a run; exit status 0 when it ended and reported "
                          "nothing, 1 when it was aborted or reported an error (log/errors.log), 2 when an argument "
                          "was refused before it ran",
                          run_options);
  CLI::App* call = add_run("call",
                           "as run, then print every parameter but the common area as the program left it, one a "
                           "line (bytes that are not printable as \\xNN)",
                           call_options);

  std::string dump_code;
  int dump_key = 0;
  bool dump_hex = false;
  CLI::App* dump = app.add_subcommand("dump", "print every record of the file that the dictionary names for CODE");
  dump->add_option("CODE", dump_code, "file code, e.g. OQUZA05")->required();
  dump->add_option("--key", dump_key, "key number of the order (default 0)")->check(CLI::Range(0, 32767));
  dump->add_flag("--hex", dump_hex, "print each record in hexadecimal");

  std::string load_code;
  bool load_hex = false;
  CLI::App* load = app.add_subcommand("load", "insert the records of standard input, one a line, into the file of CODE");
  load->add_option("CODE", load_code, "file code, e.g. OQUZA05")->required();
  load->add_flag("--hex", load_hex, "each line is a record in hexadecimal");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help, io.out, io.err);
  } catch (const CLI::ParseError& error) {
    io.err << usage_message(app, argc, argv, error.what());
    return kExitUsage;
  }

  try {
    if (init->parsed()) return init_installation(init_dir, io);
    Installation installation(installation_folder(folder.empty() ? std::nullopt : std::optional(folder), oquz_home));
    if (run->parsed()) {
      return run_program(installation, run_options.name, run_options.arguments, run_options.overrides, false, io);
    }
    if (call->parsed()) {
      return run_program(installation, call_options.name, call_options.arguments, call_options.overrides, true, io);
    }
    if (dump->parsed()) return dump_file(installation, dump_code, dump_key, dump_hex, io);
    if (load->parsed()) return load_file(installation, load_code, load_hex, io);
    return kExitUsage;
  } catch (const UsageError& error) {
    io.err << "oquz: " << core::terminal_safe(error.what()) << '\n';
    return kExitUsage;
  } catch (const std::exception& error) {
    io.err << "oquz: " << core::terminal_safe(error.what()) << '\n';
    return kExitFailure;
  }
}

}  // namespace oquz::cli
