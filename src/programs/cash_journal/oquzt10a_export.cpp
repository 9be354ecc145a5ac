// The cash journal's export file (see oquzt10a.hpp): WRITE-EXPORT-RECORD
// with its look-ups in the savings, credit and foreign-currency modules'
// files, OPEN-EXPORT-FILE and the close at the end of run.
//
// The file is a staged text file: it is opened at the first record written,
// under the name "<drive>:\<from><to>CON.<office>" (the office listed, "000"
// for all), and committed over that name only when the run ends with its
// totals and every write and the close succeeded. A name built from bytes
// that are not a drive letter, dates of 8 digits and an office of 3 letters
// or digits makes no file; that and the first failing open, write or close
// are reported under "OQUZT10A" and end the export, never the journal.
#include <algorithm>
#include <cctype>
#include <string>

#include "core/common_area.hpp"
#include "core/edit_mask.hpp"
#include "core/encoding.hpp"
#include "frame/operation_codes.hpp"
#include "programs/cash_journal/oquzt10a.hpp"

namespace oquz::programs {

namespace {

using R = CashMovementRecord;
using X = CashExportRecord;

// Names the export in error reports, so its failures are told apart from those of the file
// programs.
constexpr std::string_view kExportLabel = "OQUZT10A";
// Handed to preload in scan before each read made with the foreign-currency switch on, which is
// how OWIBA02 is reached.
constexpr std::string_view kForeignCurrencyLibrary = "falvorinquestado-01.dll";
// Fills the optional text fields that are still blank once the look-ups are done. As an unsigned
// byte it is 255, so the later replacement of control bytes leaves it alone.
constexpr char kHighValue = static_cast<char>(0xFF);

// The look-up records' fields that the export reads.
struct SavingsMovement {  // OBRUA04, 171 bytes
  // The key is longer than the account and date the export knows: those end at byte 29, and the
  // other 13 bytes are given as "0" to start at the low end of the day's movements.
  static constexpr core::Field kKey{0, 42, core::Encoding::kText};
  static constexpr core::Field kCompany{0, 4, core::Encoding::kText};
  static constexpr core::Field kKeyOffice{4, 3, core::Encoding::kText};
  static constexpr core::Field kProduct{7, 3, core::Encoding::kText};
  static constexpr core::Field kCurrency{10, 3, core::Encoding::kText};
  static constexpr core::Field kNumber{13, 8, core::Encoding::kText};
  static constexpr core::Field kDate{21, 8, core::Encoding::kText};
  // A second office field, inside the key but apart from kKeyOffice: the key is built with the one
  // at offset 4, while the match test reads this one.
  static constexpr core::Field kOffice{37, 3, core::Encoding::kText};
  static constexpr core::Field kCode{43, 2, core::Encoding::kDigits};
  static constexpr core::Field kReceipt{51, 6, core::Encoding::kText};
  static constexpr core::Field kText{90, 15, core::Encoding::kText};
  static constexpr core::Field kMovementNumber{113, 8, core::Encoding::kDigits};
};
struct SavingsCheque {  // OBRUA33, 63 bytes
  // Account (21 bytes) and cheque (10) make up the whole key. kCode follows directly after it, so
  // presetting the code does not alter the key being searched.
  static constexpr core::Field kKey{0, 31, core::Encoding::kText};
  static constexpr core::Field kAccount{0, 21, core::Encoding::kText};
  static constexpr core::Field kCheque{21, 10, core::Encoding::kText};
  static constexpr core::Field kCode{31, 3, core::Encoding::kText};
};
// The credit key shared by OVATA58's record and OVATA190's key buffer.
struct CreditKey {
  static constexpr core::Field kCompany{0, 4, core::Encoding::kText};
  static constexpr core::Field kClient{4, 8, core::Encoding::kText};
  static constexpr core::Field kReference1{12, 2, core::Encoding::kText};
  static constexpr core::Field kReference2{14, 4, core::Encoding::kText};
  // Spans kReference1 and kReference2 (2 + 4 bytes from offset 12), so the six characters can be
  // moved and compared in one piece.
  static constexpr core::Field kReference{12, 6, core::Encoding::kText};
  static constexpr core::Field kRefA{18, 4, core::Encoding::kText};
  static constexpr core::Field kRefB{22, 6, core::Encoding::kText};
  static constexpr core::Field kDate{28, 8, core::Encoding::kText};
};
struct CreditMovement {  // OVATA58, 267 bytes
  // The record begins with the 36 bytes of CreditKey; the rest of these 83 bytes is given as "0"
  // when a scan is started.
  static constexpr std::size_t kKeySize = 83;
  static constexpr core::Field kReceipt{41, 6, core::Encoding::kText};
  static constexpr core::Field kNumber{109, 8, core::Encoding::kDigits};
};
struct CreditOperation {  // OVATA190, 80 bytes
  // The 36 bytes of CreditKey plus six more, which stay "0" in the starting key.
  static constexpr std::size_t kKeySize = 42;
  static constexpr core::Field kOperation{44, 6, core::Encoding::kText};
  static constexpr core::Field kReceipt{58, 6, core::Encoding::kText};
};
struct ExchangeOperation {  // OWIBA02, 149 bytes
  // Company, date and currency take 15 of the 21 bytes; the last six stay "0", so that the scan
  // starts at the low end of that currency's operations for the day.
  static constexpr core::Field kKey{0, 21, core::Encoding::kText};
  static constexpr core::Field kCompany{0, 4, core::Encoding::kText};
  static constexpr core::Field kDate{4, 8, core::Encoding::kText};
  static constexpr core::Field kCurrency{12, 3, core::Encoding::kText};
  static constexpr core::Field kAmount{29, 8, core::Encoding::kSignedPacked};  // three decimals
  static constexpr core::Field kFlag{37, 1, core::Encoding::kText};
  static constexpr core::Field kCode{46, 2, core::Encoding::kText};
  static constexpr core::Field kReference{48, 10, core::Encoding::kText};
  static constexpr core::Field kName{58, 30, core::Encoding::kText};
  static constexpr core::Field kReceipt{122, 6, core::Encoding::kText};
};

// Lengths count too: areas of different widths are unequal, even when one begins with the other.
bool same(ConstArea a, ConstArea b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

// The character goes through unsigned char because the cctype tests are undefined for negative
// values, which bytes above 127 can be where char is signed. An empty text passes.
bool all_of(std::string_view text, int (*test)(int)) {
  return std::all_of(text.begin(), text.end(), [&](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

// The exchange amount has three decimals, the export two: the last digit is
// dropped, no rounding.
std::int64_t to_two_decimals(std::int64_t three_decimals) { return three_decimals / 10; }

// The stored digits of the movement's trailing number, whatever its sign
// half-byte: the export writes digits only, never a sign.
std::uint64_t trailing_digits(ConstArea field) {
  // A stored -1234567 and a stored 1234567 both give 1234567.
  const std::int64_t value = core::read_packed(field);
  return value < 0 ? static_cast<std::uint64_t>(-value) : static_cast<std::uint64_t>(value);
}

}  // namespace

// Works in a fixed order: select, build the record with defaults, let the look-ups overwrite them,
// mark what stayed blank, then open the file if needed and write. The movement is read from
// record_, which must still hold the record just read; the look-ups use their own areas.
void Oquzt10a::write_export_record(const Run& run) {
  // After a failure the rest of the run passes through here without look-ups or writes, while the
  // journal itself goes on printing.
  if (export_failed_) return;
  // Selection.
  const std::string_view class_code = text(R::kClass);
  // Of class "003" with sub-code "18", only movements with instrument "3" are exported.
  if (class_code == "003" && text(R::kSubCode) == "18" && text(R::kInstrument) != "3") return;
  if (class_code == "008" && text(R::kCurrency) == "000") return;

  // Must come before the look-ups: it resets the fields they fill, so a look-up without a match
  // leaves defaults and not the values of the previous movement.
  build_export_record();
  const std::string_view sub_code = text(R::kSubCode);
  Area common = run.common;
  if (class_code == "003") find_savings_movement(common);
  // Runs in addition to the movement look-up above, not instead of it: the two fill different
  // fields. The same holds for class "004" with sub-code "13".
  if (class_code == "003" && sub_code == "20") find_savings_cheque(common);
  if (class_code == "004") find_credit_movement(common);
  if (class_code == "004" && sub_code == "13") find_credit_operation(common);
  if (class_code == "008") find_exchange_operation(common);

  const Area out(export_record_);
  // Must follow the look-ups, since several of these fields are filled by them. Only a field made
  // up wholly of spaces is changed; a partly filled one keeps its trailing spaces.
  for (const core::Field& f : {X::kDescription, X::kAccount, X::kCheque, X::kSavingsText, X::kExchangeCode,
                               X::kExchangeReference, X::kExchangeName}) {
    const Area field = core::at(out, f);
    if (std::all_of(field.begin(), field.end(), [](char c) { return c == ' '; })) {
      std::fill(field.begin(), field.end(), kHighValue);
    }
  }
  if (class_code == "008" && (sub_code == "05" || sub_code == "06")) {
    // The remainder keeps the last six digits: a trailing number of 98765432 goes out as 765432.
    core::write_digits(core::at(out, X::kOperation), trailing_digits(cfield(R::kTrailingNumber)) % 1'000'000);
  }

  // The first record written opens the file.
  if (export_open_flag_ != '1' && !open_export_file(run)) {
    export_failed_ = true;
    return;
  }
  // A record is one line: a control byte fetched from another module's
  // record would split it, so it goes as a space.
  std::array<char, X::kSize> line = export_record_;
  // Done on a copy, so export_record_ keeps the bytes as fetched. The cast matters where char is
  // signed: 0xFF would otherwise compare as -1 and the high-value filler would turn into spaces.
  std::replace_if(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
  const host::FileStatus status = export_file_.write(ConstArea(line));
  host::store_status(Area(export_file_status_), status);
  // A failed write ends the export at once: export_failure closes the file without a commit, so
  // the records written earlier in the run are dropped with it.
  if (status != host::kFileOk) export_failure(common, frame::opcode::kInsert, frame::file_status_number(status));
}

// Steps 2 to 6: the movement's own fields, its amounts, the defaults of the
// look-ups' fields.
void Oquzt10a::build_export_record() {
  const Area out(export_record_);
  const ConstArea record(record_);
  auto copy = [&](core::Field to, core::Field from) { core::write_text(core::at(out, to), text(from)); };
  // Here the target's width decides how many bytes are taken, starting at a plain offset in the
  // movement, so a copy may run across the borders of the movement's own fields.
  auto copy_bytes = [&](core::Field to, std::size_t offset) {
    core::write_text(core::at(out, to), core::read_text(record.subspan(offset, to.width)));
  };
  copy(X::kCompany, R::kCompany);
  copy(X::kOffice, R::kOffice);
  copy(X::kDate, R::kDate);
  copy(X::kCashier, R::kCashier);
  copy(X::kCurrency, R::kCurrency);
  copy(X::kInOut, R::kInOut);
  copy(X::kOperationCode, R::kOperationCode);
  copy_bytes(X::kCreditReference1, R::kCreditReference.offset);
  // The reference is split at its fourth character: the first part is read from its start, the
  // second from offset 3.
  copy_bytes(X::kCreditReference2, R::kCreditReference.offset + 3);
  copy(X::kConcept, R::kConcept);
  copy(X::kRefA, R::kRefA);
  copy(X::kRefB, R::kRefB);
  // Starts at the savings office and takes as many bytes as the export's account field is wide, so
  // it depends on the order of the movement's fields from there on.
  copy_bytes(X::kSavingsAccount, R::kSavingsOffice.offset);
  copy(X::kExportData2, R::kExportData2);
  copy(X::kReceiptNumber, R::kReceiptNumber);
  copy(X::kOperationType, R::kOperationType);
  copy(X::kClass, R::kClass);
  copy(X::kSubCode, R::kSubCode);
  copy(X::kInstrument, R::kInstrument);
  copy(X::kExportData1, R::kExportData1);
  copy(X::kDescription, R::kDescription);
  copy(X::kBank, R::kBank);
  copy(X::kAccount, R::kAccount);
  copy(X::kCheque, R::kCheque);
  // Stands unless find_savings_cheque replaces it, which happens for class "003" with sub-code
  // "20".
  core::write_text(core::at(out, X::kChequeCode), "0000");

  // The amounts: sums formed in full, then kept in 15 digits.
  core::write_signed_digits(core::at(out, X::kAmount1), cash_journal::amount(record, 1));
  const bool credit_05 = text(R::kClass) == "004" && text(R::kSubCode) == "05";
  std::int64_t further = 0;
  // With a second amount of 20, a third of 30 and any others zero, the export gets 50 and 0; class
  // "004" with sub-code "05" keeps them apart as 20 and 30.
  for (std::size_t n = 2; n <= R::kAmountCount; ++n) further += cash_journal::amount(record, n);
  core::write_signed_digits(core::at(out, X::kAmount2), credit_05 ? cash_journal::amount(record, 2) : further);
  core::write_signed_digits(core::at(out, X::kAmount3), credit_05 ? cash_journal::amount(record, 3) : 0);

  const std::uint64_t trailing = trailing_digits(cfield(R::kTrailingNumber));
  core::write_digits(core::at(out, X::kTrailingNumber), trailing);
  core::write_text(core::at(out, X::kNumber), "");
  core::write_text(core::at(out, X::kSavingsCode), "");
  core::write_text(core::at(out, X::kSavingsText), "");
  core::write_signed_digits(core::at(out, X::kExchangeAmount), 0);
  core::write_text(core::at(out, X::kExchangeFields), "");
  core::write_text(core::at(out, X::kExchangeFlag), "0");
  // Default for movements without an operation number. It is replaced below for class "005", by
  // find_credit_operation on a match, or by write_export_record for class "008" with sub-codes
  // "05" and "06".
  core::write_text(core::at(out, X::kOperation), "000000");
  core::write_text(core::at(out, X::kFiller307), "");
  const std::string_view sub_code = text(R::kSubCode);
  if (text(R::kClass) == "005" && (sub_code == "96" || sub_code == "97")) {
    core::write_digits(core::at(out, X::kOperation), trailing % 1'000'000);
  }
}

// Called for the first selected movement, not at the start of the run, so a run that selects
// nothing creates no file. On false the failure has already been reported through export_failure.
bool Oquzt10a::open_export_file(const Run& run) {
  const std::string_view drive = core::read_text(core::at(ConstArea(run.common), core::ca::kReportDrive));
  const std::string_view from = core::read_text(run.from_date);
  const std::string_view to = core::read_text(run.to_date);
  const std::string_view office = core::read_text(run.office);
  // These bytes become part of a path, so separators, dots and spaces are refused before the name
  // is formed. Only the kind of character is tested: eight digits that are no calendar date still
  // pass.
  if (!all_of(drive, std::isalpha) || !all_of(from, std::isdigit) || !all_of(to, std::isdigit) ||
      !all_of(office, std::isalnum)) {
    export_failure(run.common, frame::opcode::kOpen, recman::Status::kBadFileName);
    return false;
  }
  const std::string name = std::string(drive) + ":\\" + std::string(from) + std::string(to) + "CON." +
                           std::string(office);
  // Output is staged: nothing stands under the final name until close_export_file commits it.
  const host::FileStatus status = export_file_.open_staged_output(name);
  host::store_status(Area(export_file_status_), status);
  if (status != host::kFileOk) {
    export_failure(run.common, frame::opcode::kOpen, frame::file_status_number(status));
    return false;
  }
  // Set only after a successful open; close_export_file relies on it to know whether there is a
  // file to commit or drop.
  export_open_flag_ = '1';
  return true;
}

// The first failure of the export: reported, the file closed without its
// commit (the temporary file goes), nothing more written in this run.
void Oquzt10a::export_failure(Area common, std::uint16_t operation, recman::Status status) {
  (void)errors_.report(common, kExportLabel, operation, status);
  // The test is needed because a failure can come before any file is open, from a refused name or
  // a failed open.
  if (export_file_.is_open()) (void)export_file_.close();
  export_open_flag_ = '0';
  export_failed_ = true;
}

// The close at the end of run: the commit when the run ended with its
// totals, else nothing of the file, reported once with the read status that
// ended the run.
void Oquzt10a::close_export_file(Area common) {
  // Covers both a run without a selected movement and one whose export has already failed, so a
  // failure is not reported a second time here.
  if (export_open_flag_ != '1') return;
  // A journal cut short would give a partial export. Going through export_failure closes the file
  // without the commit, so no such file appears under the final name.
  if (!ended_with_totals_) {
    export_failure(common, frame::opcode::kClose, ending_status_);
    return;
  }
  const host::FileStatus status = export_file_.commit();
  host::store_status(Area(export_file_status_), status);
  export_open_flag_ = '0';
  // The flag is already down, but a failed commit still has to be reported, and the file closed if
  // it is still open.
  if (status != host::kFileOk) export_failure(common, frame::opcode::kClose, frame::file_status_number(status));
}

// The caller puts the starting key in place first: at the front of the file's record for key path
// 0, in its first key buffer for OVATA190's key path 1. Each read reuses the same record area, so
// STEP sees only the current record, and after a match the caller takes its fields from that area.
bool Oquzt10a::scan(Area common, FileArea& file, std::uint16_t key_number, bool foreign_currency,
                    const std::function<ScanStep(ConstArea record)>& step) {
  std::uint16_t operation = frame::opcode::kGetGreaterOrEqual;
  for (;;) {
    // Repeated for each read, the get-next calls included, not just for the first.
    if (foreign_currency) preload(kForeignCurrencyLibrary);
    access_.prepare(operation, key_number, frame::kOpenModeReadOnly);
    frame::call_file_program(*this, file.site, common, access_.fields(), Area(file.record), file.key_areas());
    // Any status that is not OK, the end of the file included, counts as no match, and the caller
    // then keeps the export's defaults.
    if (!access_.status_ok()) return false;
    const ScanStep next = step(ConstArea(file.record));
    if (next != ScanStep::kNext) return next == ScanStep::kMatch;
    // Only the first read positions by key; from here on the loop walks forward until STEP says
    // kEnd or kMatch or a read fails.
    operation = frame::opcode::kGetNext;
  }
}

// The savings account key of a class "003" movement: company, savings
// office, product, currency, account number (21 bytes).
void Oquzt10a::find_savings_movement(Area common) {
  using S = SavingsMovement;
  const Area r(obrua04_.record);
  // The whole key is zeroed before the known parts go in, so no bytes of an earlier look-up remain
  // in the part behind the date.
  std::fill_n(r.begin(), S::kKey.width, '0');
  core::write_text(core::at(r, S::kCompany), text(R::kCompany));
  core::write_text(core::at(r, S::kKeyOffice), text(R::kSavingsOffice));
  core::write_text(core::at(r, S::kProduct), text(R::kOperationCode));
  core::write_text(core::at(r, S::kCurrency), text(R::kCurrency));
  core::write_text(core::at(r, S::kNumber), text(R::kSavingsNumber));
  core::write_text(core::at(r, S::kDate), text(R::kDate));
  const bool matched = scan(common, obrua04_, 0, false, [&](ConstArea m) {
    // Leaving the account ends the scan, as records come in key order. The client test looks at
    // the movement, not at the record read, so its answer is the same for each record: a client
    // that does not begin with "0" gets no match.
    if (core::read_text(core::at(m, S::kCompany)) != text(R::kCompany) ||
        core::read_text(core::at(m, S::kOffice)) != text(R::kSavingsOffice) ||
        core::read_text(core::at(m, S::kProduct)) != text(R::kOperationCode) ||
        core::read_text(core::at(m, S::kCurrency)) != text(R::kCurrency) || cfield(R::kClient)[0] != '0' ||
        core::read_text(core::at(m, S::kNumber)) != text(R::kSavingsNumber)) {
      return ScanStep::kEnd;
    }
    const std::string_view date = core::read_text(core::at(m, S::kDate));
    // Within one account the date orders the records, so a later date means the day is exhausted;
    // on the day itself the receipt number picks the movement.
    if (date > text(R::kDate)) return ScanStep::kEnd;
    if (date < text(R::kDate)) return ScanStep::kNext;
    if (core::read_text(core::at(m, S::kReceipt)) != text(R::kReceiptNumber)) return ScanStep::kNext;
    return ScanStep::kMatch;
  });
  // Without a match the area holds whatever the last read left there, perhaps another account's
  // movement, so nothing may be taken from it.
  if (!matched) return;
  const ConstArea m(obrua04_.record);
  const Area out(export_record_);
  // The picture suppresses leading zeros: a code of 07 goes out as a space and 7, and 00 as two
  // spaces.
  core::write_text(core::at(out, X::kSavingsCode),
                   core::edit_picture("ZZ", static_cast<std::int64_t>(core::read_digits(core::at(m, S::kCode)))));
  core::write_text(core::at(out, X::kSavingsText), core::read_text(core::at(m, S::kText)));
  core::write_text(core::at(out, X::kNumber),
                   core::edit_picture("ZZZZZZZZ",
                                      static_cast<std::int64_t>(core::read_digits(core::at(m, S::kMovementNumber)))));
}

void Oquzt10a::find_savings_cheque(Area common) {
  using S = SavingsCheque;
  const Area r(obrua33_.record);
  std::fill_n(r.begin(), S::kKey.width, '0');
  // The parts are joined without separators, 4 + 3 + 3 + 3 + 8 = 21 bytes, so each must come at
  // its full width or the following ones shift within the key.
  const std::string account = std::string(text(R::kCompany)) + std::string(text(R::kSavingsOffice)) +
                              std::string(text(R::kOperationCode)) + std::string(text(R::kCurrency)) +
                              std::string(text(R::kSavingsNumber));
  core::write_text(core::at(r, S::kAccount), account);
  core::write_text(core::at(r, S::kCheque), text(R::kCheque));
  // Preset outside the key: if the look-up leaves the area as it was, the export gets "0025".
  core::write_text(core::at(r, S::kCode), "025");
  look_up(common, obrua33_);
  // The three-character code gets a leading "0" to fill the four places of the cheque code.
  core::write_text(core::at(Area(export_record_), X::kChequeCode),
                   std::string("0").append(core::read_text(core::at(ConstArea(r), S::kCode))));
}

// The credit key of a class "004" movement: company, client, the credit
// reference's last six characters, references A and B, date.
namespace {
// Writes only the first 36 bytes of KEY. The callers' keys are longer, so they fill theirs with
// "0" beforehand.
void fill_credit_key(Area key, ConstArea record) {
  auto put = [&](core::Field to, ConstArea from) { core::write_text(core::at(key, to), core::read_text(from)); };
  put(CreditKey::kCompany, core::at(record, R::kCompany));
  put(CreditKey::kClient, core::at(record, R::kClient));
  // The credit files hold six characters where the movement holds one more in front: "0123456"
  // becomes "123456".
  put(CreditKey::kReference, core::at(record, R::kCreditReference).subspan(1));
  put(CreditKey::kRefA, core::at(record, R::kRefA));
  put(CreditKey::kRefB, core::at(record, R::kRefB));
  put(CreditKey::kDate, core::at(record, R::kDate));
}

// Company, client, the credit reference (its first character "0") and the
// two references of the credit record match the movement.
bool same_credit(ConstArea credit, ConstArea record) {
  // The dropped first character has to be checked separately: "0123456" matches a credit reference
  // "123456", while "1123456" does not, although its last six characters agree. The date is left
  // to the callers, which treat it differently.
  return same(core::at(credit, CreditKey::kCompany), core::at(record, R::kCompany)) &&
         same(core::at(credit, CreditKey::kClient), core::at(record, R::kClient)) &&
         core::at(record, R::kCreditReference)[0] == '0' &&
         same(core::at(credit, CreditKey::kReference), core::at(record, R::kCreditReference).subspan(1)) &&
         same(core::at(credit, CreditKey::kRefA), core::at(record, R::kRefA)) &&
         same(core::at(credit, CreditKey::kRefB), core::at(record, R::kRefB));
}
}  // namespace

// The scan starts at the movement's date and ends after it, so it stays within one credit and one
// day; the receipt number then decides. On a match only the movement number is taken.
void Oquzt10a::find_credit_movement(Area common) {
  const Area r(ovata58_.record);
  std::fill_n(r.begin(), CreditMovement::kKeySize, '0');
  fill_credit_key(r, ConstArea(record_));
  const bool matched = scan(common, ovata58_, 0, false, [&](ConstArea m) {
    if (!same_credit(m, ConstArea(record_))) return ScanStep::kEnd;
    if (core::read_text(core::at(m, CreditKey::kDate)) > text(R::kDate)) return ScanStep::kEnd;
    if (core::read_text(core::at(m, CreditMovement::kReceipt)) != text(R::kReceiptNumber)) return ScanStep::kNext;
    return ScanStep::kMatch;
  });
  if (!matched) return;
  core::write_text(core::at(Area(export_record_), X::kNumber),
                   core::edit_picture("ZZZZZZZZ", static_cast<std::int64_t>(core::read_digits(
                                                      core::at(ConstArea(ovata58_.record), CreditMovement::kNumber)))));
}

void Oquzt10a::find_credit_operation(Area common) {
  // Unlike the other scans, this one uses key path 1, so the starting key goes into the key buffer
  // and not into the record area.
  const Area key(ovata190_.keys[0]);
  std::fill_n(key.begin(), CreditOperation::kKeySize, '0');
  fill_credit_key(key, ConstArea(record_));
  const bool matched = scan(common, ovata190_, 1, false, [&](ConstArea m) {
    // Any other date ends the scan at once, since the key has the date directly behind the
    // credit's references.
    if (!same_credit(m, ConstArea(record_)) || core::read_text(core::at(m, CreditKey::kDate)) != text(R::kDate)) {
      return ScanStep::kEnd;
    }
    if (core::read_text(core::at(m, CreditOperation::kReceipt)) != text(R::kReceiptNumber)) return ScanStep::kNext;
    return ScanStep::kMatch;
  });
  // Without a match the operation keeps the "000000" set by build_export_record.
  if (!matched) return;
  core::write_text(core::at(Area(export_record_), X::kOperation),
                   core::read_text(core::at(ConstArea(ovata190_.record), CreditOperation::kOperation)));
}

// Searches one company and day, beginning at the movement's currency, for the operation with the
// same currency and receipt number.
void Oquzt10a::find_exchange_operation(Area common) {
  using E = ExchangeOperation;
  const Area r(owiba02_.record);
  std::fill_n(r.begin(), E::kKey.width, '0');
  core::write_text(core::at(r, E::kCompany), text(R::kCompany));
  core::write_text(core::at(r, E::kDate), text(R::kDate));
  core::write_text(core::at(r, E::kCurrency), text(R::kCurrency));
  const bool matched = scan(common, owiba02_, 0, true, [&](ConstArea m) {
    if (core::read_text(core::at(m, E::kCompany)) != text(R::kCompany) ||
        core::read_text(core::at(m, E::kDate)) != text(R::kDate)) {
      return ScanStep::kEnd;
    }
    // Another currency does not end the scan: the records of the same day are read on until the
    // date changes.
    if (core::read_text(core::at(m, E::kCurrency)) != text(R::kCurrency) ||
        core::read_text(core::at(m, E::kReceipt)) != text(R::kReceiptNumber)) {
      return ScanStep::kNext;
    }
    return ScanStep::kMatch;
  });
  if (!matched) return;
  const ConstArea m(owiba02_.record);
  const Area out(export_record_);
  // Cutting goes toward zero for both signs: 12.345 becomes 12.34 and -12.345 becomes -12.34.
  core::write_signed_digits(core::at(out, X::kExchangeAmount), to_two_decimals(core::read_packed(core::at(m, E::kAmount))));
  core::write_text(core::at(out, X::kExchangeCode), core::read_text(core::at(m, E::kCode)));
  core::write_text(core::at(out, X::kExchangeReference), core::read_text(core::at(m, E::kReference)));
  core::write_text(core::at(out, X::kExchangeName), core::read_text(core::at(m, E::kName)));
  // Replaces the "0" that build_export_record sets for movements without a matching exchange
  // operation.
  core::write_text(core::at(out, X::kExchangeFlag), core::read_text(core::at(m, E::kFlag)));
}

}  // namespace oquz::programs
