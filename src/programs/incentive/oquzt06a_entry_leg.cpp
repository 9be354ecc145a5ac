// The incentive run's entry legs (see oquzt06a_entry_leg.hpp).
#include "programs/incentive/oquzt06a_entry_leg.hpp"

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "core/layout.hpp"

namespace oquz::programs::oquzt06a {

namespace {

namespace ca = core::ca;
using M = AccountingMovementRecord;

// The company every incentive entry is booked under.
constexpr std::string_view kEntryCompany = "0001";
constexpr std::string_view kEntryDescription = "ABONO VESPADRINO AL COLMAR TUSCO";
constexpr std::string_view kNoAuxiliary = "0000";
constexpr std::string_view kCreditSide = "2";
constexpr std::string_view kRecordWritten = "1";

}  // namespace

// Writes straight into the kept area, not into a leg. build_leg() doesn't touch this field, so one
// call serves the legs that follow until the next call.
void IncentiveEntryArea::set_voucher_number(std::uint32_t operation_number) {
  core::write_digits(at(area_, M::kVoucherNumber), operation_number);
}

// Overwrites fields in place without clearing the area first. A value that differs from leg to leg
// must therefore be written here for every leg, blank or zero included, or the previous leg's
// value goes out again.
void IncentiveEntryArea::build_leg(ConstArea common, const PostingParameters& posting, const EntryLeg& leg) {
  Area r(area_);
  // Read once as a number because the record holds the date twice: as digit characters in the
  // movement date and packed in the process date at the end. Both must show the same day.
  const std::uint64_t process_date = core::read_digits(at(common, ca::kProcessDate));

  core::write_text(at(r, M::kMovementCompany), kEntryCompany);
  core::write_text(at(r, M::kMovementCurrency), leg.currency);
  core::write_text(at(r, M::kMovementCode), leg.office_code);
  core::write_text(at(r, M::kMovementOffice), leg.posting_office);
  core::write_text(at(r, M::kMovementOrigin1), posting.origin_1);
  core::write_text(at(r, M::kMovementOrigin2), posting.origin_2);
  core::write_digits(at(r, M::kMovementDate), process_date);
  core::write_text(at(r, M::kVoucherType), posting.entry_type);
  core::write_text(at(r, M::kMovementAccount), leg.account);
  core::write_text(at(r, M::kMovementAuxiliary), kNoAuxiliary);
  core::write_text(at(r, M::kMovementSide), kCreditSide);
  core::write_text(at(r, M::kMovementDescription), kEntryDescription);
  // The second amount is an unsigned zero (sign half-byte F).
  core::write_packed(at(r, M::kMovementSecondAmount), 0, false);
  // Decimals beyond the field's scale are cut, not rounded, so a positive total is never posted
  // for more than it holds.
  core::write_decimal(at(r, M::kMovementAmount), M::kMovementAmount.encoding, M::kAmountScale, leg.amount,
                      core::Rounding::kTruncate);

  // These fillers hold "0" characters, while the ones filled further down hold spaces; the two
  // groups are not interchangeable.
  for (const core::Field& zeros : {M::kFiller124, M::kFiller134, M::kFiller144, M::kFiller171}) {
    core::write_digits(at(r, zeros), 0);
  }
  core::fill_spaces(at(r, M::kFiller151));
  // The common area keeps the code as digit characters and the record keeps it packed, so it goes
  // through a number instead of being copied. The false asks for the unsigned form, as in the
  // second amount.
  core::write_packed(at(r, M::kMovementUserCode),
                     static_cast<std::int64_t>(core::read_digits(at(common, ca::kUserCode))), false);
  core::write_text(at(r, M::kMovementSavingsAccount), leg.savings_account);
  core::fill_spaces(at(r, M::kFiller203));
  core::fill_spaces(at(r, M::kFiller206));
  core::write_text(at(r, M::kMovementExtraCode), posting.extra_code);
  // "0" before the two and five digits of the extra numbers.
  core::write_digits(at(r, M::kMovementExtraNumber1), posting.extra_number_1 % 100);
  // The remainder keeps the low five digits, so 1234567 would be written as 34567. This holds the
  // leading "0" whatever the parameter contains.
  core::write_digits(at(r, M::kMovementExtraNumber2), posting.extra_number_2 % 100000);
  core::write_text(at(r, M::kMovementExtraText), posting.text);
  core::fill_spaces(at(r, M::kFiller263));
  core::write_packed(at(r, M::kMovementStampCode),
                     static_cast<std::int64_t>(core::read_digits(at(common, ca::kStampCode))), false);
  // The time comes from the leg, not from a clock read here, so the caller decides which time the
  // entry shares with its other records.
  core::write_packed(at(r, M::kMovementTime), leg.time, false);
  core::write_text(at(r, M::kMovementRecordFlag), kRecordWritten);
  core::write_packed(at(r, M::kMovementProcessDate), static_cast<std::int64_t>(process_date), false);
}

}  // namespace oquz::programs::oquzt06a
