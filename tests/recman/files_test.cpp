// Files through the nine-argument call: create specifications, create that
// replaces or refuses, open and close with their statuses, the position
// block's life, lost files, the catalogue services, and the fault seam.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "recman/file_spec.hpp"
#include "recman/position_block.hpp"
#include "recman_fixture.hpp"

namespace oquz::recman::test {
namespace {

TEST(CreateSpec, ReadsTheFilePartAndJoinedSegments) {
  // The single-key file creator's create specification for a 97-byte record.
  const std::string file_spec = make_spec(97, 512, 1, {{1, 53, 2}});
  ASSERT_EQ(file_spec.substr(0, 22), std::string("\x61\x00\x00\x02\x01\x00" "0000" "\x20\x00" "0000" "\x01\x00\x35\x00\x02\x00", 22));
  FileSpec parsed;
  ASSERT_EQ(parse_create_spec(ConstArea(file_spec), parsed), Status::kOk);
  EXPECT_EQ(parsed.record_length, 97);
  EXPECT_EQ(parsed.page_size, 512);
  ASSERT_EQ(parsed.keys.size(), 1u);
  EXPECT_EQ(parsed.keys[0].length(), 53u);
  EXPECT_FALSE(parsed.keys[0].duplicates);
  EXPECT_TRUE(parsed.keys[0].modifiable);

  // The spool header's: key 1 joins three segments.
  const std::string header = make_spec(208, 1024, 2, {{1, 11, 2}, {1, 3, 19}, {143, 8, 19}, {4, 8, 3}});
  ASSERT_EQ(parse_create_spec(ConstArea(header), parsed), Status::kOk);
  ASSERT_EQ(parsed.keys.size(), 2u);
  EXPECT_TRUE(parsed.keys[1].duplicates);
  std::string record(208, ' ');
  record.replace(0, 11, "00100000042");
  record.replace(142, 8, "ABCDEFGH");
  std::string key;
  parsed.keys[1].extract(ConstArea(record), key);
  EXPECT_EQ(key, "001ABCDEFGH00000042");
  EXPECT_EQ(keys_to_text(parsed.keys), "1:11:2;1:3:19,143:8:19,4:8:3");
  const auto back = keys_from_text(keys_to_text(parsed.keys), 208);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(keys_to_text(*back), keys_to_text(parsed.keys));
}

// What a create's data buffer says is written back byte for byte: the file
// part, every segment with its own flags, reserved bytes "0".
TEST(CreateSpec, WritesBackWhatItReads) {
  for (const std::string& file_spec : {make_spec(97, 512, 1, {{1, 53, 2}}),
                                       make_spec(208, 1024, 2, {{1, 11, 2}, {1, 3, 19}, {143, 8, 19}, {4, 8, 3}})}) {
    FileSpec parsed;
    ASSERT_EQ(parse_create_spec(ConstArea(file_spec), parsed), Status::kOk);
    EXPECT_EQ(write_create_spec(parsed), file_spec);
  }
}

TEST(CreateSpec, RefusesWhatCannotMakeAFile) {
  const struct {
    const char* what;
    std::string file_spec;
    Status status;
  } cases[] = {
      {"shorter than the file part", std::string(10, '0'), Status::kBufferTooShort},
      {"a key announced but missing", make_spec(10, 512, 2, {{1, 3, 2}}), Status::kBufferTooShort},
      {"a segment that says another follows", make_spec(10, 512, 1, {{1, 3, 18}}), Status::kBufferTooShort},
      {"record length 0", make_spec(0, 512, 1, {{1, 3, 2}}), Status::kBadRecordLength},
      {"no keys", make_spec(10, 512, 0, {}), Status::kBadKeyCount},
      {"a zero-length segment", make_spec(10, 512, 1, {{1, 0, 2}}), Status::kBadKeyLength},
      {"position 0", make_spec(10, 512, 1, {{0, 3, 2}}), Status::kBadKeyPosition},
      {"a segment past the record", make_spec(10, 512, 1, {{9, 3, 2}}), Status::kBadKeyPosition},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileSpec parsed;
    EXPECT_EQ(parse_create_spec(ConstArea(c.file_spec), parsed), c.status);
  }
}

class Files : public ::testing::Test {
 protected:
  TempDir dir;
  Installation db{dir.path()};
  Block block = blank_block();
  const std::string path = "C:\\DATA\\FILE.DAT";
};

TEST_F(Files, OpenAndCloseStatuses) {
  EXPECT_EQ(db.open(block, path), Status::kFileNotFound);
  EXPECT_EQ(db.open(block, "   "), Status::kBadFileName);
  EXPECT_EQ(db.open(block, "C:\\..\\..\\ETC"), Status::kBadFileName);
  EXPECT_EQ(db.get(12, block, kLength, "   ").status, Status::kNotOpen);  // spaces: never opened
  EXPECT_EQ(db.close(block), Status::kNotOpen);

  ASSERT_EQ(db.create(path, sample_spec()), Status::kOk);
  EXPECT_EQ(db.open(block, path, 5), Status::kBadKeyNumber);
  for (std::int16_t mode : {kOpenNormal, kOpenAccelerated, kOpenReadOnly}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(db.open(block, path, mode), Status::kOk);
  }
  // The data buffer of an open (the owner name) is never read: the file
  // programs send the record length beside a 9-character buffer.
  Block owner_block = blank_block();
  EXPECT_EQ(db.call(0, owner_block, "OWNERNAME", 206, Installation::path_field(path), 0).status, Status::kOk);
  EXPECT_EQ(db.call(1, owner_block, "OWNERNAME", 206, Installation::path_field(path), 0).status, Status::kOk);
  // The open reads the path only inside its field: a key buffer of 42
  // characters names the file, and so do the first 44 of a longer one.
  Block narrow = blank_block();
  EXPECT_EQ(db.call(0, narrow, "OWNER", 9, Installation::path_field(path, 42), 0).status, Status::kOk);
  std::string long_field = Installation::path_field("c:/data/file.dat") + "JUNK";
  EXPECT_EQ(db.call(0, narrow, "OWNER", 9, long_field, 0).status, Status::kOk);

  const Block copy = block;
  ASSERT_EQ(db.close(block), Status::kOk);
  EXPECT_EQ(block, Block{});  // a closed block is cleared
  EXPECT_EQ(db.close(block), Status::kNotOpen);
  Block stale = copy;
  EXPECT_EQ(db.get(12, stale, kLength, "   ").status, Status::kNotOpen);
  // The slot may be reused by the next open; the old copy still answers 3.
  ASSERT_EQ(db.open(block, path), Status::kOk);
  EXPECT_EQ(db.get(12, stale, kLength, "   ").status, Status::kNotOpen);
  EXPECT_EQ(db.call(27, stale, "", 0, "", 0).status, Status::kNotOpen);
}

TEST_F(Files, PositionBlockCarriesOnlyTheHandle) {
  ASSERT_EQ(db.create(path, sample_spec()), Status::kOk);
  ASSERT_EQ(db.open(block, path), Status::kOk);
  EXPECT_EQ(std::string(block.data(), 4), "RMH1");
  EXPECT_EQ(std::string(block.data() + 24, 104), std::string(104, '\0'));
  const auto ref = read_position_block(block);
  ASSERT_TRUE(ref.has_value());
  // A second open on the same block releases the first handle.
  const Block first = block;
  ASSERT_EQ(db.open(block, path), Status::kOk);
  Block old = first;
  EXPECT_EQ(db.get(12, old, kLength, "   ").status, Status::kNotOpen);
  // A block whose handle bytes were overwritten is not open, and the live
  // block beside it is not disturbed.
  const struct {
    const char* what;
    std::size_t offset;
    char byte;
  } garbage[] = {
      {"tag", 0, 'X'}, {"instance", 4, '\x5a'}, {"slot far beyond", 15, '\x7f'},
      {"generation", 16, '\x33'}, {"generation's high bytes", 23, '\x01'},
  };
  for (const auto& g : garbage) {
    SCOPED_TRACE(g.what);
    Block bad = block;
    bad[g.offset] = static_cast<char>(bad[g.offset] ^ g.byte);
    EXPECT_EQ(db.get(12, bad, kLength, "   ").status, Status::kNotOpen);
    EXPECT_EQ(db.insert(bad, "AAA10001"), Status::kNotOpen);
    EXPECT_EQ(db.close(bad), Status::kNotOpen);
    EXPECT_EQ(db.get(12, block, kLength, "   ").status, Status::kEndOfFile);
  }
  Block noise;
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 37 + 11);
  EXPECT_EQ(db.get(12, noise, kLength, "   ").status, Status::kNotOpen);
  // Another record manager's block is not open here.
  TempDir other_dir;
  Installation other(other_dir.path());
  EXPECT_EQ(other.get(12, block, kLength, "   ").status, Status::kNotOpen);
}

TEST_F(Files, CreateReplacesOrRefusesAndOldBlocksAnswerLostFile) {
  ASSERT_EQ(db.create(path, sample_spec(), -1), Status::kOk);  // absent: made
  ASSERT_EQ(db.open(block, path), Status::kOk);
  ASSERT_EQ(db.insert(block, "AAA10001"), Status::kOk);
  EXPECT_EQ(db.create(path, sample_spec(), -1), Status::kFileExists);
  EXPECT_EQ(db.get(12, block, kLength, "   ").data, "AAA10001");
  EXPECT_EQ(db.create(path, sample_spec(), 3), Status::kBadKeyNumber);
  std::string file_spec = sample_spec();
  Block scratch = blank_block();
  EXPECT_EQ(db.call(14, scratch, file_spec, static_cast<std::uint16_t>(file_spec.size() + 1), Installation::path_field(path), 0)
                .status,
            Status::kBufferTooShort);

  ASSERT_EQ(db.create("c:/data/file.dat", sample_spec(), 0), Status::kOk);  // the same file, replaced
  EXPECT_EQ(db.get(12, block, kLength, "   ").status, Status::kLostFile);
  EXPECT_EQ(db.insert(block, "BBB20002"), Status::kLostFile);
  EXPECT_EQ(db.close(block), Status::kOk);
  ASSERT_EQ(db.open(block, path), Status::kOk);
  EXPECT_EQ(db.get(12, block, kLength, "   ").status, Status::kEndOfFile);
}

TEST_F(Files, CatalogueServicesForTheSuite) {
  RecordManager& rm = db.manager();
  EXPECT_FALSE(rm.exists("C:/DATA/FILE.DAT"));
  EXPECT_EQ(rm.remove("C:/DATA/FILE.DAT"), Status::kFileNotFound);
  ASSERT_EQ(db.create(path, sample_spec()), Status::kOk);
  EXPECT_TRUE(rm.exists("C:/DATA/FILE.DAT"));
  const auto info = rm.file_info("C:/DATA/FILE.DAT");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->file_spec.record_length, kLength);
  EXPECT_EQ(info->file_spec.keys.size(), 3u);

