// CA-TRANSACTION-SWITCH "2": the command line is the caller that holds the
// run's transaction. A definitive posting that fails at its second office and
// an incentive run that fails at its second account keep nothing; a begin
// that another process keeps from it past the retry bound refuses the run,
// nothing of it run. Each is a run of the built oquz.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "accounting_day.hpp"
#include "incentive_sample.hpp"
#include "support/integrity.hpp"
#include "support/oquz_process.hpp"
#include "support/temp_dir.hpp"

namespace oquz::cli {
namespace {

namespace fs = std::filesystem;
using namespace oquz::testing;

const std::string kCallerHolds = "CA-TRANSACTION-SWITCH=2";

// What a run may change at HOME: the entries, counters and marks of the
// posting, the spool's headers and paths, the change log.
std::vector<std::string> kept(const std::string& home, const fs::path& scratch) {
  std::vector<std::string> out;
  for (const char* file : {"FDULA02", "FDULA06", "FDULA192", "SGIXA01", "SGIXA03"}) {
    out.push_back(dump(home, file, scratch, true));
  }
  for (const std::string& record : stored_records(fs::path(home) / "store.db", "VOLKERA.DAT")) out.push_back(hex(record));
  return out;
}

TEST(CallerTransaction, ADefinitivePostingFailingAtItsSecondOfficeKeepsNothing) {
  TempDir scratch;
  const std::string home = (scratch.path() / "x").string();
  constexpr int kMovements = 400;
  std::string movements;
  for (int i = 0; i < kMovements; ++i) movements += hex(accounting_movement(i)) + "\n";
  // Office 002 has no voucher counter: its first day-summary entry cannot
  // be numbered, after office 001 has been posted.
  ASSERT_EQ(oquz({"init", home}, scratch.path()).first, 0);
  ASSERT_EQ(oquz({"-C", home, "load", "OQUZA09", "--hex"}, scratch.path(), movements).first, 0);
  ASSERT_EQ(oquz({"-C", home, "load", "FDULA06", "--hex"}, scratch.path(), hex(voucher_counter("001", 41)) + "\n").first,
            0);
  const std::vector<std::string> before = kept(home, scratch.path());
  const auto [status, errors] =
      oquz_errors({"-C", home, "run", "OQUZT16A", "X", "S", " ", "R", "N", "--ca",
                   std::string("CA-PROCESS-DATE=") + kAccountingDay, "--ca", kCallerHolds, "--ca",
                   "CA-CHANGE-LOG-SWITCH=1"},
                  scratch.path());
  EXPECT_EQ(status, 1);
  EXPECT_NE(errors.find("the run was aborted"), std::string::npos) << errors;
  EXPECT_EQ(kept(home, scratch.path()), before);
  EXPECT_EQ(integrity_check(fs::path(home) / "store.db"), "ok");
}

class CallerTransactionIncentive : public IncentiveSample {};

TEST_F(CallerTransactionIncentive, AnIncentiveRunFailingAtItsSecondAccountKeepsNothing) {
  // The history record the run writes for its second account, made by a run
  // of a copy, is there already: its insert answers a duplicate key.
  const std::string reference = copy_installation(base_home_, scratch_.path() / "reference");
  ASSERT_EQ(oquz(run_args(reference), scratch_.path()).first, 0);
  const std::vector<std::string> history = split_lines(dump(reference, "OQUZA07", scratch_.path(), true));
  ASSERT_GE(history.size(), 2u);

  const std::string home = copy_installation(base_home_, scratch_.path() / "trial");
  ASSERT_EQ(oquz({"-C", home, "load", "OQUZA07", "--hex"}, scratch_.path(), history[1] + "\n").first, 0);
  const Credited before = credited(home);
  std::vector<std::string> args = run_args(home);
  args.insert(args.end(), {"--ca", kCallerHolds});
  const auto [status, errors] = oquz_errors(args, scratch_.path());
  EXPECT_EQ(status, 1);
  EXPECT_NE(errors.find("the run was aborted"), std::string::npos) << errors;
  EXPECT_EQ(credited(home), before);
  EXPECT_EQ(integrity_check(fs::path(home) / "store.db"), "ok");
}

TEST(CallerTransaction, ABeginNotHadWithinTheRetryBoundRefusesTheRun) {
  TempDir scratch;
  const std::string home = (scratch.path() / "x").string();
  ASSERT_TRUE(install_accounting_day(home, scratch.path(), 4));
  short_retry_bound(home);
  const std::vector<std::string> before = kept(home, scratch.path());
  const std::string process_log = read_bytes(fs::path(home) / "log" / "process.log");

  // Another user's transaction holds the store for the whole run.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((fs::path(home) / "store.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto [status, errors] = oquz_errors({"-C", home, "run", "OQUZT16A", "X", "S", " ", "R", "N", "--ca",
                                             std::string("CA-PROCESS-DATE=") + kAccountingDay, "--ca", kCallerHolds},
                                            scratch.path());
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(errors,
            "oquz: OQUZT16A was not run: its transaction (CA-TRANSACTION-SWITCH \"2\") cannot begin: status 84 "
            "(record locked by another user)\n");
  // Nothing ran: no process-log record, nothing written.
  EXPECT_EQ(read_bytes(fs::path(home) / "log" / "process.log"), process_log);
  EXPECT_EQ(kept(home, scratch.path()), before);
}

}  // namespace
}  // namespace oquz::cli
