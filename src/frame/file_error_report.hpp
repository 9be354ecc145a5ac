// FILE-ERROR-REPORT: the one way a program shows a record-manager status it
// does not handle. The label goes into the program's FILE-LABEL, then SVEBR31
// is called with the common area, FILE-LABEL, the operation that failed and
// the status (each a 2-byte little-endian binary); nothing is read back.
//
// Use: a program holds one FileErrorReport as a member; it owns the
// program's FILE-LABEL, which the file-path resolution also works on (pass
// the same object to the FilePathResolver).
//   errors_.report(common, "OQUZA05 ", operation, status);          // cancels SVEBR31 after
//   errors_.report_keep_loaded(common, "SGIXA02 ", op, status);     // spool files: SVEBR31 stays loaded
// File programs, the file creator and the change logs use report(); the
// report output's spool files use report_keep_loaded().
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/area.hpp"
#include "host/program.hpp"
#include "host/text_file.hpp"
#include "recman/status.hpp"

namespace oquz::frame {

inline constexpr std::size_t kFileLabelSize = 8;

// A text file's status as the number the error report shows ("30" is 30).
inline recman::Status file_status_number(host::FileStatus status) {
  return static_cast<recman::Status>((status[0] - '0') * 10 + (status[1] - '0'));
}

// The statuses a file program answers without reporting them, since its
// callers act on them: 0, 3, 4, 5 and 9. It has told every other one.
bool answered_quietly(recman::Status status);

class FileErrorReport {
 public:
  explicit FileErrorReport(host::Program& owner);

  // FILE-LABEL, 8 characters (spaces when the program is loaded).
  std::span<char, kFileLabelSize> file_label() { return file_label_; }
  std::string_view file_label_text() const { return {file_label_.data(), file_label_.size()}; }

  // FILE-LABEL := LABEL (space-padded), SVEBR31, then cancel SVEBR31.
  // Returns SVEBR31's return code.
  std::int32_t report(Area common, std::string_view label, std::uint16_t operation,
                      recman::Status status);
  // A refusal that ends the caller's run, told once: through report() when
  // the file program answered it quietly, not again when it has told it.
  void report_refusal(Area common, std::string_view label, std::uint16_t operation, recman::Status status);
  // The same without the cancel.
  std::int32_t report_keep_loaded(Area common, std::string_view label, std::uint16_t operation,
                                  recman::Status status);

 private:
  std::int32_t send(Area common, std::string_view label, std::uint16_t operation,
                    recman::Status status);

  host::Program& owner_;
  host::CallSite svebr31_{"SVEBR31"};
  std::array<char, kFileLabelSize> file_label_;
};

}  // namespace oquz::frame
