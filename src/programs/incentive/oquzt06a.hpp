// OQUZT06A, the savings-incentive run: entered with the common area alone,
// one call is one run for CA-PROCESS-DATE. It checks that the day's rates
// exist for every foreign-currency savings product, opens the crediting
// report, begins the run transaction and walks the participating accounts
// of OQUZA05 in key order. For each account it reads the savings account
// (OBRUA02, or OBRUA110 for the calling option "FDuLT131"), the incentive
// parameters (OQUZA04), the savings product (OBRUA01) and the account's
// incentive record (OQUZA06); it grants the opening incentive of a new
// account, averages one month of the account's balance from its savings
// movements (OBRUA04) and credits the balance incentive where the average did
// not fall. A credit writes the incentive movement, the history record
// (OQUZA07), a new-balance line (OBRUA06) where the product asks for it and a
// term record (OBRUA05), then the account and its incentive record, each
// write change-logged. At every office and parameter break, and at the end,
// the group's totals go to the accounting poster FDULR04 as entry legs. The
// run ends through the frame's end of run.
//
// Every failure (an unexpected status, a refused write, a missing rate, a
// refused posting) sets CA-ERROR-FLAG "1" before the end of run, so the run
// transaction is aborted and nothing of the run is kept. Each run starts from
// an explicit reset of what a run must not inherit: the transaction flag,
// the group totals, the office and parameter breaks, the training word and
// the poster's program code.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/area.hpp"
#include "core/common_area.hpp"
#include "core/decimal.hpp"
#include "frame/access.hpp"
#include "frame/change_log.hpp"
#include "frame/file_error_report.hpp"
#include "frame/file_path.hpp"
#include "frame/process_log.hpp"
#include "frame/record_counters.hpp"
#include "frame/run_transaction.hpp"
#include "host/program.hpp"
#include "host/text_file.hpp"
#include "programs/accounting_movement.hpp"
#include "programs/office_record.hpp"
#include "programs/incentive/oquzt06a_computation.hpp"
#include "programs/incentive/oquzt06a_entry_leg.hpp"
#include "programs/incentive/oquzt06a_operation_number.hpp"
#include "programs/incentive/oquzt06a_rate_check.hpp"
#include "programs/incentive/oquzt06a_records.hpp"
#include "programs/incentive/oquzt06a_report.hpp"
#include "report/end_of_run.hpp"
#include "report/report_output.hpp"
#include "suite/settings.hpp"

namespace oquz::programs {

// The posting parameters of the entry legs as the settings give them (all
// blank without a [posting] table: no leg is then sent).
oquzt06a::PostingParameters make_posting_parameters(const std::optional<suite::PostingSettings>& posting);

// The libraries of the suite's module list, made callable before every
// posting request (this module's own among them).
std::span<const std::string_view> suite_module_libraries();

class Oquzt06a final : public host::Program {
 public:
  Oquzt06a(host::Runtime& runtime, std::optional<suite::PostingSettings> posting);

  std::span<const std::size_t> parameter_sizes() const override;
  void main(host::Params params) override;

 private:
  // A record area with the key buffers that follow it in its access call.
  struct KeyedArea {
    explicit KeyedArea(std::size_t size, std::span<const std::size_t> key_sizes = {});
    Area record() { return bytes; }
    std::vector<char> bytes;
    std::vector<std::vector<char>> keys;
    std::vector<Area> key_areas();
  };

  // The steps of the run; each answers false when the run goes to its end
  // (a failure has then set CA-ERROR-FLAG "1").
  void run(Area common);
  void start_run(Area common);
  void load_capitalization();
  bool driver_loop(Area common);
  bool one_account(Area common);
  bool parameter_break(Area common, bool& found);
  bool opening_incentive(Area common);
  bool month_scan(Area common);
  bool credit(Area common, std::string_view history_type, std::uint32_t period_end_date);
  // Positions the movement scan on the account's first movement from DATE;
  // answers the status.
  recman::Status position_movements(Area common, std::uint32_t date);
  bool movement_of_account() const;
  oquzt06a::SavingsMovement movement_read() const;

  // The crediting writes.
  bool write_incentive_movement(Area common, std::string_view history_type, std::uint32_t period_end_date);
  bool write_new_balance_line(Area common, std::uint32_t movement_date);
  bool write_term_record(Area common, std::uint32_t period_end_date);
  bool add_incentive_to_account(Area common);
  bool rewrite_savings_account(Area common);
  bool write_balance_record(Area common);

  // The accounting entries.
  bool post_incentive_entries(Area common);
  bool send_posting_request(Area common);
  void read_office_record(Area common);

  // The report and the totals after a credit.
  bool print_and_total(Area common);
  // The account's amount named FIELD would need more than its 15 digits:
  // told once, naming the account and the field; false, so that the run
  // fails and keeps nothing.
  bool not_held(std::string_view field);
  // VALUE into FIELD of RECORD when it fits; not_held(NAME) when it does not.
  bool write_held(Area record, core::Field field, std::string_view name, core::Decimal value);

