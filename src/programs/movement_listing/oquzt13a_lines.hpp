// The print lines of the accounting movement listing (OQUZT13A), positions
// from 0, every position not named a space:
//
// Page heading, ten lines of 152 (printed width in brackets, skip code):
//   1 [146] "99"  0-43 company heading 1; 63-70 "OQUZT13A"; 129-136 "PAGINA.-";
//                 141-145 page Z,ZZZ
//   2 [147] "01"  0-43 company heading 2; 63-71 "PRACTICAS" in training;
//                 129-135 "FECHA.-"; 137-146 processing date DD/MM/YYYY
//   3 [147] "01"  0-57 the listing's title; 129-134 "HORA.-"; 142-146 HH:MM
//                 (the hour's leading zero a space)
//   4 [147] "02"  52-102 the consistency caption of the group
//   5 [147] "02"  0-24 office name (or 0-2 its code); 56-59 and 60-63 the two
//                 origins ZZZ and a blank; 64-93 origin name; 127-146 currency
//   6 [147] "01"  147 hyphens
//   7-9 "01"      the column heads, 7 and 9 [147], 8 [149]; 10 [147] "01"
//                 line 6 again
//
// Detail line (148): 4 voucher type; 6-11 voucher number; 13-47 the edited
// account; 49-53 auxiliary ZZZZ and a blank; 54-88 description; 90-106
// debit and 108-124 credit ZZ,ZZZ,ZZZ,ZZZ.ZZ; 126-147 "CUENTA NO EXISTE"
// when the account is missing. The voided line carries positions 0-89 of
// the detail line and "A  N  U  L  A  D  O" at 98-116.
//
// Total line (152, 150 printed): the label from 54 (with the voucher-type
// name at 64-81 or the date at 66-75); debit 90-106, credit 108-124; the
// difference 131-147 and its sign marker 148-149 (" -" when negative).
//
// Gap line (152, 147 printed): "FALTA  DESDE EL COMPROBANTE " 36-63; first
// missing number 64-70 ZZZ,ZZZ; " HASTA EL COMPROBANTE " 71-92; last
// missing number 93-99 ZZZ,ZZZ.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/decimal.hpp"

