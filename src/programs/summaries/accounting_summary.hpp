// The accounting summary engine: one program body for the summaries of the
// day's accounting movements. It reads the movements through the program
// that SVEBR999 names for "I", from a start key to the end of the file,
// selects them by code and cash box, and sums them by account, code and
// auxiliary within date, office and company (company and currency, and the
// cash box in the cash-box mode), printing one account line per group with
// a non-zero sum and a total line at each date, office and company that
// closes with one, each new group on a new page under the ten-line heading
// with its looked-up names.
//
// What differs between the programs built on it is data: a SummaryProfile
// (names, heading texts and columns, start keys, the key-path rule, whether
// the filters apply, argument 5 of the account edit, the close list of the
// end of run). A program that posts what it summarises (the definitive run)
// derives from the engine and fills its hooks:
//   - before_open_report(): after the heading set-up, before the report is
//     opened (the run transaction's begin); false goes straight to the end;
//   - at_break(): after a company, office or date break has set its fields;
//   - before_account_line() / after_account_line(): in the account level,
//     before the account-name look-up and after the line is printed (before
//     the sums roll up into the date);
//   - after_accumulation(): after each movement's amount is summed;
//   - read_refused(): a read answered neither 0 nor (after the first) 9;
//   - end_of_run_steps(): its own steps of the end of run;
// and any hook may call end_run_now(): the run then goes straight to its end
// of run, with no further line, total or read.
//
// Every call starts from a clean run: all eight sums zero, the first selected
// movement opening a company group with its look-ups, the "PRACTICAS" marker
// following CA-ENVIRONMENT, the read path's ACCESS-OP, ACCESS-KEY-NUMBER and
// ACCESS-OPEN-MODE set before every read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/area.hpp"
#include "core/common_area.hpp"
#include "core/layout.hpp"
#include "frame/access.hpp"
#include "frame/file_error_report.hpp"
#include "frame/file_path.hpp"
#include "frame/process_log.hpp"
#include "frame/record_counters.hpp"
#include "host/program.hpp"
#include "programs/accounting_movement.hpp"
#include "programs/look_up_records.hpp"
#include "programs/office_record.hpp"
#include "programs/summaries/summary_lines.hpp"
#include "recman/status.hpp"
#include "report/end_of_run.hpp"
#include "report/report_output.hpp"

namespace oquz::programs {

inline constexpr std::size_t kOfficeKeyBufferSize = 29;

// The name an account missing from the chart of accounts prints with.
inline constexpr std::string_view kMissingAccountName = "****   C U E N T A    N  O    E X I S T ";

namespace summary {

// Which key path the reads take.
enum class KeyPathRule {
  kModeOrFilter,  // "0007" in mode "S" or with a cash-box filter, else "0006"
  kModeOnly,      // "0006" in mode "N", "0007" for any other mode
};

// The company of key path 6's start key.
enum class StartCompany {
  kCommonArea,  // CA-COMPANY-CODE: the summary starts at the run's company
  kLowest,      // "0000": every company of the file
};

// Key path 7's start key.
enum class CashBoxStart {
  kFirstCompanyAndFilter,  // "0001", the filter's cash box packed, then the lowest values
  kLowest,                 // the lowest values throughout
};

// Argument 5 of the account edit.
enum class EditCodeArgument {
  kSpaces,
  kCurrentCode,
};

// The file programs the end of run closes, in the profile's order.
enum class Close {
  kAccountNames,    // FDULA01
  kCurrencyNames,   // FDULA15
  kCashBoxNames,    // SVEBA10
  kMovements,       // the program SVEBR999 names for "I"
  kVoucherTypes,    // FDULA06
  kJournalEntries,  // FDULA02
  kOfficeNames,     // SVEBA05
};

// The parameters of a summary call: CASH-BOX-MODE X(1), CODE-FILTER X(3),
// CASH-BOX-FILTER 9(8).
inline constexpr std::array<std::size_t, 4> kParameterSizes{core::ca::kSize, 1, 3, 8};

struct Profile {
  std::string_view program_id;         // the process log's program, "OQUZT14A"
  std::string_view ca_program_name;    // CA-PROGRAM-NAME
  std::string_view report_program_id;  // the spool header's REPORT-PROGRAM-ID
  HeadingTexts heading;
  StartCompany start_company = StartCompany::kCommonArea;
  CashBoxStart cash_box_start = CashBoxStart::kFirstCompanyAndFilter;
  KeyPathRule key_path_rule = KeyPathRule::kModeOrFilter;
  EditCodeArgument edit_code_argument = EditCodeArgument::kSpaces;
  std::vector<Close> closes;
  // ACCESS-KEY-NUMBER of the movement program's close; nothing: as the last
  // read left it.
  std::optional<std::uint16_t> movement_close_key_number;
  std::span<const std::size_t> parameter_sizes = kParameterSizes;
};

}  // namespace summary

class AccountingSummary : public host::Program {
 public:
  AccountingSummary(host::Runtime& runtime, const summary::Profile& profile);

