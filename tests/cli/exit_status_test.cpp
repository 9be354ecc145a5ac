// The exit status of a report program's run as a shell or a scheduled job
// sees it: a run that met a read error of its movement file, or whose export
// was refused, exits 1 with the error told once and one closing line; a run
// whose look-ups only found nothing exits 0 and tells nothing; an argument
// that is not of its parameter's form is refused with exit status 2 before
// anything runs, and every form the programs take runs.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "accounting_day.hpp"
#include "support/oquz_process.hpp"
#include "support/temp_dir.hpp"

namespace oquz::testing {
namespace {

namespace fs = std::filesystem;

// Cash movement I of the accounting day (279 bytes): an income of class
// "002" of office 003 with its own receipt number and one amount.
std::string cash_movement(int i) {
  std::string receipt = std::to_string(100000 + i);
  std::string record = std::string("0001003") + kAccountingDay + "OPER0001" + "000" + "002" + "01" + "1" + "000" +
                       "0000000" + "0201" + "0000" + "3" + "0000" + "000000" + "   " + "00000123 " + receipt +
                       std::string(16, ' ') + padded("APORTACION", 25) + std::string(33, ' ');
  for (int n = 0; n < 14; ++n) record += packed(n == 0 ? 100 + i : 0, 8, true);
  return record + std::string(9, ' ') + packed(0, 5, false);
}

// Overwrites one leaf page in the middle of the table that holds the record
// file at CANONICAL (e.g. "C:/OQUZ/DATOS/OQUZA09.DAT") with bytes that are
// no page, as a failing disk would leave it. False when it found no page.
bool damage_a_page(const fs::path& store, const std::string& canonical) {
  sqlite3* db = nullptr;
  long long page_size = 0, page = 0;
  if (sqlite3_open(store.c_str(), &db) == SQLITE_OK) {
    auto one = [&](const std::string& sql) {
      long long value = 0;
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
          sqlite3_step(statement) == SQLITE_ROW) {
        value = sqlite3_column_int64(statement, 0);
      }
      sqlite3_finalize(statement);
      return value;
    };
    page_size = one("PRAGMA page_size");
    const long long id = one("SELECT id FROM catalogue WHERE path = '" + canonical + "'");
    const std::string table = "'f" + std::to_string(id) + "'";
    const long long leaves = one("SELECT count(*) FROM dbstat WHERE name = " + table + " AND pagetype = 'leaf'");
    page = one("SELECT pageno FROM dbstat WHERE name = " + table + " AND pagetype = 'leaf' ORDER BY pageno LIMIT 1 "
               "OFFSET " + std::to_string(leaves / 2));
  }
  sqlite3_close(db);
  if (page_size <= 0 || page <= 1) return false;
  std::FILE* file = std::fopen(store.c_str(), "r+b");
  if (file == nullptr) return false;
  const std::string garbage(static_cast<std::size_t>(page_size), '\xA5');
  const bool written = std::fseek(file, static_cast<long>((page - 1) * page_size), SEEK_SET) == 0 &&
                       std::fwrite(garbage.data(), 1, garbage.size(), file) == garbage.size();
  return std::fclose(file) == 0 && written;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class ExitStatus : public ::testing::Test {
 protected:
  // A new installation holding MOVEMENTS accounting and cash movements of
  // the day; 300 make each file span many pages of the store.
  void install(int movements = 300) {
    ASSERT_TRUE(install_accounting_day(home(), scratch.path(), movements));
    std::string cash;
    for (int i = 0; i < movements; ++i) cash += hex(cash_movement(i)) + "\n";
    const OquzOutcome loaded = oquz({"-C", home(), "load", "OQUZA10", "--hex"}, cash);
    ASSERT_EQ(loaded.status, 0) << loaded.err;
  }
  OquzOutcome oquz(const std::vector<std::string>& args, const std::string& input = "") {
    return run_oquz(args, scratch.path(), input);
  }
  OquzOutcome run(const std::vector<std::string>& program) {
    std::vector<std::string> args{"-C", home(), "run"};
    args.insert(args.end(), program.begin(), program.end());
    args.insert(args.end(), {"--ca", std::string("CA-PROCESS-DATE=") + kAccountingDay});
    return oquz(args);
  }
  std::string errors_log() const { return read_bytes(fs::path(home()) / "log" / "errors.log"); }
  std::string home() const { return (scratch.path() / "x").string(); }

  TempDir scratch;
};

TEST_F(ExitStatus, AReadErrorOfTheMovementFileEndsTheRunWithStatusOneToldOnce) {
  struct Case {
    std::vector<std::string> program;
    std::string file;
  };
  const std::vector<Case> cases{
      {{"OQUZT10A", kAccountingDay, kAccountingDay, "N", "N", "000"}, "OQUZA10"},
      {{"OQUZT13A", kAccountingDay, "3", "00000000", "3", "00000000", "3", "00000000", " ", "N", " "}, "OQUZA09"},
      {{"OQUZT14A", "N", "000", "00000000"}, "OQUZA09"},
  };
  install();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program[0]);
    ASSERT_TRUE(damage_a_page(fs::path(home()) / "store.db", "C:/OQUZ/DATOS/" + c.file + ".DAT"));
    const std::string logged_before = errors_log();
    const OquzOutcome outcome = run(c.program);
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    // The damage is told once, as the store's failure; the refused call is
    // in the error log.
    EXPECT_EQ(count(outcome.err, "oquz: the record store "), 1u) << outcome.err;
    EXPECT_NE(outcome.err.find("store.db is damaged (database disk image is malformed); the calls it refused are "
                               "listed in log/errors.log"),
              std::string::npos)
        << outcome.err;
    // The first refused call is the damaged file's read; the closing line
    // counts every line the run added to the error log (on a damaged store
    // the spool header's last update may be refused too).
    const std::string added = errors_log().substr(logged_before.size());
    EXPECT_NE(added.find("file " + c.file + ": operation "), std::string::npos) << added;
    EXPECT_LT(added.find("file " + c.file + ": operation "), added.find('\n')) << added;
    const int refused = lines(added);
    const std::string closing = fmt::format("oquz: {} reported {} error{} (see log/errors.log); its output may be "
                                            "incomplete\n",
                                            c.program[0], refused, refused == 1 ? "" : "s");
    ASSERT_GE(outcome.err.size(), closing.size());
    EXPECT_EQ(outcome.err.substr(outcome.err.size() - closing.size()), closing) << outcome.err;
    // Undamaged again for the next case: a new installation.
    fs::remove_all(home());
    install();
  }
}

