// The accounting summary engine (see accounting_summary.hpp): the start of a
// call, the read path, the selection, the break cascade, the four levels of
// sums, the account and total lines with their page rule, the heading with
// its look-ups, and the end of run.
#include "programs/summaries/accounting_summary.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/common_area.hpp"
#include "core/decimal.hpp"
#include "core/encoding.hpp"
#include "frame/copy.hpp"
#include "frame/operation_codes.hpp"
#include "host/clock.hpp"
#include "host/runtime.hpp"

namespace oquz::programs {

namespace {

using core::at;
using M = AccountingMovementRecord;
namespace ca = core::ca;
namespace opcode = frame::opcode;

// Turns a sorted run of accounting movements into a report of account lines with date, office and
// company totals. The main line binds the call's parameters, clears what the last call left, opens
// the report, positions on the start key and reads on until the end of file, a refused read or a
// request to end. Each selected movement is compared with the current group fields; a change
// closes the finished levels before the new fields are taken, and only then is the amount added to
// the account sums. Amounts reach the higher levels only by rolling up, so levels must close from
// the bottom.
constexpr std::uint16_t kGetGreaterOrEqual = 9;
constexpr std::uint16_t kWholeDayPath = 6;
constexpr std::uint16_t kCashBoxPath = 7;
constexpr std::string_view kNationalCurrency = "MONEDA NACIONAL";
constexpr std::string_view kTrainingMarker = "PRACTICAS";

// The levels of sums: each is one digit wider than the one below it (two
// of the digits are decimals); a total line names its level.
struct LevelRule {
  int digits;
  std::string_view label;
};
// The index is the level number that close_levels and print_total work with, so the order of the
// rows matters. With two decimals, 15 digits hold up to 9,999,999,999,999.99 at account level.
constexpr std::array<LevelRule, 4> kLevels{{
    {15, ""},
    {16, "TOTAL  FECHA"},
    {17, "TOTAL  OFICINA"},
    {18, "TOTAL  EMPRESA"},
}};
constexpr std::size_t kAccountLevel = 0;
constexpr std::size_t kCompanyLevel = 3;

constexpr std::uint64_t kLineCounterModulus = 100;    // 9(2)
constexpr std::uint64_t kPageCounterModulus = 10000;  // 9(4)
constexpr std::uint64_t kCashBoxModulus = 100'000'000;  // 9(8)
constexpr std::uint64_t kLinesAfterHeading = 12;

// A packed sum keeps the low-order digits of its width, as every store into
// a packed field does; the sign stays.
using core::keep_low_digits;

// Cuts a text that is too long and fills a short one with blanks, so the result has exactly the
// given width.
std::string padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

template <std::size_t N>
void set_text(std::array<char, N>& field, std::string_view text) {
  core::write_text(field, text);
}

template <std::size_t N>
bool same(const std::array<char, N>& field, ConstArea bytes) {
  // A difference in length counts as a difference in value, so a field of another width always
  // causes a break.
  return bytes.size() == N && std::equal(field.begin(), field.end(), bytes.begin());
}

}  // namespace

AccountingSummary::AccountingSummary(host::Runtime& runtime, const summary::Profile& profile)
    : Program(runtime),
      profile_(profile),
      parameter_sizes_(profile.parameter_sizes.begin(), profile.parameter_sizes.end()),
      errors_(*this),
      resolver_(*this, errors_),
      log_(*this, profile.program_id),
      report_(*this, access_, errors_, resolver_),
      end_of_run_(*this, access_, report_, log_) {
  movement_program_name_.fill(' ');
  movement_.fill(' ');
  for (std::size_t i = 0; i < movement_keys_.size(); ++i) {
    // The storage gets its final size before the area over it is taken; resizing it later could
    // leave that area pointing at freed memory.
    movement_key_storage_[i].assign(M::kKeyBufferSizes[i], ' ');
    movement_keys_[i] = Area(movement_key_storage_[i]);
  }
  // The break fields as the program is loaded.
  set_text(current_company_, "0001");
  set_text(current_currency_, "000");
  set_text(current_office_, "000");
  current_account_.fill(' ');
  current_code_.fill(' ');
  set_text(current_auxiliary_, "0000");
  environment_ = std::string(summary::kEnvironmentFieldSize, ' ');
  company_heading_ = std::string(ca::kCompanyHeading.width, ' ');
  currency_field_ = padded(kNationalCurrency, summary::kCurrencyFieldSize);
  office_field_ = std::string(summary::kOfficeFieldSize, ' ');
  cash_box_field_ = std::string(summary::kCashBoxFieldSize, ' ');
  for (Area area : {Area(currency_record_), Area(currency_key_), Area(office_record_), Area(office_key_),
                    Area(cash_box_record_), Area(cash_box_key_), Area(account_record_), Area(account_key_1_),
                    Area(account_key_2_), Area(voucher_type_record_), Area(voucher_type_key_), Area(edit_account_),
                    Area(edited_account_), Area(account_text_), Area(edit_code_), Area(edit_filler_),
                    Area(edit_name_), Area(edit_constant_), Area(edit_format_)}) {
    std::fill(area.begin(), area.end(), ' ');
  }
}

std::span<const std::size_t> AccountingSummary::parameter_sizes() const { return parameter_sizes_; }

// The common area is parameter 0; the mode, the code filter and the cash box filter follow it.
// Setting the filters flag is what makes selected() test the movements at all.
void AccountingSummary::bind_parameters(host::Params params) {
  selection_.filters = true;
  selection_.cash_box_mode = params[1][0];
  std::copy_n(params[2].begin(), selection_.code_filter.size(), selection_.code_filter.begin());
  const ConstArea filter = params[3].first(8);
  // The test is on the text: eight zeros mean no filter, while "00001234" sets one with the number
  // 1234.
  selection_.has_cash_box_filter = core::read_text(filter) != std::string_view("00000000");
  selection_.cash_box_filter = core::read_digits(filter);
}

// ---------------------------------------------------------------------------
// The main line.

void AccountingSummary::main(host::Params params) {
  locate_sql_run_time_once();
  Area common = params[0];
  log_.start_own_run(common, access_);
  bind_parameters(params);
  reset_run(common);
  // The steps are built on the first call only. Building them again would append every close a
  // second time, because the list is never emptied here.
  if (!steps_built_) build_end_of_run_steps();

  core::write_text(at(common, ca::kProgramName), profile_.ca_program_name);
  set_up_heading(common);
  // Set before the first way out, since end_of_run passes this switch on even when no report was
  // opened.
  report_print_switch_ = 'N';
  // When the hook declines or asks to end, the run finishes without opening the report or reading
  // a movement.
  if (!before_open_report(common) || ending_) return end_of_run(common);

  report_.set_parameters(profile_.report_program_id, core::read_text(at(ConstArea(common), ca::kPrintCode)), "113");
  core::write_digits(report_.spool_page_number(), 0);
  core::write_digits(report_.spool_line_number(), 0);
  report_.open_report(common);

  // The start values of the run.
  page_counter_ = 0;
  report_.text_write_switch() = '0';
  set_text(current_company_, "0001");
  current_date_ = 0;
  currency_field_ = padded(kNationalCurrency, summary::kCurrencyFieldSize);
  current_cash_box_ = 0;

  // The keys depend on the bound selection and the common area, and must stand in the buffers
  // before the first read positions on them.
  set_start_keys(common);
  recman::Status status = read_movement(common, kGetGreaterOrEqual);
  // End of file on the first read also comes here. Nothing has been accumulated yet, so there are
  // no levels to close.
  if (status != recman::Status::kOk) {
    read_refused(common, true, status);
    return end_of_run(common);
  }
  while (!ending_) {
    process_movement(common);
    if (ending_) break;
    status = read_movement(common, opcode::kGetNext);
    if (status == recman::Status::kOk) continue;
    // At the end of file the last groups are still open, so all four levels close here. After any
    // other refusal their sums stay unprinted.
    if (status == recman::Status::kEndOfFile) {
      close_levels(common, 3);
    } else {
      read_refused(common, false, status);
    }
    break;
  }
  end_of_run(common);
}

// What a run must not inherit from the call before: the sums, the open
// company group, the request to end, the voucher text.
void AccountingSummary::reset_run(Area /*common*/) {
  ending_ = false;
  // With no group open, the first selected movement takes the company break even when its company
  // and currency equal the start values "0001" and "000".
  company_group_open_ = false;
  sums_.fill(Sums{});
  voucher_text_.clear();
}

void AccountingSummary::set_up_heading(Area common) {
  const ConstArea ca_area(common);
  // The training marker follows this call's environment.
  environment_ = padded(at(ca_area, ca::kEnvironment)[0] == '2' ? kTrainingMarker : "", summary::kEnvironmentFieldSize);
  company_heading_ = std::string(core::read_text(at(ca_area, ca::kCompanyHeading)));
  frame::check_dormant_switch(ca_area);
  process_date_ = core::read_digits(at(ca_area, ca::kProcessDate));
  const host::Digits8 now = runtime().clock().time();
  // Keeps the first four of the eight clock digits: 14053027 gives 1405. The time is taken once,
  // so all pages of a run show the same one.
  start_time_ = core::read_digits(ConstArea(now.data(), 4));
  currency_field_ = padded(kNationalCurrency, summary::kCurrencyFieldSize);
}

// Fills the start key of both paths, whichever one read_key_number() picks later. Paths are
// numbered from 1 and the buffers from 0, so path 6 is buffer 5.
void AccountingSummary::set_start_keys(Area common) {
  Area path6 = movement_keys_[kWholeDayPath - 1];
  std::fill(path6.begin(), path6.end(), '0');
  // Without this the company stays "0000" and the run starts at the lowest key. The start company
  // is only a lower bound: selected() does not test the company, so reading goes on into the
  // companies after it.
  if (profile_.start_company == summary::StartCompany::kCommonArea) {
    frame::copy_into(path6.first(4), at(ConstArea(common), ca::kCompanyCode));
  }
  // The end is exclusive: bytes 18 to 48 become blank and the zeros from byte 49 on stay. The
  // buffer must hold at least 49 bytes.
  std::fill(path6.begin() + 18, path6.begin() + 49, ' ');

  Area path7 = movement_keys_[kCashBoxPath - 1];
  std::fill(path7.begin(), path7.end(), '0');
  if (profile_.cash_box_start == summary::CashBoxStart::kFirstCompanyAndFilter) {
    core::write_text(path7.first(4), "0001");
    // Five packed bytes have room for nine digits, so the eight-digit filter fits. Without a
    // filter the value is 0, the same start as the lowest cash box number.
    core::write_packed(path7.subspan(4, 5), static_cast<std::int64_t>(selection_.cash_box_filter), false);
  }
  std::fill(path7.begin() + 23, path7.begin() + 53, ' ');
  path7[57] = ' ';
}

// The answer depends only on the profile and the selection, which stay fixed during a run, so each
// get-next goes on along the path the first read positioned on. With mode 'X' and no filter, the
// mode-only rule gives path 7 and the other rule path 6.
std::uint16_t AccountingSummary::read_key_number() const {
  const char mode = selection_.cash_box_mode;
  if (profile_.key_path_rule == summary::KeyPathRule::kModeOnly) return mode == 'N' ? kWholeDayPath : kCashBoxPath;
  return mode == 'S' || selection_.has_cash_box_filter ? kCashBoxPath : kWholeDayPath;
}

// Every read sets the three fields it sends: a file program hands them back
// as "00002", "0000", "000".
recman::Status AccountingSummary::read_movement(Area common, std::uint16_t operation) {
  access_.prepare(operation, read_key_number(), frame::kOpenModeReadOnly);
  call_movement_program(common);
  return access_.status();
}

// The movement program is named by SVEBR999 before every call.
void AccountingSummary::call_movement_program(Area common) {
  char code = report::kMovementProgramCode;
  // This call fills in the name that the next one is made by, so the two cannot change places.
  call(svebr999_, {Area(&code, 1), Area(movement_program_name_)});
  call_by_field(movement_program_name_,
                host::Params(frame::access_arguments(common, access_.fields(), movement_, movement_keys_)));
}

// ---------------------------------------------------------------------------
// Selection, cascade and accumulation.

bool AccountingSummary::selected() const {
  // Both filters must be met. Reading does not stop at a movement that fails them; it is passed
  // over without causing a break.
  if (!selection_.filters) return true;
  const ConstArea record(movement_);
  // Both sides are cut to eight digits before they are compared, so a user code of 123456789 would
  // match a filter of 23456789.
  if (selection_.has_cash_box_filter &&
      selection_.cash_box_filter % kCashBoxModulus !=
          static_cast<std::uint64_t>(core::read_packed(at(record, M::kMovementUserCode))) % kCashBoxModulus) {
    return false;
  }
  const std::string_view filter(selection_.code_filter.data(), selection_.code_filter.size());
  // The filter "000" lets every code through.
  return filter == "000" || core::read_text(at(record, M::kMovementCode)) == filter;
}

void AccountingSummary::process_movement(Area common) {
  if (!selected()) return;
  const ConstArea record(movement_);
  const bool by_cash_box = selection_.cash_box_mode == 'S';
  const std::uint64_t cash_box =
      static_cast<std::uint64_t>(core::read_packed(at(record, M::kMovementUserCode))) % kCashBoxModulus;

  // The tests run from the widest group to the narrowest and only the first match acts, because a
  // wider break also closes the levels below it and takes their fields. If office and date change
  // together, the office branch handles both. A change of cash box counts as a company break, but
  // only in mode 'S'.
  if (!company_group_open_ || !same(current_company_, at(record, M::kMovementCompany)) ||
      !same(current_currency_, at(record, M::kMovementCurrency)) || (by_cash_box && cash_box != current_cash_box_)) {
    company_break(common);
  } else if (!same(current_office_, at(record, M::kMovementOffice))) {
    group_break(common, BreakLevel::kOffice);
  } else if (core::read_digits(at(record, M::kMovementDate)) != current_date_) {
    group_break(common, BreakLevel::kDate);
  } else if (!same(current_account_, at(record, M::kMovementAccount)) ||
             !same(current_code_, at(record, M::kMovementCode))) {
    // The line must be printed before the new fields are taken, as it is edited from the current
    // account and code.
    close_levels(common, 0);
    take_account_fields();
  } else if (!same(current_auxiliary_, at(record, M::kMovementAuxiliary))) {
    // A new auxiliary under the same account and code still ends the account line, so one account
    // can print several lines in a row.
    close_levels(common, 0);
    frame::copy_into(current_auxiliary_, at(record, M::kMovementAuxiliary));
  }
  // Closing the old groups may have asked for the end; the movement that caused the break is then
  // not added.
  if (ending_) return;

  const std::int64_t amount = core::read_packed(at(record, M::kMovementAmount));
  // Side "2" is credit and any other value is debit. The amount keeps its sign, so a negative one
  // lowers its own side instead of moving to the other. A sum of 999999999999999 plus 1 leaves 0,
  // as only 15 digits stay.
  if (core::read_text(at(record, M::kMovementSide)) == std::string_view("2")) {
    sums_[kAccountLevel].credit = keep_low_digits(sums_[kAccountLevel].credit + amount, kLevels[kAccountLevel].digits);
  } else {
    sums_[kAccountLevel].debit = keep_low_digits(sums_[kAccountLevel].debit + amount, kLevels[kAccountLevel].digits);
  }
  after_accumulation(common);
}

void AccountingSummary::company_break(Area common) {
  // The old group closes while its company, currency and heading texts are still in place, since
  // closing may print lines and page headings. For the first group the sums are zero and nothing
  // is printed.
  close_levels(common, 3);
  if (ending_) return;
  const ConstArea record(movement_);
  frame::copy_into(current_company_, at(record, M::kMovementCompany));
  frame::copy_into(current_currency_, at(record, M::kMovementCurrency));
  // Needs the company and currency just copied: the look-up builds its key from them.
  look_up_currency_name(common);
  const bool by_cash_box = selection_.cash_box_mode == 'S';
  // This look-up also stores the movement's cash box as the current one. Without it the next
  // movement in mode 'S' would break again.
  if (by_cash_box) look_up_cash_box_name(common);
  // Must come before the office look-up, which reads the current office set here.
  take_group_fields(true);
  look_up_office_name(common);
  if (!by_cash_box) cash_box_field_ = std::string(summary::kCashBoxFieldSize, ' ');
  report_.text_write_switch() = '0';
  company_group_open_ = true;
  at_break(common, BreakLevel::kCompany);
}

// An office or date break: the levels below it close, the group's fields
// come from the movement, the next account line starts a page.
void AccountingSummary::group_break(Area common, BreakLevel level) {
  const bool office = level == BreakLevel::kOffice;
  // An office break closes account, date and office; a date break closes account and date only and
  // leaves the company sums open.
  close_levels(common, office ? 2 : 1);
  if (ending_) return;
  take_group_fields(office);
  // Switch '0' makes print_account_line put a heading before its next line. The heading is not
  // printed here because a group whose sums are all zero should not open a page.
  report_.text_write_switch() = '0';
  if (office) look_up_office_name(common);
  at_break(common, level);
}

// The date (with the heading's date), the office when OFFICE_TOO, and the
// account, code and auxiliary from the movement.
void AccountingSummary::take_group_fields(bool office_too) {
  const ConstArea record(movement_);
  current_date_ = core::read_digits(at(record, M::kMovementDate));
  // Set only after the old levels are closed, so a page that overflows during closing still
  // carries the old group's date.
  heading_date_ = current_date_;
  if (office_too) frame::copy_into(current_office_, at(record, M::kMovementOffice));
  take_account_fields();
}

void AccountingSummary::take_account_fields() {
  const ConstArea record(movement_);
  frame::copy_into(current_account_, at(record, M::kMovementAccount));
  frame::copy_into(current_code_, at(record, M::kMovementCode));
  frame::copy_into(current_auxiliary_, at(record, M::kMovementAuxiliary));
}

// ---------------------------------------------------------------------------
// The level routines.

// Closes the account level and, up to LEVEL (0 account, 1 date, 2 office,
// 3 company), the levels above it, bottom-up.
void AccountingSummary::close_levels(Area common, int level) {
  // The account line comes first because its sums must roll up before the date total is printed.
  // Level 2, for example, gives the account line, the date total and the office total, in that
  // order.
  print_account_line(common);
  for (int total = 1; total <= level && !ending_; ++total) print_total(common, static_cast<std::size_t>(total));
}

void AccountingSummary::print_account_line(Area common) {
  const Sums& account = sums_[kAccountLevel];
  // Debit and credit are tested apart and not netted: 100 on both sides still prints a line, while
  // debits of 100 and -100 with no credit print none.
  if (account.debit != 0 || account.credit != 0) {
    before_account_line(common);
    if (ending_) return;
    // The order is fixed: the look-up fills the account record, edit_account() builds the text
    // from it, and the line takes that text.
    look_up_account_name(common);
    edit_account(common);
    const std::string line = summary::account_line(account.debit, account.credit,
                                                   std::string_view(account_text_.data(), account_text_.size()));
    // A total above zero can only come from an account line already printed, so testing for a due
    // heading here also covers the totals.
    if (report_.text_write_switch() == '0') {
      page_heading(common);
      report_.text_write_switch() = '1';
    }
    report_.print(common, "01", line);
    count_line_and_test_page(common);
    after_account_line(common);
    // Leaving here or above skips the roll-up, so the account sums stay as they are and
    // close_levels() prints no totals.
    if (ending_) return;
  }
  roll_up(kAccountLevel);
}

// A total line stands on the page of the group it closes, one blank line
// before it; a level whose sums are both zero prints nothing.
void AccountingSummary::print_total(Area common, std::size_t level) {
  const Sums& sums = sums_[level];
  if (sums.debit != 0 || sums.credit != 0) {
    report_.print(common, "02", summary::total_line(sums.debit, sums.credit, kLevels[level].label));
    count_line_and_test_page(common);
  }
  roll_up(level);
}

// The level's sums go into the level above it (none above the company) and
// start again from zero.
void AccountingSummary::roll_up(std::size_t level) {
  // The sum above is cut to its own wider width, so ten full account sums still fit in a date sum.
  // Clearing the level afterwards keeps its amounts from being counted twice.
  if (level < kCompanyLevel) {
    Sums& above = sums_[level + 1];
    const int digits = kLevels[level + 1].digits;
    above.debit = keep_low_digits(above.debit + sums_[level].debit, digits);
    above.credit = keep_low_digits(above.credit + sums_[level].credit, digits);
  }
  sums_[level] = Sums{};
}

// A new page after the line that takes the counter past CA-PAGE-LINES.
void AccountingSummary::count_line_and_test_page(Area common) {
  line_counter_ = (line_counter_ + 1) % kLineCounterModulus;
  // With 60 lines to a page, the counter starts at 12 after the heading; the 48th line brings it
  // to 60 and the 49th to 61, which starts a new page. The counter wraps from 99 to 0, so a page
  // length of 99 or more never triggers this.
  if (core::read_digits(at(ConstArea(common), ca::kPageLines)) < line_counter_) page_heading(common);
}

void AccountingSummary::page_heading(Area common) {
  // Page 9999 is followed by page 0. The counter is set back at the start of a run, not at a
  // company break, so pages are numbered through the whole report.
  page_counter_ = (page_counter_ + 1) % kPageCounterModulus;
  const summary::HeadingFields fields{
      .company_heading = company_heading_,
      .environment = environment_,
      .process_date = process_date_,
      .time = start_time_,
      .page = page_counter_,
      .currency = currency_field_,
      .group_date = heading_date_,
      .office = office_field_,
      .cash_box = cash_box_field_,
      .voucher_text = voucher_text_,
  };
  const auto lines = summary::heading_lines(profile_.heading, fields);
  // Line and skip code are paired by index, so each heading layout needs a code for every line it
  // returns.
  for (std::size_t i = 0; i < lines.size(); ++i) report_.print(common, summary::kHeadingSkipCodes[i], lines[i]);
  // A fixed start value, not the number of lines printed; changing a heading's length does not
  // change where the page ends.
  line_counter_ = kLinesAfterHeading;
}

// ---------------------------------------------------------------------------
// The look-ups: a get-equal in read-only mode; what is not found leaves the
// code (or the default text) in the field.

void AccountingSummary::get_equal(Area common, host::CallSite& site, Area record,
                                  std::initializer_list<Area> key_buffers) {
  // Key number 0 is used for every look-up, and the caller must have written the key fields into
  // the record first. The result is read from the access status afterwards.
  access_.prepare(opcode::kGetEqual, 0, frame::kOpenModeReadOnly);
  access_.call(*this, site, common, record, key_buffers);
}

void AccountingSummary::look_up_currency_name(Area common) {
  const std::string_view currency = current_currency();
  if (currency == "000") {
    currency_field_ = padded(kNationalCurrency, summary::kCurrencyFieldSize);
    return;
  }
  // The code goes in first and is replaced only when the read succeeds, so a refused read of any
  // kind leaves the code in the heading.
  currency_field_ = padded(currency, summary::kCurrencyFieldSize);
  core::write_text(at(Area(currency_record_), CurrencyNameRecord::kCompany), current_company());
  core::write_text(at(Area(currency_record_), CurrencyNameRecord::kCurrency), currency);
  get_equal(common, fdula15_, currency_record_, {Area(currency_key_)});
  if (access_.status_ok()) {
    currency_field_ = std::string(core::read_text(at(ConstArea(currency_record_), CurrencyNameRecord::kName)));
  }
}

void AccountingSummary::look_up_office_name(Area common) {
  const std::string_view office = current_office();
  // Office "000" is shown as blanks and no file is read for it.
  if (office == "000") {
    office_field_ = std::string(summary::kOfficeFieldSize, ' ');
    return;
  }
  office_field_ = padded(office, summary::kOfficeFieldSize);
  Area record(office_record_);
  core::write_text(at(record, OfficeRecord::kOfficeCompany), current_company());
  core::write_text(at(record, OfficeRecord::kOfficeCode), office);
  core::write_text(at(record, OfficeRecord::kOfficePostingOffice), office);
  get_equal(common, sveba05_, record, {Area(office_key_)});
  if (access_.status_ok()) {
    office_field_ = padded(core::read_text(at(ConstArea(office_record_), OfficeRecord::kOfficeName)),
                           summary::kOfficeFieldSize);
  }
}

void AccountingSummary::look_up_cash_box_name(Area common) {
  // The current cash box is set before the read, so the break test works even when no name is
  // found.
  current_cash_box_ =
      static_cast<std::uint64_t>(core::read_packed(at(ConstArea(movement_), M::kMovementUserCode))) % kCashBoxModulus;
  Area code = at(Area(cash_box_record_), CashBoxRecord::kOperatorCode);
  core::write_digits(code, current_cash_box_);
  // Taken from the record field, where the number stands with its leading zeros: 1234 in eight
  // digits reads "00001234".
  cash_box_field_ = padded(core::read_text(code), summary::kCashBoxFieldSize);
  get_equal(common, sveba10_, cash_box_record_, {Area(cash_box_key_)});
  if (access_.status_ok()) {
    cash_box_field_ = padded(core::read_text(at(ConstArea(cash_box_record_), CashBoxRecord::kName)),
                             summary::kCashBoxFieldSize);
  }
}

// The name is taken from the record whatever the read answers: a read that
// finds nothing leaves the record area as it was set, with the text of a
// missing account as the name.
void AccountingSummary::look_up_account_name(Area common) {
  Area record(account_record_);
  core::write_text(at(record, AccountNameRecord::kCompany), current_company());
  core::write_text(at(record, AccountNameRecord::kAccount), current_account());
  // Written again before every read; otherwise an account that is not found would show the name of
  // the one looked up before it.
  core::write_text(at(record, AccountNameRecord::kName), kMissingAccountName);
  get_equal(common, fdula01_, record, {Area(account_key_1_), Area(account_key_2_)});
}

// ACCOUNT-EDIT-CALL: the account and name as looked up, edited by FDULR120
// into ACCOUNT-TEXT, of which the line prints the first 66 characters.
void AccountingSummary::edit_account(Area common) {
  const ConstArea record(account_record_);
  core::write_text(edit_account_, core::read_text(at(record, AccountNameRecord::kAccount)));
  // Depending on the profile, the editing program gets the current code or a blank field.
  core::write_text(edit_code_, profile_.edit_code_argument == summary::EditCodeArgument::kCurrentCode
                                   ? current_code()
                                   : std::string_view());
  edit_filler_.fill(' ');
  frame::copy_into(edit_name_, at(record, AccountNameRecord::kName));
  set_text(edit_constant_, "01");
  // The format follows the code, not the profile: code "000" is edited with "01" and any other
  // code with "04".
  set_text(edit_format_, current_code() == "000" ? "01" : "04");
  call(fdulr120_, {common, Area(edit_account_), Area(edited_account_), Area(account_text_), Area(edit_code_),
                   Area(edit_filler_), Area(edit_name_), Area(edit_constant_), Area(edit_format_)});
}

// ---------------------------------------------------------------------------
// The end of run.

void AccountingSummary::build_end_of_run_steps() {
  using report::EndOfRunClose;
  // The files are closed in the order the profile lists them. The steps hold areas over this
  // object's own buffers, so those buffers must stay in place as long as the steps are used.
  for (summary::Close close : profile_.closes) {
    switch (close) {
      case summary::Close::kAccountNames:
        steps_.closes.push_back(
            EndOfRunClose::file(fdula01_, account_record_, {Area(account_key_1_), Area(account_key_2_)}));
        break;
      case summary::Close::kCurrencyNames:
        steps_.closes.push_back(EndOfRunClose::file(fdula15_, currency_record_, {Area(currency_key_)}));
        break;
      case summary::Close::kCashBoxNames:
        steps_.closes.push_back(EndOfRunClose::file(sveba10_, cash_box_record_, {Area(cash_box_key_)}));
        break;
      case summary::Close::kMovements:
        steps_.closes.push_back(EndOfRunClose::movement_program(movement_program_name_, movement_, movement_keys_,
                                                                profile_.movement_close_key_number));
        break;
      case summary::Close::kVoucherTypes:
        steps_.closes.push_back(EndOfRunClose::file(fdula06_, voucher_type_record_, {Area(voucher_type_key_)}));
        break;
      case summary::Close::kJournalEntries:
        // This close passes the movement record and all its key buffers, the same ones the
        // movement program reads into, so it must not run while a movement is still needed.
        steps_.closes.push_back(EndOfRunClose::file(
            fdula02_, movement_, std::vector<Area>(movement_keys_.begin(), movement_keys_.end())));
        break;
      case summary::Close::kOfficeNames:
        steps_.closes.push_back(EndOfRunClose::file(sveba05_, office_record_, {Area(office_key_)}));
        break;
    }
  }
  steps_.record_counters = &record_counters_;
  // The hook runs after the standard closes and the counters are in place, so it sees the finished
  // steps and can still change them before the first run uses them.
  end_of_run_steps(steps_);
  steps_built_ = true;
}

// Each way out of main() passes through here exactly once, including the early ones where the
// report was never opened.
void AccountingSummary::end_of_run(Area common) { end_of_run_.run(common, report_print_switch_, steps_); }

}  // namespace oquz::programs
