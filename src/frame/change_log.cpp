// The change log: the first and the second log of a changed record, written
// through the change-log file of the common area, and their close.
#include "frame/change_log.hpp"

#include <algorithm>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "frame/copy.hpp"
#include "frame/operation_codes.hpp"
#include "host/clock.hpp"
#include "host/routines.hpp"
#include "host/runtime.hpp"
#include "recman/btrv.hpp"

namespace oquz::frame {

namespace {

namespace ca = core::ca;
using R = ChangeLogRecord;
using recman::Status;

constexpr std::string_view kSecondLogText = "SI GRABA VOLKERA5";
// Compared as text in insert(). The sequence field has the same five-digit width, so text order
// and number order agree.
constexpr std::string_view kLastSequence = "99999";
constexpr std::uint16_t kProgramCodeLength = 10;

// CA-CHANGE-LOG-TEXT is exactly the switch text followed by spaces.
bool second_log_switched_on(ConstArea common) {
  return core::text_equals(core::at(common, ca::kChangeLogText), kSecondLogText);
}

// The file program's prefix has its flag on in CA-CHANGE-LOG-FLAGS.
bool second_log_applies(ConstArea common, std::string_view file_program) {
  // Each prefix owns the flag byte at its own index: "OBRU" is entry 1 and reads flags[1]. A flag
  // is on when it is anything but a space, so a '0' there also counts as on. A file program with
  // another prefix has no flag and gets no second log.
  const ConstArea flags = core::at(common, ca::kChangeLogFlags);
  constexpr std::array<std::string_view, 3> kPrefixes{"OJEP", "OBRU", "OVAT"};
  const std::string_view prefix = file_program.substr(0, 4);
  for (std::size_t i = 0; i < kPrefixes.size(); ++i) {
    if (prefix == kPrefixes[i]) return flags[i] != ' ';
  }
  return false;
}

}  // namespace

ChangeLog::ChangeLog(host::Program& owner, FileErrorReport& errors) : owner_(owner), errors_(errors) {
  record_.fill(' ');
}

// Fills only the caller's part of the record. The sequence is set by write_first() and
// write_second(), and the session id, user code and stamp code by insert(). The date and time
// given here reach the file only when the second log runs alone, because write_first() replaces
// them in the same record.
void ChangeLog::prepare(std::string_view file_program, std::string_view date, std::string_view time,
                        std::string_view action, std::string_view changing_program, ConstArea image) {
  Area record(record_);
  core::write_text(core::at(record, R::kFileProgram), file_program);
  core::write_text(core::at(record, R::kDate), date);
  core::write_text(core::at(record, R::kTime), time);
  core::write_text(core::at(record, R::kAction), action);
  core::write_text(core::at(record, R::kChangingProgram), changing_program);
  Area image_field = core::at(record, R::kRecordImage);
  // The copy moves no more bytes than the image has, so without this a short image would be
  // followed by the tail of the previous record's image.
  core::fill_spaces(image_field);
  copy_into(image_field, image);
}

void ChangeLog::write(Area common) {
  // Switch "1" runs both logs, "2" runs neither, and any other value leaves only the second log,
  // which still has its own conditions to pass. The order matters: the second log sends the record
  // as the first one left it, with upper-case program codes and the clock's date and time.
  const std::string_view change_log_switch = core::read_text(core::at(common, ca::kChangeLogSwitch));
  if (change_log_switch == "1") write_first(common);
  if (change_log_switch != "2") write_second(common);
}

void ChangeLog::write_first(Area common) {
  Area record(record_);
  host::Clock& clock = owner_.runtime().clock();
  // A file answering "not open" is opened again once; a second such answer
  // is reported rather than tried for ever.
  for (bool reopened = false;; reopened = true) {
    host::to_upper(core::at(record, R::kFileProgram), kProgramCodeLength);
    host::to_upper(core::at(record, R::kChangingProgram), kProgramCodeLength);
    core::write_text(core::at(record, R::kSequence), "00000");
    // The writer moves CA-LOG-DATE into the date and replaces it at once by
    // the clock's date: only the clock's date reaches the record.
    const host::Digits8 date = clock.date();
    const host::Digits8 time = clock.time();
    copy_into(core::at(record, R::kDate), date);
    copy_into(core::at(record, R::kTime), time);
    // A refused open has already been reported by open() and leaves the flag off, so the next
    // write tries to open again.
    if (open_flag_ != '1' && !open(common, Log::kFirst)) return;
    const Status status = insert(common);
    if (status == Status::kOk) return;
    if (status == Status::kNotOpen && !reopened) {
      // Clearing the flag makes the next pass go through open() above. That pass also stamps a
      // fresh time and starts the sequence from "00000" again.
      open_flag_ = '0';
      continue;
    }
    errors_.report(common, label(Log::kFirst), opcode::kInsert, status);
    return;
  }
}

void ChangeLog::write_second(Area common) {
  Area record(record_);
  if (!second_log_switched_on(common)) return;
  if (!second_log_applies(common, core::read_text(core::at(record, R::kFileProgram)))) return;
  // The first log may have left a raised number in the shared record, so the count restarts here.
  // Both logs use the same path and position block, so a key the first log has just written with
  // "00000" answers as a duplicate and insert() moves this copy on to a later number.
  core::write_text(core::at(record, R::kSequence), "00000");
  if (second_open_flag_ != '1' && !open(common, Log::kSecond)) return;
  for (bool reopened = false;; reopened = true) {
    const Status status = insert(common);
    if (status == Status::kOk) return;
    if (status == Status::kNotOpen && !reopened) {
      // This calls open() directly, so the flag need not be cleared first. If the open is refused,
      // the flag keeps its '1' and a later write goes straight to the insert.
      if (!open(common, Log::kSecond)) return;
      continue;
    }
    errors_.report(common, label(Log::kSecond), opcode::kInsert, status);
    return;
  }
}

bool ChangeLog::open(Area common, Log log) {
  // The key number lives in the common area and call() reads it from there, so the zero set here
  // also serves the inserts and the close that follow.
  core::write_i16(core::at(common, ca::kChangeLogKeyNo), 0);
  const Status status = call(common, opcode::kOpen, core::at(common, ca::kChangeLogPath));
  if (status != Status::kOk) {
    errors_.report(common, label(log), opcode::kOpen, status);
    return false;
  }
  open_flag(log) = '1';
  return true;
}

// Leaves the sequence at the number last tried, which is why both writers reset it before they
// come here. Reporting is left to them as well, since they know the label and whether a reopen is
// still allowed.
Status ChangeLog::insert(Area common) {
  Area record(record_);
  Area sequence = core::at(record, R::kSequence);
  for (;;) {
    copy_into(core::at(record, R::kSessionId), core::at(common, ca::kSessionId));
    core::write_packed(core::at(record, R::kUserCode), static_cast<std::int64_t>(core::read_digits(core::at(common, ca::kUserCode))), false);
    core::write_packed(core::at(record, R::kStampCode), static_cast<std::int64_t>(core::read_digits(core::at(common, ca::kStampCode))), false);
    // The key buffer is the first 61 bytes of the record itself, so raising the sequence in the
    // record changes the key of the next attempt without another copy.
    const Status status = call(common, opcode::kInsert, record.first(R::kKeySize));
    if (status != Status::kDuplicateKey) return status;
    // With "00000" and "00001" taken, the third attempt goes out as "00002". At "99999" the five
    // digits are used up, so the duplicate-key status is returned and the caller reports it.
    if (!(core::read_text(sequence) < kLastSequence)) return status;
    core::add_digits(sequence, 1);
  }
}

void ChangeLog::close(Area common) {
  if (open_flag_ == '1') close_one(common, Log::kFirst);
  // The flag is cleared even when the close was refused and reported, so a later write starts with
  // a new open.
  open_flag_ = '0';
  if (second_open_flag_ == '1') close_one(common, Log::kSecond);
  second_open_flag_ = '0';
}

void ChangeLog::close_one(Area common, Log log) {
  const Status status = call(common, opcode::kClose, core::at(common, ca::kChangeLogPath));
  // The position block is shared by the programs of the run and by both logs, so the file may
  // already be closed when this call is made. That counts as done.
  if (status == Status::kOk || status == Status::kNotOpen) return;
  errors_.report(common, label(log), opcode::kClose, status);
}

Status ChangeLog::call(Area common, std::uint16_t operation, Area key) {
  // The data length comes from the common area; it never reaches past the
  // record.
  const std::uint16_t length = std::min<std::uint16_t>(core::read_u16(core::at(common, ca::kChangeLogLength)),
                                                       static_cast<std::uint16_t>(R::kSize));
  // One argument block serves open, insert and close; only the operation and the key buffer
  // differ, the path for open and close and the record's key for insert. The length is read again
  // at each call: 4000 in the common area is sent as 3571, while 200 stays 200 and only the first
  // 200 bytes of the record count as data.
  recman::BtrvArgs args{
      .operation = operation,
      .position = core::at(common, ca::kChangeLogPosition).first<recman::kPositionBlockSize>(),
      .data = Area(record_),
      .data_length = length,
      .key = key,
      .key_number = core::read_i16(core::at(common, ca::kChangeLogKeyNo)),
      .client_area = recman::client_area(common),
      .client_word = recman::client_word(common),
  };
  // Another process that holds the store just now is waited for.
  return recman::btrv_waiting(owner_, btrv_, args);
}

}  // namespace oquz::frame
