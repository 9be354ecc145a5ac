// The definitive posting never posts a movement twice, tried with oquz runs
// as a user would make them: on an installation whose day is posted, a run
// under another company, another process date, the caller's transaction, or
// over a file that also holds a new day is refused, keeps nothing and names
// the day posted; a file of two new days posts both and marks both; a run
// that posts nothing marks its movements' days.
#include <gtest/gtest.h>

#include <filesystem>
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

constexpr int kMovements = 400;  // every office and account with both sides
constexpr const char* kNextDay = "20261201";

// The definitive run with posting switch POSTING (both kinds of entry,
// voucher type "R", the whole day), the change log on, and the --ca
// overrides EXTRA.
std::vector<std::string> definitive(const std::string& home, const std::string& posting,
                                    const std::vector<std::string>& extra) {
  std::vector<std::string> args{"-C",   home, "run", "OQUZT16A", "X", posting, " ", "R", "N",
                                "--ca", "CA-CHANGE-LOG-SWITCH=1"};
  for (const std::string& value : extra) {
    args.push_back("--ca");
    args.push_back(value);
  }
  return args;
}

// The movements of DAY loaded at HOME.
bool load_day(const std::string& home, const fs::path& scratch, const std::string& day) {
  std::string lines_in;
  for (int i = 0; i < kMovements; ++i) lines_in += hex(accounting_movement(i, day)) + "\n";
  return oquz({"-C", home, "load", "OQUZA09", "--hex"}, scratch, lines_in).first == 0;
}

// What a refused run must leave as it was.
struct Posted {
  std::string entries, counters, marks;
  std::vector<std::string> change_log;
  bool operator==(const Posted&) const = default;
};

Posted posted(const std::string& home, const fs::path& scratch) {
  return {dump(home, "FDULA02", scratch), dump(home, "FDULA06", scratch, true), dump(home, "FDULA192", scratch, true),
          stored_records(fs::path(home) / "store.db", "VOLKERA.DAT")};
}

// The posted-day record of COMPANY and MONTH (YYYYMM) as dumped: its key and
// its 31 day flags, with "X" at each of DAYS.
std::string mark(const std::string& company, const std::string& month, std::initializer_list<int> days) {
  std::string flags(31, ' ');
  for (int day : days) flags[static_cast<std::size_t>(day - 1)] = 'X';
  return company + month + padded("OQUZT16", 20) + flags;
}

std::vector<std::string> marks(const std::string& home, const fs::path& scratch) {
  std::vector<std::string> out;
  for (const std::string& line : split_lines(dump(home, "FDULA192", scratch))) out.push_back(line.substr(0, 61));
  return out;
}

class PostedDays : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = scratch_.path() / "base";
    ASSERT_TRUE(install_accounting_day(base_.string(), scratch_.path(), kMovements));
  }

  TempDir scratch_;
  fs::path base_;
};

TEST_F(PostedDays, ARunOverAPostedDayIsRefusedWhateverItsSettings) {
  ASSERT_EQ(oquz(definitive(base_.string(), "S", {std::string("CA-PROCESS-DATE=") + kAccountingDay}),
                 scratch_.path())
                .first,
            0);
  ASSERT_EQ(marks(base_.string(), scratch_.path()), std::vector<std::string>{mark("0001", "202611", {30})});
  const std::string told = "oquz: OQUZT16A: the day 30/11/2026 of company 0001 is posted already (FDULA192); the "
                           "run was aborted and nothing of it was kept\n";
  struct Case {
    const char* what;
    std::vector<std::string> overrides;
    bool next_day_loaded;
  } cases[] = {
      {"another company", {"CA-PROCESS-DATE=20261130", "CA-COMPANY-CODE=0002"}, false},
      {"another process date", {"CA-PROCESS-DATE=20261201"}, false},
      {"the caller's transaction", {"CA-PROCESS-DATE=20261201", "CA-TRANSACTION-SWITCH=2"}, false},
      {"a file of a posted and a new day", {"CA-PROCESS-DATE=20261201"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string home = copy_installation(base_, scratch_.path() / "trial");
    if (c.next_day_loaded) {
      ASSERT_TRUE(load_day(home, scratch_.path(), kNextDay));
    }
    const Posted before = posted(home, scratch_.path());
    ASSERT_FALSE(before.change_log.empty());
    const auto [status, errors] = oquz_errors(definitive(home, "S", c.overrides), scratch_.path());
    EXPECT_EQ(status, 1);
    EXPECT_EQ(posted(home, scratch_.path()), before);
    // Told once on standard error and once in the error log.
    EXPECT_EQ(errors.find(told), 0u) << errors;
    EXPECT_EQ(errors.find(told, 1), std::string::npos) << errors;
    const std::string log = read_bytes(fs::path(home) / "log" / "errors.log");
    const std::string logged = told.substr(6);
    EXPECT_NE(log.find(logged), std::string::npos) << log;
    EXPECT_EQ(log.find(logged, log.find(logged) + 1), std::string::npos) << log;
    EXPECT_EQ(integrity_check(fs::path(home) / "store.db"), "ok");
  }
}

TEST_F(PostedDays, AFileOfTwoNewDaysPostsBothAndMarksBoth) {
  const std::string home = base_.string();
  ASSERT_TRUE(load_day(home, scratch_.path(), kNextDay));
  ASSERT_EQ(oquz(definitive(home, "S", {std::string("CA-PROCESS-DATE=") + kAccountingDay}), scratch_.path()).first,
            0);
  // Every movement of both days copied, and each day's summary entries.
  EXPECT_EQ(lines(dump(home, "FDULA02", scratch_.path())), 2 * all_entries(kMovements));
  EXPECT_EQ(marks(home, scratch_.path()),
            (std::vector<std::string>{mark("0001", "202611", {30}), mark("0001", "202612", {1})}));
  // A change-log record for each mark: the process day's insert, the next
  // day's.
  const std::vector<std::string> log = stored_records(fs::path(home) / "store.db", "VOLKERA.DAT");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].substr(18, 10) + log[0].substr(44, 2) + log[0].substr(61, 61),
            "FDULA192  00" + mark("0001", "202611", {30}));
  EXPECT_EQ(log[1].substr(18, 10) + log[1].substr(44, 2) + log[1].substr(61, 61),
            "FDULA192  00" + mark("0001", "202612", {1}));
  // Neither day posts again.
  EXPECT_EQ(oquz(definitive(home, "S", {"CA-PROCESS-DATE=20261202"}), scratch_.path()).first, 1);
}

TEST_F(PostedDays, ARunThatPostsNothingMarksItsMovementsDays) {
  const std::string home = base_.string();
  ASSERT_EQ(oquz(definitive(home, "N", {"CA-PROCESS-DATE=20261215"}), scratch_.path()).first, 0);
  EXPECT_EQ(dump(home, "FDULA02", scratch_.path()), "");
  EXPECT_EQ(marks(home, scratch_.path()),
            (std::vector<std::string>{mark("0001", "202611", {30}), mark("0001", "202612", {15})}));
  EXPECT_EQ(oquz(definitive(home, "S", {std::string("CA-PROCESS-DATE=") + kAccountingDay}), scratch_.path()).first,
            1);
  EXPECT_EQ(dump(home, "FDULA02", scratch_.path()), "");
}

}  // namespace
}  // namespace oquz::cli
