// The host's library routines, its clock and the bounded retry.
#include <gtest/gtest.h>

#include "host/clock.hpp"
#include "host/path_mapper.hpp"
#include "host/retry.hpp"
#include "host/routines.hpp"
#include "temp_dir.hpp"

namespace oquz::host::testing {
namespace {

// Each case gives a field, a length and the field afterwards. With length 7 in the second case,
// "c:\oquz" changes and "\file.dat" keeps its lower case.
TEST(ToUpper, UpperCasesOnlyAsciiLettersOfTheGivenLengthWithinTheField) {
  struct Case {
    std::string field;
    std::uint16_t length;
    std::string expected;
  };
  // The last case holds characters that lie just outside the letter ranges: '`' and '{' around a
  // to z, '@' and '[' around A to Z. The byte 0xf1 is not ASCII and must stay as it is.
  const std::vector<Case> cases = {
      {"oquza05 ", 8, "OQUZA05 "},
      {"c:\\oquz\\file.dat", 7, "C:\\OQUZ\\file.dat"},
      {"abc", 0, "abc"},
      {"abc", 500, "ABC"},  // never beyond the field
      {"a\xf1z{`~@[", 8, "A\xf1Z{`~@["},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::vector<char> storage(c.field.begin(), c.field.end());
    // With length 500 on a field of 3 bytes, a routine that trusted the length would turn this 'q'
    // into 'Q'.
    storage.push_back('q');  // the byte after the field
    EXPECT_EQ(to_upper(Area(storage.data(), c.field.size()), c.length), 0);
    EXPECT_EQ(std::string(storage.data(), c.field.size()), c.expected);
    EXPECT_EQ(storage.back(), 'q');
  }
}

TEST(CreateDir, MakesTheMappedFolderWithItsParentsAndRefusesEscapes) {
  TempDir dir;
  const PathMapper paths(DriveMap{dir.path() / "inst", {}, 'C'});
  // Callers hand over fixed-size fields, so the path is followed by spaces up to 200 bytes. These
  // must not become part of the folder name.
  auto field = [](std::string text) {
    text.resize(200, ' ');
    return text;
  };
  const std::string folder = field("c:\\tarq\\textos\\12345678");
  EXPECT_EQ(create_dir(paths, ConstArea(folder.data(), folder.size())), kDirMade);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "inst/drives/C/TARQ/TEXTOS/12345678"));
  EXPECT_EQ(create_dir(paths, ConstArea(folder.data(), folder.size())), kDirExists);

  // From inst/drives/C/TARQ the three steps up lead to inst, so plain resolution would make
  // inst/OUTSIDE. The refusal has to come before anything is made on disk.
  const std::string escape = field("C:\\TARQ\\..\\..\\..\\OUTSIDE");
  EXPECT_EQ(create_dir(paths, ConstArea(escape.data(), escape.size())), kDirRefused);
  const std::string blank = field("");
  EXPECT_EQ(create_dir(paths, ConstArea(blank.data(), blank.size())), kDirRefused);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "OUTSIDE"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "inst/OUTSIDE"));

  // PLAIN is a file where a folder is needed. The path itself is allowed, so the answer is a
  // failure and not a refusal.
  write_bytes(dir.path() / "inst/drives/C/PLAIN", "x");
  const std::string over_file = field("C:\\PLAIN\\SUB");
  EXPECT_EQ(create_dir(paths, ConstArea(over_file.data(), over_file.size())), kDirFailed);
}

TEST(Clock, FixedClockAnswersWhatItWasSetToAndRefusesWhatIsNotEightDigits) {
  FixedClock clock("20261226", "23595999");
  EXPECT_EQ(std::string(clock.date().data(), 8), "20261226");
  EXPECT_EQ(std::string(clock.time().data(), 8), "23595999");
  clock.set("20270101", "00000001");
  EXPECT_EQ(std::string(clock.date().data(), 8), "20270101");
  EXPECT_EQ(std::string(clock.time().data(), 8), "00000001");
  EXPECT_THROW(clock.set("2026122", "00000000"), std::invalid_argument);
  EXPECT_THROW(clock.set("20261226", "0000000a"), std::invalid_argument);
  // The second refused call carried a valid date, 20261226. Still reading 20270101 shows that both
  // values are checked before either is stored.
  EXPECT_EQ(std::string(clock.date().data(), 8), "20270101");
}

