// The file-access programs against the real record manager: opening on
// first use with creation, the status policy (with faults forced where a
// status must be), the text cleaning, the key paths of the movement files
// and the count-bounded lock retry.
#include <gtest/gtest.h>

#include <string>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "programs/fixture.hpp"
#include <fmt/format.h>

namespace oquz::programs::testing {
namespace {

using recman::Status;

std::string key_number_text(int path) { return fmt::format("{:04d}", path); }

class FileProgramCall : public FileProgramsTest {
 protected:
  // Inserts a record whose leading bytes are TEXT into CODE's file.
  std::string insert(std::string_view code, std::string_view text) {
    Access access = access_for(code);
    access.put(text);
    access.set("00002");
    call(code, access);
    EXPECT_EQ(access.status(), "0000000") << code << " " << text;
    return access.text();
  }

  void set_lock_retry_limit(std::string_view limit) {
    core::write_text(core::at(Area(common_), core::ca::kLockRetryLimit), limit);
  }

  std::string program_name_logged() const { return process_logs_.back().substr(262, 20); }

  void expect_failed_read(std::string_view expected, const std::vector<ErrorReport>& reports) {
    process_logs_.clear();
    Access read = access_for("OQUZA05");
    read.put("000100100200000000001");
    read.set("00005");
    call("OQUZA05", read);
    EXPECT_EQ(read.status(), expected);
    EXPECT_EQ(reports_, reports);
    ASSERT_FALSE(process_logs_.empty());  // every path ends in the exit
    EXPECT_EQ(program_name_logged(), "Oquza05" + std::string(13, ' '));
    expect_fields_handed_back(read);
  }
};

TEST_F(FileProgramCall, FirstCallInModeZeroCreatesTheMissingFileAndRunsTheOperation) {
  // The files of OQUZR01 and those of OMYZR01; OQUZA09 and OQUZA10 leave
  // OMYZR01 loaded, OQUZA11 cancels it after its "00".
  struct Row {
    std::string_view code;
    bool creator_stays_loaded;
  };
  const Row rows[] = {{"OQUZA01", false}, {"OQUZA02", false}, {"OQUZA03", false}, {"OQUZA04", false},
                      {"OQUZA05", false}, {"OQUZA06", false}, {"OQUZA07", false}, {"OQUZA09", true},
                      {"OQUZA10", true},  {"OQUZA11", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.code));
    const FileDefinition* file = find_file(row.code);
    ASSERT_FALSE(file_exists(row.code));
    take_operations();
    take_trace();
    const std::string written = insert(row.code, "K0000000000000000000000000000000000000000000000000000000000000000000000000000001");
    EXPECT_TRUE(file_exists(row.code));
    EXPECT_TRUE(reports_.empty());
    EXPECT_EQ(count_in_trace("EXIST"), 1u);
    // The create (made by OQUZR01 through the record manager; the suite's
    // creator stands in without it), the open and the insert, in one call.
    const std::vector<std::uint16_t> created_opened_inserted{14, 0, 2};
    const std::vector<std::uint16_t> opened_inserted{0, 2};
    EXPECT_EQ(take_operations(), file->creator == "OQUZR01" ? created_opened_inserted : opened_inserted);
    if (file->creator == "OQUZR01") {
      EXPECT_EQ(runtime_->find_initialised("OQUZR01"), nullptr);
    } else {
      ASSERT_FALSE(creates_.empty());
      EXPECT_EQ(creates_.back().name, file->label());
      EXPECT_EQ(creates_.back().caller, file->label());
      EXPECT_EQ(creates_.back().path, (path_of(row.code) + std::string(44, ' ')).substr(0, 44));
      EXPECT_EQ(creates_.back().record_length, file->record_length);
      EXPECT_EQ(runtime_->find_initialised("OMYZR01") != nullptr, row.creator_stays_loaded);
    }

    Access read = access_for(row.code);
    read.put(written.substr(0, file->primary_key_length()));
    read.set("00005", "0000", "00r");
    call(row.code, read);
    EXPECT_EQ(read.status(), "0000000");
    EXPECT_EQ(read.text(), written);
    expect_fields_handed_back(read);
  }
}

TEST_F(FileProgramCall, OpenModeDecidesWhetherAMissingFileIsCreated) {
  // The mode is compared as a number: "00p" is zero with a negative sign.
  // Read-only finds the file missing without a report; the operation then
  // answers "not open", and the next call tries the open again.
  struct Row {
    std::string_view code, mode, expected;
    bool created;
  };
  const Row rows[] = {{"OQUZA05", "00r", "0000003", false},
                      {"OQUZA06", "000", "0000004", true},
                      {"OQUZA07", "00p", "0000004", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.mode));
    take_trace();
    Access read = access_for(row.code);
    read.put("000100100200000000001");
    read.set("00005", "0000", row.mode);
    call(row.code, read);
    EXPECT_EQ(read.status(), row.expected);
    EXPECT_TRUE(reports_.empty());
    EXPECT_EQ(count_in_trace("EXIST"), row.created ? 1u : 0u);
    EXPECT_EQ(file_exists(row.code), row.created);
    expect_fields_handed_back(read);
  }

