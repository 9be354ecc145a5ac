// The definitive run OQUZT16A: the entries it inserts into FDULA02, the
// voucher counters of FDULA06, the posted-day mark of FDULA192 and its
// change-log record, byte for byte against records laid out from their
// tables; every refusal leaves the store as it was; two runs in one process.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "frame/change_log.hpp"
#include "recman/file_spec.hpp"
#include "summary_fixture.hpp"

namespace oquz::programs::testing {
namespace {

namespace ca = core::ca;
using recman::FaultRule;
using recman::Status;

constexpr std::string_view kChangeLogPath = "C:\\OQUZ\\DATOS\\VOLKERA.DAT";

std::string packed(std::int64_t value, std::size_t bytes, bool is_signed) {
  std::string out(bytes, ' ');
  core::write_packed(Area(out), value, is_signed);
  return out;
}


// An account line with its debit (the summaries' first amount column).
std::string account_text(std::string_view debit, std::string_view text) {
  return line({{4, std::string(20 - debit.size(), ' ') + std::string(debit)}, {27, text}});
}

class Definitive : public SummaryTest {
 protected:
  Definitive() {
    set(ca::kChangeLogSwitch, "1");
    set(ca::kChangeLogPath, kChangeLogPath);
    core::write_u16(core::at(Area(common_), ca::kChangeLogLength), frame::ChangeLogRecord::kSize);
    set(ca::kErrorFlag, "0");
    create_change_log_file();
  }

  void create_change_log_file() {
    recman::FileSpec layout{.record_length = frame::ChangeLogRecord::kSize, .page_size = 4096, .file_flags = 0, .keys = {}};
    layout.keys.push_back(recman::KeyDefinition{{recman::KeySegment{1, frame::ChangeLogRecord::kKeySize, 0}}});
    std::string file_spec = recman::write_create_spec(layout);
    std::array<char, 128> block{};
    std::string key = padded(kChangeLogPath, 44);
    auto length = static_cast<std::uint16_t>(file_spec.size());
    ASSERT_EQ(store_->call(14, block, Area(file_spec), length, Area(key), 0), Status::kOk);
  }

  void add_voucher_type(std::string_view office, std::int64_t last) {
    insert("FDULA06", "0001" + std::string(office) + "2023R" + padded("RESUMEN DIARIO", 37) + packed(last, 4, false) +
                          std::string(20, ' '));
  }

  // The day's standard movements: office 000, then office 001 (its
  // entries carry office 101) with a credit and a debit of one account, a
  // voided line and a negative debit.
  void standard_day() {
    add_office("0001", "001", "OFICINA CENTRAL", "101");
    add_account("0001", "1101", "CAJA GENERAL");
    add_account("0001", "2101", "BANCOS");
    add_voucher_type("000", 0);
    add_voucher_type("001", 41);
    m5_ = add({.office = "000", .account = "1101", .side = '1', .cents = 700});
    m1_ = add({.account = "1101", .side = '2', .cents = 15000});
    m2_ = add({.account = "1101", .side = '1', .cents = 10000});
    m3_ = add({.account = "2101", .side = '3', .cents = 5000});
    m4_ = add({.account = "3101", .side = '1', .cents = -2500});
  }

  SummaryRun definitive(std::string_view posting_switch, std::string_view mode, std::string_view cash_box_mode = "N") {
    return run_report("OQUZT16A", {"ANYTHING", std::string(posting_switch), std::string(mode), "R",
                                   std::string(cash_box_mode)});
  }

  std::uint64_t ca_digits(core::Field field) { return core::read_digits(core::at(ConstArea(common_), field)); }

