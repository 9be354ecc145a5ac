// The cash journal's print lines, each a layout of named columns (print
// positions counted from 1, as the report's column heads are placed), with
// the texts they carry from the start of a run.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "core/area.hpp"
#include "core/encoding.hpp"
#include "core/layout.hpp"

namespace oquz::programs::cash_journal {

// Print columns FIRST to LAST (from 1) as a field of the line.
constexpr core::Field columns(std::size_t first, std::size_t last) {
  // Both ends are inclusive: columns(121, 127) gives offset 120 and length 7. The arithmetic is
  // unsigned and unchecked, so first must be at least 1 and last must not be below first - 1, or
  // the values wrap to huge ones.
  return core::Field{first - 1, last - first + 1, core::Encoding::kText};
}

// The width of the heading and of the lines declared as Line. Lines with another width carry their
// own kWidth, so a column valid in one line type may lie outside another.
inline constexpr std::size_t kLineWidth = 212;
// The width is part of the type, so lines of different widths cannot be assigned to each other by
// mistake. The array holds just the printed characters, with no terminating zero.
template <std::size_t N>
using PrintLine = std::array<char, N>;
using Line = PrintLine<kLineWidth>;

// The page heading: nine lines.
struct Heading {
  // Sizes both kSkipCodes and lines, so the two stay parallel: entry i of each belongs to printed
  // line i + 1.
  static constexpr std::size_t kLines = 9;
  // Line 1.
  static constexpr core::Field kCompanyName1 = columns(1, 120);
  static constexpr core::Field kProgram = columns(121, 127);
  static constexpr core::Field kPageLabel = columns(196, 203);
  static constexpr core::Field kPageNumber = columns(208, 212);
  // Line 2.
  static constexpr core::Field kCompanyName2 = columns(1, 118);
  static constexpr core::Field kDateLabel = columns(195, 201);
  static constexpr core::Field kProcessDate = columns(203, 212);
  // Line 3.
  static constexpr core::Field kOfficeName = columns(1, 25);
  // The stretch between the office name and the time label at 196. The other kAfter fields
  // likewise begin one column after the field they are named for, so moving that field means
  // moving its neighbour too.
  static constexpr core::Field kAfterOfficeName = columns(26, 195);
  static constexpr core::Field kTimeLabel = columns(196, 201);
  static constexpr core::Field kHour = columns(206, 207);
  static constexpr core::Field kTimeColon1 = columns(208, 208);
  static constexpr core::Field kMinutes = columns(209, 210);
  static constexpr core::Field kTimeColon2 = columns(211, 211);
  // Line 4.
  static constexpr core::Field kTitle = columns(78, 116);
  // Follows the title without a gap in the layout; the space between them is the last character of
  // the title text.
  static constexpr core::Field kCurrencyName = columns(117, 136);
  static constexpr core::Field kAfterCurrencyName = columns(137, 212);
  // Line 5.
  static constexpr core::Field kCashierLabel = columns(1, 18);
  // Covers the label, code and name fields together, so a write to it replaces all three. Write it
  // before the single parts, not after them.
  static constexpr core::Field kCashierColumns = columns(1, 63);
  static constexpr core::Field kCashierCode = columns(19, 26);
  static constexpr core::Field kCashierName = columns(29, 63);
  static constexpr core::Field kAfterCashierName = columns(64, 184);
  static constexpr core::Field kMovementDateLabel = columns(185, 201);
  static constexpr core::Field kMovementDate = columns(203, 212);
  // Line 9.
  static constexpr core::Field kBanner = columns(83, 116);
  static constexpr core::Field kAfterBanner = columns(117, 212);