namespace oquz::programs::oquzt13a {

inline constexpr std::size_t kHeadingLines = 10;
inline constexpr std::size_t kHeadingWidth = 152;
inline constexpr std::size_t kDetailWidth = 148;
inline constexpr std::size_t kHeldLineWidth = 147;
inline constexpr std::size_t kTotalWidth = 152;
inline constexpr std::size_t kTotalPrinted = 150;
inline constexpr std::size_t kGapWidth = 152;
inline constexpr std::size_t kGapPrinted = 147;
// Lines a printed heading takes: a new page, seven advances of one line and
// two of two lines.
inline constexpr unsigned kHeadingLineCount = 12;

struct HeadingLine {
  std::string_view skip_code;
  std::size_t printed;
};
inline constexpr std::array<HeadingLine, kHeadingLines> kHeadingLayout{{
    {"99", 146},
    {"01", 147},
    {"01", 147},
    {"02", 147},
    {"02", 147},
    {"01", 147},
    {"01", 147},
    {"01", 149},
    {"01", 147},
    {"01", 147},
}};

// Heading positions filled at start and at the group breaks.
namespace heading {
inline constexpr std::size_t kCompanyHalf = 44;      // lines 1 and 2, 0-43
inline constexpr std::size_t kCompanyBlankTo = 63;   // 44-62 spaces
inline constexpr std::size_t kPageNumber = 141;      // line 1
inline constexpr std::size_t kTraining = 63;         // line 2
inline constexpr std::size_t kProcessDate = 137;     // line 2
inline constexpr std::size_t kTime = 142;            // line 3
inline constexpr std::size_t kCaption = 52;          // line 4, 51 wide
inline constexpr std::size_t kCaptionBlankTo = 147;  // 103-146 spaces
inline constexpr std::size_t kOfficeBlankTo = 56;    // line 5, 0-55
inline constexpr std::size_t kOrigin1 = 56;
inline constexpr std::size_t kOrigin2 = 60;
inline constexpr std::size_t kOriginName = 64;      // 30 wide
inline constexpr std::size_t kOriginBlankTo = 127;  // 64-126 (94-126 after a name)
inline constexpr std::size_t kCurrency = 127;       // 20 wide
}  // namespace heading

// The ten heading lines with their fixed texts, every variable part blank.
std::array<std::string, kHeadingLines> blank_heading();

// CONSISTENCY-CAPTION, 51 characters: "CONSISTENCIA EN", the currency name (20)
// at 16 and the date DD/MM/YYYY at 41.
inline constexpr std::size_t kCaptionWidth = 51;
inline constexpr std::size_t kCaptionName = 16;
inline constexpr std::size_t kCaptionDate = 41;
std::string blank_caption(std::string_view currency_name);

inline constexpr std::string_view kNationalCurrencyName = "MONEDA NACIONAL";
inline constexpr std::string_view kAccountMissing = "CUENTA NO EXISTE      ";

// TEXT put into LINE at POSITION, cut at the line's end.
void put(std::string& line, std::size_t position, std::string_view text);
// Positions FROM to TO - 1 of LINE := spaces.
void blank(std::string& line, std::size_t from, std::size_t to);

// A date YYYYMMDD (its value as 8 digits) as DD/MM/YYYY.
std::string edit_date(std::uint64_t yyyymmdd);
// The time HHMMSScc (its value) as HH:MM, the hour's leading zero a space.
std::string edit_time(std::uint64_t hhmmsscc);
// An amount through ZZ,ZZZ,ZZZ,ZZZ.ZZ (17 positions, a zero all spaces).
std::string edit_amount(const core::Decimal& amount);

// Detail line positions.
namespace detail {
inline constexpr std::size_t kVoucherType = 4;
inline constexpr std::size_t kVoucherNumber = 6;
inline constexpr std::size_t kAccount = 13;  // 35 wide
inline constexpr std::size_t kAuxiliary = 49;
inline constexpr std::size_t kDescription = 54;
inline constexpr std::size_t kDebit = 90;
inline constexpr std::size_t kCredit = 108;
inline constexpr std::size_t kAccountMessage = 126;
inline constexpr std::size_t kSharedWithVoided = 90;  // positions 0-89
}  // namespace detail

// The voided line for a detail line: its positions 0-89 and the voided mark.
std::string voided_line(std::string_view detail_line);

// The total lines: one per level, lowest first.
enum class TotalLevel : std::size_t { kVoucher, kVoucherType, kSecDes, kDate, kOrigin, kOffice, kGeneral };
inline constexpr std::size_t kTotalLevels = 7;
// A level's total line: its label from position 54 (a closing text after the
// name field where it has one), and whether LISTING-BLANK-LINE follows the
// line (a level line is printed after one blank line, so it counts two lines,
// three with the blank line after it).
struct TotalLayout {
  std::string_view label;
  std::size_t tail_position;  // 0: no closing text
  std::string_view tail;
  bool blank_after;
};
const TotalLayout& total_layout(TotalLevel level);
// The level's line with its label and a blank name field.
std::string blank_total_line(TotalLevel level);
inline constexpr std::size_t kVoucherTypeName = 64;  // 18 wide
inline constexpr std::size_t kDateName = 66;         // 10 wide
// The digits of the levels' sums and of their difference (S9(13)V99): each
// keeps its low 15 digits, as its packed field does.
inline constexpr int kSumDigits = 15;
// DEBIT, CREDIT and their difference (with its sign marker) into LINE.
void put_amounts(std::string& line, const core::Decimal& debit, const core::Decimal& credit);

// The gap line naming FIRST to LAST as the missing voucher numbers (each
// edited ZZZ,ZZZ; a negative value prints its magnitude).
std::string gap_line(std::int64_t first, std::int64_t last);

}  // namespace oquz::programs::oquzt13a
