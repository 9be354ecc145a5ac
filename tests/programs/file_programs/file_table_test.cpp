// The file table: the create specification's bytes and the soundness of
// every row (fields inside the record, one key path per key buffer).
#include "programs/file_programs/file_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oquz::programs {
namespace {

// The low byte comes first: 512 becomes the bytes 00 02, and 97 becomes 61 00. The braced list
// keeps zero bytes, so the string is two bytes long for every value.
std::string u16(unsigned value) { return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }

// The definition is copied, so the smaller page size stays out of the shared table. The
// specification is 32 bytes: a 16-byte file block, then 16 bytes for the one key segment. Unused
// places hold the character '0', not zero bytes.
TEST(CreateSpec, SingleKeyFileAsTheCreatorWritesIt) {
  FileDefinition history = *find_file("OQUZA07");
  history.page_size = 512;
  const std::string expected = u16(97) + u16(512) + u16(1) + "0000" + u16(32) + "0000" + u16(1) + u16(53) + u16(2) +
                               "0000000000";
  EXPECT_EQ(create_spec(history), expected);
}

// Two keys with three segments in all, which tells the key count apart from the number of key
// blocks.
TEST(CreateSpec, SegmentedAndDuplicateKeys) {
  FileDefinition file;
  file.code = "TEST";
  file.record_length = 40;
  file.page_size = 1024;
  file.keys = {KeyDefinition{{{0, 4}}, false, true}, KeyDefinition{{{10, 3}, {4, 2}}, true, false}};
  const std::string file_spec = create_spec(file);
  // One block for the file and one per segment: 16 + 3 * 16 = 64 bytes. The assertion stops the
  // test before substr could reach past a shorter string.
  ASSERT_EQ(file_spec.size(), 16u + 3 * 16u);
  EXPECT_EQ(file_spec.substr(4, 2), u16(2));  // keys, not segments
  // Byte 32 is where the second key starts, after the file block and the first key's only segment.
  // Positions count from 1, so offset 10 is written as 11. The 16 is present here because another
  // segment of the same key follows.
  EXPECT_EQ(file_spec.substr(32, 6), u16(11) + u16(3) + u16(1 | 16));
  // The last segment of the key carries the same 1 but no 16; its offset 4 is written as 5.
  EXPECT_EQ(file_spec.substr(48, 6), u16(5) + u16(2) + u16(1));
}

TEST(FileTable, LooksUpCodesAsTheDictionaryDoes) {
  // Lower case and a trailing blank in the code asked for do not prevent the match.
  ASSERT_NE(find_file("oquza05 "), nullptr);
  EXPECT_EQ(find_file("oquza05 ")->code, "OQUZA05");
  EXPECT_EQ(find_file("OQUZA08"), nullptr);
  // Labels are eight characters wide: a seven-character code gains one blank, and OBRUA110 already
  // fills the width.
  EXPECT_EQ(find_file("OQUZA05")->label(), "OQUZA05 ");
  EXPECT_EQ(find_file("OBRUA110")->label(), "OBRUA110");
}

TEST(FileTable, ModuleFilesHaveTheirRecordAndKeyLengths) {
  struct Row {
    std::string_view code;
    unsigned record, key;
    std::string_view creator;
  };
  const Row rows[] = {{"OQUZA01", 46, 6, "OQUZR01"},  {"OQUZA02", 68, 8, "OQUZR01"},  {"OQUZA03", 78, 6, "OQUZR01"},
                      {"OQUZA04", 206, 10, "OQUZR01"}, {"OQUZA05", 66, 21, "OQUZR01"}, {"OQUZA06", 113, 21, "OQUZR01"},
                      {"OQUZA07", 97, 53, "OQUZR01"},  {"OQUZA09", 404, 69, "OMYZR01"}, {"OQUZA10", 279, 79, "OMYZR01"},
                      {"OQUZA11", 36, 7, "OMYZR01"}};
  // The comparison runs both ways: a file added to the module without a row here fails on the
  // count, and a row without a file fails in the loop.
  EXPECT_EQ(module_files().size(), std::size(rows));
  for (const Row& row : rows) {
    const FileDefinition* file = find_file(row.code);
    ASSERT_NE(file, nullptr) << row.code;
    EXPECT_EQ(file->record_length, row.record) << row.code;
    EXPECT_EQ(file->primary_key_length(), row.key) << row.code;
    EXPECT_EQ(file->creator, row.creator) << row.code;
  }
}

TEST(FileTable, EveryRowIsSound) {
  for (const FileDefinition* file : all_files()) {
    SCOPED_TRACE(std::string(file->code));
    for (const KeyDefinition& key : file->keys) {
      // Offsets count from 0, so a segment may end exactly at the record length but not beyond it.
      for (const KeySegment& segment : key.segments) EXPECT_LE(segment.offset + segment.length, file->record_length);
    }
    for (const TextField& text : file->text_fields) EXPECT_LE(text.offset + text.length, file->record_length);
    // Each routed key path has a key definition that fits its key buffer.
    for (const KeyRoute& route : file->routes) {
      // The area is an index into the key buffers and is checked before it is used as one.
      ASSERT_LT(route.area, file->key_areas.size());
      const unsigned key_number = std::stoi(std::string(route.key_number));
      // Key number 1000 stands for path 1; other numbers are the path itself, so "0000" gives path
      // 0.
      const std::size_t path = key_number == 1000 ? 1 : key_number;
      ASSERT_LT(path, file->keys.size());
      // A buffer may be longer than its key, never shorter.
      EXPECT_LE(file->keys[path].length(), file->key_areas[route.area]);
      EXPECT_GT(file->key_areas[route.area], 0u);
    }
    EXPECT_GE(file->page_size, 512);
  }
}

TEST(FileTable, MovementKeyPathsThatFixAReadingOrder) {
  const FileDefinition* movements = find_file("OQUZA09");
  // The exact count also keeps the loop below inside both lists.
  ASSERT_EQ(movements->keys.size(), 8u);
  const unsigned lengths[] = {69, 66, 69, 66, 66, 57, 65, 74};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(movements->keys[i].length(), lengths[i]) << i;
}

// The cash journal's orders: company, date, currency, office, (path 1: the
// cashier), income/expense, class, operation type, operation code, concept,
// then the rest of the key.
TEST(FileTable, CashKeyPathsInTheJournalsOrder) {
  const FileDefinition* cash = find_file("OQUZA10");
  // Collects the offsets in segment order, which is the order in which the key sorts.
  auto offsets = [](const KeyDefinition& key) {
    std::vector<unsigned> list;
    for (const KeySegment& segment : key.segments) list.push_back(segment.offset);
    return list;
  };
  // Offset 15, the cashier, comes fifth here, straight after the office at 4; in path 3 below it
  // moves near the end.
  EXPECT_EQ(offsets(cash->keys[1]), (std::vector<unsigned>{0, 7, 23, 4, 15, 31, 26, 42, 32, 46, 29, 50, 73, 61}));
  // The offsets say nothing of how long each segment is, so the total length is checked as well.
  EXPECT_EQ(cash->keys[1].length(), 53u);
  EXPECT_EQ(offsets(cash->keys[3]), (std::vector<unsigned>{0, 7, 23, 4, 31, 26, 42, 32, 46, 29, 50, 73, 15, 51}));
  EXPECT_EQ(cash->keys[3].length(), 54u);
  // The foreign-currency client: company and a 20-character code.
  const FileDefinition* exchange = find_file("OWIBA02");
  EXPECT_EQ(offsets(exchange->keys[1]), (std::vector<unsigned>{0, 88}));
  // Four bytes of company and the 20-character code make 24.
  EXPECT_EQ(exchange->keys[1].length(), 24u);
}

// The voucher types: one record per company, office, year and type; the
// name look-up goes by company and type alone.
TEST(FileTable, VoucherTypesAreKeyedByCompanyOfficeYearAndType) {
  const FileDefinition* types = find_file("FDULA06");
  ASSERT_EQ(types->keys.size(), 2u);
  ASSERT_EQ(types->keys[0].segments.size(), 1u);
  EXPECT_EQ(types->keys[0].segments[0].offset, 0u);
  // One segment covers the whole identity: company in bytes 0 to 3, then office and year, with the
  // type in byte 11.
  EXPECT_EQ(types->keys[0].segments[0].length, 12u);
  EXPECT_FALSE(types->keys[0].duplicates);
  ASSERT_EQ(types->keys[1].segments.size(), 2u);
  EXPECT_EQ(types->keys[1].segments[0].offset, 0u);
  EXPECT_EQ(types->keys[1].segments[0].length, 4u);
  EXPECT_EQ(types->keys[1].segments[1].offset, 11u);
  EXPECT_EQ(types->keys[1].segments[1].length, 1u);
  // This path skips bytes 4 to 10, so the same type in another office or year gives the same key
  // value, and duplicates have to be allowed.
  EXPECT_TRUE(types->keys[1].duplicates);
}

}  // namespace
}  // namespace oquz::programs
