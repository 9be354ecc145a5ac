// OQUZT13A, the accounting movement listing: one company's accounting
// movements for up to four dates, each date with its currency option, in
// voucher order (key path 0, or 4 without the movement code), read through
// the movement program that SVEBR999 names for "I" (asked again before every
// call). Each movement prints a detail line (a voided one its own line);
// each voucher closes with its total and difference, and six wider groups
// (voucher type, SEC.DES., date, origin, office, company and currency) with
// theirs; missing voucher numbers within a group print a gap line. In
// consistency mode only the vouchers that do not balance, or whose last
// account is missing from the chart of accounts, are printed, under the page
// headings. The ten-line page heading names the group with look-ups in the
// sibling files (office, voucher type, currency, origin). The program writes
// nothing but its report and its process log, opens every file read-only
// and holds no transaction.
//
// Parameters: common area; LISTING-DATE-1 (8, "00000000" every date);
// CURRENCY-OPTION-1 (1); LISTING-DATE-2 (8); CURRENCY-OPTION-2 (1, also of
// the third date); LISTING-DATE-3 (8); CURRENCY-OPTION-3 (1, of the fourth
// date); LISTING-DATE-4 (8); a parameter of one byte never read;
// LISTING-ORDER (1, "N" key path 0 with the office group on the movement
// code, "S" key path 4 with the office group on the movement office);
// CONSISTENCY-SWITCH (1, "S" consistency mode). None is written.
//
// Every run starts from zero sums and an empty held-line table; the page
// number goes on from the previous run while the program stays loaded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/decimal.hpp"
#include "frame/access.hpp"
#include "frame/file_error_report.hpp"
#include "frame/file_path.hpp"
#include "frame/process_log.hpp"
#include "host/program.hpp"
#include "programs/accounting_movement.hpp"
#include "programs/look_up_records.hpp"
#include "programs/movement_listing/oquzt13a_lines.hpp"
#include "report/end_of_run.hpp"
#include "report/report_output.hpp"

namespace oquz::programs {

class Oquzt13a final : public host::Program {
 public:
  explicit Oquzt13a(host::Runtime& runtime);

  std::span<const std::size_t> parameter_sizes() const override;
  std::span<const host::ParameterForm> parameter_forms() const override;
  void main(host::Params params) override;

  // The report output of the last run: its text file and spool line file.
  const report::ReportOutput& report() const { return report_; }

 private:
  // The rows of the break cascade, highest first.
  enum class Change : std::size_t { kFirst, kCompanyCurrency, kOffice, kOrigin, kDate, kVoucherType, kVoucher };
  struct BreakRow;
  static const std::array<BreakRow, 7> kBreakRows;

  struct LevelSums {
    core::Decimal debit{0, AccountingMovementRecord::kAmountScale};
    core::Decimal credit{0, AccountingMovementRecord::kAmountScale};
  };

  void take_parameters(host::Params params);
  void start(Area common);
  void list_movements(Area common);
  void read_movement(Area common);
  // False when the run ends with this record.
  bool process_movement(Area common);
  bool selected() const;
  void run_break_cascade(Area common);
  bool fires(Change change) const;
  void set_break_fields(Change from);
  void build_detail_lines(Area common);
  void accumulate();
  void list_detail(Area common, const std::string& line);

  // Totals: the voucher, then levels 1 to COUNT - 1, lowest first.
  void perform_totals(Area common, std::size_t count);
  void voucher_total(Area common);
  void break_total(Area common, oquzt13a::TotalLevel level);
  void print_held_lines(Area common);
  void voucher_gap_check(Area common);

  // Page heading and look-ups.
  void page_heading(Area common);
  void print(Area common, std::string_view skip, std::string_view text);
  // LISTING-LINE-COUNT + LINES (two digits); then true when the page is full.
  bool advance(Area common, unsigned lines);
  void set_company_heading(ConstArea common);
  void set_office_heading(Area common);
  void set_date_headings();
  void set_voucher_type_name(Area common);
  void set_currency_heading(Area common);
  void put_origin_codes();
  void set_origin_codes();
  void set_origin_name(Area common);
  void check_account(Area common);
  void edit_account(Area common);
  bool look_up(Area common, host::CallSite& site, std::uint16_t key_number, Area record,
               std::initializer_list<Area> key_buffers);

