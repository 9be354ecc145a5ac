// An installation for the accounting summaries' tests: movements inserted
// into OQUZA09 and look-up records into FDULA01, FDULA15, SVEBA05 and SVEBA10
// through their file programs, a summary run entered by name, and what it
// leaves: the text report line by line, the run's spool line records, its
// spool header and the process log of its calls. Expected lines are written
// by columns with line().
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "programs/installation_fixture.hpp"
#include "programs/movement_listing/oquzt13a_fixture.hpp"  // right() and padded(), the reports' line helpers

namespace oquz::programs::testing {

struct Movement {
  std::string company = "0001";
  std::string currency = "000";
  std::string code = "000";
  std::string office = "001";
  std::uint32_t date = 20230305;
  std::string account = "1101";
  std::string auxiliary = "0000";
  char side = '1';
  std::int64_t cents = 0;
  std::uint32_t cash_box = 1234;
};

struct SummaryRun {
  std::vector<std::string> text;   // the text report's lines
  std::vector<std::string> spool;   // the run's spool line records
  std::string header;               // its spool header record
  std::string process_log;          // the process log of the run
  // Calls of a program in the run: its process-log records.
  int calls_of(std::string_view logged_name) const;
  // The programs of the run's process-log records, in their order.
  std::vector<std::string> logged_programs() const;
};

class SummaryTest : public Installation {
 public:
  SummaryTest();

  // Inserts RECORD into CODE's file through its file program.
  void insert(std::string_view code, const std::string& record);
  // The movement's 404 bytes as inserted.
  std::string add(const Movement& movement);
  void add_currency(std::string_view company, std::string_view currency, std::string_view name);
  // POSTING_OFFICE: the office the entries carry (bytes 72-74), by default
  // the office itself.
  void add_office(std::string_view company, std::string_view office, std::string_view name,
                  std::string_view posting_office = "");
  void add_cash_box(std::uint32_t cash_box, std::string_view name);
  void add_account(std::string_view company, std::string_view account, std::string_view name);

  void set(core::Field field, std::string_view text);
  SummaryRun run_summary(std::string_view program, std::string_view mode = "N", std::string_view code = "000",
                         std::string_view filter = "00000000");
  // The run of PROGRAM with the common area and ARGUMENTS; its return code
  // in RETURN_CODE.
  SummaryRun run_report(std::string_view program, std::vector<std::string> arguments);
  std::int32_t return_code_ = 0;
  // Every record of CODE's file, in key order.
  std::vector<std::string> records_of(std::string_view code);
  std::vector<std::string> records_at(std::string_view path);
};

// A line of WIDTH spaces with each text at its column (from 1).
std::string line(std::initializer_list<std::pair<std::size_t, std::string_view>> parts, std::size_t width = 113);
// The line without its trailing spaces, as the text report holds it.
std::string trimmed(std::string text);
// Expected text lines: each line trimmed.
std::vector<std::string> text_of(const std::vector<std::string>& lines);

}  // namespace oquz::programs::testing