  // A file call: the program's access set with OPERATION, key number 0 and
  // MODE. Answers the status.
  recman::Status file_call(Area common, host::CallSite& site, std::uint16_t operation, std::int16_t mode,
                           KeyedArea& area);
  // A write and its change log under LABEL; false (the run fails) unless the
  // status is 0.
  bool write_logged(Area common, host::CallSite& site, std::uint16_t operation, KeyedArea& area,
                    std::string_view label);
  // CA-ERROR-FLAG := "1": the run ends and its transaction is aborted.
  bool fail(Area common);
  // The cause of a failed run, told once: the refusal of the last file call
  // where no message has told it yet.
  void tell_cause(Area common);
  host::CallSite& account_site(ConstArea common);
  // The stamp of a write now.
  WriterStamp stamp(ConstArea common);

  // The frame and the report output, in the order they are built.
  frame::AccessSet access_;
  frame::FileErrorReport errors_;
  frame::FilePathResolver resolver_;
  frame::ProcessLog log_;
  frame::RunTransaction transaction_;
  frame::ChangeLog change_log_;
  report::ReportOutput report_;
  report::EndOfRun end_of_run_;
  report::EndOfRunSteps end_steps_;
  frame::RecordCounters record_counters_;
  char report_print_switch_ = 'N';
  oquzt06a::CreditingReport crediting_report_;
  RateCheck rate_check_;
  OperationNumber operation_number_;

  host::CallSite oquza04_{"OQUZA04"};
  host::CallSite oquza05_{"OQUZA05"};
  host::CallSite oquza06_{"OQUZA06"};
  host::CallSite oquza07_{"OQUZA07"};
  host::CallSite obrua01_{"OBRUA01"};
  host::CallSite obrua02_{"OBRUA02"};
  host::CallSite obrua110_{"OBRUA110"};
  host::CallSite obrua04_{"OBRUA04"};
  host::CallSite obrua05_{"OBRUA05"};
  host::CallSite obrua06_{"OBRUA06"};
  host::CallSite sveba05_{"SVEBA05"};
  host::CallSite svebr38_{"SVEBR38"};
  host::CallSite svebr999_{"SVEBR999"};
  host::CallSite fdulr04_{"FDULR04"};
  host::CallSite exist_{"EXIST"};

  // The record areas.
  KeyedArea driver_{IncentiveAccountRecord::kSize};
  KeyedArea account_{SavingsAccountRecord::kSize, SavingsAccountRecord::kKeyBufferSizes};
  KeyedArea parameters_{IncentiveParameterRecord::kSize};
  KeyedArea product_;
  KeyedArea balance_{IncentiveBalanceRecord::kSize};
  KeyedArea movement_{SavingsMovementRecord::kSize, SavingsMovementRecord::kKeyBufferSizes};
  KeyedArea history_{IncentiveHistoryRecord::kSize};
  KeyedArea new_balance_line_{NewBalanceLineRecord::kSize};
  KeyedArea term_{TermRecord::kSize, TermRecord::kKeyBufferSizes};
  KeyedArea office_;
  oquzt06a::IncentiveEntryArea entry_area_;
  // The leg as it is handed to the poster.
  std::array<char, AccountingMovementRecord::kSize> posting_leg_;

  // The main line's working fields.
  char saved_transaction_switch_ = '0';
  std::array<char, 10> parameter_key_;
  bool parameters_found_ = false;
  bool balance_record_found_ = false;
  bool account_credited_ = false;
  std::uint32_t capitalization_count_ = 0;
  std::array<std::array<char, CapitalizationRecord::kSize>, 100> capitalization_table_;
  host::TextFile capitalization_file_;

  // The credit in hand and the group's totals.
  core::Decimal incentive_amount_;
  // The run's last file call, and whether a message has told why the run
  // fails.
  std::string last_call_label_;
  std::uint16_t last_call_operation_ = 0;
  recman::Status last_call_status_ = recman::Status::kOk;
  bool cause_told_ = false;
  oquzt06a::KindTotals kind_totals_;

  // The posting's fields.
  std::optional<suite::PostingSettings> posting_settings_;
  oquzt06a::PostingParameters posting_parameters_;
  std::array<char, 4> posting_code_;  // arguments 6 and 14 of the request
  char movement_program_code_ = ' ';
  std::array<char, 8> movement_program_name_;
  std::array<char, 44> posting_arg3_;
  std::array<char, 2> posting_arg4_;
  std::array<char, 2> posting_arg5_;
  std::array<char, 4> posting_arg7_;
  std::array<char, 25> posting_arg8_;
  std::array<char, 3> posting_arg10_;
  std::array<char, 20> posting_arg11_;
  std::array<char, 1> posting_arg12_;
  std::array<char, 10> posting_arg13_;
  std::array<char, 4> posting_arg15_;
};

}  // namespace oquz::programs
