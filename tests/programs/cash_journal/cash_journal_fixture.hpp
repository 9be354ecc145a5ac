// The cash journal's test installation: the record manager, the suite's
// stand-ins and every program of the module, as a run of the command line
// has them, with a fixed clock; a test encoder of cash movements; record
// files loaded straight into the store; and the journal's outputs read back
// (the text file, the spool line records, the logs). Expected print lines
// are written by hand with ExpectedLine: texts placed at their columns.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/area.hpp"
#include "core/layout.hpp"
#include "host/clock.hpp"
#include "host/path_mapper.hpp"
#include "host/retry.hpp"
#include "host/runtime.hpp"
#include "recman/record_manager.hpp"
#include "suite/settings.hpp"
#include "suite/stand_ins.hpp"

namespace oquz::programs::testing {

// One cash movement, field by field (amounts in cents); encode() lays it out
// as the 279-byte record.
struct CashMovement {
  std::string company = "0001";
  std::string office = "001";
  std::string date = "20261130";
  std::string cashier = "OPER0001";
  std::string currency = "000";
  std::string class_code = "002";
  std::string sub_code = "01";
  std::string in_out = "1";
  std::string operation_code = "000";
  std::string credit_reference = "0000000";
  std::string operation_type = "0201";
  std::string concept_code = "0000";
  std::string instrument = "3";
  std::string ref_a = "0000";
  std::string ref_b = "000000";
  std::string savings_office = "001";
  std::string client = "00000000";
  std::string receipt = "000001";
  std::string description;
  std::string bank;
  std::string account;
  std::string cheque = "0000000000";
  std::string export_data_1;
  std::string export_data_2;
  std::uint64_t trailing_number = 0;
  // Class views written over the client's bytes when given.
  std::string savings_number;  // offsets 65-72 (class "003")
  std::string ref_c;           // offsets 66-71 (class "006")
  std::array<std::int64_t, 14> amounts{};

  std::string encode() const;
};

// A print line written by hand: texts at their columns (from 1), the rest
// spaces; text() is the line as the text file holds it (no trailing spaces).
class ExpectedLine {
 public:
  ExpectedLine& at(std::size_t column, std::string_view text);
  // TEXT right-aligned so that its last character is at LAST.
  ExpectedLine& ending(std::size_t last, std::string_view text);
  std::string text() const;
  // The 300-character PRINT-LINE-TEXT.
  std::string print_text() const;

 private:
  std::string line_ = std::string(300, ' ');
};

class CashJournalTest : public ::testing::Test {
 protected:
  CashJournalTest();
  ~CashJournalTest() override;

  // Inserts RECORDS into CODE's file (created when missing), each padded with
  // spaces to the record length.
  void load(std::string_view code, const std::vector<std::string>& records);
  void load_movements(const std::vector<CashMovement>& movements);
  // OMYZA45: the voucher and receipt numbers of a movement.
  void load_voucher_numbers(const CashMovement& movement, std::uint64_t voucher, std::uint64_t receipt);

  // One run of OQUZT10A; FLAG comes back as the journal normalised it.
  void run(std::string_view from, std::string_view to, std::string& flag, std::string_view export_flag = "N",
           std::string_view office = "000");
  void run(std::string_view from, std::string_view to, std::string_view flag = "N");

  // The lines of the run's text file (the only one of the fixed clock).
  std::vector<std::string> text_lines() const;
  // The bytes of the file at the original-form PATH, or nullopt when there
  // is none.
  std::optional<std::string> file_bytes(std::string_view path) const;
  // Every file under the drives' folders, by its path below the installation.
  std::vector<std::string> drive_files() const;
  // The spool line records of the last run, in key order.
  std::vector<std::string> spool_lines();
  std::string log_text(std::string_view name) const;
  std::size_t log_lines_with(std::string_view name, std::string_view text) const;
  void fault(std::string_view code, std::uint16_t operation, recman::Status status, int count = 1);
  void set_common(core::Field field, std::string_view value);

  std::filesystem::path root_;
  suite::Settings settings_;
  host::FixedClock clock_{"20261130", "10300000"};
  host::PathMapper paths_;
  host::FakeWaiter waiter_;
  std::unique_ptr<recman::RecordManager> store_;
  std::unique_ptr<host::Runtime> runtime_;
  std::shared_ptr<suite::SuiteServices> services_;
  std::vector<char> common_;
};

}  // namespace oquz::programs::testing
