// The run transaction through TRANSAC: begin, end and abort, each call
// followed by a cancel of TRANSAC.
#include "frame/run_transaction.hpp"

#include <fmt/format.h>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "frame/operation_codes.hpp"
#include "host/runtime.hpp"
#include "suite/stand_ins.hpp"

namespace oquz::frame {

namespace {

bool error_flag_clear(ConstArea common) { return core::read_text(core::at(common, core::ca::kErrorFlag)) == "0"; }

void set_error_flag(Area common, std::string_view value) {
  core::write_text(core::at(common, core::ca::kErrorFlag), value);
}

}  // namespace

bool RunTransaction::begin(Area common, AccessSet& access) {
  // Cleared before the switch is tested, so a "1" left by an earlier run cannot make abort() act,
  // even when the caller holds the transaction.
  set_error_flag(common, "0");
  // open_flag_ keeps the '0' of start_run(), so end() and abort() later send nothing into the
  // caller's transaction.
  if (core::read_text(core::at(common, core::ca::kTransactionSwitch)) == "2") return true;
  send(common, access, kBeginRunTransaction);
  if (access.status_ok()) {
    open_flag_ = '1';
    return true;
  }
  tell_refusal("begin", access);
  set_error_flag(common, "1");
  return false;
}

void RunTransaction::end(Area common, AccessSet& access) {
  if (!began()) return;
  send(common, access, opcode::kEndTransaction);
  if (access.status_ok()) return;
  // A refused commit must not look like success: the run counts as failed
  // and its changes are rolled back.
  tell_refusal("end", access);
  // Must precede abort(), which returns at once while the flag is "0".
  set_error_flag(common, "1");
  abort(common, access);
}

void RunTransaction::abort(Area common, AccessSet& access) {
  // open_flag_ stays '1' after a successful end, so only the "0" in CA-ERROR-FLAG then holds back
  // an abort.
  if (error_flag_clear(common) || !began()) return;
  send(common, access, opcode::kAbortTransaction);
}

// Reads the status of the last call from ACCESS, so it has to run before another send() reuses
// that set.
void RunTransaction::tell_refusal(std::string_view what, AccessSet& access) {
  const auto status = static_cast<std::uint16_t>(access.status());
  owner_.runtime().show_message(fmt::format("{}: the run transaction cannot {}: status {} ({}); the run was aborted "
                                            "and nothing of it was kept",
                                            program_, what, status, suite::status_name(status)));
}

void RunTransaction::send(Area common, AccessSet& access, std::uint16_t operation) {
  access.set_operation(operation);
  access.call_without_record(owner_, transac_, common);
  // Destroys TRANSAC's working storage and raises its generation, so the next call through
  // transac_ resolves the name again and starts with a new object; the status remains readable in
  // ACCESS.
  owner_.cancel(transac_.name());
}

}  // namespace oquz::frame