TEST_F(ExitStatus, ARefusedExportEndsTheRunWithStatusOneAndTheJournalWhole) {
  install();
  // A folder where the export file is to land: its open is refused.
  const fs::path export_file = fs::path(home()) / "drives" / "C" / (std::string(kAccountingDay) + kAccountingDay + "CON.000");
  fs::create_directories(export_file);
  const OquzOutcome outcome = run({"OQUZT10A", kAccountingDay, kAccountingDay, "N", "S", "000"});
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_EQ(count(outcome.err, "oquz: file OQUZT10A: operation "), 1u) << outcome.err;
  EXPECT_NE(outcome.err.find("oquz: OQUZT10A reported 1 error (see log/errors.log)"), std::string::npos)
      << outcome.err;
  EXPECT_EQ(lines(errors_log()), 1);
  EXPECT_TRUE(fs::is_directory(export_file));
}

TEST_F(ExitStatus, LookUpsThatFindNothingAreNoErrors) {
  // Movements without any of the names, offices, currencies or accounts
  // that the reports look up: every look-up answers "not found" quietly.
  install();
  const std::vector<std::vector<std::string>> programs{
      {"OQUZT10A", kAccountingDay, kAccountingDay, "S", "N", "000"},
      {"OQUZT13A", kAccountingDay, "3", "00000000", "3", "00000000", "3", "00000000", " ", "N", " "},
      {"OQUZT13A", kAccountingDay, "3", "00000000", "3", "00000000", "3", "00000000", " ", "S", "S"},
      {"OQUZT14A", "S", "000", "00000000"},
      {"OQUZT15A", "N", "000", "00000000"},
  };
  for (const std::vector<std::string>& program : programs) {
    SCOPED_TRACE(program[0]);
    const OquzOutcome outcome = run(program);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // Nothing told but where the report went.
    const std::string told = "oquz: " + program[0] + " wrote its text report to drives/C/TARQ/TEXTOS/00000001/";
    ASSERT_EQ(outcome.err.substr(0, told.size()), told) << outcome.err;
    ASSERT_EQ(lines(outcome.err), 1) << outcome.err;
    const std::size_t path = outcome.err.find("drives/");
    const fs::path report = fs::path(home()) / outcome.err.substr(path, outcome.err.size() - 1 - path);
    EXPECT_TRUE(fs::is_regular_file(report)) << report;
  }
  EXPECT_FALSE(fs::exists(fs::path(home()) / "log" / "errors.log")) << errors_log();
}

