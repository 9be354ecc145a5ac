// Two users start the same posting run on one installation at the same
// moment: two oquz processes released together, many times over. The runs
// are serialised by the run transaction; the day is posted once and every
// account credited once, a run that could not post reports its failure, and
// the store stays sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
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

TEST(ConcurrentRuns, TwoDefinitivePostingsOfOneDayPostItOnce) {
  // A run long enough (well past the store's busy timeout) that the later
  // run's begin waits for the first run's transaction to end.
  constexpr int kMovements = 3000;
  constexpr int kTrials = 8;
  TempDir scratch;
  const fs::path base = scratch.path() / "base";
  const std::string base_home = base.string();
  ASSERT_TRUE(install_accounting_day(base_home, scratch.path(), kMovements));
  // Posted once: one number taken in each office, the day's mark.
  const std::string counters_after = hex(voucher_counter("001", 42)) + "\n" + hex(voucher_counter("002", 8)) + "\n";

  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE(trial);
    const std::string home = copy_installation(base, scratch.path() / "trial");
    const auto [first, second] = oquz_twice_at_once({"-C", home, "run", "OQUZT16A", "X", "S", " ", "R", "N", "--ca",
                                                     std::string("CA-PROCESS-DATE=") + kAccountingDay});
    // One run posts; the other is refused (the day is posted) or fails.
    EXPECT_EQ(std::multiset<int>({first, second}), std::multiset<int>({0, 1}));
    EXPECT_EQ(integrity_check(fs::path(home) / "store.db"), "ok");
    EXPECT_EQ(lines(dump(home, "FDULA02", scratch.path())), all_entries(kMovements));
    EXPECT_EQ(dump(home, "FDULA06", scratch.path(), true), counters_after);
    const std::vector<std::string> marks = split_lines(dump(home, "FDULA192", scratch.path()));
    ASSERT_EQ(marks.size(), 1u);
    // The month's record of company 0001: its key, then day 30 marked and
    // no other.
    EXPECT_EQ(marks[0].substr(0, 61), "0001202611" + padded("OQUZT16", 20) + std::string(29, ' ') + "X ");
  }
}

// The incentive sample of 31 October 2026: one month is due on each account,
// so a second run of the date finds nothing left to credit.
class IncentiveRunPair : public ::testing::Test {
 protected:
  static constexpr const char* kDate = "20261031";

  void SetUp() override {
    base_home_ = (scratch_.path() / "base").string();
    ASSERT_EQ(oquz({"init", base_home_}, scratch_.path()).first, 0);
    // The sample's loads, without its run: a stand-in for oquz that passes
    // every command on but "run".
    const fs::path loader = scratch_.path() / "load-only.sh";
    std::ofstream(loader) << "#!/bin/sh\n[ \"$1\" = run ] && exit 0\nexec '" << oquz_binary() << "' \"$@\"\n";
    fs::permissions(loader, fs::perms::owner_all);
    const fs::path sample = fs::path(__FILE__).parent_path().parent_path().parent_path() / "scripts/sample";
    const std::string command = "OQUZ='" + loader.string() + "' OQUZ_HOME='" + base_home_ + "' bash '" +
                                (sample / "10-incentive-run.sh").string() + "' >/dev/null 2>&1";
    (void)std::system(command.c_str());  // it stops at the report the skipped run did not write
    for (const char* rates : {"FDULA16", "OWIBA01"}) {
      ASSERT_EQ(oquz({"-C", base_home_, "load", rates}, scratch_.path(), "00018402026103100000100000\n").first, 0);
    }
    ASSERT_EQ(lines(dump(base_home_, "OQUZA05", scratch_.path())), 8);
  }

  std::vector<std::string> run_args(const std::string& home) const {
    return {"-C", home, "run", "OQUZT06A", "--ca", std::string("CA-PROCESS-DATE=") + kDate};
  }

  // What the run wrote: the movements, history and legs, and each account's
  // balance (bytes 265-272 of OBRUA02) and incentive state (key, next period
  // start and opening marker of OQUZA06).
  struct Credited {
    int movements, history, legs;
    std::vector<std::string> balances, states;
    bool operator==(const Credited&) const = default;
  };
  Credited credited(const std::string& home) {
    Credited c{lines(dump(home, "OBRUA04", scratch_.path())), lines(dump(home, "OQUZA07", scratch_.path())),
               lines(dump(home, "FDULX04", scratch_.path())), {}, {}};
    for (const std::string& line : split_lines(dump(home, "OBRUA02", scratch_.path(), true)))
      c.balances.push_back(line.substr(0, 42) + ":" + line.substr(265 * 2, 16));
    for (const std::string& line : split_lines(dump(home, "OQUZA06", scratch_.path()))) c.states.push_back(line.substr(0, 44));
    return c;
  }

  TempDir scratch_;
  std::string base_home_;
};

TEST_F(IncentiveRunPair, TwoRunsOfOneDateCreditEachAccountOnce) {
  // The reference: one run alone, then a second that credits nothing more.
  const std::string alone = copy_installation(base_home_, scratch_.path() / "alone");
  const Credited before = credited(alone);
  ASSERT_EQ(oquz(run_args(alone), scratch_.path()).first, 0);
  const Credited once = credited(alone);
  ASSERT_GT(once.movements, before.movements);
  ASSERT_EQ(oquz(run_args(alone), scratch_.path()).first, 0);
  ASSERT_EQ(credited(alone), once);

  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    const std::string home = copy_installation(base_home_, scratch_.path() / "trial");
    const auto [first, second] = oquz_twice_at_once(run_args(home));
    // The later run waits for the first one's transaction and then finds
    // every month credited: it ends without a credit, or fails; never both
    // credit.
    EXPECT_TRUE(first == 0 || second == 0) << first << " " << second;
    EXPECT_EQ(integrity_check(fs::path(home) / "store.db"), "ok");
    EXPECT_EQ(credited(home), once);
  }
}

}  // namespace
}  // namespace oquz::cli
