// The suite's services that the incentive run calls by name, over a whole
// installation: SVEBR38's date arithmetic, FDULR04's capture of posting
// requests, SVEBR999's names for the poster, TRANSAC refusing a begin, and
// the programs an installation leaves out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/installation_fixture.hpp"
#include "suite/posting_capture.hpp"

namespace oquz::programs::testing {
namespace {

using namespace std::string_literals;

class SiblingServices : public Installation {
 protected:
  std::int32_t call(std::string_view program, std::vector<std::string>& args) {
    std::vector<Area> params{Area(common_)};
    for (std::string& arg : args) params.emplace_back(arg.data(), arg.size());
    return runtime_->run(program, params);
  }
};

TEST_F(SiblingServices, Svebr38AddsATermInMonthsInMode1) {
  struct Case {
    std::string date, term, mode, expected;  // DDMMYYYY in and out; the result starts as "RESULT.."
  };
  const Case cases[] = {
      {"15112026", "0002", "1", "15012027"},  // into the next year
      {"31012026", "0001", "1", "28022026"},  // cut to the month's end
      {"31012024", "0001", "1", "29022024"},  // a leap year
      {"31122099", "0002", "1", "28022100"},  // 2100 is not a leap year
      {"29022000", "0012", "1", "28022001"},
      {"10052026", "0000", "1", "10052026"},
      {"30022026", "0001", "1", "RESULT.."},  // not a real day
      {"15  2026", "0001", "1", "RESULT.."},
      {"15019999", "0012", "1", "RESULT.."},  // past the year 9999
      {"15012026", "0001", "2", "RESULT.."},  // another mode
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date + " + " + c.term + " mode " + c.mode);
    std::vector<std::string> args{c.date, "RESULT..", c.term, c.mode};
    call("SVEBR38", args);
    EXPECT_EQ(args[1], c.expected);
    EXPECT_EQ(args[0], c.date);
  }
}

// The sixteen arguments of a posting request whose leg is LEG_BYTE
// repeated and whose posting code is CODE.
std::vector<std::string> posting_request(char leg_byte, std::string_view code, std::string_view name) {
  return {std::string(404, leg_byte), std::string(44, ' '), "  ", "\x00\x08"s, std::string(code), "XXXX",
          std::string(25, ' '), std::string(88, 'H'), "   ", std::string(20, ' '), " ", std::string(10, ' '),
          std::string(code), "XXXX", std::string(name)};
}

TEST_F(SiblingServices, Fdulr04KeepsEachRequestInCallOrderAcrossCancels) {
  const std::string names[] = {"FDULA02 ", "ZZPOSTER", "FDULA02 "};
  const char legs[] = {'c', 'a', 'b'};  // the order of the requests is not the order of the legs
  for (int i = 0; i < 3; ++i) {
    std::vector<std::string> args = posting_request(legs[i], "00" + std::to_string(17 + i), names[i]);
    EXPECT_EQ(call("FDULR04", args), 0);
    runtime_->cancel("FDULR04");
  }
  const std::vector<std::string> kept = records(canonical_of(suite::kPostingCaptureCode));
  ASSERT_EQ(kept.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const std::string code = "00" + std::to_string(17 + i);
    EXPECT_EQ(kept[static_cast<std::size_t>(i)], "0000000" + std::to_string(i + 1) + std::string(404, legs[i]) +
                                                     "\x00\x08"s + code + "XXXX" + code + "XXXX" + names[i]);
  }
}

TEST_F(SiblingServices, Fdulr04RefusesWithTheStatusOfTheStore) {
  fault(suite::kPostingCaptureCode, 2, recman::Status::kDiskFull);
  std::vector<std::string> args = posting_request('a', "0017", "FDULA02 ");
  EXPECT_NE(call("FDULR04", args), 0);
  EXPECT_TRUE(records(canonical_of(suite::kPostingCaptureCode)).empty());
  EXPECT_NE(log_text("errors.log").find("FDULR04: the posting request was refused"), std::string::npos);
  // The next request is kept again, as the first of the file.
  EXPECT_EQ(call("FDULR04", args), 0);
  ASSERT_EQ(records(canonical_of(suite::kPostingCaptureCode)).size(), 1u);
  EXPECT_EQ(records(canonical_of(suite::kPostingCaptureCode))[0].substr(0, 8), "00000001");
}

TEST_F(SiblingServices, Svebr999NamesThePostersProgramForASpaceAndZ) {
  for (const auto& [code, name] : {std::pair{" ", "FDULA02 "}, std::pair{"Z", "FDULA02 "}, std::pair{"I", "OQUZA09 "},
                                   std::pair{"Q", "        "}}) {
    std::vector<Area> params;
    std::string code_field(code), name_field(8, '#');
    params = {Area(code_field), Area(name_field)};
    runtime_->run("SVEBR999", params);
    EXPECT_EQ(name_field, name) << "code '" << code << "'";
  }
}

TEST_F(SiblingServices, TransacAnswersTheBeginTheStoreRefuses) {
  fault("", 19, recman::Status::kIoError);
  std::vector<std::string> args{"01419", "       ", "0000", "000"};
  call("TRANSAC", args);
  EXPECT_EQ(args[1], "0000002");
  EXPECT_FALSE(store_->in_transaction());
  args = {"01419", "       ", "0000", "000"};
  call("TRANSAC", args);
  EXPECT_EQ(args[1], "0000000");
}

class InstallationWithoutForeignCurrency : public Installation {
 protected:
  InstallationWithoutForeignCurrency() : Installation({"OWIBA01"}) {}
};

TEST_F(InstallationWithoutForeignCurrency, TheProgramsLeftOutAreNotRegistered) {
  EXPECT_FALSE(runtime_->has_program("OWIBA01"));
  EXPECT_TRUE(runtime_->has_program("FDULA16"));
}

}  // namespace
}  // namespace oquz::programs::testing
