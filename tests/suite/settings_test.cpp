// The installation's settings and the common area built from them: defaults,
// strict refusals naming the key, and the bytes of the fields.
#include <gtest/gtest.h>

#include "suite/common_area_builder.hpp"
#include "suite_fixture.hpp"

namespace oquz::suite::testing {
namespace {

// The text is built from a pointer and a width, so zero bytes inside a binary field are kept
// instead of ending it. The area must reach to the end of the field, since nothing here checks it.
std::string field_text(const std::vector<char>& area, core::Field field) {
  return std::string(area.data() + field.offset, field.width);
}

TEST(Settings, DefaultsBuildTheCommonAreaOfARun) {
  TempDir dir;
  const Settings settings = parse_settings(default_settings_text(), dir.path());
  host::FixedClock clock("20261226", "10203040");
  const std::vector<char> area = build_common_area(settings, clock, {});
  namespace ca = core::ca;
  // This one is an assertion that stops the test, because the checks below read at fixed offsets
  // and would run past the end of a shorter area.
  ASSERT_EQ(area.size(), ca::kSize);
  EXPECT_EQ(field_text(area, ca::kProcessDate), "20261226");
  EXPECT_EQ(field_text(area, ca::kCompanyCode), "0001");
  EXPECT_EQ(field_text(area, ca::kUserCode), "00000001");
  EXPECT_EQ(field_text(area, ca::kEnvironment), "1");
  EXPECT_EQ(field_text(area, ca::kLockRetryLimit), "0003");
  EXPECT_EQ(field_text(area, ca::kSessionId), "OQUZ              ");
  EXPECT_EQ(field_text(area, ca::kCompanyHeading).substr(0, 44), "COOPERATIVA DE AHORRO Y CREDITO             ");
  EXPECT_EQ(field_text(area, ca::kChangeLogPath), "C:\\OQUZ\\DATOS\\VOLKERA.DAT                   ");
  // The number is stored in two bytes, low byte first: 3571 is 13 * 256 + 243, so F3 comes before
  // 0D.
  EXPECT_EQ(field_text(area, ca::kChangeLogLength), std::string("\xF3\x0D", 2));  // 3571
  // Binary fields without a value are filled with zero bytes, while an empty text field such as
  // the owner name is filled with spaces.
  EXPECT_EQ(field_text(area, ca::kBtrClientArea), std::string(15, '\0'));
  EXPECT_EQ(field_text(area, ca::kChangeLogPosition), std::string(128, '\0'));
  EXPECT_EQ(field_text(area, ca::kOwnerName), std::string(9, ' '));
  EXPECT_EQ(field_text(area, ca::kErrorFlag), "0");
  // Names are kept eight characters wide with their trailing space. The lookup with at() throws
  // for a code that is not in the map, so a missing entry fails the test as well.
  EXPECT_EQ(settings.program_names.at('I'), "OQUZA09 ");
  EXPECT_EQ(settings.program_names.at(' '), "FDULA02 ");
  EXPECT_EQ(settings.program_names.at('Z'), "FDULA02 ");
  EXPECT_TRUE(settings.unregistered_programs.empty());
  EXPECT_EQ(settings.retry.give_up, std::chrono::milliseconds(30000));
  // The code may come in lower case and padded, as a field holds it: the space is dropped and the
  // letters are raised before the folder and .DAT are added.
  EXPECT_EQ(data_file_path(settings, "oquza05 "), "C:\\OQUZ\\DATOS\\OQUZA05.DAT");
}

TEST(Settings, OverridesOfTheCommandLineComeLast) {
  TempDir dir;
  const Settings settings = parse_settings(default_settings_text(), dir.path());
  host::FixedClock clock("20261226", "10203040");
  // Field names are accepted in either case. The text is split at its first equal sign only, so
  // the title A=B keeps its own one, and the hex: prefix gives raw bytes for a binary field.
  const std::vector<CommonAreaValue> overrides{
      parse_common_area_override("CA-PROCESS-DATE=20240229"),
      parse_common_area_override("ca-user-code=12345678"),
      parse_common_area_override("CA-CHANGE-LOG-KEY-NO=258"),
      parse_common_area_override("CA-BTR-CLIENT-AREA=hex:000102030405060708090A0B0C0D0E"),
      parse_common_area_override("CA-OPTION-TITLE=A=B"),
  };
  const std::vector<char> area = build_common_area(settings, clock, overrides);
  EXPECT_EQ(field_text(area, core::ca::kProcessDate), "20240229");
  EXPECT_EQ(field_text(area, core::ca::kUserCode), "12345678");
  // 258 is 1 * 256 + 2, so the low byte 02 comes first. A value with two different bytes is needed
  // here to show the order.
  EXPECT_EQ(field_text(area, core::ca::kChangeLogKeyNo), std::string("\x02\x01", 2));
  // The last two of the fifteen bytes are enough to show that the hex text was read up to its end
  // and landed at the right place.
  EXPECT_EQ(field_text(area, core::ca::kBtrClientArea).substr(13), "\x0D\x0E");
  EXPECT_EQ(field_text(area, core::ca::kOptionTitle).substr(0, 4), "A=B ");
}

struct Refusal {
  std::string settings;  // appended to the defaults, or a whole file when it starts with '!'
  std::string message;   // part of the error
};
// Each case shows as the error it expects, so that its test name stays the
// same from one build to the next.
void PrintTo(const Refusal& c, std::ostream* out) { *out << c.message; }

class SettingsRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(SettingsRefusal, NamesTheKey) {
  TempDir dir;
  const Refusal& c = GetParam();
  // The mark is cut off before parsing. A whole file may hold a single key here, because without
  // the third argument of parse_settings the keys left out are not an error.
  const std::string text =
      c.settings.starts_with('!') ? std::string(c.settings.substr(1)) : default_settings_text() + std::string(c.settings);
  try {
    parse_settings(text, dir.path());
    // This is reached only when nothing was thrown. An exception of another type is not caught
    // below and fails the test too.
    FAIL() << "accepted: " << text;
  } catch (const SettingsError& error) {
    // Only a part of the message is searched for, so a case can quote just the key, just the
    // reason, or both.
    EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
  }
}

// Several values have the right shape and fail on a later rule: 20260230 has eight digits but is
// no day of the calendar, 70000 is above the 65535 that two bytes hold, and a first pause of 500
// is longer than the longest pause of 200. The path of 45 letters is one more than the 44 bytes of
// a path field. List positions in the messages count from 0, and a syntax error names the line
// instead of a key.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRefusal,
    ::testing::Values(
        Refusal{"![common_area]\nuser = \"123\"\n", "common_area.user (CA-USER-CODE): expected exactly 8 digits"},
        Refusal{"![common_area]\nuser = \"1234567a\"\n", "expected exactly 8 digits"},
        Refusal{"![common_area]\nenvironment = \"3\"\n", "common_area.environment (CA-ENVIRONMENT)"},
        Refusal{"![common_area]\nreport_drive = \"c\"\n", "drive letter"},
        Refusal{"![common_area]\nprocess_date = \"20260230\"\n", "calendar date"},
        Refusal{"![common_area]\nchange_log_length = 70000\n", "common_area.change_log_length"},
        Refusal{"![common_area]\ncompany = 1\n", "common_area.company: expected a string"},
        Refusal{"![common_area]\ncolour = \"red\"\n", "common_area.colour: unknown key"},
        Refusal{"![common_area]\noption_code = \"12345\"\n", "at most 4 printable characters"},
        Refusal{"![common_area]\nsession = \"A\\tB\"\n", "printable"},
        Refusal{"![extras]\n", "extras: unknown key"},
        Refusal{"![retry]\nfirst_pause_ms = 500\nmax_pause_ms = 200\n", "retry.first_pause_ms"},
        Refusal{"![drives]\n\"1\" = \"x\"\n", "drives.1"},
        Refusal{"![suite]\nmovement_program = \"OQUZ A09\"\n", "suite.movement_program"},
        Refusal{"![suite]\nunregistered = \"OWIBA01\"\n", "suite.unregistered: expected a list"},
        Refusal{"![suite]\nunregistered = [\"OWIBA 01\"]\n", "suite.unregistered[0]"},
        Refusal{"![suite]\ndata_folder = \"C:\\\\A\\\\VERY\\\\LONG\\\\FOLDER\\\\NAME\\\\OF\\\\DATA\"\n", "suite.data_folder"},
        Refusal{"![[suite.path_rewrite]]\ncode = \"OQUZA05\"\npath = \"" + std::string(45, 'P') + "\"\n",
                "suite.path_rewrite[0].path"},
        Refusal{"![[suite.entry_rewrite]]\npath = \"X\"\n", "suite.entry_rewrite[0].code: missing"},
        Refusal{"![posting]\ncode = \"7\"\n", "posting.code: expected exactly 4 digits"},
        Refusal{"![posting]\nextra_number_2 = \"1234a\"\n", "posting.extra_number_2: expected exactly 5 digits"},
        Refusal{"![posting]\norigin_1 = \"ABCD\"\n", "posting.origin_1: expected at most 3"},
        Refusal{"![posting]\ntext = 5\n", "posting.text: expected a string"},
        Refusal{"![posting]\naccount = \"X\"\n", "posting.account: unknown key"},
        Refusal{"![common_area\n", "oquz.toml line 1"}));

TEST(Settings, AFileThatLeavesOutAKeyIsRefusedNamingIt) {
  TempDir dir;
  const std::string whole = default_settings_text();
  // The third argument asks for a complete file. Without it the same parser takes a text with a
  // few keys, as the other tests here do.
  EXPECT_NO_THROW(parse_settings(whole, dir.path(), true));
  // Without its optional tables and comments it is whole still.
  EXPECT_NO_THROW(parse_settings(whole.substr(0, whole.find("[drives]")) + whole.substr(whole.find("[retry]")),
                                 dir.path(), true));
  struct Cut {
    std::string text;
    std::string key;
  };
  // Each call starts from a fresh copy of the whole text. If the line is not there, find gives
  // npos and erase throws, so a change in the defaults shows as a failing test and not as a cut
  // that removed nothing.
  const auto without = [&](std::string_view line) {
    std::string text = whole;
    text.erase(text.find(line), line.size());
    return text;
  };
  // The text cut at the session key also loses every line after it, and the error must still name
  // session. The posting case gives two keys of its group, which is enough to make the others
  // required.
  const Cut cuts[] = {
      {without("user = \"00000001\"\n"), "common_area.user: missing"},
      {without("environment = \"1\"\n"), "common_area.environment: missing"},
      {without("give_up_ms = 30000\n"), "retry.give_up_ms: missing"},
      {whole.substr(0, whole.find("session =")), "common_area.session: missing"},  // cut short
      // A posting group is whole or absent.
      {whole + "[posting]\ncode = \"0007\"\nentry_type = \"I\"\n", "posting.origin_1: missing"},
  };
  for (const Cut& cut : cuts) {
    try {
      parse_settings(cut.text, dir.path(), true);
      // The failure is recorded without leaving the test, so the remaining cuts are still tried.
      ADD_FAILURE() << "accepted without " << cut.key;
    } catch (const SettingsError& error) {
      EXPECT_NE(std::string(error.what()).find(cut.key), std::string::npos) << error.what();
    }
  }
}

TEST(Settings, PostingParametersOnlyWhereATableGivesThem) {
  TempDir dir;
  // The group is optional: with no posting table it has no value at all, which differs from a
  // group of empty texts.
  EXPECT_FALSE(parse_settings(default_settings_text(), dir.path()).posting.has_value());
  // Here the group is incomplete and still accepted, because completeness is not asked for. A key
  // left out, such as origin_1, reads as an empty text.
  const Settings settings =
      parse_settings("[posting]\ncode = \"0007\"\ntext = \"INCENTIVO\"\nextra_number_1 = \"12\"\n", dir.path());
  ASSERT_TRUE(settings.posting.has_value());
  EXPECT_EQ(settings.posting->code, "0007");
  EXPECT_EQ(settings.posting->text, "INCENTIVO");
  EXPECT_EQ(settings.posting->extra_number_1, "12");
  EXPECT_EQ(settings.posting->origin_1, "");
}

TEST(Settings, ProgramsLeftOutAndNamesByCode) {
  TempDir dir;
  const Settings settings = parse_settings(
      "[suite]\nunregistered = [\"owiba01\", \"OBRUA110\"]\n[suite.program_names]\n\" \" = \"FDULX99\"\n", dir.path());
  // The names are raised to upper case but not padded, unlike the program names by code, which get
  // their eighth character.
  EXPECT_EQ(settings.unregistered_programs, (std::vector<std::string>{"OWIBA01", "OBRUA110"}));
  EXPECT_EQ(settings.program_names.at(' '), "FDULX99 ");
}

TEST(Settings, AnOwnerNameThatDoesNotFitIsRefusedWithoutRepeatingIt) {
  TempDir dir;
  try {
    // The value has 12 characters and the owner name field has 9, so it must be refused and not
    // cut to fit.
    parse_settings("[common_area]\nowner_name = \"SECRETOWNERX\"\n", dir.path());
    FAIL();
  } catch (const SettingsError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("common_area.owner_name"), std::string::npos);
    // Searching for the first letters and not for the whole value also catches a message that
    // repeats only a part of it.
    EXPECT_EQ(message.find("SECRET"), std::string::npos);
  }
}

