// FILE-ERROR-REPORT: the label into FILE-LABEL, then SVEBR31 with the common
// area, the label, the operation and the status as 2-byte binaries.
#include "frame/file_error_report.hpp"

#include "core/encoding.hpp"

namespace oquz::frame {

FileErrorReport::FileErrorReport(host::Program& owner) : owner_(owner) { file_label_.fill(' '); }

std::int32_t FileErrorReport::report(Area common, std::string_view label, std::uint16_t operation,
                                     recman::Status status) {
  // The return code is taken before the cancel, so unloading SVEBR31 does not affect what the
  // caller gets.
  const std::int32_t rc = send(common, label, operation, status);
  owner_.cancel(svebr31_.name());
  return rc;
}

bool answered_quietly(recman::Status status) {
  switch (status) {
    case recman::Status::kOk:
    case recman::Status::kNotOpen:
    case recman::Status::kNotFound:
    case recman::Status::kDuplicateKey:
    case recman::Status::kEndOfFile:
      return true;
    default:
      return false;
  }
}

void FileErrorReport::report_refusal(Area common, std::string_view label, std::uint16_t operation,
                                     recman::Status status) {
  // Call this only after a real refusal: kOk is among the quiet statuses and would be shown as an
  // error too. A duplicate key is reported here, whereas a bad file name is skipped because the
  // file program has already told it.
  if (answered_quietly(status)) (void)report(common, label, operation, status);
}

std::int32_t FileErrorReport::report_keep_loaded(Area common, std::string_view label,
                                                 std::uint16_t operation, recman::Status status) {
  return send(common, label, operation, status);
}

std::int32_t FileErrorReport::send(Area common, std::string_view label, std::uint16_t operation,
                                   recman::Status status) {
  // The label replaces whatever FILE-LABEL held and stays there after the call. A FilePathResolver
  // sharing this object finds it changed, so a code still needed from the label must be kept
  // elsewhere first.
  core::write_text(file_label_, label);
  // SVEBR31 receives these by reference, so they are local areas that live until the call returns.
  // Nothing is read back from them.
  std::array<char, 2> op{};
  std::array<char, 2> st{};
  core::write_u16(op, operation);
  core::write_u16(st, static_cast<std::uint16_t>(status));
  return owner_.call(svebr31_, {common, Area(file_label_), Area(op), Area(st)});
}

}  // namespace oquz::frame
