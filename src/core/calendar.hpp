// Calendar dates of the Gregorian calendar (a year divisible by 100 is a
// leap year only when it is divisible by 400), held as the 8-digit number
// YYYYMMDD that the files and the common area carry, with the few helpers
// the report programs need: validity, days in a month, day of the month,
// year and month, and a count of days for spans and averages.
#pragma once

#include <cstdint>
#include <optional>

namespace oquz::core {

struct Date {
  int year = 0;   // 1 to 9999
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to days_in_month(year, month)

  friend constexpr bool operator==(const Date&, const Date&) = default;
  friend constexpr auto operator<=>(const Date&, const Date&) = default;
};

bool is_leap_year(int year);
// 28 to 31; 0 for a month outside 1 to 12.
int days_in_month(int year, int month);

// True when YYYYMMDD names a real day of years 1 to 9999.
bool is_valid_date(std::uint32_t yyyymmdd);
// The date's parts, nullopt when it is not a real day.
std::optional<Date> to_date(std::uint32_t yyyymmdd);
std::uint32_t to_yyyymmdd(Date date);

// The parts of an 8-digit date, valid or not: DD, YYYYMM, YYYY, MM.
constexpr int day_of_month(std::uint32_t yyyymmdd) { return static_cast<int>(yyyymmdd % 100); }
constexpr std::uint32_t year_month(std::uint32_t yyyymmdd) { return yyyymmdd / 100; }
constexpr int year_of(std::uint32_t yyyymmdd) { return static_cast<int>(yyyymmdd / 10000); }
constexpr int month_of(std::uint32_t yyyymmdd) { return static_cast<int>(yyyymmdd / 100 % 100); }
// YYYYMMDD as the number DDMMYYYY (the order a date picture prints and the
// suite's date service takes), and back.
constexpr std::uint32_t to_day_month_year(std::uint32_t yyyymmdd) {
  return yyyymmdd % 100 * 1'000'000 + yyyymmdd / 100 % 100 * 10'000 + yyyymmdd / 10'000 % 10'000;
}
constexpr std::uint32_t from_day_month_year(std::uint32_t ddmmyyyy) {
  return ddmmyyyy % 10'000 * 10'000 + ddmmyyyy / 10'000 % 100 * 100 + ddmmyyyy / 1'000'000 % 100;
}
static_assert(to_day_month_year(20230105) == 5012023 && from_day_month_year(5012023) == 20230105);

// The last day of the date's month (20240215 gives 20240229).
Date last_day_of_month(Date date);
// The first day of the next month, and of the previous one.
Date first_of_next_month(Date date);
Date first_of_previous_month(Date date);

// A running count of days (day 0 is 0001-01-01), for spans between dates;
// DATE is expected to be a real day.
std::int64_t day_number(Date date);
// The date of a day number; nullopt outside years 1 to 9999.
std::optional<Date> from_day_number(std::int64_t number);
// Days from A to B (negative when B is before A).
std::int64_t days_between(Date a, Date b);
// DATE moved by DAYS; nullopt outside years 1 to 9999.
std::optional<Date> add_days(Date date, std::int64_t days);

}  // namespace oquz::core
