// Other processes on the same store: a transaction of another process makes
// writes answer 84 (85 for a create), a record changed by another process
// answers 80, a file it re-created answers 3006,
// and a process killed inside a multi-file transaction leaves each file with
// all or none of that transaction's changes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <random>

#include "recman_fixture.hpp"
#include "support/child_process.hpp"
#include "support/integrity.hpp"

namespace oquz::recman::test {
namespace {

using oquz::testing::Child;

// Each test starts with one record, AAA10001, and the file open in the parent. The child opens an
// installation and a block of its own on the same directory, so the two meet only in the store.
class OtherProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(db->create("C:/SHARED.DAT", sample_spec()), Status::kOk);
    ASSERT_EQ(db->open(block, "C:/SHARED.DAT"), Status::kOk);
    ASSERT_EQ(db->insert(block, "AAA10001"), Status::kOk);
  }

  // The directory is declared before the installation that uses it, so it is also destroyed after
  // it.
  TempDir dir;
  std::unique_ptr<Installation> db = std::make_unique<Installation>(dir.path());
  Block block = blank_block();
};

TEST_F(OtherProcess, ItsTransactionMakesWritesAnswerLocked) {
  // The child holds its transaction open between its signal and the parent's answer, and the
  // parent's checks must fall between the two.
  Child child([&](Child& self) {
    Installation other(dir.path());
    Block mine = blank_block();
    bool ok = other.open(mine, "C:/SHARED.DAT") == Status::kOk && other.transaction(1419) == Status::kOk &&
              other.insert(mine, "CCC10003") == Status::kOk;
    // The signal is sent even when a step failed, so the parent isn't left waiting; the failure
    // shows in the exit code.
    self.tell_parent();
    self.wait_for_parent();
    return ok && other.transaction(21) == Status::kOk;
  });
  ASSERT_TRUE(child.wait_for_child());
  EXPECT_EQ(db->insert(block, "BBB20002"), Status::kRecordLocked);
  EXPECT_EQ(db->transaction(1419), Status::kRecordLocked);
  // A refused begin must leave no transaction behind, or the later calls would run inside it.
  EXPECT_FALSE(db->manager().in_transaction());
  EXPECT_EQ(db->create("C:/MORE.DAT", sample_spec()), Status::kFileLocked);
  // Reading goes on beside it, and sees nothing uncommitted.
  EXPECT_EQ(db->get(5, block, kLength, "AAA").status, Status::kOk);
  EXPECT_EQ(db->get(5, block, kLength, "CCC").status, Status::kNotFound);
  Block second = blank_block();
  EXPECT_EQ(db->open(second, "C:/SHARED.DAT"), Status::kOk);
  child.tell_child();
  EXPECT_EQ(child.wait(), 0);
  EXPECT_EQ(db->insert(block, "BBB20002"), Status::kOk);
}

TEST_F(OtherProcess, ARecordItChangedAnswers80) {
  // This read comes before the child's change, so the parent's block holds an outdated record when
  // it tries to write.
  ASSERT_EQ(db->get(5, block, kLength, "AAA").status, Status::kOk);
  Child child([&](Child&) {
    Installation other(dir.path());
    Block mine = blank_block();
    return other.open(mine, "C:/SHARED.DAT") == Status::kOk && other.get(5, mine, kLength, "AAA").status == Status::kOk &&
           other.update(mine, "AAA20001") == Status::kOk;
  });
  ASSERT_EQ(child.wait(), 0);
  EXPECT_EQ(db->update(block, "AAA30001"), Status::kRecordChanged);
  // The refused update doesn't renew what the block has read, so the erase is refused as well.
  // Only the new read below lets an update through.
  EXPECT_EQ(db->erase(block), Status::kRecordChanged);
  EXPECT_EQ(db->get(5, block, kLength, "AAA").data, "AAA20001");
  EXPECT_EQ(db->update(block, "AAA30001"), Status::kOk);
}

