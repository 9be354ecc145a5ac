// OQUZT06A, the savings-incentive run (see oquzt06a.hpp): the main line, the
// two scans of an account's savings movements, the crediting writes and the
// accounting entries of each group.
#include "programs/incentive/oquzt06a.hpp"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "core/calendar.hpp"
#include "core/encoding.hpp"
#include "frame/operation_codes.hpp"
#include "frame/record_counters.hpp"
#include "host/runtime.hpp"

namespace oquz::programs {

namespace {

namespace ca = core::ca;
using core::at;
using core::Decimal;
using recman::Status;

constexpr std::string_view kProgramId = "OQUZT06A";
// The name is padded with two spaces to ten characters, the form in which write_logged() hands it
// to the change log.
constexpr std::string_view kChangingProgram = "OQUZT06A  ";
// CA-CALLING-OPTION that reads the savings accounts through OBRUA110.
constexpr std::string_view kCallingOptionObrua110 = "FDuLT131       ";
// CA-RUN-NAME of the unattended closing run.
constexpr std::string_view kClosingRunName = "CIERRE AUTOMATICO";
// load_capitalization() copies this into a 42-character area filled with spaces before it passes
// the path on.
constexpr std::string_view kCapitalizationPath = "C:\\CAPITALIZACION.DAT";
// The loading loop stops when it reads a record beyond this number, before anything is stored for
// it.
constexpr std::size_t kCapitalizationEntries = 100;
// An ACCOUNT-EXCLUSION-DATE above this passes the account over.
constexpr std::string_view kExclusionLimit = "99990000";
using oquzt06a::kAmountScale;
// PRODUCT-LINE-CLASS values of products whose accounts get new-balance lines.
constexpr std::string_view kLineClasses = "SF34";

constexpr std::array<std::size_t, 1> kParameterSizes{ca::kSize};

// The access-call operations of the run.
constexpr std::uint16_t kInsert = frame::opcode::kInsert;
constexpr std::uint16_t kUpdate = frame::opcode::kUpdate;
constexpr std::uint16_t kGetEqual = frame::opcode::kGetEqual;
constexpr std::uint16_t kGetNext = frame::opcode::kGetNext;
constexpr std::uint16_t kGetGreaterOrEqual = frame::opcode::kGetGreaterOrEqual;

// A file that could not be opened counts the same as a missing record. The callers then pass the
// account over, or build a new record, instead of failing the run.
bool not_found(Status status) { return status == Status::kNotOpen || status == Status::kNotFound; }

std::uint32_t digits_u32(ConstArea field) { return static_cast<std::uint32_t>(core::read_digits(field)); }

// The encoding comes from the field and the scale is the one shared by all amounts here, so sums
// of two values read this way need no rescaling.
Decimal read_amount(ConstArea record, core::Field field) {
  return core::read_decimal(at(record, field), field.encoding, kAmountScale);
}
// Decimals beyond the scale are cut off, not rounded. The number of digits is not tested here, so
// a sum that can outgrow its field goes through write_held() instead.
void write_amount(Area record, core::Field field, Decimal value) {
  core::write_decimal(at(record, field), field.encoding, kAmountScale, value, core::Rounding::kTruncate);
}

// The shorter of the two lengths is copied and the rest of the target keeps what it had. Nothing
// is padded: 3 characters copied into an area of 8 leave the last 5 as they were.
void copy_area(ConstArea from, Area to) { std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin()); }


}  // namespace

// Turns the optional settings into fields of fixed width. It runs in the constructor with no
// settings, and again in start_run() with the configured ones, so a run does not keep changed
// parameters from the one before.
oquzt06a::PostingParameters make_posting_parameters(const std::optional<suite::PostingSettings>& posting) {
  // Text that is not made up strictly of digits gives 0 instead of an error.
  const auto number = [](const std::string& digits) {
    std::uint64_t value = 0;
    return core::parse_strict_digits(digits, digits.size(), value) ? static_cast<std::uint32_t>(value) : 0u;
  };
  // The resize both fills and cuts: at width 4, "12" becomes "12" and two spaces, while "12345"
  // becomes "1234".
  const auto padded = [](std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
  };
  const suite::PostingSettings given = posting.value_or(suite::PostingSettings{});
  oquzt06a::PostingParameters parameters;
  parameters.extra_number_2 = number(given.extra_number_2);
  parameters.text = padded(given.text, 25);
  parameters.extra_code = padded(given.extra_code, 3);
  parameters.extra_number_1 = number(given.extra_number_1);
  parameters.posting_code = padded(given.code, 4);
  parameters.entry_type = padded(given.entry_type, 1);
  parameters.origin_1 = padded(given.origin_1, 3);
  parameters.origin_2 = padded(given.origin_2, 3);
  return parameters;
}

// The names that send_posting_request() preloads ahead of the posting call. The array is static,
// so the returned span stays valid after the function ends.
std::span<const std::string_view> suite_module_libraries() {
  static constexpr std::array<std::string_view, 53> kLibraries{
      "sveb-01.dll", "sveb-02.dll", "sveb-03.dll", "sveb-04.dll", "sveb-05.dll", "sveb-06.dll", "sveb-07.dll",
      "obru-01.dll", "obru-02.dll", "obru-03.dll", "obru-04.dll", "obru-05.dll", "obru-06.dll",
      "ovat-01.dll", "ovat-02.dll", "ovat-03.dll", "ovat-04.dll", "ovat-05.dll", "ovat-06.dll",
      "ojep-01.dll", "ojep-02.dll", "ojep-03.dll", "ojep-04.dll",
      "omyz-01.dll", "omyz-02.dll", "omyz-03.dll", "omyz-04.dll",
      "owib-01.dll", "owib-02.dll", "owib-03.dll",
      "fdul-01.dll", "fdul-02.dll", "fdul-03.dll", "fdul-04.dll", "fdul-05.dll", "fdul-06.dll",
      "oquz-01.dll", "sgix-01.dll", "sgix-02.dll", "skor-01.dll", "skor-02.dll",
      "olej-01.dll", "olej-02.dll", "olej-03.dll", "ofar-01.dll", "ofar-02.dll", "ofar-03.dll",
      "omix-01.dll", "omix-02.dll", "otav-01.dll", "otav-02.dll", "ulam-01.dll", "ulam-02.dll"};
  return kLibraries;
}

