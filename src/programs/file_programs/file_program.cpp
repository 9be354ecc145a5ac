// The file-access program of one record file (see file_program.hpp).
#include "programs/file_programs/file_program.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "frame/operation_codes.hpp"
#include "host/retry.hpp"
#include "host/runtime.hpp"
#include "recman/btrv.hpp"

namespace oquz::programs {

namespace {

using recman::Status;

// The statuses returned to the caller without a report.
using frame::answered_quietly;

// The operations whose lock the accounting movement file retries, and among
// them those that continue from the position or the record just read: they
// are repeated on the open file, as a reopen would lose the position.
constexpr std::array<std::uint16_t, 6> kLockRetriedOperations{5, 6, 9, 3, 2, 4};
constexpr std::array<std::uint16_t, 3> kPositionedOperations{6, 3, 4};

// The highest value of the four-digit lock-retry count.
constexpr std::uint64_t kLockRetryCountCeiling = 9999;

bool is_one_of(ConstArea access_op, std::span<const std::uint16_t> operations) {
  return std::any_of(operations.begin(), operations.end(),
                     [&](std::uint16_t operation) { return frame::access_op_is(access_op, operation); });
}

}  // namespace

FileProgram::FileProgram(host::Runtime& runtime, const FileDefinition& file)
    : host::Program(runtime),
      file_(file),
      reread_buffer_(kRereadBufferSize, ' '),
      text_clean_buffer_(kTextCleanBufferSize, ' '),
      errors_(*this),
      resolver_(*this, errors_),
      log_(*this, file.code),
      creator_(file.creator) {
  sizes_ = {core::ca::kSize, frame::kAccessOpSize, file_.record_length};
  sizes_.insert(sizes_.end(), file_.key_areas.begin(), file_.key_areas.end());
  sizes_.insert(sizes_.end(), {frame::kAccessStatusSize, frame::kAccessKeyNumberSize, frame::kAccessOpenModeSize});
  const std::string label = file_.label();
  std::copy(label.begin(), label.end(), own_id_.begin());
  position_.fill(' ');
  resolved_path_.fill(' ');
  resolved_record_length_.fill(' ');
  resolved_page_size_.fill(' ');
  open_key_.fill(' ');
  call_result_.fill(' ');
  text_clean_length_.fill(' ');
  lock_retry_count_.fill(' ');
}

void FileProgram::main(host::Params params) {
  frame::AccessCall call = frame::AccessCall::bind(params);
  log_.start(call.common, call.fields.op);

  if (frame::access_op_is(call.fields.op, frame::opcode::kClose)) {
    close_file(call.common);
  } else {
    if (file_.count_bounded_lock_retry) core::write_digits(lock_retry_count_, 0);
    // The key number, compared as four characters, chooses the key buffer.
    const std::string_view key_number(call.fields.key_number.data(), call.fields.key_number.size());
    Area key_buffer = call.record;
    bool default_path = true;
    for (const KeyRoute& route : file_.routes) {
      if (route.key_number == key_number && route.area < call.key_buffers.size()) {
        key_buffer = call.key_buffers[route.area];
        default_path = false;
        break;
      }
    }
    access_file(call, key_buffer, default_path);
  }

  const frame::ReadOnlyUnlock unlock{std::span<char, recman::kPositionBlockSize>(position_), call.record,
                                     data_length_, std::min<std::size_t>(file_.primary_key_length(), call.record.size()),
                                     btrv_key_number_};
  log_.exit_program(call.common, call.fields, unlock);
}

void FileProgram::access_file(frame::AccessCall& call, Area key_buffer, bool default_path) {
  host::Backoff backoff(runtime().retry_policy(), runtime().waiter());
  const std::uint16_t operation = frame::btrv_operation(call.fields.op);
  const bool is_update = frame::access_op_is(call.fields.op, frame::opcode::kUpdate);

  for (;;) {
    if (!file_open_ && open_on_first_use(call) == Opened::kFailed) return;

    clean_text_fields(call);
    btrv_key_number_ = frame::btrv_key_number(call.fields.key_number);
    const Status status = record_call(call.common, operation, call.record, data_length_, key_buffer, btrv_key_number_);
    frame::write_access_status(call.fields.status, status);

    if (status == Status::kLostFile) {
      file_open_ = false;
      if (backoff.pause()) continue;
    } else if (status == Status::kRecordLocked) {
      if (file_.count_bounded_lock_retry) {
        if (lock_retry(call)) continue;
      } else if (backoff.pause()) {
        continue;
      }
    } else if (status == Status::kRecordChanged && is_update && default_path && file_.reread_on_conflict) {
      reread_for_update(call);
      if (backoff.pause()) continue;
    } else if (answered_quietly(status)) {
      return;
    }
    // Not handled, or repeated until the retry bound gave up on it.
    report(call.common, operation, status);
    return;
  }
}

FileProgram::Opened FileProgram::open_on_first_use(frame::AccessCall& call) {
  const std::string_view id(own_id_.data(), own_id_.size());
  if (resolver_.resolve(call.common, call.fields, id) != Status::kOk) {
    // No usable path: nothing is opened, and the caller learns why.
    report(call.common, frame::opcode::kOpen, Status::kBadFileName);
    frame::write_access_status(call.fields.status, Status::kBadFileName);
    return Opened::kFailed;
  }
  std::copy(resolver_.path().begin(), resolver_.path().end(), resolved_path_.begin());
  core::write_u16(resolved_record_length_, resolver_.record_length());
  core::write_u16(resolved_page_size_, resolver_.page_size());
  open_key_ = resolved_path_;
  // The dictionary fixes the data length, but never past the caller's record.
  data_length_ = static_cast<std::uint16_t>(std::min<std::size_t>(resolver_.record_length(), call.record.size()));

  const std::int16_t open_mode = frame::open_mode_key_number(call.fields.open_mode);
  if (open_mode == frame::kOpenModeNormal) {
    call_result_.fill(' ');
    this->call(exist_, {Area(open_key_), Area(call_result_)});
    if (std::string_view(call_result_.data(), 2) != "00" && !create_missing_file(call)) {
      frame::write_access_status(call.fields.status, Status::kFileNotFound);
      return Opened::kFailed;
    }
  }

  btrv_key_number_ = open_mode;
  Area owner = core::at(call.common, core::ca::kOwnerName);
  const Status status = record_call(call.common, frame::opcode::kOpen, owner, data_length_, Area(open_key_), open_mode);
  btrv_key_number_ = 0;
  if (status == Status::kOk) {
    file_open_ = true;
    return Opened::kOpen;
  }
  if (status == Status::kFileNotFound) {
    // No report: the operation then answers 3 on the unopened position block,
    // and the next call tries the open again.
    return Opened::kNotFound;
  }
  report(call.common, frame::opcode::kOpen, status);
  frame::write_access_status(call.fields.status, status);
  return Opened::kFailed;
}

bool FileProgram::create_missing_file(frame::AccessCall& call) {
  call_result_.fill(' ');
  this->call(creator_, {call.common, Area(own_id_), Area(errors_.file_label()), Area(resolved_path_),
                        Area(resolved_record_length_), Area(resolved_page_size_), Area(call_result_)});
  if (std::string_view(call_result_.data(), 2) != "00") return false;
  if (file_.creator_cancel == CreatorCancel::kAfterSuccess) cancel(file_.creator);
  return true;
}

void FileProgram::close_file(Area common) {
  if (!file_open_) return;
  Area owner = core::at(common, core::ca::kOwnerName);
  const Status status = record_call(common, frame::opcode::kClose, owner, data_length_, Area(open_key_), btrv_key_number_);
  if (status != Status::kOk) report(common, frame::opcode::kClose, status);
  file_open_ = false;
}

void FileProgram::clean_text_fields(frame::AccessCall& call) {
  if (file_.text_fields.empty()) return;
  if (!frame::access_op_is(call.fields.op, frame::opcode::kInsert) &&
      !frame::access_op_is(call.fields.op, frame::opcode::kUpdate)) {
    return;
  }
  for (const TextField& text : file_.text_fields) {
    if (text.offset + text.length > call.record.size()) continue;
    Area field = call.record.subspan(text.offset, text.length);
    std::fill(text_clean_buffer_.begin(), text_clean_buffer_.end(), ' ');
    std::copy(field.begin(), field.end(), text_clean_buffer_.begin());
    core::write_u32(text_clean_length_, text.length);
    this->call(quita_, {call.common, Area(text_clean_buffer_), Area(text_clean_length_)});
    std::copy_n(text_clean_buffer_.begin(), text.length, field.begin());
  }
}

void FileProgram::reread_for_update(frame::AccessCall& call) {
  // Its status is not examined: the update is sent again with the caller's
  // record as the caller gave it.
  (void)record_call(call.common, frame::opcode::kGetEqual, Area(reread_buffer_), data_length_, call.record,
                    btrv_key_number_);
}

bool FileProgram::lock_retry(frame::AccessCall& call) {
  if (!is_one_of(call.fields.op, kLockRetriedOperations)) return false;
  // The limit and the count are compared as four characters. A limit that
  // is not four digits counts as "0000", and the count stops at "9999": a
  // count that wrapped to "0000" would never reach such a limit.
  const ConstArea limit = core::at(ConstArea(call.common), core::ca::kLockRetryLimit);
  const bool digits = std::all_of(limit.begin(), limit.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits || std::memcmp(limit.data(), lock_retry_count_.data(), lock_retry_count_.size()) <= 0) return false;
  if (core::read_digits(ConstArea(lock_retry_count_)) >= kLockRetryCountCeiling) return false;
  if (!is_one_of(call.fields.op, kPositionedOperations)) close_file(call.common);
  core::add_digits(lock_retry_count_, 1);
  return true;
}

void FileProgram::report(Area common, std::uint16_t operation, Status status) {
  errors_.report(common, std::string_view(own_id_.data(), own_id_.size()), operation, status);
}

Status FileProgram::record_call(Area common, std::uint16_t operation, Area data, std::uint16_t data_length, Area key,
                                std::int16_t key_number) {
  recman::BtrvArgs args{
      operation,
      std::span<char, recman::kPositionBlockSize>(position_),
      data,
      static_cast<std::uint16_t>(std::min<std::size_t>(data_length, data.size())),
      key,
      key_number,
      recman::client_area(common),
      recman::client_word(common),
  };
  return recman::btrv(*this, btrv_, args);
}

}  // namespace oquz::programs
