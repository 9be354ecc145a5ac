// The process log of every program call: PROCESS-LOG-RECORD built at the
// start of the call (START-OF-RUN) and sent at its end to SVEBR974 and
// SKORA04, with EXIT-PROGRAM, the single way out of a file program's call
// (unlock of a read-only caller, then the log).
//
// PROCESS-LOG-RECORD, 325 bytes:
//   0 session id (18)       18 user (8)            26 start date (8)
//   34 start time (8)       42 end date (8)        50 end time (8)
//   58 option title (100)   158 spaces (100)       258 company (4)
//   262 program name (20)   282 stamp code (8)     290 "00"
//   292 "0000000"           299 spaces (4)         303 insert count (7)
//   310 update count (7)    317 delete count (7)   324 environment (1)
//
// Use: a program holds one ProcessLog as a member, built with its ID.
// - A file program, at every call:
//       log_.start(call.common, call.fields.op);              // START-OF-RUN
//       ... close recognition (access_op_is(op, opcode::kClose)), access ...
//       log_.exit_program(call.common, call.fields, unlock);  // EXIT-PROGRAM
// - A report program or the file creator, with its own AccessSet:
//       log_.start_own_run(common, access_);   // clears its ACCESS-OP first
//       ...
//       log_.finish(common, access_.fields()); // end of run: SVEBR974, SKORA04
// finish() sets ACCESS-OP "00002", ACCESS-KEY-NUMBER "0000" and
// ACCESS-OPEN-MODE "000" before SKORA04, and leaves ACCESS-STATUS alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/area.hpp"
#include "core/layout.hpp"
#include "frame/access.hpp"
#include "host/program.hpp"
#include "recman/status.hpp"

namespace oquz::frame {

struct ProcessLogRecord {
  using Field = core::Field;
  using Encoding = core::Encoding;
  static constexpr std::size_t kSize = 325;
  static constexpr Field kSessionId{0, 18, Encoding::kText};
  static constexpr Field kUserCode{18, 8, Encoding::kText};
  static constexpr Field kStartDate{26, 8, Encoding::kDigits};
  static constexpr Field kStartTime{34, 8, Encoding::kDigits};
  static constexpr Field kEndDate{42, 8, Encoding::kDigits};
  static constexpr Field kEndTime{50, 8, Encoding::kDigits};
  static constexpr Field kOptionTitle{58, 100, Encoding::kText};
  static constexpr Field kFiller1{158, 100, Encoding::kText};
  static constexpr Field kCompanyCode{258, 4, Encoding::kText};
  static constexpr Field kProgramName{262, 20, Encoding::kText};
  static constexpr Field kStampCode{282, 8, Encoding::kText};
  static constexpr Field kConstant2{290, 2, Encoding::kText};
  static constexpr Field kConstant7{292, 7, Encoding::kText};
  static constexpr Field kFiller2{299, 4, Encoding::kText};
  static constexpr Field kInsertCount{303, 7, Encoding::kDigits};
  static constexpr Field kUpdateCount{310, 7, Encoding::kDigits};
  static constexpr Field kDeleteCount{317, 7, Encoding::kDigits};
  static constexpr Field kEnvironment{324, 1, Encoding::kText};
};
static_assert(ProcessLogRecord::kEnvironment.end() == ProcessLogRecord::kSize);

inline constexpr std::size_t kOwnProgramNameSize = 35;
inline constexpr std::size_t kProcessLogExtraSize = 60;

// The program ID written with its first letter in upper case and the others
// in lower case ("OQUZA05" is "Oquza05"), followed by spaces to 35.
std::array<char, kOwnProgramNameSize> make_own_program_name(std::string_view program_id);

// What EXIT-PROGRAM's unlock of a read-only caller sends: the file's position
// block, the caller's record as data buffer with the program's data length,
// the record's leading KEY_LENGTH bytes as key buffer and the key number word
// as the last call left it.
struct ReadOnlyUnlock {
  std::span<char, recman::kPositionBlockSize> position;
  Area record;
  std::uint16_t data_length = 0;
  std::size_t key_length = 0;
  std::int16_t key_number = 0;
};

class ProcessLog {
 public:
  ProcessLog(host::Program& owner, std::string_view program_id);

  // START-OF-RUN: rebuilds the record from the common area, the clock and
  // OPERATION (a file program's ACCESS-OP, or a program's own op field).
  void start(ConstArea common, ConstArea operation);
  // For the report programs and the file creator: their own ACCESS-OP is
  // cleared to spaces first, so every run logs as the first after loading.
  void start_own_run(ConstArea common, AccessSet& own);

  // The end steps shared by EXIT-PROGRAM, the end of run and the file
  // creator: end date and time, SVEBR974, ACCESS-OP "00002",
  // ACCESS-KEY-NUMBER "0000", ACCESS-OPEN-MODE "000", SKORA04.
  void finish(Area common, AccessFields access);

  // EXIT-PROGRAM of a file program: when ACCESS-OPEN-MODE is read-only (-2)
  // the unlock (its status is ignored and never reaches ACCESS-STATUS), then
  // finish().
  void exit_program(Area common, AccessFields access, const ReadOnlyUnlock& unlock);

  ConstArea record() const { return record_; }
  std::string_view own_program_name() const { return {own_name_.data(), own_name_.size()}; }

 private:
  host::Program& owner_;
  host::CallSite svebr974_{"SVEBR974"};
  host::CallSite skora04_{"SKORA04"};
  host::CallSite btrv_{"_BTRV"};
  std::array<char, kOwnProgramNameSize> own_name_;
  std::array<char, ProcessLogRecord::kSize> record_;
  std::array<char, kProcessLogExtraSize> extra_;
};

}  // namespace oquz::frame
