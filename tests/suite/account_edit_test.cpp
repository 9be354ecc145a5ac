// FDULR120, the edit of an accounting account for printing: the edited
// account and the account text, byte for byte, for the arguments the
// listing and the summaries pass.
#include <gtest/gtest.h>

#include "suite_fixture.hpp"

namespace oquz::suite::testing {
namespace {

// Resizing both fills and cuts: a text longer than WIDTH loses its end, so the result has exactly
// the bytes of the field it stands for.
std::string pad(std::string_view text, std::size_t width) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

class AccountEdit : public SuiteFixture {};

TEST_F(AccountEdit, EditsTheAccountAndJoinsItsNameAndTheCodeAndFormatPassed) {
  struct Case {
    std::string account, code, name, format;
    std::string edited, text;
  };
  // The points come after digits 1, 2, 4 and 6 and the rest stays in one piece, so 1101010001
  // gives 1.1.01.01.0001. An account that ends at a break, such as 57, gets no point at its end.
  const std::vector<Case> cases{
      {"1101010001", "   ", "CAJA GENERAL", "00", "1.1.01.01.0001", "1.1.01.01.0001 CAJA GENERAL [   00]"},
      {"2101", "015", "DEPOSITOS", "04", "2.1.01", "2.1.01 DEPOSITOS [01504]"},
      {"57", "000", "", "01", "5.7", "5.7  [00001]"},
      {"", "   ", "", "01", "", "  [   01]"},
      {"123456789012345678901234567890", "   ", std::string(40, 'N'), "01", "1.2.34.56.789012345678901234567890",
       "1.2.34.56.789012345678901234567890 " + std::string(40, 'N') + " [   01]"},
  };
  for (const Case& c : cases) {
    // The outputs start full of asterisks, so a byte the program leaves unwritten breaks the
    // comparison with the padded text. The constant stays 01 while the format varies: [01504] can
    // only come from code 015 and format 04.
    std::string account = pad(c.account, 35), edited(35, '*'), text(100, '*'), code = c.code, filler(4, ' '),
                name = pad(c.name, 40), constant = "01", format = c.format;
    const std::string account_before = account, name_before = name;
    EXPECT_EQ(run("FDULR120", {area(common), area(account), area(edited), area(text), area(code), area(filler),
                               area(name), area(constant), area(format)}),
              0);
    EXPECT_EQ(edited, pad(c.edited, 35)) << c.account;
    EXPECT_EQ(text, pad(c.text, 100)) << c.account;
    EXPECT_EQ(account, account_before);
    EXPECT_EQ(name, name_before);
  }
}

}  // namespace
}  // namespace oquz::suite::testing
