// The crediting report of the incentive run: eight heading lines printed as
// nine (the rule line twice) at the top of each page, and one 152-character
// detail line per incentive credited, opening ("Apertura") and balance
// ("Saldo") incentives alike, printed through the report output.
//
// A page holds at most CA-PAGE-LINES spooled lines (taken as 10 to 99), the
// heading included: the detail line that would pass it starts a new page
// under the heading with the next page number, so the spool's two-digit
// line number never wraps.
//
// Use, in the run: start_run() at each start-up (heading lines 1 and 2,
// page number 0, heading due); prepare_detail() for each account that passed
// its look-ups; fill_opening() or fill_balance() after each credit, then
// print_detail().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/area.hpp"
#include "programs/incentive/oquzt06a_computation.hpp"
#include "report/report_output.hpp"

namespace oquz::programs::oquzt06a {

inline constexpr std::size_t kReportLineWidth = 152;
// CA-PAGE-LINES is taken within these bounds.
inline constexpr int kFewestPageLines = 10;
inline constexpr int kMostPageLines = 99;
inline constexpr int kHeadingLines = 9;

// The account of a detail line: the parts of its SAVINGS-ACCOUNT-KEY and
// its holder.
struct DetailAccount {
  std::string_view office;          // 3
  std::string_view product;         // 3
  std::string_view currency;        // 3
  std::string_view account_number;  // 8
  std::string_view holder_name;     // ACCOUNT-HOLDER-NAME, 40
};

class CreditingReport {
 public:
  using Line = std::array<char, kReportLineWidth>;

  // OUTPUT is the program's report output; REPORT_PRINT_SWITCH its switch
  // ("N": lines are printed), read at each print.
  CreditingReport(report::ReportOutput& output, const char& report_print_switch);

  // The start of a run: the training word "PRACTICAS" placed in heading
  // line 2 when CA-ENVIRONMENT is "2" (and removed again for any other run), the
  // processing date and the company heading in lines 1 and 2, page number
  // zero, the heading due before the first detail line.
  void start_run(ConstArea common);

  // The detail line of an account: key and holder, type blank, amounts and
  // date zero (printed blank).
  void prepare_detail(const DetailAccount& account);
  void fill_opening(const OpeningIncentive& credit);
  void fill_balance(const BalanceIncentive& credit);

  // The heading when due or when the page is full, then the detail line.
  void print_detail(Area common);

  std::uint32_t page_number() const { return page_number_; }

 private:
  // INCENTIVE-PAGE-HEADING: the next page number and the nine heading prints.
  void print_heading(Area common);
  void print(Area common, std::string_view skip, const Line& line);
  void fill_amounts(std::string_view type, core::Decimal previous, core::Decimal current, std::uint32_t date,
                    core::Decimal incentive);

  report::ReportOutput& output_;
  const char& report_print_switch_;
  std::array<Line, 8> headings_;
  Line detail_;
  std::uint32_t page_number_ = 0;  // PAGE-NUMBER, 4 digits
  int lines_on_page_ = 0;          // spooled lines of the current page
};

}  // namespace oquz::programs::oquzt06a