  // The next call resolves and opens again: in mode 0 it now creates.
  take_trace();
  insert("OQUZA05", "000100100200000000001");
  EXPECT_EQ(count_in_trace("SVEBA02"), 1u);
  Access read = access_for("OQUZA05");
  read.put("000100100200000000001");
  read.set("00005", "0000", "00r");
  call("OQUZA05", read);
  EXPECT_EQ(read.status(), "0000000");
}

TEST_F(FileProgramCall, CloseOfANeverOpenedFileWritesOnlyItsProcessLog) {
  // In read-only mode the exit's unlock is still sent; nothing else is.
  struct Row {
    std::string_view mode;
    std::vector<std::string> trace;
    std::vector<std::uint16_t> operations;
  };
  const Row rows[] = {{"000", {"SVEBR974", "SKORA04"}, {}},
                      {"00r", {"_BTRV", "SVEBR974", "SKORA04"}, {27}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.mode));
    process_logs_.clear();
    Access close = access_for("OQUZA05");
    close.set("00001", "0007", row.mode);
    std::copy_n("1234567", 7, close.status_.begin());
    call("OQUZA05", close);
    EXPECT_EQ(take_trace(), row.trace);
    EXPECT_EQ(take_operations(), row.operations);
    EXPECT_EQ(close.status(), "1234567");
    EXPECT_EQ(skora_statuses_.back(), "1234567");
    ASSERT_EQ(process_logs_.size(), 1u);
    EXPECT_EQ(process_logs_[0].substr(303, 21), "000000000000000000000");
    expect_fields_handed_back(close);
  }
  Access close = access_for("OQUZA05");

  // Open, close twice: the second close does nothing but the log.
  insert("OQUZA05", "000100100200000000001");
  close.set("00001");
  call("OQUZA05", close);
  take_trace();
  close.set("00001");
  call("OQUZA05", close);
  EXPECT_EQ(take_trace(), (std::vector<std::string>{"SVEBR974", "SKORA04"}));
  EXPECT_TRUE(reports_.empty());
}

TEST_F(FileProgramCall, QuietStatusesAreReturnedWithoutAReport) {
  insert("OQUZA05", "000100100200000000001");
  struct Row {
    std::string_view op, key, expected;
  };
  const Row rows[] = {
      {"00002", "000100100200000000001", "0000005"},  // duplicate insert
      {"00005", "000100100200000000009", "0000004"},  // get-equal of a missing key
      {"00105", "000100100200000000001", "0000000"},  // a read with a lock bias, passed as sent
      {"00009", "000100100200000000001", "0000000"},  // first read of a scan
      {"00006", "", "0000009"},                        // get-next past the end
  };
  Access access = access_for("OQUZA05");
  for (const Row& row : rows) {
    access.put(row.key);
    access.set(row.op);
    call("OQUZA05", access);
    EXPECT_EQ(access.status(), row.expected) << row.op;
    EXPECT_EQ(process_logs_.back().substr(303, 21), row.op == "00002" ? "000000100000000000000" : std::string(21, '0'));
    expect_fields_handed_back(access);
  }
  EXPECT_TRUE(reports_.empty());
  // A get-next logs no program name; a get-equal logs Oquza05.
  EXPECT_EQ(program_name_logged(), std::string(20, ' '));
  access.set("00005");
  call("OQUZA05", access);
  EXPECT_EQ(program_name_logged(), "Oquza05" + std::string(13, ' '));
}