// The record and its key buffers all start as spaces. Their sizes are fixed here, and the file
// calls later read and write these same bytes in place.
Oquzt06a::KeyedArea::KeyedArea(std::size_t size, std::span<const std::size_t> key_sizes) : bytes(size, ' ') {
  for (std::size_t key_size : key_sizes) keys.emplace_back(key_size, ' ');
}

// The areas point into the key buffers themselves, so what a file program writes through them
// lands in this object. The list must not be used after the object is gone or its buffers are
// resized.
std::vector<Area> Oquzt06a::KeyedArea::key_areas() {
  std::vector<Area> areas;
  for (auto& key : keys) areas.emplace_back(key);
  return areas;
}

namespace {
constexpr std::array<std::size_t, 1> kProductKeyBuffer{SavingsProductRecord::kKeyBufferSize};
constexpr std::array<std::size_t, 1> kOfficeKeyBuffer{29};
}  // namespace


// Sets up what lasts as long as the loaded program: the helpers, the record areas filled with
// spaces and the steps for the end of a run. Values that belong to a single run are set again in
// start_run(), because the same object can serve several runs.
Oquzt06a::Oquzt06a(host::Runtime& runtime, std::optional<suite::PostingSettings> posting)
    : host::Program(runtime),
      errors_(*this),
      resolver_(*this, errors_),
      log_(*this, kProgramId),
      transaction_(*this, kProgramId),
      change_log_(*this, errors_),
      report_(*this, access_, errors_, resolver_),
      end_of_run_(*this, access_, report_, log_),
      crediting_report_(report_, report_print_switch_),
      rate_check_(*this),
      operation_number_(*this, change_log_),
      product_(SavingsProductRecord::kSize, kProductKeyBuffer),
      office_(OfficeRecord::kSize, kOfficeKeyBuffer),
      capitalization_file_(runtime),
      posting_settings_(std::move(posting)),
      posting_parameters_(make_posting_parameters(std::nullopt)) {
  // Spaces differ from the key of any real account group, so the first account that gets as far as
  // parameter_break() causes a break.
  parameter_key_.fill(' ');
  posting_leg_.fill(' ');
  for (auto& entry : capitalization_table_) entry.fill(' ');
  movement_program_name_.fill(' ');
  posting_code_.fill(' ');
  // The argument areas whose first content is spaces. The fifth argument is absent because
  // send_posting_request() sets it for every request; the seventh and fifteenth are overwritten
  // there as well.
  for (Area field : {Area(posting_arg3_), Area(posting_arg4_), Area(posting_arg7_), Area(posting_arg8_),
                     Area(posting_arg10_), Area(posting_arg11_), Area(posting_arg12_), Area(posting_arg13_),
                     Area(posting_arg15_)}) {
    core::fill_spaces(field);
  }

  // The end steps hold pointers to members of this object, so they are wired once and remain right
  // for every run of the loaded program.
  end_steps_.record_counters = &record_counters_;
  end_steps_.settlement = report::Settlement::kAbortOnError;
  end_steps_.transaction = &transaction_;
  end_steps_.change_logs = &change_log_;
  // Gives the caller back its transaction switch as run() found it. The value comes from
  // saved_transaction_switch_, so run() has to save it before the end steps are carried out.
  end_steps_.last = [this](Area common) {
    core::fill_spaces(at(common, ca::kDefaultRequestName));
    at(common, ca::kTransactionSwitch)[0] = saved_transaction_switch_;
  };
}

std::span<const std::size_t> Oquzt06a::parameter_sizes() const { return kParameterSizes; }

// The end of the run is carried out whatever happened in run(), which returns nothing: a failure
// is passed on through CA-ERROR-FLAG in the common area. An early return inside run() therefore
// still reaches the closing steps.
void Oquzt06a::main(host::Params params) {
  locate_sql_run_time_once();
  const Area common = params[0];
  log_.start_own_run(common, access_);  // START-OF-RUN
  run(common);
  end_of_run_.run(common, report_print_switch_, end_steps_);
}

// ---------------------------------------------------------------------------
// The main line.

void Oquzt06a::run(Area common) {
  // The order matters here: the run's state is reset first, then the caller's switch is saved, and
  // the rate check comes before the report is opened and the transaction begun. A failed rate
  // check thus leaves neither of them to undo.
  core::write_text(at(common, ca::kProgramName), kProgramId);
  start_run(common);
  load_capitalization();
  // Kept for the last end step, which writes it back into the common area.
  saved_transaction_switch_ = at(common, ca::kTransactionSwitch)[0];
  frame::check_dormant_switch(common);

  // The check is lent the record and key buffer of product_, so their content afterwards is not
  // that of an account group. parameter_break() fills the key and reads the product again before
  // the run uses it.
  if (rate_check_.run(common, access_, product_.record(), Area(product_.keys.front())) != RateCheckResult::kPassed) {
    fail(common);
    return;
  }

  report_.set_parameters(kProgramId, "15", "152");
  report_.stage_text_file();  // kept only with a run that is kept
  report_.open_report(common);

  if (!transaction_.begin(common, access_)) return;  // refused: CA-ERROR-FLAG "1"

  // The run's fields: no operation number yet, the heading due.
  operation_number_.start_run();
  // The voucher number is not known yet. credit() supplies it when the run takes its operation
  // number.
  entry_area_.start_run();
  crediting_report_.start_run(common);
  report_.text_write_switch() = '1';

  // On success driver_loop() has ended the transaction itself. On false the transaction is still
  // open, and the error flag set by fail() is in place before main() goes on to the end steps.
  if (!driver_loop(common)) {
    tell_cause(common);
    fail(common);
  }
}

// Reports the last file call as the cause of the failure, unless a more exact cause has been told
// already. After an amount that does not fit, for example, the last call may well have answered
// kOk, and reporting it would mislead.
void Oquzt06a::tell_cause(Area common) {
  if (cause_told_) return;
  cause_told_ = true;
  errors_.report_refusal(common, last_call_label_, last_call_operation_, last_call_status_);
}

