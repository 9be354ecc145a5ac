// Gregorian dates: leap years, month lengths, validity and day counts.
#include "core/calendar.hpp"

#include <gtest/gtest.h>

namespace oquz::core {
namespace {

// Checks the date functions against fixed cases first and then against each other, day by day from
// 1999 to the end of 2400. Dates appear in two forms, the packed number YYYYMMDD and the Date
// structure, with to_date and to_yyyymmdd leading from one to the other. Day counts rest on a
// running number that is 0 on 1 January of year 1.
TEST(Calendar, LeapYears) {
  struct Case {
    int year;
    bool leap;
  } cases[] = {{1900, false}, {2000, true}, {2024, true}, {2023, false}, {2100, false}, {2400, true}, {1600, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(is_leap_year(c.year), c.leap) << c.year;
    EXPECT_EQ(days_in_month(c.year, 2), c.leap ? 29 : 28) << c.year;
  }
  const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) EXPECT_EQ(days_in_month(2023, month), lengths[month - 1]);
  // A month outside 1 to 12 has no days instead of being an error.
  EXPECT_EQ(days_in_month(2023, 0), 0);
  EXPECT_EQ(days_in_month(2023, 13), 0);
}

TEST(Calendar, ValidDates) {
  // The limits are included: 10101 is 1 January of year 1, and 99991231 is the last date with a
  // four-digit year.
  for (std::uint32_t good : {20240229u, 20000229u, 20231231u, 19000228u, 10101u, 99991231u}) {
    EXPECT_TRUE(is_valid_date(good)) << good;
  }
  // Here 101 would be 1 January of year 0, and 100000101 the same day of year 10000.
  for (std::uint32_t bad : {20230229u, 19000229u, 20231301u, 20230001u, 20230100u, 20230431u, 0u, 101u, 100000101u}) {
    EXPECT_FALSE(is_valid_date(bad)) << bad;
  }
  EXPECT_EQ(to_date(20240315), (Date{2024, 3, 15}));
  EXPECT_EQ(to_yyyymmdd(Date{2024, 3, 5}), 20240305u);
}

TEST(Calendar, PartsOfADate) {
  EXPECT_EQ(day_of_month(20240315), 15);
  EXPECT_EQ(year_month(20240315), 202403u);
  EXPECT_EQ(year_of(20240315), 2024);
  EXPECT_EQ(month_of(20240315), 3);
  EXPECT_EQ(last_day_of_month(Date{2024, 2, 10}), (Date{2024, 2, 29}));
  EXPECT_EQ(last_day_of_month(Date{1900, 2, 1}), (Date{1900, 2, 28}));
  EXPECT_EQ(first_of_next_month(Date{2023, 12, 31}), (Date{2024, 1, 1}));
  EXPECT_EQ(first_of_next_month(Date{2024, 2, 29}), (Date{2024, 3, 1}));
  EXPECT_EQ(first_of_previous_month(Date{2024, 1, 15}), (Date{2023, 12, 1}));
}

TEST(Calendar, DayCounts) {
  EXPECT_EQ(day_number(Date{1, 1, 1}), 0);
  EXPECT_EQ(days_between(Date{2024, 1, 1}, Date{2025, 1, 1}), 366);
  EXPECT_EQ(days_between(Date{2023, 1, 1}, Date{2024, 1, 1}), 365);
  EXPECT_EQ(days_between(Date{1900, 2, 28}, Date{1900, 3, 1}), 1);
  EXPECT_EQ(days_between(Date{2000, 2, 28}, Date{2000, 3, 1}), 2);
  // The count is signed: going back from March to February of a leap year gives -29.
  EXPECT_EQ(days_between(Date{2024, 3, 1}, Date{2024, 2, 1}), -29);
  EXPECT_EQ(add_days(Date{2024, 2, 28}, 1), (Date{2024, 2, 29}));
  EXPECT_EQ(add_days(Date{2024, 12, 31}, 1), (Date{2025, 1, 1}));
  EXPECT_EQ(add_days(Date{2024, 1, 1}, -1), (Date{2023, 12, 31}));
  // A step outside years 1 to 9999 gives no value.
  EXPECT_FALSE(add_days(Date{9999, 12, 31}, 1).has_value());
  EXPECT_FALSE(add_days(Date{1, 1, 1}, -1).has_value());
  // Every day of four centuries goes to its number and back.
  std::int64_t number = day_number(Date{1999, 1, 1});
  // The number grows by one while the date moves by month lengths, so the two are reached
  // independently. The assertions stop at the first mismatch, which would otherwise be repeated
  // for each later day.
  for (Date date{1999, 1, 1}; date.year < 2401; ++number) {
    ASSERT_EQ(day_number(date), number);
    ASSERT_EQ(from_day_number(number), date);
    date = date.day < days_in_month(date.year, date.month) ? Date{date.year, date.month, date.day + 1}
                                                             : first_of_next_month(date);
  }
}

}  // namespace
}  // namespace oquz::core
