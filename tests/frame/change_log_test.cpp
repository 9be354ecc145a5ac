// The change log: which of the two logs writes a changed record, the record
// as written, the sequence after duplicate keys, the reopen after a lost
// position and the close.
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "frame/operation_codes.hpp"
#include "frame_harness.hpp"

namespace oquz::frame {
namespace {

using testing::Driver;
using testing::Harness;
using testing::padded;
using testing::word;
namespace ca = core::ca;
using recman::Status;

// A change-log file behind "_BTRV": keyed on the first 61 bytes, no
// duplicates, open while the position block says so. FORCED answers the
// next inserts with the statuses given, before the file is looked at.
struct LogFile {
  // Holds the first 61 bytes of the records taken so far; a second insert of the same bytes is
  // what makes a duplicate.
  std::set<std::string> keys;
  std::vector<std::string> records;
  // Filled before a call is judged, so refused and forced calls are counted too. data_lengths
  // grows in step with it.
  std::vector<std::uint16_t> operations;
  std::vector<std::uint16_t> data_lengths;
  // Used up from the front, one for an insert. Once it is empty, inserts are judged by the open
  // mark and the keys again.
  std::deque<Status> forced;
  Status open_answer = Status::kOk;
  Status close_answer = Status::kOk;
  // Set by a successful open only, with the padding spaces of the path kept.
  std::string opened_path;
};

// The stub holds the LogFile by reference, so the file must be alive whenever the harness runs a
// driver, and a test can change its answers after this call or even during a run.
void install(Harness& h, LogFile& file) {
  h.stub("_BTRV", [&file](testing::Stub&, host::Params p) {
    // The parameters are operation, status, position block, data, data length and key buffer, in
    // that order. An open finds the path in the key buffer.
    const std::uint16_t op = core::read_u16(p[0]);
    file.operations.push_back(op);
    file.data_lengths.push_back(core::read_u16(p[4]));
    Area position = p[2];
    // The open state is kept as a mark in the caller's own position block, not in the LogFile. Two
    // logs that share one block are therefore opened and closed together.
    const bool open = std::string(position.data(), 4) == "OPEN";
    Status s = Status::kOk;
    if (op == opcode::kOpen) {
      s = file.open_answer;
      if (s == Status::kOk) {
        core::write_text(position, "OPEN");
        file.opened_path = std::string(p[5].data(), p[5].size());
      }
    } else if (op == opcode::kClose) {
      s = !open ? Status::kNotOpen : file.close_answer;
      // The mark is cleared even when close_answer is a refusal, so a later insert with this block
      // would get kNotOpen.
      if (open) core::write_text(position, "");
    } else if (op == opcode::kInsert) {
      // Forced statuses come before the check for an open file, so a test can have an insert
      // answered with kNotOpen although the open succeeded.
      if (!file.forced.empty()) {
        s = file.forced.front();
        file.forced.pop_front();
      } else if (!open) {
        s = Status::kNotOpen;
      } else {
        // Takes as many bytes as the length word says, not the size of the area, so a wrong length
        // would show in the stored record.
        const std::string data(p[3].data(), core::read_u16(p[4]));
        // insert() reports whether the key was new, which makes the check and the entry one step;
        // a duplicate leaves both the set and the records as they were.
        if (file.keys.insert(data.substr(0, 61)).second) {
          file.records.push_back(data);
        } else {
          s = Status::kDuplicateKey;
        }
      }
    }
    // Operations other than open, close and insert end here with kOk.
    core::write_u16(p[1], static_cast<std::uint16_t>(s));
  }, false);
  h.stub("SVEBR31");
}

// Fills the common-area fields that the change log reads, so it has to run before the driver. The
// two logs have separate conditions: the switch for the first, the text and flags for the second.
void switch_on(Harness& h, std::string_view change_log_switch, std::string_view text, std::string_view flags) {
  h.set(ca::kChangeLogSwitch, change_log_switch);
  h.set(ca::kChangeLogText, text);
  h.set(ca::kChangeLogFlags, flags);
  h.set(ca::kChangeLogPath, "C:\\LOGS\\CHANGES.DAT");
  // 3571 is the 61 bytes of the key, the 3500 of the image and two packed numbers of 5 bytes.
  core::write_u16(core::at(h.common(), ca::kChangeLogLength), 3571);
  h.set(ca::kSessionId, "SESSION-0000000042");
  h.set(ca::kUserCode, "12345678");
  h.set(ca::kStampCode, "00000009");
}

constexpr std::string_view kOn = "SI GRABA VOLKERA5";

// The date, time and lower-case user program are fixed here, so a test can see whether a log keeps
// them or puts its own in their place.
void write_change(Driver& d, host::Params p, std::string_view file_program, std::string_view image = "IMAGE") {
  d.change_log.prepare(file_program, "20261225", "09000000", kChangeLogInsert, "oquzt06a", ConstArea(image));
  d.change_log.write(p[0]);
}

// Makes one string of a report, label/operation/status, so "VOLKERA1/2/5" is an insert refused as
// a duplicate. An empty result means that nothing was reported.
std::vector<std::string> reports(const Harness& h) {
  std::vector<std::string> out;
  for (const auto& c : h.calls_to("SVEBR31")) {
    out.push_back(c.args[1] + "/" + std::to_string(core::read_u16(ConstArea(c.args[2]))) + "/" +
                  std::to_string(core::read_u16(ConstArea(c.args[3]))));
  }
  return out;
}

TEST(ChangeLog, FirstLogRecordByteForByte) {
  Harness h;
  LogFile file;
  install(h, file);
  switch_on(h, "1", "", "");
  // Differs from the date and time that write_change passes, which shows that the first log takes
  // them from the clock. It also turns both program names into capitals.
  h.clock().set("20261226", "10111213");
  h.run([](Driver& d, host::Params p) { write_change(d, p, "oquza06", "RECORD-113"); });
  ASSERT_EQ(file.records.size(), 1u);
  // The parts are session 18, file program 10, date 8, time 8, operation 2, sequence 5 and program
  // 10, which make the 61-byte key, then the image and two packed codes. The codes are built with
  // an explicit length because the second contains zero bytes.
  const std::string expected = "SESSION-0000000042" + padded("OQUZA06", 10) + "20261226" + "10111213" + "00" +
                               "00000" + padded("OQUZT06A", 10) + padded("RECORD-113", 3500) +
                               std::string("\x01\x23\x45\x67\x8F", 5) + std::string("\x00\x00\x00\x00\x9F", 5);
  EXPECT_EQ(file.records[0], expected);
  EXPECT_EQ(file.opened_path, padded("C:\\LOGS\\CHANGES.DAT", 44));
  // The file is opened by the first write and not before, so one change gives an open and then an
  // insert.
  EXPECT_EQ(file.operations, (std::vector<std::uint16_t>{opcode::kOpen, opcode::kInsert}));
}

TEST(ChangeLog, WhichLogsWrite) {
  struct Case {
    const char* what;
    std::string change_log_switch;
    std::string text;
    std::string flags;
    std::string file_program;
    std::size_t records;
  };
  const std::string on(kOn);
  // The first log looks at the switch alone: "1" writes. The second needs the exact text and the
  // flag that goes with the file program's prefix: the first flag for OJEPA01, the second for
  // OBRUA04, the third for OVATA58. The 62 spaces put the X at position 80, so the comparison must
  // reach that far.
  const std::vector<Case> cases{
      {"switch 2: nothing", "2", on, "XXX", "OBRUA04", 0},
      {"switch 0, savings file, flag 2 on: second log only", "0", on, " X ", "OBRUA04", 1},
      {"switch space: the same", " ", on, " X ", "OBRUA04", 1},
      {"switch 1, savings file: both logs", "1", on, " X ", "OBRUA04", 2},
      {"switch 1, text off: first log only", "1", "", "XXX", "OBRUA04", 1},
      {"module's own file: never the second log", "0", on, "XXX", "OQUZA06", 0},
      {"posted-day file: never the second log", "0", on, "XXX", "FDULA192", 0},
      {"flag of the prefix off", "0", on, "X X", "OBRUA04", 0},
      {"savings flag alone, operations file", "0", on, " X ", "OJEPA01", 0},
      {"savings flag alone, credit file", "0", on, " X ", "OVATA58", 0},
      {"savings flag alone, accounting file", "0", on, " X ", "FDULA06", 0},
      {"operations file with flag 1", "0", on, "X  ", "OJEPA01", 1},
      {"credit file with flag 3", "0", on, "  X", "OVATA58", 1},
      {"text in lower case", "0", "si graba volkera5", "XXX", "OBRUA04", 0},
      {"text with a trailing character", "0", on + std::string(62, ' ') + "X", "XXX", "OBRUA04", 0},
      {"text with another spacing", "0", "SI  GRABA VOLKERA5", "XXX", "OBRUA04", 0},
  };
  for (const Case& c : cases) {
    // A new harness and file for each case, so that no open log or used key carries over to the
    // next one.
    Harness h;
    LogFile file;
    install(h, file);
    switch_on(h, c.change_log_switch, c.text, c.flags);
    h.run([&](Driver& d, host::Params p) { write_change(d, p, c.file_program); });
    EXPECT_EQ(file.records.size(), c.records) << c.what;
    // A change that no log wants must not even open the file.
    if (c.records == 0) {
      EXPECT_TRUE(file.operations.empty()) << c.what;
    }
    EXPECT_TRUE(reports(h).empty()) << c.what;
  }
}

TEST(ChangeLog, SecondLogAloneKeepsTheCallersDateTimeAndCase) {
  Harness h;
  LogFile file;
  install(h, file);
  switch_on(h, "0", kOn, " X ");
  h.run([](Driver& d, host::Params p) {
    // Mixed and lower case on purpose: the second log alone must leave both names as they were
    // given.
    d.change_log.prepare("OBRUa04", "20261225", "09000000", kChangeLogInsert, "oquzt06a", ConstArea(std::string("I")));
    d.change_log.write(p[0]);
    EXPECT_TRUE(d.change_log.second_open());
    EXPECT_FALSE(d.change_log.first_open());
  });
  ASSERT_EQ(file.records.size(), 1u);
  // These 43 bytes are the key without the 18 of the session: 10 + 8 + 8 + 2 + 5 + 10.
  EXPECT_EQ(file.records[0].substr(18, 43), padded("OBRUa04", 10) + "20261225" + "09000000" + "00" + "00000" +
                                                padded("oquzt06a", 10));
}

TEST(ChangeLog, BothLogsWriteTheRecordTwiceTheSecondWithTheNextSequence) {
  Harness h;
  LogFile file;
  install(h, file);
  switch_on(h, "1", kOn, " X ");
  h.run([](Driver& d, host::Params p) { write_change(d, p, "OBRUA04"); });
  ASSERT_EQ(file.records.size(), 2u);
  // Both logs write to the same file here, so one call to write() yields two records whose keys
  // differ in the sequence alone.
  EXPECT_EQ(file.records[0].substr(46, 5), "00000");
  EXPECT_EQ(file.records[1].substr(46, 5), "00001");  // same key: started at 00000, then one duplicate
  EXPECT_EQ(file.records[0].substr(0, 46), file.records[1].substr(0, 46));
}

TEST(ChangeLog, DuplicateKeysTakeTheNextSequenceUntilTheLastIsTaken) {
  Harness h;
  LogFile file;
  install(h, file);
  switch_on(h, "1", "", "");
  h.run([](Driver& d, host::Params p) {
    // Each write starts again at 00000 and counts up past the duplicates, so the third one is
    // refused twice before 00002 is accepted.
    for (int i = 0; i < 3; ++i) write_change(d, p, "OQUZA07");
  });
  ASSERT_EQ(file.records.size(), 3u);
  EXPECT_EQ(file.records[0].substr(46, 5), "00000");
  EXPECT_EQ(file.records[1].substr(46, 5), "00001");
  EXPECT_EQ(file.records[2].substr(46, 5), "00002");
  EXPECT_TRUE(reports(h).empty());

  // Every sequence taken: the write is reported and nothing is written.
  Harness full;
  LogFile every;
  install(full, every);
  switch_on(full, "1", "", "");
  // Five digits give the sequences 00000 to 99999, so 100000 refusals use up every one of them.
  every.forced.assign(100000, Status::kDuplicateKey);
  full.run([](Driver& d, host::Params p) { write_change(d, p, "OQUZA07"); });
  EXPECT_TRUE(every.records.empty());
  // One open, then one insert for each sequence; the log stops after 99999 and does not start
  // over.
  EXPECT_EQ(every.operations.size(), 1u + 100000u);
  EXPECT_EQ(reports(full), std::vector<std::string>{"VOLKERA1/2/5"});
  EXPECT_EQ(full.loads("SVEBR31"), 1);
  EXPECT_EQ(full.runtime().find_initialised("SVEBR31"), nullptr);  // cancelled after the report
}

// Status 3, kNotOpen, makes the log open the file again and repeat the insert. That is done once
// for a write: a second 3 is reported, and so is another status such as 2 without a reopen. The
// label tells the logs apart, VOLKERA1 for the first and VOLKERA5 for the second.
TEST(ChangeLog, LostPositionReopensOnceThenReports) {
  struct Case {
    const char* what;
    std::string change_log_switch;
    std::string text;
    std::deque<Status> forced;
    std::size_t records;
    std::vector<std::string> reported;
  };
  const std::vector<Case> cases{
      {"first log, one 3", "1", "", {Status::kNotOpen}, 1, {}},
      {"first log, 3 twice", "1", "", {Status::kNotOpen, Status::kNotOpen}, 0, {"VOLKERA1/2/3"}},
      {"second log, one 3", "0", std::string(kOn), {Status::kNotOpen}, 1, {}},
      {"second log, 3 twice", "0", std::string(kOn), {Status::kNotOpen, Status::kNotOpen}, 0, {"VOLKERA5/2/3"}},
      {"another status", "1", "", {static_cast<Status>(2)}, 0, {"VOLKERA1/2/2"}},
  };
  for (const Case& c : cases) {
    Harness h;
    LogFile file;
    install(h, file);
    // The second flag is set in all cases, so the text alone decides whether OBRUA04 goes to the
    // second log.
    switch_on(h, c.change_log_switch, c.text, " X ");
    file.forced = c.forced;
    h.run([](Driver& d, host::Params p) { write_change(d, p, "OBRUA04"); });
    EXPECT_EQ(file.records.size(), c.records) << c.what;
    EXPECT_EQ(reports(h), c.reported) << c.what;
  }
}

TEST(ChangeLog, RefusedOpenIsReportedAndTriedAgainAtTheNextWrite) {
  Harness h;
  LogFile file;
  install(h, file);
  switch_on(h, "1", "", "");
  // The refusal comes at the open, so no insert is sent; the report carries operation 0 and status
  // 12.
  file.open_answer = Status::kFileNotFound;
  h.run([&](Driver& d, host::Params p) {
    write_change(d, p, "OQUZA07");
    // A failed open must leave the log marked as closed, or the next write would skip the open and
    // insert into a file that is not there.
    EXPECT_FALSE(d.change_log.first_open());
    file.open_answer = Status::kOk;
    write_change(d, p, "OQUZA07");
  });
  EXPECT_EQ(reports(h), std::vector<std::string>{"VOLKERA1/0/12"});
  // One record after two writes: the change that met the refused open is not kept for later.
  EXPECT_EQ(file.records.size(), 1u);
}

TEST(ChangeLog, DataLengthNeverReachesPastTheRecord) {
  Harness h;
  LogFile file;
  install(h, file);
  switch_on(h, "1", "", "");
  // Far more than the record holds. The log sends 3571 for the open and for the insert, as sending
  // 60000 would let the record manager read beyond the record's storage.
  core::write_u16(core::at(h.common(), ca::kChangeLogLength), 60000);
  h.run([](Driver& d, host::Params p) { write_change(d, p, "OQUZA07"); });
  EXPECT_EQ(file.data_lengths, (std::vector<std::uint16_t>{3571, 3571}));
  // The limit is applied to the value that is sent; the common area keeps its own.
  EXPECT_EQ(core::read_u16(core::at(ConstArea(h.common()), ca::kChangeLogLength)), 60000);
}

TEST(ChangeLog, CloseClosesWhatThisProgramOpened) {
  Harness h;
  LogFile file;
  install(h, file);
  switch_on(h, "1", kOn, " X ");
  h.run([&](Driver& d, host::Params p) {
    d.change_log.close(p[0]);  // nothing open: nothing sent
    EXPECT_TRUE(file.operations.empty());
    write_change(d, p, "OBRUA04");
    d.change_log.close(p[0]);  // the second close finds the shared block closed: 3 is accepted
    EXPECT_FALSE(d.change_log.first_open());
    EXPECT_FALSE(d.change_log.second_open());
    // With the switch at "1" and this file program, only the first log writes, so the last close
    // has one file to close.
    write_change(d, p, "OQUZA07");
    // Any close status but success and 3 is reported, here 2, unlike the 3 met above.
    file.close_answer = static_cast<Status>(2);
    d.change_log.close(p[0]);
  });
  // Two closes for the pair of logs and one for the last write; the call made with nothing open
  // adds none.
  EXPECT_EQ(std::count(file.operations.begin(), file.operations.end(), opcode::kClose), 3);
  EXPECT_EQ(reports(h), std::vector<std::string>{"VOLKERA1/1/2"});
}

}  // namespace
}  // namespace oquz::frame
