// The spool's control records and create specifications, byte for byte.
#include "report/spool_records.hpp"

#include <gtest/gtest.h>

#include <string>

namespace oquz::report {
namespace {

using namespace std::string_literals;

// Low byte first, always two bytes even when one is zero: 318 (0x013e) becomes 3e 01. A value
// above 65535 would lose its upper bits.
std::string le(unsigned value) { return {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)}; }
// The character '0' (0x30), not a zero byte.
std::string zeros(std::size_t n) { return std::string(n, '0'); }
// Unsigned packed zero of N bytes.
std::string packed_zero(std::size_t n) { return std::string(n - 1, '\0') + "\x0f"s; }

TEST(SpoolRecords, ControlRecordOfEachEnvironment) {
  for (char digit : {'1', '2'}) {
    // Filled with 'x' so that a byte the function leaves unwritten shows up in the comparison.
    std::string record(SpoolHeaderRecord::kSize, 'x');
    fill_control_record(record, digit);
    // The 11-byte key and 100 spaces put the first packed field at offset 111 and the third, the
    // last job number, at 120; "001" lands at 189.
    const std::string expected = "00"s + digit + "00000000" + std::string(100, ' ') + packed_zero(4) +
                                 packed_zero(5) + packed_zero(5) + packed_zero(3) + packed_zero(5) +
                                 packed_zero(5) + "000" + std::string(4, ' ') + std::string(42, ' ') + "00" +
                                 "001" + std::string(8, ' ') + "00000000";
    ASSERT_EQ(expected.size(), SpoolHeaderRecord::kSize);
    EXPECT_EQ(record, expected) << "environment " << digit;
  }
}

// The returned length is 16 bytes of file part plus 16 for each key segment: 16 + 4 * 16 = 80. The
// file part counts keys, not segments, hence 2. Key positions count from 1.
TEST(SpoolRecords, HeaderFileCreateSpec) {
  SpoolFileSpec file_spec{};
  ASSERT_EQ(build_spool_file_spec(SpoolFile::kHeader, 208, 1024, file_spec), 80u);
  const std::string expected = le(208) + le(1024) + le(2) + zeros(4) + le(32) + zeros(4) +  // file part
                               le(1) + le(11) + le(2) + zeros(10) +                          // key 0
                               le(1) + le(3) + le(19) + zeros(10) +                          // key 1, segment 1
                               le(143) + le(8) + le(19) + zeros(10) +                        // segment 2
                               le(4) + le(8) + le(3) + zeros(10);                            // segment 3
  EXPECT_EQ(std::string(file_spec.data(), 80), expected);
}

TEST(SpoolRecords, LineAndPathFileCreateSpecs) {
  struct Case {
    SpoolFile file;
    unsigned record_length;
    unsigned key_length;
  };
  for (const Case& c : {Case{SpoolFile::kLine, 318, 12}, Case{SpoolFile::kPath, 96, 11}}) {
    SpoolFileSpec file_spec;
    // Only the first 32 bytes are compared, one file part and one segment; an unwritten byte among
    // them would stay 'x'.
    file_spec.fill('x');
    ASSERT_EQ(build_spool_file_spec(c.file, static_cast<std::uint16_t>(c.record_length), 512, file_spec), 32u);
    const std::string expected = le(c.record_length) + le(512) + le(1) + zeros(4) + le(32) + zeros(4) + le(1) +
                                 le(c.key_length) + le(3) + zeros(10);
    EXPECT_EQ(std::string(file_spec.data(), 32), expected) << "key length " << c.key_length;
  }
}

}  // namespace
}  // namespace oquz::report
