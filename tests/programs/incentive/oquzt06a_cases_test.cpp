// The incentive run's cases over one account of product 101 (an incentive
// record of October with a period-end balance of 100.00 and a last average
// of 90.00, so a credit of 1.00): what passes an account over, the savings
// account read through OBRUA110, an account that takes no movement, the line
// mark, a December credit, the gates of the entry legs and the closing run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "oquzt06a_fixture.hpp"

namespace oquz::programs::testing {
namespace {

using recman::Status;

// The same key serves the savings account, the incentive account and the balance, so the run can
// find one from the other.
const std::string kKey = data::account_key("001", "101", "000", "00000099");

// One row of the table. The account function edits the savings account before it is loaded;
// arrange works on the loaded files; check looks at the result. The first two do nothing by
// default, while check has no default and must be given, as calling an empty std::function throws.
struct Case {
  std::string name;
  std::function<void(data::Account&)> account = [](data::Account&) {};
  std::function<void(IncentiveRunTest&)> arrange = [](IncentiveRunTest&) {};
  // What is expected of the run.
  std::function<void(IncentiveRunTest&)> check;
};
// GoogleTest finds this function by its name and prints the case's name in place of the raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The using declarations make these members public here, because the table's lambdas are not
// members of the class. The lambdas receive an IncentiveRunTest, since Case is declared before
// this class, and reach the members through as_case.
class IncentiveRunCase : public IncentiveRunTest, public ::testing::WithParamInterface<Case> {
 public:
  using IncentiveRunTest::fault;
  using IncentiveRunTest::get;
  using IncentiveRunTest::load;
  using IncentiveRunTest::records;
  using IncentiveRunTest::set;
  using IncentiveRunTest::settings_;
  using IncentiveRunTest::spool_lines;
  recman::RecordManager* store() { return store_.get(); }
  std::string canonical(std::string_view code) { return paths_.map(data::file_path(settings_, code))->canonical; }

