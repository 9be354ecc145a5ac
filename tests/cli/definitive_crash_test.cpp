// The definitive posting killed at random points, again and again: each time
// the store is sound and holds all or none of the run's entries, counters,
// posted-day mark, change-log record and spool lines, a text report stands
// only beside a posted day (a kill between the store's commit and the
// report's may leave the day without one), and no later run posts the day
// again. The run is the built oquz as a
// process of its own, killed with SIGKILL.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "accounting_day.hpp"
#include "core/encoding.hpp"
#include "core/layout.hpp"
#include "report/spool_records.hpp"
#include "support/integrity.hpp"
#include "support/oquz_process.hpp"
#include "support/temp_dir.hpp"

namespace oquz::cli {
namespace {

namespace fs = std::filesystem;
using namespace oquz::testing;

constexpr int kMovements = 5000;
constexpr const char* kDay = kAccountingDay;

// What of the definitive runs the store and the installation hold: entries,
// counters, posted-day records, change-log records, the spool headers of the
// runs with their lines, the text reports.
struct Kept {
  int entries = 0;
  std::string counters;
  int marks = 0;
  std::vector<std::string> change_log;
  int spool_runs = 0;
  bool spool_lines_whole = true;  // each run's line file holds the lines its header counts
  int text_reports = 0;
};

Kept kept(const std::string& home, const fs::path& scratch) {
  using H = report::SpoolHeaderRecord;
  Kept k;
  const fs::path store = fs::path(home) / "store.db";
  const auto entries = oquz({"-C", home, "dump", "FDULA02"}, scratch);
  k.entries = entries.first == 0 ? lines(entries.second) : 0;
  k.counters = oquz({"-C", home, "dump", "FDULA06", "--hex"}, scratch).second;
  const auto marks = oquz({"-C", home, "dump", "FDULA192"}, scratch);
  k.marks = marks.first == 0 ? lines(marks.second) : 0;
  for (const std::string& record : stored_records(store, "VOLKERA.DAT")) k.change_log.push_back(record.substr(18, 28));
  for (const std::string& header : stored_records(store, "SGIXA01.DAT")) {
    const ConstArea h(header);
    if (core::read_text(core::at(h, H::kProgramId)) != "OQUZT16A") continue;
    ++k.spool_runs;
    const std::string path(core::read_text_trimmed(core::at(h, H::kLineFilePath)));
    const std::string name = path.substr(path.find_last_of('\\') + 1);
    const auto counted = static_cast<std::size_t>(core::read_packed(core::at(h, H::kLineCount)));
    k.spool_lines_whole = k.spool_lines_whole && counted > 0 && stored_records(store, name).size() == counted;
  }
  if (fs::exists(fs::path(home) / "drives")) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(home) / "drives")) {
      // A killed run may leave its staging file, never a report.
      k.text_reports += entry.is_regular_file() && entry.path().filename().string().front() != '.';
    }
  }
  return k;
}

TEST(DefinitiveCrash, AKilledRunLeavesAllOrNothingAndTheDayPostsOnce) {
  TempDir scratch;
  const std::string home = (scratch.path() / "x").string();
  ASSERT_TRUE(install_accounting_day(home, scratch.path(), kMovements));
  const std::string counters_before = oquz({"-C", home, "dump", "FDULA06", "--hex"}, scratch.path()).second;
  const std::vector<std::string> run{"-C", home, "run",  "OQUZT16A", "X", "S", " ", "R", "N", "--ca",
                                     std::string("CA-PROCESS-DATE=") + kDay, "--ca", "CA-CHANGE-LOG-SWITCH=1"};
  // Everything posted: every movement copied, one credit and one debit entry
  // per office and account, a number per office, the day marked with its
  // change-log record, the run's spool and its text report.
  const int every_entry = all_entries(kMovements);
  const std::string counters_after =
      hex(voucher_counter("001", 42)) + "\n" + hex(voucher_counter("002", 8)) + "\n";

  std::mt19937 random(20261130);
  bool posted = false;
  // Killing goes on after a run has completed: a later run, refused, must
  // leave the posted day as it is.
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::vector<char*> argv;
      const std::string program = oquz_binary();
      argv.push_back(const_cast<char*>(program.c_str()));
      for (const std::string& arg : run) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::usleep(std::uniform_int_distribution<int>(1'000, 250'000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    EXPECT_EQ(integrity_check(fs::path(home) / "store.db"), "ok");
    const Kept k = kept(home, scratch.path());
    const bool completed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    RecordProperty("round_" + std::to_string(round), completed ? "completed" : "killed");
    EXPECT_FALSE(posted && completed) << "the day was posted twice";
    posted = posted || completed || k.entries != 0;
    if (!posted) {
      EXPECT_EQ(k.entries, 0);
      EXPECT_EQ(k.counters, counters_before);
      EXPECT_EQ(k.marks, 0);
      EXPECT_TRUE(k.change_log.empty());
      EXPECT_EQ(k.spool_runs, 0);
      EXPECT_EQ(k.text_reports, 0);
    } else {
      EXPECT_EQ(k.entries, every_entry);
      EXPECT_EQ(k.counters, counters_after);
      EXPECT_EQ(k.marks, 1);
      ASSERT_EQ(k.change_log.size(), 1u);
      EXPECT_EQ(k.change_log[0].substr(0, 10) + k.change_log[0].substr(26, 2), "FDULA192  00");
      EXPECT_EQ(k.spool_runs, 1);
      EXPECT_TRUE(k.spool_lines_whole);
      // Its text report appears when the store has committed; a kill in
      // between leaves the day posted with its spool lines but no text.
      EXPECT_LE(k.text_reports, 1);
    }
  }
  // A later run posts the day if no round did; then it stays posted once.
  if (!posted) {
    EXPECT_EQ(oquz(run, scratch.path()).first, 0);
  }
  EXPECT_EQ(oquz(run, scratch.path()).first, 1);
  const Kept k = kept(home, scratch.path());
  EXPECT_EQ(k.entries, every_entry);
  EXPECT_EQ(k.counters, counters_after);
  EXPECT_EQ(k.change_log.size(), 1u);
  EXPECT_EQ(k.spool_runs, 1);
  EXPECT_LE(k.text_reports, 1);
}

}  // namespace
}  // namespace oquz::cli
