// END-OF-RUN: the one way every run of a report program ends, early or not.
// The frame is the same for all report programs; each declares only its own
// steps as data:
//
//   1. its first steps (a hook);
//   2. when REPORT-PRINT-SWITCH is "N": UPDATE-SPOOL-HEADER;
//   3. the closes ("00001") of the file programs it used, in its order
//      (a program may have them come before step 2);
//   4. when REPORT-PRINT-SWITCH is "N": CLOSE-REPORT; then, for a program
//      that declares its record counters, RESET-RECORD-COUNTERS;
//   5. its last steps: a hook that comes first (the definitive posting's
//      posted-day mark), the settlement of the run transaction (abort when
//      CA-ERROR-FLAG is not "0", or end otherwise), a staged text report
//      kept when CA-ERROR-FLAG is then "0" and withdrawn otherwise, the
//      close of the change logs, and a closing hook (fields of the common
//      area put back);
//   6. the process log (SVEBR974 and SKORA04), exactly once.
//
// No answer of a close, of the transaction or of the log is examined; every
// step runs whatever happened before. The program returns to its caller
// right after run(). A program that closes no file program and ends its
// report first (the incentive run) declares no first steps: with an empty
// close list, steps 2 and 4 are its report's end.
//
// Use: a report program holds an EndOfRun member and an EndOfRunSteps built
// once (its close list refers to its own call sites and record areas):
//     steps_.closes = {EndOfRunClose::file(fdula01_, fdula01_record_, {k1, k2}),
//                      EndOfRunClose::movement_program(movement_name_, movement_record_, keys, 9999),
//                      EndOfRunClose::step([this](Area c) { close_export_file(c); })};
//     steps_.settlement = Settlement::kEndOrAbort;
//     steps_.transaction = &transaction_;
//     ...
//     end_of_run_.run(common, report_print_switch_, steps_);
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/area.hpp"
#include "frame/access.hpp"
#include "frame/change_log.hpp"
#include "frame/process_log.hpp"
#include "frame/record_counters.hpp"
#include "frame/run_transaction.hpp"
#include "host/program.hpp"
#include "report/report_output.hpp"

namespace oquz::report {

using EndOfRunHook = std::function<void(Area common)>;

inline constexpr std::size_t kMovementKeyBuffers = 7;

// One entry of a program's close list.
struct EndOfRunClose {
  enum class Kind {
    kFileProgram,      // a file program called by its literal name
    kMovementProgram,  // the program SVEBR999 names for "I", 13-item list
    kStep,             // a step of the program's own between the closes
  };
  Kind kind = Kind::kFileProgram;
  host::CallSite* site = nullptr;  // kFileProgram
  Area name_field;                 // kMovementProgram: the program's 8-character name field
  Area record;
  std::vector<Area> key_buffers;
  // ACCESS-KEY-NUMBER set just before this close; otherwise the key number
  // and open mode go as the last call left them.
  std::optional<std::uint16_t> key_number;
  EndOfRunHook step;  // kStep

  static EndOfRunClose file(host::CallSite& site, Area record, std::vector<Area> key_buffers = {},
                            std::optional<std::uint16_t> key_number = std::nullopt);
  // The movement program takes the thirteen-item list: a 404-byte record
  // and seven key buffers.
  static EndOfRunClose movement_program(Area name_field, Area record,
                                        const std::array<Area, kMovementKeyBuffers>& key_buffers,
                                        std::optional<std::uint16_t> key_number = std::nullopt);
  static EndOfRunClose own_step(EndOfRunHook step);
};

// What becomes of the run transaction at the end of the run.
enum class Settlement {
  kNone,          // the program holds no run transaction
  kAbortOnError,  // abort when CA-ERROR-FLAG is not "0" (the end came before)
  kEndOrAbort,    // abort when CA-ERROR-FLAG is not "0", else end
};

struct EndOfRunSteps {
  EndOfRunHook first;
  bool closes_before_report = false;
  std::vector<EndOfRunClose> closes;
  frame::RecordCounters* record_counters = nullptr;  // reset after the report's close
  EndOfRunHook before_settlement;
  Settlement settlement = Settlement::kNone;
  frame::RunTransaction* transaction = nullptr;  // with a settlement
  frame::ChangeLog* change_logs = nullptr;       // closed after the settlement
  EndOfRunHook last;
};

// The movement program's code in the request to SVEBR999.
inline constexpr char kMovementProgramCode = 'I';

class EndOfRun {
 public:
  EndOfRun(host::Program& owner, frame::AccessSet& access, ReportOutput& report, frame::ProcessLog& log);

  void run(Area common, char report_print_switch, const EndOfRunSteps& steps);

 private:
  void close(Area common, const EndOfRunClose& entry);
  void close_movement_program(Area common, const EndOfRunClose& entry);

  host::Program& owner_;
  frame::AccessSet& access_;
  ReportOutput& report_;
  frame::ProcessLog& log_;
  host::CallSite svebr999_{"SVEBR999"};
};

}  // namespace oquz::report
