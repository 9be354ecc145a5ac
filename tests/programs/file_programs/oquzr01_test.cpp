// The module's file creator, entered directly with its seven parameters and
// through a file program: the files it makes, the delegation to SVEBR776,
// the failure report and its process-log record.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "programs/fixture.hpp"

namespace oquz::programs::testing {
namespace {

using recman::Status;

// Drives the creator without a file program in between, so that a test chooses each parameter
// itself. The delegate flag lives in the common area, which create() passes along; call delegate()
// before create() for it to count.
class Creator : public FileProgramsTest {
 protected:
  // Enters the creator for NAME's file at PATH; returns CREATE-RESULT.
  std::string create(std::string_view entry, std::string_view name, std::string_view path,
                     std::uint16_t record_length = 97, std::uint16_t page_size = 512) {
    // The field widths are part of the call: 8 bytes for each name, 44 for the path, 2 for each
    // number and for the result.
    std::array<char, 8> caller{}, file_name{};
    std::array<char, 44> path_field{};
    std::array<char, 2> length{}, page{}, result{};
    core::write_text(caller, name);
    core::write_text(file_name, name);
    core::write_text(path_field, path);
    core::write_u16(length, record_length);
    core::write_u16(page, page_size);
    // The result starts blank, so a returned "00" or "09" was written during the call.
    result.fill(' ');
    // The parameters are positional: common area, caller, file name, path, record length, page
    // size, result. The caller's name is set to the file's own name.
    const std::array<Area, 7> params{Area(common_), Area(caller), Area(file_name), Area(path_field),
                                     Area(length),  Area(page),   Area(result)};
    runtime_->run(entry, params);
    return {result.begin(), result.end()};
  }

  // Empty when the store has no such file. The path goes through the mapper first, because the
  // store knows files by their canonical path.
  std::optional<recman::FileInfo> info(std::string_view code) {
    return store_->file_info(paths_.map(path_of(code))->canonical);
  }

  void delegate(bool on) {
    core::write_text(core::at(Area(common_), core::ca::kCreateDelegateFlag), on ? "S" : " ");
  }
};

TEST_F(Creator, MakesTheNamedFileWithItsKeyLengthAndTheCallersSizes) {
  struct Row {
    std::string_view entry, name;
    unsigned key_length;
  };
  // Both entry names appear, OQUZR01 and OLEHR01.
  const Row rows[] = {{"OQUZR01", "OQUZA07", 53}, {"OLEHR01", "OQUZA05", 21}, {"OQUZR01", "OQUZA06", 21},
                      {"OQUZR01", "OQUZA01", 6},  {"OQUZR01", "OQUZA03", 6}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name));
    // 97 and 512 are passed for all the files, so the record length of OQUZA05 comes out as 97
    // although its table row says 66. Only the key is taken from the table.
    EXPECT_EQ(create(row.entry, row.name, path_of(row.name), 97, 512), "00");
    const auto created = info(row.name);
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->file_spec.record_length, 97);
    EXPECT_EQ(created->file_spec.page_size, 512);
    ASSERT_EQ(created->file_spec.keys.size(), 1u);
    EXPECT_EQ(created->file_spec.keys[0].length(), row.key_length);
    EXPECT_FALSE(created->file_spec.keys[0].duplicates);
  }
  EXPECT_TRUE(reports_.empty());
}

