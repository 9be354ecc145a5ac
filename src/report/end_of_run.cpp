// END-OF-RUN: the report's end, the closes of the file programs a run used,
// the program's own last steps and the process log.
#include "report/end_of_run.hpp"

#include <utility>

#include "core/common_area.hpp"
#include "frame/operation_codes.hpp"
#include "host/runtime.hpp"

namespace oquz::report {

// Carries out the end of a report run from a declared list of steps. The factories build the close
// entries, and run() walks them in list order around the report's own end, then settles the
// transaction, closes the change logs and finishes the process log. The closes share one access
// set, so a key number set for one entry stays for later ones until something changes it. Statuses
// are not examined here, but an exception ends the sequence.
EndOfRunClose EndOfRunClose::file(host::CallSite& site, Area record, std::vector<Area> key_buffers,
                                  std::optional<std::uint16_t> key_number) {
  EndOfRunClose entry;
  entry.kind = Kind::kFileProgram;
  // Kept by address: the call site must outlive the entry.
  entry.site = &site;
  entry.record = record;
  entry.key_buffers = std::move(key_buffers);
  entry.key_number = key_number;
  return entry;
}

EndOfRunClose EndOfRunClose::movement_program(Area name_field, Area record,
                                              const std::array<Area, kMovementKeyBuffers>& key_buffers,
                                              std::optional<std::uint16_t> key_number) {
  EndOfRunClose entry;
  entry.kind = Kind::kMovementProgram;
  entry.name_field = name_field;
  entry.record = record;
  entry.key_buffers.assign(key_buffers.begin(), key_buffers.end());
  entry.key_number = key_number;
  return entry;
}

EndOfRunClose EndOfRunClose::own_step(EndOfRunHook step) {
  EndOfRunClose entry;
  entry.kind = Kind::kStep;
  entry.step = std::move(step);
  return entry;
}

EndOfRun::EndOfRun(host::Program& owner, frame::AccessSet& access, ReportOutput& report, frame::ProcessLog& log)
    : owner_(owner), access_(access), report_(report), log_(log) {}

void EndOfRun::run(Area common, char report_print_switch, const EndOfRunSteps& steps) {
  const bool printing = report_print_switch == 'N';
  if (steps.first) steps.first(common);

  auto closes = [&] {
    for (const EndOfRunClose& entry : steps.closes) close(common, entry);
  };
  if (steps.closes_before_report) closes();
  if (printing) report_.update_spool_header(common);
  if (!steps.closes_before_report) closes();
  if (printing) report_.close_report(common);
  if (steps.record_counters != nullptr) steps.record_counters->reset();

  if (steps.before_settlement) steps.before_settlement(common);
  if (steps.transaction != nullptr) {
    const bool error = core::at(ConstArea(common), core::ca::kErrorFlag)[0] != '0';
    if (steps.settlement == Settlement::kAbortOnError) {
      steps.transaction->abort(common, access_);
    } else if (steps.settlement == Settlement::kEndOrAbort) {
      if (error) {
        steps.transaction->abort(common, access_);
      } else {
        steps.transaction->end(common, access_);
      }
    }
  }
  // A staged text report is kept only with the run it reports.
  report_.settle_text_file(core::at(ConstArea(common), core::ca::kErrorFlag)[0] == '0');
  if (steps.change_logs != nullptr) steps.change_logs->close(common);
  if (steps.last) steps.last(common);

  log_.finish(common, access_.fields());
}

void EndOfRun::close(Area common, const EndOfRunClose& entry) {
  // A step of the program's own returns before the access set is touched, so it sees the key
  // number and operation as the previous call left them. An empty hook does nothing.
  if (entry.kind == EndOfRunClose::Kind::kStep) {
    if (entry.step) entry.step(common);
    return;
  }
  // A close entry made by hand without what it needs is a programming error
  // of the program that declared it.
  if ((entry.kind == EndOfRunClose::Kind::kFileProgram && entry.site == nullptr) ||
      (entry.kind == EndOfRunClose::Kind::kMovementProgram &&
       (entry.key_buffers.size() != kMovementKeyBuffers || entry.name_field.size() < 8))) {
    throw host::HostError("end of run: incomplete close entry");
  }
  if (entry.key_number) access_.set_key_number(*entry.key_number);
  // Set again for each close, since a step or a called program may have left another operation in
  // the shared access set. Both kinds of call below rely on it.
  access_.set_operation(frame::opcode::kClose);
  if (entry.kind == EndOfRunClose::Kind::kMovementProgram) return close_movement_program(common, entry);

  frame::call_file_program(owner_, *entry.site, common, access_.fields(), entry.record, entry.key_buffers);
}

// The movement program is named again at every end of run: SVEBR999 writes
// the name for the code "I" into the program's name field.
void EndOfRun::close_movement_program(Area common, const EndOfRunClose& entry) {
  // A local copy, because the call takes a writable area and the constant cannot be passed as one.
  char code = kMovementProgramCode;
  // Has to come first: the call below finds its program through the name this one puts in
  // name_field.
  owner_.call(svebr999_, {Area(&code, 1), entry.name_field});
  owner_.call_by_field(entry.name_field,
                       host::Params(frame::access_arguments(common, access_.fields(), entry.record, entry.key_buffers)));
}

}  // namespace oquz::report