// What a run must not inherit from the run before in the loaded program:
// the transaction flag, the group totals, the office and parameter groups
// (so the first account reads its office and parameters again) and the
// posting parameters.
void Oquzt06a::start_run(Area common) {
  (void)common;
  // A run that failed can leave the transaction state and the totals of an unfinished group
  // behind. Without this reset those totals would be posted with the next run's first group.
  transaction_.start_run();
  kind_totals_.clear();
  last_call_status_ = Status::kOk;
  cause_told_ = false;
  // An office code of spaces matches no account's office, which forces the office break at the
  // first account. The totals are zero by then, so that break posts nothing.
  const Area office = office_.record();
  core::fill_spaces(at(office, OfficeRecord::kOfficeCode));
  core::write_text(at(office, OfficeRecord::kOfficePostingOffice), "000");
  parameter_key_.fill(' ');
  parameters_found_ = false;
  // The posting code is also copied to posting_code_, which has two uses: it decides whether legs
  // are posted at all, and it is passed to the poster as an argument.
  posting_parameters_ = make_posting_parameters(posting_settings_);
  core::write_text(Area(posting_code_), posting_parameters_.posting_code);
}

// The capitalisation file: at most 100 entries, loaded and kept; no step of
// the run reads them.
void Oquzt06a::load_capitalization() {
  // The path area is longer than the path and is filled out with spaces, the usual form of a
  // fixed-length text parameter.
  std::array<char, 42> path;
  path.fill(' ');
  std::copy(kCapitalizationPath.begin(), kCapitalizationPath.end(), path.begin());
  // The count starts again for every run, while the table is not cleared: entries beyond the new
  // count can still be those of an earlier load.
  capitalization_count_ = 0;
  std::array<char, 2> result{' ', ' '};
  call(exist_, {Area(path), Area(result)});
  // Any answer other than "00" leaves the count at 0 and the run goes on, so the file is optional.
  if (core::read_text(ConstArea(result)) != "00") return;

  capitalization_file_.open_input(ConstArea(path));
  std::array<char, CapitalizationRecord::kSize> line;
  while (true) {
    // Refilled before every read, so that a short line is not followed by the tail of the longer
    // one before it.
    line.fill(' ');
    const host::FileStatus status = capitalization_file_.read_next(Area(line));
    // A first status digit of 1 is the end-of-file class.
    if (status[0] == '1') break;
    ++capitalization_count_;
    // The limit is tested after counting and before storing, so the highest index written is 99.
    if (capitalization_count_ > kCapitalizationEntries) break;
    convert_capitalization_record(ConstArea(line), Area(capitalization_table_[capitalization_count_ - 1]));
  }
  capitalization_file_.close();
}

// Walks the driver file in key order and is the one place that ends the transaction of a
// successful run. Any false from below comes straight out of here without ending it, which leaves
// the settlement to the end steps.
bool Oquzt06a::driver_loop(Area common) {
  const Area driver = driver_.record();
  // A key of zero digits sorts before every other key of digits, so the read for greater or equal
  // starts at the first record.
  std::fill_n(driver.begin(), SavingsAccountKey::kSize, '0');
  Status status = file_call(common, oquza05_, kGetGreaterOrEqual, frame::kOpenModeNormal, driver_);
  // A driver file that is missing or empty is a run with nothing to do, not a failure. The
  // transaction still has to be ended.
  if (status == Status::kNotOpen || status == Status::kEndOfFile) {
    transaction_.end(common, access_);
    return true;
  }
  if (status != Status::kOk) return false;

  while (true) {
    if (!one_account(common)) return false;
    status = file_call(common, oquza05_, kGetNext, frame::kOpenModeNormal, driver_);
    if (status == Status::kEndOfFile) {
      // Groups are otherwise posted when the next one begins. The last group has no successor, so
      // without this call its totals would be lost; it must also come before the transaction ends.
      if (!post_incentive_entries(common)) return false;
      transaction_.end(common, access_);
      return true;
    }
    if (status != Status::kOk) return false;
  }
}

