// What the incentive run pays each account, as pure computations over typed
// values (no file, no clock): the month to average, the day table built from
// that month's savings movements, the average balance and the balance
// incentive, the opening incentive from the account's first deposit, the
// totals per account kind that the accounting entries post, and the date
// steps between them.
//
// Two incentives exist. The opening incentive is paid once, a percentage of
// the account's first credit-type movement. The balance incentive is paid
// month by month: the average of the month's day balances is compared with
// the average of the last credited month, and a percentage of the growth is
// paid (bounded by the percentage field itself); a month whose average fell
// pays nothing and is averaged again at the next run.
//
// Dates are the 8-digit YYYYMMDD numbers of the records; amounts carry two
// decimals; percentages too (2.50 is 2.5 %). A rounded result goes half away
// from zero to two decimals; the average is truncated toward zero. Every
// amount is held in 15 digits (S9(13)V99): a computation whose amount would
// need more names the amount it cannot hold ("unheld"), and the run fails
// rather than keep a wrong one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/decimal.hpp"

namespace oquz::programs::oquzt06a {

inline constexpr int kAmountScale = 2;
inline constexpr int kAmountDigits = 15;

// The movement codes that raise the balance (credits); every other code
// lowers it.
inline constexpr std::array<std::string_view, 8> kCreditMovementCodes{"01", "05", "06", "18",
                                                                      "21", "22", "25", "27"};
bool is_credit_code(std::string_view code);

// One savings movement as the scans read it: SAVINGS-MOVEMENT-DATE,
// SAVINGS-MOVEMENT-CODE (2 characters), SAVINGS-MOVEMENT-AMOUNT.
struct SavingsMovement {
  std::uint32_t date = 0;
  std::string_view code;
  core::Decimal amount;
};

// The first day of the month after DATE's month (month + 1, after December
// the next year), kept to eight digits as the date fields hold it.
std::uint32_t first_of_next_month(std::uint32_t date);

// The calendar month that one run averages for an account.
struct AveragingMonth {
  std::uint32_t period_start = 0;  // NEXT-PERIOD-START
  std::uint32_t period_end = 0;    // PERIOD-END-DATE: its month's last day
  int start_day = 0;               // PERIOD-START-DAY, 0 to the last day
  int last_day = 0;                // 28 to 31: the day balances averaged
};

// The month of NEXT-PERIOD-START, or nullopt ("no month", the account is not
// averaged) when its month is not 01-12 (as in a record the run has just
// created, "00000000"), its day lies past its month's end, or the month has
// not ended by PROCESS-DATE (its last day is later).
std::optional<AveragingMonth> month_to_average(std::uint32_t next_period_start, std::uint32_t process_date);

// The day table of one month: per day the balance at the end of the day,
// the sum of its credit-type movements and the sum of the others; entries
// past the last day receive the carry of the last.
class DayTable {
 public:
  static constexpr int kEntries = 35;

  explicit DayTable(const AveragingMonth& month);

  // False when the movement ends the month's scan (dated after the month's
  // last day). A movement of the month adds to its day's credits or debits;
  // one whose day is outside 1 to the last day adds to no entry.
  bool add(const SavingsMovement& movement);
  // The first day field that could not hold its sum ("DAY-CREDITS",
  // "DAY-DEBITS", "DAY-BALANCE"), or empty.
  std::string_view unheld() const { return unheld_; }

  const AveragingMonth& month() const { return month_; }
  // Day D's entry, 1 to kEntries.
  core::Decimal balance(int day) const { return entries_.at(day - 1).balance; }
  core::Decimal credits(int day) const { return entries_.at(day - 1).credits; }
  core::Decimal debits(int day) const { return entries_.at(day - 1).debits; }

  // Walks the month from OPENING_BALANCE (the balance at the end of the
  // month before: PERIOD-END-BALANCE) placed at the month's start day, each
  // day's balance carried into the next; answers the sum of the day
  // balances of days 1 to the last day (wider than any one balance).
  core::Decimal walk(core::Decimal opening_balance);

