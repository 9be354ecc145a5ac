// The crediting report's lines and its page control (see oquzt06a_report.hpp).
#include "programs/incentive/oquzt06a_report.hpp"

#include <algorithm>

#include "core/calendar.hpp"
#include "core/common_area.hpp"
#include "core/edit_mask.hpp"
#include "core/encoding.hpp"
#include "core/layout.hpp"

namespace oquz::programs::oquzt06a {

namespace {

namespace ca = core::ca;
using core::Decimal;
using core::Encoding;
using core::Field;

// The columns of the report's lines, offsets from 0 (column 1 is offset 0).
struct HeadingLine1 {
  static constexpr std::size_t kSize = kReportLineWidth;
  static constexpr Field kCompanyLine{0, 44, Encoding::kText};
  static constexpr Field kProgram{86, 8, Encoding::kText};
  static constexpr Field kPageLabel{135, 8, Encoding::kText};
  // Five columns, the exact length of kPageNumberMask; 147 + 5 = 152 ends flush with the line.
  static constexpr Field kPageNumber{147, 5, Encoding::kText};
};
struct HeadingLine2 {
  static constexpr std::size_t kSize = kReportLineWidth;
  static constexpr Field kCompanyLine{0, 44, Encoding::kText};
  static constexpr Field kTrainingWord{85, 9, Encoding::kText};
  static constexpr Field kDateLabel{134, 7, Encoding::kText};
  static constexpr Field kProcessDate{142, 10, Encoding::kText};  // DD/MM/YYYY
};
struct HeadingLine3 {
  static constexpr std::size_t kSize = kReportLineWidth;
  static constexpr Field kTitle{60, 32, Encoding::kText};
};
// Lines 7 and 8: the column titles.
struct ColumnTitles {
  static constexpr std::size_t kSize = kReportLineWidth;
  // Each title is padded by hand to its field's width, so the two title lines stack: "SALDO
  // PROMEDIO" stands over "ANTERIOR" or "ACTUAL".
  static constexpr Field kAccount{0, 16, Encoding::kText};
  static constexpr Field kHolder{22, 23, Encoding::kText};
  static constexpr Field kType{63, 9, Encoding::kText};
  static constexpr Field kPreviousAverage{74, 20, Encoding::kText};
  static constexpr Field kCurrentAverage{95, 20, Encoding::kText};
  static constexpr Field kDate{116, 15, Encoding::kText};
  static constexpr Field kIncentive{131, 20, Encoding::kText};
};
struct DetailLine {
  static constexpr std::size_t kSize = kReportLineWidth;
  // Offsets 0 to 20 form one account key with dashes between its parts: office 001, product 002,
  // currency 000 and account 12345678 read "001-002-000-1234567-8".
  static constexpr Field kOffice{0, 3, Encoding::kText};
  static constexpr Field kSeparator1{3, 1, Encoding::kText};
  static constexpr Field kProduct{4, 3, Encoding::kText};
  static constexpr Field kSeparator2{7, 1, Encoding::kText};
  static constexpr Field kCurrency{8, 3, Encoding::kText};
  static constexpr Field kSeparator3{11, 1, Encoding::kText};
  static constexpr Field kAccountFirst{12, 7, Encoding::kText};  // the account number's first seven
  static constexpr Field kSeparator4{19, 1, Encoding::kText};
  static constexpr Field kAccountLast{20, 1, Encoding::kText};  // and its last character
  static constexpr Field kHolderName{22, 40, Encoding::kText};
  // Ends at offset 74, where the previous average begins; both type words are shorter than 11
  // characters, which leaves a gap between the columns.
  static constexpr Field kType{63, 11, Encoding::kText};
  static constexpr Field kPreviousAverage{74, 20, Encoding::kText};
  static constexpr Field kCurrentAverage{95, 20, Encoding::kText};
  // Takes the 13 characters of kDateMask, whose three trailing blanks separate the date from the
  // incentive at 131.
  static constexpr Field kDate{118, 13, Encoding::kText};
  static constexpr Field kIncentive{131, 21, Encoding::kText};
};
// These checks cover the rightmost field of a layout, which bounds the others. If another field is
// moved beyond it, that field has to be the one checked.
static_assert(core::fits<HeadingLine1>(HeadingLine1::kPageNumber));
static_assert(core::fits<HeadingLine2>(HeadingLine2::kProcessDate));
static_assert(core::fits<ColumnTitles>(ColumnTitles::kIncentive));
// The detail line is refilled field by field, so an overlap would let one column overwrite part of
// another.
static_assert(core::disjoint({DetailLine::kOffice, DetailLine::kSeparator1, DetailLine::kProduct,
                              DetailLine::kSeparator2, DetailLine::kCurrency, DetailLine::kSeparator3,
                              DetailLine::kAccountFirst, DetailLine::kSeparator4, DetailLine::kAccountLast,
                              DetailLine::kHolderName, DetailLine::kType, DetailLine::kPreviousAverage,
                              DetailLine::kCurrentAverage, DetailLine::kDate, DetailLine::kIncentive}));
static_assert(core::fits<DetailLine>(DetailLine::kIncentive));

// Twenty characters, as wide as the average columns. The minus sign floats: -1234.50 prints as
// "-1,234.50" at the right, and since every digit position floats, zero prints as blanks.
constexpr std::string_view kAverageMask = "-,---,---,---,---.--";
// The average mask plus one blank, to fill the 21 columns up to offset 152.
constexpr std::string_view kIncentiveMask = "-,---,---,---,---.--B";
constexpr std::string_view kDateMask = "ZZ/ZZ/ZZZZBBB";
constexpr std::string_view kPageNumberMask = "Z,ZZZ";
// Keeps the page number to the mask's four digits: page 9999 is followed by 0, which Z,ZZZ shows
// as blanks.
constexpr std::uint32_t kPageNumberModulus = 10000;

// 32 characters, exactly the width of HeadingLine3::kTitle, with 60 columns free on either side.
constexpr std::string_view kTitle = "ABONO VESPADRINO AL COLMAR TUSCO";
constexpr std::string_view kTrainingWord = "PRACTICAS";
constexpr std::string_view kTrainingEnvironment = "2";

// Callers count on the rest of the field being blanked: "Saldo" written over "Apertura" must leave
// no trailing letters, and an empty text must clear the field.
void put(CreditingReport::Line& line, Field field, std::string_view text) { core::write_text(at(line, field), text); }


// A std::array of char starts with indeterminate contents, so the fill is needed before any field
// is placed.
CreditingReport::Line blank_line() {
  CreditingReport::Line line;
  line.fill(' ');
  return line;
}

}  // namespace

// Both references are kept, so the output and the switch must outlive the report. Only the fixed
// heading texts are set here; start_run() and print_heading() overwrite just the variable fields,
// so these texts last across runs.
CreditingReport::CreditingReport(report::ReportOutput& output, const char& report_print_switch)
    : output_(output), report_print_switch_(report_print_switch), detail_(blank_line()) {
  // Headings 3 and 4 receive no text later and are printed as blank spacer lines.
  headings_.fill(blank_line());
  put(headings_[0], HeadingLine1::kProgram, "OQUZT06A");
  put(headings_[0], HeadingLine1::kPageLabel, "PAGINA.-");
  put(headings_[1], HeadingLine2::kDateLabel, "FECHA.-");
  put(headings_[2], HeadingLine3::kTitle, kTitle);
  headings_[5].fill('-');
  Line& titles = headings_[6];
  put(titles, ColumnTitles::kAccount, " No.  DE LIBRETA");
  put(titles, ColumnTitles::kHolder, "   APELLIDOS Y  NOMBRES");
  put(titles, ColumnTitles::kType, "   TIPO  ");
  put(titles, ColumnTitles::kPreviousAverage, "   SALDO PROMEDIO   ");
  put(titles, ColumnTitles::kCurrentAverage, "   SALDO PROMEDIO   ");
  put(titles, ColumnTitles::kDate, "FECHA INCENTIVO");
  put(titles, ColumnTitles::kIncentive, "      INCENTIVO     ");
  Line& subtitles = headings_[7];
  put(subtitles, ColumnTitles::kType, "INCENTIVO");
  put(subtitles, ColumnTitles::kPreviousAverage, "      ANTERIOR      ");
  put(subtitles, ColumnTitles::kCurrentAverage, "       ACTUAL       ");
  put(subtitles, ColumnTitles::kIncentive, "      OTORGADO      ");
}

void CreditingReport::start_run(ConstArea common) {
  // Set or cleared at every run: only a training run's heading says so.
  const bool training = core::text_equals(at(common, ca::kEnvironment), kTrainingEnvironment);
  put(headings_[1], HeadingLine2::kTrainingWord, training ? kTrainingWord : "");
  // The processing date YYYYMMDD as DD/MM/YYYY.
  const std::string_view date = core::read_text(at(common, ca::kProcessDate));
  std::string shown;
  // For example, 20240315 is cut into "15", "03" and "2024" and shown as 15/03/2024.
  shown.append(date.substr(6, 2)).append("/").append(date.substr(4, 2)).append("/").append(date.substr(0, 4));
  put(headings_[1], HeadingLine2::kProcessDate, shown);
  // CA-COMPANY-HEADING holds the two 44-character company lines.
  const std::string_view company = core::read_text(at(common, ca::kCompanyHeading));
  put(headings_[0], HeadingLine1::kCompanyLine, company.substr(0, 44));
  put(headings_[1], HeadingLine2::kCompanyLine, company.substr(44, 44));
  // print_heading() adds one before it prints, so the first page is numbered 1.
  page_number_ = 0;
  lines_on_page_ = 0;
  // This flag, held by the output, is what brings up the first heading; a line count of zero would
  // not.
  output_.text_write_switch() = '1';
}

// Must come before the fill methods, which replace only type, averages, date and incentive. Key
// and holder therefore stay in place if the same account gets a second credit.
void CreditingReport::prepare_detail(const DetailAccount& account) {
  detail_ = blank_line();
  put(detail_, DetailLine::kOffice, account.office);
  put(detail_, DetailLine::kSeparator1, "-");
  put(detail_, DetailLine::kProduct, account.product);
  put(detail_, DetailLine::kSeparator2, "-");
  put(detail_, DetailLine::kCurrency, account.currency);
  put(detail_, DetailLine::kSeparator3, "-");
  put(detail_, DetailLine::kAccountFirst, account.account_number.substr(0, 7));
  put(detail_, DetailLine::kSeparator4, "-");
  // The min keeps the start position within the text, because substr throws when it lies past the
  // end. A number of seven characters or fewer leaves this column blank.
  put(detail_, DetailLine::kAccountLast, account.account_number.substr(std::min<std::size_t>(7, account.account_number.size())));
  put(detail_, DetailLine::kHolderName, account.holder_name);
  const Decimal zero(0, kAmountScale);
  fill_amounts("", zero, zero, 0, zero);
}

// An opening credit has no averages to show, so both are passed as zero and come out blank.
void CreditingReport::fill_opening(const OpeningIncentive& credit) {
  const Decimal zero(0, kAmountScale);
  fill_amounts("Apertura", zero, zero, credit.incentive_date, credit.incentive);
}

// The date column carries the end of the period here, not an incentive date as for an opening.
void CreditingReport::fill_balance(const BalanceIncentive& credit) {
  fill_amounts("Saldo", credit.previous_average, credit.average, credit.period_end_date, credit.incentive);
}

void CreditingReport::fill_amounts(std::string_view type, Decimal previous, Decimal current, std::uint32_t date,
                                   Decimal incentive) {
  put(detail_, DetailLine::kType, type);
  put(detail_, DetailLine::kPreviousAverage, core::edit_picture(kAverageMask, previous));
  put(detail_, DetailLine::kCurrentAverage, core::edit_picture(kAverageMask, current));
  // The date is reordered first because the mask groups digits as 2/2/4; 05032024 then prints as "
  // 5/03/2024", its leading zero suppressed.
  put(detail_, DetailLine::kDate, core::edit_picture(kDateMask, core::to_day_month_year(date)));
  put(detail_, DetailLine::kIncentive, core::edit_picture(kIncentiveMask, incentive));
}

void CreditingReport::print_detail(Area common) {
  // The lower bound leaves room for one detail under the nine heading lines; with 9 or less, every
  // detail would bring a new heading. At 60, a page takes 51 details and the 52nd opens the next.
  const int page_lines =
      std::clamp(static_cast<int>(core::read_digits(at(common, ca::kPageLines))), kFewestPageLines, kMostPageLines);
  if (output_.text_write_switch() == '1' || lines_on_page_ >= page_lines) {
    print_heading(common);
    output_.text_write_switch() = '0';
  }
  // The count rises only for lines really printed, so a run with printing off does not fill pages.
  if (report_print_switch_ == 'N') {
    print(common, "01", detail_);
    ++lines_on_page_;
  }
}

void CreditingReport::print_heading(Area common) {
  // Advanced before the switch is tested, so page_number() moves on even when the heading is not
  // printed.
  page_number_ = (page_number_ + 1) % kPageNumberModulus;
  put(headings_[0], HeadingLine1::kPageNumber,
      core::edit_picture(kPageNumberMask, static_cast<std::int64_t>(page_number_)));
  if (report_print_switch_ != 'N') return;
  print(common, "99", headings_[0]);
  print(common, "01", headings_[1]);
  print(common, "01", headings_[2]);
  print(common, "01", headings_[3]);
  print(common, "02", headings_[4]);
  print(common, "01", headings_[5]);
  print(common, "01", headings_[6]);
  print(common, "01", headings_[7]);
  // The rule line again, closing the column titles; this makes nine prints out of eight stored
  // lines.
  print(common, "01", headings_[5]);
  // Replaces the old page's count. It counts prints, so the line sent with "02" adds one like the
  // others.
  lines_on_page_ = kHeadingLines;
}

void CreditingReport::print(Area common, std::string_view skip, const Line& line) {
  // The array has no terminating null, so the length is passed explicitly; all 152 characters go
  // out, trailing blanks included.
  output_.print(common, skip, std::string_view(line.data(), line.size()));
}

}  // namespace oquz::programs::oquzt06a