// One account of the driver file: true when the run goes on with the next
// (credited or passed over), false when it fails.
bool Oquzt06a::one_account(Area common) {
  // The account record lives in account_ for the whole of this method. The scans and the writes
  // change it in memory, and rewrite_savings_account() stores it at the end.
  const Area account = account_.record();
  copy_area(at(driver_.record(), IncentiveAccountRecord::kSavingsAccountKey),
            at(account, SavingsAccountRecord::kSavingsAccountKey));
  Status status = file_call(common, account_site(common), kGetEqual, frame::kOpenModeNormal, account_);
  if (not_found(status)) return true;
  if (status != Status::kOk) return false;

  // The comparison is by characters and the limit itself is still let through: "99991231" is
  // passed over, "99990000" and "20240101" are not. A credit sets this date back to zeros in
  // add_incentive_to_account().
  if (core::read_text(at(ConstArea(account), SavingsAccountRecord::kAccountExclusionDate)) > kExclusionLimit) {
    return true;
  }

  // Office break: the ending group's entries, then the new office.
  const ConstArea office = at(ConstArea(account), SavingsAccountKey::kOffice);
  if (!std::equal(office.begin(), office.end(), at(office_.record(), OfficeRecord::kOfficeCode).begin())) {
    // The entries take their office from office_, so the ending group has to be posted before
    // read_office_record() overwrites that record.
    if (!post_incentive_entries(common)) return false;
    read_office_record(common);
  }

  // The driver record read again by the account's key.
  copy_area(at(ConstArea(account), SavingsAccountRecord::kSavingsAccountKey),
            at(driver_.record(), IncentiveAccountRecord::kSavingsAccountKey));
  // The key is the one the driver record already had, so the next read in driver_loop() goes on
  // from the same place in the file.
  status = file_call(common, oquza05_, kGetEqual, frame::kOpenModeReadOnly, driver_);
  if (not_found(status)) return true;
  if (status != Status::kOk) return false;

  // Starts from the answer for the current group, since parameter_break() leaves it untouched when
  // the group has not changed.
  bool found = parameters_found_;
  if (!parameter_break(common, found)) return false;
  // A group without parameters or without a product is passed over account by account, with no
  // further reads of those two files.
  if (!found) return true;

  const ConstArea key = at(ConstArea(account), SavingsAccountRecord::kSavingsAccountKey);
  const auto part = [&](core::Field field) { return core::read_text(at(key, field)); };
  crediting_report_.prepare_detail(oquzt06a::DetailAccount{
      part(SavingsAccountKey::kOffice), part(SavingsAccountKey::kSavingsProduct), part(SavingsAccountKey::kCurrency),
      part(SavingsAccountKey::kAccountNumber),
      core::read_text(at(ConstArea(account), SavingsAccountRecord::kAccountHolderName))});

  // The account's incentive record, or a new one.
  const Area balance = balance_.record();
  copy_area(key, at(balance, IncentiveBalanceRecord::kSavingsAccountKey));
  // This flag later decides between insert and update in write_balance_record(), so it must be
  // reset for each account; a value left from the account before would choose the wrong operation.
  balance_record_found_ = false;
  account_credited_ = false;
  status = file_call(common, oquza06_, kGetEqual, frame::kOpenModeNormal, balance_);
  if (not_found(status)) {
    build_new_balance_record(balance, key);
  } else if (status != Status::kOk) {
    return false;
  } else {
    balance_record_found_ = true;
  }

  // Opening case, the dates compared as characters.
  const std::string_view opening_date =
      core::read_text(at(ConstArea(account), SavingsAccountRecord::kAccountOpeningDate));
  const std::string_view start_date =
      core::read_text(at(ConstArea(parameters_.record()), IncentiveParameterRecord::kProgrammeStartDate));
  // An account opened on the start date itself qualifies. The opening credit replaces the marker
  // with the value from the parameter record, and once the marker is no longer the "not granted"
  // one this case is not entered again.
  if (opening_date >= start_date &&
      core::text_equals(at(ConstArea(balance), IncentiveBalanceRecord::kOpeningMarker),
                        IncentiveBalanceRecord::kMarkerNotGranted)) {
    if (!opening_incentive(common)) return false;
  }

  // Comes after the opening case on purpose: an opening credit sets the next period start, the
  // last average and the period-end balance that this scan then reads. One account can therefore
  // receive both credits in the same run.
  if (!month_scan(common)) return false;
  // The account is rewritten even when neither scan credited it; the balance record is then left
  // alone.
  return rewrite_savings_account(common);
}

// The parameter break: a new company, savings product or currency posts the
// ending group and reads its parameters and product. FOUND answers whether
// the account's group has both.
bool Oquzt06a::parameter_break(Area common, bool& found) {
  // Company, savings product and currency of the account.
  const ConstArea account_key = at(ConstArea(account_.bytes), SavingsAccountRecord::kSavingsAccountKey);
  // Company 4, savings product 3 and currency 3 make the 10 characters, in the order of the key of
  // the parameter and product files.
  std::array<char, 10> key;
  copy_area(at(account_key, SavingsAccountKey::kCompany), Area(key).first(4));
  copy_area(at(account_key, SavingsAccountKey::kSavingsProduct), Area(key).subspan(4, 3));
  copy_area(at(account_key, SavingsAccountKey::kCurrency), Area(key).subspan(7, 3));
  if (key == parameter_key_) return true;

  // The legs read their accounts and currency from parameters_ and product_, so the old group must
  // be posted before either record is read anew.
  if (!post_incentive_entries(common)) return false;
  // Remembered before the reads, so a group whose parameters are missing is looked up once and not
  // again for each of its accounts.
  parameter_key_ = key;
  parameters_found_ = false;
  found = false;

  copy_area(ConstArea(parameter_key_), at(parameters_.record(), IncentiveParameterRecord::kKey));
  Status status = file_call(common, oquza04_, kGetEqual, frame::kOpenModeReadOnly, parameters_);
  // Returning true with found still false means "pass over the account", whereas false would fail
  // the run.
  if (not_found(status)) return true;
  if (status != Status::kOk) return false;

  copy_area(ConstArea(parameter_key_), at(product_.record(), SavingsProductRecord::kKey));
  status = file_call(common, obrua01_, kGetEqual, frame::kOpenModeReadOnly, product_);
  if (not_found(status)) return true;
  if (status != Status::kOk) return false;

  // Set only after both reads have succeeded, so a true value guarantees that parameters_ and
  // product_ belong to the current group.
  parameters_found_ = true;
  found = true;
  return true;
}

// ---------------------------------------------------------------------------
// The two scans of the account's savings movements.

recman::Status Oquzt06a::position_movements(Area common, std::uint32_t date) {
  // Builds the lowest key from which to read. The zeros left behind the account key sort first, so
  // date 0 begins at the account's first movement, and a date such as 20240301 at its first
  // movement on or after that day. The record read is not necessarily one of this account; the
  // callers test that with movement_of_account().
  const Area movement = movement_.record();
  std::fill_n(movement.begin(), SavingsMovementRecord::kSavingsMovementCode.end(), '0');
  copy_area(at(ConstArea(account_.record()), SavingsAccountRecord::kSavingsAccountKey),
            at(movement, SavingsMovementRecord::kSavingsAccountKey));
  if (date != 0) core::write_digits(at(movement, SavingsMovementRecord::kSavingsMovementDate), date);
  return file_call(common, obrua04_, kGetGreaterOrEqual, frame::kOpenModeNormal, movement_);
}

// The file runs on into the next account without any end-of-file status, so this comparison is
// what stops a scan at the end of the account.
bool Oquzt06a::movement_of_account() const {
  const ConstArea read = at(ConstArea(movement_.bytes), SavingsMovementRecord::kSavingsAccountKey);
  const ConstArea key = at(ConstArea(account_.bytes), SavingsAccountRecord::kSavingsAccountKey);
  return std::equal(read.begin(), read.end(), key.begin());
}

