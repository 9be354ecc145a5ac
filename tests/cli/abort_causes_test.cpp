// Every way a posting run is aborted says why, once: on standard error and in
// log/errors.log, with the file and status, the voucher counter, the begin
// refused or the day posted; and the aborted run leaves no text report that
// could pass for a completed one. Each case is a run of the built oquz (the
// definitive posting's refused files, made by fault injection, are in its
// own tests).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "accounting_day.hpp"
#include "incentive_sample.hpp"
#include "support/oquz_process.hpp"
#include "support/temp_dir.hpp"

namespace oquz::cli {
namespace {

namespace fs = std::filesystem;
using namespace oquz::testing;

constexpr int kMovements = 400;

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The text reports under HOME's drives (any file but a staging one).
int text_reports(const fs::path& home) {
  int n = 0;
  if (!fs::exists(home / "drives")) return 0;
  for (const auto& entry : fs::recursive_directory_iterator(home / "drives")) n += entry.is_regular_file();
  return n;
}

// Runs ARGS while another user's transaction holds the store at HOME.
std::pair<int, std::string> while_held(const fs::path& home, const std::vector<std::string>& args,
                                       const fs::path& scratch) {
  sqlite3* other = nullptr;
  sqlite3_open((home / "store.db").c_str(), &other);
  sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  auto outcome = oquz_errors(args, scratch);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  return outcome;
}

std::vector<std::string> definitive(const std::string& home) {
  return {"-C", home, "run", "OQUZT16A", "X", "S", " ", "R", "N", "--ca",
          std::string("CA-PROCESS-DATE=") + kAccountingDay};
}

struct Cause {
  const char* what;
  // Prepares HOME and runs the aborted run there: its exit status and
  // standard error.
  std::function<std::pair<int, std::string>(const std::string& home, const fs::path& scratch)> run;
  const char* told;
};

// The run at HOME that ended with OUTCOME (exit status, standard error)
// failed, told TOLD once on standard error and once in the error log, and
// left no text report.
void expect_told_once(const fs::path& home, const std::pair<int, std::string>& outcome, const std::string& told) {
  EXPECT_EQ(outcome.first, 1);
  EXPECT_EQ(count(outcome.second, "oquz: " + told + "\n"), 1) << outcome.second;
  EXPECT_EQ(count(read_bytes(home / "log" / "errors.log"), told + "\n"), 1);
  EXPECT_EQ(text_reports(home), 0);
}

class AbortCauses : public IncentiveSample {
 protected:
  // A fresh accounting day at HOME with the counters of the last numbers
  // LAST_001 and LAST_002 (a negative one: none).
  static void accounting_day(const std::string& home, const fs::path& scratch, int last_001, int last_002) {
    std::string movements;
    for (int i = 0; i < kMovements; ++i) movements += hex(accounting_movement(i)) + "\n";
    std::string counters;
    if (last_001 >= 0) counters += hex(voucher_counter("001", last_001)) + "\n";
    if (last_002 >= 0) counters += hex(voucher_counter("002", last_002)) + "\n";
    ASSERT_EQ(oquz({"init", home}, scratch).first, 0);
    ASSERT_EQ(oquz({"-C", home, "load", "OQUZA09", "--hex"}, scratch, movements).first, 0);
    ASSERT_EQ(oquz({"-C", home, "load", "FDULA06", "--hex"}, scratch, counters).first, 0);
  }
};

TEST_F(AbortCauses, EachIsToldOnceAndLeavesNoTextReport) {
  const Cause causes[] = {
      {"missing voucher counter",
       [](const std::string& home, const fs::path& scratch) {
         accounting_day(home, scratch, 41, -1);
         return oquz_errors(definitive(home), scratch);
       },
       "OQUZT16A: there is no voucher counter of type R for company 0001, office 002, year 2026 (FDULA06); the run "
       "was aborted and nothing of it was kept"},
      {"exhausted voucher counter",
       [](const std::string& home, const fs::path& scratch) {
         accounting_day(home, scratch, 41, 999999);
         return oquz_errors(definitive(home), scratch);
       },
       "OQUZT16A: the voucher counter of type R for company 0001, office 002, year 2026 (FDULA06) is at its last "
       "number 999999; the run was aborted and nothing of it was kept"},
      {"posted day",
       [](const std::string& home, const fs::path& scratch) {
         accounting_day(home, scratch, 41, 7);
         EXPECT_EQ(oquz(definitive(home), scratch).first, 0);
         fs::remove_all(fs::path(home) / "drives");
         fs::remove(fs::path(home) / "log" / "errors.log");
         return oquz_errors(definitive(home), scratch);
       },
       "OQUZT16A: the day 30/11/2026 of company 0001 is posted already (FDULA192); the run was aborted and nothing "
       "of it was kept"},
      {"definitive begin given up",
       [](const std::string& home, const fs::path& scratch) {
         accounting_day(home, scratch, 41, 7);
         short_retry_bound(home);
         return while_held(home, definitive(home), scratch);
       },
       "OQUZT16A: the run transaction cannot begin: status 84 (record locked by another user); the run was aborted "
       "and nothing of it was kept"},
  };
  for (const Cause& c : causes) {
    SCOPED_TRACE(c.what);
    const fs::path home = scratch_.path() / "case";
    fs::remove_all(home);
    expect_told_once(home, c.run(home.string(), scratch_.path()), c.told);
  }
}

TEST_F(AbortCauses, OfTheIncentiveRunEachIsToldOnceAndLeavesNoTextReport) {
  // The history record of the second account credited, there already.
  const std::string reference = copy_installation(base_home_, scratch_.path() / "reference");
  ASSERT_EQ(oquz(run_args(reference), scratch_.path()).first, 0);
  const std::vector<std::string> history = split_lines(dump(reference, "OQUZA07", scratch_.path(), true));
  ASSERT_GE(history.size(), 2u);
  ASSERT_EQ(text_reports(reference), 1);

  const Cause causes[] = {
      {"refused history record",
       [&](const std::string& home, const fs::path& scratch) {
         EXPECT_EQ(oquz({"-C", home, "load", "OQUZA07", "--hex"}, scratch, history[1] + "\n").first, 0);
         return oquz_errors(run_args(home), scratch);
       },
       "file OQUZA07: operation 2 (insert) answered status 5 (duplicate key)"},
      {"incentive begin given up",
       [&](const std::string& home, const fs::path& scratch) {
         short_retry_bound(home);
         return while_held(home, run_args(home), scratch);
       },
       "OQUZT06A: the run transaction cannot begin: status 84 (record locked by another user); the run was aborted "
       "and nothing of it was kept"},
  };
  for (const Cause& c : causes) {
    SCOPED_TRACE(c.what);
    const std::string home = copy_installation(base_home_, scratch_.path() / "case");
    expect_told_once(home, c.run(home, scratch_.path()), c.told);
  }
}

}  // namespace
}  // namespace oquz::cli
