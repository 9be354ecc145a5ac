// The cash journal's print lines as a run starts (see oquzt10a_lines.hpp).
#include "programs/cash_journal/oquzt10a_lines.hpp"

#include <string>

namespace oquz::programs::cash_journal {

namespace {

// N is deduced from the argument, so the lines of 25, 207, 208 and 214 characters are blanked to
// their own full width by the same code as the 212-column ones.
template <std::size_t N>
void blank(PrintLine<N>& line) {
  line.fill(' ');
}

}  // namespace

// Blanks each line before putting its fixed texts, because blanking afterwards would wipe them. A
// later call drops whatever data was written since. lines[n] is printed line n + 1, and lines[8]
// is left as spaces.
void JournalLines::reset() {
  for (Line& line : heading.lines) blank(line);
  Line& h1 = heading.lines[0];
  put(h1, Heading::kProgram, "OQUZT10");
  put(h1, Heading::kPageLabel, "PAGINA.-");
  Line& h2 = heading.lines[1];
  put(h2, Heading::kDateLabel, "FECHA.-");
  Line& h3 = heading.lines[2];
  put(h3, Heading::kTimeLabel, "HORA.-");
  put(h3, Heading::kTimeColon1, ":");
  put(h3, Heading::kTimeColon2, ":");
  // The text fills columns 78 to 116 exactly and ends in a space, which keeps it apart from the
  // currency name that starts at column 117.
  put(heading.lines[3], Heading::kTitle, "CAJA DIARIO VESPADRINO COLMAR TUSCO EN ");
  put(heading.lines[4], Heading::kMovementDateLabel, "MOVIMIENTOS DEL :");
  heading.lines[5].fill('-');
  Line& h7 = heading.lines[6];
  put(h7, columns(18, 38), "D E S C R I P C I O N");
  put(h7, columns(56, 59), "BCO.");
  put(h7, columns(63, 71), "CTA. CTE.");
  put(h7, columns(78, 83), "CHEQUE");
  put(h7, columns(88, 93), "R.CAJA");
  put(h7, columns(95, 114), "APORT./AHORRO/VARIOS");
  put(h7, columns(120, 132), "C A P I T A L");
  put(h7, columns(141, 157), "INTERES/INT.COMP.");
  put(h7, columns(163, 173), "MORA/OTROS ");
  put(h7, columns(181, 193), "T  O  T  A  L");
  put(h7, columns(197, 212), " VOUCHER/RECIBO ");
  heading.lines[7].fill('-');

  blank(general);
  blank(deposit);
  // Puts the dashes at columns 13, 17, 21 and 27, between the parts of the account number.
  for (const core::Field& separator : DepositLine::kSeparators) put(deposit, separator, "-");
  blank(transfer);
  blank(account_display);
  put(account_display, AccountDisplay::kSeparator1, "-");
  put(account_display, AccountDisplay::kSeparator2, "-");
  blank(exchange);
  put(exchange, ExchangeLine::kSeparator, "-");
  blank(sundry);
  blank(section_title);
  blank(operation_type_heading);
  blank(operation_heading);
  blank(summary_title);
  put(summary_title, SummaryLines::kTitle, "RESUMEN :");
  blank(instrument_label);
  blank(instrument_total);
  blank(column_total);
}

}  // namespace oquz::programs::cash_journal