  // A day-summary entry laid out from its table.
  std::string summary_entry(std::string_view office, std::uint32_t number, std::string_view account, char side,
                            std::int64_t cents, std::uint32_t date = 20230305) {
    std::string number_text = std::to_string(number);
    std::string e = "0001000000" + std::string(office) + "000000" + std::to_string(date) + "R" +
                    std::string(6 - number_text.size(), '0') + number_text + padded(account, 30) + "0000" + side +
                    padded("RESUMEN DEL DIA", 35) + packed(cents, 8, true) + packed(0, 8, false) + "0000" +
                    std::string(10, '0') + std::string(10, '0') + std::string(7, '0') + std::string(20, ' ') +
                    std::string(10, '0') + packed(static_cast<std::int64_t>(ca_digits(ca::kUserCode)), 5, false);
    e += std::string(43, ' ') + std::string(9, '0') + std::string(150, ' ');  // 186-387
    e += packed(static_cast<std::int64_t>(ca_digits(ca::kStampCode)), 5, false) + packed(9071234, 5, false) + "1" +
         packed(static_cast<std::int64_t>(ca_digits(ca::kProcessDate)), 5, false);
    EXPECT_EQ(e.size(), 404u);
    return e;
  }

  // The posted days of March 2023 with the flags of DAYS.
  std::string posted_days(std::initializer_list<int> days, std::string_view company = "0001") {
    std::string flags(31, ' ');
    for (int day : days) flags[static_cast<std::size_t>(day - 1)] = 'X';
    return std::string(company) + std::to_string(ca_digits(ca::kProcessDate) / 100) + padded("OQUZT16", 20) + flags +
           packed(static_cast<std::int64_t>(ca_digits(ca::kUserCode)), 5, false) +
           packed(static_cast<std::int64_t>(ca_digits(ca::kStampCode)), 5, false) + packed(9071234, 5, false) + "1" +
           packed(static_cast<std::int64_t>(ca_digits(ca::kProcessDate)), 5, false);
  }

  // Every posted-day mark taken away (the file removed), as if the
  // accounting module had reopened the days: the movement file may be
  // posted again.
  void forget_posted_days() {
    runtime_->cancel("FDULA192");
    const Status removed = store_->remove(canonical_of("FDULA192"));
    ASSERT_TRUE(removed == Status::kOk || removed == Status::kFileNotFound);
  }

  std::int64_t counter(std::string_view office) {
    for (const std::string& r : records_of("FDULA06")) {
      if (r.substr(4, 3) == office) return core::read_packed(ConstArea(r).subspan(49, 4));
    }
    return -1;
  }

  // Entries in the order of the file's key 0 (duplicates as inserted).
  static std::vector<std::string> in_key_order(std::vector<std::string> entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::string& a, const std::string& b) { return a.compare(0, 69, b, 0, 69) < 0; });
    return entries;
  }

  // What a failed run must leave as it was.
  std::vector<std::vector<std::string>> snapshot() {
    return {records_of("FDULA02"), records_of("FDULA06"), records_of("FDULA192"), records_of("SGIXA01"),
            records_of("SGIXA03"), records_at(kChangeLogPath)};
  }

  std::string error_flag() { return std::string(core::read_text(core::at(ConstArea(common_), ca::kErrorFlag))); }

  std::string m1_, m2_, m3_, m4_, m5_;
};

// The entries of the standard day, in the order they are inserted: a
// closed group's day-summary entries come before the detail copy of the
// movement that closed it.
struct PostingCase {
  const char* posting_switch;
  const char* mode;
  bool details;
  bool summaries;
};

class Posting : public Definitive, public ::testing::WithParamInterface<PostingCase> {};