TEST_F(FileProgramCall, UpdateAnsweredChangedIsReReadAndRepeatedDeleteIsReported) {
  insert("OQUZA05", "000100100200000000001OLD");
  Access update = access_for("OQUZA05");
  update.put("000100100200000000001NEW");
  fault("OQUZA05", 3, Status::kRecordChanged);
  update.set("00003");
  take_operations();
  const std::vector<BtrvCall>& sent = btrv_calls_;
  call("OQUZA05", update);
  EXPECT_EQ(update.status(), "0000000");
  EXPECT_TRUE(reports_.empty());
  // The re-read by the caller's key into the program's own buffer, then the
  // update again with the caller's record.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1].operation, 5);
  EXPECT_EQ(sent[1].key, update.record.data());
  EXPECT_NE(sent[1].data, update.record.data());
  EXPECT_EQ(sent[2].operation, 3);
  EXPECT_EQ(sent[2].data_sent, update.text());
  take_operations();
  Access read = access_for("OQUZA05");
  read.put("000100100200000000001");
  read.set("00005");
  call("OQUZA05", read);
  EXPECT_EQ(read.text().substr(21, 3), "NEW");

  fault("OQUZA05", 4, Status::kRecordChanged);
  update.set("00004");
  take_operations();
  call("OQUZA05", update);
  EXPECT_EQ(update.status(), "0000080");
  EXPECT_EQ(reports_, (std::vector<ErrorReport>{{"OQUZA05 ", 4, 80}}));
  EXPECT_EQ(take_operations(), std::vector<std::uint16_t>{4});  // no re-read, no repeat
}

TEST_F(FileProgramCall, LockedRecordIsRepeatedWithAPauseUntilFreeOrTheBoundGivesUp) {
  insert("OQUZA05", "000100100200000000001");
  Access read = access_for("OQUZA05");
  read.put("000100100200000000001");
  fault("OQUZA05", 5, Status::kRecordLocked, 2);
  read.set("00005");
  take_operations();
  call("OQUZA05", read);
  EXPECT_EQ(read.status(), "0000000");
  EXPECT_EQ(take_operations(), (std::vector<std::uint16_t>{5, 5, 5}));
  EXPECT_EQ(waiter_.sleeps(), 2);
  EXPECT_TRUE(reports_.empty());

  // A lock that outlasts the retry bound is reported and returned.
  fault("OQUZA05", 5, Status::kRecordLocked, 1000);
  read.set("00005");
  call("OQUZA05", read);
  EXPECT_EQ(read.status(), "0000084");
  EXPECT_EQ(reports_, (std::vector<ErrorReport>{{"OQUZA05 ", 5, 84}}));
  store_->clear_faults();
}

TEST_F(FileProgramCall, LostFileIsReopenedAndTheOperationRepeated) {
  insert("OQUZA05", "000100100200000000001");
  take_trace();
  Access read = access_for("OQUZA05");
  read.put("000100100200000000001");
  fault("OQUZA05", 5, Status::kLostFile);
  read.set("00005");
  take_operations();
  call("OQUZA05", read);
  EXPECT_EQ(read.status(), "0000000");
  // The same operation again, after a new open.
  EXPECT_EQ(take_operations(), (std::vector<std::uint16_t>{5, 0, 5}));
  EXPECT_EQ(count_in_trace("SVEBA02"), 1u);  // resolved again for the reopen
  EXPECT_EQ(count_in_trace("EXIST"), 1u);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(FileProgramCall, RepetitionsThatNeverSucceedGiveUpWithinTheBoundAndReport) {
  // A lost file that stays lost, an update that always meets a changed
  // record, and the cash movement file's lock (repeated without a count):
  // each pauses between attempts and at the bound is reported and returned.
  struct Row {
    std::string_view code, op;
    Status status;
  };
  const Row rows[] = {{"OQUZA05", "00005", Status::kLostFile},
                      {"OQUZA05", "00003", Status::kRecordChanged},
                      {"OQUZA10", "00005", Status::kRecordLocked}};
  char account = '1';
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.code) + " " + std::string(row.op));
    const std::string written = insert(row.code, std::string("00010010020000000000") + account++);
    reports_.clear();
    const int sleeps_before = waiter_.sleeps();
    const std::uint16_t operation = static_cast<std::uint16_t>(std::stoi(std::string(row.op)));
    fault(row.code, operation, row.status, 100000);
    Access access = access_for(row.code);
    access.put(written);
    access.set(row.op);
    call(row.code, access);
    store_->clear_faults();
    EXPECT_EQ(access.status(), fmt::format("{:07d}", static_cast<int>(row.status)));
    EXPECT_EQ(reports_, (std::vector<ErrorReport>{{find_file(row.code)->label(), operation,
                                                   static_cast<std::uint16_t>(row.status)}}));
    EXPECT_GT(waiter_.sleeps(), sleeps_before);
    expect_fields_handed_back(access);
  }
}

