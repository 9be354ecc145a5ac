// The record operations through the nine-argument call: gets along every
// key, scans in both directions, duplicates in insertion order, insert,
// update and delete with their statuses, and the checks on buffers.
#include <gtest/gtest.h>

#include "recman_fixture.hpp"

namespace oquz::recman::test {
namespace {

// Every record spells out the three keys of sample_spec: "AAA10001" is "AAA" for key 0, "10" for
// key 1 and "001" for key 2. Letters and trailing digits rise together, so keys 0 and 2 sort the
// five alike, while "10" is shared by kR1, kR3 and kR5. A changed digit here can break a unique
// key or an expected order below.
const std::string kR1 = "AAA10001";
const std::string kR2 = "BBB20002";
const std::string kR3 = "CCC10003";
const std::string kR4 = "DDD30004";
const std::string kR5 = "EEE10005";

class Operations : public ::testing::Test {
 protected:
  // gtest skips the test body when a fatal assertion fails here, so the tests can rely on all five
  // records being present.
  void SetUp() override {
    ASSERT_EQ(db.create("C:\\DATA\\SAMPLE.DAT", sample_spec()), Status::kOk);
    // The create spelled the path with capitals and backslashes; this spelling has to reach the
    // same file. The inserts that follow leave the block positioned on the last record, so a test
    // that needs an unpositioned block opens its own.
    ASSERT_EQ(db.open(block, "c:/data/sample.dat"), Status::kOk);
    // Key 1's duplicates "10" go in as CCC, AAA, EEE.
    for (const std::string& record : {kR3, kR1, kR5, kR2, kR4}) ASSERT_EQ(db.insert(block, record), Status::kOk);
  }

  // Walks one key path from a get-first or get-last (start) with get-next or get-previous (step)
  // and collects the records. It moves the fixture block's position, so a test must not count on
  // its earlier place afterwards. Three spaces are enough key buffer for the longest key.
  std::vector<std::string> scan(std::uint16_t start, std::uint16_t step, std::int16_t key_number) {
    std::vector<std::string> seen;
    Reply reply = db.get(start, block, kLength, std::string(3, ' '), key_number);
    while (reply.status == Status::kOk) {
      seen.push_back(reply.data);
      reply = db.get(step, block, kLength, std::string(3, ' '), key_number);
    }
    // The loop stops on any status but kOk; this separates a scan that ran out from one that broke
    // off with an error and returned a partial list.
    EXPECT_EQ(reply.status, Status::kEndOfFile);
    return seen;
  }