TEST_F(ExitStatus, ARunWithoutATextReportTellsNothing) {
  install(4);
  const OquzOutcome outcome = oquz({"-C", home(), "run", "OQUZT14A", "N", "000", "00000000", "--ca",
                                    std::string("CA-PROCESS-DATE=") + kAccountingDay, "--ca",
                                    "CA-TEXT-REPORT-SWITCH=N"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_FALSE(fs::exists(fs::path(home()) / "drives" / "C" / "TARQ"));
}

TEST_F(ExitStatus, AnArgumentNotOfItsFormIsRefusedBeforeAnythingRuns) {
  struct Case {
    std::vector<std::string> program;
    std::string refusal;  // after "oquz: <program>: argument "
  };
  const std::string day = kAccountingDay;
  const std::string zeros = "00000000";
  const std::string from = "1 (JOURNAL-FROM-DATE) is \"";
  const std::string from_form = "\"; it must be a calendar date YYYYMMDD, or 00000000 for no lower bound";
  const std::string listing_form = "\"; it must be a calendar date YYYYMMDD, or 00000000 for every date";
  const std::string slot_form = "\"; it must be a calendar date YYYYMMDD, or 00000000 for a slot not used";
  auto listing = [&](std::string d1, std::string d2, std::string d3, std::string d4) {
    return std::vector<std::string>{"OQUZT13A", d1, "3", d2, "3", d3, "3", d4, " ", "N", " "};
  };
  const std::vector<Case> cases{
      // Dates: no such month or day, letters, too short, blank, a range
      // that ends before it begins.
      {{"OQUZT10A", "20261399", "20261399", "N", "N", "000"}, from + "20261399" + from_form},
      {{"OQUZT10A", "20260229", zeros, "N", "N", "000"}, from + "20260229" + from_form},
      {{"OQUZT10A", "2026AB01", zeros, "N", "N", "000"}, from + "2026AB01" + from_form},
      {{"OQUZT10A", "2026113", zeros, "N", "N", "000"}, from + "2026113" + from_form},
      {{"OQUZT10A", "", zeros, "N", "N", "000"}, from + from_form},
      {{"OQUZT10A", zeros, "-1261130", "N", "N", "000"},
       "2 (JOURNAL-TO-DATE) is \"-1261130\"; it must be a calendar date YYYYMMDD, or 00000000 for no upper bound"},
      {{"OQUZT10A", day, "20261129", "N", "N", "000"},
       "2 (JOURNAL-TO-DATE) is \"20261129\"; it must be a calendar date YYYYMMDD, or 00000000 for no upper bound, "
       "not before argument 1 (JOURNAL-FROM-DATE)"},
      // Offices, codes and cash boxes: letters, too short, blank.
      {{"OQUZT10A", day, day, "N", "N", "0A"}, "5 (JOURNAL-OFFICE) is \"0A\"; it must be 3 digits (000 for all offices)"},
      {{"OQUZT10A", day, day, "N", "N", " "}, "5 (JOURNAL-OFFICE) is \" \"; it must be 3 digits (000 for all offices)"},
      {{"OQUZT13A", " ", "3", zeros, "3", zeros, "3", zeros, " ", "N", " "}, "1 (LISTING-DATE-1) is \" " + listing_form},
      {listing("ABCDEFGH", zeros, zeros, zeros), "1 (LISTING-DATE-1) is \"ABCDEFGH" + listing_form},
      {listing(day, "2026113", zeros, zeros), "3 (LISTING-DATE-2) is \"2026113" + slot_form},
      {listing(day, zeros, "20261131", zeros), "5 (LISTING-DATE-3) is \"20261131" + slot_form},
      {listing(day, zeros, zeros, "21000229"), "7 (LISTING-DATE-4) is \"21000229" + slot_form},
      {{"OQUZT14A", "N", "0A1", zeros}, "2 (CODE-FILTER) is \"0A1\"; it must be 3 digits (000 for all movements)"},
      {{"OQUZT14A", "N", "000", "1234"},
       "3 (CASH-BOX-FILTER) is \"1234\"; it must be 8 digits (00000000 for all movements)"},
      {{"OQUZT15A", "N", "", zeros}, "2 (CODE-FILTER) is \"\"; it must be 3 digits (000 for all movements)"},
      {{"OQUZT15A", "S", "000", "0000000A"},
       "3 (CASH-BOX-FILTER) is \"0000000A\"; it must be 8 digits (00000000 for all movements)"},
  };
  install(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program[0] + " " + c.refusal);
    const OquzOutcome outcome = run(c.program);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "oquz: " + c.program[0] + ": argument " + c.refusal + "; nothing was run\n");
  }
  // Nothing ran: no process-log record, no spool line, no text report.
  const fs::path root(home());
  EXPECT_FALSE(fs::exists(root / "log" / "process.log"));
  EXPECT_EQ(oquz({"-C", home(), "dump", "SGIXA02"}).out, "");
  EXPECT_FALSE(fs::exists(root / "drives" / "C" / "TARQ"));
}

