// A whole installation for the accounting movement listing: the record
// manager in a fresh folder, the suite's stand-ins, every program of the
// module and the sibling file programs, the file dictionary, a common area
// for company 0001 on 30/11/2026, and helpers that load movements and
// look-up records, run OQUZT13A and read back its text report and its spool
// line records. Expected lines are written by position, as the report's
// layout gives them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/layout.hpp"
#include "host/clock.hpp"
#include "host/path_mapper.hpp"
#include "host/retry.hpp"
#include "host/runtime.hpp"
#include "recman/record_manager.hpp"
#include "suite/settings.hpp"
#include "suite/stand_ins.hpp"

namespace oquz::programs::testing {

// One accounting movement of company 0001, currency "000" unless given.
struct Mv {
  std::string code = "001";
  std::string office = "001";
  std::string origins = "001000";
  std::string date = "20261130";
  char type = 'D';
  unsigned number = 1;
  std::string account = "110101";
  char side = '1';
  std::string description{};
  std::int64_t cents = 0;
  std::string currency = "000";
  std::string company = "0001";
};

// The parameters of one run (text as passed).
struct ListingParams {
  std::string date_1 = "20261130";
  std::string option_1 = "3";
  std::string date_2 = "00000000";
  std::string option_2 = "3";
  std::string date_3 = "00000000";
  std::string option_3 = "3";
  std::string date_4 = "00000000";
  std::string parameter_9 = " ";
  std::string order = "N";
  std::string consistency = " ";
};

struct ListingRun {
  std::int32_t return_code = 0;
  std::vector<std::string> text;   // the text report, line by line
  std::vector<std::string> spool;  // the run's spool line records, in key order
};

// A line by its parts at their positions (from 0), spaces between, without
// trailing spaces (as the text file holds it).
std::string at(std::initializer_list<std::pair<std::size_t, std::string_view>> parts);
// TEXT right-aligned in WIDTH positions.
std::string right(std::string_view text, std::size_t width);
// TEXT padded with spaces to WIDTH.
std::string padded(std::string_view text, std::size_t width);

// The expected lines of the listing, from its layout.
struct HeadingText {
  std::string page = "1";
  std::string date = "30/11/2026";  // the group's date in the caption
  std::string caption_name = "MONEDA NACIONAL";
  std::string office = "OFICINA CENTRAL";
  std::string origins = "  1     ";  // positions 56-63
  std::string origin_name = "INCENTIVO AL AHORRO";
  std::string currency = "MONEDA NACIONAL";
  std::string training = "";
  std::string time = "10:30";
};
std::vector<std::string> heading(const HeadingText& h);
std::string detail(char type, std::string_view number, std::string_view account, std::string_view description,
                   std::string_view debit, std::string_view credit, bool missing = false,
                   std::string_view auxiliary = "");
std::string voided(char type, std::string_view number, std::string_view account, std::string_view description);
// LABEL: "COMPROBANTE", "SEC.DES.", "ORIGEN", "OFICINA", "GENERAL", or a
// voucher-type name ("type:DIARIO") or a date ("date:30/11/2026").
std::string total(std::string_view label, std::string_view debit, std::string_view credit, std::string_view difference,
                  bool negative = false);
std::string gap(std::string_view first, std::string_view last);

class ListingTest : public ::testing::Test {
 protected:
  ListingTest();
  ~ListingTest() override;

  void load(std::string_view code, const std::vector<std::string>& records);
  void movements(const std::vector<Mv>& list);
  // The sample look-ups: offices 001 and 002, voucher type D, currency 001,
  // origin 001/000, accounts 110101, 110102, 210105, 410201.
  void look_ups();
  static std::string movement_record(const Mv& m);

  ListingRun run(const ListingParams& params = {});
  void set(core::Field field, std::string_view text);
  std::string log_text(std::string_view name) const;
  // The page and line counts of every spool header of OQUZT13A, in job order.
  std::vector<std::pair<std::int64_t, std::int64_t>> spool_header_counts();
  // The program names of the process-log records written so far, in order.
  std::vector<std::string> logged_programs() const;

  std::filesystem::path root_;
  suite::Settings settings_;
  host::FixedClock clock_{"20261226", "10300000"};
  host::PathMapper paths_;
  host::FakeWaiter waiter_;
  std::unique_ptr<recman::RecordManager> store_;
  std::unique_ptr<host::Runtime> runtime_;
  std::shared_ptr<suite::SuiteServices> services_;
  std::vector<char> common_;
};

}  // namespace oquz::programs::testing
