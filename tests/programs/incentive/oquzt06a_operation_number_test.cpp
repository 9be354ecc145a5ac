// The incentive run's operation number over a whole installation: the
// counter of OMYZA05 read, inserted or updated, and the change-log record of
// each write.
#include "programs/incentive/oquzt06a_operation_number.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/file_error_report.hpp"
#include "programs/installation_fixture.hpp"
#include "suite/stand_ins.hpp"

namespace oquz::programs::testing {
namespace {

// Declaration order matters here: members are built in this order, and change_log takes errors
// while number takes change_log, so each must stand below the one it is built from.
struct NumberMembers {
  explicit NumberMembers(host::Program& owner) : errors(owner), change_log(owner, errors), number(owner, change_log) {}
  frame::AccessSet access;
  frame::FileErrorReport errors;
  frame::ChangeLog change_log;
  OperationNumber number;
};

using namespace std::string_literals;

// The stamps, packed: CA-USER-CODE 00000001, CA-STAMP-CODE 00000000, the
// clock's time 10300000 and CA-PROCESS-DATE 20261130.
const std::string kStamps = "\x00\x00\x00\x00\x1f"s + "\x00\x00\x00\x00\x0f"s + "\x01\x03\x00\x00\x0f"s +
                            "\x02\x02\x61\x13\x0f"s;

class OperationNumberTest : public Installation {
 protected:
  // body_ is registered while still empty and gets its content in the constructor's last
  // statement, before a test can call take().
  OperationNumberTest() {
    register_harness<NumberMembers>(*runtime_, "NUMBTEST", body_);
    set_common(core::ca::kProcessDate, "20261130");
    set_common(core::ca::kChangeLogSwitch, "1");
    set_common(core::ca::kStampCode, "00000000");
    // The change-log file that the common area names.
    std::string path(core::read_text(core::at(ConstArea(common_), core::ca::kChangeLogPath)));
    change_log_ = canonical(path);
    // The 61 given here is also the offset at which logged() finds the record image.
    std::string file_spec = suite::single_key_create_spec(3571, 4096, 61, false);
    std::array<char, 128> position{};
    auto length = static_cast<std::uint16_t>(file_spec.size());
    // The change-log file must exist before the first take(), since logged() expects to read it
    // even when nothing was written. EXPECT is used because ASSERT returns from its function and
    // so does not compile in a constructor.
    EXPECT_EQ(store_->call(14, position, Area(file_spec), length, Area(path), -1), recman::Status::kOk);
    body_ = [this](Harness<NumberMembers>& h, Area common) {
      NumberMembers& m = h.members;
      // start_run() precedes take() in each call, so two calls of the fixture's take() count as
      // two runs. The results are copied into the fixture, where the tests read them after the
      // program has ended.
      m.number.start_run();
      taken_ = m.number.take(common, m.access);
      number_ = m.number.number();
    };
  }

  // The common area is handed over as it stands, so a set_common() between two calls takes effect
  // in the second. The outcome is in taken_ and number_.
  void take() {
    std::vector<Area> params{Area(common_)};
    runtime_->run("NUMBTEST", params);
  }
  // Key of 11 characters, number of 6 and stamps of 20 bytes give the 37 bytes that logged() cuts
  // from each record image.
  std::string counter(std::string_view key, std::string_view number) const {
    return std::string(key) + std::string(number) + kStamps;
  }
  // The change-log records: the action and the record image's first 37 bytes.
  std::vector<std::pair<std::string, std::string>> logged() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& record : records(change_log_)) {
      EXPECT_EQ(record.substr(18, 10), "OMYZA05   ");
      // The clock's date and time of the write.
      EXPECT_EQ(record.substr(28, 16), "2026122610300000");
      // The program name logged is the incentive run's, although the harness is registered and run
      // as NUMBTEST.
      EXPECT_EQ(record.substr(51, 10), "OQUZT06A  ");
      out.emplace_back(record.substr(44, 2), record.substr(61, 37));
    }
    return out;
  }

  Harness<NumberMembers>::Body body_;
  bool taken_ = false;
  std::uint32_t number_ = 0;
  std::string change_log_;
};

// With no counter on file the first run inserts 1, logged as action 00. The second finds that
// record and updates it to 2, logged as 01, so one record remains but two log entries.
TEST_F(OperationNumberTest, AMissingCounterStartsAtOneThenEachRunTakesTheNext) {
  take();
  EXPECT_TRUE(taken_);
  EXPECT_EQ(number_, 1u);
  take();
  EXPECT_EQ(number_, 2u);
  const std::string key = "0001   0026";
  EXPECT_EQ(records(canonical_of("OMYZA05")), std::vector<std::string>{counter(key, "000002")});
  const auto log = logged();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], std::make_pair(std::string("00"), counter(key, "000001")));
  EXPECT_EQ(log[1], std::make_pair(std::string("01"), counter(key, "000002")));
}

// The last two digits of the processing year pick the counter: 2026 reads key 0026 and goes from
// 41 to 42. The two results of 1 have different causes: 0027 stood at 999999, the most six digits
// hold, and 0028 had no record.
TEST_F(OperationNumberTest, TheCounterFollowsTheProcessingDateAndWrapsToOne) {
  // Counters as the operations module keeps them: 41 for 2026, 999999 for 2027.
  load("OMYZA05", "0001   0026000041");
  load("OMYZA05", "0001   0027999999");
  take();
  EXPECT_EQ(number_, 42u);
  set_common(core::ca::kProcessDate, "20270105");
  take();
  EXPECT_EQ(number_, 1u);
  set_common(core::ca::kProcessDate, "20280105");
  take();
  EXPECT_EQ(number_, 1u);
  const std::vector<std::string> counters = records(canonical_of("OMYZA05"));
  ASSERT_EQ(counters.size(), 3u);
  // The first 17 characters are key and number; the stamps behind them are left to the first test.
  EXPECT_EQ(counters[0].substr(0, 17), "0001   0026000042");
  EXPECT_EQ(counters[1].substr(0, 17), "0001   0027000001");
  EXPECT_EQ(counters[2].substr(0, 17), "0001   0028000001");
}

TEST_F(OperationNumberTest, AFailedReadOrWriteTakesNoNumber) {
  struct Case {
    std::uint16_t operation;
    recman::Status status;
  };
  // Operation 5 is the read of the counter. Operation 2 is the insert, reached because the file
  // has no counter to update.
  for (const Case& c : {Case{5, recman::Status::kIoError}, Case{2, recman::Status::kDuplicateKey}}) {
    SCOPED_TRACE(c.operation);
    fault("OMYZA05", c.operation, c.status);
    take();
    EXPECT_FALSE(taken_);
  }
  EXPECT_TRUE(records(canonical_of("OMYZA05")).empty());
  // Nothing may be logged for a write that did not succeed, so the log stays empty after both
  // cases.
  EXPECT_TRUE(logged().empty());
}

}  // namespace
}  // namespace oquz::programs::testing
