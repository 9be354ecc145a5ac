// The job number of a report run: the bounds on taking numbers (a held
// control record, a control record that restarts at 1, a run of existing
// header keys), the wrap after eight nines, and a header file whose folder
// cannot be found. None of them may loop, and none may write over the
// environment's control record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_harness.hpp"

namespace oquz::report {
namespace {

using namespace std::string_literals;
using recman::Status;
namespace ca = core::ca;
using testing::Installation;
using testing::padded;
using testing::TestReportProgram;
using testing::word;

using testing::kHeaderFile;
using testing::keys_of;

TestReportProgram::Body one_page_run() {
  return [](TestReportProgram& p, Area common) {
    p.report.set_parameters("OQUZT14 ", "15", "113");
    p.report.open_report(common);
    p.report.print(common, "99", "PAGE");
    p.end_of_run.run(common, 'N', EndOfRunSteps{});
  };
}

// Rewrites the control record of environment 1 through the record manager:
// CHANGE edits its 208 bytes.
void edit_control_record(Installation& inst, const std::function<void(std::string&)>& change) {
  std::array<char, recman::kPositionBlockSize> position;
  position.fill(' ');
  std::string path = padded(kHeaderFile, 42);
  std::string record(208, ' ');
  std::uint16_t length = 208;
  auto call = [&](std::uint16_t op, Area key) {
    length = 208;
    return inst.manager().call(op, position, Area(record.data(), record.size()), length, key, 0);
  };
  ASSERT_EQ(call(0, Area(path.data(), path.size())), Status::kOk);
  record.replace(0, 11, "00100000000");
  ASSERT_EQ(call(5, Area(record.data(), 11)), Status::kOk);
  change(record);
  ASSERT_EQ(call(3, Area(record.data(), 11)), Status::kOk);
  ASSERT_EQ(call(1, Area(path.data(), path.size())), Status::kOk);
}

TEST(SpoolRegistration, ControlRecordThatRestartsAtOneStopsAtOnce) {
  Installation inst;
  ASSERT_EQ(inst.run(one_page_run()), 0);  // job 1
  edit_control_record(inst, [](std::string& r) { r.replace(189, 3, "000"); });
  const std::string control_before = inst.records(kHeaderFile)[0];
  inst.clear_calls();

  ASSERT_EQ(inst.run(one_page_run()), 0);
  // Number 1 again, whose header exists: reported once, no loop.
  const auto reports = inst.calls_to("SVEBR31");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].args[1], "SGIXA01 ");
  EXPECT_EQ(reports[0].args[2], word(2));
  EXPECT_EQ(reports[0].args[3], word(5));
  // The line file was never opened: the page is refused and reported.
  EXPECT_EQ(reports[1].args[1], "SGIXA02 ");
  // The control record is still there, as the number step left it: the end
  // of the run did not write the run's counts over it.
  const std::vector<std::string> headers = inst.records(kHeaderFile);
  EXPECT_EQ(keys_of(headers), (std::vector<std::string>{"00100000000", "00100000001", "00200000000"}));
  EXPECT_EQ(headers[0], control_before);
  EXPECT_EQ(inst.calls_to("SVEBR974").size(), 1u);
}

TEST(SpoolRegistration, AfterEightNinesTheNumberingGoesPastExistingHeaders) {
  Installation inst;
  ASSERT_EQ(inst.run(one_page_run()), 0);  // job 1
  edit_control_record(inst, [](std::string& r) { r.replace(120, 5, "\x09\x99\x99\x99\x9f"s); });
  inst.clear_calls();

  ASSERT_EQ(inst.run(one_page_run()), 0);
  // 00000000 is the control record's own key, 00000001 exists: job 2.
  EXPECT_TRUE(inst.calls_to("SVEBR31").empty());
  const std::vector<std::string> headers = inst.records(kHeaderFile);
  EXPECT_EQ(keys_of(headers), (std::vector<std::string>{"00100000000", "00100000001", "00100000002", "00200000000"}));
  EXPECT_EQ(headers[0].substr(120, 5), "\x10\x00\x00\x00\x2f"s);
  EXPECT_EQ(inst.records("F:\\SPOOL\\00000002.1").size(), 1u);
}

