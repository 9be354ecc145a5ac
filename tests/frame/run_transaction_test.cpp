// The run transaction: what TRANSAC receives for each switch and answer, the
// cancel after every call, and the refused begin and end.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "frame_harness.hpp"

namespace oquz::frame {
namespace {

using testing::Driver;
using testing::Harness;
namespace ca = core::ca;

// TRANSAC answering the statuses of ANSWERS in turn (then 0).
void transac(Harness& h, std::deque<recman::Status> answers) {
  h.stub("TRANSAC", [answers = std::move(answers)](testing::Stub&, host::Params p) mutable {
    recman::Status s = recman::Status::kOk;
    if (!answers.empty()) {
      s = answers.front();
      answers.pop_front();
    }
    write_access_status(p[2], s);
  });
}

std::vector<std::string> ops_sent(const Harness& h) {
  std::vector<std::string> ops;
  // The second argument is the operation as five digits. The list covers all runs of the harness,
  // in call order.
  for (const auto& c : h.calls_to("TRANSAC")) ops.push_back(c.args[1]);
  return ops;
}

TEST(RunTransaction, SwitchTwoSendsNothingAtAll) {
  Harness h;
  transac(h, {});
  h.set(ca::kTransactionSwitch, "2");
  // An error flag that is already set does not make begin() fail under this switch.
  h.set(ca::kErrorFlag, "1");
  h.run([](Driver& d, host::Params p) {
    d.transaction.start_run();
    EXPECT_TRUE(d.transaction.begin(p[0], d.access));
    d.transaction.end(p[0], d.access);
    // The flag is written again just before abort(), so that abort() meets an error whatever the
    // calls before it left there.
    core::write_text(core::at(p[0], ca::kErrorFlag), "1");
    d.transaction.abort(p[0], d.access);
  });
  EXPECT_TRUE(h.calls_to("TRANSAC").empty());
}

TEST(RunTransaction, AnyOtherSwitchBeginsAndEachCallFindsTransacFresh) {
  for (const char* sw : {"0", "1", " "}) {
    // A new harness for each switch starts the recorded calls and load counts from nothing.
    Harness h;
    transac(h, {});
    h.set(ca::kTransactionSwitch, sw);
    h.run([](Driver& d, host::Params p) {
      d.access.prepare(5, 7, kOpenModeReadOnly);  // the last file call's key number and mode
      d.transaction.start_run();
      // A failed ASSERT leaves only this lambda; the checks after h.run() still take place.
      ASSERT_TRUE(d.transaction.begin(p[0], d.access));
      EXPECT_TRUE(d.transaction.began());
      d.transaction.end(p[0], d.access);
      d.transaction.abort(p[0], d.access);  // CA-ERROR-FLAG is "0": nothing
    });
    EXPECT_EQ(ops_sent(h), (std::vector<std::string>{"01419", "00020"})) << sw;
    EXPECT_EQ(h.get(ca::kErrorFlag), "0");
    // Two calls and two loads mean that the second call found new storage. Without a cancel after
    // the first, the count would stay at 1.
    EXPECT_EQ(h.loads("TRANSAC"), 2);
    const auto first = h.calls_to("TRANSAC")[0].args;
    // The key number 7 and the open mode set by prepare() reach TRANSAC unchanged with the begin.
    EXPECT_EQ(first[3], "0007");
    EXPECT_EQ(first[4], "00r");
  }
}

TEST(RunTransaction, RefusedBeginSetsTheErrorFlagAndSendsNoEndOrAbort) {
  Harness h;
  transac(h, {recman::Status::kTransactionActive});
  h.set(ca::kTransactionSwitch, "0");
  ::testing::internal::CaptureStderr();
  h.run([](Driver& d, host::Params p) {
    d.transaction.start_run();
    EXPECT_FALSE(d.transaction.begin(p[0], d.access));
    d.transaction.end(p[0], d.access);
    // The refused begin has set the error flag, yet nothing is sent, since no transaction was
    // begun that could be aborted.
    d.transaction.abort(p[0], d.access);
  });
  EXPECT_EQ(ops_sent(h), std::vector<std::string>{"01419"});
  EXPECT_EQ(h.get(ca::kErrorFlag), "1");
  // Told once, with its status.
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find(": the run transaction cannot begin: status 37 ("), std::string::npos) << told;
  // The search starts at position 1 to pass over a prefix that opens the text, so a match would be
  // a second message.
  EXPECT_EQ(told.find("oquz:", 1), std::string::npos) << told;
}

TEST(RunTransaction, RefusedEndAborts) {
  Harness h;
  // The first answer goes to the begin and the second to the end; the abort that follows finds the
  // list empty and gets kOk.
  transac(h, {recman::Status::kOk, recman::Status::kRecordLocked});
  h.set(ca::kTransactionSwitch, "0");
  h.run([](Driver& d, host::Params p) {
    d.transaction.start_run();
    ASSERT_TRUE(d.transaction.begin(p[0], d.access));
    ::testing::internal::CaptureStderr();
    d.transaction.end(p[0], d.access);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(": the run transaction cannot end: status 84 ("),
              std::string::npos);
  });
  // The body never calls abort(): the 00021 comes from end() itself after its refusal.
  EXPECT_EQ(ops_sent(h), (std::vector<std::string>{"01419", "00020", "00021"}));
  EXPECT_EQ(h.get(ca::kErrorFlag), "1");
}

TEST(RunTransaction, ErrorFlagAtTheEndAborts) {
  Harness h;
  transac(h, {});
  h.set(ca::kTransactionSwitch, "1");
  h.run([](Driver& d, host::Params p) {
    d.transaction.start_run();
    ASSERT_TRUE(d.transaction.begin(p[0], d.access));
    // The flag need not be "1" to count as an error: "X" makes abort() send 00021 too.
    core::write_text(core::at(p[0], ca::kErrorFlag), "X");
    d.transaction.abort(p[0], d.access);
  });
  EXPECT_EQ(ops_sent(h), (std::vector<std::string>{"01419", "00021"}));
}

TEST(RunTransaction, ARunWithoutABeginSendsNothingAfterAnEarlierRunThatHadOne) {
  Harness h;
  // The first two answers serve the begin and end of the first run, and the third refuses the
  // begin of the second.
  transac(h, {recman::Status::kOk, recman::Status::kOk, recman::Status::kTransactionActive});
  h.set(ca::kTransactionSwitch, "0");
  h.run([](Driver& d, host::Params p) {
    d.transaction.start_run();
    ASSERT_TRUE(d.transaction.begin(p[0], d.access));
    d.transaction.end(p[0], d.access);
  });
  h.run([](Driver& d, host::Params p) {
    d.transaction.start_run();
    EXPECT_FALSE(d.transaction.begin(p[0], d.access));
    d.transaction.end(p[0], d.access);
    d.transaction.abort(p[0], d.access);
  });
  // If the first run's begin still counted, the second run would add an end or an abort after the
  // last 01419.
  EXPECT_EQ(ops_sent(h), (std::vector<std::string>{"01419", "00020", "01419"}));
}

}  // namespace
}  // namespace oquz::frame
