// Gregorian calendar dates as YYYYMMDD numbers and day counts.
#include "core/calendar.hpp"

#include <algorithm>

namespace oquz::core {
namespace {

// Days before the start of each month of a common year.
constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Whole years before this one at 365 days, plus a leap day for every 4th, less every 100th, plus
// every 400th. Year 1 gives 0, which makes 0001-01-01 day 0.
std::int64_t days_before_year(std::int64_t year) {
  const std::int64_t y = year - 1;
  return y * 365 + y / 4 - y / 100 + y / 400;
}

// The month needs no test of its own: days_in_month gives 0 outside 1 to 12, so no day can pass.
bool is_valid(Date date) {
  return date.year >= 1 && date.year <= 9999 && date.day >= 1 && date.day <= days_in_month(date.year, date.month);
}

}  // namespace

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
      return 31;
    case 4: case 6: case 9: case 11:
      return 30;
    case 2:
      return is_leap_year(year) ? 29 : 28;
    default:
      return 0;
  }
}

std::optional<Date> to_date(std::uint32_t yyyymmdd) {
  const Date date{year_of(yyyymmdd), month_of(yyyymmdd), day_of_month(yyyymmdd)};
  if (!is_valid(date)) return std::nullopt;
  return date;
}

bool is_valid_date(std::uint32_t yyyymmdd) { return to_date(yyyymmdd).has_value(); }

// The parts are not checked; 2024, 2, 30 gives 20240230.
std::uint32_t to_yyyymmdd(Date date) {
  return static_cast<std::uint32_t>(date.year) * 10000 + static_cast<std::uint32_t>(date.month) * 100 +
         static_cast<std::uint32_t>(date.day);
}

Date last_day_of_month(Date date) { return Date{date.year, date.month, days_in_month(date.year, date.month)}; }

// December 9999 gives year 10000, outside the valid range; the result is not checked.
Date first_of_next_month(Date date) {
  return date.month == 12 ? Date{date.year + 1, 1, 1} : Date{date.year, date.month + 1, 1};
}

// Likewise, January of year 1 gives year 0.
Date first_of_previous_month(Date date) {
  return date.month == 1 ? Date{date.year - 1, 12, 1} : Date{date.year, date.month - 1, 1};
}

std::int64_t day_number(Date date) {
  // A month outside 1-12 is taken as the nearest real one, never as an index
  // outside the table.
  const int month = std::clamp(date.month, 1, 12);
  std::int64_t days = days_before_year(date.year) + kDaysBeforeMonth[month - 1] + (date.day - 1);
  // The table counts a common year, so from March on a leap year needs one day more.
  if (month > 2 && is_leap_year(date.year)) ++days;
  return days;
}

std::optional<Date> from_day_number(std::int64_t number) {
  if (number < 0 || number >= days_before_year(10000)) return std::nullopt;
  // The year: an estimate from the mean year, corrected by at most a step.
  std::int64_t year = number * 400 / 146097 + 1;
  while (days_before_year(year) > number) --year;
  while (days_before_year(year + 1) <= number) ++year;
  int remaining = static_cast<int>(number - days_before_year(year));
  int month = 1;
  // REMAINING counts from 0, hence >=: 59 leaves 28 after January, which is 29 February in 2024
  // but 1 March in 2023. It is less than the year's length, so the loop ends by December.
  while (remaining >= days_in_month(static_cast<int>(year), month)) {
    remaining -= days_in_month(static_cast<int>(year), month);
    ++month;
  }
  return Date{static_cast<int>(year), month, remaining + 1};
}

std::int64_t days_between(Date a, Date b) { return day_number(b) - day_number(a); }

std::optional<Date> add_days(Date date, std::int64_t days) {
  const std::int64_t max_span = days_before_year(10000);
  // Tested before the addition, so that a huge DAYS cannot overflow the sum; from_day_number then
  // checks the exact range.
  if (days > max_span || days < -max_span) return std::nullopt;
  return from_day_number(day_number(date) + days);
}

}  // namespace oquz::core
