// The summaries' heading line 1 and its page number, written by columns.
#include "programs/summaries/summary_lines.hpp"

#include <gtest/gtest.h>

#include <string>

namespace oquz::programs::summary {
namespace {

TEST(SummaryLines, ThePageNumberCarriesAThousandsComma) {
  const HeadingTexts texts{.program = "OQUZT15A", .title = "PREVIO", .time_form = TimeForm::kSpace,
                           .group_title = "T", .group_title_column = 14, .currency_column = 67};
  const std::string company = std::string(44, 'A') + std::string(44, 'B');
  // Both forms fill five characters, the comma included.
  struct Case {
    std::uint64_t page;
    const char* printed;
  } cases[] = {{1234, "1,234"}, {7, "    7"}};
  for (const Case& c : cases) {
    const auto lines = heading_lines(texts, {.company_heading = company, .environment = "", .process_date = 20231231,
                                             .time = 5, .page = c.page, .currency = "", .group_date = 20230101,
                                             .office = "", .cash_box = "", .voucher_text = ""});
    std::string expected = std::string(44, 'A') + std::string(21, ' ') + "OQUZT15A" + std::string(21, ' ') +
                           "PAGINA.-" + std::string(6, ' ') + c.printed;
    EXPECT_EQ(lines[0], expected) << c.page;
    EXPECT_EQ(lines[1].substr(0, 44), std::string(44, 'B'));
    // With no length given, substr runs to the end, so the date must also close the line at 113
    // characters.
    EXPECT_EQ(lines[1].substr(103), "31/12/2023");
    // Time 5 prints a blank-padded hour 0, then 05.
    EXPECT_EQ(lines[2].substr(105, 5), " 0 05");
    // The day loses its leading zero, the month keeps it.
    EXPECT_EQ(lines[3].substr(90, 10), " 1/01/2023");
  }
}

}  // namespace
}  // namespace oquz::programs::summary
