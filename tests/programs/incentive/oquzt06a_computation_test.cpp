// What the incentive run pays one account: the month it averages, the day
// table and the average of a month's movements, the balance incentive and
// its bound, the opening incentive, and the totals per account kind.
#include "programs/incentive/oquzt06a_computation.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace oquz::programs::oquzt06a {
namespace {

using core::Decimal;

// The result of the parse is dereferenced unchecked, so a text passed here must be a well-formed
// amount.
Decimal amount(const char* text) { return *Decimal::parse(text); }

// The account of every case: its balance at the end of the month before,
// the average of its last credited month, a 2.50 % incentive (so at most
// 2.50 paid), and the day of the run.
struct Account {
  // Dates are numbers in year, month, day order. With both defaults the month averaged is January
  // 2026, which ended long before the run; a case that moves one date must keep the month's end on
  // or before the other to get a result.
  std::uint32_t next_period_start = 20260101;
  Decimal period_end_balance = amount("1000.00");
  // Equal to the default balance, so without movements the growth is zero, and a case that changes
  // only the movements has a growth of its new average less 1000.00.
  Decimal last_average = amount("1000.00");
  Decimal increase_percentage = amount("2.50");
  std::uint32_t process_date = 20261130;
};

struct Movement {
  std::uint32_t date;
  const char* code;
  const char* amount;
};

// The month scan and AVERAGE-AND-INCENTIVE over MOVEMENTS in key order;
// nullopt when there is no month or nothing is credited.
std::optional<BalanceIncentive> credit(const Account& account, const std::vector<Movement>& movements) {
  // A missing month and an average that fell both end as nullopt, so a case that expects nothing
  // cannot tell the two apart. MonthsThatAreNotAveraged checks the missing month by itself.
  const auto month = month_to_average(account.next_period_start, account.process_date);
  if (!month) return std::nullopt;
  DayTable table(*month);
  for (const Movement& m : movements) {
    // A false from add means the movement lies after the month, and the scan stops there. That is
    // why the movements must come in date order: one of the month placed behind a later date would
    // never reach the table.
    if (!table.add(SavingsMovement{m.date, m.code, amount(m.amount)})) break;
  }
  return average_and_incentive(table, account.period_end_balance, account.last_average,
                               account.increase_percentage);
}

TEST(IncentiveComputation, BalanceIncentiveOfOneMonth) {
  struct Case {
    const char* what;
    Account account;
    std::vector<Movement> movements;
    // With nullptr here the columns after it are not compared, so they hold only fillers. An
    // average equal to the last one is no such case: it is credited with a zero incentive.
    const char* average;    // nullptr: nothing credited
    const char* incentive;
    const char* period_end_balance;
    std::uint32_t period_end;
    std::uint32_t next_start;
  } cases[] = {
      {"no movement: the average is the balance, a zero incentive", {}, {},
       "1000.00", "0.00", "1000.00", 20260131, 20260201},
      {"a credit code raises every day from its day on; .775 rounds up", {}, {{20260101, "18", "31.00"}},
       "1031.00", "0.78", "1031.00", 20260131, 20260201},
      {"half a month at a higher balance; .375 rounds up", {}, {{20260117, "05", "31.00"}},
       "1015.00", "0.38", "1031.00", 20260131, 20260201},
      {"any other code lowers it: the average fell, nothing credited", {}, {{20260101, "02", "31.00"}},
       nullptr, nullptr, nullptr, 0, 0},
      {"movements of one day in any order: average equal, zero credited", {},
       {{20260116, "02", "40.00"}, {20260116, "27", "25.00"}, {20260116, "01", "15.00"}},
       "1000.00", "0.00", "1000.00", 20260131, 20260201},
      {"the bound: 2.5 % of 3,100.00 is 77.50, paid 2.50", {}, {{20260101, "01", "3100.00"}},
       "4100.00", "2.50", "4100.00", 20260131, 20260201},
      {"at the bound exactly: 2.5 % of 100.00", {}, {{20260101, "01", "100.00"}},
       "1100.00", "2.50", "1100.00", 20260131, 20260201},
      {"a movement after the month ends the scan", {},
       {{20260131, "01", "31.00"}, {20260201, "01", "999.00"}},
       "1001.00", "0.03", "1031.00", 20260131, 20260201},
      {"a negative average is truncated toward zero",
       {.period_end_balance = amount("-10.00"), .last_average = amount("-20.00")}, {{20260131, "02", "0.01"}},
       "-10.00", "0.25", "-10.01", 20260131, 20260201},
      {"a positive average is truncated", {.period_end_balance = amount("0.00"), .last_average = amount("0.00")},
       {{20260131, "01", "1.00"}}, "0.03", "0.00", "1.00", 20260131, 20260201},
      {"February 2024 averages 29 days", {.next_period_start = 20240201}, {{20240229, "01", "29.00"}},
       "1001.00", "0.03", "1029.00", 20240229, 20240301},
      {"February 2023 averages 28 days", {.next_period_start = 20230201}, {{20230228, "01", "28.00"}},
       "1001.00", "0.03", "1028.00", 20230228, 20230301},
      {"February 2100 is no leap year: 28 days", {.next_period_start = 21000201, .process_date = 21000301}, {{21000228, "01", "28.00"}},
       "1001.00", "0.03", "1028.00", 21000228, 21000301},
      {"February 2000 is a leap year: 29 days", {.next_period_start = 20000201}, {{20000229, "01", "29.00"}},
       "1001.00", "0.03", "1029.00", 20000229, 20000301},
      {"December moves on to January of the next year", {.next_period_start = 20251201}, {},
       "1000.00", "0.00", "1000.00", 20251231, 20260101},
      {"a start day 00 starts the month on day 1", {.next_period_start = 20260100}, {{20260101, "18", "31.00"}},
       "1031.00", "0.78", "1031.00", 20260131, 20260201},
      {"a movement dated day 00 adds to no day", {.next_period_start = 20260100}, {{20260100, "18", "500.00"}},
       "1000.00", "0.00", "1000.00", 20260131, 20260201},
      {"31 balances of fifteen digits are summed wider, then divided",
       {.period_end_balance = amount("9999999999999.99"), .last_average = amount("9999999999999.99")}, {},
       "9999999999999.99", "0.00", "9999999999999.99", 20260131, 20260201},
      {"the month that ends on the processing date is averaged", {.next_period_start = 20261101}, {},
       "1000.00", "0.00", "1000.00", 20261130, 20261201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = credit(c.account, c.movements);
    if (c.average == nullptr) {
      EXPECT_FALSE(result.has_value());
      continue;
    }
    // An assertion that stops the test, because the lines below dereference the result.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->average.to_string(), c.average);
    EXPECT_EQ(result->incentive.to_string(), c.incentive);
    // The old average is handed back unchanged beside the new one.
    EXPECT_EQ(result->previous_average, c.account.last_average);
    // This is the balance after the last day's movements, not the average: 31.00 credited on
    // January 17 leaves 1031.00 here against an average of 1015.00.
    EXPECT_EQ(result->period_end_balance.to_string(), c.period_end_balance);
    EXPECT_EQ(result->period_end_date, c.period_end);
    EXPECT_EQ(result->next_period_start, c.next_start);
  }
}

// A start date must be a real day of a real month, and that month must have ended by the
// processing date. November 2026 is refused on the 29th, though the cases above average it on the
// 30th. Day 00 is the one irregular day that is accepted, also above.
TEST(IncentiveComputation, MonthsThatAreNotAveraged) {
  struct Case {
    const char* what;
    std::uint32_t next_period_start;
    std::uint32_t process_date;
  } cases[] = {
      {"a record just created", 0, 20261130},
      {"month 00", 20260001, 20261130},
      {"month 13", 20261301, 20261130},
      {"day past the month's end", 20260230, 20261130},
      {"day 29 of February 2100", 21000229, 21001231},
      {"day 32", 20260132, 20261130},
      {"the month has not ended", 20261101, 20261129},
      {"the month has not begun", 20261201, 20261130},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(month_to_average(c.next_period_start, c.process_date).has_value()) << c.what;
  }
  const auto month = month_to_average(20240229, 20261130);
  ASSERT_TRUE(month.has_value());  // the last day of a leap February is a day of it
  EXPECT_EQ(month->period_end, 20240229u);
  // The start day is kept as given and not reset to 1, even when it is the month's last day.
  EXPECT_EQ(month->start_day, 29);
}

TEST(IncentiveComputation, DayTableEntries) {
  // A leap February, so the table has 29 days and the carry after them falls on index 30.
  DayTable table(*month_to_average(20240201, 20261130));
  // Credits of one day add up, 10.00 + 5.00 = 15.00. Code 30 is no credit code, so its 2.00 goes
  // to the debits of the same day.
  EXPECT_TRUE(table.add({20240205, "18", amount("10.00")}));
  EXPECT_TRUE(table.add({20240205, "18", amount("5.00")}));
  EXPECT_TRUE(table.add({20240205, "30", amount("2.00")}));
  // True only tells the caller to go on scanning; it does not mean that an amount was entered. Had
  // the 70.00 been counted, the sum of the walk below would be higher.
  EXPECT_TRUE(table.add({20240131, "01", amount("70.00")}));  // not this month: no entry
  EXPECT_FALSE(table.add({20240301, "01", amount("1.00")}));  // after the month: the scan is over
  EXPECT_EQ(table.credits(5), amount("15.00"));
  EXPECT_EQ(table.debits(5), amount("2.00"));
  // The walk starts from the opening balance it is given and returns the sum of the daily
  // balances: 4 x 100.00 + 25 x 113.00 = 3225.00, where 113.00 is 100.00 + 15.00 - 2.00. The
  // balances read below rest on that opening balance, so the walk has to come first.
  EXPECT_EQ(table.walk(amount("100.00")), amount("3225.00"));  // 4 days of 100.00, 25 of 113.00
  EXPECT_EQ(table.balance(4), amount("100.00"));
  EXPECT_EQ(table.balance(29), amount("113.00"));
  EXPECT_EQ(table.balance(30), amount("113.00"));  // the carry of the last day
}

// The opening incentive is a plain percentage of the deposit, with no average and no bound. Half
// cents go away from zero: 1.00 at 0.50 % is 0.005 and pays 0.01, while 0.49 % gives 0.0049 and
// pays 0.00.
TEST(IncentiveComputation, OpeningIncentive) {
  struct Case {
    std::uint32_t opening_date;
    const char* deposit;
    const char* percentage;
    const char* incentive;
    std::uint32_t period_end;
    std::uint32_t next_start;
  } cases[] = {
      {20260115, "1000.00", "1.50", "15.00", 20260131, 20260201},
      {20261215, "1000.00", "1.50", "15.00", 20261231, 20270101},
      {20260110, "1.00", "0.50", "0.01", 20260131, 20260201},      // .005 rounds away from zero
      {20260110, "1.00", "0.49", "0.00", 20260131, 20260201},
      {20260110, "1.00", "-0.50", "-0.01", 20260131, 20260201},    // and so does -.005
      {20260110, "100000.00", "5.00", "5000.00", 20260131, 20260201},  // no bound
      {20240210, "10.00", "1.00", "0.10", 20240229, 20240301},
      {21000210, "10.00", "1.00", "0.10", 21000228, 21000301},     // 2100 is no leap year
      {20000210, "10.00", "1.00", "0.10", 20000229, 20000301},
      {20260200, "10.00", "1.00", "0.10", 20260228, 20260301},     // day 00 still names the month
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opening_date);
    const auto month = opening_month(c.opening_date);
    ASSERT_TRUE(month.has_value());
    const OpeningIncentive result =
        opening_incentive(*month, SavingsMovement{20260105, "01", amount(c.deposit)}, amount(c.percentage));
    EXPECT_EQ(result.incentive.to_string(), c.incentive);
    EXPECT_EQ(result.deposit, amount(c.deposit));
    // The deposit is dated January 5 in each case, whatever the opening date, which shows that the
    // incentive date comes from the movement and the period dates from the opening month.
    EXPECT_EQ(result.incentive_date, 20260105u);
    EXPECT_EQ(result.period_end_date, c.period_end);
    EXPECT_EQ(result.next_period_start, c.next_start);
    // The percentage reported carries no sign, even in the case of -0.50 % whose incentive is
    // -0.01.
    EXPECT_FALSE(result.percentage_used.is_negative());
  }
  // Refused are zero, month 13, February 31, February 29 of a common year and month 00. Day 00 is
  // not among them, since the table above accepts it.
  for (std::uint32_t bad : {0u, 20261315u, 20260231u, 21000229u, 20260001u}) {
    EXPECT_FALSE(opening_month(bad).has_value()) << bad;
  }
}

TEST(IncentiveComputation, CreditCodesAndDateSteps) {
  for (const char* code : {"01", "05", "06", "18", "21", "22", "25", "27"}) EXPECT_TRUE(is_credit_code(code)) << code;
  // The code must match in its full length: neither "1" nor "011" passes for "01".
  for (const char* code : {"02", "00", "  ", "1", "011"}) EXPECT_FALSE(is_credit_code(code)) << code;
  EXPECT_EQ(first_of_next_month(20260131), 20260201u);
  // The day plays no part in the step, so the 15th leads to the same date as the 31st would.
  EXPECT_EQ(first_of_next_month(20261215), 20270101u);
  // The step gives 100000101, nine digits; without the leading one 00000101 is left, which is 101
  // as a number.
  EXPECT_EQ(first_of_next_month(99991231), 101u);  // eight digits kept
}

TEST(IncentiveComputation, KindTotals) {
  KindTotals totals;
  EXPECT_TRUE(totals.all_zero());
  EXPECT_TRUE(totals.add('1', amount("2.50")));
  EXPECT_TRUE(totals.add('1', amount("0.25")));
  EXPECT_TRUE(totals.add('3', amount("1.00")));
  // A kind without a total is still accepted and its amount is left out. False is kept for a total
  // that would overflow, so a caller must not read true as "added".
  EXPECT_TRUE(totals.add('4', amount("9.00")));  // no total of its own
  EXPECT_TRUE(totals.add(' ', amount("9.00")));
  EXPECT_EQ(totals.total(0), amount("0"));
  EXPECT_EQ(totals.total(1), amount("2.75"));
  EXPECT_EQ(totals.total(2), amount("0"));
  EXPECT_EQ(totals.total(3), amount("1.00"));
  EXPECT_FALSE(totals.all_zero());
  // A total that its 15 digits cannot hold is refused and stays.
  EXPECT_TRUE(totals.add('2', amount("9999999999999.99")));
  // The sum would be 10000000000000.00, sixteen digits. The refused amount leaves the total as it
  // was, and the next line checks that.
  EXPECT_FALSE(totals.add('2', amount("0.01")));
  EXPECT_EQ(totals.total(2), amount("9999999999999.99"));
  totals.clear();
  EXPECT_TRUE(totals.all_zero());
  // A zero credit leaves the totals zero.
  EXPECT_TRUE(totals.add('0', amount("0.00")));
  EXPECT_TRUE(totals.all_zero());
}

// The largest amounts the fields hold: what fits is computed exactly, what
// an amount field cannot hold is named.
TEST(IncentiveComputation, AmountsPastTheirFieldsAreNamed) {
  // April 2026 ends on the processing date itself, the earliest day on which it can be averaged,
  // so the dereference holds.
  const AveragingMonth month = *month_to_average(20260401, 20260430);
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> movements;  // code, amount
    const char* opening_balance;
    const char* last_average;
    const char* percentage;
    // Name of the first field that could not hold its amount, empty when all of them could.
    std::string_view unheld;
    const char* incentive;
  } cases[] = {
      {"largest balance, no growth", {}, "9999999999999.99", "9999999999999.99", "100.00", "", "0.00"},
      {"largest growth, bounded by the percentage", {}, "9999999999999.99", "0.00", "1.00", "", "1.00"},
      {"absurd percentage", {}, "1000.00", "0.00", "9999999999999.99", "INCENTIVE-AMOUNT", nullptr},
      {"growth past 15 digits", {}, "9999999999999.99", "-9999999999999.99", "1.00", "INCENTIVE-AMOUNT", nullptr},
      {"a day's credits", {{"01", "9999999999999.99"}, {"01", "0.01"}}, "0.00", "0.00", "1.00", "DAY-CREDITS", nullptr},
      {"a day's debits", {{"02", "9999999999999.99"}, {"02", "0.01"}}, "0.00", "0.00", "1.00", "DAY-DEBITS", nullptr},
      {"a day's balance", {{"01", "9999999999999.99"}}, "0.01", "0.00", "1.00", "DAY-BALANCE", nullptr},
  };
  // The growth and the unbounded incentive must fit as well as the amount paid. 1000.00 at
  // 9999999999999.99 % is 99999999999999.90 and is named, although the bound of 9999999999999.99
  // would fit. A growth of 19999999999999.98 is named too, although 1 % of it would fit.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DayTable table(month);
    for (const auto& [code, value] : c.movements) {
      // The add that overflows a day's credits or debits still returns true; the overflow shows
      // only in the result of average_and_incentive.
      ASSERT_TRUE(table.add(SavingsMovement{20260410, code, amount(value)}));
    }
    const auto result = average_and_incentive(table, amount(c.opening_balance), amount(c.last_average),
                                              amount(c.percentage));
    // A field that overflowed still yields a result, not nullopt, so a caller has to look at
    // unheld before it uses the amounts.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->unheld, c.unheld);
    if (c.incentive != nullptr) {
      EXPECT_EQ(result->incentive, amount(c.incentive));
    }
  }
  const OpeningMonth opening = *opening_month(20260415);
  EXPECT_EQ(opening_incentive(opening, SavingsMovement{20260415, "01", amount("9999999999999.99")}, amount("100.00"))
                .incentive,
            amount("9999999999999.99"));
  // At 100.00 % the incentive equals the deposit and just fits. At 100.01 % it would be
  // 10000999999999.99, sixteen digits, so the field is named.
  EXPECT_EQ(opening_incentive(opening, SavingsMovement{20260415, "01", amount("9999999999999.99")}, amount("100.01"))
                .unheld,
            "INCENTIVE-AMOUNT");
}

}  // namespace
}  // namespace oquz::programs::oquzt06a
