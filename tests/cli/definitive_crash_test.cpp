// The definitive posting killed at random points: each time the store is
// sound and holds all or none of the run's entries, counters and posted-day
// mark, and a later run posts the day once. The run is the built oquz as a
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
#include "support/integrity.hpp"
#include "support/oquz_process.hpp"
#include "support/temp_dir.hpp"

namespace oquz::cli {
namespace {

namespace fs = std::filesystem;
using namespace oquz::testing;

constexpr int kMovements = 5000;
constexpr const char* kDay = kAccountingDay;

TEST(DefinitiveCrash, AKilledRunLeavesAllOrNothingAndTheDayPostsOnce) {
  TempDir scratch;
  const std::string home = (scratch.path() / "x").string();
  ASSERT_TRUE(install_accounting_day(home, scratch.path(), kMovements));
  const std::string counters_before = oquz({"-C", home, "dump", "FDULA06", "--hex"}, scratch.path()).second;
  const std::vector<std::string> run{"-C",  home, "run", "OQUZT16A", "X",      "S",
                                     " ",   "R",  "N",   "--ca",     std::string("CA-PROCESS-DATE=") + kDay};
  // Everything posted: every movement copied, one credit and one debit entry
  // per office and account, a number per office, the day marked.
  const int every_entry = all_entries(kMovements);
  const std::string counters_after =
      hex(voucher_counter("001", 42)) + "\n" + hex(voucher_counter("002", 8)) + "\n";

  std::mt19937 random(20261130);
  bool posted = false;
  for (int round = 0; round < 8 && !posted; ++round) {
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
    const auto entries = oquz({"-C", home, "dump", "FDULA02"}, scratch.path());
    const int count = entries.first == 0 ? lines(entries.second) : 0;
    const std::string counters = oquz({"-C", home, "dump", "FDULA06", "--hex"}, scratch.path()).second;
    const auto mark = oquz({"-C", home, "dump", "FDULA192"}, scratch.path());
    const bool marked = mark.first == 0 && lines(mark.second) == 1;
    posted = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    RecordProperty("round_" + std::to_string(round), posted ? "completed" : "killed");
    if (count == 0) {
      EXPECT_EQ(counters, counters_before);
      EXPECT_FALSE(marked);
    } else {
      EXPECT_EQ(count, every_entry);
      EXPECT_EQ(counters, counters_after);
      EXPECT_TRUE(marked);
      posted = true;
    }
  }
  // A later run posts the day if no round did; then it stays posted once.
  if (!posted) {
    EXPECT_EQ(oquz(run, scratch.path()).first, 0);
  }
  EXPECT_EQ(oquz(run, scratch.path()).first, 1);
  EXPECT_EQ(lines(oquz({"-C", home, "dump", "FDULA02"}, scratch.path()).second), every_entry);
  EXPECT_EQ(oquz({"-C", home, "dump", "FDULA06", "--hex"}, scratch.path()).second, counters_after);
}

}  // namespace
}  // namespace oquz::cli
