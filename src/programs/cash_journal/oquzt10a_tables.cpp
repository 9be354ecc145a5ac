// The cash journal's rule tables (see oquzt10a_tables.hpp).
#include "programs/cash_journal/oquzt10a_tables.hpp"

#include <algorithm>

#include "core/decimal.hpp"
#include "core/encoding.hpp"
#include "core/layout.hpp"
#include "programs/cash_journal/cash_movement.hpp"

namespace oquz::programs::cash_journal {

namespace {

using R = CashMovementRecord;


// The comparison on which the rule tables below rest; matches and condition add their own
// wildcards on top of it.
bool is(ConstArea record, core::Field field, std::string_view value) {
  return core::text_equals(core::at(record, field), value);
}
// An empty VALUE matches anything.
bool matches(ConstArea record, core::Field field, std::string_view value) {
  return value.empty() || is(record, field, value);
}

// Sign reversal: class, the sub-codes of the row, how many of the first
// amounts are negated, and the income/expense flag the row sets (none when
// empty).
struct SignRow {
  std::string_view class_code;
  std::array<std::string_view, 5> sub_codes;  // the empty ones unused
  // Counted from amount 1: with 5, amounts 1 to 5 change sign and the later ones keep theirs.
  std::size_t amounts;
  std::string_view in_out;
};
// No class and sub-code pair occurs in two rows, so the order of the rows does not matter. Keep it
// so, since reverse_signs stops at the first match.
constexpr SignRow kSignRows[] = {
    {"003", {"04", "05", "06", "07", "19"}, 5, ""},
    {"004", {"13"}, 7, "1"},
    {"005", {"96"}, 5, "1"},
    {"005", {"97"}, 5, "2"},
    {"007", {"02"}, 5, ""},
    {"008", {"05", "06"}, 5, ""},
};

// Re-coding: the conditions (empty: any) and the new sub-code and flag.
enum class CurrencyTest : std::uint8_t { kAny, kAboveNational, kNational };
// Unlike a sign row, a match here does not end the search, so a row sees the sub-code that earlier
// rows wrote.
struct RecodeRow {
  std::string_view class_code;
  std::string_view sub_code;
  std::string_view operation_type;
  CurrencyTest currency;
  std::string_view new_sub_code;
  std::string_view new_in_out;
};
// No row tests for a sub-code that the table itself writes (01, 02, 12, 18), so a re-coded record
// is not caught again by its sub-code. The row for operation type 0000 tests no sub-code and
// therefore wins: class 003 with sub-code 15 first becomes 02 with flag 2, then 01 with flag 1.
// With sub-code 05 it becomes 01 before the 05 row is reached.
constexpr RecodeRow kRecodeRows[] = {
    {"003", "04", "", CurrencyTest::kAny, "01", "1"},
    {"003", "15", "", CurrencyTest::kAny, "02", "2"},
    {"", "", "0000", CurrencyTest::kAny, "01", "1"},
    {"003", "05", "", CurrencyTest::kAny, "02", "2"},
    {"003", "19", "", CurrencyTest::kAny, "18", "1"},
    {"003", "06", "", CurrencyTest::kAny, "02", "2"},
    {"003", "07", "", CurrencyTest::kAny, "01", "1"},
    {"008", "05", "", CurrencyTest::kAboveNational, "01", "1"},
    {"008", "06", "", CurrencyTest::kAboveNational, "02", "2"},
    {"008", "05", "", CurrencyTest::kNational, "01", "2"},
    {"008", "06", "", CurrencyTest::kNational, "02", "1"},
    {"004", "13", "", CurrencyTest::kAny, "12", "1"},
};

// Instrument rules. A column's content: spaces, a literal, or a field of
// the record (left-aligned, spaces after).
struct Source {
  // Used only when field holds no value; fill looks at field first.
  std::string_view literal;
  std::optional<core::Field> field;
};
constexpr Source kSpaces{"", std::nullopt};
constexpr Source literal(std::string_view text) { return Source{text, std::nullopt}; }
constexpr Source field(core::Field f) { return Source{"", f}; }

// A condition's parts, each empty when the rule does not test it; a leading
// "!" means "not equal".
struct InstrumentRule {
  // All parts must hold together for the rule to apply. The lines mask then says which detail
  // lines receive the three sources.
  std::string_view instrument;
  std::string_view operation_code;
  std::string_view class_code;
  std::string_view sub_code;
  bool cheque_given;  // CASH-CHEQUE not "0000000000"
  unsigned lines;  // a bit per DetailLine
  Source bank;
  Source account;
  Source cheque;
};

// The enum value is the bit number and, in instrument_columns, also the index of the line, so the
// DetailLine values must run from 0 to kDetailLineCount - 1.
constexpr unsigned bit(DetailLine line) { return 1u << static_cast<unsigned>(line); }
constexpr unsigned kD = bit(DetailLine::kDeposit), kG = bit(DetailLine::kGeneral), kT = bit(DetailLine::kTransfer),
                   kS = bit(DetailLine::kSundry), kE = bit(DetailLine::kExchange);
// Order matters, because each matching rule is applied and a later one overwrites an earlier one.
// For instrument 4, operation and class 003 and sub-code 15, the general line first gets COM and
// the account, then O.P, spaces and the cheque from the later rule. That rule leaves out kT, so
// the transfer line keeps COM. Moving the O.P rule above the instrument 4 rules would lose its
// effect.
constexpr InstrumentRule kInstrumentRules[] = {
    {"1", "!003", "!003", "", false, kD | kG | kS, field(R::kBank), field(R::kAccount),
     field(R::kCheque)},
    {"1", "", "008", "", false, kE, literal("CHE"), field(R::kCheque), kSpaces},
    {"", "", "003", "", true, kD | kG | kS, literal("O.P"), kSpaces, field(R::kCheque)},
    {"2", "", "", "", false, kD | kG | kT | kS, literal("GER"),
     field(R::kAccount), kSpaces},
    {"2", "", "", "", false, kE, literal("GER"), field(R::kCheque), kSpaces},
    {"3", "", "", "", false, kD | kG | kT | kS | kE, kSpaces,
     literal("EFECTIVO"), kSpaces},
    {"4", "", "", "", false, kD | kG | kT | kS, literal("COM"),
     field(R::kAccount), kSpaces},
    {"4", "", "", "", false, kE, literal("COM"), field(R::kCheque), kSpaces},
    {"5", "", "", "", false, kD | kG | kT | kS, literal("TRA"),
     field(R::kAccount), kSpaces},
    {"5", "", "", "", false, kE, literal("TRA"), field(R::kCheque), kSpaces},
    {"4", "003", "003", "15", false, kD | kG | kS, literal("O.P"), kSpaces,
     field(R::kCheque)},
    {"", "", "003", "20", false, kD | kG | kS, literal("O.P"), kSpaces,
     field(R::kCheque)},
};

// The empty test must come first, since front() on an empty view is undefined. For "!003" the mark
// is cut off and the result of comparing with "003" is inverted.
bool condition(ConstArea record, core::Field f, std::string_view value) {
  if (value.empty()) return true;
  if (value.front() == '!') return !is(record, f, value.substr(1));
  return is(record, f, value);
}

// When cheque_given is false the cheque number is not looked at; it does not demand that the
// cheque be missing.
bool applies(ConstArea record, const InstrumentRule& rule) {
  return condition(record, R::kInstrument, rule.instrument) &&
         condition(record, R::kOperationCode, rule.operation_code) &&
         condition(record, R::kClass, rule.class_code) && condition(record, R::kSubCode, rule.sub_code) &&
         (!rule.cheque_given || !is(record, R::kCheque, "0000000000"));
}

// Writes the column as a whole, so a source of spaces also clears what an earlier rule put there.
template <std::size_t N>
void fill(ConstArea record, std::array<char, N>& column, const Source& source) {
  const Area out(column);
  if (source.field) {
    core::write_text(out, core::read_text(core::at(record, *source.field)));
  } else {
    core::write_text(out, source.literal);
  }
}

// The means of payment of each instrument; "1" is decided apart.
struct InstrumentMeans {
  char instrument;
  Means means;
};
// Instruments not listed here get no summary cell. The entry for '1' is a default that
// summary_cell replaces for one combination of class and operation.
constexpr InstrumentMeans kInstrumentMeans[] = {
    {'1', Means::kCheque}, {'2', Means::kManagerCheque}, {'3', Means::kCash},
    {'4', Means::kVoucher}, {'5', Means::kTransfer},
};

struct SectionRow {
  std::string_view class_code;
  SectionTitle title;
};
// The numerals are padded to seven characters, so the names line up and the underlines, indented
// by seven spaces, start below them. Class 009 has the same text in both parts.
constexpr SectionRow kSections[] = {
    {"001", {"I.-    MOVIMIENTOS DE CAJERO", "       ----------- -- ------"}},
    {"002", {"II.-   APORTACIONES", "       ------------"}},
    {"003", {"III.-  CUENTAS DE DEPOSITOS", "       -------- ------- --------------- ----- -----------"}},
    {"004", {"IV.-   CREDITOS", "       --------"}},
    {"005", {"V.-    VARIOS", "       ------"}},
    {"006", {"VI.-   GIROS Y TRANSFERENCIAS", "       ----- - --------------"}},
    {"007", {"VII.-  ACOPIO DE PRODUCTOS", "       ------ -- ---------"}},
    {"008", {"VIII.- COMPRA/VENTA MONEDA EXTRANJERA", "       ------------ ------ ----------"}},
    {"009", {"IX.-", "IX.-"}},
};

// Indexed by the numeric value of Means, so the texts must stand in the order of that enum. A
// missing text would compile and leave an empty label at the end.
constexpr std::array<std::string_view, kMeansCount> kOfficeLabels{
    "EFECTIVO", "CHEQUES", "CH.GERENCIA", "ORDENES PAGO/CHEQUES", "COMPROBANTE", "TRANSFERENCIA ELECTRONICA"};
// Differs from the office labels only in the fourth text, and depends on the order of Means in the
// same way.
constexpr std::array<std::string_view, kMeansCount> kCashierLabels{
    "EFECTIVO", "CHEQUES", "CH.GERENCIA", "ORDENES DE PAGO", "COMPROBANTE", "TRANSFERENCIA ELECTRONICA"};

}  // namespace

// Amounts are numbered from 1, so number 1 reads entry 0. Number 0 wraps to a huge index, which
// the checked at() rejects with an exception, as it does a number past the last amount.
std::int64_t amount(ConstArea record, std::size_t number) {
  return core::read_packed(core::at(record, R::kAmounts.at(number - 1)));
}

// Cuts the value to 15 digits before packing it, so callers can pass a plain sum. Higher digits
// are dropped without any signal.
void set_amount(Area record, std::size_t number, std::int64_t value) {
  core::write_packed(core::at(record, R::kAmounts.at(number - 1)), keep_15_digits(value), true);
}

// For example, 1234567890123456 becomes 234567890123456: the leading digit is lost, and the value
// is not rounded or capped.
std::int64_t keep_15_digits(std::int64_t value) { return core::keep_low_digits(value, 15); }

// Adds amounts 1 to 5 only. For class 004 the later amounts count only once fold_further_charges
// has added them to amount 5. Five values of 15 digits fit easily in 64 bits, so the cut is needed
// only at the end.
std::int64_t line_total(ConstArea record) {
  std::int64_t total = 0;
  for (std::size_t n = 1; n <= 5; ++n) total += amount(record, n);
  return keep_15_digits(total);
}

// For class 004, amounts of 100 in 1 and 20 in 7 become 120 and 0. For class 002, amount 1 goes
// into amount 2, from where move_amount_2_to_1 can bring the sum back. Other classes are left
// unchanged.
void fold_amounts_as_read(Area record) {
  if (is(record, R::kClass, "004")) {
    set_amount(record, 1, amount(record, 1) + amount(record, 7));
    // Without this, fold_further_charges would add the same amount a second time, into amount 5.
    set_amount(record, 7, 0);
  } else if (is(record, R::kClass, "002")) {
    set_amount(record, 2, amount(record, 2) + amount(record, 1));
    set_amount(record, 1, 0);
  }
}

// Adds amounts 6 and up to amount 5 but does not clear them, so a second call on the same record
// would count them again.
void fold_further_charges(Area record) {
  if (!is(record, R::kClass, "004")) return;
  std::int64_t sum = amount(record, 5);
  for (std::size_t n = 6; n <= R::kAmountCount; ++n) sum += amount(record, n);
  set_amount(record, 5, sum);
}

// Applies at most one row. It relies on the original sub-code, so it has to run before recode:
// class 003 with sub-code 04 is negated here, but once re-coded to 01 it matches no row. A second
// call would turn the signs back.
void reverse_signs(Area record) {
  for (const SignRow& row : kSignRows) {
    if (!is(record, R::kClass, row.class_code)) continue;
    // Unused slots are skipped, so they cannot match a record.
    const bool sub_code = std::any_of(row.sub_codes.begin(), row.sub_codes.end(),
                                      [&](std::string_view s) { return !s.empty() && is(record, R::kSubCode, s); });
    if (!sub_code) continue;
    for (std::size_t n = 1; n <= row.amounts; ++n) set_amount(record, n, -amount(record, n));
    if (!row.in_out.empty()) core::write_text(core::at(record, R::kInOut), row.in_out);
    return;
  }
}

// Overwrites amount 1 instead of adding to it. For class 002, fold_amounts_as_read must therefore
// have added amount 1 to amount 2 beforehand. A second call would set amount 1 to zero, as amount
// 2 is already cleared.
void move_amount_2_to_1(Area record) {
  const ConstArea class_code = core::at(ConstArea(record), R::kClass);
  for (std::string_view c : {"002", "003", "007", "008"}) {
    if (core::text_equals(class_code, c)) {
      set_amount(record, 1, amount(record, 2));
      set_amount(record, 2, 0);
      return;
    }
  }
}

// Goes through the whole table without stopping, each row testing the record as the rows before it
// left it.
void recode(Area record) {
  for (const RecodeRow& row : kRecodeRows) {
    if (!matches(record, R::kClass, row.class_code) || !matches(record, R::kSubCode, row.sub_code) ||
        !matches(record, R::kOperationType, row.operation_type)) {
      continue;
    }
    const std::string_view currency = core::read_text(core::at(ConstArea(record), R::kCurrency));
    // Compares as text, so "001" is above "000". A blank currency sorts below "000" and passes
    // neither this test nor the next.
    if (row.currency == CurrencyTest::kAboveNational && !(currency > std::string_view("000"))) continue;
    if (row.currency == CurrencyTest::kNational && currency != "000") continue;
    core::write_text(core::at(record, R::kSubCode), row.new_sub_code);
    core::write_text(core::at(record, R::kInOut), row.new_in_out);
  }
}

// Returns one set of columns per detail line, indexed by DetailLine, without knowing which line
// will be printed. A line that no rule reaches keeps its spaces.
std::array<InstrumentColumns, kDetailLineCount> instrument_columns(ConstArea record) {
  std::array<InstrumentColumns, kDetailLineCount> lines;
  for (InstrumentColumns& line : lines) {
    line.bank.fill(' ');
    line.account.fill(' ');
    line.cheque.fill(' ');
  }
  for (const InstrumentRule& rule : kInstrumentRules) {
    if (!applies(record, rule)) continue;
    for (std::size_t which = 0; which < kDetailLineCount; ++which) {
      if ((rule.lines & (1u << which)) == 0) continue;
      InstrumentColumns& line = lines[which];
      // The three columns are replaced together, so a line never mixes the bank of one rule with
      // the account of another.
      fill(record, line.bank, rule.bank);
      fill(record, line.account, rule.account);
      fill(record, line.cheque, rule.cheque);
    }
  }
  return lines;
}

// Returns nothing for an unlisted instrument or a flag other than 1 or 2, so callers must test the
// result. The flag may have been set by reverse_signs or recode; called before them, this can pick
// the other side.
std::optional<Cell> summary_cell(ConstArea record) {
  const char instrument = core::at(record, R::kInstrument)[0];
  const auto found = std::find_if(std::begin(kInstrumentMeans), std::end(kInstrumentMeans),
                                  [&](const InstrumentMeans& row) { return row.instrument == instrument; });
  if (found == std::end(kInstrumentMeans)) return std::nullopt;
  Means means = found->means;
  // Instrument 1 with class and operation both 003 counts as a payment order. With flag 2 the cell
  // is then payment order, expense; with any other class it stays cheque, expense.
  if (instrument == '1' && is(record, R::kClass, "003") && is(record, R::kOperationCode, "003")) {
    means = Means::kPaymentOrder;
  }
  if (is(record, R::kInOut, "1")) return Cell{means, Side::kIncome};
  if (is(record, R::kInOut, "2")) return Cell{means, Side::kExpense};
  return std::nullopt;
}

// Takes the class code itself, not the whole record. An unknown class gives two empty texts, not
// an error.
SectionTitle section_title(ConstArea class_code) {
  for (const SectionRow& row : kSections) {
    if (core::text_equals(class_code, row.class_code)) return row.title;
  }
  return SectionTitle{"", ""};
}

// The index is not checked, so means must be a real column value below kMeansCount; the cashier
// version has the same condition.
std::string_view office_summary_label(Means means) { return kOfficeLabels[static_cast<std::size_t>(means)]; }
std::string_view cashier_summary_label(Means means) { return kCashierLabels[static_cast<std::size_t>(means)]; }

}  // namespace oquz::programs::cash_journal
