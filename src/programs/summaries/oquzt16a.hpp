// OQUZT16A: the definitive run of the day's accounting summary. It prints
// the summary as "DEFINITIVO" on the summary engine and, inside one run
// transaction, takes a voucher number per office and day from FDULA06,
// inserts detail and day-summary entries into FDULA02 and marks the process
// day as posted in FDULA192 with its change-log record. Any refusal on the
// way sets CA-ERROR-FLAG and ends the run at once, so the transaction is
// aborted and nothing of the run stays; a day already posted is refused
// before anything is printed.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "core/layout.hpp"
#include "frame/change_log.hpp"
#include "frame/run_transaction.hpp"
#include "host/runtime.hpp"
#include "programs/summaries/accounting_summary.hpp"
#include "programs/look_up_records.hpp"

namespace oquz::programs {

// FDULA192's record: the posted days of one company, month and program.
struct PostedDaysRecord {
  using Field = core::Field;
  using Encoding = core::Encoding;
  static constexpr std::size_t kSize = 82;
  static constexpr Field kCompany{0, 4, Encoding::kText};
  static constexpr Field kYearMonth{4, 6, Encoding::kDigits};
  static constexpr Field kProgram{10, 20, Encoding::kText};
  static constexpr Field kDayFlags{30, 31, Encoding::kText};
  static constexpr Field kUserCode{61, 5, Encoding::kPacked};
  static constexpr Field kStampCode{66, 5, Encoding::kPacked};
  static constexpr Field kTime{71, 5, Encoding::kPacked};
  static constexpr Field kRecordFlag{76, 1, Encoding::kText};
  static constexpr Field kProcessDate{77, 5, Encoding::kPacked};
  // The key the run reads it by: company, year-month and program.
  static constexpr Field kKey{0, 30, Encoding::kText};
};
static_assert(core::contiguous({PostedDaysRecord::kCompany, PostedDaysRecord::kYearMonth, PostedDaysRecord::kProgram,
                                PostedDaysRecord::kDayFlags, PostedDaysRecord::kUserCode, PostedDaysRecord::kStampCode,
                                PostedDaysRecord::kTime, PostedDaysRecord::kRecordFlag,
                                PostedDaysRecord::kProcessDate},
                               PostedDaysRecord::kSize));

const summary::Profile& oquzt16a_profile();
std::unique_ptr<host::Program> make_oquzt16a(host::Runtime& runtime);

class Oquzt16a final : public AccountingSummary {
 public:
  explicit Oquzt16a(host::Runtime& runtime);

 private:
  void bind_parameters(host::Params params) override;
  bool before_open_report(Area common) override;
  void at_break(Area common, BreakLevel level) override;
  void before_account_line(Area common) override;
  void after_account_line(Area common) override;
  void after_accumulation(Area common) override;
  void read_refused(Area common, bool first_read, recman::Status status) override;
  void end_of_run_steps(report::EndOfRunSteps& steps) override;

  // The run fails: CA-ERROR-FLAG "1" and straight to the end of run.
  void fail(Area common);
  bool posts_summary_entries() const { return posting_switch_ != 'N' && posting_mode_ != 'D'; }
  // TAKE-VOUCHER-NUMBER; true when a number was taken.
  bool take_voucher_number(Area common);
  void build_summary_entry(Area common);
  // The insert of POSTED-ENTRY into FDULA02; a refusal fails the run.
  void insert_posted_entry(Area common);
  // The day's FDULA192 record read by its key; the status of the read.
  recman::Status read_posted_days(Area common);
  bool day_already_posted() const;
  void mark_day_posted(Area common);
  void stamp_posted_days(Area common);
  void write_change_log(Area common, std::string_view action);

  frame::RunTransaction transaction_;
  frame::ChangeLog change_log_;
  host::CallSite fdula192_{"FDULA192"};

  char posting_switch_ = ' ';
  char posting_mode_ = ' ';
  char posting_voucher_type_ = ' ';
  char voucher_taken_ = '0';
  int process_day_ = 0;

  std::array<char, AccountingMovementRecord::kSize> posted_entry_;
  std::array<std::vector<char>, report::kMovementKeyBuffers> entry_key_storage_;
  std::array<Area, report::kMovementKeyBuffers> entry_keys_;
  std::array<char, PostedDaysRecord::kSize> posted_days_;
};

}  // namespace oquz::programs
