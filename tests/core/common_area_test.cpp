// The common area's layout: where its fields lie and how they are found by name.
#include "core/common_area.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/encoding.hpp"

namespace oquz::core {
namespace {

TEST(CommonArea, FieldsLieWhereTheSuiteExpectsThem) {
  struct Case {
    Field field;
    std::size_t offset;
    std::size_t width;
    Encoding encoding;
  } cases[] = {
      {ca::kTransactionSwitch, 4, 1, Encoding::kText},
      {ca::kProcessDate, 98, 8, Encoding::kDigits},
      {ca::kUserCode, 165, 8, Encoding::kDigits},
      {ca::kBtrClientWord, 2059, 2, Encoding::kBinary},
      {ca::kBtrClientArea, 2061, 15, Encoding::kBytes},
      {ca::kChangeLogPosition, 2171, 128, Encoding::kBytes},
      {ca::kSavedMode, 250487, 3, Encoding::kSignedDigits},
      {ca::kSessionId, 250459, 18, Encoding::kText},
      {ca::kDefaultRequestName, 250490, 52, Encoding::kText},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.field.offset, c.offset);
    EXPECT_EQ(c.field.width, c.width);
    EXPECT_EQ(c.field.encoding, c.encoding);
  }
  EXPECT_EQ(ca::kDefaultRequestName.end(), 250542u);
  EXPECT_EQ(ca::kSize, 250542u);
}

TEST(CommonArea, EveryFieldHasOneUniqueName) {
  std::set<std::string> names;
  std::size_t last_end = 0;
  for (const auto& entry : ca::all_fields()) {
    EXPECT_TRUE(entry.name.starts_with("CA-")) << entry.name;
    EXPECT_TRUE(names.insert(std::string(entry.name)).second) << entry.name;
    EXPECT_GE(entry.field.offset, last_end) << entry.name;
    last_end = entry.field.end();
  }
  EXPECT_EQ(last_end, ca::kSize);
  EXPECT_EQ(ca::all_fields().size(), 46u);
}

TEST(CommonArea, FindByName) {
  auto date = ca::find_field("CA-PROCESS-DATE");
  ASSERT_TRUE(date.has_value());
  EXPECT_EQ(date->field, ca::kProcessDate);
  EXPECT_EQ(date->name, "CA-PROCESS-DATE");

  auto lower = ca::find_field("ca-change-log-position");
  ASSERT_TRUE(lower.has_value());
  EXPECT_EQ(lower->field, ca::kChangeLogPosition);

  EXPECT_FALSE(ca::find_field("PROCESS-DATE").has_value());
  EXPECT_FALSE(ca::find_field("CA-PROCESS-DAT").has_value());
  EXPECT_FALSE(ca::find_field("CA-PROCESS-DATE ").has_value());
  EXPECT_FALSE(ca::find_field("").has_value());
}

TEST(CommonArea, BlankAreaCarriesFields) {
  auto area = ca::make_blank();
  ASSERT_EQ(area.size(), ca::kSize);
  EXPECT_EQ(read_digits(at(area, ca::kProcessDate)), 0u);
  write_digits(at(area, ca::kProcessDate), 20240229);
  EXPECT_EQ(std::string(area.begin() + 98, area.begin() + 106), "20240229");
  write_text(at(area, ca::kDefaultRequestName), "OQUZT06A");
  EXPECT_EQ(area.back(), ' ');
  EXPECT_EQ(area[250490], 'O');
}

}  // namespace
}  // namespace oquz::core
