// The process log: the record of one call byte for byte, the two calls at its
// end, the unlock of a read-only caller and the clearing of a program's own
// operation field between runs.
#include <gtest/gtest.h>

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

// Gives the identity fields distinct values, which expected_record() repeats literally. A value
// changed here has to be changed there as well.
void fill_identity(Harness& h) {
  h.set(ca::kSessionId, "SESSION-0000000042");
  h.set(ca::kUserCode, "00001234");
  h.set(ca::kOptionTitle, "INCENTIVE RUN");
  h.set(ca::kCompanyCode, "0001");
  h.set(ca::kStampCode, "00005678");
  h.set(ca::kEnvironment, "2");
}

// Lays the record out in 325 characters: session 18, user 8, start and end 16 each, title 100,
// blanks 100, company 4, name 20, stamp 8, then 2, 7 and 4 fixed characters, counts 21 and
// environment 1. The start stamp therefore begins at 26, the name at 262 and the counts at 303,
// the offsets that later tests cut out.
std::string expected_record(std::string_view name20, std::string_view counts, std::string_view start,
                            std::string_view end) {
  return "SESSION-0000000042" + std::string("00001234") + std::string(start) + std::string(end) +
         padded("INCENTIVE RUN", 100) + std::string(100, ' ') + "0001" + std::string(name20) + "00005678" + "00" +
         "0000000" + "    " + std::string(counts) + "2";
}

TEST(ProcessLog, RecordOfOneCallByOperation) {
  struct Case {
    std::string op;
    bool name_logged;
    std::string counts;  // insert, update, delete
  };
  // The counts are three groups of seven digits. For 00002 the first group reads 0000001, for
  // 00003 the second does and for 00004 the third, while the other operations leave all three at
  // zero.
  const std::vector<Case> cases{
      {"00006", false, "000000000000000000000"},  // get-next logs no name
      {"00005", true, "000000000000000000000"},
      {"00002", true, "000000100000000000000"},
      {"00003", true, "000000000000010000000"},
      {"00004", true, "000000000000000000001"},
      {"00001", true, "000000000000000000000"},  // close
      {"00102", true, "000000000000000000000"},  // an insert with a lock bias counts nothing
  };
  for (const Case& c : cases) {
    Harness h;
    fill_identity(h);
    h.stub("SVEBR974");
    h.stub("SKORA04");
    h.run([&](Driver& d, host::Params p) {
      d.access.prepare(0, 3, kOpenModeReadOnly);
      // Copied as raw characters over the operation 0 set by prepare(), so that a biased code such
      // as 00102 reaches the log exactly as written in the table.
      std::copy(c.op.begin(), c.op.end(), d.access.fields().op.begin());
      core::write_text(d.access.fields().status, "0000123");
      d.log.start(p[0], d.access.fields().op);
      // Between start() and finish() the end date is still zeros, since only finish() fills it in.
      EXPECT_EQ(std::string(core::read_text(core::at(d.log.record(), ProcessLogRecord::kEndDate))), "00000000");
      // Moves the clock from 13 to 99 hundredths so that the start and end stamps differ, and a
      // record that used one reading for both would fail.
      h.clock().set("20261226", "10111299");
      d.log.finish(p[0], d.access.fields());
    });
    const std::string name = c.name_logged ? padded("Oquza05", 20) : std::string(20, ' ');
    const std::string record = expected_record(name, c.counts, "2026122610111213", "2026122610111299");
    const auto log974 = h.calls_to("SVEBR974");
    ASSERT_EQ(log974.size(), 1u) << c.op;
    EXPECT_EQ(log974[0].args[1], record) << c.op;
    const auto log04 = h.calls_to("SKORA04");
    ASSERT_EQ(log04.size(), 1u) << c.op;
    // The second call gets its own operation 00002 and the same record, but the status 0000123 is
    // the one the caller had. The common area in first place is recorded as empty text.
    const std::vector<std::string> args{"", "00002", record, std::string(60, ' '), "0000123", "0000", "000"};
    EXPECT_EQ(log04[0].args, args) << c.op;
    EXPECT_EQ(h.call_order(), (std::vector<std::string>{"SVEBR974", "SKORA04"}));
  }
}

TEST(ProcessLog, CallOverMidnightCarriesTwoDates) {
  Harness h;
  fill_identity(h);
  h.stub("SVEBR974");
  h.stub("SKORA04");
  h.clock().set("20261226", "23595999");
  h.run([&](Driver& d, host::Params p) {
    d.access.prepare(opcode::kGetEqual, 0, 0);
    d.log.start(p[0], d.access.fields().op);
    h.clock().set("20261227", "00000001");
    d.log.finish(p[0], d.access.fields());
  });
  // Characters 26 to 57 hold both stamps side by side. finish() has to read the date again,
  // because reusing the start date would put the end almost a day before the start.
  EXPECT_EQ(h.calls_to("SVEBR974")[0].args[1].substr(26, 32), "2026122623595999" "2026122700000001");
}

