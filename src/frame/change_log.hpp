// The change log: after a program inserts or updates a record it writes one
// CHANGE-LOG-RECORD to the change-log file that the common area names
// (CA-CHANGE-LOG-PATH, position block CA-CHANGE-LOG-POSITION, shared by every
// program of the run). The first log (label "VOLKERA1") runs when
// CA-CHANGE-LOG-SWITCH is "1"; the second (label "VOLKERA5") when the switch
// is not "2", CA-CHANGE-LOG-TEXT is "SI GRABA VOLKERA5" and the flag of the
// changed file's prefix ("OJEP", "OBRU", "OVAT") is on. A duplicate key takes
// the next sequence number. Failures are reported through SVEBR31 and the
// caller's run goes on.
//
// CHANGE-LOG-RECORD, 3,571 bytes, key the first 61:
//   0 session id (18)   18 file program (10)   28 date (8)   36 time (8)
//   44 action (2)       46 sequence (5)        51 changing program (10)
//   61 record image (3500)
//   3561 user code (5, packed)   3566 stamp code (5, packed)
//
// Use: a program that changes files holds one ChangeLog as a member, built on
// its FileErrorReport, and after each successful write:
//     log_.prepare("OQUZA06", process_date, time, kChangeLogUpdate, "OQUZT06A", record);
//     log_.write(common);                         // WRITE-CHANGE-LOG
// and at its end of run log_.close(common) (CLOSE-CHANGE-LOGS).
// The data length of every call is CA-CHANGE-LOG-LENGTH, never more than the
// 3,571 bytes of the record.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "core/area.hpp"
#include "core/layout.hpp"
#include "frame/file_error_report.hpp"
#include "host/program.hpp"
#include "recman/status.hpp"

namespace oquz::frame {

struct ChangeLogRecord {
  using Field = core::Field;
  using Encoding = core::Encoding;
  static constexpr std::size_t kSize = 3571;
  static constexpr std::size_t kKeySize = 61;
  static constexpr Field kSessionId{0, 18, Encoding::kText};
  static constexpr Field kFileProgram{18, 10, Encoding::kText};
  static constexpr Field kDate{28, 8, Encoding::kDigits};
  static constexpr Field kTime{36, 8, Encoding::kDigits};
  static constexpr Field kAction{44, 2, Encoding::kText};
  static constexpr Field kSequence{46, 5, Encoding::kDigits};
  static constexpr Field kChangingProgram{51, 10, Encoding::kText};
  static constexpr Field kRecordImage{61, 3500, Encoding::kBytes};
  static constexpr Field kUserCode{3561, 5, Encoding::kPacked};
  static constexpr Field kStampCode{3566, 5, Encoding::kPacked};
};
static_assert(core::contiguous({ChangeLogRecord::kSessionId, ChangeLogRecord::kFileProgram,
                                ChangeLogRecord::kDate, ChangeLogRecord::kTime,
                                ChangeLogRecord::kAction, ChangeLogRecord::kSequence,
                                ChangeLogRecord::kChangingProgram, ChangeLogRecord::kRecordImage,
                                ChangeLogRecord::kUserCode, ChangeLogRecord::kStampCode},
                               ChangeLogRecord::kSize));
static_assert(ChangeLogRecord::kChangingProgram.end() == ChangeLogRecord::kKeySize);

// CHANGE-LOG-ACTION.
inline constexpr std::string_view kChangeLogInsert = "00";
inline constexpr std::string_view kChangeLogUpdate = "01";

class ChangeLog {
 public:
  ChangeLog(host::Program& owner, FileErrorReport& errors);

  // The caller's fields: file program, date, time, action, changing program
  // and the record image (followed by spaces; an image longer than 3,500
  // bytes keeps its first 3,500).
  void prepare(std::string_view file_program, std::string_view date, std::string_view time,
               std::string_view action, std::string_view changing_program, ConstArea image);
  // The whole record, for callers that fill fields one by one.
  Area record() { return record_; }

  // WRITE-CHANGE-LOG: the first log, then the second.
  void write(Area common);
  // CLOSE-CHANGE-LOGS: closes what this program opened (status 3 counts as
  // done) and clears both open flags.
  void close(Area common);

  bool first_open() const { return open_flag_ == '1'; }
  bool second_open() const { return second_open_flag_ == '1'; }

 private:
  enum class Log { kFirst, kSecond };
  void write_first(Area common);
  void write_second(Area common);
  // Opens the change-log file for LOG; false (reported) when refused.
  bool open(Area common, Log log);
  // Inserts the record, taking the next sequence number after each duplicate
  // key; answers the status that ended the attempts.
  recman::Status insert(Area common);
  void close_one(Area common, Log log);
  recman::Status call(Area common, std::uint16_t operation, Area key);
  char& open_flag(Log log) { return log == Log::kFirst ? open_flag_ : second_open_flag_; }
  static std::string_view label(Log log) { return log == Log::kFirst ? "VOLKERA1" : "VOLKERA5"; }

  host::Program& owner_;
  FileErrorReport& errors_;
  host::CallSite btrv_{"_BTRV"};
  std::array<char, ChangeLogRecord::kSize> record_;
  char open_flag_ = '0';
  char second_open_flag_ = '0';
};

}  // namespace oquz::frame