  TempDir dir;
  Installation db{dir.path()};
  Block block = blank_block();
};

// An empty record also covers calls that succeed without delivering one, such as operation 27 in
// the table.
struct GetCase {
  std::uint16_t operation;
  std::int16_t key_number;
  std::string key;
  Status status;
  std::string record;  // expected in the data buffer ("" when untouched)
};

TEST_F(Operations, GetsAlongEveryKey) {
  // Among key 1's duplicates, 5 with "10" lands on the first inserted (kR3), 11 on the last (kR5),
  // and 8 passes all three to kR2. The space after "10" lies beyond the two-byte key. Operations
  // 105 and 409 answer like 5 and 9, whereas 505 and 1005 are refused. Each get here finds its
  // place from its own key or from an end of the path, so the cases don't depend on their order.
  const GetCase cases[] = {
      {5, 0, "BBB", Status::kOk, kR2},          {5, 0, "BBC", Status::kNotFound, ""},
      {8, 0, "BBB", Status::kOk, kR3},          {9, 0, "BBB", Status::kOk, kR2},
      {9, 0, "BBA", Status::kOk, kR2},          {10, 0, "BBB", Status::kOk, kR1},
      {11, 0, "BBB", Status::kOk, kR2},         {11, 0, "BBC", Status::kOk, kR2},
      {12, 0, "   ", Status::kOk, kR1},         {13, 0, "   ", Status::kOk, kR5},
      {9, 0, "FFF", Status::kEndOfFile, ""},    {10, 0, "AAA", Status::kEndOfFile, ""},
      {5, 1, "10 ", Status::kOk, kR3},          {12, 1, "   ", Status::kOk, kR3},
      {13, 1, "   ", Status::kOk, kR4},         {11, 1, "10 ", Status::kOk, kR5},
      {8, 1, "10 ", Status::kOk, kR2},          {5, 2, "002", Status::kOk, kR2},
      {5, 3, "BBB", Status::kBadKeyNumber, ""}, {5, -1, "BBB", Status::kBadKeyNumber, ""},
      {105, 0, "BBB", Status::kOk, kR2},        {409, 0, "BBA", Status::kOk, kR2},
      {505, 0, "BBB", Status::kInvalidOperation, ""}, {1005, 0, "BBB", Status::kInvalidOperation, ""},
      {15, 0, "BBB", Status::kInvalidOperation, ""},  {27, 0, "BBB", Status::kOk, ""},
  };
  for (const GetCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "operation " << c.operation << " key " << c.key_number << " '" << c.key << "'");
    const Reply reply = db.get(c.operation, block, kLength, c.key, c.key_number);
    EXPECT_EQ(reply.status, c.status);
    // get() fills the data buffer with dots, so eight dots prove that nothing was written to it.
    if (c.record.empty()) {
      EXPECT_EQ(reply.data, std::string(kLength, '.'));
      continue;
    }
    EXPECT_EQ(reply.data, c.record);
    EXPECT_EQ(reply.length, kLength);
    // The key buffer returns the found record's key of that path.
    const std::size_t offsets[] = {0, 3, 5};
    // Offsets and lengths repeat sample_spec's segments counted from zero. The cases with key
    // numbers -1 and 3 expect no record and have left through the continue, so k stays within 0 to
    // 2. For operation 9 with "BBA" the buffer must now read "BBB", the key found and not the key
    // asked for.
    const std::size_t lengths[] = {3, 2, 3};
    const auto k = static_cast<std::size_t>(c.key_number);
    EXPECT_EQ(reply.key.substr(0, lengths[k]), c.record.substr(offsets[k], lengths[k]));
  }
}

// Going backwards must be the exact mirror of going forwards, inside a run of duplicates too: key
// 1 gives EEE, AAA, CCC for "10" on the way down.
TEST_F(Operations, ScansKeepDuplicatesInInsertionOrder) {
  EXPECT_EQ(scan(12, 6, 0), (std::vector<std::string>{kR1, kR2, kR3, kR4, kR5}));
  EXPECT_EQ(scan(12, 6, 1), (std::vector<std::string>{kR3, kR1, kR5, kR2, kR4}));
  EXPECT_EQ(scan(13, 7, 1), (std::vector<std::string>{kR4, kR2, kR5, kR1, kR3}));
  EXPECT_EQ(scan(13, 7, 2), (std::vector<std::string>{kR5, kR4, kR3, kR2, kR1}));
}

// A signed comparison would sort the byte C1 before the letters, and one that stops at a zero byte
// would ignore the rest of the key. The explicit length keeps the zero bytes in the strings, and
// the split literal stops "\x00" from swallowing the hex digits "AA" after it.
TEST_F(Operations, KeysCompareAsUnsignedBytes) {
  const std::string high("\xC1\x00" "Z10F06", kLength);
  const std::string low("\x00" "AA10007", kLength);
  ASSERT_EQ(db.insert(block, high), Status::kOk);
  ASSERT_EQ(db.insert(block, low), Status::kOk);
  EXPECT_EQ(scan(12, 6, 0), (std::vector<std::string>{low, kR1, kR2, kR3, kR4, kR5, high}));
  EXPECT_EQ(db.get(8, block, kLength, "ZZZ").data, high);
  EXPECT_EQ(db.get(10, block, kLength, "AAA").data, low);
  EXPECT_EQ(db.get(5, block, kLength, high.substr(0, 3)).data, high);
}

TEST_F(Operations, NextAndPreviousNeedAPositionAndStayAtTheEnd) {
  Block fresh = blank_block();
  ASSERT_EQ(db.open(fresh, "C:/DATA/SAMPLE.DAT"), Status::kOk);
  EXPECT_EQ(db.get(6, fresh, kLength, "   ").status, Status::kNoCurrentRecord);
  ASSERT_EQ(db.get(13, fresh, kLength, "   ").status, Status::kOk);
  EXPECT_EQ(db.get(6, fresh, kLength, "   ").status, Status::kEndOfFile);
  // Running off the end kept the position on kR5, so the step back gives kR4 and not kR5 again.
  EXPECT_EQ(db.get(7, fresh, kLength, "   ").data, kR4);
  // A failed get-equal leaves no position.
  EXPECT_EQ(db.get(5, fresh, kLength, "ZZZ").status, Status::kNotFound);
  EXPECT_EQ(db.get(6, fresh, kLength, "   ").status, Status::kNoCurrentRecord);
}

TEST_F(Operations, ScanContinuesAfterTheCurrentRecordIsDeleted) {
  // Positioned through key 0, continued along key 1 from the same record.
  ASSERT_EQ(db.get(5, block, kLength, "AAA").status, Status::kOk);
  ASSERT_EQ(db.erase(block), Status::kOk);
  EXPECT_EQ(db.get(5, block, kLength, "AAA").status, Status::kNotFound);
  ASSERT_EQ(db.get(5, block, kLength, "CCC").status, Status::kOk);
  // The position belongs to the record, not to the key it was found by: CCC was read along key 0,
  // and the step uses its place in key 1.
  ASSERT_EQ(db.get(6, block, kLength, "  ", 1).data, kR5);  // CCC, then EEE (AAA is gone)
  ASSERT_EQ(db.erase(block), Status::kOk);
  // After an erase the block has no record to change but still remembers the place. The two
  // refusals must not lose it, since the next step continues from where EEE stood among the "10"s
  // and reaches kR2.
  EXPECT_EQ(db.erase(block), Status::kNoCurrentRecord);
  EXPECT_EQ(db.update(block, kR5), Status::kNoCurrentRecord);
  EXPECT_EQ(db.get(6, block, kLength, "  ", 1).data, kR2);
  ASSERT_EQ(db.erase(block), Status::kOk);
  EXPECT_EQ(db.get(7, block, kLength, "  ", 1).data, kR3);
}

TEST_F(Operations, ScanContinuesAfterAnotherBlockDeletesOrMovesTheRecord) {
  Block other = blank_block();
  ASSERT_EQ(db.open(other, "C:/DATA/SAMPLE.DAT"), Status::kOk);
  ASSERT_EQ(db.get(5, block, kLength, "CCC", 0).status, Status::kOk);
  ASSERT_EQ(db.get(5, other, kLength, "CCC", 0).status, Status::kOk);
  // Had the block followed the record to its new key "ZZZ", the next step would report the end of
  // the file instead of kR4.
  ASSERT_EQ(db.update(other, "ZZZ10003"), Status::kOk);
  EXPECT_EQ(db.get(6, block, kLength, "   ").data, kR4);  // from where CCC stood
  ASSERT_EQ(db.get(5, other, kLength, "DDD").status, Status::kOk);
  ASSERT_EQ(db.erase(other), Status::kOk);
  EXPECT_EQ(db.get(6, block, kLength, "   ").data, kR5);
}

TEST_F(Operations, InsertBecomesCurrentAndRefusesDuplicates) {
  // The insert names key 2 but fills only the three bytes of that key, leaving five dots. The new
  // record is current on other paths as well, as the step along key 0 shows.
  const Reply inserted = db.call(2, block, "BBA20009", kLength, "........", 2);
  ASSERT_EQ(inserted.status, Status::kOk);
  EXPECT_EQ(inserted.key, "009.....");  // the key of the path given
  EXPECT_EQ(db.get(6, block, kLength, "   ").data, kR2);  // next after BBA along key 0

  // Each record collides on one unique key: "AAA99999" on "AAA", "XYZ40001" on "001". The second
  // has a free key 0, so the lookup of "XYZ" proves that a refused insert leaves no trace on the
  // other paths.
  EXPECT_EQ(db.insert(block, "AAA99999"), Status::kDuplicateKey);  // key 0
  EXPECT_EQ(db.insert(block, "XYZ40001"), Status::kDuplicateKey);  // key 2
  EXPECT_EQ(db.get(5, block, kLength, "XYZ").status, Status::kNotFound);
  EXPECT_EQ(db.get(5, block, kLength, "AAA").data, kR1);

  ASSERT_EQ(db.insert(block, "FFF10006"), Status::kOk);
  // BBA follows kR2 under "20" although its letters sort first, because duplicates keep the order
  // of insertion.
  EXPECT_EQ(scan(12, 6, 1), (std::vector<std::string>{kR3, kR1, kR5, "FFF10006", kR2, "BBA20009", kR4}));
}

TEST_F(Operations, UpdateChecksKeysAndMovesChangedDuplicatesToTheEnd) {
  ASSERT_EQ(db.get(5, block, kLength, "CCC").status, Status::kOk);
  // Changing "003" to "099" touches key 2, which sample_spec marks as not modifiable; the next
  // update fails because "AAA" is taken in key 0.
  EXPECT_EQ(db.update(block, "CCC10099"), Status::kKeyNotModifiable);
  EXPECT_EQ(db.update(block, "AAA10003"), Status::kDuplicateKey);
  EXPECT_EQ(db.get(5, block, kLength, "CCC").data, kR3);
  // Key 1 goes from "10" to "20", so the record leaves the head of the "10"s and queues behind
  // kR2. Its key 2 stays "003", which is not a duplicate of itself.
  const Reply updated = db.call(3, block, "CCC20003", kLength, "...", 1);
  ASSERT_EQ(updated.status, Status::kOk);
  EXPECT_EQ(updated.key, "20.");
  // The block goes on from where the moved record now stands.
  EXPECT_EQ(db.get(6, block, kLength, "  ", 1).data, kR4);
  EXPECT_EQ(db.get(7, block, kLength, "  ", 1).data, "CCC20003");
  EXPECT_EQ(db.get(7, block, kLength, "  ", 1).data, kR2);
  EXPECT_EQ(scan(12, 6, 1), (std::vector<std::string>{kR1, kR5, kR2, "CCC20003", kR4}));
  // The insertion order of later records stays after the moved one.
  ASSERT_EQ(db.insert(block, "GGG20007"), Status::kOk);
  EXPECT_EQ(scan(12, 6, 1), (std::vector<std::string>{kR1, kR5, kR2, "CCC20003", "GGG20007", kR4}));
}

TEST_F(Operations, ChangeThroughAnotherBlockAnswers80) {
  Block other = blank_block();
  ASSERT_EQ(db.open(other, "C:/DATA/SAMPLE.DAT"), Status::kOk);
  ASSERT_EQ(db.get(5, block, kLength, "BBB").status, Status::kOk);
  ASSERT_EQ(db.get(5, other, kLength, "BBB").status, Status::kOk);
  ASSERT_EQ(db.update(other, "BBB21002"), Status::kOk);
  // An update or erase needs the record to be as this block last read it. Reading again at
  // "BBB21002" clears the way, and the update that follows in turn makes the other block's copy
  // stale, although that block wrote the record before.
  EXPECT_EQ(db.update(block, "BBB22002"), Status::kRecordChanged);
  EXPECT_EQ(db.erase(block), Status::kRecordChanged);
  ASSERT_EQ(db.get(5, block, kLength, "BBB").data, "BBB21002");
  EXPECT_EQ(db.update(block, "BBB22002"), Status::kOk);
  EXPECT_EQ(db.erase(other), Status::kRecordChanged);
}

// data_size is the real size of the buffer and data_length the length the caller claims; the cases
// play the two against each other and against the 8-byte record.
struct BufferCase {
  const char* what;
  std::uint16_t operation;
  std::size_t data_size;
  std::uint16_t data_length;
  std::size_t key_size;
  Status status;
};

TEST_F(Operations, BuffersAreCheckedBeforeAnythingIsTouched) {
  const BufferCase cases[] = {
      {"data length beyond the buffer", 5, 8, 9, 3, Status::kBufferTooShort},
      {"record longer than the data length", 5, 7, 7, 3, Status::kBufferTooShort},
      {"key buffer shorter than the key", 5, 8, 8, 2, Status::kKeyBufferTooShort},
      {"get-next with a short key buffer", 6, 8, 8, 2, Status::kKeyBufferTooShort},
      {"get-next's data length beyond the buffer", 6, 8, 9, 3, Status::kBufferTooShort},
      {"get-previous into a short record buffer", 7, 7, 7, 3, Status::kBufferTooShort},
      {"get-first's data length beyond the buffer", 12, 8, 200, 3, Status::kBufferTooShort},
      {"insert shorter than the record", 2, 8, 7, 8, Status::kBufferTooShort},
      {"insert longer than the record", 2, 9, 9, 9, Status::kBufferTooShort},
      {"insert beyond its buffer", 2, 8, 9, 8, Status::kBufferTooShort},
      {"update beyond its buffer", 3, 8, 9, 8, Status::kBufferTooShort},
  };
  for (const BufferCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The check that closes each round steps on to kR2, so every round has to return to AAA first.
    ASSERT_EQ(db.get(5, block, kLength, "AAA").status, Status::kOk);
    const std::string data = std::string("ZZZ40009!").substr(0, c.data_size);
    // A key size of 2 gives "BB" and a size of 8 gives "BBB#####". The key differs from AAA, so a
    // get that wrongly went through would move the position and fail the closing check.
    const std::string key = std::string("BBB").substr(0, std::min<std::size_t>(c.key_size, 3)) +
                            std::string(c.key_size > 3 ? c.key_size - 3 : 0, '#');
    const Reply reply = db.call(c.operation, block, data, c.data_length, key, 0);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.data, data);
    EXPECT_EQ(reply.key, key);
    EXPECT_EQ(reply.length, c.data_length);
    // Nothing changed and the position still stands on AAA.
    EXPECT_EQ(db.get(6, block, kLength, "   ").data, kR2);
  }
  EXPECT_EQ(scan(12, 6, 0).size(), 5u);
}

TEST_F(Operations, ReadOnlyRefusesWrites) {
  Block reader = blank_block();
  ASSERT_EQ(db.open(reader, "C:/DATA/SAMPLE.DAT", kOpenReadOnly), Status::kOk);
  ASSERT_EQ(db.get(5, reader, kLength, "AAA").data, kR1);
  EXPECT_EQ(db.insert(reader, "QQQ90009"), Status::kReadOnly);
  // Even an update with identical bytes is refused, so the open mode decides and not whether the
  // data differs.
  EXPECT_EQ(db.update(reader, "AAA10001"), Status::kReadOnly);
  EXPECT_EQ(db.erase(reader), Status::kReadOnly);
  EXPECT_EQ(db.get(6, reader, kLength, "   ").data, kR2);
  EXPECT_EQ(db.call(27, reader, kR2, kLength, "BBB", 0).status, Status::kOk);
  // The count goes through the fixture's own block, which was opened normally, and so sees the
  // file independently of the reader.
  EXPECT_EQ(scan(12, 6, 0).size(), 5u);
}

}  // namespace
}  // namespace oquz::recman::test