TEST_F(OtherProcess, ItsReCreateOfAnOpenFileAnswersLostFile) {
  Child child([&](Child&) {
    Installation other(dir.path());
    return other.create("C:/SHARED.DAT", sample_spec()) == Status::kOk;
  });
  ASSERT_EQ(child.wait(), 0);
  EXPECT_EQ(db->get(5, block, kLength, "AAA").status, Status::kLostFile);
  // The block has to be opened again to reach the new file, which is empty, so AAA is no longer
  // found.
  ASSERT_EQ(db->open(block, "C:/SHARED.DAT"), Status::kOk);
  EXPECT_EQ(db->get(5, block, kLength, "AAA").status, Status::kNotFound);
}

TEST_F(OtherProcess, AScanGoingOnInsideATransactionSeesWhatItChangedBefore) {
  for (const char* record : {"BBB20002", "CCC10003", "DDD30004", "EEE10005"})
    ASSERT_EQ(db->insert(block, record), Status::kOk);
  // A scan under way before the begin: the record manager may have read
  // ahead of it.
  ASSERT_EQ(db->get(12, block, kLength, "   ").data, "AAA10001");
  ASSERT_EQ(db->get(6, block, kLength, "   ").data, "BBB20002");
  // The scan stands on CCC when the child changes DDD and erases EEE, the two records still ahead
  // of it.
  ASSERT_EQ(db->get(6, block, kLength, "   ").data, "CCC10003");
  Child child([&](Child&) {
    Installation other(dir.path());
    Block mine = blank_block();
    return other.open(mine, "C:/SHARED.DAT") == Status::kOk && other.get(5, mine, kLength, "DDD").status == Status::kOk &&
           other.update(mine, "DDD40004") == Status::kOk && other.get(5, mine, kLength, "EEE").status == Status::kOk &&
           other.erase(mine) == Status::kOk;
  });
  ASSERT_EQ(child.wait(), 0);
  ASSERT_EQ(db->transaction(1419), Status::kOk);
  // Records read ahead before the begin would give DDD30004 and then EEE10005 here.
  EXPECT_EQ(db->get(6, block, kLength, "   ").data, "DDD40004");
  EXPECT_EQ(db->get(6, block, kLength, "   ").status, Status::kEndOfFile);
  ASSERT_EQ(db->transaction(20), Status::kOk);
}

// A device without room for the transaction's changes (this process may
// write no more than 32 KiB into a file): the end answers 2 and keeps
// nothing, the cause is named, the calls after it answer as usual, and
// another process with room writes the same records.
TEST_F(OtherProcess, ATransactionWithoutRoomKeepsNothingAndNamesTheCause) {
  // One key over the whole record.
  ASSERT_EQ(db->create("C:/ROOM.DAT", make_spec(kLength, 512, 1, {{1, 8, 2}})), Status::kOk);
  ASSERT_EQ(db->open(block, "C:/ROOM.DAT"), Status::kOk);
  ASSERT_EQ(db->insert(block, "AAA10001"), Status::kOk);
  Child child([&](Child&) {
    Installation other(dir.path());
    Block mine = blank_block();
    if (other.open(mine, "C:/ROOM.DAT") != Status::kOk) return false;
    const rlimit limit{32 * 1024, 32 * 1024};
    if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    if (other.transaction(1419) != Status::kOk) return false;
    for (int i = 0; i < 5'000; ++i) {
      char record[9];
      std::snprintf(record, sizeof record, "K%07d", i);
      if (other.insert(mine, record) != Status::kOk) return false;
    }
    const auto& failure = other.manager().failure();
    return other.transaction(20) == Status::kIoError && !other.manager().in_transaction() && failure &&
           failure->starts_with("no space left for ") && other.get(5, mine, kLength, "AAA10001").status == Status::kOk;
  });
  EXPECT_EQ(child.wait(), 0);
  EXPECT_EQ(db->get(5, block, kLength, "K0000000").status, Status::kNotFound);
  EXPECT_FALSE(db->manager().failure());
  ASSERT_EQ(db->transaction(1419), Status::kOk);
  for (int i = 0; i < 5'000; ++i) {
    char record[9];
    std::snprintf(record, sizeof record, "K%07d", i);
    ASSERT_EQ(db->insert(block, record), Status::kOk);
  }
  EXPECT_EQ(db->transaction(20), Status::kOk);
  EXPECT_EQ(oquz::testing::integrity_check(dir.path() / "store.db"), "ok");
}

