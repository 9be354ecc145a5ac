// The end of run: the program's close list and its own steps in the frame's
// order, the settlement of the run transaction, REPORT-PRINT-SWITCH, and the
// process log exactly once on every path.
#include "report/end_of_run.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "report_harness.hpp"

namespace oquz::report {
namespace {

namespace ca = core::ca;
using testing::Installation;
using testing::TestReportProgram;

// The close list of a posting program and its own steps, as it declares them.
struct PostingSteps {
  std::array<char, 213> fdula01_record{};
  std::array<char, 73> fdula01_key1{};
  std::array<char, 40> fdula01_key2{};
  std::array<char, 8> movement_name{};
  std::array<char, 404> movement_record{};
  std::array<std::array<char, 74>, 7> movement_keys{};
  std::array<char, 73> fdula06_record{};
  std::array<char, 5> fdula06_key{};
  host::CallSite fdula01{"FDULA01"};
  host::CallSite fdula06{"FDULA06"};

  EndOfRunSteps make(TestReportProgram& p, Installation& inst, Settlement settlement) {
    EndOfRunSteps steps;
    steps.first = [&inst](Area) { inst.note("first"); };
    std::array<Area, 7> keys;
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = movement_keys[i];
    steps.closes = {
        EndOfRunClose::file(fdula01, fdula01_record, {fdula01_key1, fdula01_key2}),
        EndOfRunClose::movement_program(movement_name, movement_record, keys, 9999),
        EndOfRunClose::own_step([&inst](Area) { inst.note("own step"); }),
        EndOfRunClose::file(fdula06, fdula06_record, {fdula06_key}),
    };
    steps.before_settlement = [&inst](Area) { inst.note("posted-day mark"); };
    steps.settlement = settlement;
    steps.transaction = &p.transaction;
    steps.last = [&inst](Area) { inst.note("last"); };
    return steps;
  }
};

void answer_transac_ok(Installation& inst) {
  inst.stub("TRANSAC", [](host::Params p) { core::write_text(p[2], "0000000"); });
}

TEST(EndOfRun, StepsInTheFramesOrderAndTheSettlement) {
  struct Case {
    std::string error_flag;
    Settlement settlement;
    std::string transac_op;  // the op of the settlement's TRANSAC call, or none
  };
  const Case cases[] = {
      {"0", Settlement::kEndOrAbort, "00020"},
      {"1", Settlement::kEndOrAbort, "00021"},
      {"0", Settlement::kAbortOnError, ""},
      {"1", Settlement::kAbortOnError, "00021"},
  };
  for (const Case& c : cases) {
    Installation inst;
    answer_transac_ok(inst);
    for (const char* name : {"FDULA01", "FDULA06", "MOVPROG"}) inst.stub(name);
    PostingSteps posting;
    ASSERT_EQ(inst.run([&](TestReportProgram& p, Area common) {
      ASSERT_TRUE(p.transaction.begin(common, p.access));
      p.report.set_parameters("OQUZT16A", "15", "113");
      p.report.open_report(common);
      p.access.prepare(5, 3, 0);  // the key number of the last call before the closes
      core::write_text(core::at(common, ca::kErrorFlag), c.error_flag);
      inst.clear_calls();
      p.end_of_run.run(common, 'N', posting.make(p, inst, c.settlement));
    }),
              0);

    std::vector<std::string> expected = {"first", "FDULA01", "SVEBR999", "MOVPROG", "own step", "FDULA06",
                                         "posted-day mark"};
    if (!c.transac_op.empty()) expected.push_back("TRANSAC");
    expected.insert(expected.end(), {"last", "SVEBR974", "SKORA04"});
    std::vector<std::string> order;
    for (const std::string& name : inst.call_order()) {
      if (name != "_BTRV") order.push_back(name);
    }
    EXPECT_EQ(order, expected) << "error flag " << c.error_flag;
    if (!c.transac_op.empty()) {
      EXPECT_EQ(inst.calls_to("TRANSAC").at(0).args[1], c.transac_op);
    }

    // The closes: op "00001"; the first carries the key number of the last
    // call, the movement program and every close after it "9999".
    const auto fdula01 = inst.calls_to("FDULA01").at(0).args;
    ASSERT_EQ(fdula01.size(), 8u);
    EXPECT_EQ(fdula01[1], "00001");
    EXPECT_EQ((std::vector<std::size_t>{fdula01[2].size(), fdula01[3].size(), fdula01[4].size()}),
              (std::vector<std::size_t>{213, 73, 40}));
    EXPECT_EQ(fdula01[6], "0003");
    const auto movement = inst.calls_to("MOVPROG").at(0).args;
    ASSERT_EQ(movement.size(), 13u);
    EXPECT_EQ(movement[1], "00001");
    EXPECT_EQ(movement[11], "9999");
    EXPECT_EQ(inst.calls_to("SVEBR999").at(0).args[0], "I");
    EXPECT_EQ(inst.calls_to("FDULA06").at(0).args[5], "9999");
  }
}

TEST(EndOfRun, PrintSwitchOtherThanNRunsNoReportStep) {
  Installation inst;
  inst.stub("FDULA01");
  PostingSteps posting;
  ASSERT_EQ(inst.run([&](TestReportProgram& p, Area common) {
    p.report.set_parameters("OQUZT15 ", "15", "113");
    p.report.open_report(common);
    p.report.print(common, "99", "PAGE");
    EndOfRunSteps steps;
    steps.closes = {EndOfRunClose::file(posting.fdula01, posting.fdula01_record,
                                        {posting.fdula01_key1, posting.fdula01_key2})};
    p.end_of_run.run(common, ' ', steps);
    // The spool files stay open: no CLOSE-REPORT ran.
    EXPECT_TRUE(p.report.header_open());
    EXPECT_TRUE(p.report.line_file_open());
  }),
            0);
  // No UPDATE-SPOOL-HEADER: the header keeps its counts of 0.
  const auto headers = inst.records("F:\\SPOOL\\SGIXA01.DAT");
  ASSERT_EQ(headers.size(), 3u);
  EXPECT_EQ(headers[1].substr(111, 9), std::string("\x00\x00\x00\x0f\x00\x00\x00\x00\x0f", 9));
  // Everything else ran.
  EXPECT_EQ(inst.calls_to("FDULA01").size(), 1u);
  EXPECT_EQ(inst.calls_to("SVEBR974").size(), 1u);
  EXPECT_EQ(inst.calls_to("SKORA04").size(), 1u);
}

TEST(EndOfRun, EarlyEndBeforeTheReportIsOpened) {
  // A refused transaction begin ends the run before the report is opened:
  // every step still runs, but for the transaction's.
  Installation inst;
  inst.stub("TRANSAC", [](host::Params p) { core::write_text(p[2], "0000084"); });
  for (const char* name : {"FDULA01", "FDULA06", "MOVPROG"}) inst.stub(name);
  PostingSteps posting;
  ASSERT_EQ(inst.run([&](TestReportProgram& p, Area common) {
    if (!p.transaction.begin(common, p.access)) {
      EndOfRunSteps steps = posting.make(p, inst, Settlement::kEndOrAbort);
      steps.change_logs = &p.change_log;
      return p.end_of_run.run(common, 'N', steps);
    }
    ADD_FAILURE() << "the begin was refused";
  }),
            0);
  EXPECT_EQ(inst.get(ca::kErrorFlag), "1");
  EXPECT_EQ(inst.call_order(),
            (std::vector<std::string>{"TRANSAC", "first", "FDULA01", "SVEBR999", "MOVPROG", "own step", "FDULA06",
                                      "posted-day mark", "last", "SVEBR974", "SKORA04"}))
      << "no report step finds anything open, no transaction step after a refused begin";
  EXPECT_FALSE(inst.record_file_exists("F:\\SPOOL\\SGIXA01.DAT"));
}

}  // namespace
}  // namespace oquz::report
