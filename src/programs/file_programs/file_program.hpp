// The file-access program: one program per record file, entered with the
// access-call list (common area, ACCESS-OP, record, one area per further key
// path, ACCESS-STATUS, ACCESS-KEY-NUMBER, ACCESS-OPEN-MODE). On each call it
// begins its process-log record, closes on operation 1, otherwise opens its
// file on first use (path from the file dictionary; in open mode 0 a missing
// file is created first), cleans the record's text fields before an insert
// or update, sends the caller's operation with the key buffer that the key
// number selects, applies the status policy and leaves through EXIT-PROGRAM.
//
// Status policy: 0, 3, 4, 5 and 9 are returned; 3006 reopens and repeats;
// 84 repeats (the accounting movement file: at most CA-LOCK-RETRY-LIMIT
// times); 80 after an update by the record's own key re-reads and repeats;
// anything else is reported through SVEBR31 and returned. Every repetition
// but the accounting movement file's counted one pauses between attempts
// and gives up within the installation's retry bound, reporting the status.
//
// The open on first use waits out a store that another process holds just
// now (making or opening the same file), within the same bound.
//
// A call that could not run the caller's operation answers the status of
// what failed: 11 when the dictionary gave no usable path, 12 when the file
// could not be created, the open's status when the open failed.
//
// One implementation serves every file program of the module and of the
// sibling modules: the FileDefinition (programs/file_programs/file_table.hpp) is all that
// differs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "frame/access.hpp"
#include "frame/file_error_report.hpp"
#include "frame/file_path.hpp"
#include "frame/process_log.hpp"
#include "host/program.hpp"
#include "programs/file_programs/file_table.hpp"
#include "recman/status.hpp"

namespace oquz::programs {

inline constexpr std::size_t kRereadBufferSize = 4096;
inline constexpr std::size_t kTextCleanBufferSize = 4096;

class FileProgram : public host::Program {
 public:
  FileProgram(host::Runtime& runtime, const FileDefinition& file);

  std::span<const std::size_t> parameter_sizes() const override { return sizes_; }
  void main(host::Params params) override;

  const FileDefinition& file() const { return file_; }

 private:
  enum class Opened { kOpen, kNotFound, kFailed };

  // The access routine of the chosen key path (KEY_BUFFER) and whether it is
  // the default path (the record is the key buffer).
  void access_file(frame::AccessCall& call, Area key_buffer, bool default_path);
  // Steps of the open on first use: resolution, existence check, creation,
  // open. kFailed has left the failure's status in ACCESS-STATUS.
  Opened open_on_first_use(frame::AccessCall& call);
  [[nodiscard]] bool create_missing_file(frame::AccessCall& call);
  void close_file(Area common);
  void clean_text_fields(frame::AccessCall& call);
  void reread_for_update(frame::AccessCall& call);
  // The count-bounded lock retry: true when the operation is to be repeated.
  bool lock_retry(frame::AccessCall& call);
  void report(Area common, std::uint16_t operation, recman::Status status);

  // WAIT_WHILE_BUSY: the call is the program's own (its open), sent again
  // while another process holds the store (recman::btrv_waiting).
  [[nodiscard]] recman::Status record_call(Area common, std::uint16_t operation, Area data,
                                           std::uint16_t data_length, Area key, std::int16_t key_number,
                                           bool wait_while_busy = false);

  const FileDefinition& file_;
  std::vector<std::size_t> sizes_;
  std::array<char, 8> own_id_;  // the program's ID, space-padded

  // Working storage kept between calls.
  bool file_open_ = false;
  std::array<char, recman::kPositionBlockSize> position_;
  std::array<char, frame::kResolvedPathSize> resolved_path_;
  std::array<char, 2> resolved_record_length_;
  std::array<char, 2> resolved_page_size_;
  std::array<char, frame::kResolvedPathSize> open_key_;
  std::uint16_t data_length_ = 0;
  std::int16_t btrv_key_number_ = 0;
  std::array<char, 2> call_result_;
  std::vector<char> reread_buffer_;
  std::vector<char> text_clean_buffer_;
  std::array<char, 4> text_clean_length_;
  std::array<char, 4> lock_retry_count_;

  frame::FileErrorReport errors_;
  frame::FilePathResolver resolver_;
  frame::ProcessLog log_;
  host::CallSite btrv_{"_BTRV"};
  host::CallSite exist_{"EXIST"};
  host::CallSite quita_{"QUITA"};
  host::CallSite creator_;
};

}  // namespace oquz::programs