TEST(SpoolRegistration, HeldControlRecordIsReadAgainWithinTheRetryBound) {
  Installation inst;
  ASSERT_EQ(inst.run(one_page_run()), 0);  // job 1, the files exist
  inst.clear_calls();
  inst.manager().inject_fault(
      {.file = "SGIXA01.DAT", .operation = 5, .status = Status::kRecordLocked, .count = 1'000'000});

  ASSERT_EQ(inst.run(one_page_run()), 0);
  inst.manager().clear_faults();
  const auto reports = inst.calls_to("SVEBR31");
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports[0].args[1], "SGIXA01 ");
  EXPECT_EQ(reports[0].args[2], word(5));
  EXPECT_EQ(reports[0].args[3], word(84));
  EXPECT_GT(inst.waiter().sleeps(), 1);
  // No number was taken.
  EXPECT_EQ(inst.records(kHeaderFile)[0].substr(120, 5), "\x00\x00\x00\x00\x1f"s);
}

TEST(SpoolRegistration, ControlRecordChangedByAnotherRunIsReadAgainAndTheNextNumberTaken) {
  Installation inst;
  ASSERT_EQ(inst.run(one_page_run()), 0);  // job 1
  inst.clear_calls();
  // Another run updated the control record between this run's read and its
  // update: the update answers 80 twice.
  inst.manager().inject_fault({.file = "SGIXA01.DAT", .operation = 3, .status = Status::kRecordChanged, .count = 2});
  ASSERT_EQ(inst.run(one_page_run()), 0);
  EXPECT_TRUE(inst.calls_to("SVEBR31").empty());
  EXPECT_EQ(keys_of(inst.records(kHeaderFile)),
            (std::vector<std::string>{"00100000000", "00100000001", "00100000002", "00200000000"}));
  EXPECT_EQ(inst.waiter().sleeps(), 2);
}

TEST(SpoolRegistration, HeaderFileNameBeyondThirtyCharactersEndsTheOpenSilently) {
  Installation inst;
  // "SGIXA01.DAT" begins at position 32.
  inst.dictionary("SGIXA01", "F:\\" + std::string(27, 'A') + "\\SGIXA01.DAT", 208);
  ASSERT_EQ(inst.run(one_page_run()), 0);

  const std::string header_file = "F:\\" + std::string(27, 'A') + "\\SGIXA01.DAT";
  const std::vector<std::string> headers = inst.records(header_file);
  // The number is used up, no header was written, and the control record
  // was not written over at the end of the run.
  EXPECT_EQ(keys_of(headers), (std::vector<std::string>{"00100000000", "00200000000"}));
  EXPECT_EQ(headers[0].substr(111, 14), "\x00\x00\x00\x0f"s + "\x00\x00\x00\x00\x0f"s + "\x00\x00\x00\x00\x1f"s);
  // Only the refused page is reported (the line file is not open).
  const auto reports = inst.calls_to("SVEBR31");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].args[1], "SGIXA02 ");
}

TEST(SpoolRegistration, HeaderFileNameAtPositionThirtyGivesTheLongestLineFilePath) {
  Installation inst;
  const std::string folder = "F:\\" + std::string(25, 'A') + "\\";  // 29 characters
  const std::string header_file = folder + "SGIXA01.DAT";
  const std::string line_file = folder + "00000001.1";
  ASSERT_EQ(line_file.size(), 39u);
  inst.dictionary("SGIXA01", header_file, 208);
  ASSERT_EQ(inst.run(one_page_run()), 0);

  EXPECT_TRUE(inst.calls_to("SVEBR31").empty());
  const std::vector<std::string> headers = inst.records(header_file);
  ASSERT_EQ(headers.size(), 3u);
  EXPECT_EQ(headers[1].substr(145, 42), padded(line_file, 42));
  EXPECT_EQ(inst.records(line_file).size(), 1u);
}

}  // namespace
}  // namespace oquz::report
