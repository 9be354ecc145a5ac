// The numeric pictures of report lines: amounts, counts, dates and times as
// the reports print them.
#include "core/edit_mask.hpp"

#include <gtest/gtest.h>

namespace oquz::core {
namespace {

TEST(EditMask, PicturesOfTheReports) {
  struct Case {
    const char* picture;
    const char* value;
    const char* printed;
  } cases[] = {
      // Blank when zero; thousands commas suppressed with the leading zeros.
      {"ZZ,ZZZ,ZZZ,ZZZ.ZZ", "0", "                 "},
      {"ZZ,ZZZ,ZZZ,ZZZ.ZZ", "1234.50", "         1,234.50"},
      {"ZZ,ZZZ,ZZZ,ZZZ.ZZ", "-1234.50", "         1,234.50"},  // no sign position: the magnitude
      {"ZZ,ZZZ,ZZZ,ZZZ.ZZ", "0.40", "              .40"},
      {"ZZZ,ZZZ,ZZZ,ZZZ,ZZZ.ZZ", "1000000000000", "  1,000,000,000,000.00"},
      {"Z,ZZZ,ZZZ,ZZZ,ZZZ.ZZ", "999999999999999.99", "9,999,999,999,999.99"},  // high-order digits dropped
      {"ZZZZ,ZZZ,ZZZ,ZZZ,ZZZ.ZZ", "123456789012345.67", " 123,456,789,012,345.67"},
      // A floating minus sign just left of the first digit shown.
      {"--,---,--9.99", "-1234.50", "    -1,234.50"},
      {"--,---,--9.99", "1234.50", "     1,234.50"},
      {"--,---,--9.99", "0", "         0.00"},
      {"--,---,--9.99", "-0.40", "        -0.40"},
      {"--,---,---.--", "-0.40", "         -.40"},
      {"--,---,---.--", "0.40", "          .40"},
      {"--,---,---.--", "0", "             "},
      {"--,---,---.--", "-1000000", "-1,000,000.00"},
      // A trailing sign, truncation of extra decimals.
      {"ZZ9.99-", "-1.5", "  1.50-"},
      {"ZZ9.99-", "1.5", "  1.50 "},
      {"ZZ9.99", "1.239", "  1.23"},
      {"ZZ9.99", "-0.001", "  0.00"},
      // Counts.
      {"ZZZZ9", "1", "    1"},
      {"ZZZ,ZZZ", "1000", "  1,000"},
      {"Z,ZZZ", "1000", "1,000"},
      {"ZZZ", "0", "   "},
      {"ZZZZ", "12345", "2345"},
      {"999999", "42", "000042"},
      // Dates DDMMYYYY and times HHMM.
      {"Z9/99/9999", "5012023", " 5/01/2023"},
      {"99/99/9999", "5012023", "05/01/2023"},
      {"Z9:99", "907", " 9:07"},
      {"Z9B99", "1405", "14 05"},
      {"Z9:99", "0", " 0:00"},
  };
  for (const auto& c : cases) {
    const auto value = Decimal::parse(c.value);
    ASSERT_TRUE(value.has_value()) << c.value;
    EXPECT_EQ(edit_picture(c.picture, *value), c.printed) << c.picture << " " << c.value;
  }
  EXPECT_EQ(edit_picture("ZZZ,ZZ9", std::int64_t{1234}), "  1,234");
}

}  // namespace
}  // namespace oquz::core
