// Transactions through the nine-argument call: begin with its biases, end,
// abort, the nested and missing cases, files made inside an aborted
// transaction, positions after an abort, and the abort at the end of a run.
#include <gtest/gtest.h>

#include "recman_fixture.hpp"

namespace oquz::recman::test {
namespace {

class Transactions : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* path : {"C:/A.DAT", "C:/B.DAT"}) ASSERT_EQ(db.create(path, sample_spec()), Status::kOk);
    ASSERT_EQ(db.open(a, "C:/A.DAT"), Status::kOk);
    ASSERT_EQ(db.open(b, "C:/B.DAT"), Status::kOk);
  }

  std::size_t count(Block& block) {
    std::size_t n = 0;
    for (Reply r = db.get(12, block, kLength, "   "); r.status == Status::kOk; r = db.get(6, block, kLength, "   ")) ++n;
    return n;
  }

  TempDir dir;
  Installation db{dir.path()};
  Block a = blank_block();
  Block b = blank_block();
};

TEST_F(Transactions, StatusesOfBeginEndAndAbort) {
  const struct {
    std::uint16_t operation;
    Status status;
  } steps[] = {
      {20, Status::kNoTransaction},  {21, Status::kNoTransaction},    {1419, Status::kOk},
      {19, Status::kTransactionActive}, {1019, Status::kTransactionActive}, {20, Status::kOk},
      {20, Status::kNoTransaction},  {19, Status::kOk},               {21, Status::kOk},
      {21, Status::kNoTransaction},  {419, Status::kOk},              {20, Status::kOk},
      {1519, Status::kInvalidOperation}, {120, Status::kInvalidOperation},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.operation);
    EXPECT_EQ(db.transaction(step.operation), step.status);
  }
  EXPECT_FALSE(db.manager().in_transaction());
}

TEST_F(Transactions, ChangesToManyFilesCommitOrRollBackTogether) {
  ASSERT_EQ(db.transaction(1419), Status::kOk);
  ASSERT_EQ(db.insert(a, "AAA10001"), Status::kOk);
  ASSERT_EQ(db.insert(b, "BBB10001"), Status::kOk);
  ASSERT_EQ(db.transaction(20), Status::kOk);

  ASSERT_EQ(db.transaction(1419), Status::kOk);
  ASSERT_EQ(db.insert(a, "AAB10002"), Status::kOk);
  ASSERT_EQ(db.get(5, b, kLength, "BBB").status, Status::kOk);
  ASSERT_EQ(db.update(b, "BBB20001"), Status::kOk);
  EXPECT_EQ(count(a), 2u);  // seen inside the transaction
  ASSERT_EQ(db.transaction(21), Status::kOk);

  EXPECT_EQ(count(a), 1u);
  EXPECT_EQ(db.get(5, b, kLength, "BBB").data, "BBB10001");
}

TEST_F(Transactions, PositionAfterAnAbort) {
  for (const char* record : {"AAA10001", "CCC10003", "EEE10005"}) ASSERT_EQ(db.insert(a, record), Status::kOk);
  ASSERT_EQ(db.transaction(1419), Status::kOk);
  ASSERT_EQ(db.get(5, a, kLength, "CCC").status, Status::kOk);
  ASSERT_EQ(db.erase(a), Status::kOk);
  ASSERT_EQ(db.insert(a, "DDD10004"), Status::kOk);
  ASSERT_EQ(db.transaction(21), Status::kOk);
  // The current record (DDD) is gone and its record id is given out again:
  // an update answers 80 and leaves the new owner of that id alone, and the
  // scan goes on from where it stood, finding CCC back and DDD absent.
  Block other = blank_block();
  ASSERT_EQ(db.open(other, "C:/A.DAT"), Status::kOk);
  ASSERT_EQ(db.insert(other, "FFF10006"), Status::kOk);
  EXPECT_EQ(db.update(a, "DDD10004"), Status::kRecordChanged);
  EXPECT_EQ(db.erase(a), Status::kRecordChanged);
  EXPECT_EQ(db.get(5, other, kLength, "FFF").data, "FFF10006");
  EXPECT_EQ(db.get(6, a, kLength, "   ").data, "EEE10005");
  EXPECT_EQ(db.get(7, a, kLength, "   ").data, "CCC10003");
}

TEST_F(Transactions, FileCreatedInAnAbortedTransactionIsGone) {
  ASSERT_EQ(db.transaction(1419), Status::kOk);
  ASSERT_EQ(db.create("C:/NEW.DAT", sample_spec()), Status::kOk);
  Block created = blank_block();
  ASSERT_EQ(db.open(created, "C:/NEW.DAT"), Status::kOk);
  ASSERT_EQ(db.insert(created, "NNN10001"), Status::kOk);
  // Replacing a file that exists, inside the same transaction.
  ASSERT_EQ(db.create("C:/B.DAT", sample_spec()), Status::kOk);
  EXPECT_EQ(db.get(12, b, kLength, "   ").status, Status::kLostFile);
  Block replaced = blank_block();
  ASSERT_EQ(db.open(replaced, "C:/B.DAT"), Status::kOk);
  ASSERT_EQ(db.transaction(21), Status::kOk);

  EXPECT_FALSE(db.manager().exists("C:/NEW.DAT"));
  EXPECT_EQ(db.get(12, created, kLength, "   ").status, Status::kLostFile);
  // A later file may take the same catalogue place; the lost block stays lost.
  ASSERT_EQ(db.create("C:/LATER.DAT", sample_spec()), Status::kOk);
  EXPECT_EQ(db.get(12, created, kLength, "   ").status, Status::kLostFile);
  EXPECT_EQ(db.open(created, "C:/NEW.DAT"), Status::kFileNotFound);
  // The replacement is undone: the old block works again, the new one is lost.
  EXPECT_EQ(db.get(12, replaced, kLength, "   ").status, Status::kLostFile);
  EXPECT_EQ(db.get(12, b, kLength, "   ").status, Status::kEndOfFile);
}

// A program that begins a transaction, inserts and returns without ending it.
class Forgetful final : public host::Program {
 public:
  Forgetful(host::Runtime& runtime, Installation& db) : host::Program(runtime), db_(db) {}
  std::span<const std::size_t> parameter_sizes() const override { return {}; }
  void main(host::Params) override {
    Block block = blank_block();
    EXPECT_EQ(db_.transaction(1419), Status::kOk);
    EXPECT_EQ(db_.open(block, "C:/A.DAT"), Status::kOk);
    EXPECT_EQ(db_.insert(block, "RUN10001"), Status::kOk);
  }

 private:
  Installation& db_;
};

TEST_F(Transactions, TheEndOfARunAbortsAnOpenTransaction) {
  db.runtime().register_program(
      "FORGET", [this](host::Runtime& rt) { return std::make_unique<Forgetful>(rt, db); }, false);
  db.runtime().run("FORGET", {});
  EXPECT_FALSE(db.manager().in_transaction());
  EXPECT_EQ(count(a), 0u);
}

}  // namespace
}  // namespace oquz::recman::test