TEST_P(Posting, EntriesOfEachSwitchAndMode) {
  standard_day();
  const PostingCase& c = GetParam();
  const SummaryRun run = definitive(c.posting_switch, c.mode);
  EXPECT_EQ(error_flag(), "0");
  std::vector<std::string> expected;
  auto detail = [&](const std::string& m) {
    if (c.details) expected.push_back(m);
  };
  auto summary = [&](std::string e) {
    if (c.summaries) expected.push_back(std::move(e));
  };
  detail(m5_);
  summary(summary_entry("000", 1, "1101", '1', 700));
  detail(m1_);
  detail(m2_);
  summary(summary_entry("101", 42, "1101", '2', 15000));  // the credit first
  summary(summary_entry("101", 42, "1101", '1', 10000));
  detail(m3_);
  summary(summary_entry("101", 42, "2101", '1', 5000));  // side "3" sums as a debit
  detail(m4_);
  summary(summary_entry("101", 42, "3101", '1', -2500));
  EXPECT_EQ(records_of("FDULA02"), in_key_order(expected));
  // Numbers are taken whatever is posted: one per office and day.
  EXPECT_EQ(counter("000"), 1);
  EXPECT_EQ(counter("001"), 42);
  // Each office's first page shows its number: office 000 has no name.
  ASSERT_GT(run.text.size(), 17u);
  EXPECT_EQ(run.text[4], trimmed(line({{92, "COMPROBANTE : R 000001"}})));
  EXPECT_EQ(run.text[13 + 4], trimmed(line({{1, "OFICINA CENTRAL"}, {92, "COMPROBANTE : R 000042"}})));
  EXPECT_EQ(records_of("FDULA192"), std::vector<std::string>{posted_days({5})});
}

INSTANTIATE_TEST_SUITE_P(Definitive, Posting,
                         ::testing::Values(PostingCase{"N", " ", false, false}, PostingCase{"S", "R", false, true},
                                           PostingCase{"S", "D", true, false}, PostingCase{"S", " ", true, true}));

// The definitive run's own heading fields, columns counted from 1: the
// program (66-73), "DEFINITIVO" (1-10) with the time as hours, a space and
// minutes (106-110), the title (13-67) with currency (69-88), " AL" (89-91)
// and the group's date (93-102); a leading zero of the hour and of the day
// prints as a space.
TEST_F(Definitive, TheHeadingOfTheDefinitiveRun) {
  standard_day();
  const SummaryRun run = definitive("N", " ");
  ASSERT_GT(run.text.size(), 4u);
  auto columns = [&](std::size_t line, std::size_t from, std::size_t to) {
    return padded(run.text[line], 113).substr(from - 1, to - from + 1);
  };
  EXPECT_EQ(columns(0, 66, 73), "OQUZT16A");
  EXPECT_EQ(columns(2, 1, 10), "DEFINITIVO");
  EXPECT_EQ(columns(2, 106, 110), " 9 07");
  EXPECT_EQ(columns(3, 1, 102), std::string(12, ' ') + "RESUMEN CONTABLE CAJA/DIARIO VESPADRINO AL COLMAR TUSCO " +
                                    padded("MONEDA NACIONAL", 20) + " AL  5/03/2023");
}

// Without a run transaction each insert stands by itself: a refusal after N
// inserts leaves the first N, in the order in which the run inserts them.
class InsertOrder : public Definitive, public ::testing::WithParamInterface<int> {};

TEST_P(InsertOrder, CreditFirstAndAGroupBeforeTheDetailThatClosedIt) {
  standard_day();
  set(ca::kTransactionSwitch, "2");
  const std::vector<std::string> order{m5_,
                                       summary_entry("000", 1, "1101", '1', 700),
                                       m1_,
                                       m2_,
                                       summary_entry("101", 42, "1101", '2', 15000),
                                       summary_entry("101", 42, "1101", '1', 10000),
                                       m3_};
  const int through = GetParam();
  store_->inject_fault(FaultRule{"FDULA02.DAT", 2, Status::kIoError, 1, through});
  (void)definitive("S", " ");
  EXPECT_EQ(error_flag(), "1");
  EXPECT_EQ(records_of("FDULA02"), in_key_order(std::vector<std::string>(order.begin(), order.begin() + through)));
}

INSTANTIATE_TEST_SUITE_P(Definitive, InsertOrder, ::testing::Values(5, 6));

