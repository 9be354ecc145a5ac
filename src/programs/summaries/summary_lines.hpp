// The print lines of the accounting summaries, 113 characters each: the
// ten-line page heading, the account line and the total line. Pure: the
// caller hands in what the lines show and prints them.
//
// Heading (columns from 1; the program's own texts come from its profile):
//   1 "99"  company heading 1 (1-44), program (66-), "PAGINA.-" (95-102),
//           page Z,ZZZ (109-113)
//   2 "01"  company heading 2 (1-44), environment field 30 (66-95),
//           "FECHA.-" (96-102), process date DD/MM/YYYY (104-113)
//   3 "01"  title (1-), "HORA .-" (96-102), time HH:MM or HH MM (106-110)
//   4 "02"  group title, currency field 20, " AL", group date DD/MM/YYYY
//   5 "02"  office field 38 (1-38), cash-box field 53 (39-91), the voucher
//           text 22 (92-113) where one is shown
//   6, 10   113 "-"
//   7-9     the column heads over the account line
// Account line: debit Z,ZZZ,ZZZ,ZZZ,ZZZ.ZZ (4-23), the first 66 characters
// of the edited account (27-92), credit (94-113).
// Total line: debit ZZZZ,ZZZ,ZZZ,ZZZ,ZZZ.ZZ (1-23), label 40 (51-90),
// credit (91-113).
// Every date shows the day's leading zero, and the time the hour's, as a
// space; the amounts carry no sign and a zero amount prints as spaces.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace oquz::programs::summary {

inline constexpr std::size_t kLineWidth = 113;
inline constexpr std::size_t kHeadingLines = 10;
inline constexpr std::size_t kCurrencyFieldSize = 20;
inline constexpr std::size_t kOfficeFieldSize = 38;
inline constexpr std::size_t kCashBoxFieldSize = 53;
inline constexpr std::size_t kEnvironmentFieldSize = 30;
inline constexpr std::size_t kVoucherTextSize = 22;
inline constexpr std::size_t kAccountTextColumns = 66;

// The skip code sent with each heading line.
inline constexpr std::array<std::string_view, kHeadingLines> kHeadingSkipCodes{"99", "01", "01", "02", "02",
                                                                               "01", "01", "01", "01", "01"};

enum class TimeForm {
  kColon,  // HH:MM
  kSpace,  // HH MM
};

// What one program's heading says of itself.
struct HeadingTexts {
  std::string_view program;      // line 1 from column 66
  std::string_view title;        // line 3 from column 1
  TimeForm time_form = TimeForm::kColon;
  std::string_view group_title;  // line 4
  std::size_t group_title_column = 1;
  // The currency field's first column; " AL" follows it and the date stands
  // one column further.
  std::size_t currency_column = 1;
};

// The heading's variable fields as the run has set them.
struct HeadingFields {
  std::string_view company_heading;  // 88 characters: two lines of 44
  std::string_view environment;      // 30 characters
  std::uint64_t process_date = 0;    // YYYYMMDD
  std::uint64_t time = 0;            // HHMM
  std::uint64_t page = 0;
  std::string_view currency;         // 20 characters
  std::uint64_t group_date = 0;      // YYYYMMDD
  std::string_view office;           // 38 characters
  std::string_view cash_box;         // 53 characters
  std::string_view voucher_text;     // 22 characters, or empty
};

std::array<std::string, kHeadingLines> heading_lines(const HeadingTexts& texts, const HeadingFields& fields);

// Amounts in cents.
std::string account_line(std::int64_t debit, std::int64_t credit, std::string_view account_text);
std::string total_line(std::int64_t debit, std::int64_t credit, std::string_view label);

// TEXT into LINE from COLUMN (1-based), cut at the line's end.
void place(std::string& line, std::size_t column, std::string_view text);

}  // namespace oquz::programs::summary
