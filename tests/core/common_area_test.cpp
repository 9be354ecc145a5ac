// The common area's layout: where its fields lie and how they are found by name.
#include "core/common_area.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/encoding.hpp"

namespace oquz::core {
namespace {

// Every field the module reads or writes, as the suite lays the area out:
// its name, offset, width and encoding, each found by its name.
TEST(CommonArea, FieldsLieWhereTheSuiteExpectsThem) {
  constexpr auto kText = Encoding::kText;
  constexpr auto kDigits = Encoding::kDigits;
  constexpr auto kBinary = Encoding::kBinary;
  constexpr auto kBytes = Encoding::kBytes;
  // The constant from the module stands beside literal numbers, so moving or resizing a field in
  // the module fails here until the row is changed too.
  struct Case {
    const char* name;
    Field field;
    std::size_t offset;
    std::size_t width;
    Encoding encoding;
  } cases[] = {
      // Identity of the run.
      {"CA-COMPANY-CODE", ca::kCompanyCode, 24, 4, kText},
      {"CA-PROCESS-DATE", ca::kProcessDate, 98, 8, kDigits},
      {"CA-ENVIRONMENT", ca::kEnvironment, 122, 1, kText},
      {"CA-USER-CODE", ca::kUserCode, 165, 8, kDigits},
      {"CA-STAMP-CODE", ca::kStampCode, 181, 8, kDigits},
      {"CA-COMPANY-HEADING", ca::kCompanyHeading, 216, 88, kText},
      {"CA-SESSION-ID", ca::kSessionId, 250459, 18, kText},
      // The running option.
      {"CA-CALLING-OPTION", ca::kCallingOption, 363, 15, kText},
      {"CA-OPTION-TITLE", ca::kOptionTitle, 378, 100, kText},
      {"CA-OPTION-CODE", ca::kOptionCode, 478, 4, kText},
      {"CA-DORMANT-SWITCH", ca::kDormantSwitch, 598, 1, kText},
      {"CA-RUN-NAME", ca::kRunName, 999, 80, kText},
      {"CA-PROGRAM-NAME", ca::kProgramName, 1898, 35, kText},
      // Switches of the run.
      {"CA-TRANSACTION-SWITCH", ca::kTransactionSwitch, 4, 1, kText},
      {"CA-ERROR-FLAG", ca::kErrorFlag, 2122, 1, kText},
      {"CA-MESSAGE-CODE", ca::kMessageCode, 2104, 9, kText},
      {"CA-LOCK-RETRY-LIMIT", ca::kLockRetryLimit, 2972, 4, kDigits},
      {"CA-TEXT-REPORT-SWITCH", ca::kTextReportSwitch, 249066, 1, kText},
      {"CA-CREATE-DELEGATE-FLAG", ca::kCreateDelegateFlag, 250477, 1, kText},
      // Report page set-up.
      {"CA-REPORT-DRIVE", ca::kReportDrive, 1338, 1, kText},
      {"CA-PAGE-FORMAT", ca::kPageFormat, 1340, 4, kText},
      {"CA-PAGE-LINES", ca::kPageLines, 1344, 4, kDigits},
      {"CA-NORMAL-PAGE-FORMAT", ca::kNormalPageFormat, 1348, 4, kText},
      {"CA-NORMAL-PAGE-LINES", ca::kNormalPageLines, 1352, 4, kDigits},
      {"CA-WIDE-PAGE-FORMAT", ca::kWidePageFormat, 1356, 4, kText},
      {"CA-WIDE-PAGE-LINES", ca::kWidePageLines, 1360, 4, kDigits},
      {"CA-WIDTH-LIMIT", ca::kWidthLimit, 1364, 4, kDigits},
      {"CA-PRINT-CODE", ca::kPrintCode, 1368, 2, kText},
      {"CA-PRINT-NOTICE", ca::kPrintNotice, 2299, 28, kText},
      // Change log.
      {"CA-LOG-DATE", ca::kLogDate, 114, 8, kText},
      {"CA-CHANGE-LOG-FLAGS", ca::kChangeLogFlags, 599, 50, kText},
      {"CA-CHANGE-LOG-TEXT", ca::kChangeLogText, 679, 80, kText},
      {"CA-CHANGE-LOG-SWITCH", ca::kChangeLogSwitch, 2076, 1, kText},
      {"CA-CHANGE-LOG-PATH", ca::kChangeLogPath, 2123, 44, kText},
      {"CA-CHANGE-LOG-KEY-NO", ca::kChangeLogKeyNo, 2167, 2, kBinary},
      {"CA-CHANGE-LOG-LENGTH", ca::kChangeLogLength, 2169, 2, kBinary},
      {"CA-CHANGE-LOG-POSITION", ca::kChangeLogPosition, 2171, 128, kBytes},
      // Record manager.
      {"CA-BTR-CLIENT-WORD", ca::kBtrClientWord, 2059, 2, kBinary},
      {"CA-BTR-CLIENT-AREA", ca::kBtrClientArea, 2061, 15, kBytes},
      {"CA-OWNER-NAME", ca::kOwnerName, 249661, 9, kBytes},
      // Scratch fields of the frame.
      {"CA-WORK-OP", ca::kWorkOp, 5, 6, kDigits},
      {"CA-TOUPPER-LENGTH", ca::kToupperLength, 2797, 2, kBinary},
      {"CA-TOUPPER-RESULT", ca::kToupperResult, 2799, 1, kBytes},
      {"CA-DICTIONARY-ERROR-FLAG", ca::kDictionaryErrorFlag, 2881, 1, kText},
      {"CA-SAVED-OP", ca::kSavedOp, 250478, 5, kDigits},
      {"CA-SAVED-KEY-NUMBER", ca::kSavedKeyNumber, 250483, 4, kDigits},
      {"CA-SAVED-MODE", ca::kSavedMode, 250487, 3, Encoding::kSignedDigits},
      {"CA-DEFAULT-REQUEST-NAME", ca::kDefaultRequestName, 250490, 52, kText},
  };
  // Each row is checked in two ways: the constant against the literal numbers, then the lookup by
  // name against the constant. A wrong row does not stop the loop; only a name that is not found
  // does, because the result is used right after.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.field.offset, c.offset);
    EXPECT_EQ(c.field.width, c.width);
    EXPECT_EQ(c.field.encoding, c.encoding);
    const auto named = ca::find_field(c.name);
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(named->field, c.field);
  }
  // The table must have as many rows as the module has fields, so a field added to the module
  // without a row here is noticed.
  EXPECT_EQ(std::size(cases), ca::all_fields().size());
  // A field's end is its offset plus its width. The last field starts at 250490 and is 52 wide,
  // which gives 250542, exactly the size of the area.
  EXPECT_EQ(ca::kDefaultRequestName.end(), 250542u);
  EXPECT_EQ(ca::kSize, 250542u);
}

TEST(CommonArea, EveryFieldHasOneUniqueName) {
  std::set<std::string> names;
  // The fields must be listed by rising offset and may not overlap. Each may start where the one
  // before ended: CA-TRANSACTION-SWITCH takes byte 4 and CA-WORK-OP starts at 5. Gaps are allowed:
  // CA-WORK-OP ends at 11 and CA-COMPANY-CODE starts at 24.
  std::size_t last_end = 0;
  for (const auto& entry : ca::all_fields()) {
    EXPECT_TRUE(entry.name.starts_with("CA-")) << entry.name;
    // Inserting into the set reports false for a name that is already there, which is how a
    // duplicate shows.
    EXPECT_TRUE(names.insert(std::string(entry.name)).second) << entry.name;
    EXPECT_GE(entry.field.offset, last_end) << entry.name;
    last_end = entry.field.end();
  }
  // After the loop this is the end of the last field, so no unnamed bytes may follow it.
  EXPECT_EQ(last_end, ca::kSize);
  // The literal count is a second guard: adding or removing a field has to be a deliberate change
  // here as well.
  EXPECT_EQ(ca::all_fields().size(), 48u);
}

TEST(CommonArea, FindByName) {
  auto date = ca::find_field("CA-PROCESS-DATE");
  ASSERT_TRUE(date.has_value());
  EXPECT_EQ(date->field, ca::kProcessDate);
  // The entry found carries its name along with the field, so a caller can report which field it
  // got.
  EXPECT_EQ(date->name, "CA-PROCESS-DATE");

  // The lookup ignores case, so a name typed in small letters finds the same field.
  auto lower = ca::find_field("ca-change-log-position");
  ASSERT_TRUE(lower.has_value());
  EXPECT_EQ(lower->field, ca::kChangeLogPosition);

  // Apart from case the whole name must match. A missing prefix, a missing last letter, a trailing
  // space and an empty name all find nothing, so a caller has to trim names taken from padded
  // fields.
  EXPECT_FALSE(ca::find_field("PROCESS-DATE").has_value());
  EXPECT_FALSE(ca::find_field("CA-PROCESS-DAT").has_value());
  EXPECT_FALSE(ca::find_field("CA-PROCESS-DATE ").has_value());
  EXPECT_FALSE(ca::find_field("").has_value());
}

TEST(CommonArea, BlankAreaCarriesFields) {
  auto area = ca::make_blank();
  ASSERT_EQ(area.size(), ca::kSize);
  // In a blank area a digit field already reads as zero, so it can be read before anything was
  // written to it.
  EXPECT_EQ(read_digits(at(area, ca::kProcessDate)), 0u);
  // The view returned by at() leads into the area itself, so the write changes the vector, as the
  // next check on its raw bytes shows.
  write_digits(at(area, ca::kProcessDate), 20240229);
  // The field is at offset 98 and 8 wide, so it covers bytes 98 to 105; 106 is the end position
  // and is not part of it.
  EXPECT_EQ(std::string(area.begin() + 98, area.begin() + 106), "20240229");
  write_text(at(area, ca::kDefaultRequestName), "OQUZT06A");
  // The last byte of the area is also the last byte of this 52-byte field. The eight letters leave
  // it a space, while the first letter stands at the field's offset, 250490.
  EXPECT_EQ(area.back(), ' ');
  EXPECT_EQ(area[250490], 'O');
}

}  // namespace
}  // namespace oquz::core