  std::span<const std::size_t> parameter_sizes() const override;
  void main(host::Params params) override;

 protected:
  enum class BreakLevel { kCompany, kOffice, kDate };

  // The run's selection, bound from the parameters.
  struct Selection {
    char cash_box_mode = ' ';
    std::array<char, 3> code_filter{'0', '0', '0'};
    bool has_cash_box_filter = false;  // CASH-BOX-FILTER is not "00000000"
    std::uint64_t cash_box_filter = 0;
    bool filters = true;  // a program without filters sums every movement
  };

  // A program with other parameters binds them here (the default: the four
  // of the summaries).
  virtual void bind_parameters(host::Params params);

  virtual bool before_open_report(Area /*common*/) { return true; }
  virtual void at_break(Area /*common*/, BreakLevel /*level*/) {}
  virtual void before_account_line(Area /*common*/) {}
  virtual void after_account_line(Area /*common*/) {}
  virtual void after_accumulation(Area /*common*/) {}
  virtual void read_refused(Area /*common*/, bool /*first_read*/, recman::Status /*status*/) {}
  virtual void end_of_run_steps(report::EndOfRunSteps& /*steps*/) {}

  // The run goes straight to its end of run.
  void end_run_now() { ending_ = true; }
  bool ending() const { return ending_; }

  // What a hook works on.
  Selection& selection() { return selection_; }
  frame::AccessSet& access() { return access_; }
  frame::FileErrorReport& errors() { return errors_; }
  report::ReportOutput& report() { return report_; }
  ConstArea movement() const { return movement_; }
  // The name SVEBR999 gave the movement program for its last call.
  std::string_view movement_program_name() const {
    return {movement_program_name_.data(), movement_program_name_.size()};
  }
  std::span<const Area> movement_key_buffers() const { return movement_keys_; }
  std::string_view current_company() const { return {current_company_.data(), current_company_.size()}; }
  std::string_view current_currency() const { return {current_currency_.data(), current_currency_.size()}; }
  std::string_view current_office() const { return {current_office_.data(), current_office_.size()}; }
  std::string_view current_account() const { return {current_account_.data(), current_account_.size()}; }
  std::string_view current_code() const { return {current_code_.data(), current_code_.size()}; }
  std::string_view current_auxiliary() const { return {current_auxiliary_.data(), current_auxiliary_.size()}; }
  std::uint64_t current_date() const { return current_date_; }
  std::uint64_t current_cash_box() const { return current_cash_box_; }
  std::int64_t account_debit() const { return sums_[0].debit; }
  std::int64_t account_credit() const { return sums_[0].credit; }
  ConstArea office_record() const { return office_record_; }
  Area voucher_type_record() { return voucher_type_record_; }
  Area voucher_type_key() { return voucher_type_key_; }
  host::CallSite& voucher_types() { return fdula06_; }
  host::CallSite& journal_entries() { return fdula02_; }
  // The voucher text of heading line 5 (22 characters, or empty for none).
  void set_voucher_text(std::string_view text) { voucher_text_ = std::string(text); }

 private:
  void reset_run(Area common);
  void set_up_heading(Area common);
  void set_start_keys(Area common);
  std::uint16_t read_key_number() const;
  recman::Status read_movement(Area common, std::uint16_t operation);
  void call_movement_program(Area common);
  void process_movement(Area common);
  bool selected() const;
  void company_break(Area common);
  void group_break(Area common, BreakLevel level);
  void take_group_fields(bool office_too);
  void take_account_fields();

