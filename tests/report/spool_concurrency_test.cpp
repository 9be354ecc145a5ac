// Report runs of two processes on one store: two that meet a missing spool
// at once each register under a job number of their own, and the header
// file holds its two control records once, whichever process made it; a run
// whose spool writes meet another process's transaction waits it out.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include <algorithm>
#include <string>
#include <vector>

#include "report/spool_records.hpp"
#include "report_harness.hpp"
#include "support/child_process.hpp"

namespace oquz::report {
namespace {

using oquz::testing::Child;
using oquz::testing::TempDir;
using testing::Installation;
using testing::kHeaderFile;
using testing::keys_of;
using testing::TestReportProgram;

TEST(SpoolOfTwoProcesses, FirstRunsAtOnceMakeTheSpoolOnceAndKeepBothRuns) {
  constexpr int kTrials = 10;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE(trial);
    TempDir dir;
    // Each child runs one report as soon as the parent says go; its answer
    // is whether the run ended well with no spool error reported.
    const auto body = [&](Child& self) {
      Installation inst(dir.path(), false);
      host::SystemWaiter waiter;  // the other process is waited for in real time
      inst.runtime().set_waiter(waiter);
      self.wait_for_parent();
      const std::int32_t code = inst.run([](TestReportProgram& p, Area common) {
        p.report.set_parameters("OQUZT14 ", "15", "113");
        p.report.open_report(common);
        p.report.print(common, "99", "PAGE");
        p.end_of_run.run(common, 'N', EndOfRunSteps{});
      });
      return code == 0 && inst.calls_to("SVEBR31").empty();
    };
    Child first(body), second(body);
    first.tell_child();
    second.tell_child();
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(second.wait(), 0);

    Installation inst(dir.path(), false);
    std::vector<std::string> keys = keys_of(inst.records(kHeaderFile));
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"00100000000", "00100000001", "00100000002", "00200000000"}));
    EXPECT_EQ(inst.records(testing::kPathFile).size(), 2u);
  }
}

// Another process holds the store in a transaction (as a posting run does
// for its whole run) while a report registers and prints: every spool write
// waits within the retry bound, none is lost or reported.
TEST(SpoolOfTwoProcesses, SpoolWritesWaitOutAnotherProcesssTransaction) {
  TempDir dir;
  const auto print_three = [](TestReportProgram& p, Area common) {
    p.report.set_parameters("OQUZT14 ", "15", "113");
    p.report.open_report(common);
    p.report.print(common, "99", "PAGE");
    p.report.print(common, "01", "LINE 2");
    p.report.print(common, "01", "LINE 3");
    p.end_of_run.run(common, 'N', EndOfRunSteps{});
  };
  {
    Installation inst(dir.path(), false);  // the spool of job 1 made beforehand
    ASSERT_EQ(inst.run(print_three), 0);
  }
  Child holder([&](Child& self) {
    sqlite3* db = nullptr;
    if (sqlite3_open((dir.path() / "store.db").c_str(), &db) != SQLITE_OK) return false;
    const bool held = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    self.tell_parent();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const bool ended = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return held && ended;
  });
  ASSERT_TRUE(holder.wait_for_child());

  Installation inst(dir.path(), false);
  host::SystemWaiter waiter;
  inst.runtime().set_waiter(waiter);
  EXPECT_EQ(inst.run(print_three), 0);
  EXPECT_TRUE(inst.calls_to("SVEBR31").empty());
  EXPECT_EQ(holder.wait(), 0);
  EXPECT_EQ(inst.records("F:\\SPOOL\\00000002.1").size(), 3u);
  EXPECT_EQ(keys_of(inst.records(testing::kPathFile)), (std::vector<std::string>{"00100000001", "00100000002"}));
}

// A header file that another process has made but not yet filled with its
// control records, met by a run that holds the store's transaction (as a
// posting run does from before its report's open): the run writes the
// control records itself instead of waiting on a process that waits on it.
TEST(SpoolOfTwoProcesses, AHeaderFileWithoutItsControlRecordsIsCompletedByTheRunThatFindsIt) {
  testing::Installation inst;
  SpoolFileSpec header_layout{};
  const std::size_t length = build_spool_file_spec(SpoolFile::kHeader, 208, 1024, header_layout);
  std::array<char, recman::kPositionBlockSize> block{};
  std::string path(kHeaderFile);
  path.resize(44, ' ');
  std::uint16_t layout_length = static_cast<std::uint16_t>(length);
  ASSERT_EQ(inst.manager().call(14, block, Area(header_layout), layout_length, Area(path), -1), recman::Status::kOk);
  std::uint16_t none = 0;
  std::string nothing(1, ' ');
  ASSERT_EQ(inst.manager().call(19, block, Area(nothing), none, Area(nothing), 0), recman::Status::kOk);
  inst.manager().set_caller_transaction(true);
  ASSERT_EQ(inst.run([](TestReportProgram& p, Area common) {
    p.report.set_parameters("OQUZT16 ", "15", "113");
    p.report.open_report(common);
    p.report.print(common, "99", "PAGE");
    p.end_of_run.run(common, 'N', EndOfRunSteps{});
  }),
            0);
  inst.manager().set_caller_transaction(false);
  ASSERT_EQ(inst.manager().call(20, block, Area(nothing), none, Area(nothing), 0), recman::Status::kOk);
  EXPECT_TRUE(inst.calls_to("SVEBR31").empty());
  EXPECT_EQ(keys_of(inst.records(kHeaderFile)), (std::vector<std::string>{"00100000000", "00100000001", "00200000000"}));
}

}  // namespace
}  // namespace oquz::report
