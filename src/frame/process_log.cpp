// The process log of every program call: the record built at the start of
// the call, completed and sent to SVEBR974 and SKORA04 at its end, and the
// unlock of a read-only caller at a file program's exit.
#include "frame/process_log.hpp"

#include <algorithm>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "frame/copy.hpp"
#include "frame/operation_codes.hpp"
#include "host/clock.hpp"
#include "host/runtime.hpp"
#include "recman/btrv.hpp"

namespace oquz::frame {

namespace {

using R = ProcessLogRecord;

}  // namespace

// Each call is logged in one record held by the object: start fills it from the common area, the
// clock and the requested operation, and finish adds the end time and sends it to two programs.
// start must run before finish every time, because finish replaces only the end date and time and
// would otherwise send the previous call's values. finish also overwrites the caller's access
// fields, so exit_program looks at the open mode and unlocks before calling it. The program name
// is formed once, at construction, and cut at 35 characters.
std::array<char, kOwnProgramNameSize> make_own_program_name(std::string_view program_id) {
  std::array<char, kOwnProgramNameSize> name{};
  name.fill(' ');
  const std::size_t n = std::min(program_id.size(), name.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char c = program_id[i];
    if (i == 0 && c >= 'a' && c <= 'z') {
      name[i] = static_cast<char>(c - 'a' + 'A');
    } else if (i > 0 && c >= 'A' && c <= 'Z') {
      name[i] = static_cast<char>(c - 'A' + 'a');
    } else {
      name[i] = c;
    }
  }
  return name;
}

ProcessLog::ProcessLog(host::Program& owner, std::string_view program_id)
    : owner_(owner), own_name_(make_own_program_name(program_id)) {
  record_.fill(' ');
  // start does not reset this area, so whatever a call leaves in it is passed to the next one.
  extra_.fill(' ');
}

void ProcessLog::start(ConstArea common, ConstArea operation) {
  namespace ca = core::ca;
  Area record(record_);
  host::Clock& clock = owner_.runtime().clock();

  copy_into(core::at(record, R::kSessionId), core::at(common, ca::kSessionId));
  copy_into(core::at(record, R::kUserCode), core::at(common, ca::kUserCode));
  copy_into(core::at(record, R::kStartDate), clock.date());
  copy_into(core::at(record, R::kStartTime), clock.time());
  // Zeros keep the end fields numeric until finish fills them.
  core::write_text(core::at(record, R::kEndDate), "00000000");
  core::write_text(core::at(record, R::kEndTime), "00000000");
  copy_into(core::at(record, R::kOptionTitle), core::at(common, ca::kOptionTitle));
  core::fill_spaces(core::at(record, R::kFiller1));
  copy_into(core::at(record, R::kCompanyCode), core::at(common, ca::kCompanyCode));
  // A get-next call is logged with a blank program name; other operations carry the name.
  if (access_op_is(operation, opcode::kGetNext)) {
    core::fill_spaces(core::at(record, R::kProgramName));
  } else {
    // The name is held at 35 characters but the field takes 20, so "Oquza05" is followed by 13
    // spaces.
    copy_into(core::at(record, R::kProgramName), ConstArea(own_name_).first(R::kProgramName.width));
  }
  copy_into(core::at(record, R::kStampCode), core::at(common, ca::kStampCode));
  core::write_text(core::at(record, R::kConstant2), "00");
  core::write_text(core::at(record, R::kConstant7), "0000000");
  core::fill_spaces(core::at(record, R::kFiller2));
  // At most one of the three counts is 1: an update gives 0, 1, 0 and a read gives three zeros.
  // They are set from the requested operation before it runs, so they do not show whether it
  // succeeded.
  core::write_digits(core::at(record, R::kInsertCount), access_op_is(operation, opcode::kInsert) ? 1 : 0);
  core::write_digits(core::at(record, R::kUpdateCount), access_op_is(operation, opcode::kUpdate) ? 1 : 0);
  core::write_digits(core::at(record, R::kDeleteCount), access_op_is(operation, opcode::kDelete) ? 1 : 0);
  copy_into(core::at(record, R::kEnvironment), core::at(common, ca::kEnvironment));
}

void ProcessLog::start_own_run(ConstArea common, AccessSet& own) {
  // finish leaves the operation at "00002"; without this clearing, a second run would be logged
  // with an insert count of 1.
  own.clear_operation();
  start(common, own.fields().op);
}

void ProcessLog::finish(Area common, AccessFields access) {
  Area record(record_);
  host::Clock& clock = owner_.runtime().clock();
  // Stamped before the first call, so SVEBR974 is handed the completed record.
  copy_into(core::at(record, R::kEndDate), clock.date());
  copy_into(core::at(record, R::kEndTime), clock.time());
  owner_.call(svebr974_, {common, record});

  // These three fields are not put back, so a caller must not expect its own operation, key number
  // or open mode after this.
  write_access_op(access.op, opcode::kInsert);
  write_access_key_number(access.key_number, 0);
  write_access_open_mode(access.open_mode, kOpenModeNormal);
  call_file_program(owner_, skora04_, common, access, record, {Area(extra_)});
}

void ProcessLog::exit_program(Area common, AccessFields access, const ReadOnlyUnlock& unlock) {
  if (open_mode_key_number(access.open_mode) == kOpenModeReadOnly) {
    // The key is the front part of the record itself, so its length may not pass the record's end:
    // a key length of 61 with a 40-byte record becomes 40.
    const std::size_t key_length = std::min(unlock.key_length, unlock.record.size());
    recman::BtrvArgs args{
        .operation = opcode::kUnlock,
        .position = unlock.position,
        .data = unlock.record,
        .data_length = unlock.data_length,
        .key = unlock.record.first(key_length),
        .key_number = unlock.key_number,
        .client_area = recman::client_area(common),
        .client_word = recman::client_word(common),
    };
    // The unlock's status is not the caller's: it is dropped.
    static_cast<void>(recman::btrv(owner_, btrv_, args));
  }
  // Reached in every open mode, so the call is logged whether or not an unlock was sent.
  finish(common, access);
}

}  // namespace oquz::frame