// Works on whatever movement_ holds, so it belongs after a read that answered kOk.
// write_incentive_movement() builds its new record in the same area, which ends the use of the
// movement read before.
oquzt06a::SavingsMovement Oquzt06a::movement_read() const {
  const ConstArea read(movement_.bytes);
  return oquzt06a::SavingsMovement{digits_u32(at(read, SavingsMovementRecord::kSavingsMovementDate)),
                                   core::read_text(at(read, SavingsMovementRecord::kSavingsMovementCode)),
                                   read_amount(read, SavingsMovementRecord::kSavingsMovementAmount)};
}

// The opening incentive: a percentage of the account's first credit-type
// movement, whatever its date.
bool Oquzt06a::opening_incentive(Area common) {
  // True means the run goes on, whether or not an incentive was granted; false aborts the run.
  // Having no movements, or none of credit type, is an ordinary outcome here.
  Status status = position_movements(common, 0);
  if (status == Status::kNotOpen || status == Status::kEndOfFile) return true;
  if (status != Status::kOk) return false;
  while (true) {
    // Tested before the movement's code, because the positioning as well as the next read can
    // deliver a movement of another account.
    if (!movement_of_account()) return true;
    if (oquzt06a::is_credit_code(movement_read().code)) break;
    status = file_call(common, obrua04_, kGetNext, frame::kOpenModeNormal, movement_);
    if (status == Status::kEndOfFile) return true;
    if (status != Status::kOk) return false;
  }

  const ConstArea account = account_.record();
  const std::optional<oquzt06a::OpeningMonth> month =
      oquzt06a::opening_month(digits_u32(at(account, SavingsAccountRecord::kAccountOpeningDate)));
  if (!month) return true;  // an opening date of no real month: no opening incentive
  const ConstArea parameters = parameters_.record();
  const oquzt06a::OpeningIncentive opening = oquzt06a::opening_incentive(
      *month, movement_read(), read_amount(parameters, IncentiveParameterRecord::kOpeningPercentage));
  // A non-empty name is a value too large for its field. It is refused here, before anything has
  // been written for this credit.
  if (!opening.unheld.empty()) return not_held(opening.unheld);

  const Area balance = balance_.record();
  write_amount(balance, IncentiveBalanceRecord::kPeriodEndBalance, opening.deposit);
  write_amount(balance, IncentiveBalanceRecord::kLastAverage, opening.deposit);
  // This member carries the amount through the credit: the movement, the term record, the
  // new-balance line, the account and the kind totals all take it from here. It must be set before
  // credit() is called.
  incentive_amount_ = opening.incentive;
  crediting_report_.fill_opening(opening);

  if (!credit(common, IncentiveHistoryRecord::kTypeOpening, opening.period_end_date)) return false;

  core::write_digits(at(balance, IncentiveBalanceRecord::kOpeningIncentiveDate),
                     digits_u32(at(ConstArea(common), ca::kProcessDate)));
  copy_area(at(parameters, IncentiveParameterRecord::kOpeningMarkerValue),
            at(balance, IncentiveBalanceRecord::kOpeningMarker));
  write_amount(balance, IncentiveBalanceRecord::kOpeningPercentageUsed, opening.percentage_used);
  if (!write_held(balance, IncentiveBalanceRecord::kOpeningIncentiveTotal, "OPENING-INCENTIVE-TOTAL",
                  read_amount(balance, IncentiveBalanceRecord::kOpeningIncentiveTotal) + opening.incentive)) {
    return false;
  }
  write_amount(balance, IncentiveBalanceRecord::kLastAverage, opening.deposit);
  stamp_balance_record(balance, stamp(common));

  // Tells rewrite_savings_account() to store the balance record. Without it the new marker would
  // be lost and the opening incentive granted again in the next run.
  account_credited_ = true;
  if (!print_and_total(common)) return false;
  // month_scan() follows directly and reads this field to choose the month it averages.
  core::write_digits(at(balance, IncentiveBalanceRecord::kNextPeriodStart), opening.next_period_start);
  return true;
}

// The month scan: the account's movements of the month of NEXT-PERIOD-START
// into the day table, then the average and the balance incentive.
bool Oquzt06a::month_scan(Area common) {
  const Area balance = balance_.record();
  const std::optional<oquzt06a::AveragingMonth> month =
      oquzt06a::month_to_average(digits_u32(at(ConstArea(balance), IncentiveBalanceRecord::kNextPeriodStart)),
                                 digits_u32(at(ConstArea(common), ca::kProcessDate)));
  if (!month) return true;  // no month to average (yet)

  oquzt06a::DayTable table(*month);
  // Reads from the first day of the month on, so earlier movements of the account are not visited.
  Status status = position_movements(common, month->period_start);
  if (status == Status::kNotOpen) return true;
  if (status != Status::kOk && status != Status::kEndOfFile) return false;
  // End of file at the positioning: no movement of this account or of any
  // after it; the month is averaged all the same, as when another account's
  // movement follows.
  while (status == Status::kOk) {
    // The account is tested first, so a movement of another account is not added to the table. A
    // movement that the table turns away also ends the scan.
    if (!movement_of_account() || !table.add(movement_read())) break;
    status = file_call(common, obrua04_, kGetNext, frame::kOpenModeNormal, movement_);
    if (status != Status::kOk && status != Status::kEndOfFile) return false;
  }

  // The balance and average stored by the last credit are the starting point, including those an
  // opening credit has just put into the same record in memory.
  const std::optional<oquzt06a::BalanceIncentive> result = oquzt06a::average_and_incentive(
      table, read_amount(balance, IncentiveBalanceRecord::kPeriodEndBalance),
      read_amount(balance, IncentiveBalanceRecord::kLastAverage),
      read_amount(parameters_.record(), IncentiveParameterRecord::kIncreasePercentage));
  if (!result) return true;  // the average fell: nothing credited, the month stays
  if (!result->unheld.empty()) return not_held(result->unheld);

  incentive_amount_ = result->incentive;
  crediting_report_.fill_balance(*result);
  if (!credit(common, IncentiveHistoryRecord::kTypeBalance, result->period_end_date)) return false;

  // Moved on only after the credit has been written. When nothing is credited the old value stays,
  // and the next run looks at the same month again.
  core::write_digits(at(balance, IncentiveBalanceRecord::kNextPeriodStart), result->next_period_start);
  if (!write_held(balance, IncentiveBalanceRecord::kAccumulatedIncentive, "ACCUMULATED-INCENTIVE",
                  read_amount(balance, IncentiveBalanceRecord::kAccumulatedIncentive) + result->incentive)) {
    return false;
  }
  // These two values are what the next month's calculation reads back as its starting point.
  write_amount(balance, IncentiveBalanceRecord::kLastAverage, result->average);
  write_amount(balance, IncentiveBalanceRecord::kPeriodEndBalance, result->period_end_balance);
  stamp_balance_record(balance, stamp(common));

  account_credited_ = true;
  return print_and_total(common);
}