TEST_F(FileProgramCall, OtherStatusesAreReportedWithTheCallersOperation) {
  insert("OQUZA05", "000100100200000000001");
  Access access = access_for("OQUZA05");
  access.set("00012");  // get-first
  fault("OQUZA05", 12, Status::kBufferTooShort);
  call("OQUZA05", access);
  EXPECT_EQ(access.status(), "0000022");
  EXPECT_EQ(reports_, (std::vector<ErrorReport>{{"OQUZA05 ", 12, 22}}));
  EXPECT_EQ(runtime_->find_initialised("SVEBR31"), nullptr);  // cancelled after the report
}

// A call that could not run the caller's operation answers the status of
// what failed, and still ends in its exit.
TEST_F(FileProgramCall, BlankPathInEnvironmentOneAnswersBadFileName) {
  core::write_text(core::at(Area(common_), core::ca::kEnvironment), "1");
  set_dictionary_entry("OQUZA05", "", 66, 1024);
  expect_failed_read("0000011", {{"OQUZA05 ", 0, 11}});
}

// The create and the open of the first call wait out another process that
// holds the store (it is making or opening the same file) within the retry
// bound, and the caller's operation runs in the same call.
TEST_F(FileProgramCall, CreateAndOpenOfTheFirstCallWaitOutAHeldStore) {
  struct Row {
    std::string what;
    std::string code;  // a missing file for the creates, one just made for the opens
    std::uint16_t operation;
    Status status;
  };
  const Row rows[] = {{"create, store held", "OQUZA05", 14, Status::kFileLocked},
                      {"create, record held", "OQUZA06", 14, Status::kRecordLocked},
                      {"open, store held", "OQUZA05", 0, Status::kFileLocked},
                      {"open, record held", "OQUZA06", 0, Status::kRecordLocked}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    runtime_->cancel(row.code);  // the next call opens the file again
    const int sleeps_before = waiter_.sleeps();
    fault(row.code, row.operation, row.status, 3);
    Access insert = access_for(row.code);
    insert.put(row.operation == 14 ? "000100100200000000001" : "000100100200000000002");
    insert.set("00002");
    call(row.code, insert);
    EXPECT_EQ(insert.status(), "0000000");
    EXPECT_TRUE(reports_.empty());
    EXPECT_EQ(waiter_.sleeps() - sleeps_before, 3);
  }
}

TEST_F(FileProgramCall, RefusedCreationAnswersFileNotFound) {
  // A store held past the retry bound.
  fault("OQUZA05", 14, Status::kFileLocked, 100000);
  expect_failed_read("0000012", {{"OQUZA05 ", 14, 85}});
  EXPECT_NE(runtime_->find_initialised("OQUZR01"), nullptr);  // not cancelled after a failure
  store_->clear_faults();
}

TEST_F(FileProgramCall, RefusedOpenAnswersTheOpensStatus) {
  insert("OQUZA05", "000100100200000000001");
  Access close = access_for("OQUZA05");
  close.set("00001");
  call("OQUZA05", close);
  fault("OQUZA05", 0, Status::kFileLocked, 100000);
  expect_failed_read("0000085", {{"OQUZA05 ", 0, 85}});
  store_->clear_faults();
}

TEST_F(FileProgramCall, DictionaryRecordLengthIsClampedToTheCallersRecord) {
  const std::string written = insert("OQUZA05", "000100100200000000001DATA");
  Access close = access_for("OQUZA05");
  close.set("00001");
  call("OQUZA05", close);
  // The next open takes a record length longer than the caller's area.
  set_dictionary_entry("OQUZA05", path_of("OQUZA05"), 300, 1024);
  Access read = access_for("OQUZA05");
  read.put("000100100200000000001");
  read.set("00005");
  call("OQUZA05", read);
  EXPECT_EQ(read.status(), "0000000");
  EXPECT_EQ(read.text(), written);
}

