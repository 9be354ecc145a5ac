// The crediting report as the spool receives it: the nine heading prints and
// the detail lines of both types byte for byte, the page number, and the new
// page (under a new heading) when CA-PAGE-LINES would be passed.
#include "programs/incentive/oquzt06a_report.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/edit_mask.hpp"
#include "report/report_harness.hpp"

namespace oquz::programs::oquzt06a {
namespace {

namespace ca = core::ca;
using core::Decimal;
using report::testing::Installation;
using report::testing::padded;
using report::testing::TestReportProgram;

std::string spaces(std::size_t n) { return std::string(n, ' '); }
Decimal amount(const char* text) { return *Decimal::parse(text); }

constexpr const char* kCompany1 = "CAJA DE AHORROS DEL VALLE";
constexpr const char* kCompany2 = "OFICINA CENTRAL";
// The line files of the first run in environments 2 and 1.
constexpr const char* kLineFile = "F:\\SPOOL\\00000001.2";
constexpr const char* kLineFileOfEnvironment1 = "F:\\SPOOL\\00000001.1";

const DetailAccount kAccount{"001", "002", "000", "12345678", "GARCIA PEREZ MARIA"};

// The heading lines of page PAGE, written column by column.
std::vector<std::string> heading(const char* page, bool training) {
  return {
      padded(kCompany1, 44) + spaces(42) + "OQUZT06A" + spaces(41) + "PAGINA.-" + spaces(4) + page,
      padded(kCompany2, 44) + spaces(41) + (training ? "PRACTICAS" : spaces(9)) + spaces(40) + "FECHA.-" + " " +
          "30/11/2026",
      spaces(60) + "ABONO VESPADRINO AL COLMAR TUSCO" + spaces(60),
      spaces(152),
      spaces(152),
      std::string(152, '-'),
      " No.  DE LIBRETA" + spaces(6) + "   APELLIDOS Y  NOMBRES" + spaces(18) + "   TIPO  " + spaces(2) +
          "   SALDO PROMEDIO   " + " " + "   SALDO PROMEDIO   " + " " + "FECHA INCENTIVO" +
          "      INCENTIVO     " + " ",
      spaces(63) + "INCENTIVO" + spaces(2) + "      ANTERIOR      " + " " + "       ACTUAL       " + spaces(16) +
          "      OTORGADO      " + " ",
      std::string(152, '-'),
  };
}
const char* const kHeadingSkips[] = {"99", "01", "01", "01", "02", "01", "01", "01", "01"};

// The start of a detail line: key, separators and holder, to column 63.
const std::string kDetailStart = "001-002-000-1234567-8 " + padded("GARCIA PEREZ MARIA", 40) + " ";

// The spool numbers of a line, and the line as the line file holds it.
std::string spool_key(std::size_t page, int line) { return fmt::format("{:06d}{:02d}", page, line); }
std::string spooled(int page, int line, std::string_view skip, const std::string& text) {
  return spool_key(static_cast<std::size_t>(page), line) + "0000" + std::string(skip) + padded(text, 300) + "0000";
}

// One run of the report program in INST: the report opened, BODY, the
// report closed. REPORT outlives the run, as the program's working storage
// does.
using ReportBody = std::function<void(CreditingReport&, Area)>;
void run_report(Installation& inst, std::optional<CreditingReport>& report, const ReportBody& body) {
  inst.run([&](TestReportProgram& p, Area common) {
    if (!report) report.emplace(p.report, p.report_print_switch);
    p.report.set_parameters("OQUZT06A", "15", "152");
    p.report.open_report(common);
    report->start_run(common);
    body(*report, common);
    p.report.update_spool_header(common);
    p.report.close_report(common);
  });
}

class CreditingReportTest : public ::testing::Test {
 protected:
  CreditingReportTest() {
    inst_.set(ca::kCompanyHeading, padded(kCompany1, 44) + padded(kCompany2, 44));
    inst_.set(ca::kProcessDate, "20261130");
    inst_.set(ca::kEnvironment, "2");
  }

  void run(const ReportBody& body) { run_report(inst_, report_, body); }

