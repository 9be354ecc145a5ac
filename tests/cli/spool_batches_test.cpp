// A read-only report commits its spool lines in groups. Killed at random
// points, it leaves the store sound, its spool header either as the end of
// run writes it (with every line of the run) or with the counts of its
// start, and then the first lines of the run, whole groups of them; run
// beside a posting run, both complete. The runs are the built oquz as
// processes of their own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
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

constexpr int kMovements = 10000;
// The spool header's page and line counts, packed, in hexadecimal: offsets
// 111-119 of the record.
constexpr std::size_t kCountsOffset = 2 * 111;
constexpr std::size_t kCountsSize = 2 * 9;
const std::string kZeroCounts = "0000000F000000000F";

// The full listing of the accounting day, one line per movement.
std::vector<std::string> listing(const std::string& home) {
  return {"-C", home, "run", "OQUZT13A", kAccountingDay, "3", "00000000", "3", "00000000", "3", "00000000", " ",
          "N",  " "};
}

std::vector<std::string> posting(const std::string& home) {
  return {"-C", home, "run", "OQUZT16A", "X", "S", " ", "R", "N", "--ca",
          std::string("CA-PROCESS-DATE=") + kAccountingDay};
}

std::string copy_installation(const fs::path& base, const fs::path& trial) {
  fs::remove_all(trial);
  fs::copy(base, trial, fs::copy_options::recursive);
  return trial.string();
}

// The listing's run in the spool: its job number and its header's page and
// line counts in hexadecimal.
struct ListingSpool {
  std::string job;
  std::string counts;
};

std::string unhex(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
  return out;
}

// The header of the listing's run, or nothing when the run has none. A run
// killed before it made the spool's header file has none either.
std::optional<ListingSpool> listing_spool(const std::string& home, const fs::path& scratch) {
  const auto [status, text] = oquz({"-C", home, "dump", "SGIXA01", "--hex"}, scratch);
  if (status != 0) {
    EXPECT_EQ(oquz({"-C", home, "dump", "SVEBA02"}, scratch).first, 0);  // the store itself answers
    return std::nullopt;
  }
  for (const std::string& record : split_lines(text)) {
    if (record.size() == 2 * 208 && record.substr(2 * 192, 16) == hex("OQUZT13A")) {
      return ListingSpool{unhex(record.substr(2 * 3, 16)), record.substr(kCountsOffset, kCountsSize)};
    }
  }
  return std::nullopt;
}

// The page and line numbers and skip code of every line of JOB's line file,
// in the order they were written, read from the store itself.
std::vector<std::string> spooled_lines(const std::string& home, const std::string& job) {
  std::vector<std::string> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((fs::path(home) / "store.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* file = nullptr;
    const std::string path = "SELECT id FROM catalogue WHERE path = 'C:/OQUZ/DATOS/" + job + ".1'";
    sqlite3_prepare_v2(db, path.c_str(), -1, &file, nullptr);
    if (file != nullptr && sqlite3_step(file) == SQLITE_ROW) {
      const std::string query = "SELECT data FROM f" + std::to_string(sqlite3_column_int64(file, 0)) + " ORDER BY rid";
      sqlite3_stmt* rows = nullptr;
      sqlite3_prepare_v2(db, query.c_str(), -1, &rows, nullptr);
      while (rows != nullptr && sqlite3_step(rows) == SQLITE_ROW) {
        out.emplace_back(static_cast<const char*>(sqlite3_column_blob(rows, 0)), 14);
      }
      sqlite3_finalize(rows);
    }
    sqlite3_finalize(file);
  }
  sqlite3_close(db);
  return out;
}

// Starts oquz runs with ARGS, each in a process of its own, released
// together; their process ids.
std::vector<pid_t> start(const std::vector<std::vector<std::string>>& runs) {
  int released[2];
  if (::pipe(released) != 0) throw std::runtime_error("pipe failed");
  std::vector<pid_t> children;
  for (const std::vector<std::string>& args : runs) children.push_back(start_oquz(args, released));
  ::close(released[0]);
  ::close(released[1]);
  return children;
}

class SpoolBatches : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(install_accounting_day(base.string(), scratch.path(), kMovements)); }

  TempDir scratch;
  fs::path base = scratch.path() / "base";
};

TEST_F(SpoolBatches, AReportKilledAtRandomPointsLeavesTheStoreWholeAndItsFirstLines) {
  // The run to its end: its counts and lines.
  const std::string reference = copy_installation(base, scratch.path() / "reference");
  ASSERT_EQ(oquz(listing(reference), scratch.path()).first, 0);
  const std::optional<ListingSpool> finished = listing_spool(reference, scratch.path());
  ASSERT_TRUE(finished);
  ASSERT_NE(finished->counts, kZeroCounts);
  const std::vector<std::string> every_line = spooled_lines(reference, finished->job);
  ASSERT_GT(every_line.size(), static_cast<std::size_t>(kMovements));

  std::mt19937 random(20261130);
  int killed = 0;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    const std::string home = copy_installation(base, scratch.path() / "trial");
    const pid_t child = start({listing(home)}).front();
    ::usleep(std::uniform_int_distribution<int>(1'000, 600'000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    killed += WIFSIGNALED(status) ? 1 : 0;

    EXPECT_EQ(integrity_check(fs::path(home) / "store.db"), "ok");
    const std::optional<ListingSpool> spool = listing_spool(home, scratch.path());
    const std::vector<std::string> lines = spool ? spooled_lines(home, spool->job) : std::vector<std::string>();
    if (spool && spool->counts == finished->counts) {
      EXPECT_EQ(lines, every_line);
    } else {
      // No header yet, or the header as inserted: the first lines only.
      if (spool) {
        EXPECT_EQ(spool->counts, kZeroCounts);
      }
      ASSERT_LE(lines.size(), every_line.size());
      EXPECT_TRUE(std::equal(lines.begin(), lines.end(), every_line.begin()));
    }
  }
  RecordProperty("killed", killed);
}

TEST_F(SpoolBatches, AReportAndAPostingRunSideBySideBothComplete) {
  // The spool files exist already, made by an earlier report: the two runs
  // meet in their groups and their transaction, not in making the spool.
  ASSERT_EQ(oquz({"-C", base.string(), "run", "OQUZT14A", "N", "000", "00000000"}, scratch.path()).first, 0);
  for (int trial = 0; trial < 4; ++trial) {
    SCOPED_TRACE(trial);
    const std::string home = copy_installation(base, scratch.path() / "trial");
    const std::vector<pid_t> runs = start({listing(home), posting(home)});
    EXPECT_EQ(exit_status(runs[0]), 0);
    EXPECT_EQ(exit_status(runs[1]), 0);
    EXPECT_EQ(integrity_check(fs::path(home) / "store.db"), "ok");
    EXPECT_EQ(lines(oquz({"-C", home, "dump", "FDULA02"}, scratch.path()).second), all_entries(kMovements));
    const std::optional<ListingSpool> spool = listing_spool(home, scratch.path());
    ASSERT_TRUE(spool) << read_bytes(fs::path(home) / "log" / "errors.log");
    EXPECT_NE(spool->counts, kZeroCounts);
    EXPECT_GT(spooled_lines(home, spool->job).size(), static_cast<std::size_t>(kMovements));
  }
}

}  // namespace
}  // namespace oquz::cli
