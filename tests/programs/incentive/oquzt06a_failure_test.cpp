// The incentive run's failures: every way a run can fail leaves CA-ERROR-FLAG
// "1" and nothing of the run behind (no account credited, no leg posted);
// a loaded program's next run starts from its own reset; a run killed at
// any point leaves all or nothing; a second run of the same date credits
// nothing twice.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>

#include "oquzt06a_fixture.hpp"
#include "support/integrity.hpp"

namespace oquz::programs::testing {
namespace {

using S = SampleDay;
using recman::Status;

struct Failure {
  std::string name;
  std::function<void(IncentiveRunTest&)> arrange;
};
void PrintTo(const Failure& f, std::ostream* out) { *out << f.name; }

class IncentiveRunFailure : public IncentiveRunTest, public ::testing::WithParamInterface<Failure> {
 public:
  using IncentiveRunTest::fault;
  using IncentiveRunTest::load;
  recman::RecordManager& store() { return *store_; }
};

std::vector<std::string> loaded_accounts() {
  std::vector<std::string> out;
  for (const data::Account& account : S::accounts()) out.push_back(data::savings_account(account));
  return out;
}

// True when the next begin of a transaction is refused: the fault that a
// test left for TRANSAC was not used by the run.
bool begin_still_refused(recman::RecordManager& store) {
  std::array<char, recman::kPositionBlockSize> none{};
  std::string nothing(1, ' ');
  std::uint16_t zero = 0;
  const Status status = store.call(19, none, Area(nothing), zero, Area(nothing), 0);
  if (status == Status::kOk) (void)store.call(21, none, Area(nothing), zero, Area(nothing), 0);
  return status != Status::kOk;
}

TEST_P(IncentiveRunFailure, LeavesTheErrorFlagAndNothingCredited) {
  load_sample_day();
  GetParam().arrange(*this);
  run();
  EXPECT_EQ(get(core::ca::kErrorFlag), "1");
  EXPECT_EQ(records("OBRUA02"), loaded_accounts());
  EXPECT_EQ(records("OQUZA06"), S::balances());
  EXPECT_EQ(records("OBRUA04").size(), S::movements().size());
  for (std::string_view code : {"OQUZA07", "OBRUA06", "OBRUA05", "OMYZA05", "FDULX04"}) {
    EXPECT_TRUE(records(code).empty()) << code;
  }
  // The spool lines of the run are rolled back with it.
  EXPECT_TRUE(spool_lines().empty());
  EXPECT_EQ(get(core::ca::kTransactionSwitch), "1");
}

std::function<void(IncentiveRunTest&)> fault_on(std::string code, std::uint16_t operation) {
  return [code, operation](IncentiveRunTest& test) {
    static_cast<IncentiveRunFailure&>(test).fault(code, operation, Status::kIoError);
  };
}

INSTANTIATE_TEST_SUITE_P(
    EachWay, IncentiveRunFailure,
    ::testing::Values(
        Failure{"OperationNumberInsert", fault_on("OMYZA05", 2)},
        Failure{"MovementInsert", fault_on("OBRUA04", 2)},
        Failure{"HistoryInsert", fault_on("OQUZA07", 2)},
        Failure{"NewBalanceLineInsert", fault_on("OBRUA06", 2)},
        Failure{"TermInsert", fault_on("OBRUA05", 2)},
        Failure{"AccountUpdate", fault_on("OBRUA02", 3)},
        Failure{"IncentiveRecordUpdate", fault_on("OQUZA06", 3)},
        // The first insert of an incentive record comes with the second
        // account, after the first is credited.
        Failure{"IncentiveRecordInsert", fault_on("OQUZA06", 2)},
        Failure{"DriverGetNext", fault_on("OQUZA05", 6)},
        // Status 3 on the driver's get-next is no end of file: the run fails.
        Failure{"DriverGetNextNotOpen",
                [](IncentiveRunTest& test) {
                  static_cast<IncentiveRunFailure&>(test).fault("OQUZA05", 6, Status::kNotOpen);
                }},
        Failure{"MovementScanGetNext", fault_on("OBRUA04", 6)},
        Failure{"ParameterLookUp", fault_on("OQUZA04", 5)},
        // The poster refuses the first request (at the break to office 002).
        Failure{"PostingRefused", fault_on("FDULX04", 2)},
        Failure{"BeginRefused",
                [](IncentiveRunTest& test) {
                  static_cast<IncentiveRunFailure&>(test).store().inject_fault(
                      recman::FaultRule{"", 19, Status::kIoError, 1});
                }},
        Failure{"MissingRate",
                [](IncentiveRunTest& test) {
                  // A dollar product without the day's rates.
                  static_cast<IncentiveRunFailure&>(test).load("OBRUA01", {data::product("0001104840", ' ')});
                  static_cast<IncentiveRunFailure&>(test).store().inject_fault(
                      recman::FaultRule{"", 19, Status::kIoError, 1});
                }}),
    [](const ::testing::TestParamInfo<Failure>& info) { return info.param.name; });

// An amount that its field cannot hold ends the run as a failure, told once
// with the account and the field, and keeps nothing.
struct Unheld {
  const char* what;
  const char* increase_percentage;
  const char* first_balance;       // the first account's ACCOUNT-BALANCE
  const char* first_last_average;  // and its LAST-AVERAGE (its October averages 1020.00)
  const char* field;
};
void PrintTo(const Unheld& u, std::ostream* out) { *out << u.what; }

class UnheldAmount : public IncentiveRunTest, public ::testing::WithParamInterface<Unheld> {};

TEST_P(UnheldAmount, FailsTheRunNamingAccountAndField) {
  const Unheld& c = GetParam();
  std::vector<data::Account> accounts = S::accounts();
  accounts[0].balance = c.first_balance;
  std::vector<std::string> parameters = S::parameters();
  parameters[0] = data::parameters(
      {.key = "0001101000", .start_date = 20260101, .increase_percentage = c.increase_percentage, .term = 12});
  std::vector<std::string> balances = S::balances();
  balances[0] = data::balance(S::a1, 20261001, "1000.00", c.first_last_average);
  load_sample_day(&accounts, &parameters, &balances);
  std::vector<std::string> savings;
  for (const data::Account& account : accounts) savings.push_back(data::savings_account(account));
  ::testing::internal::CaptureStderr();
  run();
  const std::string told = "OQUZT06A: the account 0001 001 101 000 00000011 cannot be credited: its " +
                           std::string(c.field) +
                           " would need more than the field's 15 digits; the run was aborted and nothing of it was "
                           "kept";
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "oquz: " + told + "\n");
  EXPECT_EQ(get(core::ca::kErrorFlag), "1");
  EXPECT_EQ(records("OBRUA02"), savings);
  EXPECT_EQ(records("OQUZA06"), balances);
  EXPECT_EQ(records("OBRUA04").size(), S::movements().size());
  for (std::string_view code : {"OQUZA07", "OBRUA06", "OBRUA05", "OMYZA05", "FDULX04"}) {
    EXPECT_TRUE(records(code).empty()) << code;
  }
  const std::string log = oquz::testing::read_bytes(root_ / "log" / "errors.log");
  EXPECT_NE(log.find(told), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(LargestValues, UnheldAmount,
                         ::testing::Values(Unheld{"AbsurdPercentage", "9999999999999.99", "1000.00", "0.00",
                                                  "INCENTIVE-AMOUNT"},
                                           Unheld{"LargestBalance", "10.00", "9999999999999.99", "1000.00",
                                                  "ACCOUNT-BALANCE"}),
                         [](const ::testing::TestParamInfo<Unheld>& info) { return std::string(info.param.what); });

TEST_F(IncentiveRunTest, AMissingRateOpensNoReportAndBeginsNoTransaction) {
  load_sample_day();
  load("OBRUA01", {data::product("0001104840", ' ')});
  load("FDULA16", {data::rate(41, "0001", "840", 20261130)});  // OWIBA01 has none
  store_->inject_fault(recman::FaultRule{"", 19, Status::kIoError, 1});
  run();
  EXPECT_EQ(get(core::ca::kErrorFlag), "1");
  EXPECT_TRUE(begin_still_refused(*store_));
  EXPECT_TRUE(records("SGIXA01").empty());
  EXPECT_TRUE(text_lines().empty());
  EXPECT_EQ(get(core::ca::kMessageCode), "000001951");
}

TEST_F(IncentiveRunTest, UnderTheCallersTransactionNoTransacCallAndTheSwitchStays) {
  load_sample_day();
  set(core::ca::kTransactionSwitch, "2");
  store_->inject_fault(recman::FaultRule{"", 19, Status::kIoError, 1});
  run();
  EXPECT_EQ(get(core::ca::kErrorFlag), "0");
  EXPECT_EQ(get(core::ca::kTransactionSwitch), "2");
  EXPECT_TRUE(begin_still_refused(*store_));
  EXPECT_EQ(records("OQUZA07").size(), 4u);
}

// Two runs of the loaded program: the first (training) fails after crediting
// the last account of office 002, group 002/102; the second starts in that
// same office and group and posts only its own credit, under the office's
// posting office and the group's product account.
TEST_F(IncentiveRunTest, ASecondRunInTheSameProcessStartsFromItsOwnReset) {
  std::vector<data::Account> accounts = S::accounts();
  load_sample_day(&accounts);
  load("SVEBA05", {data::office("0001", "002", "OFICINA NORTE", "P02")});

  // First run: only A5, failing at its account update.
  data::Loader loader(*store_, settings_);
  set(core::ca::kEnvironment, "2");
  const std::vector<std::string> all_drivers = records("OQUZA05");
  {
    std::vector<std::string> only_a5{data::incentive_account(S::a5)};
    // The driver file of the first run holds A5 alone.
    ASSERT_EQ(store_->remove(paths_.map(data::file_path(settings_, "OQUZA05"))->canonical), Status::kOk);
    loader.load("OQUZA05", only_a5);
  }
  fault("OBRUA02", 3, Status::kIoError);
  run();
  ASSERT_EQ(get(core::ca::kErrorFlag), "1");
  // The aborted run's text report is withdrawn with it.
  EXPECT_TRUE(text_lines().empty());

  // Second run, another moment, production: A4 and A5 of office 002.
  clock_.set("20261201", "09000000");
  set(core::ca::kEnvironment, "1");
  set(core::ca::kErrorFlag, "0");
  ASSERT_EQ(store_->remove(paths_.map(data::file_path(settings_, "OQUZA05"))->canonical), Status::kOk);
  loader.load("OQUZA05", {data::incentive_account(S::a4), data::incentive_account(S::a5)});
  run();
  ASSERT_EQ(get(core::ca::kErrorFlag), "0");

  const std::vector<std::string> legs = records("FDULX04");
  ASSERT_EQ(legs.size(), 2u);
  const std::string zero_point_fifty = hex("000000000000050C");
  for (const std::string& capture : legs) {
    const std::string leg = capture.substr(8, 404);
    EXPECT_EQ(leg.substr(7, 3), "002");   // MOVEMENT-CODE: the group's office
    EXPECT_EQ(leg.substr(10, 3), "P02");  // MOVEMENT-OFFICE: the office record's
    EXPECT_EQ(leg.substr(104, 8), zero_point_fifty);
  }
  EXPECT_EQ(legs[0].substr(8 + 34, 30), "0001AH00000000000000000000220A");
  EXPECT_EQ(legs[1].substr(8 + 34, 30), "0001IN000000000000000000005102");

  const std::vector<std::string> lines = spool_lines();
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[1].find("PRACTICAS"), std::string::npos);
  // Only the second run's text report stands, in production.
  const std::vector<std::string> text = text_lines();
  ASSERT_EQ(text.size(), 11u);
  EXPECT_EQ(text[1].find("PRACTICAS"), std::string::npos);
}

// After a complete run, a second run of the same date finds no month to
// credit again: no new record, leg or line.
TEST_F(IncentiveRunTest, ASecondRunOfTheSameDateCreditsNothingTwice) {
  load_sample_day();
  set(core::ca::kProcessDate, "20261115");
  run();
  ASSERT_EQ(get(core::ca::kErrorFlag), "0");
  ASSERT_EQ(records("OQUZA07").size(), 4u);
  std::vector<std::vector<std::string>> before;
  const std::vector<std::string_view> codes{"OBRUA02", "OBRUA04", "OQUZA06", "OQUZA07",
                                            "OBRUA05", "OBRUA06", "OMYZA05", "FDULX04"};
  for (std::string_view code : codes) before.push_back(records(code));

  clock_.set("20261201", "09000000");
  make_runtime();
  run();
  ASSERT_EQ(get(core::ca::kErrorFlag), "0");
  for (std::size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(records(codes[i]), before[i]) << codes[i];
  EXPECT_TRUE(spool_lines().empty());
}

// A child process running the incentive run over a few hundred accounts,
// killed at random points: the store passes its integrity check and holds
// either no credit of the run or all of them.
TEST(IncentiveRunCrash, AKilledRunLeavesAllOrNothing) {
  constexpr int kAccounts = 400;
  std::mt19937 random(20261130);
  int complete = 0, untouched = 0;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    oquz::testing::TempDir dir("oquz_incentive_crash");
    const suite::Settings settings =
        suite::parse_settings(suite::default_settings_text() + std::string(kPostingTable), dir.path());
    host::PathMapper paths(host::DriveMap{dir.path(), settings.drives});
    {
      recman::RecordManager store(dir.path() / "store.db", paths);
      data::Loader loader(store, settings);
      loader.write_dictionary();
      std::vector<std::string> drivers, savings, balances;
      for (int n = 0; n < kAccounts; ++n) {
        const std::string number = std::to_string(10000000 + n);
        const std::string key = data::account_key(n % 2 == 0 ? "001" : "002", "101", "000", number);
        drivers.push_back(data::incentive_account(key));
        savings.push_back(data::savings_account({.key = key, .kind = static_cast<char>('0' + n % 4)}));
        balances.push_back(data::balance(key, 20261001, "100.00", "90.00"));
      }
      loader.load("OQUZA05", drivers);
      loader.load("OBRUA02", savings);
      loader.load("OQUZA06", balances);
      loader.load("OQUZA04", {data::parameters({.key = "0001101000"})});
      loader.load("OBRUA01", {data::product("0001101000", 'S')});
    }

    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipe_fds[0]);
      host::FixedClock clock("20261201", "08150000");
      recman::RecordManager store(dir.path() / "store.db", paths);
      host::Runtime runtime(clock, paths);
      auto services = register_all(runtime, store, settings);
      std::vector<suite::CommonAreaValue> values{{"CA-PROCESS-DATE", "20261130", ""}};
      std::vector<char> common = suite::build_common_area(settings, clock, values);
      (void)!::write(pipe_fds[1], "x", 1);
      const std::array<Area, 1> args{Area(common)};
      runtime.run("OQUZT06A", host::Params(args));
      ::_exit(core::text_equals(core::at(ConstArea(common), core::ca::kErrorFlag), "0") ? 0 : 1);
    }
    ::close(pipe_fds[1]);
    char c;
    ASSERT_EQ(::read(pipe_fds[0], &c, 1), 1);
    ::close(pipe_fds[0]);
    ::usleep(std::uniform_int_distribution<int>(30'000, 110'000)(random));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    EXPECT_EQ(oquz::testing::integrity_check(dir.path() / "store.db"), "ok");

    recman::RecordManager store(dir.path() / "store.db", paths);
    auto count = [&](std::string_view code) {
      std::string path = data::file_path(settings, code);
      const auto mapped = paths.map(ConstArea(path.data(), path.size()));
      int n = 0;
      if (store.exists(mapped->canonical)) {
        EXPECT_EQ(store.for_each_record(mapped->canonical, 0, [&](ConstArea) { return ++n, true; }), Status::kOk);
      }
      return n;
    };
    const int histories = count("OQUZA07");
    const int movements = count("OBRUA04");
    EXPECT_TRUE(histories == 0 || histories == kAccounts) << histories;
    EXPECT_EQ(movements, histories);
    EXPECT_EQ(count("FDULX04"), histories == 0 ? 0 : 8);
    (histories == 0 ? untouched : complete) += 1;
  }
  std::cout << "complete runs " << complete << ", runs that left nothing " << untouched << "\n";
}

}  // namespace
}  // namespace oquz::programs::testing