TEST_F(FileProgramCall, TextFieldsAreCleanedInOrderBeforeInsertAndUpdateOnly) {
  struct Row {
    std::string_view code;
    std::string_view op;
    std::vector<std::pair<std::uint32_t, std::size_t>> calls;  // length, offset
  };
  const Row rows[] = {
      {"OQUZA03", "00002", {{30, 8}, {15, 38}}},
      {"OQUZA04",
       "00003",
       {{30, 38}, {4, 38}, {2, 42}, {24, 44}, {4, 88}, {2, 92}, {24, 94}, {4, 139}, {2, 143}, {24, 145}}},
      {"OQUZA03", "00005", {}},
      {"OQUZA05", "00002", {}},
      {"OQUZA09", "00002", {{35, 69}}},
      {"OQUZA10", "00003", {{25, 95}, {20, 123}, {10, 143}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.code) + " " + std::string(row.op));
    cleans_.clear();
    Access access = access_for(row.code);
    for (std::size_t i = 0; i < access.record.size(); ++i) access.record[i] = static_cast<char>('A' + i % 26);
    access.set(row.op);
    const std::string sent = access.text();
    call(row.code, access);
    ASSERT_EQ(cleans_.size(), row.calls.size());
    for (std::size_t i = 0; i < row.calls.size(); ++i) {
      EXPECT_EQ(cleans_[i].length, row.calls[i].first);
      EXPECT_EQ(cleans_[i].text, sent.substr(row.calls[i].second, row.calls[i].first));
    }
  }
}

TEST_F(FileProgramCall, ControlBytesOfATextFieldAreStoredAsSpaces) {
  Access access = access_for("OQUZA01");
  access.put("000001NAME\tWITH\x01TAB");
  access.set("00002");
  call("OQUZA01", access);
  ASSERT_EQ(access.status(), "0000000");
  EXPECT_EQ(access.text().substr(6, 14), "NAME WITH TAB ");
  Access read = access_for("OQUZA01");
  read.put("000001");
  read.set("00005");
  call("OQUZA01", read);
  EXPECT_EQ(read.text().substr(6, 14), "NAME WITH TAB ");
}

// The movement file with three records whose key paths order them apart.
class MovementFile : public FileProgramCall {
 protected:
  void SetUp() override {
    for (const char* office : {"001", "002", "003"}) {
      Access access = access_for("OQUZA09");
      std::fill(access.record.begin(), access.record.end(), '0');
      access.put("0001000");
      access.put("000", 7);
      access.put(office, 10);
      access.set("00002");
      call("OQUZA09", access);
      ASSERT_EQ(access.status(), "0000000");
    }
    take_trace();
  }
};

TEST_F(MovementFile, KeyNumberChoosesTheKeyBuffer) {
  // A key path's read writes the key found into that path's buffer only.
  for (int path = 1; path <= 7; ++path) {
    SCOPED_TRACE(path);
    Access access = access_for("OQUZA09");
    std::fill(access.keys[path - 1].begin(), access.keys[path - 1].end(), '\0');
    access.set("00009", key_number_text(path), "00r");
    call("OQUZA09", access);
    EXPECT_EQ(access.status(), "0000000");
    for (int other = 1; other <= 7; ++other) {
      const auto& key = access.keys[other - 1];
      const bool untouched = std::all_of(key.begin(), key.end(), [](char c) { return c == '#'; });
      EXPECT_EQ(untouched, other != path) << other;
    }
    EXPECT_EQ(access.text().substr(0, 4), "0001");
  }
  // Key number "0000" and every unlisted number take the record as key.
  for (std::string_view key_number : {"0000", "0099"}) {
    Access access = access_for("OQUZA09");
    std::fill(access.record.begin(), access.record.end(), '0');
    access.set("00009", key_number, "00r");
    call("OQUZA09", access);
    EXPECT_EQ(access.status(), key_number == "0000" ? "0000000" : "0000006");
    for (const auto& key : access.keys) EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char c) { return c == '#'; }));
  }
}

