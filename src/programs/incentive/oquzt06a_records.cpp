// Builders of the records the savings-incentive run writes: each sets every
// byte the run owns in the record, through the record's named fields, and
// stamps it with the writer's stamp.
#include "programs/incentive/oquzt06a_records.hpp"

#include <algorithm>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "core/layout.hpp"

namespace oquz::programs {

namespace {

using core::at;

constexpr int kAmountScale = 2;

// The builders pass "" to blank a field with spaces.
void put_text(Area record, Field field, std::string_view text) { core::write_text(at(record, field), text); }
void put_digits(Area record, Field field, std::uint64_t value) { core::write_digits(at(record, field), value); }
// For unsigned codes, dates and times. Amounts go through put_amount(), which writes the signed
// form.
void put_packed(Area record, Field field, std::uint32_t value) {
  core::write_packed(at(record, field), static_cast<std::int64_t>(value), false);
}
// Extra decimals are cut: 12.349 is stored as 12.34. Callers that want rounding must do it
// beforehand.
void put_amount(Area record, Field field, core::Decimal amount) {
  core::write_decimal(at(record, field), Encoding::kSignedPacked, kAmountScale, amount, core::Rounding::kTruncate);
}
// The savings-account key: exactly its 21 bytes.
void put_key(Area record, ConstArea account_key) {
  const Area key = at(record, kSavingsAccountKeyField);
  // Checked before any byte is copied, since the copy below runs over the whole given key and a
  // longer one would run into the fields that follow.
  if (account_key.size() != key.size()) core::field_outside_area(account_key.size(), kSavingsAccountKeyField);
  std::copy(account_key.begin(), account_key.end(), key.begin());
}
// Copies raw bytes without conversion, so both fields need the same encoding. The shorter width
// decides: 5 bytes copied into an 8-byte field leave its last 3 bytes as they were.
void copy_field(Area to, Field to_field, ConstArea from, Field from_field) {
  const ConstArea source = at(from, from_field);
  const Area target = at(to, to_field);
  std::copy_n(source.begin(), std::min(source.size(), target.size()), target.begin());
}

// The writer's stamp into the stamp fields that layout R has: user and stamp
// codes always; the time, the "1" flag and the processing date where the
// layout holds them.
template <typename R>
void put_stamp(Area record, const WriterStamp& stamp) {
  put_packed(record, R::kStampUser, stamp.user_code);
  put_packed(record, R::kStampCode, stamp.stamp_code);
  // The layout is asked by member name at compile time. A layout without the member simply skips
  // the line, so renaming kStampTime in one layout would end its time stamp without a compile
  // error.
  if constexpr (requires { R::kStampTime; }) put_packed(record, R::kStampTime, stamp.time);
  if constexpr (requires { R::kStampFlag; }) put_text(record, R::kStampFlag, "1");
  if constexpr (requires { R::kStampDate; }) put_packed(record, R::kStampDate, stamp.process_date);
}

std::uint32_t read_u32_digits(ConstArea common_area, Field field) {
  return static_cast<std::uint32_t>(core::read_digits(at(common_area, field)));
}

}  // namespace

// The codes and the processing date come from the common area. Time and computer date are passed
// in, so that a caller can use one clock reading for several records.
WriterStamp writer_stamp(ConstArea common_area, std::uint32_t time, std::uint32_t today) {
  namespace ca = core::ca;
  return WriterStamp{.user_code = read_u32_digits(common_area, ca::kUserCode),
                     .stamp_code = read_u32_digits(common_area, ca::kStampCode),
                     .process_date = read_u32_digits(common_area, ca::kProcessDate),
                     .time = time,
                     .today = today};
}

// Gives an account its first balance record, with nothing granted and nothing averaged.
void build_new_balance_record(Area record, ConstArea account_key) {
  using R = IncentiveBalanceRecord;
  put_key(record, account_key);
  // Zeros give month 00, which month_to_average() answers with no month, so the account is not
  // averaged until a real period start is stored.
  put_digits(record, R::kNextPeriodStart, 0);
  put_digits(record, R::kOpeningIncentiveDate, 0);
  put_text(record, R::kOpeningMarker, R::kMarkerNotGranted);
  // Packed fields need a packed zero; spaces or "0" characters would not read as an amount. The
  // filler in the list is held the same way.
  for (Field amount : {R::kOpeningPercentageUsed, R::kOpeningIncentiveTotal, R::kPeriodEndBalance, R::kLastAverage,
                       R::kAccumulatedIncentive, R::kFiller084}) {
    put_amount(record, amount, core::Decimal());
  }
  // No writer's values are given here; a later stamp_balance_record() with the real stamp
  // overwrites these fields.
  stamp_balance_record(record, WriterStamp{});
}

// Touches the stamp fields alone, so it can follow any change to the record without disturbing the
// amounts.
void stamp_balance_record(Area record, const WriterStamp& stamp) {
  using R = IncentiveBalanceRecord;
  put_stamp<R>(record, stamp);
}

// Builds the savings movement for a credited incentive. The result is also the source for
// build_history_record(), so it has to be complete, stamp included, before that is called.
void build_incentive_movement(Area record, ConstArea account_key, const IncentiveMovement& movement,
                              const WriterStamp& stamp) {
  using R = SavingsMovementRecord;
  put_key(record, account_key);
  // The movement's own date comes from the caller and may differ from the processing date, which
  // is written separately further down from the stamp.
  put_digits(record, R::kSavingsMovementDate, movement.movement_date);
  put_text(record, R::kFiller029, "00000001");
  put_text(record, R::kFiller037, "000");
  put_text(record, R::kSavingsMovementCode, R::kIncentiveMovementCode);
  put_text(record, R::kFiller042, "4");
  put_text(record, R::kFiller043, "00000000");
  put_digits(record, R::kOperationNumber, movement.operation_number);
  put_text(record, R::kFiller057, "000");
  for (Field blank : {R::kFiller060, R::kFiller080, R::kFiller090}) put_text(record, blank, "");
  put_amount(record, R::kSavingsMovementAmount, movement.amount);
  put_text(record, R::kFiller113, "00000000");
  put_digits(record, R::kProcessDate, stamp.process_date);
  put_text(record, R::kDescription, R::kIncentiveDescription);
  put_text(record, R::kFiller154, "1");
  put_stamp<R>(record, stamp);
}

// Takes the key, reference, operation number, amount and codes from the finished movement instead
// of from the caller, so the two records cannot disagree. The period date and history type are not
// taken from it and are passed in.
void build_history_record(Area record, ConstArea movement, std::uint32_t period_end_date,
                          std::string_view history_type, const WriterStamp& stamp) {
  using H = IncentiveHistoryRecord;
  using M = SavingsMovementRecord;
  copy_field(record, H::kSavingsAccountKey, movement, M::kSavingsAccountKey);
  put_digits(record, H::kProcessDate, stamp.process_date);
  copy_field(record, H::kMovementReference, movement, M::kMovementReference);
  put_digits(record, H::kPeriodDate, period_end_date);
  put_text(record, H::kHistoryType, history_type);
  put_digits(record, H::kFiller053, 0);
  copy_field(record, H::kOperationNumber, movement, M::kOperationNumber);
  // The packed bytes are copied as they stand, so the amount is not converted or truncated a
  // second time.
  copy_field(record, H::kIncentive, movement, M::kSavingsMovementAmount);
  copy_field(record, H::kFiller073, movement, M::kFiller113);
  // The movement's user and stamp codes, as they stand, into the two stamp
  // fields that follow one another here too.
  static_assert(H::kStampUser.end() == H::kStampCode.offset &&
                H::kStampUser.width + H::kStampCode.width == M::kStampCodes.width);
  copy_field(record, Field{H::kStampUser.offset, M::kStampCodes.width, Encoding::kBytes}, movement, M::kStampCodes);
  put_text(record, H::kStampFlag, "1");
  // Comes from the stamp argument, not from the movement, so pass the same stamp that the movement
  // was built with.
  put_packed(record, H::kStampDate, stamp.process_date);
}

// Builds the line that shows the incentive together with the balance it leads to. The new balance
// is taken as given; nothing here adds the incentive to it.
void build_new_balance_line(Area record, ConstArea account_key, const NewBalanceLine& line,
                            const WriterStamp& stamp) {
  using R = NewBalanceLineRecord;
  put_key(record, account_key);
  put_digits(record, R::kMovementDate, line.movement_date);
  put_text(record, R::kFiller029, "24595950");
  // Reads the office back out of this same record's key, so put_key() must already have run.
  copy_field(record, R::kOffice, record, Field{SavingsAccountKey::kOffice});
  put_text(record, R::kMovementCode, SavingsMovementRecord::kIncentiveMovementCode);
  put_text(record, R::kFiller042, "4");
  put_text(record, R::kFiller043, "000000");
  put_digits(record, R::kOperationNumber, line.operation_number);
  put_text(record, R::kFiller055, "000");
  for (Field blank : {R::kFiller058, R::kFiller078}) put_text(record, blank, "");
  put_amount(record, R::kIncentive, line.incentive);
  put_amount(record, R::kNewBalance, line.new_balance);
  put_text(record, R::kFiller104, "00000000");
  put_text(record, R::kFiller112, "1");
  put_stamp<R>(record, stamp);
  // Drops the century from the computer's date: 20240315 becomes 240315. This is the clock's day,
  // which may differ from the processing date in the common stamp.
  put_packed(record, R::kStampComputerDate, stamp.today % 1000000);
}

void build_term_record(Area record, ConstArea account_key, const TermValues& term, const WriterStamp& stamp) {
  using R = TermRecord;
  // Gives "0" to the bytes that no line below sets. It has to come first, because it would wipe
  // anything written before it.
  std::fill(record.begin(), record.end(), '0');
  put_key(record, account_key);
  put_digits(record, R::kTermDate, term.term_date);
  put_digits(record, R::kPeriodEndDate, term.period_end_date);
  put_text(record, R::kFiller037, "00");
  put_text(record, R::kFiller039, "10");
  put_digits(record, R::kOperationNumber, term.operation_number);
  put_text(record, R::kFiller047, "000");
  // These fields need spaces, so they are blanked again after the fill with "0".
  for (Field blank : {R::kFiller050, R::kFiller070, R::kFiller082}) put_text(record, blank, "");
  put_text(record, R::kFiller080, "00");
  put_amount(record, R::kIncentive, term.incentive);
  put_text(record, R::kFiller105, "0000000000");
  put_text(record, R::kFiller115, "00000000");
  put_text(record, R::kFiller123, "000000");
  put_stamp<R>(record, stamp);
}

// The rest of the account record is left alone; changes to its balances or dates are the caller's
// to make.
void stamp_savings_account(Area record, const WriterStamp& stamp) {
  using R = SavingsAccountRecord;
  put_stamp<R>(record, stamp);
}

// Sets the key fields alone, leaving the number and stamp in place for the read to replace. A
// process date of 20240315 gives 2024, then 24, so the period is "0024"; dates of 2025 move on to
// another counter.
void build_operation_number_key(Area record, std::uint32_t process_date) {
  using R = OperationNumberRecord;
  put_text(record, R::kCompany, R::kCounterCompany);
  put_text(record, R::kFiller004, "");
  // "00" and the year within its century: characters 3-4 of YYYYMMDD.
  put_digits(record, R::kPeriod, process_date / 10000 % 100);
}

// Call it after the counter has been read, because the read fills the same record and would
// replace the stamp.
void stamp_operation_number_record(Area record, const WriterStamp& stamp) {
  using R = OperationNumberRecord;
  put_stamp<R>(record, stamp);
}

// Turns one text line into a table entry, field by field at the same offsets. Bytes of the entry
// outside the listed fields are not written.
void convert_capitalization_record(ConstArea line, Area entry) {
  std::array<char, CapitalizationRecord::kSize> padded;
  padded.fill(' ');
  // A short line keeps the spaces behind it, so every field can be addressed within the full size;
  // whatever a longer line has beyond that size is ignored.
  std::copy_n(line.begin(), std::min(line.size(), padded.size()), padded.begin());
  for (Field field : CapitalizationRecord::kFields) {
    // Reading and writing back as a number leaves proper digit characters in the entry, which a
    // plain byte copy would not ensure.
    put_digits(entry, field, core::read_digits(at(ConstArea(padded), field)));
  }
}

}  // namespace oquz::programs
