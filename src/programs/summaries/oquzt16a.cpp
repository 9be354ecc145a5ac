// OQUZT16A: the definitive run (see oquzt16a.hpp). Its differences from the
// summaries are its profile and the engine's hooks: the begin of the run
// transaction and the posted-day check before the report, a voucher number
// at the first account line of each group, the day-summary entries after
// each account line, the detail entry after each movement, and the
// posted-day mark before the transaction is settled.
#include "programs/summaries/oquzt16a.hpp"

#include <string>

#include <fmt/format.h>

#include "core/calendar.hpp"
#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "frame/copy.hpp"
#include "frame/operation_codes.hpp"
#include "host/clock.hpp"

namespace oquz::programs {

namespace {

using core::at;
using M = AccountingMovementRecord;
using V = VoucherTypeRecord;
using P = PostedDaysRecord;
namespace ca = core::ca;
namespace opcode = frame::opcode;

// COMMON-AREA, a parameter never read, POSTING-SWITCH, POSTING-MODE,
// POSTING-VOUCHER-TYPE, CASH-BOX-MODE.
constexpr std::array<std::size_t, 6> kDefinitiveParameterSizes{ca::kSize, 0, 1, 1, 1, 1};

constexpr std::string_view kPostedDaysProgram = "OQUZT16";
constexpr std::string_view kChangingProgram = "GLAKT29";
constexpr std::string_view kPostedDaysLabel = "FDULA192";
constexpr std::string_view kSummaryDescription = "RESUMEN DEL DIA";
constexpr std::int64_t kLargestVoucherNumber = 999'999;  // the six digits an entry carries
constexpr std::uint16_t kGetGreaterOrEqual = 9;

std::uint64_t digits_of(ConstArea common, core::Field field) { return core::read_digits(at(common, field)); }

}  // namespace

const summary::Profile& oquzt16a_profile() {
  using C = summary::Close;
  static const summary::Profile profile{
      .program_id = "OQUZT16A",
      .ca_program_name = "OQUZT16A",
      .report_program_id = "OQUZT16A",
      .heading =
          {
              .program = "OQUZT16A",
              .title = "DEFINITIVO",
              .time_form = summary::TimeForm::kSpace,
              .group_title = "RESUMEN CONTABLE CAJA/DIARIO VESPADRINO AL COLMAR TUSCO",
              .group_title_column = 13,
              .currency_column = 69,
          },
      .start_company = summary::StartCompany::kLowest,
      .cash_box_start = summary::CashBoxStart::kLowest,
      .key_path_rule = summary::KeyPathRule::kModeOnly,
      .edit_code_argument = summary::EditCodeArgument::kCurrentCode,
      .closes = {C::kAccountNames, C::kCurrencyNames, C::kCashBoxNames, C::kMovements, C::kVoucherTypes,
                 C::kJournalEntries, C::kOfficeNames},
      .movement_close_key_number = 9999,
      .parameter_sizes = kDefinitiveParameterSizes,
  };
  return profile;
}

std::unique_ptr<host::Program> make_oquzt16a(host::Runtime& runtime) { return std::make_unique<Oquzt16a>(runtime); }

Oquzt16a::Oquzt16a(host::Runtime& runtime)
    : AccountingSummary(runtime, oquzt16a_profile()),
      transaction_(*this, oquzt16a_profile().program_id),
      change_log_(*this, errors()) {
  // The text report is kept only with a run that is kept.
  report().stage_text_file();
  posted_entry_.fill(' ');
  posted_days_.fill(' ');
  for (std::size_t i = 0; i < entry_keys_.size(); ++i) {
    entry_key_storage_[i].assign(M::kKeyBufferSizes[i], ' ');
    entry_keys_[i] = Area(entry_key_storage_[i]);
  }
}

void Oquzt16a::bind_parameters(host::Params params) {
  Selection& s = selection();
  s.filters = false;
  s.has_cash_box_filter = false;
  s.cash_box_filter = 0;
  s.cash_box_mode = params[5][0];
  posting_switch_ = params[2][0];
  posting_mode_ = params[3][0];
  posting_voucher_type_ = params[4][0];
}

void Oquzt16a::fail(Area common) {
  core::write_text(at(common, ca::kErrorFlag), "1");
  end_run_now();
}

// The start of a run: nothing of the run before (an open transaction, a
// voucher taken, the days checked); the begin; then the process day must be
// a calendar date not yet posted for the run's company, or the run ends
// before anything is printed, numbered or posted.
bool Oquzt16a::before_open_report(Area common) {
  transaction_.start_run();
  voucher_taken_ = '0';
  movement_days_.clear();
  if (!transaction_.begin(common, access())) return false;
  const auto date = static_cast<std::uint32_t>(digits_of(common, ca::kProcessDate));
  return day_not_posted(common, core::read_text(at(ConstArea(common), ca::kCompanyCode)), date);
}

bool Oquzt16a::day_not_posted(Area common, std::string_view company, std::uint32_t date) {
  if (!core::is_valid_date(date)) {
    tell(fmt::format("the date {:08} of company {} is no calendar date and cannot be marked posted", date, company));
    fail(common);
    return false;
  }
  const recman::Status status = read_posted_days(common, company, date);
  if (status == recman::Status::kOk && day_marked(core::day_of_month(date))) {
    tell(fmt::format("the day {:02}/{:02}/{:04} of company {} is posted already ({})", core::day_of_month(date),
                     core::month_of(date), core::year_of(date), company, kPostedDaysLabel));
    fail(common);
    return false;
  }
  if (status != recman::Status::kOk && status != recman::Status::kNotOpen && status != recman::Status::kNotFound) {
    errors().report_refusal(common, kPostedDaysLabel, opcode::kGetEqual, status);
    fail(common);
    return false;
  }
  return true;
}

// Each company and date once, at the break that opens its first group: the
// entries of the groups before it are inserted already, its own not yet.
void Oquzt16a::check_movement_day(Area common) {
  const auto date = static_cast<std::uint32_t>(current_date());
  std::pair<std::string, std::uint32_t> day{std::string(current_company()), date};
  if (movement_days_.count(day) != 0) return;
  if (day_not_posted(common, day.first, date)) movement_days_.insert(std::move(day));
}

void Oquzt16a::at_break(Area common, BreakLevel /*level*/) {
  voucher_taken_ = '0';
  check_movement_day(common);
}

// Without summary entries a number not taken is tried again at the next
// account line; with them, an entry would carry a number not given: the
// run fails.
void Oquzt16a::before_account_line(Area common) {
  if (voucher_taken_ == '1') return;
  const Voucher outcome = take_voucher_number(common);
  if (outcome == Voucher::kTaken || !posts_summary_entries()) return;
  tell_no_voucher(common, outcome);
  fail(common);
}

void Oquzt16a::tell_no_voucher(Area common, Voucher outcome) {
  const ConstArea record = voucher_type_record();
  const std::string counter =
      fmt::format("voucher counter of type {} for company {}, office {}, year {} ({})",
                  std::string_view(&posting_voucher_type_, 1), current_company(), current_office(),
                  current_date() / 10000, "FDULA06");
  if (outcome == Voucher::kMissing) return tell("there is no " + counter);
  if (outcome == Voucher::kExhausted) {
    return tell(fmt::format("the {} is at its last number {}", counter,
                            core::read_packed(at(record, V::kLastVoucherNumber))));
  }
  errors().report_refusal(common, "FDULA06", access_operation_, access().status());
}

void Oquzt16a::tell(std::string_view cause) {
  runtime().show_message(fmt::format("{}: {}; the run was aborted and nothing of it was kept",
                                     oquzt16a_profile().program_id, cause));
}

Oquzt16a::Voucher Oquzt16a::take_voucher_number(Area common) {
  Area record = voucher_type_record();
  core::write_text(at(record, V::kCompany), current_company());
  core::write_text(at(record, V::kOffice), current_office());
  core::write_digits(at(record, V::kYear), current_date() / 10000);
  core::write_text(at(record, V::kVoucherType), std::string_view(&posting_voucher_type_, 1));
  core::write_packed(at(record, V::kLastVoucherNumber), 1, false);
  access_operation_ = opcode::kGetEqual;
  access().prepare(opcode::kGetEqual, 0, frame::kOpenModeNormal);
  access().call(*this, voucher_types(), common, record, {voucher_type_key()});
  if (access().status() == recman::Status::kNotOpen || access().status() == recman::Status::kNotFound) {
    return Voucher::kMissing;
  }
  if (!access().status_ok()) return Voucher::kRefused;

  // The next number is compared before it is stored: a counter at its
  // seven digits' end must not wrap round to zero and give numbers again.
  const std::int64_t next = core::read_packed(at(ConstArea(record), V::kLastVoucherNumber)) + 1;
  if (next > kLargestVoucherNumber) return Voucher::kExhausted;
  core::write_packed(at(record, V::kLastVoucherNumber), next, false);
  access_operation_ = opcode::kUpdate;
  access().prepare(opcode::kUpdate, 0, frame::kOpenModeNormal);
  access().call(*this, voucher_types(), common, record, {voucher_type_key()});
  if (!access().status_ok()) return Voucher::kRefused;

  voucher_taken_ = '1';
  std::string number = std::to_string(next);
  number.insert(0, 6 - number.size(), '0');
  set_voucher_text("COMPROBANTE : " + std::string(core::read_text(at(ConstArea(record), V::kVoucherType))) + " " +
                   number);
  return Voucher::kTaken;
}

// The day-summary entries of the account group just printed: the credit
// first, then the debit, each only when its sum is not zero.
void Oquzt16a::after_account_line(Area common) {
  if (!posts_summary_entries()) return;
  build_summary_entry(common);
  Area entry(posted_entry_);
  for (const auto& [side, sum] : {std::pair{'2', account_credit()}, std::pair{'1', account_debit()}}) {
    if (sum == 0) continue;
    entry[M::kMovementSide.offset] = side;
    core::write_packed(at(entry, M::kMovementAmount), sum, true);
    insert_posted_entry(common);
    if (ending()) return;
  }
}

void Oquzt16a::build_summary_entry(Area common) {
  const ConstArea ca_area(common);
  Area e(posted_entry_);
  std::fill(e.begin(), e.end(), ' ');
  core::write_text(at(e, M::kMovementCompany), current_company());
  core::write_text(at(e, M::kMovementCurrency), current_currency());
  const std::string_view code = current_code();
  core::write_digits(at(e, M::kMovementCode), core::read_digits(ConstArea(code.data(), code.size())));
  // The office the entries carry is the office record's own (bytes 72-74);
  // office "000" is looked up nowhere and goes as it is.
  if (current_office() == "000") {
    core::write_text(at(e, M::kMovementOffice), "000");
  } else {
    frame::copy_into(at(e, M::kMovementOffice), at(office_record(), OfficeRecord::kOfficePostingOffice));
  }
  core::write_text(at(e, M::kMovementOrigin1), "000");
  core::write_text(at(e, M::kMovementOrigin2), "000");
  core::write_digits(at(e, M::kMovementDate), current_date());
  core::write_text(at(e, M::kVoucherType), std::string_view(&posting_voucher_type_, 1));
  core::write_digits(at(e, M::kVoucherNumber),
                     static_cast<std::uint64_t>(
                         core::read_packed(at(ConstArea(voucher_type_record()), V::kLastVoucherNumber))));
  core::write_text(at(e, M::kMovementAccount), current_account());
  core::write_text(at(e, M::kMovementAuxiliary), current_auxiliary());
  core::write_text(at(e, M::kMovementDescription), kSummaryDescription);
  core::write_packed(at(e, M::kMovementSecondAmount), 0, false);
  core::write_text(at(e, M::kMovementAuxiliary2), current_auxiliary());
  for (core::Field zeros : {M::kFiller124, M::kFiller134, M::kFiller144, M::kFiller171, M::kMovementExtraNumber1,
                            M::kMovementExtraNumber2}) {
    core::write_digits(at(e, zeros), 0);
  }
  core::write_packed(at(e, M::kMovementUserCode), static_cast<std::int64_t>(digits_of(ca_area, ca::kUserCode)), false);
  core::write_packed(at(e, M::kMovementStampCode), static_cast<std::int64_t>(digits_of(ca_area, ca::kStampCode)),
                     false);
  const host::Digits8 now = runtime().clock().time();
  core::write_packed(at(e, M::kMovementTime), static_cast<std::int64_t>(core::read_digits(ConstArea(now))), false);
  core::write_text(at(e, M::kMovementRecordFlag), "1");
  core::write_packed(at(e, M::kMovementProcessDate), static_cast<std::int64_t>(digits_of(ca_area, ca::kProcessDate)),
                     false);
}

// The detail entry: the movement as it was read.
void Oquzt16a::after_accumulation(Area common) {
  if (posting_switch_ == 'N' || posting_mode_ == 'R') return;
  frame::copy_into(posted_entry_, movement());
  insert_posted_entry(common);
}

void Oquzt16a::insert_posted_entry(Area common) {
  access().prepare(opcode::kInsert, 0, frame::kOpenModeNormal);
  frame::call_file_program(*this, journal_entries(), common, access().fields(), posted_entry_, entry_keys_);
  if (access().status_ok()) return;
  errors().report_refusal(common, "FDULA02", opcode::kInsert, access().status());
  fail(common);
}

// A first read may find no file (3) or no movement (9): an empty day. Any
// other refusal leaves the day half summed: the run fails.
void Oquzt16a::read_refused(Area common, bool first_read, recman::Status status) {
  if (first_read && (status == recman::Status::kNotOpen || status == recman::Status::kEndOfFile)) return;
  errors().report_refusal(common, movement_program_name(), first_read ? kGetGreaterOrEqual : opcode::kGetNext,
                          status);
  fail(common);
}

void Oquzt16a::end_of_run_steps(report::EndOfRunSteps& steps) {
  steps.before_settlement = [this](Area common) {
    if (core::read_text(at(ConstArea(common), ca::kErrorFlag)) == std::string_view("0")) mark_days_posted(common);
  };
  steps.settlement = report::Settlement::kEndOrAbort;
  steps.transaction = &transaction_;
  steps.change_logs = &change_log_;
}

// ---------------------------------------------------------------------------
// The posted days.

recman::Status Oquzt16a::read_posted_days(Area common, std::string_view company, std::uint32_t date) {
  Area record(posted_days_);
  core::write_text(at(record, P::kCompany), company);
  core::write_digits(at(record, P::kYearMonth), date / 100);
  core::write_text(at(record, P::kProgram), kPostedDaysProgram);
  access().prepare(opcode::kGetEqual, 0, frame::kOpenModeNormal);
  access().call(*this, fdula192_, common, record);
  return access().status();
}

bool Oquzt16a::day_marked(int day) const {
  return at(ConstArea(posted_days_), P::kDayFlags)[static_cast<std::size_t>(day - 1)] == 'X';
}

// MARK-DAY-POSTED of the process day for the run's company, as the first
// mark; then each company and month of the movements with the days of it
// that are not marked yet (the process day's record read again).
void Oquzt16a::mark_days_posted(Area common) {
  const auto date = static_cast<std::uint32_t>(digits_of(common, ca::kProcessDate));
  mark_month(common, core::read_text(at(ConstArea(common), ca::kCompanyCode)), date / 100,
             {core::day_of_month(date)});
  for (auto it = movement_days_.begin(); it != movement_days_.end() && !ending();) {
    const std::string& company = it->first;
    const std::uint32_t year_month = it->second / 100;
    std::vector<int> days;
    for (; it != movement_days_.end() && it->first == company && it->second / 100 == year_month; ++it) {
      days.push_back(core::day_of_month(it->second));
    }
    mark_month(common, company, year_month, days);
  }
}

void Oquzt16a::mark_month(Area common, std::string_view company, std::uint32_t year_month,
                          const std::vector<int>& days) {
  const recman::Status status = read_posted_days(common, company, year_month * 100 + 1);
  Area record(posted_days_);
  Area flags = at(record, P::kDayFlags);
  const bool found = status == recman::Status::kOk;
  if (!found && status != recman::Status::kNotOpen && status != recman::Status::kNotFound) {
    errors().report_refusal(common, kPostedDaysLabel, opcode::kGetEqual, status);
    return fail(common);
  }
  if (!found) {
    const std::string key(core::read_text(at(ConstArea(record), P::kKey)));
    std::fill(record.begin(), record.end(), ' ');
    core::write_text(at(record, P::kKey), key);
  }
  bool changed = false;
  for (int day : days) {
    if (day_marked(day)) continue;
    flags[static_cast<std::size_t>(day - 1)] = 'X';
    changed = true;
  }
  if (!changed) return;
  stamp_posted_days(common);
  const std::uint16_t write = found ? opcode::kUpdate : opcode::kInsert;
  access().prepare(write, 0, frame::kOpenModeNormal);
  access().call(*this, fdula192_, common, record);
  if (!access().status_ok()) {
    errors().report_refusal(common, kPostedDaysLabel, write, access().status());
    return fail(common);
  }
  write_change_log(common, found ? frame::kChangeLogUpdate : frame::kChangeLogInsert);
}

void Oquzt16a::stamp_posted_days(Area common) {
  const ConstArea ca_area(common);
  Area record(posted_days_);
  core::write_packed(at(record, P::kUserCode), static_cast<std::int64_t>(digits_of(ca_area, ca::kUserCode)), false);
  core::write_packed(at(record, P::kStampCode), static_cast<std::int64_t>(digits_of(ca_area, ca::kStampCode)), false);
  const host::Digits8 now = runtime().clock().time();
  core::write_packed(at(record, P::kTime), static_cast<std::int64_t>(core::read_digits(ConstArea(now))), false);
  core::write_text(at(record, P::kRecordFlag), "1");
  core::write_packed(at(record, P::kProcessDate), static_cast<std::int64_t>(digits_of(ca_area, ca::kProcessDate)),
                     false);
}

void Oquzt16a::write_change_log(Area common, std::string_view action) {
  const host::Digits8 now = runtime().clock().time();
  change_log_.prepare(kPostedDaysLabel, core::read_text(at(ConstArea(common), ca::kProcessDate)),
                      std::string_view(now.data(), now.size()), action, kChangingProgram, posted_days_);
  change_log_.write(common);
}

}  // namespace oquz::programs