  Installation inst_;
  std::optional<CreditingReport> report_;
};

// The report's four masks: averages, incentive, date (DDMMYYYY) and page
// number, each edited as its column prints it.
TEST(CreditingReportMasks, EachMaskAsItsColumnPrintsIt) {
  struct Case {
    const char* picture;
    const char* value;
    std::string printed;
  } cases[] = {
      {"-,---,---,---,---.--", "0", spaces(20)},
      {"-,---,---,---,---.--", "1234.50", spaces(12) + "1,234.50"},
      {"-,---,---,---,---.--", "-1234.50", spaces(11) + "-1,234.50"},
      {"-,---,---,---,---.--", "0.40", spaces(17) + ".40"},
      {"-,---,---,---,---.--", "-0.40", spaces(16) + "-.40"},
      // Twelve integer places: the thirteenth digit is dropped.
      {"-,---,---,---,---.--", "1000000000000.00", spaces(20)},
      {"-,---,---,---,---.--", "-1999999999999.99", " -999,999,999,999.99"},
      {"-,---,---,---,---.--B", "15.00", spaces(15) + "15.00 "},
      {"-,---,---,---,---.--B", "0", spaces(21)},
      {"ZZ/ZZ/ZZZZBBB", "5012023", " 5/01/2023   "},
      {"ZZ/ZZ/ZZZZBBB", "0", spaces(13)},
      {"Z,ZZZ", "1", "    1"},
      {"Z,ZZZ", "1000", "1,000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::edit_picture(c.picture, amount(c.value)), c.printed) << c.picture << " " << c.value;
  }
}

TEST_F(CreditingReportTest, HeadingAndDetailLinesOfEachType) {
  run([](CreditingReport& report, Area common) {
    report.prepare_detail(kAccount);
    OpeningIncentive opening;
    opening.incentive = amount("15.00");
    opening.incentive_date = 20260105;
    report.fill_opening(opening);
    report.print_detail(common);

    BalanceIncentive balance;
    balance.previous_average = amount("-1234.50");
    balance.average = amount("1234.50");
    balance.incentive = amount("0.40");
    balance.period_end_date = 20261031;
    report.fill_balance(balance);
    report.print_detail(common);

    // A zero incentive prints blank; the mask drops the thirteenth digit.
    balance.previous_average = amount("1234567890123.45");
    balance.average = amount("-0.40");
    balance.incentive = amount("0.00");
    report.fill_balance(balance);
    report.print_detail(common);
  });

  std::vector<std::string> expected;
  const std::vector<std::string> lines = heading("    1", true);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].size(), 152u) << i;
    expected.push_back(spooled(1, static_cast<int>(i) + 1, kHeadingSkips[i], lines[i]));
  }
  const std::string details[] = {
      kDetailStart + "Apertura   " + spaces(20) + " " + spaces(20) + spaces(3) + " 5/01/2026   " + spaces(15) +
          "15.00 ",
      kDetailStart + "Saldo      " + spaces(11) + "-1,234.50" + " " + spaces(12) + "1,234.50" + spaces(3) +
          "31/10/2026   " + spaces(17) + ".40 ",
      kDetailStart + "Saldo      " + "  234,567,890,123.45" + " " + spaces(16) + "-.40" + spaces(3) +
          "31/10/2026   " + spaces(21),
  };
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(details[i].size(), 152u) << i;
    expected.push_back(spooled(1, 10 + i, "01", details[i]));
  }
  EXPECT_EQ(inst_.records(kLineFile), expected);
  EXPECT_EQ(report_->page_number(), 1u);
}

TEST_F(CreditingReportTest, APageHoldsAtMostItsLinesHeadingIncluded) {
  struct Case {
    const char* page_lines;
    int details;
    std::vector<int> details_per_page;
  } cases[] = {
      {"0012", 5, {3, 2}},
      {"0005", 3, {1, 1, 1}},  // taken as 10
      {"0150", 95, {90, 5}},   // taken as 99
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page_lines);
    Installation inst;
    inst.set(ca::kProcessDate, "20261130");
    inst.set(ca::kNormalPageLines, c.page_lines);
    std::optional<CreditingReport> report;
    run_report(inst, report, [&](CreditingReport& r, Area common) {
      r.prepare_detail(kAccount);
      for (int i = 0; i < c.details; ++i) r.print_detail(common);
    });

    const std::vector<std::string> records = inst.records(kLineFileOfEnvironment1);
    std::vector<std::string> keys;
    for (const std::string& r : records) keys.push_back(r.substr(0, 8));
    std::vector<std::string> expected;
    for (std::size_t page = 1; page <= c.details_per_page.size(); ++page) {
      for (int line = 1; line <= 9 + c.details_per_page[page - 1]; ++line) {
        expected.push_back(spool_key(page, line));
      }
    }
    EXPECT_EQ(keys, expected);
    // Each page opens with the heading and its own page number.
    std::size_t first = 0;
    for (std::size_t page = 1; page <= c.details_per_page.size(); ++page) {
      ASSERT_LT(first, records.size());
      EXPECT_EQ(records[first].substr(12, 2), "99");
      EXPECT_EQ(records[first].substr(14 + 147, 5), std::string(4, ' ') + std::to_string(page));
      EXPECT_EQ(records[first + 9].substr(14, kDetailStart.size()), kDetailStart);
      first += 9 + static_cast<std::size_t>(c.details_per_page[page - 1]);
    }
  }
}

TEST_F(CreditingReportTest, EachRunStartsAtPageOneWithItsOwnTrainingWord) {
  run([](CreditingReport& report, Area common) {
    report.prepare_detail(kAccount);
    report.print_detail(common);
    report.print_detail(common);
  });
  EXPECT_EQ(report_->page_number(), 1u);
  // A later run of the loaded program in another environment: a heading
  // again before its first line, page 1, and no training word.
  inst_.set(ca::kEnvironment, "1");
  run([](CreditingReport& report, Area common) {
    report.prepare_detail(kAccount);
    report.print_detail(common);
  });
  const std::vector<std::string> records = inst_.records(kLineFileOfEnvironment1);
  ASSERT_EQ(records.size(), 10u);
  const std::vector<std::string> lines = heading("    1", false);
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(records[i].substr(14, 152), lines[i]) << i;
  EXPECT_EQ(report_->page_number(), 1u);
}

}  // namespace
}  // namespace oquz::programs::oquzt06a
