// The run transaction of the programs that change files: begun, ended or
// aborted through the suite's TRANSAC ("01419", "00020", "00021"), which is
// cancelled after every call (the record manager holds the transaction for
// the process). CA-TRANSACTION-SWITCH "2" means the caller holds a
// transaction of its own: no TRANSAC call at all.
//
// Use: a program holds one RunTransaction as a member and passes its own
// AccessSet (TRANSAC takes common area, op, status, key number, open mode;
// only ACCESS-OP is set, the other two go as the last file call left them):
//     txn_.start_run();                        // when the run starts
//     if (!txn_.begin(common, access_)) goto end_of_run;  // refused: CA-ERROR-FLAG "1"
//     ...
//     txn_.end(common, access_);               // commit
//     txn_.abort(common, access_);             // only when CA-ERROR-FLAG is not "0"
// An end that TRANSAC refuses sets CA-ERROR-FLAG to "1" and sends the abort,
// so a refused commit never looks like success. A refused begin or end is
// told once through the error report, with the program and the status.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/area.hpp"
#include "frame/access.hpp"
#include "host/program.hpp"

namespace oquz::frame {

// ACCESS-OP of the begin: operation 19 with the biases 1000 and 400.
inline constexpr std::uint16_t kBeginRunTransaction = 1419;

class RunTransaction {
 public:
  // PROGRAM: the owner's ID, as the messages name it.
  RunTransaction(host::Program& owner, std::string_view program) : owner_(owner), program_(program) {}

  // TRANSACTION-OPEN-FLAG := "0", at the start of every run.
  void start_run() { open_flag_ = '0'; }

  // BEGIN-RUN-TRANSACTION: CA-ERROR-FLAG := "0"; unless
  // CA-TRANSACTION-SWITCH is "2", the begin. False when TRANSAC refused it
  // (CA-ERROR-FLAG is then "1" and the run goes to its end).
  [[nodiscard]] bool begin(Area common, AccessSet& access);
  // END-TRANSACTION: the end, when this run began a transaction; a refused
  // end sets CA-ERROR-FLAG "1" and runs abort().
  void end(Area common, AccessSet& access);
  // ABORT-TRANSACTION: the abort, when this run began a transaction and
  // CA-ERROR-FLAG is not "0". The answer is not examined.
  void abort(Area common, AccessSet& access);

  // TRANSACTION-OPEN-FLAG is "1": this run's begin succeeded (neither the end
  // nor the abort clears it).
  bool began() const { return open_flag_ == '1'; }

 private:
  void send(Area common, AccessSet& access, std::uint16_t operation);
  // The refusal of WHAT ("begin", "end"), told.
  void tell_refusal(std::string_view what, AccessSet& access);

  host::Program& owner_;
  std::string_view program_;
  host::CallSite transac_{"TRANSAC"};
  char open_flag_ = '0';
};

}  // namespace oquz::frame
