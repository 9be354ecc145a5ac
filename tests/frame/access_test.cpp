// The access-call convention: the conversions between the display-digit
// fields and the record manager's words, the binding of a file program's
// parameters, the operation-code table and a program's own field set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/access.hpp"
#include "frame/operation_codes.hpp"
#include "frame_harness.hpp"

namespace oquz::frame {
namespace {

using testing::Harness;

// Copies by size, because an area has no terminating zero.
std::string text(ConstArea a) { return std::string(a.data(), a.size()); }

TEST(AccessConversion, FieldsToRecordManagerWords) {
  struct Case {
    std::string field;
    int expected;
  };
  // ACCESS-OP: the unsigned value; a value beyond two bytes never wraps
  // round onto a real operation.
  for (const Case& c : std::vector<Case>{{"00005", 5}, {"01419", 1419}, {"00105", 105}, {"65535", 65535},
                                         {"65537", 65535}, {"99999", 65535}}) {
    // Values above 65535 stop at 65535. Cut to 16 bits instead, 65537 would become 1 and 99999
    // would become 34463, both looking like ordinary codes.
    EXPECT_EQ(btrv_operation(ConstArea(c.field)), c.expected) << c.field;
  }
  // Four digits reach 9999 at most, so this conversion needs no upper limit.
  for (const Case& c : std::vector<Case>{{"0000", 0}, {"0007", 7}, {"9999", 9999}}) {
    EXPECT_EQ(btrv_key_number(ConstArea(c.field)), c.expected) << c.field;
  }
  // ACCESS-OPEN-MODE: the sign overpunched on the last digit.
  for (const Case& c : std::vector<Case>{{"000", 0}, {"00r", -2}, {"00q", -1}, {"002", 2}}) {
    EXPECT_EQ(open_mode_key_number(ConstArea(c.field)), c.expected) << c.field;
  }
}

TEST(AccessConversion, WordsToFieldsWithLeadingZeros) {
  std::string status(7, ' ');
  // The same seven bytes are used for two writes. After 3006, the shorter 84 must replace the old
  // digits with zeros, or the field would read as another status.
  write_access_status(Area(status), recman::Status::kLostFile);
  EXPECT_EQ(status, "0003006");
  write_access_status(Area(status), recman::Status::kRecordLocked);
  EXPECT_EQ(status, "0000084");
  EXPECT_EQ(read_access_status(ConstArea(status)), recman::Status::kRecordLocked);

  std::string op(5, ' ');
  write_access_op(Area(op), opcode::kInsert);
  EXPECT_EQ(op, "00002");
  std::string mode(3, ' ');
  // The read-only mode is the number -2, so its last digit carries the sign: 2 becomes 'r'.
  write_access_open_mode(Area(mode), kOpenModeReadOnly);
  EXPECT_EQ(mode, "00r");
}

// The comparison is of characters, not of numbers. Four spaces and a 2 would read as 2 by value
// but do not match "00002", and a status of seven spaces does not count as success although its
// digits would read as zero.
TEST(AccessConversion, OperationTestsCompareTheWholeField) {
  EXPECT_TRUE(access_op_is(ConstArea(std::string("00002")), 2));
  EXPECT_FALSE(access_op_is(ConstArea(std::string("00102")), 2));  // a lock bias is another number
  EXPECT_FALSE(access_op_is(ConstArea(std::string("    2")), 2));
  EXPECT_TRUE(access_status_ok(ConstArea(std::string("0000000"))));
  EXPECT_FALSE(access_status_ok(ConstArea(std::string("       "))));
}

// Callers' positions in the table matter as much as its values: numbers such as 1, 2 and 8 occur
// twice, so an entry cannot be told from its value alone.
TEST(OperationCodeTable, HoldsTheOperationsThenTheKeyFlagsInOrder) {
  const std::array<std::uint16_t, 33> expected{21, 19, 1,  14, 4,  20, 16, 23, 18, 5, 8, 9, 13, 10, 11, 12, 6,
                                               22, 7,  2,  0,  17, 15, 28, 27, 24, 3, 4, 8, 1,  2,  16, 32};
  EXPECT_EQ(opcode::kTable, expected);
}

TEST(AccessCall, BindsAMultiKeyParameterList) {
  // The operation and the record stand at fixed places after the first parameter, and the last
  // three are status, key number and open mode. What lies between is the key buffers, here 8 - 6 =
  // 2.
  std::vector<std::string> storage{"common", "00006", "record", "key1", "key2", "0000000", "0002", "00r"};
  std::vector<Area> params;
  // The areas point into the strings of storage, which therefore must stay in place while the call
  // is in use.
  for (auto& s : storage) params.emplace_back(s);
  const AccessCall call = AccessCall::bind(host::Params(params));
  EXPECT_EQ(text(call.record), "record");
  ASSERT_EQ(call.key_buffers.size(), 2u);
  EXPECT_EQ(text(call.key_buffers[1]), "key2");
  EXPECT_EQ(text(call.fields.op), "00006");
  EXPECT_EQ(text(call.fields.status), "0000000");
  EXPECT_EQ(text(call.fields.key_number), "0002");
  EXPECT_EQ(text(call.fields.open_mode), "00r");

  storage[6] = "02";  // a key number shorter than its four digits
  // The area has to be taken again after the string is changed, since the old one still has a size
  // of four.
  params[6] = Area(storage[6]);
  // Binding checks the width of the key number and throws instead of giving a field that later
  // conversions would misread.
  EXPECT_THROW(AccessCall::bind(host::Params(params)), host::HostError);
}

TEST(AccessSet, StartsAsSpacesAndLaysOutTheCall) {
  Harness h;
  // The status is found by counting from the end, third from last, so the stub would work for any
  // number of key buffers.
  h.stub("OQUZA04", [](testing::Stub&, host::Params p) { write_access_status(p[p.size() - 3], recman::Status::kNotFound); });
  h.run([](testing::Driver& d, host::Params p) {
    AccessFields f = d.access.fields();
    // The four widths are 5 + 7 + 4 + 3 = 19. They start as spaces and not as zeros, so a fresh
    // set does not pass for a successful status.
    EXPECT_EQ(text(f.op) + text(f.status) + text(f.key_number) + text(f.open_mode), std::string(19, ' '));
    // Sets the operation, key number and open mode and leaves the status alone; the argument list
    // checked at the end still has seven spaces there.
    d.access.prepare(opcode::kGetEqual, 1, kOpenModeReadOnly);
    std::string record(206, 'r');
    std::string key(10, 'k');
    host::CallSite site("OQUZA04");
    d.access.call(d, site, p[0], Area(record), {Area(key)});
    // The stub wrote into the set's own status field through its parameter, so the answer is
    // readable without copying anything back.
    EXPECT_EQ(d.access.status(), recman::Status::kNotFound);
    EXPECT_FALSE(d.access.status_ok());
  });
  const auto calls = h.calls_to("OQUZA04");
  ASSERT_EQ(calls.size(), 1u);
  // These are the arguments as they stood when the call was made: the status is still spaces,
  // although the stub then answered kNotFound. The first parameter is expected as an empty entry.
  const std::vector<std::string> expected{"", "00005", std::string(206, 'r'), std::string(10, 'k'), std::string(7, ' '),
                                          "0001", "00r"};
  EXPECT_EQ(calls[0].args, expected);
}

TEST(FileErrorReport, SendsTheLabelOperationAndStatusThenCancelsWhereAsked) {
  Harness h;
  // The answer 9 is there to show that report() passes the called program's return value on.
  h.stub("SVEBR31", [](testing::Stub& s, host::Params) { s.answer(9); });
  h.run([](testing::Driver& d, host::Params p) {
    EXPECT_EQ(d.errors.report(p[0], "OQUZA05", opcode::kInsert, recman::Status::kLostFile), 9);
    // The label is padded to eight characters, so seven letters gain a space. The second report
    // passes a label that is already eight long.
    EXPECT_EQ(d.errors.file_label_text(), "OQUZA05 ");
    // The first report cancels the called program, so the runtime no longer has an initialised
    // copy; report_keep_loaded below leaves it in place.
    EXPECT_EQ(d.runtime().find_initialised("SVEBR31"), nullptr);
    d.errors.report_keep_loaded(p[0], "SGIXA02 ", opcode::kCreate, recman::Status::kFileExists);
    EXPECT_NE(d.runtime().find_initialised("SVEBR31"), nullptr);
  });
  const auto calls = h.calls_to("SVEBR31");
  ASSERT_EQ(calls.size(), 2u);
  // The operation and status travel as binary words here, not as the display digits used in an
  // access call: insert is 2 and the lost file 3006.
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"", "OQUZA05 ", testing::word(2), testing::word(3006)}));
  EXPECT_EQ(calls[1].args, (std::vector<std::string>{"", "SGIXA02 ", testing::word(14), testing::word(59)}));
}

}  // namespace
}  // namespace oquz::frame
