// RESOLVE-FILE-PATH: turns a file or program code into the file's path,
// record length and page size through the suite's file dictionary (SVEBA02),
// with the suite's rewrites (SVEBR995 for every path, SVEBR991 for codes that
// begin "FDUL"), the default of SVEBR01 for a code the dictionary does not
// know, and the library preloads ("velmoras-01.dll" at every resolution,
// "mervanos-01.dll" to "mervanos-11.dll" at every read for codes that begin
// "OVAT").
//
// FILE-DICTIONARY-ENTRY, 174 bytes, is the suite's record (its offset table
// is in suite/dictionary.hpp): code, path, second path, the suite's part,
// record length and page size.
//
// Use: a program holds one FilePathResolver as a member, built on its
// FileErrorReport (whose FILE-LABEL it works on):
//     const recman::Status st = resolver_.resolve(common, access, "OQUZA05 ");
//     if (st != recman::Status::kOk) { ... give up: a file program reports
//                                      11 and returns it through its exit }
//     path = resolver_.path(); length = resolver_.record_length(); ...
// ACCESS-FIELDS are the caller's (a file program's parameters, a report
// program's AccessSet): ACCESS-OP, ACCESS-KEY-NUMBER and ACCESS-OPEN-MODE come
// back as they were, ACCESS-STATUS holds the dictionary read's status.
// The answer (the BTRV-STATUS word): 0 when the path comes from the
// dictionary or from SVEBR01's default; 11 (bad file name) when the
// dictionary gives a blank path in environment "1". A failed dictionary read
// (and a lock that outlasts the installation's retry bound) is reported
// through SVEBR31 under "SVEBA02 " and ends the run: resolve() does not
// return then.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/area.hpp"
#include "core/layout.hpp"
#include "frame/access.hpp"
#include "frame/file_error_report.hpp"
#include "host/program.hpp"
#include "recman/status.hpp"
#include "suite/dictionary.hpp"

namespace oquz::frame {

// FILE-DICTIONARY-ENTRY: the suite's dictionary record, laid out once by the
// suite's stand-in that serves it.
using FileDictionaryEntry = suite::DictionaryEntry;

inline constexpr std::size_t kResolvedPathSize = 44;

class FilePathResolver {
 public:
  FilePathResolver(host::Program& owner, FileErrorReport& errors);

  // CODE (up to 8 characters, space-padded) goes into FILE-LABEL and is
  // upper-cased there.
  [[nodiscard]] recman::Status resolve(Area common, AccessFields access, std::string_view code);

  // RESOLVED-PATH, RESOLVED-RECORD-LENGTH, RESOLVED-PAGE-SIZE.
  std::span<const char, kResolvedPathSize> path() const { return path_; }
  std::uint16_t record_length() const;
  std::uint16_t page_size() const;
  // The last entry the dictionary answered with.
  ConstArea dictionary_entry() const { return entry_; }

 private:
  void start(Area common, AccessFields access);
  recman::Status read_dictionary(Area common, AccessFields access);
  void dictionary_default(Area common);
  void preload_credit_libraries();
  void restore_caller_fields(ConstArea common, AccessFields access);
  [[noreturn]] void dictionary_failure(Area common, recman::Status status);
  void to_upper(Area common, Area field, std::uint16_t length);

  host::Program& owner_;
  FileErrorReport& errors_;
  host::CallSite sveba02_{"SVEBA02"};
  host::CallSite svebr995_{"SVEBR995"};
  host::CallSite svebr991_{"SVEBR991"};
  host::CallSite svebr01_{"SVEBR01"};
  std::array<char, kResolvedPathSize> path_;
  std::array<char, 2> record_length_;
  std::array<char, 2> page_size_;
  std::array<char, 2> call_result_;
  std::array<char, FileDictionaryEntry::kSize> entry_;
};

}  // namespace oquz::frame