  ConstArea field(core::Field f) const;
  std::string_view text(core::Field f) const;
  // The office field of the group and of the office look-up.
  std::string_view office_group_field() const;
  std::string_view office_look_up_field() const;
  std::uint16_t key_number() const;
  Area currency_name();

  // The frame: the access fields, the error report, the path resolver, the
  // process log, the report output and the end of run.
  frame::AccessSet access_;
  frame::FileErrorReport errors_;
  frame::FilePathResolver resolver_;
  frame::ProcessLog log_;
  report::ReportOutput report_;
  report::EndOfRun end_of_run_;
  report::EndOfRunSteps end_steps_;
  char report_print_switch_ = 'N';

  // The parameters of the run.
  std::array<std::uint64_t, 4> listing_dates_{};
  std::array<char, 3> currency_options_{};
  char listing_order_ = ' ';
  bool consistency_mode_ = false;

  // Break fields.
  std::array<char, 4> selected_company_;
  std::array<char, 4> break_company_{'0', '0', '0', '0'};
  std::array<char, 3> break_currency_;
  std::array<char, 4> break_office_;
  std::array<char, 3> break_origin_1_{'0', '0', '0'};
  std::array<char, 3> break_origin_2_{'0', '0', '0'};
  std::uint64_t break_date_ = 0;
  char break_voucher_type_ = ' ';
  std::uint64_t break_voucher_number_ = 0;
  std::uint64_t gap_base_number_ = 0;

  // The movement program and its thirteen-item list.
  host::CallSite svebr999_{"SVEBR999"};
  std::array<char, 8> movement_program_name_;
  std::array<char, AccountingMovementRecord::kSize> movement_record_;
  std::array<std::vector<char>, 7> movement_keys_;
  std::array<Area, 7> movement_key_areas_;

  // The look-up files and the account edit, each with its own areas.
  host::CallSite sveba05_{"SVEBA05"};
  host::CallSite fdula06_{"FDULA06"};
  host::CallSite fdula15_{"FDULA15"};
  host::CallSite fdula17_{"FDULA17"};
  host::CallSite fdula01_{"FDULA01"};
  host::CallSite fdulr120_{"FDULR120"};
  std::array<char, 504> office_record_;
  std::array<char, 29> office_key_;
  std::array<char, VoucherTypeRecord::kSize> voucher_type_record_;
  std::array<char, VoucherTypeRecord::kKeyBufferSize> voucher_type_key_;
  std::array<char, CurrencyNameRecord::kSize> currency_record_;
  std::array<char, CurrencyNameRecord::kKeyBufferSize> currency_key_;
  std::array<char, 60> origin_record_;
  std::array<char, AccountNameRecord::kSize> account_record_;
  std::array<char, AccountNameRecord::kKeyBufferSizes[0]> account_key_1_;
  std::array<char, AccountNameRecord::kKeyBufferSizes[1]> account_key_2_;
  std::array<char, 35> account_in_;
  std::array<char, 35> account_edited_;
  std::array<char, 100> account_text_;
  std::array<char, 3> account_edit_code_;
  std::array<char, 4> account_edit_filler_;
  std::array<char, 40> account_edit_name_;
  std::array<char, 2> account_edit_constant_{'0', '1'};
  std::array<char, 2> account_edit_format_{'0', '0'};
  char account_found_ = '0';

  // The lines.
  std::array<std::string, oquzt13a::kHeadingLines> heading_;
  std::array<std::string, 2> captions_;  // national currency, other currencies
  std::string detail_line_;
  std::string voided_line_;
  std::array<std::string, oquzt13a::kTotalLevels> total_lines_;
  std::array<LevelSums, oquzt13a::kTotalLevels> sums_;
  // The held lines of the current voucher in consistency mode: no fixed
  // bound, a voucher of any length is held and printed whole.
  std::vector<std::string> held_lines_;

  unsigned listing_page_number_ = 0;  // four digits, never reset
  unsigned listing_line_count_ = 0;   // two digits
};

}  // namespace oquz::programs