// The writes of one credit: the run's operation number at its first credit,
// the movement with what follows it, and the account in memory.
bool Oquzt06a::credit(Area common, std::string_view history_type, std::uint32_t period_end_date) {
  // The number is taken at the first credit and shared by all later ones, so a run that credits
  // nothing uses up no operation number.
  if (!operation_number_.taken()) {
    if (!operation_number_.take(common, access_)) {
      // This request does not pass through file_call(), so the details that tell_cause() reports
      // are filled in by hand. Otherwise the message would name an earlier call that had
      // succeeded.
      last_call_label_ = "OMYZA05";
      last_call_operation_ = operation_number_.last_operation();
      last_call_status_ = access_.status();
      return false;
    }
    entry_area_.set_voucher_number(operation_number_.number());
  }
  // The movement has to come before the account is raised, because the new-balance line computes
  // the balance itself. With a balance of 1000 and an incentive of 50, the line shows 1050 and the
  // account then becomes 1050; in the other order the line would show 1100.
  if (!write_incentive_movement(common, history_type, period_end_date)) return false;
  return add_incentive_to_account(common);
}

// Adds the amount to the total of the account's kind, from which post_incentive_entries() later
// makes the accounting legs. A total that cannot take the amount fails the run.
bool Oquzt06a::print_and_total(Area common) {
  crediting_report_.print_detail(common);
  if (kind_totals_.add(at(ConstArea(account_.bytes), SavingsAccountRecord::kAccountKind)[0], incentive_amount_)) {
    return true;
  }
  return not_held("KIND-TOTAL");
}

// Shows the account and the field at fault, and marks the cause as told so that tell_cause() stays
// silent. It returns false in every case, so callers can return its result directly.
bool Oquzt06a::not_held(std::string_view field) {
  cause_told_ = true;
  const ConstArea key = at(ConstArea(account_.bytes), SavingsAccountRecord::kSavingsAccountKey);
  const auto part = [&](core::Field f) { return core::read_text(at(key, f)); };
  runtime().show_message(fmt::format(
      "{}: the account {} {} {} {} {} cannot be credited: its {} would need more than the field's 15 digits; the "
      "run was aborted and nothing of it was kept",
      kProgramId, part(SavingsAccountKey::kCompany), part(SavingsAccountKey::kOffice),
      part(SavingsAccountKey::kSavingsProduct), part(SavingsAccountKey::kCurrency),
      part(SavingsAccountKey::kAccountNumber), field));
  return false;
}

// Tests the value before writing, so a field that cannot hold it keeps its old content instead of
// a number with digits missing.
bool Oquzt06a::write_held(Area record, core::Field field, std::string_view name, Decimal value) {
  if (!core::fits_digits(value, oquzt06a::kAmountDigits)) return not_held(name);
  write_amount(record, field, value);
  return true;
}

// ---------------------------------------------------------------------------
// The crediting writes, each followed by its change log.

bool Oquzt06a::write_incentive_movement(Area common, std::string_view history_type, std::uint32_t period_end_date) {
  const ConstArea account = account_.record();
  // Leaving early answers true, here as for a zero incentive below, since false would abort the
  // whole run.
  if (read_amount(account, SavingsAccountRecord::kAccountAmount2).is_zero()) return true;

  const std::uint32_t movement_date = oquzt06a::first_of_next_month(period_end_date);
  // One stamp serves both the movement and its history record, so the two carry the same time.
  const WriterStamp now = stamp(common);
  const Area movement = movement_.record();
  // Overwrites the movement last read by the scan; nothing after this point may rely on that one.
  build_incentive_movement(movement, at(account, SavingsAccountRecord::kSavingsAccountKey),
                           IncentiveMovement{movement_date, operation_number_.number(), incentive_amount_}, now);
  if (incentive_amount_.is_zero()) return true;
  if (!write_logged(common, obrua04_, kInsert, movement_, "OBRUA04")) return false;

  // The history record is built from the finished movement, so this has to follow the build above.
  build_history_record(history_.record(), movement, period_end_date, history_type, now);
  if (!write_logged(common, oquza07_, kInsert, history_, "OQUZA07")) return false;

  const char line_class = at(ConstArea(product_.bytes), SavingsProductRecord::kProductLineClass)[0];
  if (kLineClasses.find(line_class) != std::string_view::npos) {
    if (!write_new_balance_line(common, movement_date)) return false;
  }
  if (!write_term_record(common, period_end_date)) return false;

  const Area account_area = account_.record();
  // The amount is read back from the movement record, so the account gets exactly what was stored
  // there. The change is made in memory and reaches the file with rewrite_savings_account().
  return write_held(account_area, SavingsAccountRecord::kAccountAmount3, "ACCOUNT-AMOUNT-3",
                    read_amount(account_area, SavingsAccountRecord::kAccountAmount3) +
                        read_amount(movement, SavingsMovementRecord::kSavingsMovementAmount));
}