  ASSERT_EQ(db.open(block, path), Status::kOk);
  // More records than one slice of the listing.
  std::vector<std::string> expected;
  for (int i = 0; i < 600; ++i) {
    char record[9];
    std::snprintf(record, sizeof record, "%03d%02d%03d", 599 - i, i % 3, i);
    ASSERT_EQ(db.insert(block, record), Status::kOk);
  }
  std::vector<std::string> by_key1;
  ASSERT_EQ(rm.for_each_record("C:/DATA/FILE.DAT", 1,
                               [&](ConstArea record) {
                                 by_key1.emplace_back(record.data(), record.size());
                                 return true;
                               }),
            Status::kOk);
  ASSERT_EQ(by_key1.size(), 600u);
  EXPECT_EQ(by_key1[0], "59900000");
  EXPECT_EQ(by_key1[1], "59600003");  // duplicates of "00" in insertion order
  EXPECT_EQ(by_key1[200], "59801001");
  int visited = 0;
  EXPECT_EQ(rm.for_each_record("C:/DATA/FILE.DAT", 0, [&](ConstArea) { return ++visited < 3; }), Status::kOk);
  EXPECT_EQ(visited, 3);
  EXPECT_EQ(rm.for_each_record("C:/DATA/FILE.DAT", 3, [](ConstArea) { return true; }), Status::kBadKeyNumber);

