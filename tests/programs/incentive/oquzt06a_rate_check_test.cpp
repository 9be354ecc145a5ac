// The rate check of the processing date over a whole installation: the
// savings products of OBRUA01, the day's rates of FDULA16 and OWIBA01, and
// message 195 through SVEBR53 when one is missing.
#include "programs/incentive/oquzt06a_rate_check.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frame/access.hpp"
#include "programs/installation_fixture.hpp"

namespace oquz::programs::testing {
namespace {

// What the incentive run holds for the check: its own access fields, the
// product area and its key buffer, and the check itself.
struct RateCheckMembers {
  explicit RateCheckMembers(host::Program& owner) : check(owner) {
    product.fill(' ');
    product_key.fill(' ');
  }
  frame::AccessSet access;
  std::array<char, SavingsProductRecord::kSize> product;
  std::array<char, SavingsProductRecord::kKeyBufferSize> product_key;
  RateCheck check;
};

class RateCheckTest : public Installation {
 protected:
  explicit RateCheckTest(std::vector<std::string> unregistered = {}) : Installation(std::move(unregistered)) {
    register_harness<RateCheckMembers>(*runtime_, "RATETEST", body_);
    set_common(core::ca::kProcessDate, "20261130");
    body_ = [this](Harness<RateCheckMembers>& h, Area common) {
      RateCheckMembers& m = h.members;
      result_ = m.check.run(common, m.access, m.product, m.product_key);
      product_key_after_ = std::string(m.product.data(), 10);
    };
  }

  // One check; the process-log records it added are kept.
  RateCheckResult check() {
    const std::size_t before = log_text("process.log").size();
    std::vector<Area> params{Area(common_)};
    runtime_->run("RATETEST", params);
    check_log_ = log_text("process.log").substr(before);
    return result_;
  }
  // A savings product in CURRENCY, and a rate record of FILE.
  void product(std::string_view code, std::string_view currency, std::string_view company = "0001") {
    load("OBRUA01", std::string(company) + std::string(code) + std::string(currency));
  }
  void rate(std::string_view file, std::string_view currency, std::string_view date = "20261130",
            std::string_view company = "0001") {
    load(file, std::string(company) + std::string(currency) + std::string(date));
  }
  // The rate reads of the last check.
  std::size_t rate_reads() const {
    std::istringstream lines(check_log_);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("SVEBR974 ") && line.find("Fdula16") != std::string::npos) ++count;
    }
    return count;
  }
  bool message_shown() const { return log_text("errors.log").find("SVEBR53: message 000001951") != std::string::npos; }

  Harness<RateCheckMembers>::Body body_;
  RateCheckResult result_ = RateCheckResult::kFailed;
  std::string product_key_after_;
  std::string check_log_;
};

TEST_F(RateCheckTest, NoProductFileAndOnlyNationalProductsPass) {
  EXPECT_EQ(check(), RateCheckResult::kPassed);  // OBRUA01 answers 3: no file yet
  product("101", "000");
  product("102", "000");
  EXPECT_EQ(check(), RateCheckResult::kPassed);
  EXPECT_EQ(rate_reads(), 0u);
  EXPECT_EQ(product_key_after_, "0000000000");
  EXPECT_FALSE(message_shown());
}

TEST_F(RateCheckTest, OneLookUpPerRunOfOneCurrency) {
  // Products in key order: 840, 840, 978, then 840 again after another
  // currency, then 840 of another company.
  product("101", "840");
  product("102", "840");
  product("103", "978");
  product("104", "840");
  product("101", "840", "0002");
  for (std::string_view file : {"FDULA16", "OWIBA01"}) {
    rate(file, "840");
    rate(file, "978");
    rate(file, "840", "20261130", "0002");
  }
  EXPECT_EQ(check(), RateCheckResult::kPassed);
  EXPECT_EQ(rate_reads(), 4u);
  EXPECT_EQ(product_key_after_, "0000000000");
}

TEST_F(RateCheckTest, ARateMissingInEitherModuleShowsMessage195) {
  struct Case {
    std::string_view name;
    std::vector<std::string_view> files;  // where the rate of the day is
    std::string_view date;
  };
  const Case cases[] = {
      {"accounting only", {"FDULA16"}, "20261130"},
      {"foreign-currency only", {"OWIBA01"}, "20261130"},
      {"both, of another day", {"FDULA16", "OWIBA01"}, "20261129"},
  };
  product("101", "840");
  std::size_t shown = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    for (std::string_view file : c.files) rate(file, "840", c.date);
    EXPECT_EQ(check(), RateCheckResult::kMissingRate);
    const std::string errors = log_text("errors.log");
    std::size_t now = 0;
    for (std::size_t at = errors.find("000001951"); at != std::string::npos; at = errors.find("000001951", at + 1)) {
      ++now;
    }
    EXPECT_EQ(now, ++shown);
    EXPECT_EQ(core::read_text(core::at(ConstArea(common_), core::ca::kMessageCode)), "000001951");
    // The rates of this case go, so that the next case starts without them.
    for (std::string_view file : c.files) {
      runtime_->cancel(file);  // the check left it open read-only
      const FileDefinition* def = find_file(file);
      Access erase(def->record_length);
      erase.put("0001840" + std::string(c.date));
      erase.set("00005");
      run(file, erase);
      erase.set("00004");
      run(file, erase);
      ASSERT_EQ(erase.status(), "0000000");
    }
  }
}

TEST_F(RateCheckTest, OtherStatusesEndTheCheckWithoutAMessage) {
  product("101", "840");
  product("102", "978");
  for (std::string_view file : {"FDULA16", "OWIBA01"}) rate(file, "840");
  // Status 3 on a later get-next, and an I/O error on the rate read.
  fault("OBRUA01", 6, recman::Status::kNotOpen);
  EXPECT_EQ(check(), RateCheckResult::kFailed);
  fault("FDULA16", 5, recman::Status::kIoError);
  EXPECT_EQ(check(), RateCheckResult::kFailed);
  EXPECT_FALSE(message_shown());
}

class RateCheckWithoutForeignCurrencyModule : public RateCheckTest {
 protected:
  RateCheckWithoutForeignCurrencyModule() : RateCheckTest({"OWIBA01"}) {}
};

TEST_F(RateCheckWithoutForeignCurrencyModule, AProgramThatCannotBeLoadedIsAMissingRate) {
  ASSERT_FALSE(runtime_->has_program("OWIBA01"));
  product("101", "840");
  rate("FDULA16", "840");
  EXPECT_EQ(check(), RateCheckResult::kMissingRate);
  EXPECT_TRUE(message_shown());
}

}  // namespace
}  // namespace oquz::programs::testing