  // Loads a complete set for one account: driver, savings account, parameters, product and
  // balance. Only the savings account takes the case's edits beyond the key.
  void load_one(const data::Account& account) {
    load("OQUZA05", {data::incentive_account(account.key)});
    load("OBRUA02", {data::savings_account(account)});
    load("OQUZA04", {data::parameters({.key = "0001101000"})});
    load("OBRUA01", {data::product("0001101000", 'S')});
    load("OQUZA06", {data::balance(account.key, 20261001, "100.00", "90.00")});
  }
};

// The static cast is valid only because the table is instantiated for IncentiveRunCase alone; the
// object behind the reference has to be one.
IncentiveRunCase& as_case(IncentiveRunTest& test) { return static_cast<IncentiveRunCase&>(test); }

data::Account base_account() { return {.key = kKey, .name = "CASO", .kind = '0', .balance = "100.00"}; }

// Passing an account over is not an error: the flag stays "0", and the run leaves no history,
// movement, entry leg or printed line.
void expect_passed_over(IncentiveRunTest& test) {
  IncentiveRunCase& t = as_case(test);
  EXPECT_EQ(t.get(core::ca::kErrorFlag), "0");
  for (std::string_view code : {"OQUZA07", "OBRUA04", "FDULX04"}) EXPECT_TRUE(t.records(code).empty()) << code;
  EXPECT_TRUE(t.spool_lines().empty());
}

void expect_credited(IncentiveRunTest& test) {
  IncentiveRunCase& t = as_case(test);
  EXPECT_EQ(t.get(core::ca::kErrorFlag), "0");
  EXPECT_EQ(t.records("OQUZA07").size(), 1u);
  // One credited account prints ten lines, headings included.
  EXPECT_EQ(t.spool_lines().size(), 10u);
}

// The savings account as the run left it, in OBRUA02 or OBRUA110.
std::string account_after(IncentiveRunTest& test, std::string_view code = "OBRUA02") {
  // With no record, or more than one, the result is an empty string. It matches no expected
  // account, and substr past its end throws, so the case fails either way.
  const std::vector<std::string> accounts = as_case(test).records(code);
  return accounts.size() == 1 ? accounts[0] : std::string();
}

// The order matters: the account is edited before loading, and arrange comes after it, so that it
// can add faults, change settings or replace a file that is already there.
TEST_P(IncentiveRunCase, Runs) {
  data::Account account = base_account();
  GetParam().account(account);
  load_one(account);
  GetParam().arrange(*this);
  run();
  GetParam().check(*this);
}

// Packed decimal in eight bytes: 15 digits and the sign C, with two decimals. The digits 100 are
// thus 1.00, the credit, and 10100 in the checks below is the balance of 101.00.
const std::string kOneUnit = hex("000000000000100C");

INSTANTIATE_TEST_SUITE_P(
    Table, IncentiveRunCase,
    ::testing::Values(
        Case{.name = "EmptyDriverFile",
             .arrange =
                 [](IncentiveRunTest& t) {
                   // The driver file does hold a record; answering operation 9 with end of file
                   // makes it look empty to the run.
                   as_case(t).fault("OQUZA05", 9, Status::kEndOfFile);
                 },
             .check =
                 [](IncentiveRunTest& t) {
                   expect_passed_over(t);
                   EXPECT_EQ(account_after(t), data::savings_account(base_account()));
                 }},
        Case{.name = "ExclusionOfEightNines",
             .account = [](data::Account& a) { a.exclusion_date = "99999999"; },
             .check =
                 [](IncentiveRunTest& t) {
                   expect_passed_over(t);
                   data::Account a = base_account();
                   a.exclusion_date = "99999999";
                   EXPECT_EQ(account_after(t), data::savings_account(a));  // not even rewritten
                 }},
        Case{.name = "Exclusion99990000IsCredited",
             .account = [](data::Account& a) { a.exclusion_date = "99990000"; },
             .check =
                 [](IncentiveRunTest& t) {
                   expect_credited(t);
                   // The exclusion date, bytes 281 to 288, is cleared to zeros with the credit.
                   // Only eight nines keep the account out.
                   EXPECT_EQ(account_after(t).substr(281, 8), "00000000");
                 }},
        Case{.name = "SavingsAccountMissing",
             .arrange = [](IncentiveRunTest& t) { as_case(t).fault("OBRUA02", 5, Status::kNotFound); },
             .check = expect_passed_over},
        Case{.name = "DriverReReadMissing",
             .arrange = [](IncentiveRunTest& t) { as_case(t).fault("OQUZA05", 5, Status::kNotFound); },
             .check = expect_passed_over},
        Case{.name = "ParametersMissing",
             .arrange = [](IncentiveRunTest& t) { as_case(t).fault("OQUZA04", 5, Status::kNotFound); },
             .check = expect_passed_over},
        Case{.name = "ProductMissing",
             .arrange = [](IncentiveRunTest& t) { as_case(t).fault("OBRUA01", 5, Status::kNotOpen); },
             .check = expect_passed_over},
        Case{.name = "ReadThroughObrua110",
             .arrange =
                 [](IncentiveRunTest& t) {
                   IncentiveRunCase& c = as_case(t);
                   // Exactly this calling option moves the savings account to OBRUA110. Both files
                   // are loaded with the same record, so the one that changes shows which was
                   // used.
                   c.set(core::ca::kCallingOption, "FDuLT131");
                   c.load("OBRUA110", {data::savings_account(base_account())});
                 },
             .check =
                 [](IncentiveRunTest& t) {
                   expect_credited(t);
                   // OBRUA110 holds the credit; OBRUA02's copy is left as it was.
                   EXPECT_EQ(account_after(t, "OBRUA110").substr(265, 8), hex("000000000010100C"));
                   EXPECT_EQ(account_after(t), data::savings_account(base_account()));
                 }},
        Case{.name = "OtherCallingOptionReadsObrua02",
             .arrange =
                 [](IncentiveRunTest& t) {
                   IncentiveRunCase& c = as_case(t);
                   // One more character is enough to miss the option: the whole field is compared,
                   // not its beginning.
                   c.set(core::ca::kCallingOption, "FDuLT131X");
                   c.load("OBRUA110", {data::savings_account(base_account())});
                 },
             .check =
                 [](IncentiveRunTest& t) {
                   expect_credited(t);
                   EXPECT_EQ(account_after(t).substr(265, 8), hex("000000000010100C"));
                   EXPECT_EQ(account_after(t, "OBRUA110"), data::savings_account(base_account()));
                 }},
        Case{.name = "AmountTwoZeroTakesNoMovement",
             .account = [](data::Account& a) { a.amount_2 = "0.00"; },
             .check =
                 [](IncentiveRunTest& t) {
                   IncentiveRunCase& c = as_case(t);
                   // Neither the movement nor the history, nor the two files beside them, receive
                   // a record.
                   for (std::string_view code : {"OBRUA04", "OQUZA07", "OBRUA06", "OBRUA05"}) {
                     EXPECT_TRUE(c.records(code).empty()) << code;
                   }
                   const std::string after = account_after(t);
                   // The balance still rises from 100.00 to 101.00, so the account is updated even
                   // though no movement is written.
                   EXPECT_EQ(after.substr(265, 8), hex("000000000010100C"));  // balance
                   EXPECT_EQ(after.substr(249, 8), kOneUnit);                  // amount 1
                   EXPECT_EQ(after.substr(289, 8), hex("000000000000000C"));  // amount 3 unchanged
                   // The period moves on as well, from the loaded 20261001 to 20261101.
                   EXPECT_EQ(c.records("OQUZA06")[0].substr(21, 8), "20261101");
                   // The entry legs do not depend on the movement either: both are sent.
                   EXPECT_EQ(c.records("FDULX04").size(), 2u);
                 }},
        Case{.name = "LineMarkXTakesNoLine",
             .account = [](data::Account& a) { a.line_mark = 'X'; },
             .check =
                 [](IncentiveRunTest& t) {
                   expect_credited(t);
                   // The mark X holds back only the line in OBRUA06; the credit itself is
                   // complete, and the mark stays as it was.
                   EXPECT_TRUE(as_case(t).records("OBRUA06").empty());
                   EXPECT_EQ(account_after(t)[344], 'X');
                 }},
        Case{.name = "LineMarkSBecomesL",
             .account = [](data::Account& a) { a.line_mark = 'S'; },
             .check =
                 [](IncentiveRunTest& t) {
                   expect_credited(t);
                   EXPECT_EQ(as_case(t).records("OBRUA06").size(), 1u);
                   // Once the line is written, the mark S turns into L.
                   EXPECT_EQ(account_after(t)[344], 'L');
                 }},
        Case{.name = "DecemberCreditsIntoJanuary",
             .arrange =
                 [](IncentiveRunTest& t) {
                   IncentiveRunCase& c = as_case(t);
                   c.set(core::ca::kProcessDate, "20261231");
                   data::Loader loader(*c.store(), c.settings_);
                   // The October balance from load_one has to go first, or it would remain beside
                   // the December one. ASSERT leaves only this lambda, not the whole test.
                   ASSERT_EQ(c.store()->remove(c.canonical("OQUZA06")), Status::kOk);
                   loader.load("OQUZA06", {data::balance(kKey, 20261201, "100.00", "90.00")});
                 },
             .check =
                 [](IncentiveRunTest& t) {
                   expect_credited(t);
                   const std::vector<std::string> movements = as_case(t).records("OBRUA04");
                   ASSERT_EQ(movements.size(), 1u);
                   // The movement is dated the first day of the next month, and from December that
                   // also changes the year: 20261231 gives 20270101.
                   EXPECT_EQ(movements[0].substr(21, 8), "20270101");
                   // The history keeps the process date itself, so the two records of one credit
                   // carry different dates.
                   EXPECT_EQ(as_case(t).records("OQUZA07")[0].substr(42, 8), "20261231");
                 }},
        Case{.name = "KindOneAloneSendsLegsThreeAndFour",
             .account = [](data::Account& a) { a.kind = '1'; },
             .check =
                 [](IncentiveRunTest& t) {
                   const std::vector<std::string> legs = as_case(t).records("FDULX04");
                   ASSERT_EQ(legs.size(), 2u);
                   // The fields of a leg start after its first 8 bytes, hence 8 + 34. This kind
                   // sends two legs, and their order in the file is checked too.
                   EXPECT_EQ(legs[0].substr(8 + 34, 30), "0001AH00000000000000000000210A");
                   EXPECT_EQ(legs[1].substr(8 + 34, 30), "0001IN000000000000000000005101");
                   // The leg carries the credit of 1.00, not the new balance.
                   EXPECT_EQ(legs[0].substr(8 + 104, 8), kOneUnit);
                 }},
        Case{.name = "AKindOutsideTheFourIsCreditedButNotPosted",
             .account = [](data::Account& a) { a.kind = '7'; },
             .check =
                 [](IncentiveRunTest& t) {
                   expect_credited(t);
                   // An unknown kind affects posting only: the account is credited and printed,
                   // yet no leg is sent and no error is raised.
                   EXPECT_TRUE(as_case(t).records("FDULX04").empty());
                 }},
        Case{.name = "ClosingRunNamesItsPoster",
             .arrange =
                 [](IncentiveRunTest& t) {
                   IncentiveRunCase& c = as_case(t);
                   c.set(core::ca::kRunName, "CIERRE AUTOMATICO");
                   // The poster's name is taken from entry 'Z' of the settings, which must be set
                   // before the run starts.
                   c.settings_.program_names['Z'] = "FDULZ99 ";
                 },
             .check =
                 [](IncentiveRunTest& t) {
                   const std::vector<std::string> legs = as_case(t).records("FDULX04");
                   ASSERT_EQ(legs.size(), 2u);
                   // Both legs name the poster in bytes 430 to 437.
                   for (const std::string& leg : legs) EXPECT_EQ(leg.substr(430, 8), "FDULZ99 ");
                 }},
        Case{.name = "ClosingRunNameWithMoreIsNotTheClosingRun",
             .arrange =
                 [](IncentiveRunTest& t) {
                   IncentiveRunCase& c = as_case(t);
                   c.set(core::ca::kRunName, "CIERRE AUTOMATICO 2");
                   // Entry 'Z' is set here too, so a run name matched only by its beginning would
                   // show up as FDULZ99 in the legs.
                   c.settings_.program_names['Z'] = "FDULZ99 ";
                 },
             .check =
                 [](IncentiveRunTest& t) {
                   const std::vector<std::string> legs = as_case(t).records("FDULX04");
                   ASSERT_EQ(legs.size(), 2u);
                   // Any run name other than the exact closing name leaves the usual poster,
                   // FDULA02.
                   for (const std::string& leg : legs) EXPECT_EQ(leg.substr(430, 8), "FDULA02 ");
                 }}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Without a [posting] table no leg is sent, and the totals do not reach a
// later group.
class IncentiveRunWithoutPosting : public IncentiveRunTest {
 protected:
  // The argument false builds the installation without the posting table.
  IncentiveRunWithoutPosting() : IncentiveRunTest(false) {}
};

TEST_F(IncentiveRunWithoutPosting, SendsNoLeg) {
  load_sample_day();
  run();
  EXPECT_EQ(get(core::ca::kErrorFlag), "0");
  // The four credits are made in full, so the missing table holds back the legs alone.
  EXPECT_EQ(records("OQUZA07").size(), 4u);
  EXPECT_TRUE(records("FDULX04").empty());
}

// The SQL run-time module is located once per loading of the program (the
// first run also meets the file creator, which locates it once itself).
TEST_F(IncentiveRunWithoutPosting, LocatesTheSqlRunTimeModuleOncePerLoading) {
  // Counts afresh at each call, as the list of locates grows from run to run.
  const auto located = [&] { return std::count(runtime_->locates().begin(), runtime_->locates().end(), "odbcrw32"); };
  run();
  const auto after_first = located();
  // Only a lower bound, because the file creator's own locate is counted with the run's; the
  // checks below compare against this number.
  EXPECT_GE(after_first, 1);
  run();
  EXPECT_EQ(located(), after_first);
  runtime_->cancel("OQUZT06A");
  run();
  // Only OQUZT06A is cancelled. The creator stays loaded and does not locate the module again, so
  // the count rises by exactly one.
  EXPECT_EQ(located(), after_first + 1);
}

}  // namespace
}  // namespace oquz::programs::testing
