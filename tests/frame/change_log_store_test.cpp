// The change log and the read-only unlock against the record manager itself:
// the calls the frame sends are ones the store accepts, and duplicate keys in
// a real keyed file take the next sequence numbers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "frame/operation_codes.hpp"
#include "frame_harness.hpp"
#include "recman/entry.hpp"
#include "recman/record_manager.hpp"

namespace oquz::frame {
namespace {

using testing::Driver;
using testing::Harness;
namespace ca = core::ca;

using FreshFolder = oquz::testing::TempDir;

// The change-log file: 3,571-byte records, one key over bytes 1-61, no
// duplicates.
void create_change_log_file(recman::RecordManager& store, std::string_view path) {
  // Filled with the character '0', not with zero bytes, so positions not written below keep that
  // character. The words that matter are written in binary over it.
  std::string file_spec(32, '0');
  const Area area(file_spec);
  core::write_u16(area.subspan(0, 2), ChangeLogRecord::kSize);
  core::write_u16(area.subspan(2, 2), 4096);
  core::write_u16(area.subspan(4, 2), 1);
  // Key positions count from 1, so this 1 with the length in the next word covers the first 61
  // bytes, which ChangeLogRecord keeps as its key.
  core::write_u16(area.subspan(16, 2), 1);
  core::write_u16(area.subspan(18, 2), ChangeLogRecord::kKeySize);
  core::write_u16(area.subspan(20, 2), 0);
  std::array<char, recman::kPositionBlockSize> block{};
  block.fill(' ');
  // The create call takes the file's path in its key buffer, padded with spaces to 44 characters.
  std::string key = testing::padded(path, 44);
  std::uint16_t length = static_cast<std::uint16_t>(file_spec.size());
  // A failed ASSERT leaves only this helper, which must return void for it to compile; the test
  // that called it goes on.
  ASSERT_EQ(store.call(opcode::kCreate, block, area, length, Area(key), 0), recman::Status::kOk);
}

TEST(ChangeLogStore, DuplicateKeysTakeTheNextSequenceInTheStore) {
  FreshFolder folder;
  Harness h("OQUZT06A", folder.path());
  // The store needs the harness's path mapping, so the harness has to exist first. Registering the
  // store then makes the real record manager answer the frame's calls instead of a stub.
  recman::RecordManager store(folder.path() / "store.db", h.paths());
  recman::register_record_manager(h.runtime(), store);
  h.stub("SVEBR31");
  // The file has to exist before the driver runs, because the change log opens it at the first
  // write and does not create it.
  create_change_log_file(store, "C:\\LOGS\\CHANGES.DAT");
  h.set(ca::kChangeLogSwitch, "1");
  h.set(ca::kChangeLogPath, "C:\\LOGS\\CHANGES.DAT");
  core::write_u16(core::at(h.common(), ca::kChangeLogLength), ChangeLogRecord::kSize);
  h.set(ca::kUserCode, "00000001");
  h.set(ca::kStampCode, "00000002");

  h.run([&](Driver& d, host::Params p) {
    // The three records agree in the key fields, so the second and third collide in the real file.
    // This also needs the harness clock to give the same time for all three, since the first log
    // stamps its records from it.
    for (int i = 0; i < 3; ++i) {
      d.change_log.prepare("OQUZA07", "20261226", "00000000", kChangeLogInsert, "OQUZT06A",
                           ConstArea(std::string("HISTORY")));
      d.change_log.write(p[0]);
    }
    // Closed while the driver is still running, before the store is read directly below.
    d.change_log.close(p[0]);
  });
  // A refused call does not throw but is reported through this program. Any report therefore fails
  // the test, with its label, operation and status in the message.
  for (const auto& c : h.calls_to("SVEBR31"))
    ADD_FAILURE() << c.args[1] << " op " << core::read_u16(ConstArea(c.args[2])) << " status "
                  << core::read_u16(ConstArea(c.args[3]));
  std::vector<std::string> sequences;
  // The file was created under a path with backslashes and is looked up with slashes; the
  // canonical name that comes back is what the walk over the records needs.
  const auto info = store.file_info("C:/LOGS/CHANGES.DAT");
  ASSERT_TRUE(info.has_value());
  ASSERT_EQ(store.for_each_record(info->canonical, 0,
                                  [&](ConstArea record) {
                                    // The sequence follows 18 + 10 + 8 + 8 + 2 = 46 bytes of the
                                    // key and is five digits long.
                                    sequences.emplace_back(record.data() + 46, 5);
                                    // Returning true keeps the walk going to the next record.
                                    return true;
                                  }),
            recman::Status::kOk);
  EXPECT_EQ(sequences, (std::vector<std::string>{"00000", "00001", "00002"}));
}

TEST(ChangeLogStore, ReadOnlyUnlockOnAFileNeverOpenedLeavesTheCallersStatus) {
  FreshFolder folder;
  Harness h("OQUZA04", folder.path());
  recman::RecordManager store(folder.path() / "store.db", h.paths());
  recman::register_record_manager(h.runtime(), store);
  h.stub("SVEBR974");
  h.stub("SKORA04");
  // A position block of spaces stands for a file that was never opened, so the unlock has no open
  // file to work on.
  std::array<char, recman::kPositionBlockSize> block{};
  block.fill(' ');
  std::string record(206, ' ');
  h.run([&](Driver& d, host::Params p) {
    d.access.prepare(opcode::kGetEqual, 0, kOpenModeReadOnly);
    // Sets the status that the caller is to see. It is written after prepare() and before the
    // exit, as if an access had just failed with it.
    write_access_status(d.access.fields().status, recman::Status::kNotOpen);
    d.log.start(p[0], d.access.fields().op);
    // The exit sends the unlock with its own position block, record and lengths. Whatever the
    // store answers to it must not reach the status field in the access set.
    d.log.exit_program(p[0], d.access.fields(),
                       ReadOnlyUnlock{.position = block, .record = Area(record), .data_length = 206, .key_length = 10,
                                      .key_number = 0});
    EXPECT_EQ(d.access.status(), recman::Status::kNotOpen);
  });
  // The exit still makes its one call to this program, so the unlock did not cut the exit short.
  EXPECT_EQ(h.calls_to("SKORA04").size(), 1u);
}

}  // namespace
}  // namespace oquz::frame