TEST_F(MovementFile, LockRetryIsBoundedByTheLimitComparedAsText) {
  struct Row {
    std::string_view limit;
    int locked_attempts;
    std::string_view expected;
    std::size_t reopens;
  };
  const Row rows[] = {
      {"0003", 3, "0000000", 3},  // four attempts, three closes and reopens
      {"0003", 4, "0000084", 3},  // still locked at the fourth: reported
      {"0000", 1, "0000084", 0},
      {"    ", 1, "0000084", 0},  // spaces are not above "0000"
      {"99Z9", 25'000, "0000084", 0},  // not four digits: counts as "0000"
      {"9999", 25'000, "0000084", 9999},  // 10,000 attempts, then reported
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.limit) + " " + std::to_string(row.locked_attempts));
    reports_.clear();
    take_trace();
    set_lock_retry_limit(row.limit);
    fault("OQUZA09", 5, Status::kRecordLocked, row.locked_attempts);
    Access access = access_for("OQUZA09");
    std::fill(access.record.begin(), access.record.end(), '0');
    access.put("0001000000001");
    access.set("00005");
    call("OQUZA09", access);
    store_->clear_faults();
    EXPECT_EQ(access.status(), row.expected);
    EXPECT_EQ(count_in_trace("SVEBA02"), row.reopens);
    EXPECT_EQ(reports_.size(), row.expected == "0000084" ? 1u : 0u);
    EXPECT_EQ(waiter_.sleeps(), 0);  // the counted retry does not pause
  }
}

TEST_F(MovementFile, LockedGetNextIsRepeatedOnTheOpenFileAndKeepsItsPlace) {
  set_lock_retry_limit("0003");
  Access access = access_for("OQUZA09");
  std::fill(access.record.begin(), access.record.end(), '0');
  access.set("00009", "0000", "00r");
  call("OQUZA09", access);
  ASSERT_EQ(access.text().substr(10, 3), "001");
  // Two calls in a row each get the whole limit.
  for (std::string_view office : {"002", "003"}) {
    fault("OQUZA09", 6, Status::kRecordLocked, 3);
    access.set("00006", "0000", "00r");
    take_trace();
    call("OQUZA09", access);
    EXPECT_EQ(access.status(), "0000000");
    EXPECT_EQ(access.text().substr(10, 3), office);
    EXPECT_EQ(count_in_trace("SVEBA02"), 0u);  // never closed
  }
  EXPECT_TRUE(reports_.empty());
}

TEST_F(MovementFile, LockRetryReopensExceptWhereTheOperationContinuesFromThePosition) {
  // Limit "0003", locked three times: four attempts and 0 in every case; the
  // reads by key and the insert close and reopen before each repeat, the
  // get-next, update and delete repeat on the open file.
  struct Row {
    std::string_view op;
    bool reopens;
  };
  const Row rows[] = {{"00005", true}, {"00009", true}, {"00002", true},
                      {"00006", false}, {"00003", false}, {"00004", false}};
  set_lock_retry_limit("0003");
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.op));
    Access access = access_for("OQUZA09");
    std::fill(access.record.begin(), access.record.end(), '0');
    access.put("0001000");
    access.put(row.op == "00002" ? "004" : "001", 10);
    if (row.op == "00003" || row.op == "00004" || row.op == "00006") {
      access.set("00005");  // the current record of the next call
      call("OQUZA09", access);
      ASSERT_EQ(access.status(), "0000000");
    }
    const std::uint16_t operation = static_cast<std::uint16_t>(std::stoi(std::string(row.op)));
    fault("OQUZA09", operation, Status::kRecordLocked, 3);
    take_operations();
    access.set(row.op);
    call("OQUZA09", access);
    EXPECT_EQ(access.status(), "0000000");
    if (row.op == "00006") {
      EXPECT_EQ(access.text().substr(10, 3), "002");  // the place is kept
    }
    const std::vector<std::uint16_t> sent = take_operations();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), operation), 4);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 1), row.reopens ? 3 : 0);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 0), row.reopens ? 3 : 0);
    store_->clear_faults();
  }
  EXPECT_TRUE(reports_.empty());
}

TEST_F(MovementFile, LockOnAnotherOperationIsReportedAtOnce) {
  fault("OQUZA09", 12, Status::kRecordLocked);
  Access access = access_for("OQUZA09");
  access.set("00012");
  call("OQUZA09", access);
  EXPECT_EQ(access.status(), "0000084");
  EXPECT_EQ(reports_, (std::vector<ErrorReport>{{"OQUZA09 ", 12, 84}}));
}

TEST_F(MovementFile, UpdateByAKeyPathAnsweredChangedIsReported) {
  Access access = access_for("OQUZA09");
  std::fill(access.record.begin(), access.record.end(), '0');
  access.set("00009", "0004");
  call("OQUZA09", access);
  ASSERT_EQ(access.status(), "0000000");
  fault("OQUZA09", 3, Status::kRecordChanged);
  access.set("00003", "0004");
  call("OQUZA09", access);
  EXPECT_EQ(access.status(), "0000080");
  EXPECT_EQ(reports_, (std::vector<ErrorReport>{{"OQUZA09 ", 3, 80}}));
}