 private:
  struct Entry {
    core::Decimal balance{0, kAmountScale};
    core::Decimal credits{0, kAmountScale};
    core::Decimal debits{0, kAmountScale};
  };
  // SUM + ADDED into SUM when FIELD holds it; otherwise FIELD is unheld.
  void add_held(core::Decimal& sum, core::Decimal added, std::string_view field);

  AveragingMonth month_;
  std::array<Entry, kEntries> entries_;
  std::string_view unheld_;
};

// A credited balance incentive, with what the run stores and prints of it.
struct BalanceIncentive {
  core::Decimal previous_average;    // LAST-AVERAGE before the credit
  core::Decimal average;             // AVERAGE-BALANCE: the month's average
  core::Decimal incentive;           // INCENTIVE-AMOUNT credited
  core::Decimal period_end_balance;  // the balance at the month's last day
  std::uint32_t period_end_date = 0;    // PERIOD-END-DATE: the date printed and stored
  std::uint32_t next_period_start = 0;  // the month after
  // The amount that could not be held (a day field of the table, or
  // "INCENTIVE-AMOUNT"): nothing is to be credited. Empty otherwise.
  std::string_view unheld;
};

// AVERAGE-AND-INCENTIVE over a filled day table: the average of the month
// truncated to two decimals; when it is not below LAST_AVERAGE, the growth
// times INCREASE_PERCENTAGE / 100 rounded, and no more than the percentage
// itself (taken positive). nullopt when the average fell: nothing is
// credited and the period stays. A result with UNHELD set when an amount on
// the way cannot be held.
std::optional<BalanceIncentive> average_and_incentive(DayTable& table, core::Decimal period_end_balance,
                                                      core::Decimal last_average,
                                                      core::Decimal increase_percentage);

// The month of the account's opening, for the opening incentive.
struct OpeningMonth {
  std::uint32_t period_end = 0;         // PERIOD-END-DATE: the opening month's last day
  std::uint32_t next_period_start = 0;  // the first day of the month after
};

// nullopt (no opening incentive) when ACCOUNT_OPENING_DATE's month is not
// 01-12 or its day lies past its month's end.
std::optional<OpeningMonth> opening_month(std::uint32_t account_opening_date);

// A credited opening incentive.
struct OpeningIncentive {
  core::Decimal deposit;    // the opening deposit: PERIOD-END-BALANCE and LAST-AVERAGE
  core::Decimal incentive;  // INCENTIVE-AMOUNT credited
  std::uint32_t incentive_date = 0;     // INCENTIVE-DATE: the deposit's date, printed
  std::uint32_t period_end_date = 0;    // the opening month's last day, stored
  std::uint32_t next_period_start = 0;  // the month after the opening month
  core::Decimal percentage_used;        // OPENING-PERCENTAGE-USED: the percentage, positive
  std::string_view unheld;              // "INCENTIVE-AMOUNT" when it cannot be held; empty otherwise
};

// The opening incentive of DEPOSIT (the account's first credit-type
// movement): DEPOSIT's amount times OPENING_PERCENTAGE / 100 rounded; no
// bound applies.
OpeningIncentive opening_incentive(const OpeningMonth& month, const SavingsMovement& deposit,
                                   core::Decimal opening_percentage);

// KIND-TOTAL: the incentives credited since the last posting, one total per
// ACCOUNT-KIND "0" to "3".
class KindTotals {
 public:
  static constexpr int kKinds = 4;

  // A kind other than "0" to "3" adds to no total. False, nothing added,
  // when the total could not hold the sum.
  [[nodiscard]] bool add(char account_kind, core::Decimal amount);
  // KIND: 0 to 3.
  core::Decimal total(int kind) const { return totals_.at(static_cast<std::size_t>(kind)); }
  bool all_zero() const;
  void clear();

 private:
  std::array<core::Decimal, kKinds> totals_{core::Decimal{0, kAmountScale}, core::Decimal{0, kAmountScale},
                                            core::Decimal{0, kAmountScale}, core::Decimal{0, kAmountScale}};
};

}  // namespace oquz::programs::oquzt06a
