// The spool's failure paths: each failed spool step is reported under its
// file's code and operation, OPEN-REPORT stops there, and the run goes on
// printing to its text file; a missing header or path file is made afresh;
// a failed header update or close at the end of the run is reported and the
// remaining files are still closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_harness.hpp"

namespace oquz::report {
namespace {

using namespace std::string_literals;
using namespace testing;
using recman::Status;
namespace ca = core::ca;

TestReportProgram::Body two_line_run() {
  return [](TestReportProgram& p, Area common) {
    p.report.set_parameters("OQUZT14 ", "15", "113");
    p.report.open_report(common);
    p.report.print(common, "99", "PAGE");
    p.report.print(common, "01", "LINE");
    p.end_of_run.run(common, 'N', EndOfRunSteps{});
  };
}

struct Report {
  std::string label;
  std::uint16_t operation;
  Status status;
};

// A fault of one case, made a FaultRule where it is injected: a table of
// constant views (GCC 12 takes the strings of a table of FaultRules for
// uninitialised when it optimises).
struct Fault {
  std::string_view file;
  std::optional<std::uint16_t> operation;
  Status status = Status::kOk;
  int count = 1;
};

TEST(SpoolFailures, EachFailedStepIsReportedAndPrintingGoesOn) {
  struct Case {
    std::string what;
    bool after_first_run;  // the spool files exist, job 1 is taken
    Fault fault;
    std::string environment;
    std::vector<Report> reports;           // before the refused lines
    std::vector<std::string> header_keys;  // of the header file after the run
    std::string last_job_packed;           // of environment 1's control record
  };
  const std::string job0 = "\x00\x00\x00\x00\x0f"s;
  const std::string job1 = "\x00\x00\x00\x00\x1f"s;
  const std::string job2 = "\x00\x00\x00\x00\x2f"s;
  const std::vector<std::string> controls = {"00100000000", "00200000000"};
  const std::vector<std::string> controls_and_job1 = {"00100000000", "00100000001", "00200000000"};
  const Case cases[] = {
      {"header file not made", false, {.file = "SGIXA01.DAT", .operation = 14, .status = Status::kDiskFull}, "1",
       {{"SGIXA01 ", 14, Status::kDiskFull}, {"SGIXA01 ", 0, Status::kFileNotFound}}, {}, ""},
      {"path file not made", false, {.file = "SGIXA03.DAT", .operation = 14, .status = Status::kDiskFull}, "1",
       {{"SGIXA03 ", 14, Status::kDiskFull}, {"SGIXA03 ", 0, Status::kFileNotFound}}, controls_and_job1, job1},
      {"line file not made", false, {.file = "00000001.1", .operation = 14, .status = Status::kDiskFull}, "1",
       {{"SGIXA02 ", 14, Status::kDiskFull}, {"SGIXA02 ", 0, Status::kFileNotFound}}, controls_and_job1, job1},
      // Held by another process past the retry bound.
      {"line file not opened", false,
       {.file = "00000001.1", .operation = 0, .status = Status::kFileLocked, .count = 100'000}, "1",
       {{"SGIXA02 ", 0, Status::kFileLocked}}, controls_and_job1, job1},
      {"no control record", false, {}, "3", {{"SGIXA01 ", 5, Status::kNotFound}}, controls, job0},
      // Other runs kept changing the control record past the retry bound:
      // the number is not taken.
      {"control record changed",
       true,
       {.file = "SGIXA01.DAT", .operation = 3, .status = Status::kRecordChanged, .count = 100'000},
       "1",
       {{"SGIXA01 ", 3, Status::kRecordChanged}},
       controls_and_job1,
       job1},
      {"unlock refused", true,
       {.file = "SGIXA01.DAT", .operation = 27, .status = Status::kFileLocked, .count = 100'000}, "1",
       {{"SGIXA01 ", 27, Status::kFileLocked}}, controls_and_job1, job2},
      {"header insert refused", true, {.file = "SGIXA01.DAT", .operation = 2, .status = Status::kDiskFull}, "1",
       {{"SGIXA01 ", 2, Status::kDiskFull}}, controls_and_job1, job2},
      {"path insert refused", true, {.file = "SGIXA03.DAT", .operation = 2, .status = Status::kDiskFull}, "1",
       {{"SGIXA03 ", 2, Status::kDiskFull}}, {"00100000000", "00100000001", "00100000002", "00200000000"}, job2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation inst;
    std::vector<std::string> controls_before;
    if (c.after_first_run) {
      ASSERT_EQ(inst.run(two_line_run()), 0);
      controls_before = inst.records(kHeaderFile);
    }
    inst.clear_calls();
    inst.set(ca::kPageFormat, "OLDF");
    inst.set(ca::kPageLines, "0099");
    inst.set(ca::kEnvironment, c.environment);
    if (!c.fault.file.empty()) {
      inst.manager().inject_fault({std::string(c.fault.file), c.fault.operation, c.fault.status, c.fault.count});
    }

    ASSERT_EQ(inst.run(two_line_run()), 0);

    // The step's report, then one for each line that the closed line file
    // refuses.
    const auto reports = inst.calls_to("SVEBR31");
    EXPECT_EQ(reports.size(), c.reports.size() + 2);
    if (reports.size() != c.reports.size() + 2) continue;
    for (std::size_t i = 0; i < reports.size(); ++i) {
      const Report expected = i < c.reports.size() ? c.reports[i] : Report{"SGIXA02 ", 2, Status::kNotOpen};
      EXPECT_EQ(reports[i].args[1], expected.label) << "report " << i;
      EXPECT_EQ(reports[i].args[2], word(expected.operation)) << "report " << i;
      EXPECT_EQ(reports[i].args[3], word(static_cast<std::uint16_t>(expected.status))) << "report " << i;
    }
    // Printing went on, in pages of the run's width (113: the normal pair).
    EXPECT_EQ(inst.text_lines(kTextFile), (std::vector<std::string>{"PAGE", "LINE"}));
    EXPECT_EQ(inst.get(ca::kPageFormat), "NORM");
    EXPECT_EQ(inst.get(ca::kPageLines), "0060");
    EXPECT_EQ(inst.calls_to("SVEBR974").size(), 1u);

    if (c.header_keys.empty()) {
      EXPECT_FALSE(inst.record_file_exists(kHeaderFile));
      continue;
    }
    const std::vector<std::string> headers = inst.records(kHeaderFile);
    EXPECT_EQ(keys_of(headers), c.header_keys);
    EXPECT_EQ(headers[0].substr(120, 5), c.last_job_packed);
    if (c.after_first_run) {
      // The end of the run never writes the run's counts over a control
      // record, nor touches the first run's header.
      EXPECT_EQ(headers[1], controls_before[1]);
      EXPECT_EQ(headers.back(), controls_before.back());
      EXPECT_EQ(headers[0].substr(0, 120), controls_before[0].substr(0, 120));
      EXPECT_EQ(headers[0].substr(125), controls_before[0].substr(125));
    }
    if (c.header_keys.size() == 4) {  // the run's own header exists: it gets its counts
      EXPECT_EQ(headers[2].substr(111, 9), "\x00\x00\x00\x1f"s + "\x00\x00\x00\x00\x2f"s);
    }
  }
}

TEST(SpoolFailures, UnresolvedSpoolFileEndsTheOpenBeforeAnyNumberIsTaken) {
  // The dictionary names no path for the path file: the header file is made
  // (it is resolved and checked first), then OPEN-REPORT returns.
  Installation inst;
  inst.dictionary("SGIXA03", "", 96);
  ASSERT_EQ(inst.run(two_line_run()), 0);
  const std::vector<std::string> headers = inst.records(kHeaderFile);
  EXPECT_EQ(keys_of(headers), (std::vector<std::string>{"00100000000", "00200000000"}));
  EXPECT_EQ(headers[0].substr(120, 5), "\x00\x00\x00\x00\x0f"s);
  EXPECT_FALSE(inst.record_file_exists(kPathFile));
  EXPECT_EQ(inst.text_lines(kTextFile), (std::vector<std::string>{"PAGE", "LINE"}));
  EXPECT_EQ(inst.get(ca::kPageLines), "0060");  // the page set-up of the run's width still
  const auto reports = inst.calls_to("SVEBR31");
  ASSERT_EQ(reports.size(), 2u) << "only the refused lines";
  for (const auto& r : reports) EXPECT_EQ(r.args[1], "SGIXA02 ");
  EXPECT_EQ(inst.calls_to("SVEBR974").size(), 1u);
}

TEST(SpoolFailures, MissingFileIsMadeAndTheOtherKept) {
  struct Case {
    std::string_view removed;
    std::vector<std::string> header_keys;
    std::vector<std::string> path_keys;
  };
  const Case cases[] = {
      // A new header file starts the numbering again at 1.
      {kHeaderFile, {"00100000000", "00100000001", "00200000000"}, {"00100000001", "00100000001"}},
      {kPathFile, {"00100000000", "00100000001", "00100000002", "00200000000"}, {"00100000002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed);
    Installation inst;
    ASSERT_EQ(inst.run(two_line_run()), 0);
    inst.remove_record_file(c.removed);
    ASSERT_EQ(inst.run(two_line_run()), 0);
    EXPECT_TRUE(inst.calls_to("SVEBR31").empty());
    const std::vector<std::string> headers = inst.records(kHeaderFile);
    EXPECT_EQ(keys_of(headers), c.header_keys);
    EXPECT_EQ(keys_of(inst.records(kPathFile)), c.path_keys);
    EXPECT_EQ(headers.back().substr(120, 5), "\x00\x00\x00\x00\x0f"s) << "environment 2 untouched";
  }
}

TEST(SpoolFailures, FailedUpdateAndCloseAtTheEndAreReportedAndEveryFileIsClosed) {
  struct Case {
    std::uint16_t operation;
    std::string label;
  };
  for (const Case& c : {Case{3, "SGIXA01 "}, Case{1, "SGIXA01 "}, Case{1, "SGIXA02 "}}) {
    SCOPED_TRACE(c.label + std::to_string(c.operation));
    Installation inst;
    const std::string file = c.label == "SGIXA01 " ? "SGIXA01.DAT" : "00000001.1";
    ASSERT_EQ(inst.run([&](TestReportProgram& p, Area common) {
      p.report.set_parameters("OQUZT14 ", "15", "113");
      p.report.open_report(common);
      p.report.print(common, "99", "PAGE");
      // A held file outlasts the retry bound of a spool write.
      inst.manager().inject_fault(
          {.file = file, .operation = c.operation, .status = Status::kFileLocked, .count = 100000});
      p.end_of_run.run(common, 'N', EndOfRunSteps{});
      EXPECT_FALSE(p.report.header_open());
      EXPECT_FALSE(p.report.line_file_open());
      EXPECT_FALSE(p.report.path_file_open());
    }),
              0);
    const auto reports = inst.calls_to("SVEBR31");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].args[1], c.label);
    EXPECT_EQ(reports[0].args[2], word(c.operation));
    EXPECT_EQ(reports[0].args[3], word(85));
    EXPECT_EQ(inst.text_lines(kTextFile), std::vector<std::string>{"PAGE"});
    EXPECT_EQ(inst.calls_to("SVEBR974").size(), 1u);
  }
}

}  // namespace
}  // namespace oquz::report
