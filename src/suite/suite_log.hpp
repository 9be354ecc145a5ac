// The suite's logs of an installation: the process log (log/process.log,
// one line per record that SVEBR974 or SKORA04 receives) and the error log
// (log/errors.log, one line per error that SVEBR31 shows). Lines are kept in
// memory and appended to their files at the end of each run, so that a
// program call never costs a write to disk; a long run flushes each time the
// buffer passes a bound.
#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/area.hpp"

namespace oquz::suite {

class SuiteLog {
 public:
  enum class Kind { kProcess, kError };

  explicit SuiteLog(std::filesystem::path log_folder);
  ~SuiteLog();
  SuiteLog(const SuiteLog&) = delete;
  SuiteLog& operator=(const SuiteLog&) = delete;

  void add(Kind kind, std::string line);
  // One line: PREFIX and RECORD as printable_line(RECORD, false) shows it.
  void add_record(Kind kind, std::string_view prefix, ConstArea record);
  // A benchmark's seam: while false, the process-log receivers take their
  // record and do nothing else (no line is formatted, kept or written), so
  // that what the process log costs can be measured. True unless set.
  void keep_process_lines(bool keep);
  bool keeps_process_lines() const;
  // Appends the buffered lines to their files (creating log/ when needed).
  void flush();

  std::filesystem::path file(Kind kind) const;
  std::size_t pending() const;
  // How many error lines were added since the log was made, flushed or not:
  // the command line tells a run that reported errors by this count.
  std::size_t errors_added() const;

 private:
  void flush_locked();
  // Appends TEXT (whole lines) to the log of KIND and empties it, telling
  // once on standard error when it cannot be written.
  void write(Kind kind, std::string& text);

  std::filesystem::path folder_;
  mutable std::mutex mutex_;
  // The lines of a log not yet written, each ended by a line feed.
  struct Pending {
    std::string text;
    std::size_t lines = 0;
  };
  Pending process_;
  Pending errors_;
  bool keep_process_lines_ = true;
  std::size_t errors_added_ = 0;
  bool process_told_ = false;
  bool errors_told_ = false;
};

// The bytes of a record as one line: printable bytes as they are, the
// backslash as \\ and every other byte as \xNN; trailing spaces dropped when
// TRIM. So the text \x01 and the byte 0x01 show apart.
std::string printable_line(ConstArea bytes, bool trim = true);
// The same, appended to OUT.
void append_printable(std::string& out, ConstArea bytes, bool trim);
// The bytes that printable_line showed as LINE; nullopt when a backslash in
// it is followed by neither a backslash nor x and two hexadecimal digits.
std::optional<std::string> parse_printable_line(std::string_view line);

// Bytes as pairs of hexadecimal digits (upper case), and back; nullopt when
// the text is not pairs of hexadecimal digits.
std::string encode_hex(ConstArea bytes);
std::optional<std::string> decode_hex(std::string_view hex);

}  // namespace oquz::suite
