// The records the incentive run writes, byte for byte, against images
// written by hand from their layouts.
#include "programs/incentive/oquzt06a_records.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/common_area.hpp"
#include "core/encoding.hpp"

namespace oquz::programs {
namespace {

using namespace std::string_literals;
using core::Encoding;

// The 21-character account key that opens each account record below.
const std::string kKey = "0001002101000" "00012345";
// The stamp of every test: user 12345678, stamp 87654321, processing date
// 30 November 2026, time 14:30:25.12, the computer's date 26 December 2026.
const WriterStamp kStamp{.user_code = 12345678, .stamp_code = 87654321, .process_date = 20261130,
                         .time = 14302512, .today = 20261226};
// Unsigned packed: two digits to a byte and the sign f in the last half byte. Five bytes hold nine
// digits, so 12345678 gains a leading zero and becomes 01 23 45 67 8f.
const std::string kUser = "\x01\x23\x45\x67\x8f"s;
const std::string kStampCode = "\x08\x76\x54\x32\x1f"s;
const std::string kProcess = "\x02\x02\x61\x13\x0f"s;
const std::string kTime = "\x01\x43\x02\x51\x2f"s;
// The computer's date is packed without its century, so 20261226 becomes 261226 with three leading
// zeros.
const std::string kToday = "\x00\x02\x61\x22\x6f"s;  // 261226
// The s suffix is essential in these constants: without it the text would end at the first zero
// byte, and this one would be empty.
const std::string kZero5 = "\x00\x00\x00\x00\x0f"s;
// Signed packed S9(13)V99: 1,234.50, 10,000.00, -0.40 and zero.
const std::string k1234_50 = "\x00\x00\x00\x00\x01\x23\x45\x0c"s;
// Eight bytes hold fifteen digits and a sign, c for plus and d for minus. The point is not stored:
// 10,000.00 is the digits 1000000 followed by c.
const std::string k10000_00 = "\x00\x00\x00\x00\x10\x00\x00\x0c"s;
const std::string kMinus0_40 = "\x00\x00\x00\x00\x00\x00\x04\x0d"s;
// A signed zero ends in c, unlike the f of the unsigned kZero5, so the two kinds cannot stand in
// for each other even where only zeros are expected.
const std::string kZero8 = "\x00\x00\x00\x00\x00\x00\x00\x0c"s;

// Digits first, then the number of decimals: 123450 with 2 is 1,234.50.
const core::Decimal k1234_50Value(123450, 2);

std::string spaces(std::size_t n) { return std::string(n, ' '); }
// Records start full of x, a character no expected field contains, so a byte that a builder
// forgets to write shows up in the comparison.
std::string area(std::size_t size) { return std::string(size, 'x'); }

// Serves twice: as the expected result of the movement test and as the input of the history test.
// It carries two dates, the movement's 20261201 and the stamp's processing date 20261130.
std::string movement_image() {
  return kKey + "20261201" + "00000001" + "000" + "01" + "4" + "00000000" + "000042" + "000" + spaces(45) +
         k1234_50 + "00000000" + "20261130" + "VESPADRINO COLMAR TUSCO  " + "1" + kUser + kStampCode + "1" +
         kProcess;
}

TEST(IncentiveRecords, IncentiveMovement) {
  std::string record = area(SavingsMovementRecord::kSize);
  build_incentive_movement(record, kKey, {.movement_date = 20261201, .operation_number = 42, .amount = k1234_50Value},
                           kStamp);
  // The hand-written image is measured first, and ASSERT stops the test there, so a miscounted
  // image is not mistaken for a wrong record.
  ASSERT_EQ(movement_image().size(), SavingsMovementRecord::kSize);
  EXPECT_EQ(record, movement_image());
}

// The builder gets no key, operation number or amount of its own, so kKey, 000042 and 1,234.50 in
// the result must have been taken from the movement. A change to the movement's layout therefore
// reaches this record too.
TEST(IncentiveRecords, HistoryRecordFromItsMovement) {
  const std::string movement = movement_image();
  std::string record = area(IncentiveHistoryRecord::kSize);
  build_history_record(record, movement, 20261130, IncentiveHistoryRecord::kTypeBalance, kStamp);
  const std::string expected = kKey + "20261130" + "0000000100001" + "20261130" + "002" + "000000" + "000042" +
                               k1234_50 + "00000000" + kUser + kStampCode + "1" + kProcess;
  ASSERT_EQ(expected.size(), IncentiveHistoryRecord::kSize);
  EXPECT_EQ(record, expected);
}

TEST(IncentiveRecords, NewBalanceLine) {
  std::string record = area(NewBalanceLineRecord::kSize);
  build_new_balance_line(record, kKey,
                         {.movement_date = 20261201, .operation_number = 42, .incentive = k1234_50Value,
                          .new_balance = core::Decimal(1000000, 2)},
                         kStamp);
  // The incentive comes before the new balance. The 24595950 behind the movement date is in none
  // of the arguments; in particular it is not the stamp's time. The record ends with the
  // computer's date in packed form, where the other stamped records end with the processing date.
  const std::string expected = kKey + "20261201" + "24595950" + "002" + "01" + "4" + "000000" + "000042" + "000" +
                               spaces(30) + k1234_50 + k10000_00 + "00000000" + "1" + kUser + kStampCode + "1" +
                               kToday;
  ASSERT_EQ(expected.size(), NewBalanceLineRecord::kSize);
  EXPECT_EQ(record, expected);
}

TEST(IncentiveRecords, TermRecord) {
  std::string record = area(TermRecord::kSize);
  // A negative incentive checks that the sign survives: -0.40 must end in d.
  build_term_record(record, kKey,
                    {.term_date = 20271231, .period_end_date = 20261130, .operation_number = 42,
                     .incentive = core::Decimal(-40, 2)},
                    kStamp);
  // The term date precedes the period's end date. In the closing stamp the mark 1 stands before
  // the time, whereas the balance and savings account records have it after the time.
  const std::string expected = kKey + "20271231" + "20261130" + "00" + "10" + "000042" + "000" + spaces(30) + "00" +
                               spaces(15) + kMinus0_40 + "0000000000" + "00000000" + "000000" + kUser +
                               kStampCode + "1" + kTime + kProcess;
  ASSERT_EQ(expected.size(), TermRecord::kSize);
  EXPECT_EQ(record, expected);
}

TEST(IncentiveRecords, CreatedIncentiveRecordThenStamped) {
  std::string record = area(IncentiveBalanceRecord::kSize);
  // A new record has its key, zeros in the sign form each field needs, and the mark 1. User, stamp
  // code, time and date stay zero until stamp_balance_record() fills them.
  build_new_balance_record(record, kKey);
  const std::string created = kKey + "00000000" + "00000000" + "0000000" + kZero8 + kZero8 + kZero8 + kZero8 +
                              kZero8 + kZero8 + kZero5 + kZero5 + kZero5 + "1" + kZero5;
  ASSERT_EQ(created.size(), IncentiveBalanceRecord::kSize);
  EXPECT_EQ(record, created);

  stamp_balance_record(record, kStamp);
  // The first 92 bytes are the key (21), the zero digits (23) and six amounts of 8 bytes. Stamping
  // may change only the 21 bytes behind them.
  EXPECT_EQ(record, created.substr(0, 92) + kUser + kStampCode + kTime + "1" + kProcess);
}

TEST(IncentiveRecords, SavingsAccountStampLeavesEveryOtherByte) {
  std::string record = area(SavingsAccountRecord::kSize);
  stamp_savings_account(record, kStamp);
  // The stamp takes the last 21 of the 434 bytes, in the same order as in the balance record. The
  // 413 before it must still be x, since they hold the customer's data when an account is
  // rewritten.
  EXPECT_EQ(record, area(413) + kUser + kStampCode + kTime + "1" + kProcess);
}

TEST(IncentiveRecords, OperationNumberKeyAndStamps) {
  std::string record = area(OperationNumberRecord::kSize);
  // The key keeps two digits of the year, filled to four: 2026 gives 0026 and 1999 gives 0099.
  // Years a century apart would thus share a counter.
  build_operation_number_key(record, 20261130);
  stamp_operation_number_record(record, kStamp);
  // The six x are the number itself, which neither function touches; the caller has to set it.
  // This stamp has no mark 1 between time and date.
  EXPECT_EQ(record, "0001" + spaces(3) + "0026" + area(6) + kUser + kStampCode + kTime + kProcess);
  build_operation_number_key(record, 19990101);
  EXPECT_EQ(record.substr(0, 11), "0001   0099");
}

TEST(IncentiveRecords, WriterStampFromTheCommonArea) {
  std::vector<char> common_area = core::ca::make_blank();
  core::write_digits(core::at(common_area, core::ca::kUserCode), 12345678);
  core::write_digits(core::at(common_area, core::ca::kStampCode), 87654321);
  core::write_digits(core::at(common_area, core::ca::kProcessDate), 20261130);
  // Time and computer's date are passed in, while user, stamp code and processing date are read
  // from the common area.
  const WriterStamp stamp = writer_stamp(common_area, 14302512, 20261226);
  EXPECT_EQ(stamp.user_code, kStamp.user_code);
  EXPECT_EQ(stamp.stamp_code, kStamp.stamp_code);
  EXPECT_EQ(stamp.process_date, kStamp.process_date);
  EXPECT_EQ(stamp.time, kStamp.time);
  EXPECT_EQ(stamp.today, kStamp.today);
}

// The records the run only reads: each field written through its table into
// a blank record lands where the hand-written image has it.
TEST(IncentiveRecords, ParameterRecordFieldsLieWhereTheImageHasThem) {
  using P = IncentiveParameterRecord;
  // The record starts blank, so the runs of spaces in the image are both the padding of short
  // texts and the gaps between fields.
  std::string record(P::kSize, ' ');
  core::write_text(core::at(record, P::kKey), "0001101840");
  core::write_digits(core::at(record, P::kProgrammeStartDate), 20260101);
  core::write_text(core::at(record, P::kOpeningMarkerValue), "MARK001");
  // -250 with two decimals is -2.50, stored as the digits 250 and the sign d.
  core::write_decimal(core::at(record, P::kOpeningPercentage), Encoding::kSignedPacked, 2, core::Decimal(-250, 2),
                      core::Rounding::kTruncate);
  core::write_text(core::at(record, P::kFirstAccount), "FIRST");
  core::write_decimal(core::at(record, P::kIncreasePercentage), Encoding::kSignedPacked, 2, core::Decimal(40, 2),
                      core::Rounding::kTruncate);
  // The term is four digits wide, so 12 is stored as 0012.
  core::write_digits(core::at(record, P::kTerm), 12);
  core::write_text(core::at(record, P::kIncentiveAccountCode), "000101INCENTIVE");
  core::write_text(core::at(record, P::kThirdAccount), "THIRD");
  // The s on the date makes it a std::string; two plain literals cannot be joined with +.
  const std::string expected = "0001101840" + "20260101"s + " " + "MARK001" + "\x00\x00\x00\x00\x00\x00\x25\x0d"s +
                               spaces(4) + "FIRST" + spaces(25) + spaces(8) + "\x00\x00\x00\x00\x00\x00\x04\x0c"s +
                               "0012" + "000101INCENTIVE" + spaces(15) + spaces(21) + "THIRD" + spaces(25) +
                               spaces(37);
  ASSERT_EQ(expected.size(), P::kSize);
  EXPECT_EQ(record, expected);
  // The account is a field within the 30-character code: it skips the six characters 000101 and
  // returns the other 24, trailing spaces included.
  EXPECT_EQ(core::read_text(core::at(core::at(ConstArea(record), P::kIncentiveAccountCode),
                                     AccountingAccountCode::kAccount)),
            "INCENTIVE" + spaces(15));
}

TEST(IncentiveRecords, SavingsAccountFieldsLieWhereTheImageHasThem) {
  using A = SavingsAccountRecord;
  // Dots instead of spaces tell bytes that no write touched from the padding of a short text such
  // as HOLDER.
  std::string record(A::kSize, '.');
  core::write_text(core::at(record, A::kSavingsAccountKey), kKey);
  core::write_text(core::at(record, A::kAccountHolderName), "HOLDER");
  core::write_digits(core::at(record, A::kAccountOpeningDate), 20260315);
  core::write_decimal(core::at(record, A::kAccountAmount1), Encoding::kSignedPacked, 2, k1234_50Value,
                      core::Rounding::kTruncate);
  core::write_decimal(core::at(record, A::kAccountBalance), Encoding::kSignedPacked, 2, core::Decimal(1000000, 2),
                      core::Rounding::kTruncate);
  core::write_decimal(core::at(record, A::kAccountAmount2), Encoding::kSignedPacked, 2, core::Decimal(-40, 2),
                      core::Rounding::kTruncate);
  core::write_text(core::at(record, A::kAccountExclusionDate), "99999999");
  // A default Decimal is zero and is stored as kZero8, with the plus sign.
  core::write_decimal(core::at(record, A::kAccountAmount3), Encoding::kSignedPacked, 2, core::Decimal(),
                      core::Rounding::kTruncate);
  core::write_text(core::at(record, A::kLineMark), "S");
  core::write_text(core::at(record, A::kAccountKind), "2");
  // Each run of dots is a stretch of the record between the fields written here. A field that
  // moves by one byte breaks the run on either side of it.
  const std::string expected = kKey + "HOLDER" + spaces(34) + std::string(61, '.') + "20260315" +
                               std::string(119, '.') + k1234_50 + std::string(8, '.') + k10000_00 + kMinus0_40 +
                               "99999999" + kZero8 + std::string(47, '.') + "S" + std::string(9, '.') + "2" +
                               std::string(79, '.');
  ASSERT_EQ(expected.size(), A::kSize);
  EXPECT_EQ(record, expected);
}

TEST(IncentiveRecords, CapitalizationLineMovedAsNumbers) {
  std::string entry = area(CapitalizationRecord::kSize);
  // A full line of 17 digits passes through unchanged.
  convert_capitalization_record("12345678901234567"s, entry);
  EXPECT_EQ(entry, "12345678901234567");
  // A short line reads as spaces, which move as zeros.
  convert_capitalization_record("0010"s, entry);
  // The digits stay at the left: 0010 is followed by 13 zeros, not moved to the right as the
  // number 10. As entry still held the first line, this also shows that its old digits are
  // overwritten.
  EXPECT_EQ(entry, "00100000000000000");
}

}  // namespace
}  // namespace oquz::programs
