// TAKE-OPERATION-NUMBER of the incentive run (see the header).
#include "programs/incentive/oquzt06a_operation_number.hpp"

#include <string_view>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "frame/operation_codes.hpp"
#include "host/clock.hpp"
#include "host/runtime.hpp"

namespace oquz::programs {

namespace {

using core::at;
using R = OperationNumberRecord;

constexpr std::string_view kCounterProgram = "OMYZA05";
constexpr std::string_view kRunProgram = "OQUZT06A";
constexpr std::uint32_t kLargestNumber = 999999;

std::uint32_t digits_of(const host::Digits8& digits) {
  return static_cast<std::uint32_t>(core::read_digits(ConstArea(digits)));
}

}  // namespace

// The record begins as spaces, which are not a number. start_run() has to put the zeros there
// before taken() or number() is asked.
OperationNumber::OperationNumber(host::Program& owner, frame::ChangeLog& change_log)
    : owner_(owner), change_log_(change_log) {
  record_.fill(' ');
}

// Resets the number field alone; the key and the stamp stay as they were until take() rebuilds
// them.
void OperationNumber::start_run() { core::write_digits(at(record_, R::kOperationNumber), 0); }

// There is no separate flag: zero means "none yet". This works because take() never hands out 0.
bool OperationNumber::taken() const { return number() != 0; }

std::uint32_t OperationNumber::number() const {
  return static_cast<std::uint32_t>(core::read_digits(at(record_, R::kOperationNumber)));
}

// Reads the year's counter, raises it, stamps it and writes it back, then logs the write. The
// number enters the record before the write, so the returned value, not taken(), tells whether the
// counter was stored.
bool OperationNumber::take(Area common, frame::AccessSet& access) {
  const auto process_date = static_cast<std::uint32_t>(core::read_digits(at(ConstArea(common), core::ca::kProcessDate)));
  build_operation_number_key(record_, process_date);
  last_operation_ = frame::opcode::kGetEqual;
  access.prepare(frame::opcode::kGetEqual, 0, frame::kOpenModeNormal);
  access.call(owner_, omyza05_, common, record_);

  // Assumes the counter exists. A not-found status switches both the operation and the logged
  // action to insert and leaves the number at 1.
  std::uint16_t write = frame::opcode::kUpdate;
  std::string_view action = frame::kChangeLogUpdate;
  std::uint32_t next = 1;
  if (access.status() == recman::Status::kNotFound) {
    write = frame::opcode::kInsert;
    action = frame::kChangeLogInsert;
  } else if (access.status() != recman::Status::kOk) {
    return false;
  } else {
    const std::uint32_t last = number();
    // 41 gives 42, and 999999 gives 1 rather than 0, which taken() would read as no number.
    next = last >= kLargestNumber ? 1 : last + 1;
  }
  core::write_digits(at(record_, R::kOperationNumber), next);

  host::Clock& clock = owner_.runtime().clock();
  // The time is read once, so that the record's stamp and its change-log entry carry the same one.
  const host::Digits8 time = clock.time();
  stamp_operation_number_record(record_, writer_stamp(common, digits_of(time), digits_of(clock.date())));
  // Set before the call, so that after a failure last_operation() names the write and not the
  // earlier read.
  last_operation_ = write;
  access.prepare(write, 0, frame::kOpenModeNormal);
  access.call(owner_, omyza05_, common, record_);
  // Leaves before the change log is touched: a write that failed gets no log record.
  if (!access.status_ok()) return false;

  change_log_.prepare(kCounterProgram, core::read_text(at(ConstArea(common), core::ca::kProcessDate)),
                      std::string_view(time.data(), time.size()), action, kRunProgram, record_);
  change_log_.write(common);
  return true;
}

}  // namespace oquz::programs