TEST_F(ExitStatus, EveryFormOfTheParametersRuns) {
  const std::string day = kAccountingDay;
  const std::string zeros = "00000000";
  const std::vector<std::vector<std::string>> programs{
      {"OQUZT10A", day, day, "N", "N", "000"},
      {"OQUZT10A", zeros, zeros, "n", "S", "003"},
      {"OQUZT10A", "20261101", zeros, "S", "N", "003"},
      {"OQUZT10A", zeros, "20261231", "X", " ", "001"},
      {"OQUZT13A", day, "3", zeros, "3", zeros, "3", zeros, " ", "N", " "},
      {"OQUZT13A", zeros, "1", zeros, "2", zeros, "3", zeros, "X", "S", "S"},
      {"OQUZT13A", "20261129", "1", day, "2", "20261201", "3", "20240229", " ", "N", "N"},
      {"OQUZT14A", "N", "000", zeros},
      {"OQUZT14A", "S", "000", "00000001"},
      {"OQUZT14A", "N", "001", zeros},
      {"OQUZT15A", "S", "000", zeros},
      {"OQUZT15A", "N", "000", "00000001"},
      {"OQUZT16A", "X", "N", "R", "R", "N"},
  };
  install(4);
  for (const std::vector<std::string>& program : programs) {
    std::string text;
    for (const std::string& arg : program) text += " " + arg;
    SCOPED_TRACE(text);
    const OquzOutcome outcome = run(program);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
  }
}

}  // namespace
}  // namespace oquz::testing