TEST_F(Creator, SendsTheCreateSpecByteForByteWithTheWholePath) {
  EXPECT_EQ(create("OQUZR01", "OQUZA07", path_of("OQUZA07"), 97, 512), "00");
  // One call is enough for a create that succeeds: nothing is probed or opened beforehand through
  // this entry.
  ASSERT_EQ(btrv_calls_.size(), 1u);
  const BtrvCall& sent = btrv_calls_[0];
  EXPECT_EQ(sent.operation, 14);
  EXPECT_EQ(sent.key_number, -1);  // never over an existing file
  const auto u16 = [](unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
  // The same 32 bytes that create_spec gives for this file: a 16-byte file block and one 16-byte
  // segment with position 1 and length 53.
  EXPECT_EQ(sent.data_sent,
            u16(97) + u16(512) + u16(1) + "0000" + u16(32) + "0000" + u16(1) + u16(53) + u16(2) + "0000000000");
  // The key buffer carries the path at its full field width.
  EXPECT_EQ(sent.key_size, 44u);
}

TEST_F(Creator, AFileThatExistsIsKeptAndTakenAsMade) {
  // Another process made the file and wrote into it just before this call.
  Access insert = access_for("OQUZA05");
  // The 21 characters fill the whole primary key of OQUZA05.
  insert.put("000100100200000000001");
  insert.set("00002");
  call("OQUZA05", insert);
  ASSERT_EQ(insert.status(), "0000000");
  // Drops whatever the preparation reported, so the check below sees the create alone.
  reports_.clear();
  EXPECT_EQ(create("OQUZR01", "OQUZA05", path_of("OQUZA05"), 66, 1024), "00");
  EXPECT_TRUE(reports_.empty());
  Access read = access_for("OQUZA05");
  read.put("000100100200000000001");
  read.set("00005", "0000", "00r");
  // Finding the record again proves that the "00" above did not come from replacing the file with
  // an empty one.
  call("OQUZA05", read);
  EXPECT_EQ(read.status(), "0000000");
}

TEST_F(Creator, NameOutsideItsTableCreatesNothingAndLogs) {
  // OQUZA11 is in the file table, but under the creator OMYZR01. OQUZR01 still answers "00", so
  // the result alone does not tell the caller that a file was made.
  EXPECT_EQ(create("OQUZR01", "OQUZA11", path_of("OQUZA11")), "00");
  EXPECT_FALSE(file_exists("OQUZA11"));
  ASSERT_EQ(process_logs_.size(), 1u);
  // The program's name fills a 20-byte field: seven characters and 13 blanks.
  EXPECT_EQ(process_logs_[0].substr(262, 20), "Oquzr01" + std::string(13, ' '));
  EXPECT_EQ(skora_statuses_, std::vector<std::string>{std::string(7, ' ')});  // its own status field, never set
  EXPECT_TRUE(btrv_calls_.empty());
}

TEST_F(Creator, EveryCallLogsAsTheFirstAfterLoading) {
  fault("OQUZA05", 14, Status::kFileLocked, 100000);  // held past the retry bound
  EXPECT_EQ(create("OQUZR01", "OQUZA05", path_of("OQUZA05")), "09");
  store_->clear_faults();
  EXPECT_EQ(create("OQUZR01", "OQUZA05", path_of("OQUZA05")), "00");  // the same loaded copy
  ASSERT_EQ(process_logs_.size(), 2u);
  // Both records carry the same 21 zeros, the failed call and the one after it, so nothing is
  // carried over between calls of one loaded copy.
  for (const std::string& record : process_logs_) EXPECT_EQ(record.substr(303, 21), std::string(21, '0'));
  // The SQL run-time module is located once per loading.
  EXPECT_EQ(std::count(runtime_->locates().begin(), runtime_->locates().end(), "odbcrw32"), 1);
  runtime_->cancel("OQUZR01");
  create("OQUZR01", "OQUZA06", path_of("OQUZA06"));
  // Cancelling drops the loaded copy; the next call loads the program afresh and locates the
  // module a second time.
  EXPECT_EQ(std::count(runtime_->locates().begin(), runtime_->locates().end(), "odbcrw32"), 2);
}

TEST_F(Creator, RefusedCreateIsReportedUnderTheFilesName) {
  fault("OQUZA05", 14, Status::kDiskFull);
  EXPECT_EQ(create("OQUZR01", "OQUZA05", path_of("OQUZA05")), "09");
  // The report carries the label padded to eight characters, the create operation 14 and the
  // store's status, 18 for a full disk. The caller sees only "09".
  EXPECT_EQ(reports_, (std::vector<ErrorReport>{{"OQUZA05 ", 14, 18}}));
  // No initialised copy of SVEBR31 is left when the creator returns.
  EXPECT_EQ(runtime_->find_initialised("SVEBR31"), nullptr);
  EXPECT_EQ(process_logs_.size(), 1u);
}

// Another process that holds the store is waited for within the retry
// bound; a hold that outlasts it is reported as the create's failure.
TEST_F(Creator, HeldStoreIsWaitedForWithinTheRetryBound) {
  // Two file locks and one record lock make three refusals; the creator sleeps once after each,
  // and its fourth attempt succeeds. Both kinds of lock count as a hold.
  fault("OQUZA05", 14, Status::kFileLocked, 2);
  fault("OQUZA05", 14, Status::kRecordLocked, 1);
  EXPECT_EQ(create("OQUZR01", "OQUZA05", path_of("OQUZA05")), "00");
  EXPECT_TRUE(file_exists("OQUZA05"));
  EXPECT_TRUE(reports_.empty());
  EXPECT_EQ(waiter_.sleeps(), 3);

  runtime_->cancel("OQUZR01");
  // The count is far above the retry bound, so the last status, 85 for a locked file, is what gets
  // reported.
  fault("OQUZA06", 14, Status::kFileLocked, 100000);
  EXPECT_EQ(create("OQUZR01", "OQUZA06", path_of("OQUZA06")), "09");
  EXPECT_EQ(reports_, (std::vector<ErrorReport>{{"OQUZA06 ", 14, 85}}));
  EXPECT_FALSE(file_exists("OQUZA06"));
  store_->clear_faults();
}

TEST_F(Creator, DelegationAnsweredDoneEndsTheCallWithoutALog) {
  delegate(true);
  svebr776_result_ = "00";
  EXPECT_EQ(create("OQUZR01", "OQUZA05", path_of("OQUZA05")), "00");
  // The delegate is recorded but makes no file, so the missing file below shows that the creator
  // left the work to it.
  ASSERT_EQ(creates_.size(), 1u);
  EXPECT_EQ(creates_[0].program, "SVEBR776");
  EXPECT_EQ(creates_[0].name, "OQUZA05 ");
  EXPECT_FALSE(file_exists("OQUZA05"));
  EXPECT_TRUE(process_logs_.empty());
  // The record manager's calls are traced too, so a single entry also proves that no create was
  // sent.
  EXPECT_TRUE(take_trace() == std::vector<std::string>{"SVEBR776"});
  EXPECT_NE(runtime_->find_initialised("SVEBR776"), nullptr);  // not cancelled
}

TEST_F(Creator, DelegationAnsweredOtherwiseCreatesItself) {
  delegate(true);
  // Any failure of the delegate stays inside the creator: the "00" returned is that of its own
  // create.
  svebr776_result_ = "09";
  EXPECT_EQ(create("OQUZR01", "OQUZA05", path_of("OQUZA05")), "00");
  EXPECT_TRUE(file_exists("OQUZA05"));
  EXPECT_EQ(process_logs_.size(), 1u);
}

TEST_F(Creator, DelegationThatClearsTheFlagIsNotTrusted) {
  // SVEBR776 answered "00" but the flag is no longer "S": the creator
  // creates the file itself and its own result stands.
  delegate(true);
  svebr776_result_ = "00";
  svebr776_clears_delegate_flag_ = true;
  EXPECT_EQ(create("OQUZR01", "OQUZA05", path_of("OQUZA05")), "00");
  // The delegate is asked before the creator starts on its own create.
  EXPECT_EQ(take_trace().front(), "SVEBR776");
  EXPECT_TRUE(file_exists("OQUZA05"));
  EXPECT_EQ(process_logs_.size(), 1u);
}

TEST_F(Creator, FileOnAFullLengthPathIsCreatedWhereTheFileProgramOpensIt) {
  // 44 significant characters: the create and the open name one file.
  const std::string path = "C:\\OQUZ\\DATOS\\ARCHIVOS-DEL-MODULO\\OQUZA05.DT";
  // The path fills the 44-byte field to the last byte, leaving no blank to mark its end.
  ASSERT_EQ(path.size(), 44u);
  set_dictionary_entry("OQUZA05", path, 66, 1024);
  Access insert = access_for("OQUZA05");
  insert.put("000100100200000000001");
  insert.set("00002");
  // The file does not exist yet, so this insert goes through the creation first and then opens the
  // result.
  call("OQUZA05", insert);
  EXPECT_EQ(insert.status(), "0000000");
  EXPECT_TRUE(store_->exists(paths_.map(path)->canonical));
  // A path cut to 42 characters would end in "OQUZA05." and leave the file under another name.
  EXPECT_FALSE(store_->exists(paths_.map(path.substr(0, 42))->canonical));
}

}  // namespace
}  // namespace oquz::programs::testing
