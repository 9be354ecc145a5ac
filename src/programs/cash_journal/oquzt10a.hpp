// OQUZT10A: the daily cash journal. Parameters: common area, from-date 9(8),
// to-date 9(8) ("00000000" = no bound), cashier-break flag X(1) ("N" or "n"
// = no cashier breaks, written back as "N", anything else "S"), export flag
// X(1), office X(3) ("000" = all offices).
//
// One call is one run: the journal reads the cash movement file (OQUZA10)
// in key order, by key path 3 or, with cashier breaks, key path 1, from
// company "0001" and the from-date; it prints the text file and the spool
// of pages per currency, date, office, cashier and income or expense, with
// sections per movement class, detail lines with looked-up names, group and
// concept totals and the summaries by means of payment of each office or
// cashier; then the end of run closes the file programs, the report and
// writes the process log.
//
// With the export flag "S" every selected movement is also written to the
// export file "<drive>:\<from><to>CON.<office>" of the report drive, with
// fields fetched from the savings, credit and foreign-currency modules; the
// file appears whole, and only when the run ends with its totals.
//
// Every run starts from an explicit reset of what a run must not inherit:
// the totals tables, the break fields, the read keys, the heading and
// detail lines, the look-up record areas and the export file's state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "core/area.hpp"
#include "frame/access.hpp"
#include "frame/file_error_report.hpp"
#include "frame/file_path.hpp"
#include "frame/process_log.hpp"
#include "host/program.hpp"
#include "host/text_file.hpp"
#include "programs/cash_journal/cash_export.hpp"
#include "programs/cash_journal/cash_movement.hpp"
#include "programs/look_up_records.hpp"
#include "programs/cash_journal/oquzt10a_lines.hpp"
#include "programs/cash_journal/oquzt10a_tables.hpp"
#include "report/end_of_run.hpp"
#include "report/report_output.hpp"

namespace oquz::programs {

class Oquzt10a final : public host::Program {
 public:
  explicit Oquzt10a(host::Runtime& runtime);

  std::span<const std::size_t> parameter_sizes() const override;
  std::span<const host::ParameterForm> parameter_forms() const override;
  void main(host::Params params) override;

 private:
  // One file program reached with the access call: its record area and its
  // key buffers, owned here.
  struct FileArea {
    FileArea(std::string_view program, std::size_t record_size, std::vector<std::size_t> key_sizes);
    host::CallSite site;
    std::vector<char> record;
    std::vector<std::vector<char>> keys;
    std::vector<Area> key_areas();
    void clear();
  };

  enum class Break : std::uint8_t {
    kCurrency,
    kDate,
    kOffice,
    kCashier,
    kInOut,
    kClass,
    kOperationType,
    kOperationCode,
    kConcept,
  };
  static constexpr std::size_t kBreakCount = 9;
  struct BreakRow;
  static const std::array<BreakRow, kBreakCount>& break_table();

  // A run's parameters.
  struct Run {
    Area common;
    Area from_date;
    Area to_date;
    Area cashier_flag;
    Area export_flag;
    Area office;
  };

  void reset_run();
  void start_up(const Run& run);
  // The read loop; true when the run ends with the totals up to level 4.
  bool read_journal(const Run& run);
  void read_movement(const Run& run, std::uint16_t operation);
  // Steps 12 to 24 on the record just read; false when the run ends here
  // (with the totals).
  bool process_movement(const Run& run);
  void fetch_voucher_numbers(Area common);
  void control_breaks(const Run& run);
  void fill_instrument_columns();
  void print_detail(Area common);
  void accumulate();
  void end_of_run(Area common);

  // The export file: WRITE-EXPORT-RECORD of a selected movement, its
  // look-ups, the file's open and its close at the end of run.
  void write_export_record(const Run& run);
  void build_export_record();
  bool open_export_file(const Run& run);
  void export_failure(Area common, std::uint16_t operation, recman::Status status);
  void close_export_file(Area common);
  enum class ScanStep : std::uint8_t { kEnd, kNext, kMatch };
  // Reads FILE in key order from the key moved into it (get-greater-or-
  // equal, then get-next on KEY_NUMBER) while STEP says kNext; a non-zero
  // status ends the scan without a match. True at a match.
  bool scan(Area common, FileArea& file, std::uint16_t key_number, bool foreign_currency,
            const std::function<ScanStep(ConstArea record)>& step);
  void find_savings_movement(Area common);
  void find_savings_cheque(Area common);
  void find_credit_movement(Area common);
  void find_credit_operation(Area common);
  void find_exchange_operation(Area common);

  // Totals up to LEVEL: 1 concept, 2 group, 3 cashier summary, 4 office.
  void totals_up_to(Area common, int level);
  void print_concept_total(Area common);
  void print_group_total(Area common);
  void print_column_total(Area common, std::array<std::int64_t, 5>& cells, ConstArea name);
  void print_cashier_summary(Area common);
  void print_office_summary(Area common);
  void print_summary(Area common, std::array<std::array<std::int64_t, 2>, cash_journal::kMeansCount>& cells,
                     bool office);