  // The level routines, always bottom-up.
  void print_account_line(Area common);
  // A total line of LEVEL (1 date, 2 office, 3 company).
  void print_total(Area common, std::size_t level);
  void roll_up(std::size_t level);
  void close_levels(Area common, int from_level);
  void count_line_and_test_page(Area common);
  void page_heading(Area common);

  // The look-ups.
  void look_up_currency_name(Area common);
  void look_up_office_name(Area common);
  void look_up_cash_box_name(Area common);
  void look_up_account_name(Area common);
  void edit_account(Area common);
  void get_equal(Area common, host::CallSite& site, Area record, std::initializer_list<Area> key_buffers);

  void end_of_run(Area common);
  void build_end_of_run_steps();

  const summary::Profile& profile_;
  std::vector<std::size_t> parameter_sizes_;

  frame::AccessSet access_;
  frame::FileErrorReport errors_;
  frame::FilePathResolver resolver_;
  frame::ProcessLog log_;
  report::ReportOutput report_;
  report::EndOfRun end_of_run_;
  report::EndOfRunSteps steps_;
  frame::RecordCounters record_counters_;
  bool steps_built_ = false;
  char report_print_switch_ = 'N';

  host::CallSite fdula01_{"FDULA01"};
  host::CallSite fdula15_{"FDULA15"};
  host::CallSite sveba05_{"SVEBA05"};
  host::CallSite sveba10_{"SVEBA10"};
  host::CallSite fdulr120_{"FDULR120"};
  host::CallSite fdula06_{"FDULA06"};
  host::CallSite fdula02_{"FDULA02"};
  host::CallSite svebr999_{"SVEBR999"};

  Selection selection_;
  bool ending_ = false;
  bool company_group_open_ = false;

  // The movement and the movement program's areas.
  std::array<char, 8> movement_program_name_;
  std::array<char, AccountingMovementRecord::kSize> movement_;
  std::array<std::vector<char>, report::kMovementKeyBuffers> movement_key_storage_;
  std::array<Area, report::kMovementKeyBuffers> movement_keys_;

  // Break fields.
  std::array<char, 4> current_company_;
  std::array<char, 3> current_currency_;
  std::array<char, 3> current_office_;
  std::array<char, 30> current_account_;
  std::array<char, 3> current_code_;
  std::array<char, 4> current_auxiliary_;
  std::uint64_t current_date_ = 0;
  std::uint64_t current_cash_box_ = 0;

  // The sums in cents of the account, date, office and company levels, at
  // 15, 16, 17 and 18 digits.
  struct Sums {
    std::int64_t debit = 0;
    std::int64_t credit = 0;
  };
  std::array<Sums, 4> sums_{};

  // Page control.
  std::uint64_t line_counter_ = 0;  // 2 digits
  std::uint64_t page_counter_ = 0;  // 4 digits

  // Heading fields.
  std::string environment_;
  std::string company_heading_;
  std::uint64_t process_date_ = 0;
  std::uint64_t start_time_ = 0;  // HHMM
  std::string currency_field_;
  std::uint64_t heading_date_ = 0;
  std::string office_field_;
  std::string cash_box_field_;
  std::string voucher_text_;

  // Look-up records and the account edit's arguments.
  std::array<char, CurrencyNameRecord::kSize> currency_record_;
  std::array<char, CurrencyNameRecord::kKeyBufferSize> currency_key_;
  std::array<char, OfficeRecord::kSize> office_record_;
  std::array<char, kOfficeKeyBufferSize> office_key_;
  std::array<char, CashBoxRecord::kSize> cash_box_record_;
  std::array<char, CashBoxRecord::kKeyBufferSize> cash_box_key_;
  std::array<char, AccountNameRecord::kSize> account_record_;
  std::array<char, AccountNameRecord::kKeyBufferSizes[0]> account_key_1_;
  std::array<char, AccountNameRecord::kKeyBufferSizes[1]> account_key_2_;
  std::array<char, VoucherTypeRecord::kSize> voucher_type_record_;
  std::array<char, VoucherTypeRecord::kKeyBufferSize> voucher_type_key_;
  std::array<char, 35> edit_account_;
  std::array<char, 35> edited_account_;
  std::array<char, 100> account_text_;
  std::array<char, 3> edit_code_;
  std::array<char, 4> edit_filler_;
  std::array<char, 40> edit_name_;
  std::array<char, 2> edit_constant_;
  std::array<char, 2> edit_format_;
};

}  // namespace oquz::programs
