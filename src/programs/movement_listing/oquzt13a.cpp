// OQUZT13A, the accounting movement listing (see oquzt13a.hpp).
#include "programs/movement_listing/oquzt13a.hpp"

#include <algorithm>

#include "core/common_area.hpp"
#include "core/edit_mask.hpp"
#include "core/encoding.hpp"
#include "frame/operation_codes.hpp"
#include "host/runtime.hpp"
#include "programs/office_record.hpp"

namespace oquz::programs {

using Movement = AccountingMovementRecord;
using oquzt13a::TotalLevel;
namespace lines = oquzt13a;
namespace ca = core::ca;

namespace {

constexpr std::uint16_t kGetGreaterOrEqual = frame::opcode::kTable[11];
static_assert(kGetGreaterOrEqual == 9);

constexpr std::array<std::size_t, 11> kParameterSizes{ca::kSize, 8, 1, 8, 1, 8, 1, 8, 1, 1, 1};

// Fields of FDULA17, the origins: company and the two origin codes, then
// the origin's name.
constexpr core::Field kOriginKey{0, 10, core::Encoding::kText};
constexpr core::Field kOriginField{10, 30, core::Encoding::kText};

constexpr std::string_view kProgramId = "OQUZT13A";

// The heading work of a break row, performed in this order.
enum HeadingWork : unsigned {
  kCompanyHeading = 1,
  kOfficeHeading = 2,
  kDateHeadings = 4,
  kVoucherTypeName = 8,
  kCurrencyHeading = 16,
  kOriginCodes = 32,
  kOriginName = 64,
};
constexpr unsigned kEveryHeading =
    kCompanyHeading | kOfficeHeading | kDateHeadings | kVoucherTypeName | kCurrencyHeading | kOriginCodes | kOriginName;

template <std::size_t N>
void fill_spaces(std::array<char, N>& area) {
  area.fill(' ');
}

bool same(ConstArea a, ConstArea b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

}  // namespace

// One row of the break cascade: the totals it performs (the voucher and the
// levels above it, lowest first), the heading work, whether a page heading
// becomes due, whether the group's first voucher becomes the gap base, and
// whether the voucher-number gap check runs. A row sets the break fields of
// its own level and of every level below it.
struct Oquzt13a::BreakRow {
  Change change;
  std::size_t totals;
  unsigned heading_work;
  bool heading_due;
  bool opens_gap_group;
  bool checks_gap;
};

const std::array<Oquzt13a::BreakRow, 7> Oquzt13a::kBreakRows{{
    {Change::kFirst, 0, kEveryHeading, true, true, false},
    {Change::kCompanyCurrency, 7, kEveryHeading, true, true, false},
    {Change::kOffice, 6, kOfficeHeading | kDateHeadings | kVoucherTypeName | kOriginCodes | kOriginName, true, true,
     false},
    {Change::kOrigin, 5, kDateHeadings | kVoucherTypeName | kOriginCodes | kOriginName, true, true, false},
    {Change::kDate, 4, kDateHeadings | kVoucherTypeName | kOriginName, true, true, false},
    // Vouchers are numbered per voucher type: a new type opens a new gap group.
    {Change::kVoucherType, 2, kVoucherTypeName, false, true, false},
    {Change::kVoucher, 1, 0, false, false, true},
}};

Oquzt13a::Oquzt13a(host::Runtime& runtime)
    : host::Program(runtime),
      errors_(*this),
      resolver_(*this, errors_),
      log_(*this, kProgramId),
      report_(*this, access_, errors_, resolver_),
      end_of_run_(*this, access_, report_, log_) {
  fill_spaces(selected_company_);
  fill_spaces(break_office_);
  fill_spaces(break_currency_);
  fill_spaces(movement_program_name_);
  fill_spaces(movement_record_);
  for (std::size_t i = 0; i < movement_keys_.size(); ++i) {
    movement_keys_[i].assign(Movement::kKeyBufferSizes[i], ' ');
    movement_key_areas_[i] = Area(movement_keys_[i]);
  }
  fill_spaces(office_record_);
  fill_spaces(office_key_);
  fill_spaces(voucher_type_record_);
  fill_spaces(voucher_type_key_);
  fill_spaces(currency_record_);
  fill_spaces(currency_key_);
  fill_spaces(origin_record_);
  fill_spaces(account_record_);
  fill_spaces(account_key_1_);
  fill_spaces(account_key_2_);
  fill_spaces(account_in_);
  fill_spaces(account_edited_);
  fill_spaces(account_text_);
  fill_spaces(account_edit_code_);
  fill_spaces(account_edit_filler_);
  fill_spaces(account_edit_name_);

  heading_ = lines::blank_heading();
  captions_ = {lines::blank_caption(lines::kNationalCurrencyName), lines::blank_caption("")};
  detail_line_.assign(lines::kDetailWidth, ' ');
  voided_line_ = lines::voided_line(detail_line_);
  for (std::size_t level = 0; level < lines::kTotalLevels; ++level) {
    total_lines_[level] = lines::blank_total_line(static_cast<TotalLevel>(level));
  }

  // The end of run's close list, in its order.
  end_steps_.closes = {
      report::EndOfRunClose::file(fdula01_, Area(account_record_), {Area(account_key_1_), Area(account_key_2_)}),
      report::EndOfRunClose::movement_program(Area(movement_program_name_), Area(movement_record_),
                                              movement_key_areas_),
      report::EndOfRunClose::file(fdula06_, Area(voucher_type_record_), {Area(voucher_type_key_)}),
      report::EndOfRunClose::file(fdula15_, Area(currency_record_), {Area(currency_key_)}),
      report::EndOfRunClose::file(fdula17_, Area(origin_record_)),
      report::EndOfRunClose::file(sveba05_, Area(office_record_), {Area(office_key_)}),
  };
}

std::span<const std::size_t> Oquzt13a::parameter_sizes() const { return kParameterSizes; }

void Oquzt13a::main(host::Params params) {
  locate_sql_run_time_once();
  const Area common = params[0];
  take_parameters(params);
  start(common);
  list_movements(common);
  end_of_run_.run(common, report_print_switch_, end_steps_);
}

void Oquzt13a::take_parameters(host::Params params) {
  for (std::size_t slot = 0; slot < listing_dates_.size(); ++slot) {
    listing_dates_[slot] = core::read_digits(params[1 + 2 * slot].first(8));
  }
  for (std::size_t option = 0; option < currency_options_.size(); ++option) {
    currency_options_[option] = params[2 + 2 * option][0];
  }
  // params[8], the ninth parameter, is never read.
  listing_order_ = params[9][0];
  consistency_mode_ = params[10][0] == 'S';
}

// Start: the process log's record, the fixed heading fields of the run, the
// report, and a clean slate for the run's sums and held lines, then the start
// keys of both key paths.
void Oquzt13a::start(Area common) {
  log_.start_own_run(common, access_);
  set_company_heading(common);
  core::write_text(core::at(common, ca::kProgramName), kProgramId);
  const bool training = core::at(ConstArea(common), ca::kEnvironment)[0] == '2';
  lines::put(heading_[1], lines::heading::kTraining, training ? "PRACTICAS" : "         ");
  lines::put(heading_[1], lines::heading::kProcessDate,
             lines::edit_date(core::read_digits(core::at(ConstArea(common), ca::kProcessDate))));
  const host::Digits8 time = runtime().clock().time();
  lines::put(heading_[2], lines::heading::kTime, lines::edit_time(core::read_digits(ConstArea(time))));

  report_print_switch_ = 'N';
  report_.set_parameters(kProgramId, core::read_text(core::at(ConstArea(common), ca::kPrintCode)), "153");
  report_.open_report(common);

  const ConstArea company = core::at(ConstArea(common), ca::kCompanyCode);
  std::copy(company.begin(), company.end(), selected_company_.begin());
  report_.text_write_switch() = '1';
  core::write_text(Area(break_currency_), "999");
  // A run never inherits the sums or held lines of a run that ended early.
  sums_ = {};
  held_lines_.clear();

  // Key path 0: the record's first 69 positions "0", the voucher type and the
  // account blank, the company, the movement code "000".
  const Area record(movement_record_);
  std::fill_n(record.begin(), Movement::kPrimaryKey.width, '0');
  core::fill_spaces(core::at(record, Movement::kVoucherType));
  core::fill_spaces(core::at(record, Movement::kMovementAccount));
  core::write_text(core::at(record, Movement::kMovementCompany), std::string_view(selected_company_.data(), 4));
  core::write_text(core::at(record, Movement::kMovementCode), "000");
  // Key path 4: "0" everywhere but the voucher type (24) and the account
  // (31-60), the company first.
  std::vector<char>& path_4 = movement_keys_[3];
  std::fill(path_4.begin(), path_4.end(), '0');
  path_4[24] = ' ';
  std::fill(path_4.begin() + 31, path_4.begin() + 61, ' ');
  std::copy(selected_company_.begin(), selected_company_.end(), path_4.begin());

  access_.prepare(kGetGreaterOrEqual, key_number(), frame::kOpenModeReadOnly);
}

// The read loop: status 3 or 9 closes every group; any other status but 0
// ends the run without totals (the movement program reports its own error).
void Oquzt13a::list_movements(Area common) {
  for (;;) {
    read_movement(common);
    const recman::Status status = access_.status();
    if (status == recman::Status::kNotOpen || status == recman::Status::kEndOfFile) {
      perform_totals(common, lines::kTotalLevels);
      return;
    }
    if (!access_.status_ok()) return;
    if (!process_movement(common)) return;
    access_.prepare(frame::opcode::kGetNext, key_number(), frame::kOpenModeReadOnly);
  }
}

// SVEBR999 names the movement program before every call.
void Oquzt13a::read_movement(Area common) {
  char code = report::kMovementProgramCode;
  call(svebr999_, {Area(&code, 1), Area(movement_program_name_)});
  call_by_field(
      ConstArea(movement_program_name_),
      host::Params(frame::access_arguments(common, access_.fields(), Area(movement_record_), movement_key_areas_)));
}

bool Oquzt13a::process_movement(Area common) {
  const std::string_view company = text(Movement::kMovementCompany);
  const std::string_view chosen(selected_company_.data(), selected_company_.size());
  if (company != chosen) {
    // A company below the selected one ends the run; one above closes every
    // group and is not listed (nor is anything after it in key order).
    perform_totals(common, lines::kTotalLevels);
    return company > chosen;
  }
  if (!selected()) return true;
  run_break_cascade(common);
  build_detail_lines(common);
  accumulate();
  check_account(common);
  const bool voided = text(Movement::kMovementSide) == "3";
  const std::string& line = voided ? voided_line_ : detail_line_;
  if (consistency_mode_) {
    held_lines_.push_back(line.substr(0, lines::kHeldLineWidth));
  } else {
    list_detail(common, line);
  }
  return true;
}

// The first date slot that names the movement's date decides; the third
// slot takes the second currency option, the fourth the third.
bool Oquzt13a::selected() const {
  static constexpr std::array<std::size_t, 4> kOptionOfSlot{0, 1, 1, 2};
  const std::uint64_t date = core::read_digits(field(Movement::kMovementDate));
  // A slot of "00000000" is not used, except the first: every date.
  const auto names_date = [&](std::size_t slot) { return listing_dates_[slot] != 0 && listing_dates_[slot] == date; };
  std::size_t slot = 0;
  if (listing_dates_[0] != 0 && !names_date(0)) {
    slot = 1;
    while (slot < listing_dates_.size() && !names_date(slot)) ++slot;
    if (slot == listing_dates_.size()) return false;
  }
  const std::string_view currency = text(Movement::kMovementCurrency);
  switch (currency_options_[kOptionOfSlot[slot]]) {
    case '1':
      return currency == "000";
    case '2':
      return currency > "000";
    case '3':
      return true;
    default:
      return false;
  }
}

void Oquzt13a::run_break_cascade(Area common) {
  for (const BreakRow& row : kBreakRows) {
    if (!fires(row.change)) continue;
    perform_totals(common, row.totals);
    if (row.checks_gap) voucher_gap_check(common);
    set_break_fields(row.change);
    const unsigned work = row.heading_work;
    if (work & kCompanyHeading) set_company_heading(common);
    if (work & kOfficeHeading) set_office_heading(common);
    if (work & kDateHeadings) set_date_headings();
    if (work & kVoucherTypeName) set_voucher_type_name(common);
    if (work & kCurrencyHeading) set_currency_heading(common);
    if (work & kOriginCodes) set_origin_codes();
    if (work & kOriginName) set_origin_name(common);
    if (row.heading_due) report_.text_write_switch() = '1';
    if (row.opens_gap_group) gap_base_number_ = core::read_digits(field(Movement::kVoucherNumber));
    return;
  }
}

bool Oquzt13a::fires(Change change) const {
  switch (change) {
    case Change::kFirst:
      return break_date_ == 0;
    case Change::kCompanyCurrency:
      return !same(field(Movement::kMovementCompany), ConstArea(break_company_)) ||
             !same(field(Movement::kMovementCurrency), ConstArea(break_currency_));
    case Change::kOffice:
      return std::string_view(break_office_.data(), break_office_.size()) !=
             std::string("0").append(office_group_field());
    case Change::kOrigin:
      return !same(field(Movement::kMovementOrigin1), ConstArea(break_origin_1_)) ||
             !same(field(Movement::kMovementOrigin2), ConstArea(break_origin_2_));
    case Change::kDate:
      return core::read_digits(field(Movement::kMovementDate)) != break_date_;
    case Change::kVoucherType:
      return field(Movement::kVoucherType)[0] != break_voucher_type_;
    case Change::kVoucher:
      return core::read_digits(field(Movement::kVoucherNumber)) != break_voucher_number_;
  }
  return false;
}

void Oquzt13a::set_break_fields(Change from) {
  const auto level = static_cast<std::size_t>(from);
  auto copy = [](ConstArea source, auto& target) { std::copy(source.begin(), source.end(), target.begin()); };
  if (level <= static_cast<std::size_t>(Change::kCompanyCurrency)) {
    copy(field(Movement::kMovementCompany), break_company_);
    copy(field(Movement::kMovementCurrency), break_currency_);
  }
  if (level <= static_cast<std::size_t>(Change::kOffice)) {
    break_office_[0] = '0';
    const std::string_view office = office_group_field();
    std::copy(office.begin(), office.end(), break_office_.begin() + 1);
  }
  if (level <= static_cast<std::size_t>(Change::kOrigin)) {
    copy(field(Movement::kMovementOrigin1), break_origin_1_);
    copy(field(Movement::kMovementOrigin2), break_origin_2_);
  }
  if (level <= static_cast<std::size_t>(Change::kDate)) break_date_ = core::read_digits(field(Movement::kMovementDate));
  if (level <= static_cast<std::size_t>(Change::kVoucherType)) break_voucher_type_ = field(Movement::kVoucherType)[0];
  break_voucher_number_ = core::read_digits(field(Movement::kVoucherNumber));
}

// Both lines get the voucher, the edited account, the auxiliary code and the
// description; the amount columns are cleared for the amount to come.
void Oquzt13a::build_detail_lines(Area common) {
  std::string& line = detail_line_;
  const std::string blank_amount(17, ' ');
  lines::put(line, lines::detail::kDebit, blank_amount);
  lines::put(line, lines::detail::kCredit, blank_amount);
  lines::put(line, lines::detail::kVoucherType, text(Movement::kVoucherType));
  lines::put(line, lines::detail::kVoucherNumber, text(Movement::kVoucherNumber));
  edit_account(common);
  lines::put(line, lines::detail::kAccount, std::string_view(account_edited_.data(), account_edited_.size()));
  const auto auxiliary = static_cast<std::int64_t>(core::read_digits(field(Movement::kMovementAuxiliary)));
  lines::put(line, lines::detail::kAuxiliary, core::edit_picture("ZZZZ", auxiliary) + " ");
  lines::put(line, lines::detail::kDescription, text(Movement::kMovementDescription));
  voided_line_ = lines::voided_line(line);
}

// Side "1" is a debit, "2" a credit: into its column and into every level's
// sum, which keeps the low 15 digits as its packed field does. Any other
// side adds nothing and leaves both columns blank.
void Oquzt13a::accumulate() {
  const char side = field(Movement::kMovementSide)[0];
  if (side != '1' && side != '2') return;
  const core::Decimal amount =
      core::read_decimal(field(Movement::kMovementAmount), Movement::kMovementAmount.encoding, Movement::kAmountScale);
  lines::put(detail_line_, side == '1' ? lines::detail::kDebit : lines::detail::kCredit, lines::edit_amount(amount));
  for (LevelSums& level : sums_) {
    core::Decimal& sum = side == '1' ? level.debit : level.credit;
    sum = core::keep_low_digits(sum + amount, lines::kSumDigits);
  }
}

void Oquzt13a::list_detail(Area common, const std::string& line) {
  char& heading_due = report_.text_write_switch();
  if (heading_due == '1') {
    page_heading(common);
    heading_due = '0';
  }
  print(common, "01", line);
  if (advance(common, 1)) heading_due = '1';
}

void Oquzt13a::perform_totals(Area common, std::size_t count) {
  if (count == 0) return;
  voucher_total(common);
  for (std::size_t level = 1; level < count; ++level) break_total(common, static_cast<TotalLevel>(level));
}

// The voucher's total with its difference. In consistency mode the voucher
// (its held lines, then the total) is printed only when it does not balance
// or its last account is missing.
void Oquzt13a::voucher_total(Area common) {
  LevelSums& sums = sums_[0];
  if (!sums.debit.is_zero() || !sums.credit.is_zero()) {
    const bool balanced = sums.debit == sums.credit;
    if (!consistency_mode_ || !balanced || account_found_ != '1') {
      if (consistency_mode_) print_held_lines(common);
      std::string& line = total_lines_[0];
      lines::put_amounts(line, sums.debit, sums.credit);
      print(common, "01", std::string_view(line).substr(0, lines::kTotalPrinted));
      print(common, "01", "");
      if (advance(common, 2)) page_heading(common);
    }
  }
  sums = {};
  held_lines_.clear();
}

// The total of a wider group, one routine over the levels' table: a blank
// line, the line, and for SEC.DES. a blank line after it. None in
// consistency mode.
void Oquzt13a::break_total(Area common, TotalLevel level) {
  LevelSums& sums = sums_[static_cast<std::size_t>(level)];
  if ((!sums.debit.is_zero() || !sums.credit.is_zero()) && !consistency_mode_) {
    std::string& line = total_lines_[static_cast<std::size_t>(level)];
    lines::put_amounts(line, sums.debit, sums.credit);
    print(common, "02", std::string_view(line).substr(0, lines::kTotalPrinted));
    const bool blank_after = lines::total_layout(level).blank_after;
    if (blank_after) print(common, "01", "");
    if (advance(common, blank_after ? 3 : 2)) page_heading(common);
  }
  sums = {};
}

void Oquzt13a::print_held_lines(Area common) {
  for (const std::string& line : held_lines_) list_detail(common, line);
}

// At a voucher break within a group: the numbers between the previous voucher
// (the base) and this one are missing. The group's first voucher is the
// base when the group opens (run_break_cascade).
void Oquzt13a::voucher_gap_check(Area common) {
  const auto number = static_cast<std::int64_t>(core::read_digits(field(Movement::kVoucherNumber)));
  const auto first_missing = static_cast<std::int64_t>((gap_base_number_ + 1) % 1000000);
  gap_base_number_ = static_cast<std::uint64_t>(first_missing);
  if (number == first_missing || consistency_mode_) return;
  gap_base_number_ = static_cast<std::uint64_t>(number);
  print(common, "02", std::string_view(lines::gap_line(first_missing, number - 1)).substr(0, lines::kGapPrinted));
  print(common, "01", "");
  if (advance(common, 3)) page_heading(common);
}

// The ten heading lines, with "0099" closing their spool line records.
void Oquzt13a::page_heading(Area common) {
  listing_page_number_ = (listing_page_number_ + 1) % 10000;
  lines::put(heading_[0], lines::heading::kPageNumber, core::edit_picture("Z,ZZZ", listing_page_number_));
  const Area trailer = report_.line_record_trailer();
  core::write_text(trailer.subspan(2, 2), "99");
  listing_line_count_ = lines::kHeadingLineCount;
  for (std::size_t i = 0; i < lines::kHeadingLines; ++i) {
    print(common, lines::kHeadingLayout[i].skip_code,
          std::string_view(heading_[i]).substr(0, lines::kHeadingLayout[i].printed));
  }
  core::write_text(trailer.subspan(2, 2), "00");
}

void Oquzt13a::print(Area common, std::string_view skip, std::string_view text) { report_.print(common, skip, text); }

bool Oquzt13a::advance(Area common, unsigned count) {
  listing_line_count_ = (listing_line_count_ + count) % 100;
  return core::read_digits(core::at(ConstArea(common), ca::kPageLines)) < listing_line_count_;
}

void Oquzt13a::set_company_heading(ConstArea common) {
  const std::string_view heading = core::read_text(core::at(common, ca::kCompanyHeading));
  for (std::size_t i = 0; i < 2; ++i) {
    lines::put(heading_[i], 0, heading.substr(i * lines::heading::kCompanyHalf, lines::heading::kCompanyHalf));
    lines::blank(heading_[i], lines::heading::kCompanyHalf, lines::heading::kCompanyBlankTo);
  }
}

// Line 5 names the office of the group: its name from SVEBA05, else its
// movement code; nothing for the code "000".
void Oquzt13a::set_office_heading(Area common) {
  std::string& line = heading_[4];
  const std::string_view code = text(Movement::kMovementCode);
  lines::blank(line, 0, lines::heading::kOfficeBlankTo);
  if (code == "000") return;
  const Area record(office_record_);
  core::write_text(core::at(record, OfficeRecord::kOfficeCompany), text(Movement::kMovementCompany));
  core::write_text(core::at(record, OfficeRecord::kOfficeCode), office_look_up_field());
  lines::put(line, 0, code);
  if (look_up(common, sveba05_, 0, record, {Area(office_key_)})) {
    lines::put(line, 0, core::read_text(core::at(ConstArea(record), OfficeRecord::kOfficeName)));
  }
}

void Oquzt13a::set_date_headings() {
  const std::string date = lines::edit_date(core::read_digits(field(Movement::kMovementDate)));
  const std::string_view name = core::read_text(core::at(ConstArea(currency_record_), CurrencyNameRecord::kName));
  for (std::string& caption : captions_) {
    lines::put(caption, lines::kCaptionDate, date);
    lines::put(caption, lines::kCaptionName, name);
  }
  lines::put(total_lines_[static_cast<std::size_t>(TotalLevel::kDate)], lines::kDateName, date);
  const bool national = text(Movement::kMovementCurrency) == "000";
  lines::put(heading_[3], lines::heading::kCaption, captions_[national ? 0 : 1]);
  lines::blank(heading_[3], lines::heading::kCaption + lines::kCaptionWidth, lines::heading::kCaptionBlankTo);
}

void Oquzt13a::set_voucher_type_name(Area common) {
  const Area key(voucher_type_key_);
  std::copy(selected_company_.begin(), selected_company_.end(), key.begin());
  key[4] = field(Movement::kVoucherType)[0];
  std::string& line = total_lines_[static_cast<std::size_t>(TotalLevel::kVoucherType)];
  lines::put(line, lines::kVoucherTypeName, std::string(text(Movement::kVoucherType)) + std::string(17, ' '));
  if (look_up(common, fdula06_, 1, Area(voucher_type_record_), {key})) {
    lines::put(line, lines::kVoucherTypeName,
               core::read_text(core::at(ConstArea(voucher_type_record_), VoucherTypeRecord::kName)));
  }
}

// The currency of the group on line 5 and in the captions of line 4: the
// national currency without a look-up, another one by its FDULA15 name (its
// code when not found, with line 4 keeping the first caption as it stands).
void Oquzt13a::set_currency_heading(Area common) {
  std::string& caption_line = heading_[3];
  std::string& office_line = heading_[4];
  const std::string_view currency = text(Movement::kMovementCurrency);
  auto show_caption = [&](const std::string& caption) {
    lines::put(caption_line, lines::heading::kCaption, caption);
    lines::blank(caption_line, lines::heading::kCaption + lines::kCaptionWidth, lines::heading::kCaptionBlankTo);
  };
  if (currency == "000") {
    core::write_text(currency_name(), lines::kNationalCurrencyName);
    lines::put(office_line, lines::heading::kCurrency, core::read_text(ConstArea(currency_name())));
    for (std::string& caption : captions_) lines::put(caption, lines::kCaptionName, core::read_text(currency_name()));
    show_caption(captions_[0]);
    return;
  }
  const Area record(currency_record_);
  core::write_text(core::at(record, CurrencyNameRecord::kCompany), std::string_view(selected_company_.data(), 4));
  core::write_text(core::at(record, CurrencyNameRecord::kCurrency), currency);
  core::write_text(currency_name(), currency);
  lines::put(office_line, lines::heading::kCurrency, core::read_text(ConstArea(currency_name())));
  show_caption(captions_[0]);
  if (look_up(common, fdula15_, 0, record, {Area(currency_key_)})) {
    const std::string_view name = core::read_text(ConstArea(currency_name()));
    lines::put(office_line, lines::heading::kCurrency, name);
    for (std::string& caption : captions_) lines::put(caption, lines::kCaptionName, name);
    show_caption(captions_[1]);
  }
}

void Oquzt13a::put_origin_codes() {
  std::string& line = heading_[4];
  for (const auto& [origin, position] : {std::pair{Movement::kMovementOrigin1, lines::heading::kOrigin1},
                                         std::pair{Movement::kMovementOrigin2, lines::heading::kOrigin2}}) {
    const auto code = static_cast<std::int64_t>(core::read_digits(field(origin)));
    lines::put(line, position, core::edit_picture("ZZZ", code) + " ");
  }
}

void Oquzt13a::set_origin_codes() {
  put_origin_codes();
  lines::blank(heading_[4], lines::heading::kOriginName, lines::heading::kOriginBlankTo);
}

// The origin's name from FDULA17; when none is found the line keeps the name
// it held.
void Oquzt13a::set_origin_name(Area common) {
  const Area record(origin_record_);
  const Area key = core::at(record, kOriginKey);
  std::copy(selected_company_.begin(), selected_company_.end(), key.begin());
  core::write_text(key.subspan(4, 3), text(Movement::kMovementOrigin1));
  core::write_text(key.subspan(7, 3), text(Movement::kMovementOrigin2));
  put_origin_codes();
  if (look_up(common, fdula17_, 0, record, {})) {
    std::string& line = heading_[4];
    lines::put(line, lines::heading::kOriginName, core::read_text(core::at(ConstArea(record), kOriginField)));
    lines::blank(line, lines::heading::kOriginName + kOriginField.width, lines::heading::kOriginBlankTo);
  }
}

// The movement's account in the chart of accounts: found clears the detail
// line's message and sets ACCOUNT-FOUND-FLAG.
void Oquzt13a::check_account(Area common) {
  lines::put(detail_line_, lines::detail::kAccountMessage, lines::kAccountMissing);
  account_found_ = '0';
  const Area record(account_record_);
  core::write_text(core::at(record, AccountNameRecord::kCompany), text(Movement::kMovementCompany));
  core::write_text(core::at(record, AccountNameRecord::kAccount), text(Movement::kMovementAccount));
  if (look_up(common, fdula01_, 0, record, {Area(account_key_1_), Area(account_key_2_)})) {
    lines::blank(detail_line_, lines::detail::kAccountMessage, lines::kDetailWidth);
    account_found_ = '1';
  }
}

// FDULR120 edits the account (and five spaces) for the detail line, with
// the constant "01" and the format "00".
void Oquzt13a::edit_account(Area common) {
  core::write_text(Area(account_in_), text(Movement::kMovementAccount));
  call(fdulr120_, {common, Area(account_in_), Area(account_edited_), Area(account_text_), Area(account_edit_code_),
                   Area(account_edit_filler_), Area(account_edit_name_), Area(account_edit_constant_),
                   Area(account_edit_format_)});
}

bool Oquzt13a::look_up(Area common, host::CallSite& site, std::uint16_t key_number, Area record,
                       std::initializer_list<Area> key_buffers) {
  access_.prepare(frame::opcode::kGetEqual, key_number, frame::kOpenModeReadOnly);
  access_.call(*this, site, common, record, key_buffers);
  return access_.status_ok();
}

ConstArea Oquzt13a::field(core::Field f) const { return core::at(ConstArea(movement_record_), f); }

std::string_view Oquzt13a::text(core::Field f) const { return core::read_text(field(f)); }

std::string_view Oquzt13a::office_group_field() const {
  return text(listing_order_ == 'S' ? Movement::kMovementOffice : Movement::kMovementCode);
}

std::string_view Oquzt13a::office_look_up_field() const {
  return text(listing_order_ == 'N' ? Movement::kMovementCode : Movement::kMovementOffice);
}

std::uint16_t Oquzt13a::key_number() const { return listing_order_ == 'N' ? 0 : 4; }

Area Oquzt13a::currency_name() { return core::at(Area(currency_record_), CurrencyNameRecord::kName); }

}  // namespace oquz::programs
