// The print lines of the accounting summaries: heading, account and total
// lines (see summary_lines.hpp).
#include "programs/summaries/summary_lines.hpp"

#include <algorithm>

#include "core/calendar.hpp"
#include "core/decimal.hpp"
#include "core/edit_mask.hpp"

namespace oquz::programs::summary {

namespace {

// Both amount pictures fill their print columns exactly: 20 characters from column 94 and 23 from
// column 91 each end at 113. A wider picture would lose its last digits, because place cuts at the
// line's end.
constexpr std::string_view kAccountAmountPicture = "Z,ZZZ,ZZZ,ZZZ,ZZZ.ZZ";
constexpr std::string_view kTotalAmountPicture = "ZZZZ,ZZZ,ZZZ,ZZZ,ZZZ.ZZ";
constexpr std::string_view kDatePicture = "Z9/99/9999";
constexpr std::string_view kPagePicture = "Z,ZZZ";

std::string blank_line() { return std::string(kLineWidth, ' '); }

// The remainder keeps the low eight digits, so the value fits 32 bits before the cast. 20240305
// becomes 5032024 and prints as " 5/03/2024".
std::string date_text(std::uint64_t yyyymmdd) {
  return core::edit_picture(kDatePicture,
                            std::int64_t{core::to_day_month_year(static_cast<std::uint32_t>(yyyymmdd % 100'000'000))});
}

std::string amount(std::string_view picture, std::int64_t cents) {
  return core::edit_picture(picture, core::Decimal(cents, 2));
}

}  // namespace

// Overwrites in place and never lengthens the line, so LINE must already have its full width.
// Column 0 is refused before the subtraction, which would otherwise wrap around.
void place(std::string& line, std::size_t column, std::string_view text) {
  if (column == 0 || column > line.size()) return;
  const std::size_t from = column - 1;
  const std::size_t length = std::min(text.size(), line.size() - from);
  line.replace(from, length, text.substr(0, length));
}

std::array<std::string, kHeadingLines> heading_lines(const HeadingTexts& texts, const HeadingFields& fields) {
  std::array<std::string, kHeadingLines> lines;
  // The lines need their 113 spaces first: place writes nothing into an empty string.
  for (std::string& line : lines) line = blank_line();
  const std::string_view company = fields.company_heading;

  place(lines[0], 1, company.substr(0, std::min<std::size_t>(44, company.size())));
  place(lines[0], 66, texts.program);
  place(lines[0], 95, "PAGINA.-");
  place(lines[0], 109, core::edit_picture(kPagePicture, static_cast<std::int64_t>(fields.page)));

  // The size test also protects substr, which throws when its start lies beyond the end of the
  // text.
  if (company.size() > 44) place(lines[1], 1, company.substr(44, std::min<std::size_t>(44, company.size() - 44)));
  place(lines[1], 66, fields.environment.substr(0, std::min(kEnvironmentFieldSize, fields.environment.size())));
  place(lines[1], 96, "FECHA.-");
  place(lines[1], 104, date_text(fields.process_date));

  place(lines[2], 1, texts.title);
  place(lines[2], 96, "HORA .-");
  // The B in the second picture inserts a space where the first has a colon: 905 prints as " 9:05"
  // or " 9 05".
  place(lines[2], 106,
        core::edit_picture(texts.time_form == TimeForm::kColon ? "Z9:99" : "Z9B99",
                           static_cast<std::int64_t>(fields.time % 10000)));

  place(lines[3], texts.group_title_column, texts.group_title);
  place(lines[3], texts.currency_column, fields.currency);
  place(lines[3], texts.currency_column + kCurrencyFieldSize, " AL");
  // The offset of 4 covers the three characters of " AL" and one space. With the currency at
  // column 1, " AL" takes 21-23 and the date starts at 25.
  place(lines[3], texts.currency_column + kCurrencyFieldSize + 4, date_text(fields.group_date));

  // These fields are not cut to their sizes here, so a longer one runs on into the next field's
  // columns.
  place(lines[4], 1, fields.office);
  place(lines[4], 1 + kOfficeFieldSize, fields.cash_box);
  place(lines[4], 1 + kOfficeFieldSize + kCashBoxFieldSize, fields.voucher_text);

  lines[5] = std::string(kLineWidth, '-');
  place(lines[6], 47, "C   U   E   N   T   A");
  place(lines[7], 7, "C A R G O S");
  place(lines[7], 27, std::string(61, '-'));
  place(lines[7], 94, "A B O N O S");
  place(lines[8], 33, "NUMERO");
  place(lines[8], 60, "N  O  M  B  R  E");
  lines[9] = std::string(kLineWidth, '-');
  return lines;
}

std::string account_line(std::int64_t debit, std::int64_t credit, std::string_view account_text) {
  std::string line = blank_line();
  place(line, 4, amount(kAccountAmountPicture, debit));
  // The cut at 66 ends the text at column 92, leaving column 93 blank before the credit.
  place(line, 27, account_text.substr(0, std::min(kAccountTextColumns, account_text.size())));
  place(line, 94, amount(kAccountAmountPicture, credit));
  return line;
}

std::string total_line(std::int64_t debit, std::int64_t credit, std::string_view label) {
  std::string line = blank_line();
  place(line, 1, amount(kTotalAmountPicture, debit));
  // The label may reach column 90, directly against the credit field; only the credit's suppressed
  // leading zeros separate them.
  place(line, 51, label.substr(0, std::min<std::size_t>(40, label.size())));
  place(line, 91, amount(kTotalAmountPicture, credit));
  return line;
}

}  // namespace oquz::programs::summary
