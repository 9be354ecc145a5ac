// The cash journal's rules as data, each table in the order its rows are
// tried: the sign reversal of a movement's amounts, the means-of-payment
// columns of the detail lines, the re-coding of sub-code and income/expense
// flag before totalling, the summary cell a movement reaches, the section
// titles and the summary groups. Each rule works on the journal's copy of
// a CASH-MOVEMENT-RECORD.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/area.hpp"

namespace oquz::programs::cash_journal {

// Amount I (1 to 14) of the movement, in units of its two decimals.
std::int64_t amount(ConstArea record, std::size_t number);
void set_amount(Area record, std::size_t number, std::int64_t value);
// A sum kept in 15 digits, as the packed fields and totals hold it.
std::int64_t keep_15_digits(std::int64_t value);
// Amounts 1 to 5 added: LINE-TOTAL.
std::int64_t line_total(ConstArea record);

// Amount folding as the movement is read: class "004" takes amount 7 into
// amount 1, class "002" amount 1 into amount 2.
void fold_amounts_as_read(Area record);
// Class "004": amounts 6 to 14 folded into amount 5.
void fold_further_charges(Area record);
// The sign reversal table: the first row whose class and sub-code match
// negates its amounts and may set the income/expense flag.
void reverse_signs(Area record);
// Classes "002", "003", "007", "008": amount 2 printed as amount 1.
void move_amount_2_to_1(Area record);
// The re-coding table, every row tried in order on what the earlier left.
void recode(Area record);

// The detail lines whose means-of-payment columns the instrument rules fill.
enum class DetailLine : std::uint8_t { kDeposit, kGeneral, kTransfer, kSundry, kExchange };
inline constexpr std::size_t kDetailLineCount = 5;

// The bank, account and cheque columns of one line as the rules leave them.
struct InstrumentColumns {
  std::array<char, 3> bank;
  std::array<char, 20> account;
  std::array<char, 10> cheque;
};
// The columns of the five lines for the movement: first spaces, then every
// rule of the table that matches, in order, a later one overwriting.
std::array<InstrumentColumns, kDetailLineCount> instrument_columns(ConstArea record);

// The means of payment of the summaries, in their printing order.
enum class Means : std::uint8_t { kCash, kCheque, kManagerCheque, kPaymentOrder, kVoucher, kTransfer };
inline constexpr std::size_t kMeansCount = 6;
enum class Side : std::uint8_t { kIncome, kExpense };
struct Cell {
  Means means;
  Side side;
};
// The summary cell the movement's total reaches (the same choice for the
// office and the cashier table): instrument "1" is a payment order in class
// "003" with operation code "003" and a cheque otherwise; the side is the
// income/expense flag "1" or "2". No cell for any other instrument or flag.
std::optional<Cell> summary_cell(ConstArea record);

// A section's title and underline (58 characters each, spaces after the
// text); both spaces for a class outside "001" to "009".
struct SectionTitle {
  std::string_view title;
  std::string_view underline;
};
SectionTitle section_title(ConstArea class_code);

// The label of a group of the office summary and of the cashier summary.
std::string_view office_summary_label(Means means);
std::string_view cashier_summary_label(Means means);

}  // namespace oquz::programs::cash_journal
