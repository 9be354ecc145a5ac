// A report run from its open to its end: the spool header, path and line
// records byte for byte, the text file line for line, the page set-up, and
// the failure paths of the spool and the text file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "report/end_of_run.hpp"
#include "report/report_output.hpp"
#include "report_harness.hpp"

namespace oquz::report {
namespace {

using namespace std::string_literals;
namespace ca = core::ca;
using testing::Installation;
using testing::padded;
using testing::TestReportProgram;
using testing::word;

using testing::kHeaderFile;
using testing::kPathFile;
using testing::kTextFile;

// A printed line: skip code and text.
struct Printed {
  std::string skip;
  std::string text;
};

// The lines of the small report: one before the first page, three pages.
const std::vector<Printed> kReport = {
    {"01", "BEFORE THE FIRST PAGE"},
    {"99", "HEADING 1"},
    {"01", "LINE A"},
    {"02", "LINE B"},
    {"00", "LINE B AGAIN"},
    {"01", "LINE C"},
    {"99", "HEADING 2"},
    {"01", "LINE D"},
    {"99", "HEADING 3"},
    {"00", "LINE E"},
};

// The whole report run: parameters, open, the lines, the end of run.
TestReportProgram::Body report_run(const std::vector<Printed>& lines = kReport, char print_switch = 'N') {
  return [lines, print_switch](TestReportProgram& p, Area common) {
    p.report.set_parameters("OQUZT13A", "15", "153");
    p.report.open_report(common);
    p.report.text_write_switch() = '1';
    for (const Printed& line : lines) p.report.print(common, line.skip, line.text);
    p.end_of_run.run(common, print_switch, EndOfRunSteps{});
  };
}

std::string line_record(std::string_view page, std::string_view line, std::string_view skip, std::string_view text) {
  return std::string(page) + std::string(line) + "0000" + std::string(skip) + padded(text, 300) + "0000";
}

// The control record of environment DIGIT with LAST (one packed byte pair
// for the small numbers used here) as its last job number.
std::string control_record(char digit, std::string_view last_job_packed, std::string_view width = "001") {
  return "00"s + digit + "00000000" + std::string(100, ' ') + "\x00\x00\x00\x0f"s + "\x00\x00\x00\x00\x0f"s +
         std::string(last_job_packed) + "\x00\x00\x0f"s + "\x00\x00\x00\x00\x0f"s + "\x00\x00\x00\x00\x0f"s +
         "000" + "    " + std::string(42, ' ') + "00" + std::string(width) + std::string(8, ' ') + "00000000";
}

const std::string kLastJob0 = "\x00\x00\x00\x00\x0f"s;
const std::string kLastJob1 = "\x00\x00\x00\x00\x1f"s;

TEST(ReportRun, SpoolAndTextFileOfSeveralPages) {
  Installation inst;
  EXPECT_FALSE(inst.record_file_exists(kHeaderFile));
  ASSERT_EQ(inst.run(report_run()), 0);

  // The header file was made with its two control records; the run took
  // job number 1 and its header carries the final counts.
  const std::string header = "00100000001"s + padded("LISTADO DE CAJA 2023/01", 100) +
                             "\x00\x00\x00\x3f"s +           // 3 pages
                             "\x00\x00\x00\x00\x9f"s +       // 9 spooled lines
                             "\x02\x02\x30\x12\x0f"s +       // 20230120
                             "\x01\x40\x5f"s +               // 14:05
                             "\x00\x00\x00\x07\x7f"s +       // stamp code 77
                             "\x00\x00\x01\x23\x4f"s +       // user 1234
                             "101" + "T13A" + padded("F:\\SPOOL\\00000001.1", 42) + "15" + "153" + "OQUZT13A" +
                             "00000000";
  ASSERT_EQ(header.size(), 208u);
  const std::vector<std::string> headers = inst.records(kHeaderFile);
  ASSERT_EQ(headers.size(), 3u);
  EXPECT_EQ(headers[0], control_record('1', kLastJob1));
  EXPECT_EQ(headers[1], header);
  EXPECT_EQ(headers[2], control_record('2', kLastJob0));

  EXPECT_EQ(inst.records(kPathFile), std::vector<std::string>{"00100000001" + padded(kTextFile, 85)});

  // Lines before the first "99" are not spooled; "00" keeps the line number.
  const std::vector<std::string> expected_lines = {
      line_record("000001", "01", "99", "HEADING 1"), line_record("000001", "02", "01", "LINE A"),
      line_record("000001", "03", "02", "LINE B"),    line_record("000001", "03", "00", "LINE B AGAIN"),
      line_record("000001", "04", "01", "LINE C"),    line_record("000002", "01", "99", "HEADING 2"),
      line_record("000002", "02", "01", "LINE D"),    line_record("000003", "01", "99", "HEADING 3"),
      line_record("000003", "01", "00", "LINE E"),
  };
  EXPECT_EQ(inst.records("F:\\SPOOL\\00000001.1"), expected_lines);

  // Every line reaches the text file, skip codes none.
  std::vector<std::string> expected_text;
  for (const Printed& line : kReport) expected_text.push_back(line.text);
  EXPECT_EQ(inst.text_lines(kTextFile), expected_text);

  // 153 columns are wider than the limit 152: the wide pair.
  EXPECT_EQ(inst.get(ca::kPageFormat), "WIDE");
  EXPECT_EQ(inst.get(ca::kPageLines), "0045");
  EXPECT_EQ(inst.get(ca::kPrintNotice), std::string(28, ' '));
  EXPECT_TRUE(inst.calls_to("SVEBR31").empty());
  EXPECT_EQ(inst.calls_to("SVEBR974").size(), 1u);
  EXPECT_EQ(inst.calls_to("SKORA04").size(), 1u);
}

TEST(ReportRun, LineNumberWrapsAndSwitchesOfTheLine) {
  Installation inst;
  inst.set(ca::kPrintNotice, "A NOTICE OF THE SUITE");
  ASSERT_EQ(inst.run([&](TestReportProgram& p, Area common) {
    p.report.set_parameters("OQUZT13A", "15", "153");
    p.report.open_report(common);
    p.report.text_write_switch() = '0';
    p.report.print(common, "00", "NOT SPOOLED");
    EXPECT_EQ(inst.get(ca::kPrintNotice), std::string(28, ' '));
    // A heading line marked in the record's last two characters, as the
    // movement listing marks its headings.
    core::write_text(p.report.line_record_trailer(), "0099");
    p.report.print(common, "99", "HEADING");
    core::write_text(p.report.line_record_trailer(), "0000");
    for (int i = 2; i <= 100; ++i) p.report.print(common, "01", "LINE " + std::to_string(i));
    // A line with any other text-write switch goes to the spool only.
    p.report.text_write_switch() = 'X';
    p.report.print(common, "01", "SPOOL ONLY");
    p.end_of_run.run(common, 'N', EndOfRunSteps{});
  }),
            0);
  const std::vector<std::string> lines = inst.records("F:\\SPOOL\\00000001.1");
  ASSERT_EQ(lines.size(), 101u);
  auto has = [&lines](const std::string& record) {
    return std::find(lines.begin(), lines.end(), record) != lines.end();
  };
  EXPECT_TRUE(has("00000101000099" + padded("HEADING", 300) + "0099"));
  EXPECT_TRUE(has(line_record("000001", "02", "01", "LINE 2")));
  // The 100th line of the page takes line number 00; the next, 01 again.
  EXPECT_TRUE(has(line_record("000001", "00", "01", "LINE 100")));
  EXPECT_TRUE(has(line_record("000001", "01", "01", "SPOOL ONLY")));
  const auto text = inst.text_lines(kTextFile);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->size(), 101u);
  EXPECT_EQ(text->back(), "LINE 100");
}

TEST(ReportRun, NextRunTakesTheNextJobAndStartsItsNumberingAfresh) {
  Installation inst;
  ASSERT_EQ(inst.run(report_run()), 0);
  ASSERT_EQ(inst.run(report_run({{"99", "ONLY PAGE"}, {"01", "ONLY LINE"}})), 0);
  const std::vector<std::string> headers = inst.records(kHeaderFile);
  ASSERT_EQ(headers.size(), 4u);
  EXPECT_EQ(headers[0], control_record('1', "\x00\x00\x00\x00\x2f"s));
  EXPECT_EQ(headers[2].substr(0, 11), "00100000002");
  EXPECT_EQ(headers[2].substr(111, 9), "\x00\x00\x00\x1f"s + "\x00\x00\x00\x00\x2f"s);  // 1 page, 2 lines
  EXPECT_EQ(inst.records("F:\\SPOOL\\00000002.1"),
            (std::vector<std::string>{line_record("000001", "01", "99", "ONLY PAGE"),
                                      line_record("000001", "02", "01", "ONLY LINE")}));
}

TEST(ReportRun, FailedSpoolStepIsReportedAndPrintingGoesOn) {
  Installation inst;
  // The path file held by another process past the retry bound.
  inst.manager().inject_fault(
      {.file = "SGIXA03.DAT", .operation = 0, .status = recman::Status::kFileLocked, .count = 100'000});
  ASSERT_EQ(inst.run(report_run({{"99", "PAGE"}, {"01", "ONE"}, {"01", "TWO"}})), 0);

  const auto reports = inst.calls_to("SVEBR31");
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0].args[1], "SGIXA03 ");
  EXPECT_EQ(reports[0].args[2], word(0));
  EXPECT_EQ(reports[0].args[3], word(85));
  for (std::size_t i = 1; i < reports.size(); ++i) {  // each line refused by the line file that is not open
    EXPECT_EQ(reports[i].args[1], "SGIXA02 ");
    EXPECT_EQ(reports[i].args[2], word(2));
    EXPECT_NE(reports[i].args[3], word(0));
  }
  // The text file has every line, in pages of the run's width (153: the
  // wide pair) as on a spool that took the run; the header exists and still
  // gets its counts (the refused lines stay counted).
  EXPECT_EQ(inst.text_lines(kTextFile), (std::vector<std::string>{"PAGE", "ONE", "TWO"}));
  EXPECT_EQ(inst.get(ca::kPageFormat), "WIDE");
  EXPECT_EQ(inst.get(ca::kPageLines), "0045");
  const std::vector<std::string> headers = inst.records(kHeaderFile);
  ASSERT_EQ(headers.size(), 3u);
  EXPECT_EQ(headers[1].substr(111, 9), "\x00\x00\x00\x1f"s + "\x00\x00\x00\x00\x3f"s);
  EXPECT_FALSE(inst.record_file_exists("F:\\SPOOL\\00000001.1"));
  EXPECT_EQ(inst.calls_to("SVEBR974").size(), 1u);
}

// Every spool call waits out another process that holds the store within
// the retry bound: the run's line file is made and keeps every line.
TEST(ReportRun, SpoolCallsThatMeetAHeldStoreWaitItOut) {
  for (const recman::FaultRule& held : {
           recman::FaultRule{.file = "SGIXA01.DAT", .operation = 14, .status = recman::Status::kFileLocked, .count = 3},
           recman::FaultRule{.file = "SGIXA01.DAT", .operation = 0, .status = recman::Status::kFileLocked, .count = 3},
           recman::FaultRule{.file = "SGIXA03.DAT", .operation = 2, .status = recman::Status::kRecordLocked, .count = 3},
           recman::FaultRule{.file = "00000001.1", .operation = 14, .status = recman::Status::kFileLocked, .count = 3},
           recman::FaultRule{.file = "00000001.1", .operation = 0, .status = recman::Status::kFileLocked, .count = 3},
           recman::FaultRule{.file = "00000001.1", .operation = 2, .status = recman::Status::kRecordLocked, .count = 3},
       }) {
    SCOPED_TRACE(held.file + " " + std::to_string(*held.operation));
    Installation inst;
    inst.manager().inject_fault(held);
    ASSERT_EQ(inst.run(report_run({{"99", "PAGE"}, {"01", "ONE"}})), 0);
    EXPECT_TRUE(inst.calls_to("SVEBR31").empty());
    EXPECT_EQ(inst.records("F:\\SPOOL\\00000001.1"),
              (std::vector<std::string>{line_record("000001", "01", "99", "PAGE"),
                                        line_record("000001", "02", "01", "ONE")}));
    EXPECT_EQ(inst.records(kHeaderFile).at(1).substr(111, 9), "\x00\x00\x00\x1f"s + "\x00\x00\x00\x00\x2f"s);
    EXPECT_GE(inst.waiter().sleeps(), 3);
  }
}

TEST(ReportRun, TextSwitchNWritesNoTextFileAndNoEarlierName) {
  Installation inst;
  ASSERT_EQ(inst.run(report_run({{"99", "WITH TEXT"}})), 0);
  inst.set(ca::kTextReportSwitch, "N");
  inst.set(ca::kOptionTitle, "OTHER TITLE");
  ASSERT_EQ(inst.run(report_run({{"99", "SPOOL ONLY"}})), 0);

  // Only the first run's file in the user's folder.
  const auto folder = inst.location("F:\\TARQ\\TEXTOS\\00001234");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
  EXPECT_EQ(inst.text_lines(kTextFile), std::vector<std::string>{"WITH TEXT"});
  // The second run's path record names no file, not the first run's.
  EXPECT_EQ(inst.records(kPathFile), (std::vector<std::string>{"00100000001" + padded(kTextFile, 85),
                                                               "00100000002" + std::string(85, ' ')}));
  EXPECT_EQ(inst.records("F:\\SPOOL\\00000002.1"),
            std::vector<std::string>{line_record("000001", "01", "99", "SPOOL ONLY")});
}

TEST(ReportRun, LongTitleWholeInTheHeaderAndCutInThePathRecord) {
  Installation inst;
  std::string title;
  for (int i = 0; i < 10; ++i) title += "TITLE" + std::to_string(i) + "ABCD";  // 100 characters, no spaces
  ASSERT_EQ(title.size(), 100u);
  inst.set(ca::kOptionTitle, title);
  ASSERT_EQ(inst.run(report_run({{"99", "PAGE"}})), 0);

  EXPECT_EQ(inst.records(kHeaderFile).at(1).substr(11, 100), title);
  // The file's name holds 61 title characters and the stamp after them; the
  // path record keeps the first 85 characters of the name: none of the stamp.
  const std::string name = "F:\\TARQ\\TEXTOS\\00001234\\" + title.substr(0, 61);
  EXPECT_EQ(inst.records(kPathFile), std::vector<std::string>{"00100000001" + name});
  EXPECT_EQ(inst.text_lines(name + "_20_01_2023_14_05_09_37"), std::vector<std::string>{"PAGE"});
}

TEST(ReportRun, UserCodeThatIsNotEightDigitsWritesNoTextFile) {
  for (std::string_view user : {"1234", "0000/234", "..\\12345"}) {
    Installation inst;
    inst.set(ca::kUserCode, user);
    ASSERT_EQ(inst.run(report_run({{"99", "PAGE"}})), 0);
    const auto reports = inst.calls_to("SVEBR31");
    ASSERT_EQ(reports.size(), 1u) << user;
    EXPECT_EQ(reports[0].args[1], "TEXTOS  ");
    EXPECT_EQ(reports[0].args[2], word(0));
    EXPECT_EQ(reports[0].args[3], word(11));
    EXPECT_FALSE(std::filesystem::exists(inst.location("F:\\TARQ"))) << "no folder made on the report drive";
    // The spool goes on as usual.
    EXPECT_EQ(inst.records(kPathFile), std::vector<std::string>{"00100000001" + std::string(85, ' ')});
    EXPECT_EQ(inst.records("F:\\SPOOL\\00000001.1").size(), 1u);
  }
}

TEST(ReportRun, TextFileThatCannotBeOpenedIsReportedAndTheSpoolGoesOn) {
  Installation inst;
  // The user's report folder cannot be made: a file stands where it goes.
  const auto folder = inst.location("F:\\TARQ");
  std::filesystem::create_directories(folder.parent_path());
  std::ofstream(folder) << "x";
  ASSERT_EQ(inst.run(report_run({{"99", "PAGE"}})), 0);
  const auto reports = inst.calls_to("SVEBR31");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].args[1], "TEXTOS  ");
  EXPECT_EQ(reports[0].args[2], word(0));
  EXPECT_EQ(reports[0].args[3], word(30));
  EXPECT_EQ(inst.records("F:\\SPOOL\\00000001.1").size(), 1u);
}

TEST(ReportRun, PageSetUpByWidthLimit) {
  struct Case {
    std::string limit;
    std::string format;
    std::string lines;
  };
  // The report is 153 columns wide.
  const Case cases[] = {
      {"0153", "NORM", "0060"}, {"0152", "WIDE", "0045"}, {"    ", "WIDE", "0045"}, {"1000", "NORM", "0060"}};
  Installation inst;
  for (const Case& c : cases) {
    inst.set(ca::kWidthLimit, c.limit);
    inst.set(ca::kPageFormat, "OLDF");
    ASSERT_EQ(inst.run(report_run({})), 0);
    EXPECT_EQ(inst.get(ca::kPageFormat), c.format) << "limit '" << c.limit << "'";
    EXPECT_EQ(inst.get(ca::kPageLines), c.lines) << "limit '" << c.limit << "'";
  }
}

}  // namespace
}  // namespace oquz::report