bool Oquzt06a::write_new_balance_line(Area common, std::uint32_t movement_date) {
  const Area account = account_.record();
  const Area line_mark = at(account, SavingsAccountRecord::kLineMark);
  const char line_class = at(ConstArea(product_.bytes), SavingsProductRecord::kProductLineClass)[0];
  // The mark decides whether this account gets a line: 'S' becomes 'L', a space becomes 'L' for
  // the listed product classes, and any other mark means no line. The changed mark stays in
  // account_ and is stored with the account.
  if (line_mark[0] == 'S') line_mark[0] = 'L';
  if (line_mark[0] == ' ' && kLineClasses.find(line_class) != std::string_view::npos) line_mark[0] = 'L';
  if (line_mark[0] != 'L') return true;

  // The balance as it stands before this credit is added to the account.
  const Decimal balance = read_amount(account, SavingsAccountRecord::kAccountBalance);
  // The new balance is tested before the line is built, since the line holds the sum and
  // add_incentive_to_account() has not yet made its own test.
  if (!core::fits_digits(balance + incentive_amount_, oquzt06a::kAmountDigits)) return not_held("ACCOUNT-BALANCE");
  build_new_balance_line(new_balance_line_.record(), at(ConstArea(account), SavingsAccountRecord::kSavingsAccountKey),
                         NewBalanceLine{movement_date, operation_number_.number(), incentive_amount_,
                                        balance + incentive_amount_},
                         stamp(common));
  return write_logged(common, obrua06_, kInsert, new_balance_line_, "OBRUA06");
}

// Gets the term date from a date service, using the programme's start date and the term of the
// parameter record. The service works with dates in day-month-year order, so the date is converted
// on the way in and back again on the way out.
bool Oquzt06a::write_term_record(Area common, std::uint32_t period_end_date) {
  const ConstArea parameters = parameters_.record();
  std::array<char, 8> date;
  std::array<char, 8> result;
  std::array<char, 4> term;
  std::array<char, 1> mode{'1'};
  const std::uint32_t start = digits_u32(at(parameters, IncentiveParameterRecord::kProgrammeStartDate));
  core::write_digits(Area(date), core::to_day_month_year(start));
  // The result is used as it comes back: zeros unless the service fills it.
  core::write_text(Area(result), "00000000");
  copy_area(at(parameters, IncentiveParameterRecord::kTerm), Area(term));
  call(svebr38_, {common, Area(date), Area(result), Area(term), Area(mode)});
  const std::uint32_t term_date = core::from_day_month_year(digits_u32(ConstArea(result)));

  const Area record = term_.record();
  // Fields that the builder does not set thereby hold "0" characters and not what the previous
  // account's record left there.
  std::fill(record.begin(), record.end(), '0');
  build_term_record(record, at(ConstArea(account_.bytes), SavingsAccountRecord::kSavingsAccountKey),
                    TermValues{term_date, period_end_date, operation_number_.number(), incentive_amount_},
                    stamp(common));
  return write_logged(common, obrua05_, kInsert, term_, "OBRUA05");
}

bool Oquzt06a::add_incentive_to_account(Area common) {
  const Area account = account_.record();
  // Both amounts are raised by the same incentive. If the second does not fit, the first has
  // already changed in memory, but the false return stops the run before the account is written.
  if (!write_held(account, SavingsAccountRecord::kAccountBalance, "ACCOUNT-BALANCE",
                  read_amount(account, SavingsAccountRecord::kAccountBalance) + incentive_amount_) ||
      !write_held(account, SavingsAccountRecord::kAccountAmount1, "ACCOUNT-AMOUNT-1",
                  read_amount(account, SavingsAccountRecord::kAccountAmount1) + incentive_amount_)) {
    return false;
  }
  // Clears the date that one_account() compares with the exclusion limit.
  core::write_text(at(account, SavingsAccountRecord::kAccountExclusionDate), "00000000");
  stamp_savings_account(account, stamp(common));
  return true;
}

bool Oquzt06a::rewrite_savings_account(Area common) {
  // The change log names OBRUA02 whichever program holds the account.
  if (!write_logged(common, account_site(common), kUpdate, account_, "OBRUA02")) return false;
  // A balance record that was built new for an account without any credit is dropped here and not
  // inserted.
  if (account_credited_) return write_balance_record(common);
  return true;
}

bool Oquzt06a::write_balance_record(Area common) {
  // Inserting an existing record or updating a missing one would be refused, so the choice follows
  // what one_account() found when it read the file.
  return write_logged(common, oquza06_, balance_record_found_ ? kUpdate : kInsert, balance_, "OQUZA06");
}

// ---------------------------------------------------------------------------
// The accounting entries: up to eight legs per group, then the totals zero.

bool Oquzt06a::post_incentive_entries(Area common) {
  // Called at every office break, every parameter break and at the end of the driver file.
  // Consecutive breaks for one account are harmless, because the first call clears the totals and
  // the second finds nothing to post.
  if (!kind_totals_.all_zero()) {
    const ConstArea product = product_.record();
    const ConstArea parameters = parameters_.record();
    const ConstArea incentive_account = at(parameters, IncentiveParameterRecord::kIncentiveAccountCode);
    // Each of the four kinds gives two legs of the same amount, one on a product account and one
    // on the incentive account. Kinds 0 and 1 share product account A, kind 2 uses B and kind 3
    // uses C.
    const std::array<std::pair<int, ConstArea>, 8> legs{{
        {0, at(product, SavingsProductRecord::kProductAccountA)},
        {0, incentive_account},
        {1, at(product, SavingsProductRecord::kProductAccountA)},
        {1, incentive_account},
        {2, at(product, SavingsProductRecord::kProductAccountB)},
        {2, incentive_account},
        {3, at(product, SavingsProductRecord::kProductAccountC)},
        {3, incentive_account},
    }};
    const ConstArea office = office_.record();
    const ConstArea account_key = at(ConstArea(account_.bytes), SavingsAccountRecord::kSavingsAccountKey);
    for (const auto& [kind, leg_account] : legs) {
      const Decimal amount = kind_totals_.total(kind);
      // The posting code is compared as text: four spaces or "0000" switch posting off, "0001"
      // lets it through. A leg without a positive amount is skipped too, so a group with one kind
      // in use sends two legs, not eight.
      if (core::read_text(ConstArea(posting_code_)) <= std::string_view("0000") || amount <= Decimal(0, kAmountScale)) {
        continue;
      }
      const host::Digits8 time = runtime().clock().time();
      entry_area_.build_leg(
          common, posting_parameters_,
          oquzt06a::EntryLeg{core::read_text(at(parameters, IncentiveParameterRecord::kCurrency)),
                             core::read_text(at(office, OfficeRecord::kOfficeCode)),
                             core::read_text(at(office, OfficeRecord::kOfficePostingOffice)),
                             core::read_text(leg_account), amount, core::read_text(account_key.subspan(4)),
                             static_cast<std::uint32_t>(core::read_digits(ConstArea(time)))});
      // A refused leg leaves the totals standing and fails the run; start_run() clears them for
      // the next one.
      if (!send_posting_request(common)) return false;
    }
  }
  // Cleared even when the posting code suppressed every leg, so amounts do not carry over into the
  // next group.
  kind_totals_.clear();
  return true;
}