  static constexpr std::array<std::string_view, kLines> kSkipCodes{"99", "01", "01", "02", "02",
                                                                   "01", "01", "01", "01"};
  // Has no initial value of its own; JournalLines::reset gives it its spaces and fixed texts.
  std::array<Line, kLines> lines;
};

// The means-of-payment and receipt columns of a detail line.
struct InstrumentFields {
  // The positions differ by line type, so code that prints these columns needs the kInstrument of
  // the line it writes to. Bank is 3 wide, cheque 10 and receipt 6 throughout, but account is 20
  // wide except in SundryLine, where it is 15.
  core::Field bank;
  core::Field account;
  core::Field cheque;
  core::Field receipt;
};

// Detail lines.
struct GeneralLine {
  // Column 59, 80, 91 and 98 belong to no field here, so they stay blank between neighbouring
  // values as long as writes keep to the fields.
  static constexpr InstrumentFields kInstrument{columns(56, 58), columns(60, 79), columns(81, 90),
                                                columns(92, 97)};
  static constexpr core::Field kClient = columns(15, 22);
  static constexpr core::Field kClientName = columns(29, 53);
  static constexpr core::Field kAmount1 = columns(99, 116);
  static constexpr core::Field kAmount2 = columns(118, 136);
  static constexpr core::Field kInterest = columns(138, 156);
  static constexpr core::Field kAmount5 = columns(158, 175);
  static constexpr core::Field kTotal = columns(177, 196);
  static constexpr core::Field kVoucher = columns(198, 212);
};
// The account number is split into office, product, currency, digits and check digit, with a
// one-column separator between neighbours. JournalLines::reset loops over kSeparators, so an entry
// added there gets its dash without further code.
struct DepositLine {
  static constexpr InstrumentFields kInstrument{columns(56, 58), columns(60, 79), columns(81, 90),
                                                columns(92, 97)};
  static constexpr core::Field kSavingsOffice = columns(10, 12);
  static constexpr core::Field kProduct = columns(14, 16);
  static constexpr core::Field kCurrency = columns(18, 20);
  static constexpr core::Field kAccountDigits = columns(22, 26);
  static constexpr core::Field kCheckDigit = columns(28, 28);
  static constexpr core::Field kSeparators[] = {columns(13, 13), columns(17, 17), columns(21, 21), columns(27, 27)};
  static constexpr core::Field kSaverName = columns(30, 54);
  static constexpr core::Field kAmount1 = columns(99, 116);
  static constexpr core::Field kAmount3 = columns(139, 157);
  static constexpr core::Field kTotal = columns(178, 196);
  static constexpr core::Field kZero = columns(198, 212);
};
struct TransferLine {
  // Two columns wider than the other full lines. The instrument columns also start one position
  // earlier than in GeneralLine, at 55 instead of 56, so the fields of the two lines are not
  // interchangeable.
  static constexpr std::size_t kWidth = 214;
  static constexpr InstrumentFields kInstrument{columns(55, 57), columns(59, 78), columns(80, 89),
                                                columns(91, 96)};
  // Columns 28 to 52 are 25 positions, the same as AccountDisplay::kWidth. Change the two
  // together, or the reference no longer fits its place.
  static constexpr core::Field kAccountDisplay = columns(28, 52);
  static constexpr core::Field kAmount2 = columns(119, 137);
  static constexpr core::Field kAmount4 = columns(139, 157);
  // Amount 1 stands to the right of amounts 2 and 4 on this line, so the numbers in the names do
  // not give the print order.
  static constexpr core::Field kAmount1 = columns(159, 176);
  static constexpr core::Field kTotal = columns(178, 197);
};
// ACCOUNT-DISPLAY, the transfer's reference (positions from 1).
struct AccountDisplay {
  // The fields end at position 21, so positions 22 to 25 keep the spaces set by reset.
  static constexpr std::size_t kWidth = 25;
  static constexpr core::Field kOffice = columns(1, 3);
  static constexpr core::Field kSeparator1 = columns(4, 4);
  static constexpr core::Field kSavingsOffice = columns(5, 7);
  static constexpr core::Field kSeparator2 = columns(8, 8);
  static constexpr core::Field kRefA = columns(9, 10);
  static constexpr core::Field kRefB = columns(11, 15);
  static constexpr core::Field kRefC = columns(16, 21);
};
struct ExchangeLine {
  static constexpr InstrumentFields kInstrument{columns(56, 58), columns(60, 79), columns(81, 90),
                                                columns(92, 97)};
  static constexpr core::Field kClientPrefix = columns(10, 11);
  static constexpr core::Field kClientRest = columns(13, 22);
  // Fills the single column between the client number, which ends at 22, and the name, which
  // starts at 24. Column 12, inside the number, belongs to no field and stays blank.
  static constexpr core::Field kSeparator = columns(23, 23);
  static constexpr core::Field kClientName = columns(24, 53);
  static constexpr core::Field kAmount1 = columns(99, 117);
  static constexpr core::Field kTotal = columns(180, 198);
};
struct SundryLine {
  // Ends with the voucher at column 207. The account column is five narrower than in GeneralLine,
  // which moves the cheque, receipt and amount columns to the left.
  static constexpr std::size_t kWidth = 207;
  static constexpr InstrumentFields kInstrument{columns(56, 58), columns(60, 74), columns(76, 85),
                                                columns(87, 92)};
  static constexpr core::Field kClient = columns(15, 21);
  static constexpr core::Field kClientName = columns(29, 53);
  static constexpr core::Field kAmount1 = columns(94, 112);
  static constexpr core::Field kTotal = columns(175, 193);
  static constexpr core::Field kVoucher = columns(194, 207);
};

// Group heading lines.
struct OperationTypeHeadingLine {
  static constexpr core::Field kType = columns(1, 4);
  static constexpr core::Field kName = columns(7, 35);
  static constexpr core::Field kAfterName = columns(36, 212);
};
// The line serves either an operation or a concept. Both names start at column 12, 30 and 25 wide,
// so they overlap and only one can be shown. Each has its own kAfter field reaching column 212;
// pairing a name with the other's would leave a gap or cut the name.
struct OperationHeadingLine {
  static constexpr core::Field kCode = columns(6, 9);
  static constexpr core::Field kOperationName = columns(12, 41);
  static constexpr core::Field kAfterOperationName = columns(42, 212);
  static constexpr core::Field kConceptName = columns(12, 36);
  static constexpr core::Field kAfterConceptName = columns(37, 212);
};

// Total lines.
struct SummaryLines {
  static constexpr core::Field kTitle = columns(60, 68);
  // Spans the same columns as kTotalLabel and both amounts, so a write to it after them overwrites
  // them.
  static constexpr core::Field kLabel = columns(70, 140);
  static constexpr core::Field kTotalLabel = columns(74, 99);
  static constexpr core::Field kFirstAmount = columns(100, 119);
  static constexpr core::Field kSecondAmount = columns(121, 140);
};
struct ColumnTotalLine {
  static constexpr std::size_t kWidth = 208;
  static constexpr core::Field kTotalLabel = columns(15, 20);
  static constexpr core::Field kName = columns(21, 45);
  static constexpr core::Field kGap = columns(46, 92);
  // Four of the amounts are 20 wide and the fourth is 17, the lengths of kBlankZeroPicture and
  // kShortBlankZeroPicture. A picture of another length would not match its column.
  static constexpr std::array<core::Field, 5> kAmounts{columns(93, 112), columns(114, 133), columns(135, 154),
                                                       columns(156, 172), columns(174, 193)};
};

// The amount pictures.
inline constexpr std::string_view kPicture13 = "---,---,---,---.--";
// One sign position and 14 digits in 19 characters. kPicture14Commas holds the same digits but
// sets a comma after the first position, which makes it 20 characters, so the two need fields of
// different width.
inline constexpr std::string_view kPicture14 = "----,---,---,---.--";
inline constexpr std::string_view kPicture14Commas = "-,---,---,---,---.--";
inline constexpr std::string_view kPicture11 = "----,---,---.--";
inline constexpr std::string_view kPicture13Blank = "---,---,---,---.--B";
// Read as a COBOL editing picture, the 9s force digits, so a zero total prints as 0.00. The
// pictures made of minus signs throughout print a zero as spaces.
inline constexpr std::string_view kTotalPicture = "-,---,---,---,--9.99";
inline constexpr std::string_view kBlankZeroPicture = "-,---,---,---,---.--";
inline constexpr std::string_view kShortBlankZeroPicture = "--,---,---,---.--";

// Every line of the journal, as a run starts.
struct JournalLines {
  // The char arrays would otherwise hold indeterminate values, so a new object is ready to print
  // from the start.
  JournalLines() { reset(); }
  // Spaces and the fixed texts of each line.
  void reset();

  Heading heading;
  Line general;
  Line deposit;
  // Uses the line's own width, as do account_display, sundry and column_total; declaring it as
  // Line would put its last two columns outside the array.
  PrintLine<TransferLine::kWidth> transfer;
  PrintLine<AccountDisplay::kWidth> account_display;
  Line exchange;
  PrintLine<SundryLine::kWidth> sundry;
  Line section_title;
  Line operation_type_heading;
  Line operation_heading;
  Line summary_title;
  Line instrument_label;
  Line instrument_total;
  PrintLine<ColumnTotalLine::kWidth> column_total;
};

// Deduces the width, so one function serves lines of every size, and writes into the caller's
// array. Nothing here compares the field with N: pass a field declared for that very line type.
template <std::size_t N>
void put(PrintLine<N>& line, core::Field field, std::string_view text) {
  core::write_text(core::at(Area(line), field), text);
}

}  // namespace oquz::programs::cash_journal
