// The exit status of a report program's run as a shell or a scheduled job
// sees it: a run that met a read error of its movement file, or whose export
// was refused, exits 1 with the error told once and one closing line; a run
// whose look-ups only found nothing exits 0 and tells nothing.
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
  // A new installation holding 300 accounting and 300 cash movements of the
  // day, enough that each file spans many pages of the store.
  void install() {
    ASSERT_TRUE(install_accounting_day(home(), scratch.path(), 300));
    std::string cash;
    for (int i = 0; i < 300; ++i) cash += hex(cash_movement(i)) + "\n";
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
    const std::string told = "oquz: file " + c.file + ": operation ";
    EXPECT_EQ(count(outcome.err, told), 1u) << outcome.err;
    EXPECT_NE(outcome.err.find(" answered status 2 (input/output error)\n"), std::string::npos) << outcome.err;
    const std::string closing = "oquz: " + c.program[0] + " reported 1 error (see log/errors.log); its output may be "
                                "incomplete\n";
    ASSERT_GE(outcome.err.size(), closing.size());
    EXPECT_EQ(outcome.err.substr(outcome.err.size() - closing.size()), closing) << outcome.err;
    EXPECT_EQ(lines(errors_log()) - lines(logged_before), 1);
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
    EXPECT_EQ(outcome.err.find("error"), std::string::npos) << outcome.err;
  }
  EXPECT_FALSE(fs::exists(fs::path(home()) / "log" / "errors.log")) << errors_log();
}

}  // namespace
}  // namespace oquz::testing