bool Oquzt06a::send_posting_request(Area common) {
  // The closing run's program code, chosen again for every request.
  movement_program_code_ = core::text_equals(at(ConstArea(common), ca::kRunName), kClosingRunName) ? 'Z' : ' ';
  // The name area passed here goes on to the posting program as its last argument, so this call
  // has to come first.
  call(svebr999_, {Area(&movement_program_code_, 1), Area(movement_program_name_)});
  for (std::string_view library : suite_module_libraries()) preload(library);

  // Set anew for every request, because the called program receives these areas directly and may
  // have changed them the time before.
  core::write_text(Area(posting_arg7_), "XXXX");
  core::write_text(Area(posting_arg15_), "XXXX");
  posting_arg5_ = {'\0', '\x08'};  // 8, high byte first
  copy_area(entry_area_.record(), Area(posting_leg_));
  // The posting code is passed twice, as the sixth and the fourteenth argument, and both refer to
  // the same four characters. Anything the poster wrote there would also affect the test of the
  // code for the legs that follow.
  const std::int32_t answer =
      call(fdulr04_, {common, Area(posting_leg_), Area(posting_arg3_), Area(posting_arg4_), Area(posting_arg5_),
                      Area(posting_code_), Area(posting_arg7_), Area(posting_arg8_), at(common, ca::kCompanyHeading),
                      Area(posting_arg10_), Area(posting_arg11_), Area(posting_arg12_), Area(posting_arg13_),
                      Area(posting_code_), Area(posting_arg15_), Area(movement_program_name_)});
  // Cancelled after each request, whatever the answer, so that the next leg meets the program in
  // its initial state.
  cancel(fdulr04_.name());
  // A request the poster refuses would lose its legs: the run fails as on a
  // refused write. The poster has told why.
  if (answer != 0) cause_told_ = true;
  return answer == 0;
}

void Oquzt06a::read_office_record(Area common) {
  const Area office = office_.record();
  const ConstArea account_office = at(ConstArea(account_.bytes), SavingsAccountKey::kOffice);
  copy_area(at(ConstArea(common), ca::kCompanyCode), at(office, OfficeRecord::kOfficeCompany));
  // The code stored here is also what one_account() compares with the next account, so accounts of
  // the same office do not cause another read.
  copy_area(account_office, at(office, OfficeRecord::kOfficeCode));
  copy_area(account_office, at(office, OfficeRecord::kOfficePostingOffice));
  // The status is not examined: an office not found keeps its own code.
  (void)file_call(common, sveba05_, kGetEqual, frame::kOpenModeReadOnly, office_);
}

// ---------------------------------------------------------------------------
// Calls.

recman::Status Oquzt06a::file_call(Area common, host::CallSite& site, std::uint16_t operation, std::int16_t mode,
                                   KeyedArea& area) {
  // All file calls made directly by this class go through here; those of its helpers do not. The
  // operation is prepared in access_ first, because the file program receives those fields and
  // answers its status in them.
  access_.prepare(operation, 0, mode);
  const std::vector<Area> keys = area.key_areas();
  frame::call_file_program(*this, site, common, access_.fields(), area.record(), keys);
  // Kept for tell_cause(), which may run several returns later, when access_ could already hold
  // something else.
  last_call_label_ = site.name();
  last_call_operation_ = operation;
  last_call_status_ = access_.status();
  return last_call_status_;
}

bool Oquzt06a::write_logged(Area common, host::CallSite& site, std::uint16_t operation, KeyedArea& area,
                            std::string_view label) {
  // Any status but kOk fails the write, and then neither the counter nor the change log is
  // touched, so both count and describe completed writes alone.
  if (file_call(common, site, operation, frame::kOpenModeNormal, area) != Status::kOk) return false;
  // Counter 0 counts inserts, counter 1 updates.
  record_counters_.add_one(operation == kInsert ? 0 : 1);
  const host::Digits8 time = runtime().clock().time();
  // The change log is dated with the process date from the common area, but timed by the clock. It
  // takes the record as it stands after the write.
  change_log_.prepare(label, core::read_text(at(ConstArea(common), ca::kProcessDate)),
                      std::string_view(time.data(), time.size()),
                      operation == kInsert ? frame::kChangeLogInsert : frame::kChangeLogUpdate, kChangingProgram,
                      area.record());
  change_log_.write(common);
  return true;
}

bool Oquzt06a::fail(Area common) {
  core::write_text(at(common, ca::kErrorFlag), "1");
  return false;
}

// Reading and rewriting the account both ask here, so CA-CALLING-OPTION must stay the same during
// a run; otherwise an account could be read through one program and updated through the other.
host::CallSite& Oquzt06a::account_site(ConstArea common) {
  return core::text_equals(at(common, ca::kCallingOption), kCallingOptionObrua110) ? obrua110_ : obrua02_;
}

// Date and time both come from the system clock, unlike the change log, which uses the process
// date. A closing run for an earlier day therefore still shows when its records were really
// written.
WriterStamp Oquzt06a::stamp(ConstArea common) {
  const host::Digits8 time = runtime().clock().time();
  const host::Digits8 date = runtime().clock().date();
  return writer_stamp(common, static_cast<std::uint32_t>(core::read_digits(ConstArea(time))),
                      static_cast<std::uint32_t>(core::read_digits(ConstArea(date))));
}

}  // namespace oquz::programs