TEST_F(Definitive, VoucherNumbersPerOfficeDayCurrencyAndCashBox) {
  add_office("0001", "001", "OFICINA CENTRAL");
  add_office("0001", "002", "AGENCIA NORTE");
  add_account("0001", "1101", "CAJA GENERAL");
  add_voucher_type("001", 41);
  add_voucher_type("002", 7);
  add({.account = "1101", .cents = 100});
  add({.date = 20230306, .account = "1101", .cents = 100});  // a date break
  add({.currency = "840", .account = "1101", .cents = 100});  // a currency break, same office and day
  // A zero-sum office takes no number.
  add({.office = "002", .account = "1101", .side = '1', .cents = 100});
  add({.office = "002", .account = "1101", .side = '1', .cents = -100});
  const SummaryRun run = definitive("S", "R");
  EXPECT_EQ(error_flag(), "0");
  EXPECT_EQ(counter("001"), 44);
  EXPECT_EQ(counter("002"), 7);
  std::vector<std::string> texts;
  for (const std::string& l : run.text) {
    if (l.size() > 91 && l.substr(91).starts_with("COMPROBANTE")) texts.push_back(l.substr(91));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"COMPROBANTE : R 000042", "COMPROBANTE : R 000043",
                                             "COMPROBANTE : R 000044"}));

  // In cash-box mode "S" each cash box of an office and day takes its own.
  add({.date = 20230307, .account = "1101", .cents = 100, .cash_box = 1});
  add({.date = 20230307, .account = "1101", .cents = 100, .cash_box = 2});
  set(ca::kProcessDate, "20230307");
  forget_posted_days();
  (void)definitive("S", "R", "S");
  EXPECT_EQ(error_flag(), "0");
  // Path 7: cash box 1 (one day), 2 (one day), 1234 (three groups).
  EXPECT_EQ(counter("001"), 44 + 5);
}

// A counter at the last number the entries' six digits hold, or at the end
// of its own seven digits (where one more would wrap round to 0), gives none.
class LastNumber : public Definitive, public ::testing::WithParamInterface<std::int64_t> {};

TEST_P(LastNumber, ACounterAtTheLastNumberGivesNone) {
  const std::int64_t last = GetParam();
  add_office("0001", "003", "AGENCIA SUR");
  add_account("0001", "1101", "CAJA GENERAL");
  add_voucher_type("003", last);
  add({.office = "003", .account = "1101", .cents = 100});
  // Summary entries would carry a number given before: the run fails.
  const auto before = snapshot();
  (void)definitive("S", "R");
  EXPECT_EQ(error_flag(), "1");
  EXPECT_EQ(snapshot(), before);
  // Detail entries carry no number: the run goes on without one.
  (void)definitive("S", "D");
  EXPECT_EQ(error_flag(), "0");
  EXPECT_EQ(counter("003"), last);
  EXPECT_EQ(records_of("FDULA02").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Definitive, LastNumber, ::testing::Values(999999, 9999999));

TEST_F(Definitive, TheMarkIsInsertedThenUpdatedWithItsChangeLogRecords) {
  struct Case {
    const char* date;
    std::initializer_list<int> days;
    std::string_view action;
  } cases[] = {{"20230301", {1}, frame::kChangeLogInsert},
               {"20230305", {1, 5}, frame::kChangeLogUpdate},
               {"20230331", {1, 5, 31}, frame::kChangeLogUpdate}};
  std::size_t logged = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    set(ca::kProcessDate, c.date);
    // An empty movement file: no line, no number, the day marked.
    const SummaryRun run = definitive("S", " ");
    EXPECT_EQ(error_flag(), "0");
    EXPECT_TRUE(run.text.empty());
    const std::string mark = posted_days(c.days);
    EXPECT_EQ(records_of("FDULA192"), std::vector<std::string>{mark});
    const std::vector<std::string> log = records_at(kChangeLogPath);
    ASSERT_EQ(log.size(), ++logged);
    const std::string& record = log.back();
    EXPECT_EQ(record.substr(18, 10), "FDULA192  ");
    EXPECT_EQ(record.substr(44, 2), c.action);
    EXPECT_EQ(record.substr(51, 10), "GLAKT29   ");
    EXPECT_EQ(record.substr(61, 3500), padded(mark, 3500));
  }
  EXPECT_TRUE(records_of("FDULA02").empty());
}