struct BadOverride {
  std::string_view text;
  std::string_view message;
};
void PrintTo(const BadOverride& c, std::ostream* out) { *out << c.text; }

class OverrideRefusal : public ::testing::TestWithParam<BadOverride> {};

TEST_P(OverrideRefusal, NamesTheField) {
  TempDir dir;
  const Settings settings = parse_settings(default_settings_text(), dir.path());
  host::FixedClock clock("20261226", "10203040");
  try {
    // Parsing and building stand in the same try block, since a text without an equal sign and a
    // value that does not suit its field may be refused at different steps. The test accepts the
    // refusal from either one.
    const std::vector<CommonAreaValue> overrides{parse_common_area_override(GetParam().text)};
    build_common_area(settings, clock, overrides);
    FAIL() << "accepted " << GetParam().text;
  } catch (const SettingsError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
  }
}

// The numbers lie just outside the limits: 65536 is one above the largest value, and -1234 has
// four digits where three are allowed, the sign not being counted. 20261301 passes the digit count
// and fails on month 13. The last case has a valid field name but no equal sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverrideRefusal,
    ::testing::Values(BadOverride{"CA-NO-SUCH-FIELD=1", "no common-area field named \"CA-NO-SUCH-FIELD\""},
                      BadOverride{"CA-PROCESS-DATE=2026122", "--ca CA-PROCESS-DATE (CA-PROCESS-DATE): expected exactly 8 digits"},
                      BadOverride{"CA-PROCESS-DATE=20261301", "calendar date"},
                      BadOverride{"CA-CHANGE-LOG-LENGTH=-1", "expected a number from 0 to 65535"},
                      BadOverride{"CA-CHANGE-LOG-LENGTH=65536", "expected a number from 0 to 65535"},
                      BadOverride{"CA-SAVED-MODE=-1234", "at most 3 digits"},
                      BadOverride{"CA-BTR-CLIENT-AREA=hex:00", "exactly 15 bytes"},
                      BadOverride{"CA-PROCESS-DATE", "expected FIELD=VALUE"}));

}  // namespace
}  // namespace oquz::suite::testing
