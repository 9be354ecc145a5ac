// The print lines of the accounting movement listing (see oquzt13a_lines.hpp).
#include "programs/movement_listing/oquzt13a_lines.hpp"

#include <algorithm>

#include "core/calendar.hpp"
#include "core/edit_mask.hpp"

namespace oquz::programs::oquzt13a {
namespace {

// No position here holds a sign, so a negative amount prints as its magnitude; put_amounts marks
// the sign of the difference separately.
constexpr std::string_view kAmountPicture = "ZZ,ZZZ,ZZZ,ZZZ.ZZ";
constexpr std::string_view kVoucherNumberPicture = "ZZZ,ZZZ";
// The 17 positions of the amount picture fill 131-147, so the sign marker at 148 follows directly.
constexpr std::size_t kDifference = 131;
constexpr std::size_t kSignMarker = 148;
constexpr std::size_t kLabel = 54;

// Indexed by the value of TotalLevel, so the rows must keep the order of that enum. The open label
// "*  TOTAL  " ends at 63, just before the name field at 64.
constexpr std::array<TotalLayout, kTotalLevels> kTotalLayouts{{
    {"*  TOTAL  COMPROBANTE  *", 0, "", true},
    {"*  TOTAL  ", 82, " *", false},
    {"*  TOTAL  SEC.DES.     *", 0, "", true},
    {"*  TOTAL  ", 81, "*", false},
    {"*  TOTAL  ORIGEN       *", 0, "", false},
    {"*  TOTAL  OFICINA  *", 0, "", false},
    {"*  TOTAL  GENERAL      *", 0, "", false},
}};

}  // namespace

// Overwrites in place and never lengthens the line: four characters put at 150 of a 152-wide line
// leave two, and a position at or past the end writes nothing.
void put(std::string& line, std::size_t position, std::string_view text) {
  if (position >= line.size()) return;
  const std::size_t width = std::min(text.size(), line.size() - position);
  line.replace(position, width, text.substr(0, width));
}

// An empty or reversed range changes nothing; the test also keeps the unsigned to - from from
// wrapping.
void blank(std::string& line, std::size_t from, std::size_t to) {
  to = std::min(to, line.size());
  if (from < to) line.replace(from, to - from, to - from, ' ');
}

std::array<std::string, kHeadingLines> blank_heading() {
  std::array<std::string, kHeadingLines> lines;
  for (std::string& line : lines) line.assign(kHeadingWidth, ' ');
  put(lines[0], 63, "OQUZT13A");
  put(lines[0], 129, "PAGINA.-");
  put(lines[1], 129, "FECHA.-");
  put(lines[2], 0, "MOVIMIENTO CONTABLE CAJA/DIARIO VESPADRINO AL COLMAR TUSCO");
  put(lines[2], 129, "HORA.-");
  const std::string rule(147, '-');
  put(lines[5], 0, rule);
  put(lines[6], 0, "SEC. NO.");
  put(lines[6], 91, "M O V I M I E N T O");
  put(lines[7], 56, "CONCEPTO");
  put(lines[7], 78, std::string(45, '-'));
  put(lines[7], 135, "DIFERENCIA");
  put(lines[8], 0, "DES.COMPR.");
  put(lines[8], 23, "C U E N T A");
  put(lines[8], 47, "C.C.");
  put(lines[8], 83, "C A R G O S");
  put(lines[8], 108, "A B O N O S");
  put(lines[9], 0, rule);
  return lines;
}

// "DEL" takes 37-39 and is written after the name, so a name longer than 21 characters would be
// overwritten there. The date field from 41 stays blank.
std::string blank_caption(std::string_view currency_name) {
  std::string caption(kCaptionWidth, ' ');
  put(caption, 0, "CONSISTENCIA EN");
  put(caption, kCaptionName, currency_name);
  put(caption, kCaptionDate - 4, "DEL");
  return caption;
}

// 20240305 is reordered to 05032024 and prints as 05/03/2024.
std::string edit_date(std::uint64_t yyyymmdd) {
  return core::edit_picture("99/99/9999",
                            std::int64_t{core::to_day_month_year(static_cast<std::uint32_t>(yyyymmdd))});
}

// The division drops seconds and hundredths: 9053012 gives 905, printed " 9:05".
std::string edit_time(std::uint64_t hhmmsscc) {
  return core::edit_picture("Z9:99", static_cast<std::int64_t>(hhmmsscc / 10000));
}

std::string edit_amount(const core::Decimal& amount) { return core::edit_picture(kAmountPicture, amount); }

// The copy stops before the debit column at 90, so a voided movement shows no amounts.
std::string voided_line(std::string_view detail_line) {
  std::string line(kDetailWidth, ' ');
  put(line, 0, detail_line.substr(0, detail::kSharedWithVoided));
  put(line, 98, "A  N  U  L  A  D  O");
  return line;
}

const TotalLayout& total_layout(TotalLevel level) { return kTotalLayouts[static_cast<std::size_t>(level)]; }

std::string blank_total_line(TotalLevel level) {
  const TotalLayout& label = total_layout(level);
  std::string line(kTotalWidth, ' ');
  put(line, kLabel, label.label);
  if (label.tail_position != 0) put(line, label.tail_position, label.tail);
  return line;
}

// The sign is taken from the difference after its cut to 15 digits, so marker and printed figure
// agree. Two spaces are written when it is not negative, which clears a marker left from an
// earlier use of the line.
void put_amounts(std::string& line, const core::Decimal& debit, const core::Decimal& credit) {
  const core::Decimal difference = core::keep_low_digits(debit - credit, kSumDigits);
  put(line, detail::kDebit, edit_amount(debit));
  put(line, detail::kCredit, edit_amount(credit));
  put(line, kDifference, edit_amount(difference));
  put(line, kSignMarker, difference.is_negative() ? " -" : "  ");
}

// Both ends are inclusive; a single missing number is named by passing it twice.
std::string gap_line(std::int64_t first, std::int64_t last) {
  std::string line(kGapWidth, ' ');
  put(line, 36, "FALTA  DESDE EL COMPROBANTE ");
  put(line, 64, core::edit_picture(kVoucherNumberPicture, first));
  put(line, 71, " HASTA EL COMPROBANTE ");
  put(line, 93, core::edit_picture(kVoucherNumberPicture, last));
  return line;
}

}  // namespace oquz::programs::oquzt13a