// "N" reads key path 6, any other mode key path 7; only "S" breaks by cash
// box. Every mode marks the process day and the movements' day.
TEST_F(Definitive, CashBoxModesReadTheirKeyPathsAndMarkTheDay) {
  add_office("0001", "001", "OFICINA CENTRAL");
  add_account("0001", "1101", "CAJA GENERAL");
  add_account("0001", "2101", "BANCOS");
  add({.account = "1101", .cents = 100, .cash_box = 1});
  add({.account = "2101", .cents = 200, .cash_box = 1});
  add({.account = "1101", .cents = 400, .cash_box = 2});
  const std::string first = trimmed(account_text("1.00", "1.1.01 CAJA GENERAL [00001]"));
  struct Case {
    const char* mode;
    const char* date;
    std::vector<std::string> lines;  // the account lines
    std::initializer_list<int> days;
    int company_totals;
  } cases[] = {
      {"N", "20230305",
       {trimmed(account_text("5.00", "1.1.01 CAJA GENERAL [00001]")), trimmed(account_text("2.00", "2.1.01 BANCOS [00001]"))},
       {5},
       1},
      {"S", "20230306",
       {first, trimmed(account_text("2.00", "2.1.01 BANCOS [00001]")),
        trimmed(account_text("4.00", "1.1.01 CAJA GENERAL [00001]"))},
       {5, 6},
       2},
      // Key path 7 without cash-box breaks: the first account's group is
      // interrupted by the second account and printed twice.
      {"X", "20230307",
       {first, trimmed(account_text("2.00", "2.1.01 BANCOS [00001]")),
        trimmed(account_text("4.00", "1.1.01 CAJA GENERAL [00001]"))},
       {5, 7},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    set(ca::kProcessDate, c.date);
    forget_posted_days();
    const SummaryRun run = definitive("N", " ", c.mode);
    EXPECT_EQ(error_flag(), "0");
    std::vector<std::string> lines;
    int company_totals = 0;
    for (const std::string& l : run.text) {
      if (l.find(" [000") != std::string::npos) lines.push_back(l);
      if (l.find("TOTAL  EMPRESA") != std::string::npos) ++company_totals;
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(company_totals, c.company_totals);
    EXPECT_EQ(records_of("FDULA192"), std::vector<std::string>{posted_days(c.days)});
  }
}

TEST_F(Definitive, EveryRefusalLeavesTheStoreAsItWas) {
  // Day 1 posted (no movements yet), so that day 5 updates the month's
  // record.
  set(ca::kProcessDate, "20230301");
  (void)definitive("S", " ");
  ASSERT_EQ(error_flag(), "0");
  standard_day();
  set(ca::kProcessDate, "20230305");
  struct Case {
    const char* what;
    FaultRule rule;
    const char* date;
    const char* mode;
    const char* told;
  } cases[] = {
      {"refused begin", {"", 19, Status::kIoError, 1, 0}, "20230305", " ",
       "OQUZT16A: the run transaction cannot begin: status 2 ("},
      {"first read", {"OQUZA09.DAT", 9, Status::kIoError, 1, 0}, "20230305", " ", "file OQUZA09: operation 9 "},
      {"next read", {"OQUZA09.DAT", 6, Status::kIoError, 1, 2}, "20230305", " ", "file OQUZA09: operation 6 "},
      {"next read answered 4", {"OQUZA09.DAT", 6, Status::kNotFound, 1, 2}, "20230305", " ",
       "file OQUZA09: operation 6 (get-next) answered status 4 "},
      {"FDULA06 read", {"FDULA06.DAT", 5, Status::kIoError, 1, 0}, "20230305", "R", "file FDULA06: operation 5 "},
      {"FDULA06 update", {"FDULA06.DAT", 3, Status::kIoError, 1, 0}, "20230305", "R", "file FDULA06: operation 3 "},
      {"FDULA02 insert", {"FDULA02.DAT", 2, Status::kIoError, 1, 3}, "20230305", " ", "file FDULA02: operation 2 "},
      {"FDULA02 duplicate", {"FDULA02.DAT", 2, Status::kDuplicateKey, 1, 3}, "20230305", " ",
       "file FDULA02: operation 2 (insert) answered status 5 (duplicate key)"},
      {"FDULA192 check", {"FDULA192.DAT", 5, Status::kIoError, 1, 0}, "20230305", " ", "file FDULA192: operation 5 "},
      {"FDULA192 read", {"FDULA192.DAT", 5, Status::kIoError, 1, 1}, "20230305", " ", "file FDULA192: operation 5 "},
      {"FDULA192 update", {"FDULA192.DAT", 3, Status::kIoError, 1, 0}, "20230305", " ",
       "file FDULA192: operation 3 "},
      {"FDULA192 insert", {"FDULA192.DAT", 2, Status::kIoError, 1, 0}, "20230405", " ",
       "file FDULA192: operation 2 "},
      {"refused end", {"", 20, Status::kIoError, 1, 0}, "20230305", " ",
       "OQUZT16A: the run transaction cannot end: status 2 ("},
  };
  const auto before = snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set(ca::kProcessDate, c.date);
    store_->inject_fault(c.rule);
    const std::size_t errors_before = log_text("errors.log").size();
    (void)definitive("S", c.mode);
    store_->clear_faults();
    EXPECT_EQ(error_flag(), "1");
    EXPECT_EQ(snapshot(), before);
    // The cause told once, with the file and status or the transaction.
    const std::string told = log_text("errors.log").substr(errors_before);
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
  }
  // A movement program the suite cannot find: the host's error ends the run
  // and the store keeps nothing of it.
  set(ca::kProcessDate, "20230305");
  settings_.program_names['I'] = "NOSUCHPG";
  (void)definitive("S", " ");
  EXPECT_EQ(return_code_, host::kHostErrorReturnCode);
  EXPECT_EQ(snapshot(), before);
  settings_.program_names['I'] = "OQUZA09 ";

  // After every aborted run the day posts once.
  (void)definitive("S", " ");
  EXPECT_EQ(error_flag(), "0");
  EXPECT_EQ(records_of("FDULA02").size(), 10u);
  EXPECT_EQ(records_of("FDULA192"), std::vector<std::string>{posted_days({1, 5})});
}

TEST_F(Definitive, TwoRunsInOneProcess) {
  standard_day();
  (void)definitive("S", " ");
  ASSERT_EQ(error_flag(), "0");
  // The same day again: refused before anything is printed or posted.
  const auto posted = snapshot();
  ::testing::internal::CaptureStderr();
  (void)definitive("S", " ");
  const std::string shown = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(error_flag(), "1");
  EXPECT_EQ(snapshot(), posted);
  // Told once, through the error report, as a posted day.
  EXPECT_EQ(shown, "oquz: OQUZT16A: the day 05/03/2023 of company 0001 is posted already (FDULA192); the run was "
                   "aborted and nothing of it was kept\n");
  EXPECT_NE(log_text("errors.log").find("OQUZT16A: the day 05/03/2023 of company 0001 is posted already"),
            std::string::npos);

  // The next day is refused too: the file's movements are of the 5th.
  set(ca::kProcessDate, "20230306");
  (void)definitive("S", " ");
  EXPECT_EQ(error_flag(), "1");
  EXPECT_EQ(snapshot(), posted);

  // A run without a transaction of its own sends no TRANSAC call: a refused
  // begin, end or abort would fail it.
  forget_posted_days();
  set(ca::kProcessDate, "20230307");
  set(ca::kTransactionSwitch, "2");
  for (std::uint16_t op : {19, 20, 21}) store_->inject_fault(FaultRule{"", op, Status::kIoError, 1, 0});
  (void)definitive("N", " ");
  store_->clear_faults();
  EXPECT_EQ(error_flag(), "0");
  set(ca::kTransactionSwitch, " ");

  // A print-only run whose number fails shows no number of the run before.
  forget_posted_days();
  set(ca::kProcessDate, "20230308");
  store_->inject_fault(FaultRule{"FDULA06.DAT", 5, Status::kIoError, 100, 0});
  const SummaryRun print_only = definitive("N", " ");
  store_->clear_faults();
  EXPECT_EQ(error_flag(), "0");
  ASSERT_GT(print_only.text.size(), 17u);
  EXPECT_EQ(print_only.text[4], "");
  EXPECT_EQ(print_only.text[13 + 4], "OFICINA CENTRAL");
}

// The movements' companies and dates are checked at their first movement
// and marked at the end, a record per company and month.
TEST_F(Definitive, EveryCompanyAndDateOfTheMovementsIsCheckedAndMarked) {
  add_voucher_type("001", 0);
  insert("FDULA06", "0002001" "2023R" + padded("RESUMEN DIARIO", 37) + packed(0, 4, false) + std::string(20, ' '));
  add({.date = 20230305, .account = "1101", .cents = 100});
  add({.date = 20230401, .account = "1101", .cents = 100});
  add({.company = "0002", .date = 20230305, .account = "1101", .cents = 100});
  (void)definitive("S", " ");
  ASSERT_EQ(error_flag(), "0");
  // The process day's record first (company 0001, March), then the April
  // one and company 0002's.
  std::string april = posted_days({1});
  april.replace(4, 6, "202304");
  EXPECT_EQ(records_of("FDULA192"), (std::vector<std::string>{posted_days({5}), april, posted_days({5}, "0002")}));
  const std::vector<std::string> log = records_at(kChangeLogPath);
  ASSERT_EQ(log.size(), 3u);
  for (const std::string& record : log) EXPECT_EQ(record.substr(44, 2), frame::kChangeLogInsert);

  // Another process day over the same movements: refused at company 0001's
  // first movement, before any entry; nothing kept.
  set(ca::kProcessDate, "20230310");
  const auto posted = snapshot();
  ::testing::internal::CaptureStderr();
  (void)definitive("S", " ");
  const std::string shown = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(error_flag(), "1");
  EXPECT_EQ(snapshot(), posted);
  EXPECT_NE(shown.find("OQUZT16A: the day 05/03/2023 of company 0001 is posted already (FDULA192)"),
            std::string::npos)
      << shown;
}

// A movement dated on no calendar day cannot be marked: the run is refused.
TEST_F(Definitive, AMovementOfNoCalendarDateIsRefused) {
  add_voucher_type("001", 0);
  add({.date = 20230231, .account = "1101", .cents = 100});
  const auto before = snapshot();
  ::testing::internal::CaptureStderr();
  (void)definitive("S", " ");
  const std::string shown = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(error_flag(), "1");
  EXPECT_EQ(snapshot(), before);
  EXPECT_NE(shown.find("OQUZT16A: the date 20230231 of company 0001 is no calendar date and cannot be marked posted"),
            std::string::npos)
      << shown;
}

TEST_F(Definitive, ADayThatIsNoCalendarDateIsRefused) {
  standard_day();
  for (const char* date : {"20230300", "20230332", "20230229"}) {
    SCOPED_TRACE(date);
    set(ca::kProcessDate, date);
    const SummaryRun run = definitive("S", " ");
    EXPECT_EQ(error_flag(), "1");
    EXPECT_TRUE(run.text.empty());
    EXPECT_TRUE(records_of("FDULA02").empty());
  }
}

}  // namespace
}  // namespace oquz::programs::testing