TEST(Clock, SystemClockAnswersEightDigitsInRange) {
  SystemClock clock;
  const Digits8 date = clock.date();
  const Digits8 time = clock.time();
  for (char c : date) EXPECT_TRUE(c >= '0' && c <= '9');
  for (char c : time) EXPECT_TRUE(c >= '0' && c <= '9');
  // Characters 4 and 5 hold the month: "20261226" gives 1 * 10 + 2 = 12. The system clock moves
  // between runs, so only ranges can be checked.
  const int month = (date[4] - '0') * 10 + (date[5] - '0');
  const int hour = (time[0] - '0') * 10 + (time[1] - '0');
  EXPECT_TRUE(month >= 1 && month <= 12);
  EXPECT_TRUE(hour >= 0 && hour <= 23);
}

TEST(Retry, PausesGrowToTheirCeilingAndTheLoopGivesUpWithinItsBudget) {
  FakeWaiter waiter;
  int attempts = 0;
  // The comma operator counts the attempt and then yields 84, which the last argument always marks
  // as worth a retry. Only the budget can end this loop.
  const int outcome = retry(RetryPolicy{}, waiter, [&] { return ++attempts, 84; }, [](int status) { return status == 84; });
  EXPECT_EQ(outcome, 84);  // the status given up on goes back to the caller
  EXPECT_LE(waiter.slept(), std::chrono::milliseconds(30'000));
  EXPECT_GT(waiter.slept(), std::chrono::milliseconds(30'000 - 200));
  // The loop ends on an attempt and not on a pause: 153 pauses add up to 29,910 ms, and one more
  // would pass 30,000.
  EXPECT_EQ(attempts, waiter.sleeps() + 1);
  // 10 + 20 + 40 + 80 + 160 = 310 ms in five pauses, then 200 ms each.
  EXPECT_EQ(waiter.sleeps(), 5 + (30'000 - 310) / 200);
}

TEST(Retry, StopsAtTheFirstOutcomeThatNeedsNoRetryAndFollowsThePolicy) {
  FakeWaiter waiter;
  int attempts = 0;
  // Attempts 1 to 3 give 80 and the fourth gives 0, so there are three pauses.
  const int outcome = retry(RetryPolicy{}, waiter, [&] { return ++attempts < 4 ? 80 : 0; },
                            [](int status) { return status == 80; });
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(attempts, 4);
  EXPECT_EQ(waiter.slept(), std::chrono::milliseconds(10 + 20 + 40));

  FakeWaiter short_waiter;
  // The pause stays at 5 ms. Two pauses make 10 ms, a third would make 15 and pass the budget of
  // 12, so there are three attempts.
  const RetryPolicy policy{std::chrono::milliseconds(5), std::chrono::milliseconds(5), std::chrono::milliseconds(12)};
  attempts = 0;
  retry(policy, short_waiter, [&] { return ++attempts; }, [](int) { return true; });
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(short_waiter.slept(), std::chrono::milliseconds(10));

  // A zero budget tries once and never pauses.
  FakeWaiter no_wait;
  attempts = 0;
  retry(RetryPolicy{std::chrono::milliseconds(0), std::chrono::milliseconds(0), std::chrono::milliseconds(0)}, no_wait,
        [&] { return ++attempts; }, [](int) { return true; });
  EXPECT_EQ(attempts, 1);
  EXPECT_EQ(no_wait.sleeps(), 0);
}

}  // namespace
}  // namespace oquz::host::testing
