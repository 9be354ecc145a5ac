// OQUZT10A, the daily cash journal (see oquzt10a.hpp): the start-up, the
// read loop over the cash movement file, the preparation of each movement,
// the control breaks, the detail lines, the totals and summaries, the
// look-ups of names through the suite's file programs, the page heading and
// the end of run.
#include "programs/cash_journal/oquzt10a.hpp"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "core/calendar.hpp"
#include "core/common_area.hpp"
#include "core/decimal.hpp"
#include "core/edit_mask.hpp"
#include "core/encoding.hpp"
#include "frame/operation_codes.hpp"
#include "host/runtime.hpp"
#include "programs/office_record.hpp"

namespace oquz::programs {

namespace {

namespace cj = cash_journal;
using R = CashMovementRecord;

// The sizes, the forms below and the Run that main builds share one parameter order: common area,
// from-date, to-date, cashier flag, export flag, office. A change to one of them has to be made in
// all three.
constexpr std::array<std::size_t, 6> kParameterSizes{core::ca::kSize, 8, 8, 1, 1, 3};
using Form = host::ParameterForm;
constexpr std::array<Form, 6> kParameterForms{
    Form::any("COMMON-AREA"),
    Form::date_or_zero("JOURNAL-FROM-DATE", "no lower bound"),
    Form::date_or_zero("JOURNAL-TO-DATE", "no upper bound", 1),
    Form::any("JOURNAL-CASHIER-FLAG"),
    Form::any("JOURNAL-EXPORT-FLAG"),
    Form::digits("JOURNAL-OFFICE", "all offices"),
};
constexpr std::string_view kCashierLabel = "CAJERO/OPERADOR : ";
// Both banners are 34 characters wide: the shorter word has one more space on each side, so the
// heading keeps its shape whichever of the two fill_in_out_banner puts there.
constexpr std::string_view kIncomeBanner = "****     I N G R E S O S     **** ";
constexpr std::string_view kExpenseBanner = "****      E G R E S O S      **** ";
// Loaded before each OWIBA02 look-up in find_exchange_name, and again in the closing steps just
// before that file is closed.
constexpr std::string_view kForeignCurrencyLibrary = "falvorinquestado-01.dll";
// Compared with the calling option of the common area in savings_file: a match picks obrua110_,
// anything else picks obrua02_.
constexpr std::string_view kSavingsCallingOption = "FDuLT131";
// Despite its name it stands for an open bound on either side: process_movement compares both the
// from-date and the to-date with it.
constexpr std::string_view kNoLowerBound = "00000000";
// The classes whose movements the cashier summary counts.
constexpr std::array<std::string_view, 7> kCashierClasses{"002", "003", "004", "005", "006", "007", "008"};

// Look-up areas: the key and name fields of each callee's record.
struct SavingsAccountLookUp {
  static constexpr core::Field kCompany{0, 4, core::Encoding::kText};
  static constexpr core::Field kOffice{4, 3, core::Encoding::kText};
  static constexpr core::Field kProduct{7, 3, core::Encoding::kText};
  static constexpr core::Field kCurrency{10, 3, core::Encoding::kText};
  static constexpr core::Field kNumber{13, 8, core::Encoding::kText};
  static constexpr core::Field kName{21, 40, core::Encoding::kText};
};
// Only the name is mapped, because the key of this look-up goes through the separate key area and
// not through the record.
struct ExchangeLookUp {
  static constexpr core::Field kName{58, 30, core::Encoding::kText};
};
struct ClientLookUp {
  static constexpr core::Field kCompany{0, 4, core::Encoding::kText};
  static constexpr core::Field kClient{4, 8, core::Encoding::kText};
  static constexpr core::Field kName{16, 35, core::Encoding::kText};
};
// The key is not contiguous here: bytes 4 and 5, between company and client, are not written by
// the look-up and stay as the record area holds them.
struct ClientCodeLookUp {
  static constexpr core::Field kCompany{0, 4, core::Encoding::kText};
  static constexpr core::Field kClient{6, 8, core::Encoding::kText};
  static constexpr core::Field kSpaces{14, 10, core::Encoding::kText};
  static constexpr core::Field kName{24, 30, core::Encoding::kText};
};
// The name and the heading part start at the same byte. The default and the group total use 25
// characters of it, the heading line prints 29.
struct OperationTypeLookUp {
  static constexpr core::Field kCompany{0, 4, core::Encoding::kText};
  static constexpr core::Field kZero{4, 1, core::Encoding::kText};
  static constexpr core::Field kType{5, 4, core::Encoding::kText};
  static constexpr core::Field kName{9, 25, core::Encoding::kText};
  static constexpr core::Field kHeadingPart{9, 29, core::Encoding::kText};
};
struct OperationCodeLookUp {
  static constexpr core::Field kCompany{0, 4, core::Encoding::kText};
  static constexpr core::Field kCode{4, 3, core::Encoding::kText};
  static constexpr core::Field kName{7, 30, core::Encoding::kText};
};
struct ConceptLookUp {
  static constexpr core::Field kCompany{0, 4, core::Encoding::kText};
  static constexpr core::Field kConcept{4, 4, core::Encoding::kText};
  static constexpr core::Field kName{8, 25, core::Encoding::kText};
};

// The key of EXCHANGE-CLIENT-KEY: company and account.
constexpr std::size_t kExchangeClientKeySize = 24;

// The units are hundredths, as the record's amounts are: 123456 is edited as 1234.56 in the given
// picture.
std::string money(std::string_view picture, std::int64_t units) {
  return core::edit_picture(picture, core::Decimal(units, R::kAmountScale));
}

// YYYYMMDD as DD/MM/YYYY.
std::string edited_date(ConstArea yyyymmdd) {
  // For example "20240305" is read as 20240305, turned into 5032024, and edited as "05/03/2024";
  // the 9s of the picture restore the leading zero of the day.
  const auto date = static_cast<std::uint32_t>(core::read_digits(yyyymmdd));
  return core::edit_picture("99/99/9999", std::int64_t{core::to_day_month_year(date)});
}

std::string_view text_of(ConstArea area) { return core::read_text(area); }

template <std::size_t N>
ConstArea line_area(const cj::PrintLine<N>& line) {
  return ConstArea(line);
}

// Each cell is tested by itself, not their sum: 500 and -500 do not count as zero. An empty span
// gives true.
bool all_zero(std::span<const std::int64_t> cells) {
  return std::all_of(cells.begin(), cells.end(), [](std::int64_t v) { return v == 0; });
}

}  // namespace

// One row of the control-break cascade: the break field and what it is
// compared with (a prefix and a record field), when the row is tested, the
// totals it closes, the paragraph it performs, the break fields it resets
// and whether the next line starts a page.
struct Oquzt10a::BreakRow {
  // kCashierBreaks rows are tested only when the cashier flag is 'S', kSundryClass rows only for
  // movements of class "005".
  enum class Only : std::uint8_t { kAlways, kCashierBreaks, kSundryClass };
  Break field;
  // Widens the record's value to the width of the stored break field: currency "000" becomes
  // "0000" and flag "1" becomes "001". The resets and starting values must have the same width,
  // since whole strings are compared.
  std::string_view prefix;
  core::Field source;
  Only only;
  // Passed to totals_up_to, which closes this level and the ones below it. The levels never rise
  // down the table, so when several rows fire for one movement the later ones find their totals
  // already at zero and print nothing.
  int level;
  // Called after the totals are closed and the new break value is stored. It fills page heading
  // fields or prints a heading line, depending on the row.
  void (Oquzt10a::*perform)(Area common);
  // Break fields of rows further down, set to a starting value so that the next comparison sees a
  // change even when the movement carries the same code as the old group.
  std::vector<std::pair<Break, std::string_view>> resets;
  bool new_page;
};

// The order of the rows is the order of the tests, from the outermost group to the innermost. A
// row resets only fields that come later in the table, so its resets take effect within the same
// pass of control_breaks.
const std::array<Oquzt10a::BreakRow, Oquzt10a::kBreakCount>& Oquzt10a::break_table() {
  using O = BreakRow::Only;
  using B = Break;
  // Built at the first call and shared from then on. The operation type is reset to "9999" and not
  // to zeros because "0000" is a type that movements can carry; with zeros, a new group of that
  // type would get no heading.
  static const std::array<BreakRow, kBreakCount> kTable{{
      {B::kCurrency, "0", R::kCurrency, O::kAlways, 4, &Oquzt10a::fill_currency_heading,
       {{B::kDate, "00000000"}, {B::kCashier, "00000000"}, {B::kInOut, "000"}, {B::kOffice, "000"},
        {B::kClass, "000"}, {B::kOperationType, "9999"}, {B::kConcept, "0000"}},
       true},
      {B::kDate, "", R::kDate, O::kAlways, 4, &Oquzt10a::fill_date_heading,
       {{B::kCashier, "00000000"}, {B::kInOut, "000"}, {B::kOffice, "000"}, {B::kClass, "000"},
        {B::kOperationType, "9999"}, {B::kConcept, "0000"}},
       true},
      {B::kOffice, "", R::kOffice, O::kAlways, 4, &Oquzt10a::fill_office_heading,
       {{B::kInOut, "000"}, {B::kClass, "000"}, {B::kOperationCode, "000"}, {B::kOperationType, "9999"},
        {B::kConcept, "0000"}, {B::kCashier, "00000000"}},
       true},
      {B::kCashier, "", R::kCashier, O::kCashierBreaks, 3, &Oquzt10a::fill_cashier_heading,
       {{B::kInOut, "000"}, {B::kClass, "000"}, {B::kOperationCode, "000"}, {B::kOperationType, "9999"},
        {B::kConcept, "0000"}},
       true},
      {B::kInOut, "00", R::kInOut, O::kAlways, 2, &Oquzt10a::fill_in_out_banner,
       {{B::kClass, "000"}, {B::kOperationCode, "000"}, {B::kOperationType, "9999"}, {B::kConcept, "0000"}},
       true},
      {B::kClass, "", R::kClass, O::kAlways, 2, &Oquzt10a::print_section_title,
       {{B::kOperationType, "9999"}, {B::kConcept, "0000"}, {B::kOperationCode, "000"}},
       false},
      {B::kOperationType, "", R::kOperationType, O::kAlways, 2, &Oquzt10a::print_operation_type_heading,
       {{B::kConcept, "0000"}, {B::kOperationCode, "000"}},
       false},
      {B::kOperationCode, "", R::kOperationCode, O::kAlways, 2, &Oquzt10a::print_operation_code_heading,
       {{B::kConcept, "0000"}},
       false},
      {B::kConcept, "", R::kConcept, O::kSundryClass, 1, &Oquzt10a::print_concept_heading, {}, false},
  }};
  return kTable;
}

// Makes one key area per size, in the order given. That order matters to callers, which address
// the areas by index, as start_up does with cash_.keys[0], [2] and [3].
Oquzt10a::FileArea::FileArea(std::string_view program, std::size_t record_size, std::vector<std::size_t> key_sizes)
    : site(program), record(record_size, ' ') {
  for (std::size_t size : key_sizes) keys.emplace_back(size, ' ');
}

// The areas point into the key buffers themselves, so the called program works on this object's
// keys. They stay valid while the buffers keep their size, which clear() preserves.
std::vector<Area> Oquzt10a::FileArea::key_areas() {
  std::vector<Area> areas;
  for (auto& key : keys) areas.emplace_back(key);
  return areas;
}

// Overwrites in place with spaces and keeps every length, so the layouts laid over the record and
// the keys still fit afterwards.
void Oquzt10a::FileArea::clear() {
  std::fill(record.begin(), record.end(), ' ');
  for (auto& key : keys) std::fill(key.begin(), key.end(), ' ');
}

Oquzt10a::Oquzt10a(host::Runtime& runtime)
    : host::Program(runtime),
      errors_(*this),
      resolver_(*this, errors_),
      log_(*this, "OQUZT10A"),
      report_(*this, access_, errors_, resolver_),
      end_of_run_(*this, access_, report_, log_),
      cash_("OQUZA10", CashMovementRecord::kSize, {53, 79, 55, 54, 55, 64, 26, 15}),
      export_file_(runtime) {
  // The counters and the two numbers are held as digit characters, so their zero is the character
  // '0' and not a zero byte.
  export_record_.fill(' ');
  for (auto& counter : record_counters_) counter.fill('0');
  record_.fill(' ');
  voucher_query_.fill(' ');
  voucher_number_.fill('0');
  receipt_number_.fill('0');
}

std::span<const std::size_t> Oquzt10a::parameter_sizes() const { return kParameterSizes; }
std::span<const host::ParameterForm> Oquzt10a::parameter_forms() const { return kParameterForms; }

void Oquzt10a::main(host::Params params) {
  // Run holds areas over the caller's parameters, not copies. What read_movement writes into the
  // cashier flag therefore lands in the caller's parameter.
  const Run run{params[0], params[1].first(8), params[2].first(8), params[3].first(1), params[4].first(1),
                params[5].first(3)};
  locate_sql_run_time_once();
  // The log and the reset come before start_up, because start_up fills heading lines, read keys
  // and break fields that reset_run has just blanked.
  log_.start_own_run(run.common, access_);
  reset_run();
  start_up(run);
  ended_with_totals_ = read_journal(run);
  // access_ is also in the hands of the report and end-of-run helpers, so the status that ended
  // the reading is kept before they run.
  ending_status_ = access_.status();
  // Level 4 closes everything still open for the last group, since no further movement will cause
  // a break. After a failed read this is skipped and only the closing steps run.
  if (ended_with_totals_) totals_up_to(run.common, 4);
  end_of_run(run.common);
}

// What a run must not inherit from the one before it in the process.
void Oquzt10a::reset_run() {
  // All four total tables have to start at zero: the first movement breaks at level 4, and
  // anything left in them would be printed as a total before the first detail line.
  group_totals_.fill(0);
  concept_totals_.fill(0);
  for (auto& cells : office_totals_) cells.fill(0);
  for (auto& cells : cashier_totals_) cells.fill(0);
  lines_.reset();
  // Names and keys from an earlier run would otherwise stay in these records, from which headings
  // and total lines take their text. Both savings files are cleared, although a run reads only the
  // one savings_file picks.
  for (FileArea* file : {&ovata58_, &ovata190_, &obrua02_, &obrua110_, &omyza01_, &ojepa01_, &omyza10_, &obrua04_,
                         &obrua33_, &owiba02_, &sveba05_, &sveba10_, &fdula15_, &omyza08_, &obrua50_}) {
    file->clear();
  }
  cash_.clear();
  record_.fill(' ');
  voucher_number_.fill('0');
  receipt_number_.fill('0');
  line_count_ = 0;
  // The other eight break fields are given their starting values at the end of start_up.
  break_field(Break::kOperationCode) = "000";
  export_open_flag_ = '0';
  export_failed_ = false;
  // Closes an export file still open from an earlier run; the result of the close is deliberately
  // dropped.
  if (export_file_.is_open()) (void)export_file_.close();
}

void Oquzt10a::start_up(const Run& run) {
  Area common = run.common;
  cj::Heading& heading = lines_.heading;
  // The institution's two name lines, the program name of the run.
  const ConstArea names = core::at(ConstArea(common), core::ca::kCompanyHeading);
  // The heading field of the common area holds two names of 44 characters side by side, the first
  // at offset 0 and the second at offset 44.
  cj::put(heading.lines[0], cj::Heading::kCompanyName1, text_of(names.first(44)));
  cj::put(heading.lines[1], cj::Heading::kCompanyName2, text_of(names.subspan(44, 44)));
  // This changes the common area itself, so the programs called later with it see this name.
  core::write_text(core::at(common, core::ca::kProgramName), "FDULT194");
  // The process date and the time of the run.
  cj::put(heading.lines[1], cj::Heading::kProcessDate, edited_date(core::at(ConstArea(common), core::ca::kProcessDate)));
  // Only the first four digits are used, two for the hour and two for the minutes.
  const host::Digits8 time = runtime().clock().time();
  cj::put(heading.lines[2], cj::Heading::kHour, std::string_view(time.data(), 2));
  cj::put(heading.lines[2], cj::Heading::kMinutes, std::string_view(time.data() + 2, 2));
  // The cashier label only when the journal was asked for cashier breaks
  // with "S" itself.
  if (run.cashier_flag[0] == 'S') cj::put(heading.lines[4], cj::Heading::kCashierLabel, kCashierLabel);

  report_print_switch_ = 'N';
  report_.set_parameters("OQUZT10 ", "15", "212");
  report_.open_report(common);

  // The read keys: company "0001" and the from-date, zeros after, on both
  // key paths.
  const std::string start_key = journal_company_ + std::string(text_of(run.from_date));
  // Zeros are laid down first and the company and date copied over them. Since zeros sort before
  // other digits, the first get-greater-or-equal starts at the beginning of the from-date. Each
  // key must be at least 12 characters long.
  auto set_key = [&](std::vector<char>& key) {
    std::fill(key.begin(), key.end(), '0');
    std::copy(start_key.begin(), start_key.end(), key.begin());
  };
  set_key(cash_.keys[0]);  // key path 1
  set_key(cash_.keys[2]);  // the first 55-character area
  set_key(cash_.keys[3]);  // key path 3

  page_number_ = 0;
  // '1' means that a page heading is due; heading_if_due prints it ahead of the first line of the
  // run and sets the switch back to '0'.
  report_.text_write_switch() = '1';
  // The currency value built in control_breaks always starts with "0", so it can never equal
  // "9999". The first movement is thus sure to break on the outermost row, which resets the fields
  // below it.
  break_field(Break::kCurrency) = "9999";
  break_field(Break::kOperationType) = "9999";
  break_field(Break::kOffice) = "000";
  break_field(Break::kInOut) = "000";
  break_field(Break::kClass) = "000";
  break_field(Break::kConcept) = "0000";
  break_field(Break::kDate) = "00000000";
  break_field(Break::kCashier) = "00000000";
}

// True means that the reading ended in the normal way: end of file, a date past the upper bound,
// or another company. False means a status that is not good, and main then prints no final totals.
bool Oquzt10a::read_journal(const Run& run) {
  // A first read without a good status returns false whatever the reason, so a journal with
  // nothing to read also ends without totals.
  read_movement(run, frame::opcode::kGetGreaterOrEqual);
  if (!access_.status_ok()) return false;
  for (;;) {
    if (!process_movement(run)) return true;
    read_movement(run, frame::opcode::kGetNext);
    // End of file is tested ahead of the general status test, so that it counts as a normal end
    // and the last group still gets its totals.
    if (access_.status() == recman::Status::kEndOfFile) return true;
    if (!access_.status_ok()) return false;
  }
}

// The flag is normalised and written back at every read; it chooses the key
// path.
void Oquzt10a::read_movement(const Run& run, std::uint16_t operation) {
  const char flag = run.cashier_flag[0];
  // Only 'N' and 'n' turn the cashier breaks off; anything else, a space included, becomes 'S'.
  // Later tests use the normalised cashier_flag_.
  cashier_flag_ = (flag == 'N' || flag == 'n') ? 'N' : 'S';
  run.cashier_flag[0] = cashier_flag_;
  // 'N' reads by key path 3 and 'S' by key path 1, the two paths start_up prepared. The normalised
  // flag gives the same answer at each read, so the get-next stays on the path the first read
  // took.
  access_.prepare(operation, cashier_flag_ == 'N' ? 3 : 1, frame::kOpenModeReadOnly);
  frame::call_file_program(*this, cash_.site, run.common, access_.fields(), Area(record_), cash_.key_areas());
}

// Returns false when the journal is to stop and true when reading goes on, whether the movement
// was printed or skipped. The steps after the selection work in turn on the same record buffer, so
// their order decides which amounts each of them sees.
bool Oquzt10a::process_movement(const Run& run) {
  Area common = run.common;
  const Area record(record_);
  cj::fold_amounts_as_read(record);

  // Selection.
  const std::string_view office = text_of(run.office);
  // Office "000" asks for all offices. The office and class tests come before the dates, so a
  // movement they skip never ends the reading.
  if (office != "000" && office != text(R::kOffice)) return true;
  if (text(R::kClass) == "001") return true;
  const std::string_view date = text(R::kDate);
  const std::string_view from = text_of(run.from_date);
  const std::string_view to = text_of(run.to_date);
  // Dates are compared as text, which gives calendar order because they are eight digits with the
  // year first. A movement before the lower bound is skipped, while one after the upper bound ends
  // the journal.
  if (from != kNoLowerBound && date < from) return true;
  if (to != kNoLowerBound && date > to) return false;
  // Another company ends the journal before the movement goes anywhere.
  if (text(R::kCompany) != journal_company_) return false;

  // The export is written before the further charges are folded and the signs reversed, so it
  // takes the amounts as fold_amounts_as_read left them.
  if (core::text_equals(run.export_flag, "S")) write_export_record(run);
  fetch_voucher_numbers(common);
  cj::fold_further_charges(record);
  cj::reverse_signs(record);
  // The breaks must come before this movement is printed or added: the totals they close belong to
  // the previous group, and the headings they print belong above this movement's line.
  control_breaks(run);
  cj::move_amount_2_to_1(record);
  fill_instrument_columns();
  print_detail(common);
  // The detail line shows the movement as it stood before recode, while accumulate adds it to the
  // totals and chooses its summary cell from what recode left.
  cj::recode(record);
  accumulate();
  return true;
}

void Oquzt10a::fetch_voucher_numbers(Area common) {
  voucher_query_.fill(' ');
  // The query receives a copy of the movement as it stands now. It must be at least as long as the
  // record, and any bytes beyond the record stay blank.
  std::copy(record_.begin(), record_.end(), voucher_query_.begin());
  // Zero before the call: a movement without numbers must not show the
  // previous movement's.
  voucher_number_.fill('0');
  receipt_number_.fill('0');
  voucher_code_.fill('0');
  voucher_text_30_.fill(' ');
  voucher_text_15_.fill(' ');
  voucher_text_20_.fill(' ');
  voucher_text_10_.fill(' ');
  call(omyzr45_, {common, Area(voucher_query_), Area(voucher_number_), Area(receipt_number_), Area(voucher_code_),
                  Area(voucher_text_30_), Area(voucher_text_15_), Area(voucher_text_20_), Area(voucher_text_10_)});
  const auto voucher = static_cast<std::int64_t>(core::read_digits(ConstArea(voucher_number_)));
  const auto receipt = static_cast<std::int64_t>(core::read_digits(ConstArea(receipt_number_)));
  // Both the general and the sundry line are filled, because print_detail chooses between them
  // later. The sundry column is one character narrower, hence its picture with one Z less. Receipt
  // 45 shows as "R-", blanks and 45.
  auto show = [&](std::string_view prefix, std::int64_t number) {
    cj::put(lines_.general, cj::GeneralLine::kVoucher, std::string(prefix) + core::edit_picture("ZZZZZZZZZZZZZ", number));
    cj::put(lines_.sundry, cj::SundryLine::kVoucher, std::string(prefix) + core::edit_picture("ZZZZZZZZZZZZ", number));
  };
  // The print lines live on between movements, so the column has to be blanked here or it would
  // repeat the previous movement's number.
  if (voucher == 0 && receipt == 0) {
    cj::put(lines_.general, cj::GeneralLine::kVoucher, "");
    cj::put(lines_.sundry, cj::SundryLine::kVoucher, "");
  }
  if (voucher != 0) show("V-", voucher);
  // Both numbers go to the same column; when a movement has both, the receipt is put last and is
  // the one printed.
  if (receipt != 0) show("R-", receipt);
}

// Compares the movement with the open groups, one row at a time from the outside in. On a change
// the row closes the old totals, stores the new value, does its heading work and resets the inner
// fields, so that the rows after it break too.
void Oquzt10a::control_breaks(const Run& run) {
  for (const BreakRow& row : break_table()) {
    if (row.only == BreakRow::Only::kCashierBreaks && cashier_flag_ != 'S') continue;
    // Movements of other classes leave the concept break field alone; concepts form groups only
    // within class "005".
    if (row.only == BreakRow::Only::kSundryClass && text(R::kClass) != "005") continue;
    const std::string value = std::string(row.prefix) + std::string(text(row.source));
    if (break_field(row.field) == value) continue;
    // This must come before the row's paragraph: the total lines take their names from the records
    // of the last look-ups, which the paragraph overwrites with the new group's names.
    totals_up_to(run.common, row.level);
    // Stored before the paragraph runs, because some paragraphs read it back: the banner tests the
    // income/expense field, and the operation heading tests the class and the code.
    break_field(row.field) = value;
    (this->*row.perform)(run.common);
    for (const auto& [field, reset] : row.resets) break_field(field) = std::string(reset);
    // Set only after the old totals are out, so they still go on the old page. The heading waits
    // for the next line printed through heading_if_due, by which time the later rows have filled
    // their heading fields too.
    if (row.new_page) report_.text_write_switch() = '1';
  }
}

// Fills the bank, account, cheque and receipt columns of all five kinds of detail line; the class
// decides in print_detail which of them is printed.
void Oquzt10a::fill_instrument_columns() {
  const auto columns = cj::instrument_columns(ConstArea(record_));
  const std::string_view receipt = text(R::kReceiptNumber);
  auto fill = [&](auto& line, const cj::InstrumentFields& fields, cj::DetailLine which) {
    // The columns are indexed by the DetailLine value, so the order of that enumeration and of the
    // array from instrument_columns must agree.
    const cj::InstrumentColumns& c = columns[static_cast<std::size_t>(which)];
    cj::put(line, fields.bank, std::string_view(c.bank.data(), c.bank.size()));
    cj::put(line, fields.account, std::string_view(c.account.data(), c.account.size()));
    cj::put(line, fields.cheque, std::string_view(c.cheque.data(), c.cheque.size()));
    cj::put(line, fields.receipt, receipt);
  };
  fill(lines_.deposit, cj::DepositLine::kInstrument, cj::DetailLine::kDeposit);
  fill(lines_.general, cj::GeneralLine::kInstrument, cj::DetailLine::kGeneral);
  fill(lines_.transfer, cj::TransferLine::kInstrument, cj::DetailLine::kTransfer);
  fill(lines_.sundry, cj::SundryLine::kInstrument, cj::DetailLine::kSundry);
  fill(lines_.exchange, cj::ExchangeLine::kInstrument, cj::DetailLine::kExchange);
}

void Oquzt10a::print_detail(Area common) {
  const std::string_view class_code = text(R::kClass);
  if (class_code == "003") return print_deposit_detail(common);
  if (class_code == "005") return print_sundry_detail(common);
  if (class_code == "006") return print_transfer_detail(common);
  if (class_code == "008") return print_exchange_detail(common);
  // Every class without a line of its own ends here, "002", "004" and "007" among them.
  print_general_detail(common);
}

void Oquzt10a::accumulate() {
  const ConstArea record(record_);
  const std::int64_t total = cj::line_total(record);
  auto add = [](std::int64_t& cell, std::int64_t value) { cell = cj::keep_15_digits(cell + value); };
  // A transfer, class "006", has its first amount added to the fourth column instead of the first.
  // Amounts 3 and 4 share the third column, so 300 and 200 there add 500.
  add(text(R::kClass) == "006" ? group_totals_[3] : group_totals_[0], cj::amount(record, 1));
  add(group_totals_[1], cj::amount(record, 2));
  add(group_totals_[2], cj::amount(record, 3));
  add(group_totals_[2], cj::amount(record, 4));
  add(group_totals_[3], cj::amount(record, 5));
  add(group_totals_[4], total);

  const std::optional<cj::Cell> cell = cj::summary_cell(record);
  // A movement with no summary cell still counts in its group total but appears in neither the
  // office nor the cashier summary.
  if (!cell) return;
  const auto means = static_cast<std::size_t>(cell->means);
  const auto side = static_cast<std::size_t>(cell->side);
  add(office_totals_[means][side], total);
  // ACCUMULATE-CASHIER-TOTALS: classes "002" to "008" only.
  const std::string_view class_code = text(R::kClass);
  if (std::find(kCashierClasses.begin(), kCashierClasses.end(), class_code) != kCashierClasses.end()) {
    add(cashier_totals_[means][side], total);
  }
}

// Hands the end-of-run helper an ordered list of closes, with this program's own steps set between
// the files: closing the export file, loading the foreign currency library before OWIBA02, and
// zeroing the record counters last.
void Oquzt10a::end_of_run(Area common) {
  report::EndOfRunSteps steps;
  steps.closes_before_report = true;
  auto file = [](FileArea& f) { return report::EndOfRunClose::file(f.site, Area(f.record), f.key_areas()); };
  // Of the two savings files only the one in use is listed, chosen by the same test as the
  // look-ups. The calling option must therefore stay the same throughout the run.
  steps.closes = {file(ovata58_), file(ovata190_), file(savings_file(common)), file(omyza01_), file(ojepa01_),
                  file(cash_), file(omyza10_), file(obrua04_), file(obrua33_),
                  report::EndOfRunClose::own_step([this](Area c) { close_export_file(c); }),
                  report::EndOfRunClose::own_step([this](Area) { preload(kForeignCurrencyLibrary); }),
                  file(owiba02_), file(sveba05_), file(sveba10_), file(fdula15_), file(omyza08_), file(obrua50_),
                  report::EndOfRunClose::own_step([this](Area) {
                    for (auto& counter : record_counters_) counter.fill('0');
                  })};
  end_of_run_.run(common, report_print_switch_, steps);
}

// ---------------------------------------------------------------------------
// Totals.

void Oquzt10a::totals_up_to(Area common, int level) {
  if (level >= 1) print_concept_total(common);
  if (level >= 2) print_group_total(common);
  if (level >= 3) print_cashier_summary(common);
  if (level >= 4) print_office_summary(common);
}

void Oquzt10a::print_concept_total(Area common) {
  // The name is the one print_concept_heading left in the record when it opened this concept, so
  // no new look-up is made.
  print_column_total(common, concept_totals_, core::at(ConstArea(omyza10_.record), ConceptLookUp::kName));
}

void Oquzt10a::print_group_total(Area common) {
  // The name was left by print_operation_type_heading: either the movement's description or the
  // result of the look-up.
  print_column_total(common, group_totals_, core::at(ConstArea(omyza01_.record), OperationTypeLookUp::kName));
}

// Prints one line with the five columns of a group, or nothing when each column is zero. The cells
// are cleared in both cases, ready for the next group.
void Oquzt10a::print_column_total(Area common, std::array<std::int64_t, 5>& cells, ConstArea name) {
  if (!all_zero(cells)) {
    auto& line = lines_.column_total;
    cj::put(line, cj::ColumnTotalLine::kName, text_of(name));
    cj::put(line, cj::ColumnTotalLine::kGap, "");
    for (std::size_t i = 0; i < cells.size(); ++i) {
      cj::put(line, cj::ColumnTotalLine::kAmounts[i],
              money(i == 3 ? cj::kShortBlankZeroPicture : cj::kBlankZeroPicture, cells[i]));
    }
    cj::put(line, cj::ColumnTotalLine::kTotalLabel, "TOTAL ");
    heading_if_due(common);
    emit(common, "02", line_area(line));
    count_lines(common, 2);
  }
  cells.fill(0);
}

void Oquzt10a::print_cashier_summary(Area common) { print_summary(common, cashier_totals_, false); }
void Oquzt10a::print_office_summary(Area common) { print_summary(common, office_totals_, true); }

// The summary of an office (printed when the journal does not break per
// cashier) or of a cashier: per means of payment with income or expense,
// the label and the two total lines; in the cash group the expense line
// also shows the difference of the two. The table is left at zero.
void Oquzt10a::print_summary(Area common, std::array<std::array<std::int64_t, 2>, cj::kMeansCount>& cells,
                             bool office) {
  bool any = false;
  // The whole table is examined first, because the title has to be printed before it is known
  // which means of payment have amounts.
  for (const auto& pair : cells) any = any || !all_zero(pair);
  // With cashier flag 'S' only the cashier summaries are printed, with 'N' only the office ones.
  // accumulate fills both tables regardless, which is why the skipped one is cleared here as well.
  const bool skipped = office ? cashier_flag_ == 'S' : cashier_flag_ == 'N';
  if (any && !skipped) {
    if (office) emit(common, "00", line_area(lines_.summary_title));
    emit(common, "02", line_area(lines_.summary_title));
    count_lines(common, 2);
    for (std::size_t m = 0; m < cj::kMeansCount; ++m) {
      // These are references into the table, so the absolute values taken below for the cash group
      // are written into the cells. That lasts only until the table is cleared at the end.
      std::int64_t& income = cells[m][0];
      std::int64_t& expense = cells[m][1];
      if (income == 0 && expense == 0) continue;
      const auto means = static_cast<cj::Means>(m);
      auto& label = lines_.instrument_label;
      cj::put(label, cj::SummaryLines::kLabel, office ? cj::office_summary_label(means) : cj::cashier_summary_label(means));
      if (office) emit(common, "00", line_area(label));
      emit(common, "02", line_area(label));
      count_lines(common, 2);

      auto& total = lines_.instrument_total;
      // The same line is used for income and then for expense, so each of its fields is put anew
      // for both.
      cj::put(total, cj::SummaryLines::kTotalLabel, "TOTAL INGRESOS ");
      cj::put(total, cj::SummaryLines::kFirstAmount, money(cj::kTotalPicture, income));
      cj::put(total, cj::SummaryLines::kSecondAmount, money(cj::kBlankZeroPicture, 0));
      emit(common, "01", line_area(total));
      count_lines(common, 1);

      cj::put(total, cj::SummaryLines::kTotalLabel, "TOTAL EGRESOS  ");
      cj::put(total, cj::SummaryLines::kFirstAmount, money(cj::kTotalPicture, expense));
      std::int64_t difference = 0;
      // The signs are dropped only after both totals have been edited. With income 150000 and
      // expense -120000 the lines show the amounts with their own signs, and the difference is
      // 150000 - 120000 = 30000, or 300.00.
      if (means == cj::Means::kCash) {
        income = std::llabs(income);
        expense = std::llabs(expense);
        difference = cj::keep_15_digits(income - expense);
      }
      cj::put(total, cj::SummaryLines::kSecondAmount, money(cj::kBlankZeroPicture, difference));
      emit(common, "01", line_area(total));
      count_lines(common, 1);
    }
  }
  for (auto& pair : cells) pair.fill(0);
}

// ---------------------------------------------------------------------------
// Section titles and detail lines.

void Oquzt10a::print_section_title(Area common) {
  // The title and its underline are printed from one line buffer, blanked before each use so that
  // a short text leaves nothing of the longer one behind.
  const cj::SectionTitle title = cj::section_title(cfield(R::kClass));
  auto& line = lines_.section_title;
  line.fill(' ');
  cj::put(line, cj::columns(1, 58), title.title);
  heading_if_due(common);
  emit(common, "02", line_area(line));
  // Counted by hand and not through count_lines, whose page test could put a page heading between
  // the title and its underline. The test follows after the underline.
  if (printing()) line_count_ = (line_count_ + 2) % 100;
  line.fill(' ');
  cj::put(line, cj::columns(1, 58), title.underline);
  emit(common, "01", line_area(line));
  count_lines(common, 1);
}

void Oquzt10a::print_deposit_detail(Area common) {
  auto& line = lines_.deposit;
  const std::string_view number = text(R::kSavingsNumber);
  cj::put(line, cj::DepositLine::kSavingsOffice, text(R::kSavingsOffice));
  cj::put(line, cj::DepositLine::kProduct, text(R::kOperationCode));
  cj::put(line, cj::DepositLine::kCurrency, text(R::kCurrency));
  // The first two of the eight characters are not shown. Number "00123456" prints as account
  // "12345" and check digit "6".
  cj::put(line, cj::DepositLine::kAccountDigits, number.substr(2, 5));
  cj::put(line, cj::DepositLine::kCheckDigit, number.substr(7, 1));
  find_saver_name(common);
  cj::put(line, cj::DepositLine::kSaverName,
          text_of(core::at(ConstArea(savings_file(common).record), SavingsAccountLookUp::kName).first(25)));
  const ConstArea record(record_);
  cj::put(line, cj::DepositLine::kAmount1, money(cj::kPicture13, cj::amount(record, 1)));
  cj::put(line, cj::DepositLine::kAmount3, money(cj::kPicture14, cj::amount(record, 3)));
  cj::put(line, cj::DepositLine::kTotal, money(cj::kPicture14, cj::line_total(record)));
  cj::put(line, cj::DepositLine::kZero, money(cj::kPicture11, 0));
  heading_if_due(common);
  emit(common, "01", line_area(line));
  count_lines(common, 1);
}

void Oquzt10a::print_transfer_detail(Area common) {
  // The account is composed in a small area of its own and then put into the line as a single
  // field.
  auto& display = lines_.account_display;
  cj::put(display, cj::AccountDisplay::kOffice, text(R::kOffice));
  cj::put(display, cj::AccountDisplay::kSavingsOffice, text(R::kSavingsOffice));
  cj::put(display, cj::AccountDisplay::kRefA,
          core::edit_picture("ZZ", static_cast<std::int64_t>(core::read_digits(cfield(R::kRefA)) % 100)));
  cj::put(display, cj::AccountDisplay::kRefB,
          core::edit_picture("ZZZZZ", static_cast<std::int64_t>(core::read_digits(cfield(R::kRefB)) % 100000)));
  cj::put(display, cj::AccountDisplay::kRefC, text(R::kRefC));
  auto& line = lines_.transfer;
  cj::put(line, cj::TransferLine::kAccountDisplay, std::string_view(display.data(), display.size()));
  const ConstArea record(record_);
  cj::put(line, cj::TransferLine::kAmount2, money(cj::kPicture14, cj::amount(record, 2)));
  cj::put(line, cj::TransferLine::kAmount4, money(cj::kPicture14, cj::amount(record, 4)));
  cj::put(line, cj::TransferLine::kAmount1, money(cj::kPicture13, cj::amount(record, 1)));
  cj::put(line, cj::TransferLine::kTotal, money(cj::kPicture14Commas, cj::line_total(record)));
  heading_if_due(common);
  emit(common, "01", line_area(line));
  count_lines(common, 1);
}

void Oquzt10a::print_exchange_detail(Area common) {
  auto& line = lines_.exchange;
  const std::string_view account = text(R::kAccount);
  // Without an account there is nothing to look up, so the line goes to "VARIOS" and the two
  // account columns are blanked, as they may still hold the previous movement's.
  if (core::read_text_trimmed(cfield(R::kAccount)).empty()) {
    cj::put(line, cj::ExchangeLine::kClientPrefix, "");
    cj::put(line, cj::ExchangeLine::kClientRest, "");
    cj::put(line, cj::ExchangeLine::kClientName, "VARIOS");
  } else {
    cj::put(line, cj::ExchangeLine::kClientPrefix, account.substr(0, 2));
    // The line shows 12 of the account's 20 characters, split as 2 and 10, whereas the look-up
    // uses all 20.
    cj::put(line, cj::ExchangeLine::kClientRest, account.substr(2, 10));
    find_exchange_name(common);
    cj::put(line, cj::ExchangeLine::kClientName, text_of(core::at(ConstArea(owiba02_.record), ExchangeLookUp::kName)));
  }
  const ConstArea record(record_);
  cj::put(line, cj::ExchangeLine::kAmount1, money(cj::kPicture14, cj::amount(record, 1)));
  cj::put(line, cj::ExchangeLine::kTotal, money(cj::kPicture14, cj::line_total(record)));
  heading_if_due(common);
  emit(common, "01", line_area(line));
  count_lines(common, 1);
}

void Oquzt10a::print_sundry_detail(Area common) {
  auto& line = lines_.sundry;
  // The client's digits read as the platform reads a number from text.
  cj::put(line, cj::SundryLine::kClient,
          core::edit_picture("Z999999", static_cast<std::int64_t>(core::read_digits(cfield(R::kClient)))));
  // This is a text comparison. A space sorts before a zero, so a blank client fails it just as
  // "00000000" does, and the line then shows the movement's own description in place of a name.
  if (text(R::kClient) > std::string_view("00000000")) {
    find_client_code_name(common);
    cj::put(line, cj::SundryLine::kClientName,
            text_of(core::at(ConstArea(omyza08_.record), ClientCodeLookUp::kName).first(25)));
  } else {
    cj::put(line, cj::SundryLine::kClientName, text(R::kDescription));
  }
  const ConstArea record(record_);
  const std::int64_t total = cj::line_total(record);
  cj::put(line, cj::SundryLine::kAmount1, money(cj::kPicture14, cj::amount(record, 1)));
  cj::put(line, cj::SundryLine::kTotal, money(cj::kPicture13Blank, total));
  heading_if_due(common);
  emit(common, "01", line_area(line));
  count_lines(common, 1);
  // The concept group's columns; the interest column takes amounts 3 and 4
  // as the group total does, so that the columns add up to the total.
  auto add = [](std::int64_t& cell, std::int64_t value) { cell = cj::keep_15_digits(cell + value); };
  // Added once the breaks for this movement are done, so the amounts go to the concept just
  // opened; print_concept_total prints and clears them at the next break.
  add(concept_totals_[0], cj::amount(record, 1));
  add(concept_totals_[1], cj::amount(record, 2));
  add(concept_totals_[2], cj::amount(record, 3));
  add(concept_totals_[2], cj::amount(record, 4));
  add(concept_totals_[3], cj::amount(record, 5));
  add(concept_totals_[4], total);
}

void Oquzt10a::print_general_detail(Area common) {
  auto& line = lines_.general;
  cj::put(line, cj::GeneralLine::kClient, text(R::kClient));
  find_client_name(common);
  cj::put(line, cj::GeneralLine::kClientName, text_of(core::at(ConstArea(ojepa01_.record), ClientLookUp::kName).first(25)));
  const ConstArea record(record_);
  const std::string_view class_code = text(R::kClass);
  // For these two classes the second amount, the interest and the fifth amount are printed as zero
  // whatever the record holds. The total still comes from line_total.
  const bool first_column_only = class_code == "002" || class_code == "007";
  cj::put(line, cj::GeneralLine::kAmount1, money(cj::kPicture13, cj::amount(record, 1)));
  cj::put(line, cj::GeneralLine::kAmount2, money(cj::kPicture14, first_column_only ? 0 : cj::amount(record, 2)));
  cj::put(line, cj::GeneralLine::kInterest,
          money(cj::kPicture14,
                first_column_only ? 0 : cj::keep_15_digits(cj::amount(record, 3) + cj::amount(record, 4))));
  cj::put(line, cj::GeneralLine::kAmount5, money(cj::kPicture13, first_column_only ? 0 : cj::amount(record, 5)));
  cj::put(line, cj::GeneralLine::kTotal, money(cj::kPicture14Commas, cj::line_total(record)));
  heading_if_due(common);
  emit(common, "01", line_area(line));
  count_lines(common, 1);
}

// ---------------------------------------------------------------------------
// Look-ups and headings. Each look-up moves its key and a default name into
// the callee's record and reads it with a get-equal; no status is tested, so
// a record that is not found (or a file that cannot be read) leaves the
// default.

void Oquzt10a::look_up(Area common, FileArea& file, std::uint16_t key_number) {
  // The look-ups use the same access block as the journal's own reads and overwrite its status.
  // That is why read_journal tests the status right after each read, before process_movement can
  // make a look-up.
  access_.prepare(frame::opcode::kGetEqual, key_number, frame::kOpenModeReadOnly);
  frame::call_file_program(*this, file.site, common, access_.fields(), Area(file.record), file.key_areas());
}

// The choice is made afresh at each call, so the look-up, the detail line and the close agree only
// while the calling option does not change.
Oquzt10a::FileArea& Oquzt10a::savings_file(ConstArea common) {
  const bool other = core::text_equals(core::at(common, core::ca::kCallingOption), kSavingsCallingOption);
  return other ? obrua110_ : obrua02_;
}

void Oquzt10a::find_saver_name(Area common) {
  FileArea& file = savings_file(common);
  const Area r(file.record);
  core::write_text(core::at(r, SavingsAccountLookUp::kCompany), text(R::kCompany));
  // The key takes the office of the savings account, not the office of the movement, and the
  // operation code serves as the product.
  core::write_text(core::at(r, SavingsAccountLookUp::kOffice), text(R::kSavingsOffice));
  core::write_text(core::at(r, SavingsAccountLookUp::kProduct), text(R::kOperationCode));
  core::write_text(core::at(r, SavingsAccountLookUp::kCurrency), text(R::kCurrency));
  core::write_text(core::at(r, SavingsAccountLookUp::kNumber), text(R::kSavingsNumber));
  core::write_text(core::at(r, SavingsAccountLookUp::kName), "CODIGO AHORRISTA NO EXISTE ");
  look_up(common, file);
}

void Oquzt10a::find_exchange_name(Area common) {
  preload(kForeignCurrencyLibrary);
  // Company and account are joined into one 24-character key, 4 + 20, which the assertion below
  // ties to the widths of the record's fields.
  const std::string key = std::string(text(R::kCompany)) + std::string(text(R::kAccount));
  static_assert(R::kCompany.width + R::kAccount.width == kExchangeClientKeySize);
  core::write_text(Area(owiba02_.keys[0]), key);
  core::write_text(core::at(Area(owiba02_.record), ExchangeLookUp::kName), "VARIOS");
  // Here the key travels in the key area, so the call names key 1 explicitly.
  look_up(common, owiba02_, 1);
}

void Oquzt10a::find_client_name(Area common) {
  const Area r(ojepa01_.record);
  core::write_text(core::at(r, ClientLookUp::kCompany), text(R::kCompany));
  core::write_text(core::at(r, ClientLookUp::kClient), text(R::kClient));
  core::write_text(core::at(r, ClientLookUp::kName), "CLIENTE NO REGISTRADO");
  look_up(common, ojepa01_);
}

void Oquzt10a::find_client_code_name(Area common) {
  const Area r(omyza08_.record);
  core::write_text(core::at(r, ClientCodeLookUp::kCompany), text(R::kCompany));
  core::write_text(core::at(r, ClientCodeLookUp::kClient), text(R::kClient));
  core::write_text(core::at(r, ClientCodeLookUp::kSpaces), "");
  core::write_text(core::at(r, ClientCodeLookUp::kName), "CODIGO CLIENTE NO EXISTE");
  look_up(common, omyza08_);
}

void Oquzt10a::print_operation_type_heading(Area common) {
  const Area r(omyza01_.record);
  const bool described = !core::read_text_trimmed(cfield(R::kDescription)).empty();
  // Class "005" is looked up even when the movement has a description. In the other classes a
  // description is used as it is, and only type "0000" without one is looked up; any other type
  // without a description gets a blank name.
  const bool look = text(R::kClass) == "005" || (!described && text(R::kOperationType) == "0000");
  // Put before the look-up so that it stays as the name if nothing is found, and it is also the
  // name print_group_total shows later.
  core::write_text(core::at(r, OperationTypeLookUp::kName), text(R::kDescription));
  if (look) {
    core::write_text(core::at(r, OperationTypeLookUp::kCompany), text(R::kCompany));
    core::write_text(core::at(r, OperationTypeLookUp::kZero), "0");
    core::write_text(core::at(r, OperationTypeLookUp::kType), text(R::kOperationType));
    look_up(common, omyza01_);
  }
  auto& line = lines_.operation_type_heading;
  cj::put(line, cj::OperationTypeHeadingLine::kType, text(R::kOperationType));
  cj::put(line, cj::OperationTypeHeadingLine::kName, text_of(core::at(ConstArea(r), OperationTypeLookUp::kHeadingPart)));
  cj::put(line, cj::OperationTypeHeadingLine::kAfterName, "");
  heading_if_due(common);
  emit(common, "02", line_area(line));
  count_lines(common, 2);
}

void Oquzt10a::print_operation_code_heading(Area common) {
  // Only deposits have a heading per operation code. For other classes the break still happens and
  // closes its totals, but no line is printed.
  if (break_field(Break::kClass) != "003") return;
  heading_if_due(common);
  auto& line = lines_.operation_heading;
  const std::string& code = break_field(Break::kOperationCode);
  cj::put(line, cj::OperationHeadingLine::kCode,
          core::edit_picture("ZZZZ", static_cast<std::int64_t>(core::read_digits(ConstArea(code.data(), code.size())))));
  const Area r(obrua50_.record);
  core::write_text(core::at(r, OperationCodeLookUp::kCompany), text(R::kCompany));
  core::write_text(core::at(r, OperationCodeLookUp::kCode), code);
  // The code itself is the default name, so an unknown operation shows its code where the name
  // would be.
  core::write_text(core::at(r, OperationCodeLookUp::kName), code);
  look_up(common, obrua50_);
  cj::put(line, cj::OperationHeadingLine::kOperationName, text_of(core::at(ConstArea(r), OperationCodeLookUp::kName)));
  cj::put(line, cj::OperationHeadingLine::kAfterOperationName, "");
  emit(common, "02", line_area(line));
  count_lines(common, 2);
}

void Oquzt10a::print_concept_heading(Area common) {
  const Area r(omyza10_.record);
  core::write_text(core::at(r, ConceptLookUp::kCompany), text(R::kCompany));
  core::write_text(core::at(r, ConceptLookUp::kConcept), text(R::kConcept));
  // As with the other look-ups, the default must be written before the call, because a record that
  // is found replaces it.
  core::write_text(core::at(r, ConceptLookUp::kName), "CODIGO CONCEPTO NO EXISTE");
  look_up(common, omyza10_);
  auto& line = lines_.operation_heading;
  cj::put(line, cj::OperationHeadingLine::kCode,
          core::edit_picture("ZZZZ", static_cast<std::int64_t>(core::read_digits(cfield(R::kConcept)))));
  cj::put(line, cj::OperationHeadingLine::kConceptName, text_of(core::at(ConstArea(r), ConceptLookUp::kName)));
  cj::put(line, cj::OperationHeadingLine::kAfterConceptName, "");
  heading_if_due(common);
  emit(common, "02", line_area(line));
  count_lines(common, 2);
}

void Oquzt10a::fill_office_heading(Area common) {
  const Area r(sveba05_.record);
  core::write_text(core::at(r, OfficeRecord::kOfficeCompany), text(R::kCompany));
  core::write_text(core::at(r, OfficeRecord::kOfficeCode), text(R::kOffice));
  // An unknown office shows its own code in the heading instead of a message.
  core::write_text(core::at(r, OfficeRecord::kOfficeName), text(R::kOffice));
  look_up(common, sveba05_);
  cj::Line& line = lines_.heading.lines[2];
  // Only the heading line is changed here. It reaches the paper with the next page heading, which
  // this row of the break table requests.
  cj::put(line, cj::Heading::kOfficeName, text_of(core::at(ConstArea(r), OfficeRecord::kOfficeName)));
  cj::put(line, cj::Heading::kAfterOfficeName, "");
}

void Oquzt10a::fill_cashier_heading(Area common) {
  const Area r(sveba10_.record);
  core::write_text(core::at(r, CashBoxRecord::kOperatorCode), text(R::kCashier));
  core::write_text(core::at(r, CashBoxRecord::kName), "OPERADOR NO REGISTRADO");
  look_up(common, sveba10_);
  cj::Line& line = lines_.heading.lines[4];
  cj::put(line, cj::Heading::kCashierCode, text(R::kCashier));
  cj::put(line, cj::Heading::kCashierName, text_of(core::at(ConstArea(r), CashBoxRecord::kName)));
  cj::put(line, cj::Heading::kAfterCashierName, "");
}

void Oquzt10a::fill_in_out_banner(Area) {
  cj::Line& line = lines_.heading.lines[8];
  // The break field holds the flag with "00" in front, so flag "1" is compared as "001". Any other
  // value gets the expense banner.
  cj::put(line, cj::Heading::kBanner, break_field(Break::kInOut) == "001" ? kIncomeBanner : kExpenseBanner);
  cj::put(line, cj::Heading::kAfterBanner, "");
}

void Oquzt10a::fill_currency_heading(Area common) {
  const Area r(fdula15_.record);
  // "000" is the national currency and has a fixed name, so no look-up is made. The name goes into
  // the record all the same, because the heading is filled from there in both cases.
  if (text(R::kCurrency) == "000") {
    core::write_text(core::at(r, CurrencyNameRecord::kName), "MONEDA NACIONAL");
  } else {
    core::write_text(core::at(r, CurrencyNameRecord::kCompany), text(R::kCompany));
    core::write_text(core::at(r, CurrencyNameRecord::kCurrency), text(R::kCurrency));
    core::write_text(core::at(r, CurrencyNameRecord::kName), text(R::kCurrency));
    look_up(common, fdula15_);
  }
  cj::Line& line = lines_.heading.lines[3];
  cj::put(line, cj::Heading::kCurrencyName, text_of(core::at(ConstArea(r), CurrencyNameRecord::kName)));
  cj::put(line, cj::Heading::kAfterCurrencyName, "");
}

void Oquzt10a::fill_date_heading(Area) {
  cj::put(lines_.heading.lines[4], cj::Heading::kMovementDate, edited_date(cfield(R::kDate)));
}

void Oquzt10a::journal_page_heading(Area common) {
  // The number keeps four digits, so page 9999 is followed by 0. It advances even when nothing is
  // being printed.
  page_number_ = (page_number_ + 1) % 10000;
  cj::put(lines_.heading.lines[0], cj::Heading::kPageNumber,
          core::edit_picture("Z,ZZZ", static_cast<std::int64_t>(page_number_)));
  if (!printing()) return;
  for (std::size_t i = 0; i < cj::Heading::kLines; ++i) {
    // Each heading line has its own skip code, at the same index as the line.
    emit(common, cj::Heading::kSkipCodes[i], line_area(lines_.heading.lines[i]));
  }
  // The body of the page starts counting here, so every heading, whether from a break or from the
  // page test, gives the following lines the same room.
  line_count_ = 9;
}

// ---------------------------------------------------------------------------
// The page rule.

void Oquzt10a::heading_if_due(Area common) {
  // Callers run this just before they emit a line. A break that asks for a new page therefore
  // prints no heading until there is a line to go under it, and several breaks in a row give a
  // single heading.
  if (report_.text_write_switch() != '1') return;
  journal_page_heading(common);
  report_.text_write_switch() = '0';
}

void Oquzt10a::emit(Area common, std::string_view skip, ConstArea line) {
  if (printing()) report_.print(common, skip, text_of(line));
}

// The line count keeps two digits; the page heading follows the line that
// takes it past CA-PAGE-LINES.
void Oquzt10a::count_lines(Area common, int lines) {
  // The number of lines has to match the skip code given to emit: 1 for "01" and 2 for "02", while
  // "00" adds nothing.
  if (!printing()) return;
  line_count_ = (line_count_ + static_cast<unsigned>(lines)) % 100;
  page_test(common);
}

void Oquzt10a::page_test(Area common) {
  const std::uint64_t page_lines = core::read_digits(core::at(ConstArea(common), core::ca::kPageLines));
  // With 60 lines per page, a count of 60 stays on the page. A two-line step from 59 to 61 prints
  // the next heading, which sets the count back to 9.
  if (page_lines < line_count_) journal_page_heading(common);
}

}  // namespace oquz::programs