// The crash test: records of 16 bytes, key 0 the first 8 (unique), key 1
// bytes 9-10 (duplicates). Each transaction inserts record N into three
// files and moves each file's counter record to N.
std::string numbered(int n) {
  // For 8 the text is 00000008, 01 and 000008: the second key is the remainder by 7, so it repeats
  // every seven records.
  char text[32];
  std::snprintf(text, sizeof text, "%08d%02d%06d", n, n % 7, n);
  return text;
}
std::string counter(int n) {
  char text[32];
  // The tilde sorts after the digits, so in key 0 the counter follows all the numbered records and
  // marks their end.
  std::snprintf(text, sizeof text, "~COUNTER00%06d", n);
  return text;
}

TEST(Crash, KilledInsideAMultiFileTransactionLeavesAllOrNothing) {
  TempDir dir;
  const char* files[] = {"C:/T1.DAT", "C:/T2.DAT", "C:/T3.DAT"};
  const std::string file_spec = make_spec(16, 1024, 2, {{1, 8, 2}, {9, 2, 3}});
  {
    Installation db(dir.path());
    for (const char* file : files) ASSERT_EQ(db.create(file, file_spec), Status::kOk);
  }
  std::mt19937 random(20261226);
  int committed = 0;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    // Numbers start at 0, so the count of committed records is also the next free number: after
    // records 0 to 4 the round starts at 5 and repeats no unique key.
    const int first = committed;
    Child child([&](Child& self) {
      Installation db(dir.path());
      Block blocks[3] = {blank_block(), blank_block(), blank_block()};
      for (int f = 0; f < 3; ++f)
        if (db.open(blocks[f], files[f]) != Status::kOk) return false;
      // The parent's random wait starts once a transaction has gone through.
      bool told = false;
      // The loop ends only on a failed call, so a child that works runs until it is killed.
      for (int n = first;; ++n) {
        if (db.transaction(1419) != Status::kOk) return false;
        for (int f = 0; f < 3; ++f) {
          if (db.insert(blocks[f], numbered(n)) != Status::kOk) return false;
          // Only the very first transaction creates the counters. Later ones read the counter by
          // key first, so that the update falls on it and not on the record just inserted.
          if (n == 0) {
            if (db.insert(blocks[f], counter(0)) != Status::kOk) return false;
          } else if (db.get(5, blocks[f], 16, "~COUNTER").status != Status::kOk ||
                     db.update(blocks[f], counter(n)) != Status::kOk) {
            return false;
          }
        }
        if (db.transaction(20) != Status::kOk) return false;
        // The signal follows the first commit, so each round adds at least one record and the
        // count below must grow.
        if (!told) self.tell_parent();
        told = true;
      }
    });
    ASSERT_TRUE(child.wait_for_child());
    ::usleep(std::uniform_int_distribution<int>(2'000, 30'000)(random));
    child.kill();
    EXPECT_EQ(child.wait(), -1);  // killed, not failed

    EXPECT_EQ(oquz::testing::integrity_check(dir.path() / "store.db"), "ok");

    Installation db(dir.path());
    int counts[3] = {0, 0, 0};
    for (int f = 0; f < 3; ++f) {
      Block block = blank_block();
      ASSERT_EQ(db.open(block, files[f]), Status::kOk);
      Reply reply = db.get(12, block, 16, std::string(8, ' '));
      for (; reply.status == Status::kOk && reply.data[0] != '~'; reply = db.get(6, block, 16, std::string(8, ' '))) {
        // Comparing with the running count shows a gap or a damaged record as well as a wrong
        // total.
        EXPECT_EQ(reply.data, numbered(counts[f]));
        ++counts[f];
      }
      if (counts[f] > 0) {
        // The counter must name the last record present, so with five records it holds 4. Any
        // other value means that only part of a transaction was kept in this file.
        EXPECT_EQ(reply.data, counter(counts[f] - 1));
      }
    }
    // Equal counts show that the last transaction reached all three files or none.
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_EQ(counts[0], counts[2]);
    EXPECT_GT(counts[0], committed);
    committed = counts[0];
    RecordProperty("committed", committed);
  }
  EXPECT_GT(committed, 0);
}

}  // namespace
}  // namespace oquz::recman::test
