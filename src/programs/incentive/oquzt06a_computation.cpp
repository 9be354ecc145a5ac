// The incentive computations: months, day table, averages, incentives and
// the totals per account kind (see oquzt06a_computation.hpp).
#include "programs/incentive/oquzt06a_computation.hpp"

#include <algorithm>

#include "core/calendar.hpp"

namespace oquz::programs::oquzt06a {

namespace {

using core::Decimal;

// The month's last day, or 0 when DATE's month is not 01-12 or its day lies
// past that last day (day 00 is accepted: it starts the month on day 1).
int last_day_if_valid(std::uint32_t date) {
  const int last = core::days_in_month(core::year_of(date), core::month_of(date));
  if (last == 0 || core::day_of_month(date) > last) return 0;
  return last;
}

std::uint32_t with_day(std::uint32_t date, int day) { return date / 100 * 100 + static_cast<std::uint32_t>(day); }

// AMOUNT x PERCENTAGE / 100, rounded to the amount's two decimals. Dividing
// by 100 is two more decimals of the percentage, so the product is exact
// until the one rounding.
// nullopt when the result cannot be held in an amount.
std::optional<Decimal> percent_of(Decimal amount, Decimal percentage) {
  const Decimal fraction(percentage.units(), percentage.scale() + 2);
  const std::optional<Decimal> result =
      core::multiply_checked(amount, fraction, kAmountScale, core::Rounding::kHalfAwayFromZero);
  if (!result || !core::fits_digits(*result, kAmountDigits)) return std::nullopt;
  return result;
}

constexpr std::string_view kIncentiveAmount = "INCENTIVE-AMOUNT";

Decimal magnitude(Decimal value) { return value.is_negative() ? -value : value; }

}  // namespace

bool is_credit_code(std::string_view code) {
  return std::find(kCreditMovementCodes.begin(), kCreditMovementCodes.end(), code) != kCreditMovementCodes.end();
}

std::uint32_t first_of_next_month(std::uint32_t date) {
  const int month = core::month_of(date);
  const std::uint32_t year = static_cast<std::uint32_t>(core::year_of(date));
  if (month >= 12) return (year + 1) % 10000 * 10000 + 101;
  return year * 10000 + static_cast<std::uint32_t>(month + 1) * 100 + 1;
}

std::optional<AveragingMonth> month_to_average(std::uint32_t next_period_start, std::uint32_t process_date) {
  const int last = last_day_if_valid(next_period_start);
  if (last == 0) return std::nullopt;
  AveragingMonth month;
  month.period_start = next_period_start;
  month.period_end = with_day(next_period_start, last);
  month.start_day = core::day_of_month(next_period_start);
  month.last_day = last;
  // A month that has not ended by the processing date is not averaged yet.
  if (month.period_end > process_date) return std::nullopt;
  return month;
}

DayTable::DayTable(const AveragingMonth& month) : month_(month) {}

bool DayTable::add(const SavingsMovement& movement) {
  if (movement.date > month_.period_end) return false;
  const int day = core::day_of_month(movement.date);
  // Only a day of this month has an entry.
  if (core::year_month(movement.date) != core::year_month(month_.period_end) || day < 1 || day > month_.last_day) {
    return true;
  }
  Entry& entry = entries_[static_cast<std::size_t>(day - 1)];
  if (is_credit_code(movement.code)) {
    add_held(entry.credits, movement.amount, "DAY-CREDITS");
  } else {
    add_held(entry.debits, movement.amount, "DAY-DEBITS");
  }
  return true;
}

void DayTable::add_held(Decimal& sum, Decimal added, std::string_view field) {
  // Both hold 15 digits: their sum is exact in 64 bits.
  const Decimal result = sum + added;
  if (core::fits_digits(result, kAmountDigits)) {
    sum = result;
  } else if (unheld_.empty()) {
    unheld_ = field;
  }
}

Decimal DayTable::walk(Decimal opening_balance) {
  // The opening balance stands at the start day (day 1 for "00"); from day
  // 1 on, each day's movements change its balance, which is carried into
  // the next day.
  const int start = std::clamp(month_.start_day, 1, month_.last_day);
  entries_[static_cast<std::size_t>(start - 1)].balance = opening_balance;
  Decimal sum(0, kAmountScale);
  for (int day = 1; day <= month_.last_day; ++day) {
    Entry& entry = entries_[static_cast<std::size_t>(day - 1)];
    add_held(entry.balance, entry.credits - entry.debits, "DAY-BALANCE");
    entries_[static_cast<std::size_t>(day)].balance = entry.balance;
    // At most 31 balances of 15 digits: exact in 64 bits.
    sum += entry.balance;
  }
  return sum;
}

std::optional<BalanceIncentive> average_and_incentive(DayTable& table, Decimal period_end_balance,
                                                      Decimal last_average, Decimal increase_percentage) {
  const AveragingMonth& month = table.month();
  const Decimal sum = table.walk(period_end_balance);
  // The average of the day balances, truncated toward zero.
  const Decimal average =
      *core::divide(sum, Decimal::from_integer(month.last_day), kAmountScale, core::Rounding::kTruncate);
  BalanceIncentive result;
  result.unheld = table.unheld();
  if (!result.unheld.empty()) return result;
  if (average < last_average) return std::nullopt;

  result.previous_average = last_average;
  result.average = average;
  const Decimal growth = average - last_average;
  const std::optional<Decimal> incentive =
      core::fits_digits(growth, kAmountDigits) ? percent_of(growth, increase_percentage) : std::nullopt;
  if (!incentive && result.unheld.empty()) result.unheld = kIncentiveAmount;
  result.incentive = incentive.value_or(Decimal(0, kAmountScale));
  // The percentage field is also the largest incentive paid.
  if (result.incentive > increase_percentage) result.incentive = magnitude(increase_percentage);
  result.period_end_balance = table.balance(month.last_day);
  result.period_end_date = month.period_end;
  result.next_period_start = first_of_next_month(month.period_end);
  return result;
}

std::optional<OpeningMonth> opening_month(std::uint32_t account_opening_date) {
  const int last = last_day_if_valid(account_opening_date);
  if (last == 0) return std::nullopt;
  return OpeningMonth{with_day(account_opening_date, last), first_of_next_month(account_opening_date)};
}

OpeningIncentive opening_incentive(const OpeningMonth& month, const SavingsMovement& deposit,
                                   Decimal opening_percentage) {
  OpeningIncentive result;
  result.deposit = deposit.amount;
  const std::optional<Decimal> incentive = percent_of(deposit.amount, opening_percentage);
  result.incentive = incentive.value_or(Decimal(0, kAmountScale));
  if (!incentive) result.unheld = kIncentiveAmount;
  result.incentive_date = deposit.date;
  result.period_end_date = month.period_end;
  result.next_period_start = month.next_period_start;
  result.percentage_used = magnitude(opening_percentage);
  return result;
}

bool KindTotals::add(char account_kind, Decimal amount) {
  if (account_kind < '0' || account_kind >= '0' + kKinds) return true;
  Decimal& total = totals_[static_cast<std::size_t>(account_kind - '0')];
  const Decimal sum = total + amount;
  if (!core::fits_digits(sum, kAmountDigits)) return false;
  total = sum;
  return true;
}

bool KindTotals::all_zero() const {
  return std::all_of(totals_.begin(), totals_.end(), [](const Decimal& total) { return total.is_zero(); });
}

void KindTotals::clear() { totals_.fill(Decimal(0, kAmountScale)); }

}  // namespace oquz::programs::oquzt06a
