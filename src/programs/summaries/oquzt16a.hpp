// OQUZT16A: the definitive run of the day's accounting summary. It prints
// the summary as "DEFINITIVO" on the summary engine and, inside one run
// transaction, takes a voucher number per office and day from FDULA06,
// inserts detail and day-summary entries into FDULA02 and marks the process
// day as posted in FDULA192 with its change-log record. Any refusal on the
// way sets CA-ERROR-FLAG and ends the run at once, so the transaction is
// aborted and nothing of the run stays. A movement is never posted twice:
// the process day of the run's company is checked before anything is
// printed, and each company and date of the movements at its first movement,
// before its first entry; a day marked posted already refuses the run. A run
// that ends normally marks its process day and every company and date of the
// movements it read.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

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
  // TAKE-VOUCHER-NUMBER and what became of it.
  enum class Voucher { kTaken, kMissing, kExhausted, kRefused };
  Voucher take_voucher_number(Area common);
  // Why no number could be taken, told once.
  void tell_no_voucher(Area common, Voucher outcome);
  // The message of a run that fails for CAUSE, told once.
  void tell(std::string_view cause);
  void build_summary_entry(Area common);
  // The insert of POSTED-ENTRY into FDULA02; a refusal fails the run.
  void insert_posted_entry(Area common);
  // The FDULA192 record of COMPANY and the month of DATE read by its key;
  // the status of the read.
  recman::Status read_posted_days(Area common, std::string_view company, std::uint32_t date);
  bool day_marked(int day) const;
  // The posted-day check of COMPANY and DATE: false when the day is marked
  // posted already or cannot be read (the run then fails, the cause told).
  bool day_not_posted(Area common, std::string_view company, std::uint32_t date);
  // The check at the first movement of each company and date of the run.
  void check_movement_day(Area common);
  // MARK-DAY-POSTED for the process day, then the days of the movements.
  void mark_days_posted(Area common);
  // The flags of DAYS (one company and month) set in its record, inserted or
  // updated, with its change-log record; a refusal fails the run.
  void mark_month(Area common, std::string_view company, std::uint32_t year_month, const std::vector<int>& days);
  void stamp_posted_days(Area common);
  void write_change_log(Area common, std::string_view action);

  frame::RunTransaction transaction_;
  frame::ChangeLog change_log_;
  host::CallSite fdula192_{"FDULA192"};

  char posting_switch_ = ' ';
  char posting_mode_ = ' ';
  char posting_voucher_type_ = ' ';
  char voucher_taken_ = '0';
  std::uint16_t access_operation_ = 0;  // the last voucher-counter operation sent
  // The companies and dates of the movements read in this run (checked).
  std::set<std::pair<std::string, std::uint32_t>> movement_days_;

  std::array<char, AccountingMovementRecord::kSize> posted_entry_;
  std::array<std::vector<char>, report::kMovementKeyBuffers> entry_key_storage_;
  std::array<Area, report::kMovementKeyBuffers> entry_keys_;
  std::array<char, PostedDaysRecord::kSize> posted_days_;
};

}  // namespace oquz::programs
