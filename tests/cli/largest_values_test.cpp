// The largest amounts the records hold, run as a user would: the movement
// listing over sums far past 18 digits ends normally, printing the low
// digits that its 15-digit packed totals keep, with its spool header and
// process log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "accounting_day.hpp"
#include "support/oquz_process.hpp"
#include "support/temp_dir.hpp"

namespace oquz::cli {
namespace {

namespace fs = std::filesystem;
using namespace oquz::testing;

// The lines of every text report under HOME's drives.
std::vector<std::string> report_lines(const fs::path& home) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(home / "drives")) {
    if (!entry.is_regular_file()) continue;
    for (const std::string& line : split_lines(read_bytes(entry.path()))) out.push_back(line);
  }
  return out;
}

TEST(LargestValues, TheListingOverSumsPastEighteenDigitsPrintsTheLowDigitsAndEnds) {
  // 9,300 debits of 9,999,999,999,999.99 in two offices: 93 quintillion
  // cents, past what 64 bits hold.
  constexpr int kMovements = 9300;
  TempDir scratch;
  const std::string home = (scratch.path() / "x").string();
  std::string movements;
  for (int i = 0; i < kMovements; ++i) {
    std::string movement = accounting_movement(i);
    movement[68] = '1';
    movement.replace(104, 8, packed(999'999'999'999'999, 8, true));
    movements += hex(movement) + "\n";
  }
  ASSERT_EQ(oquz({"init", home}, scratch.path()).first, 0);
  ASSERT_EQ(oquz({"-C", home, "load", "OQUZA09", "--hex"}, scratch.path(), movements).first, 0);
  const auto [status, errors] =
      oquz_errors({"-C", home, "run", "OQUZT13A", kAccountingDay, "3", "00000000", "3", "00000000", "3", "00000000",
                   " ", "N", " ", "--ca", std::string("CA-PROCESS-DATE=") + kAccountingDay},
                  scratch.path());
  EXPECT_EQ(status, 0) << errors;

  // All 9,300 keep the low 15 digits of their sum, 10^15 - 9,300 cents, as
  // debit and as difference; the total's picture prints 13 of them.
  const std::vector<std::string> lines = report_lines(home);
  std::string general;
  for (const std::string& line : lines) {
    if (line.find("TOTAL  GENERAL") != std::string::npos) general = line.substr(90);
  }
  EXPECT_EQ(general, "99,999,999,907.00" + std::string(24, ' ') + "99,999,999,907.00");
  // The run ended: its spool header counts its lines, its process-log
  // record has an end.
  const std::vector<std::string> headers = split_lines(dump(home, "SGIXA01", scratch.path()));
  bool counted = false;
  for (const std::string& header : headers) counted = counted || header.find("OQUZT13A") != std::string::npos;
  EXPECT_TRUE(counted);
  const std::string log = read_bytes(fs::path(home) / "log" / "process.log");
  EXPECT_NE(log.find("Oquzt13a"), std::string::npos) << log;
}

}  // namespace
}  // namespace oquz::cli