  ASSERT_EQ(rm.remove("C:/DATA/FILE.DAT"), Status::kOk);
  EXPECT_FALSE(rm.exists("C:/DATA/FILE.DAT"));
  EXPECT_EQ(db.get(12, block, kLength, "   ").status, Status::kLostFile);
  EXPECT_EQ(db.open(block, path), Status::kFileNotFound);
}

TEST_F(Files, AnUnreadableCatalogueEntryIsNotAMissingFile) {
  ASSERT_EQ(db.create(path, sample_spec()), Status::kOk);
  ASSERT_EQ(db.open(block, path), Status::kOk);
  ASSERT_EQ(db.insert(block, "AAA10001"), Status::kOk);
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "store.db").c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "UPDATE catalogue SET keys = 'damaged' WHERE path = 'C:/DATA/FILE.DAT'", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  // The existence check must not send its caller to create an empty file
  // over the records; the open reports the damage instead.
  Installation fresh(dir.path());
  EXPECT_TRUE(fresh.manager().exists("C:/DATA/FILE.DAT"));
  EXPECT_FALSE(fresh.manager().exists("C:/DATA/NONE.DAT"));
  Block mine = blank_block();
  EXPECT_EQ(fresh.open(mine, path), Status::kIoError);
}

TEST_F(Files, InjectedFaultsAnswerForTheNextMatchingCalls) {
  ASSERT_EQ(db.create(path, sample_spec()), Status::kOk);
  ASSERT_EQ(db.create("C:/DATA/OTHER.DAT", sample_spec()), Status::kOk);
  Block other = blank_block();
  ASSERT_EQ(db.open(other, "C:/DATA/OTHER.DAT"), Status::kOk);
  RecordManager& rm = db.manager();
  rm.inject_fault({"file.dat", static_cast<std::uint16_t>(Op::kOpen), Status::kFileLocked, 1});
  rm.inject_fault({"C:/DATA/FILE.DAT", static_cast<std::uint16_t>(Op::kInsert), Status::kRecordLocked, 2});
  EXPECT_EQ(db.open(block, path), Status::kFileLocked);
  ASSERT_EQ(db.open(block, path), Status::kOk);
  EXPECT_EQ(db.insert(other, "AAA10001"), Status::kOk);  // another file
  EXPECT_EQ(db.insert(block, "AAA10001"), Status::kRecordLocked);
  EXPECT_EQ(db.call(2, block, "AAA10001", kLength, "AAA10001", 0).status, Status::kRecordLocked);
  EXPECT_EQ(db.insert(block, "AAA10001"), Status::kOk);
  // A fault on a read touches nothing; one without a file matches every call.
  rm.inject_fault({"", std::nullopt, Status::kLostFile, 1});
  const Reply reply = db.get(12, block, kLength, "   ");
  EXPECT_EQ(reply.status, Status::kLostFile);
  EXPECT_EQ(reply.data, std::string(kLength, '.'));
  rm.inject_fault({"", static_cast<std::uint16_t>(Op::kBeginTransaction), Status::kRecordLocked, 1});
  EXPECT_EQ(db.transaction(1419), Status::kRecordLocked);
  EXPECT_FALSE(rm.in_transaction());
  // A rule that lets calls through acts from the first call after them.
  rm.inject_fault({"FILE.DAT", static_cast<std::uint16_t>(Op::kGetFirst), Status::kIoError, 1, 2});
  EXPECT_EQ(db.get(12, block, kLength, "   ").status, Status::kOk);
  EXPECT_EQ(db.get(12, block, kLength, "   ").status, Status::kOk);
  EXPECT_EQ(db.get(12, block, kLength, "   ").status, Status::kIoError);
  EXPECT_EQ(db.get(12, block, kLength, "   ").status, Status::kOk);
  rm.inject_fault({"FILE.DAT", std::nullopt, Status::kIoError, 5});
  rm.clear_faults();
  EXPECT_EQ(db.get(12, block, kLength, "   ").status, Status::kOk);
}

}  // namespace
}  // namespace oquz::recman::test
