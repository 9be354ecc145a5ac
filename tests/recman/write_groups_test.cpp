// Writes outside a transaction through a file opened in accelerated mode:
// committed in groups, seen by another connection of the store only once a
// group is committed (at its bound, a write through a file opened otherwise,
// the close, the end of a run), and part of the caller's transaction when
// there is one.
#include <gtest/gtest.h>

#include "host/runtime.hpp"
#include "recman_fixture.hpp"

namespace oquz::recman::test {
namespace {

constexpr const char* kGrouped = "C:/G.DAT";
constexpr const char* kOther = "C:/N.DAT";

std::string record(int n) {
  std::string digits = std::to_string(100 + n % 900);
  std::string dup = std::to_string(10 + n % 90);
  return digits + dup + std::to_string(100 + n / 900).substr(0, 3);
}

class WriteGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(db.create(kGrouped, make_spec(kLength, 512, 1, {{1, 8, 2}})), Status::kOk);
    ASSERT_EQ(db.create(kOther, sample_spec()), Status::kOk);
    ASSERT_EQ(db.open(grouped, kGrouped, kOpenAccelerated), Status::kOk);
    ASSERT_EQ(db.open(other, kOther), Status::kOk);
  }

  // The records of PATH as another connection of the store sees them.
  std::size_t seen(const char* path) {
    RecordManager reader(dir.path() / "store.db", db.paths());
    std::size_t n = 0;
    EXPECT_EQ(reader.for_each_record(path, 0, [&](ConstArea) { return ++n, true; }), Status::kOk);
    return n;
  }

  TempDir dir;
  Installation db{dir.path()};
  Block grouped = blank_block();
  Block other = blank_block();
};

TEST_F(WriteGroups, AGroupIsSeenWhenItReachesItsBoundOrIsClosed) {
  ASSERT_EQ(db.insert(grouped, record(0)), Status::kOk);
  EXPECT_EQ(seen(kGrouped), 0u);  // no call since: the group is open
  // A group never holds kGroupWrites writes uncommitted (it may end sooner,
  // at its time bound).
  constexpr std::size_t kWrites = kGroupWrites + 10;
  for (std::size_t n = 1; n < kWrites; ++n) ASSERT_EQ(db.insert(grouped, record(static_cast<int>(n))), Status::kOk);
  EXPECT_GE(seen(kGrouped), kWrites - (kGroupWrites - 1));
  EXPECT_EQ(db.close(grouped), Status::kOk);
  EXPECT_EQ(seen(kGrouped), kWrites);
}

TEST_F(WriteGroups, AWriteOfAnotherFileCommitsTheGroupBeforeIt) {
  ASSERT_EQ(db.insert(grouped, "GROUPED1"), Status::kOk);
  ASSERT_EQ(db.insert(other, "NORMAL01"), Status::kOk);
  EXPECT_EQ(seen(kGrouped), 1u);
  EXPECT_EQ(seen(kOther), 1u);
}

TEST_F(WriteGroups, ARefusedInsertLeavesTheGroupsOtherWrites) {
  ASSERT_EQ(db.insert(grouped, "GROUPED1"), Status::kOk);
  EXPECT_EQ(db.insert(grouped, "GROUPED1"), Status::kDuplicateKey);
  ASSERT_EQ(db.insert(grouped, "GROUPED2"), Status::kOk);
  ASSERT_EQ(db.manager().commit_grouped_writes(), Status::kOk);
  EXPECT_EQ(seen(kGrouped), 2u);
}

TEST_F(WriteGroups, InsideATransactionTheWritesAreTheTransactions) {
  ASSERT_EQ(db.transaction(19), Status::kOk);
  ASSERT_EQ(db.insert(grouped, "GROUPED1"), Status::kOk);
  ASSERT_EQ(db.transaction(21), Status::kOk);
  ASSERT_EQ(db.manager().commit_grouped_writes(), Status::kOk);
  EXPECT_EQ(seen(kGrouped), 0u);
  // A begin commits the group open before it: the abort keeps it.
  ASSERT_EQ(db.insert(grouped, "GROUPED2"), Status::kOk);
  ASSERT_EQ(db.transaction(19), Status::kOk);
  ASSERT_EQ(db.insert(other, "NORMAL01"), Status::kOk);
  ASSERT_EQ(db.transaction(21), Status::kOk);
  EXPECT_EQ(seen(kGrouped), 1u);
  EXPECT_EQ(seen(kOther), 0u);
}

// A program that writes through an accelerated file and ends in a host
// error, its file still open.
class Interrupted final : public host::Program {
 public:
  Interrupted(host::Runtime& runtime, Installation& db) : host::Program(runtime), db_(db) {}
  std::span<const std::size_t> parameter_sizes() const override { return {}; }
  void main(host::Params) override {
    Block block = blank_block();
    EXPECT_EQ(db_.open(block, kGrouped, kOpenAccelerated), Status::kOk);
    EXPECT_EQ(db_.insert(block, "RUN00001"), Status::kOk);
    EXPECT_EQ(db_.insert(block, "RUN00002"), Status::kOk);
    throw host::HostError("interrupted");
  }

 private:
  Installation& db_;
};

TEST_F(WriteGroups, TheEndOfARunCommitsTheGroupAfterAHostError) {
  db.runtime().register_program(
      "INTERRUPTED", [this](host::Runtime& rt) { return std::make_unique<Interrupted>(rt, db); }, false);
  EXPECT_EQ(db.runtime().run("INTERRUPTED", {}), host::kHostErrorReturnCode);
  EXPECT_EQ(seen(kGrouped), 2u);
}

}  // namespace
}  // namespace oquz::recman::test
