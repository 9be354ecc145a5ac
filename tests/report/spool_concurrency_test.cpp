// Two report runs of two processes that meet a missing spool at once: each
// run registers under a job number of its own, and the header file holds
// its two control records once, whichever process made it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "report_harness.hpp"
#include "support/child_process.hpp"

namespace oquz::report {
namespace {

using oquz::testing::Child;
using oquz::testing::TempDir;
using testing::Installation;
using testing::kHeaderFile;
using testing::keys_of;
using testing::TestReportProgram;

TEST(SpoolOfTwoProcesses, FirstRunsAtOnceMakeTheSpoolOnceAndKeepBothRuns) {
  constexpr int kTrials = 10;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE(trial);
    TempDir dir;
    // Each child runs one report as soon as the parent says go; its answer
    // is whether the run ended well with no spool error reported.
    const auto body = [&](Child& self) {
      Installation inst(dir.path(), false);
      host::SystemWaiter waiter;  // the other process is waited for in real time
      inst.runtime().set_waiter(waiter);
      self.wait_for_parent();
      const std::int32_t code = inst.run([](TestReportProgram& p, Area common) {
        p.report.set_parameters("OQUZT14 ", "15", "113");
        p.report.open_report(common);
        p.report.print(common, "99", "PAGE");
        p.end_of_run.run(common, 'N', EndOfRunSteps{});
      });
      return code == 0 && inst.calls_to("SVEBR31").empty();
    };
    Child first(body), second(body);
    first.tell_child();
    second.tell_child();
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(second.wait(), 0);

    Installation inst(dir.path(), false);
    std::vector<std::string> keys = keys_of(inst.records(kHeaderFile));
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"00100000000", "00100000001", "00100000002", "00200000000"}));
    EXPECT_EQ(inst.records(testing::kPathFile).size(), 2u);
  }
}

}  // namespace
}  // namespace oquz::report
