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
#include "incentive_sample.hpp"
#include "support/integrity.hpp"
#include "support/oquz_process.hpp"
#include "support/temp_dir.hpp"

namespace oquz::cli {
namespace {

namespace fs = std::filesystem;
using namespace oquz::testing;

// Two definitive postings of the sample day released together, with the
// transaction switch SWITCH: the run's own transaction (" ") or the command
// line's as the caller ("2").
class TwoDefinitivePostings : public ::testing::TestWithParam<const char*> {};

TEST_P(TwoDefinitivePostings, OfOneDayPostItOnce) {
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
    const auto [first, second] = oquz_twice_at_once(
        {"-C", home, "run", "OQUZT16A", "X", "S", " ", "R", "N", "--ca",
         std::string("CA-PROCESS-DATE=") + kAccountingDay, "--ca", std::string("CA-TRANSACTION-SWITCH=") + GetParam()});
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

INSTANTIATE_TEST_SUITE_P(ConcurrentRuns, TwoDefinitivePostings, ::testing::Values(" ", "2"));

// Two incentive runs of the sample date released together.
class IncentiveRunPair : public IncentiveSample {};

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
