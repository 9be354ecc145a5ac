// The incentive run's operation number (TAKE-OPERATION-NUMBER): one number
// per run, taken from the operations module's counter OMYZA05 just before
// the run's first credit and stamped on everything the run writes for its
// credits. The counter of a run is keyed by "0001", three spaces and "00"
// with the year within its century of CA-PROCESS-DATE, so every run of one
// year draws on one counter; a missing counter starts at 000001, and the
// number after 999999 is 000001 (000000 reads as "no number yet"). Each
// write of the counter is followed by its change-log record.
//
// Use: the run holds one OperationNumber member, built on its change log:
//     operation_number_.start_run();                    // OPERATION-NUMBER "000000"
//     if (!operation_number_.taken() && !operation_number_.take(common, access_)) -> end of run
//     ... operation_number_.number() ...
#pragma once

#include <array>
#include <cstdint>

#include "core/area.hpp"
#include "frame/access.hpp"
#include "frame/change_log.hpp"
#include "host/program.hpp"
#include "programs/incentive/oquzt06a_records.hpp"

namespace oquz::programs {

class OperationNumber {
 public:
  OperationNumber(host::Program& owner, frame::ChangeLog& change_log);

  // OPERATION-NUMBER := "000000", at the start of every run.
  void start_run();
  // A number was taken in this run (OPERATION-NUMBER is not "000000").
  bool taken() const;
  std::uint32_t number() const;

  // TAKE-OPERATION-NUMBER. False when the counter could not be read (any
  // status but 0 and 4) or written (any status but 0): the run ends.
  [[nodiscard]] bool take(Area common, frame::AccessSet& access);

  // The counter record as the last call left it.
  ConstArea record() const { return record_; }
  // The operation of the last call of OMYZA05.
  std::uint16_t last_operation() const { return last_operation_; }

 private:
  host::Program& owner_;
  frame::ChangeLog& change_log_;
  host::CallSite omyza05_{"OMYZA05"};
  std::array<char, OperationNumberRecord::kSize> record_;
  std::uint16_t last_operation_ = 0;
};

}  // namespace oquz::programs