TEST_F(FileProgramCall, CashMovementKeyNumberThousandUsesTheFirstKeyBuffer) {
  insert("OQUZA10", "0001001");
  Access access = access_for("OQUZA10");
  access.set("00009", "1000", "00r");
  call("OQUZA10", access);
  // Key number 1000 reaches the record manager as it is, with key buffer 1.
  EXPECT_EQ(access.status(), "0000006");
  EXPECT_EQ(reports_, (std::vector<ErrorReport>{{"OQUZA10 ", 9, 6}}));
  // "0006" takes the default path with the record as key.
  Access by_record = access_for("OQUZA10");
  std::fill(by_record.record.begin(), by_record.record.end(), '0');
  by_record.set("00009", "0006", "00r");
  call("OQUZA10", by_record);
  EXPECT_EQ(by_record.status(), "0000006");
  for (const auto& key : by_record.keys) EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char c) { return c == '#'; }));
}

TEST_F(FileProgramCall, KeyNumberChoosesTheKeyBufferAndGoesToTheRecordManagerAsANumber) {
  // AREA: index of the area after the record that is the key buffer, or -1
  // for the record itself. OQUZA10's third, seventh and eighth areas are
  // never a key buffer.
  struct Row {
    std::string_view code, key_number;
    int area;
    std::int16_t sent_key_number;
  };
  const Row rows[] = {
      {"OQUZA10", "0001", 0, 1},    {"OQUZA10", "0002", 1, 2},    {"OQUZA10", "0003", 3, 3},
      {"OQUZA10", "0004", 4, 4},    {"OQUZA10", "0005", 5, 5},    {"OQUZA10", "1000", 0, 1000},
      {"OQUZA10", "0006", -1, 6},   {"OQUZA10", "0007", -1, 7},   {"OQUZA10", "0000", -1, 0},
      {"OQUZA09", "0001", 0, 1},    {"OQUZA09", "0002", 1, 2},    {"OQUZA09", "0003", 2, 3},
      {"OQUZA09", "0004", 3, 4},    {"OQUZA09", "0005", 4, 5},    {"OQUZA09", "0006", 5, 6},
      {"OQUZA09", "0007", 6, 7},    {"OQUZA09", "1000", -1, 1000}, {"OQUZA09", "0000", -1, 0},
      {"OQUZA09", "0099", -1, 99},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.code) + " " + std::string(row.key_number));
    Access access = access_for(row.code);
    access.set("00009", row.key_number, "000");
    take_operations();
    call(row.code, access);
    const auto sent = std::find_if(btrv_calls_.begin(), btrv_calls_.end(),
                                   [](const BtrvCall& c) { return c.operation == 9; });
    ASSERT_NE(sent, btrv_calls_.end());
    EXPECT_EQ(sent->key_number, row.sent_key_number);
    EXPECT_EQ(sent->data, access.record.data());
    EXPECT_EQ(sent->key, row.area < 0 ? access.record.data() : access.keys[row.area].data());
    if (row.code == "OQUZA10") {
      for (std::size_t ignored : {2u, 6u, 7u}) {
        const auto& area = access.keys[ignored];
        EXPECT_TRUE(std::all_of(area.begin(), area.end(), [](char c) { return c == '#'; })) << ignored;
      }
    }
    expect_fields_handed_back(access);
  }
}

TEST_F(FileProgramCall, SiblingFileProgramServesItsKeyPaths) {
  insert("OBRUA02", "000100100200000000001HOLDER");
  Access access = access_for("OBRUA02");
  std::fill(access.keys[0].begin(), access.keys[0].end(), '0');
  access.set("00009", "0001", "00r");
  call("OBRUA02", access);
  EXPECT_EQ(access.status(), "0000000");
  EXPECT_EQ(access.text().substr(21, 6), "HOLDER");
  EXPECT_EQ(std::string(access.keys[0].begin(), access.keys[0].begin() + 21), "000100100200000000001");
  expect_fields_handed_back(access);
  EXPECT_EQ(creates_.at(0).name, "OBRUA02 ");
}

}  // namespace
}  // namespace oquz::programs::testing