  // Section titles and detail lines.
  void print_section_title(Area common);
  void print_deposit_detail(Area common);
  void print_transfer_detail(Area common);
  void print_exchange_detail(Area common);
  void print_sundry_detail(Area common);
  void print_general_detail(Area common);

  // Look-ups and headings.
  void look_up(Area common, FileArea& file, std::uint16_t key_number = 0);
  FileArea& savings_file(ConstArea common);
  void find_saver_name(Area common);
  void find_exchange_name(Area common);
  void find_client_name(Area common);
  void find_client_code_name(Area common);
  void print_operation_type_heading(Area common);
  void print_operation_code_heading(Area common);
  void print_concept_heading(Area common);
  void fill_office_heading(Area common);
  void fill_cashier_heading(Area common);
  void fill_in_out_banner(Area common);
  void fill_currency_heading(Area common);
  void fill_date_heading(Area common);
  void journal_page_heading(Area common);

  // The page rule.
  void heading_if_due(Area common);
  void emit(Area common, std::string_view skip, ConstArea line);
  void count_lines(Area common, int lines);
  void page_test(Area common);
  bool printing() const { return report_print_switch_ == 'N'; }

  Area field(core::Field f) { return core::at(Area(record_), f); }
  ConstArea cfield(core::Field f) const { return core::at(ConstArea(record_), f); }
  std::string_view text(core::Field f) const { return core::read_text(cfield(f)); }
  std::string& break_field(Break b) { return breaks_[static_cast<std::size_t>(b)]; }

  // The frame and the report output.
  frame::AccessSet access_;
  frame::FileErrorReport errors_;
  frame::FilePathResolver resolver_;
  frame::ProcessLog log_;
  report::ReportOutput report_;
  report::EndOfRun end_of_run_;
  char report_print_switch_ = 'N';
  std::array<std::array<char, 7>, 4> record_counters_;  // the four record counters

  // The cash movement file: the record and the eight areas of its call.
  std::array<char, CashMovementRecord::kSize> record_;
  FileArea cash_;
  std::string journal_company_ = "0001";
  std::array<std::string, kBreakCount> breaks_;
  unsigned page_number_ = 0;  // 4 digits
  unsigned line_count_ = 0;   // 2 digits
  char cashier_flag_ = 'N';   // as normalised

  // OMYZR45's arguments.
  std::array<char, 500> voucher_query_;
  std::array<char, 15> voucher_number_;
  std::array<char, 15> receipt_number_;
  std::array<char, 3> voucher_code_;
  std::array<char, 30> voucher_text_30_;
  std::array<char, 15> voucher_text_15_;
  std::array<char, 20> voucher_text_20_;
  std::array<char, 10> voucher_text_10_;
  host::CallSite omyzr45_{"OMYZR45"};

  // Totals tables: the five columns of the group and of the concept, and
  // the income and expense cells per means of payment of the office and
  // the cashier.
  std::array<std::int64_t, 5> group_totals_{};
  std::array<std::int64_t, 5> concept_totals_{};
  std::array<std::array<std::int64_t, 2>, cash_journal::kMeansCount> office_totals_{};
  std::array<std::array<std::int64_t, 2>, cash_journal::kMeansCount> cashier_totals_{};

  // Print lines.
  cash_journal::JournalLines lines_;

  // The export file: its record, EXPORT-OPEN-FLAG, EXPORT-FILE-STATUS, and
  // whether a failure ended it in this run; how the run's read loop ended.
  std::array<char, CashExportRecord::kSize> export_record_;
  host::TextFile export_file_;
  char export_open_flag_ = '0';
  std::array<char, 2> export_file_status_{'0', '0'};
  bool export_failed_ = false;
  bool ended_with_totals_ = false;
  recman::Status ending_status_ = recman::Status::kOk;

  // Look-up files, and the export's files that the end of run closes.
  FileArea ovata58_{"OVATA58", 267, {56, 56, 83, 38, 88, 42, 83, 56}};
  FileArea ovata190_{"OVATA190", 80, {42, 42, 42}};
  FileArea obrua02_{"OBRUA02", 434, {29, 12, 44, 24, 22, 21}};
  FileArea obrua110_{"OBRUA110", 434, {29, 12, 44, 24, 22, 21}};
  FileArea omyza01_{"OMYZA01", 121, {29, 29}};
  FileArea ojepa01_{"OJEPA01", 894, {15, 30, 92, 52, 52, 132, 22, 22, 22, 22, 11, 49}};
  FileArea omyza10_{"OMYZA10", 127, {29}};
  FileArea obrua04_{"OBRUA04", 171, {48, 42, 42}};
  FileArea obrua33_{"OBRUA33", 63, {}};
  FileArea owiba02_{"OWIBA02", 149, {41, 21}};
  FileArea sveba05_{"SVEBA05", 504, {29}};
  FileArea sveba10_{"SVEBA10", CashBoxRecord::kSize, {CashBoxRecord::kKeyBufferSize}};
  FileArea fdula15_{"FDULA15", CurrencyNameRecord::kSize, {CurrencyNameRecord::kKeyBufferSize}};
  FileArea omyza08_{"OMYZA08", 146, {34}};
  FileArea obrua50_{"OBRUA50", 96, {34}};
};

}  // namespace oquz::programs