TEST(ProcessLog, OwnProgramNameHasOnlyItsFirstLetterInUpperCase) {
  // Letters after the first become lower case, digits stay, and the result is padded with blanks
  // to its fixed width.
  EXPECT_EQ(std::string(make_own_program_name("OQUZT06A").data(), kOwnProgramNameSize), padded("Oquzt06a", 35));
  EXPECT_EQ(std::string(make_own_program_name("OQUZA05").data(), kOwnProgramNameSize), padded("Oquza05", 35));
}

TEST(ProcessLog, ReadOnlyExitUnlocksThenLogsAndKeepsTheCallersStatus) {
  Harness h;
  fill_identity(h);
  h.set(ca::kBtrClientArea, "CLIENT-AREA-15B");
  h.set(ca::kBtrClientWord, "CW");
  // The unlock is answered with status 3 to show that its outcome is ignored: both log calls still
  // follow and the caller's own status 4 survives.
  h.stub("_BTRV", [](testing::Stub&, host::Params p) { core::write_u16(p[1], 3); });  // not open
  h.stub("SVEBR974");
  h.stub("SKORA04");
  // The unlock arguments point into these two strings, so both must outlive the two runs below.
  std::string position(128, 'p');
  // Six key characters and forty of data give the 46 bytes named as the data length. The key
  // buffer sent with the unlock is the first six bytes, "KEY123".
  std::string record = "KEY123" + std::string(40, 'd');
  const ReadOnlyUnlock unlock_args{.position = std::span<char, 128>(position.data(), 128),
                                   .record = Area(record),
                                   .data_length = 46,
                                   .key_length = 6,
                                   .key_number = 0};
  h.run([&](Driver& d, host::Params p) {
    d.access.prepare(opcode::kGetEqual, 0, kOpenModeReadOnly);
    core::write_text(d.access.fields().status, "0000004");
    d.log.start(p[0], d.access.fields().op);
    d.log.exit_program(p[0], d.access.fields(), unlock_args);
    const AccessFields f = d.access.fields();
    // The operation and mode seen here are those of the log's own insert, not the caller's 5 and
    // read-only mode. Only the status is put back.
    EXPECT_EQ(std::string(f.op.begin(), f.op.end()), "00002");
    EXPECT_EQ(std::string(f.status.begin(), f.status.end()), "0000004");
    EXPECT_EQ(std::string(f.key_number.begin(), f.key_number.end()), "0000");
    EXPECT_EQ(std::string(f.open_mode.begin(), f.open_mode.end()), "000");
  });
  EXPECT_EQ(h.call_order(), (std::vector<std::string>{"_BTRV", "SVEBR974", "SKORA04"}));
  const auto unlock = h.calls_to("_BTRV")[0].args;
  const std::vector<std::string> expected{word(27), word(0),   position,          record,
                                          word(46), "KEY123",  word(0),           "CLIENT-AREA-15B",
                                          "CW"};
  EXPECT_EQ(unlock, expected);

  // The caller now finds "000": the next call that leaves the mode as it is
  // is not unlocked.
  h.run([&](Driver& d, host::Params p) {
    // Sets just the operation, unlike prepare(), which would also write a mode and could bring the
    // read-only one back.
    d.access.set_operation(opcode::kGetEqual);
    d.log.start(p[0], d.access.fields().op);
    d.log.exit_program(p[0], d.access.fields(), unlock_args);
  });
  // Calls add up over both runs, so a total of one means that the second exit sent no unlock.
  EXPECT_EQ(h.calls_to("_BTRV").size(), 1u);
}

TEST(ProcessLog, OwnRunStartsWithAClearedOperation) {
  Harness h("OQUZT10A");
  fill_identity(h);
  h.stub("SVEBR974");
  h.stub("SKORA04");
  // The second run is the one that matters. finish() leaves 00002 in the operation field, and if
  // start_own_run() did not clear it, the next record would count an insert, 0000001 in its first
  // group.
  for (int run = 0; run < 2; ++run) {
    h.run([&](Driver& d, host::Params p) {
      d.log.start_own_run(p[0], d.access);
      d.log.finish(p[0], d.access.fields());  // leaves "00002" behind
    });
  }
  const auto logs = h.calls_to("SVEBR974");
  ASSERT_EQ(logs.size(), 2u);
  for (const auto& log : logs) {
    EXPECT_EQ(log.args[1].substr(262, 20), padded("Oquzt10a", 20));
    EXPECT_EQ(log.args[1].substr(303, 21), std::string(21, '0'));
  }
}

}  // namespace
}  // namespace oquz::frame
