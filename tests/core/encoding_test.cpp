// The exact bytes of every field encoding, and what each reads back.
#include "core/encoding.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace oquz::core {
namespace {

// Bytes written as hex pairs, "01 23 8F", for packed and binary fields.
std::string hex(const std::string& bytes) {
  // Indexed by a half-byte, 0 to 15, so upper-case letters come out for 10 to 15, as in the
  // expected strings of the tests.
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // The loop variable must be unsigned: where plain char is signed, 0x8F would be negative and c
  // >> 4 would index in front of the table. As unsigned it gives 8 and 15, written "8F".
  for (unsigned char c : bytes) {
    // The space goes in front of a byte once something has been written, so there is none at
    // either end and empty input gives an empty string.
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 0xF];
  }
  return out;
}

// Takes ints so that values above 0x7F can be listed without a cast at each call. Bytes are
// appended one by one, so a zero byte is kept rather than ending the string.
std::string bytes_of(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// A field inside a guarded buffer: the bytes around it must never change.
class Guarded {
 public:
  // Four '~' stand on each side of the field, hence width + 8. The field itself starts as another
  // character, so a byte that a writer skips shows up in content() instead of passing for padding.
  explicit Guarded(std::size_t width, char fill = '#') : buffer_(width + 8, '~') {
    std::fill(buffer_.begin() + 4, buffer_.end() - 4, fill);
    width_ = width;
  }
  // The field is exactly as wide as the content. The delegated constructor has to run first, since
  // it sizes the buffer and sets the guards that the copy then lands between. Empty content gives
  // a field of width zero.
  Guarded(const std::string& content) : Guarded(content.size()) {
    std::copy(content.begin(), content.end(), buffer_.begin() + 4);
  }
  // The area points into this object's own buffer, so writes through it are seen by content() and
  // it must not be used after the Guarded is gone.
  Area field() { return Area(buffer_).subspan(4, width_); }
  std::string content() const { return std::string(buffer_.begin() + 4, buffer_.end() - 4); }
  // Checks four bytes on each side, so a stray write farther out than that is not noticed here.
  // With a width of zero the two guards touch, and a write of even one byte breaks one of them.
  bool guards_intact() const {
    return std::string(buffer_.begin(), buffer_.begin() + 4) == "~~~~" &&
           std::string(buffer_.end() - 4, buffer_.end()) == "~~~~";
  }

 private:
  std::vector<char> buffer_;
  std::size_t width_;
};

// Width 6 pads "ABC" with three spaces and width 3 cuts "ABCDEF" to "ABC". Trimming takes spaces
// from the end alone: " A B " reads back as " A B". A field of width zero takes nothing and reads
// as empty.
TEST(Text, WritePadsAndCutsReadTrims) {
  struct Case {
    std::size_t width;
    std::string text;
    std::string bytes;
    std::string trimmed;
  } cases[] = {
      {6, "ABC", "ABC   ", "ABC"},
      {3, "ABCDEF", "ABC", "ABC"},
      {4, "", "    ", ""},
      {5, " A B", " A B ", " A B"},
      {0, "X", "", ""},
  };
  for (const auto& c : cases) {
    Guarded g(c.width);
    write_text(g.field(), c.text);
    EXPECT_EQ(g.content(), c.bytes) << c.text;
    // The untrimmed read returns the full width, padding included, so it is compared with the
    // stored bytes and not with the text that was passed in.
    EXPECT_EQ(read_text(g.field()), c.bytes);
    EXPECT_EQ(read_text_trimmed(g.field()), c.trimmed);
    EXPECT_TRUE(g.guards_intact());
  }
  // The field starts as "###", so three spaces afterwards prove that the whole width was
  // overwritten.
  Guarded g(3);
  fill_spaces(g.field());
  EXPECT_EQ(g.content(), "   ");
  EXPECT_TRUE(g.guards_intact());
}

// A field longer than the text is equal only if the surplus is spaces, and a field shorter than
// the text is never equal: "ABC" does not match "ABCD". Leading spaces and letter case count, and
// an all-space field equals the empty text.
TEST(Text, EqualsOnlyWithTrailingSpaces) {
  struct Case {
    std::string field;
    std::string text;
    bool equal;
  } cases[] = {
      {"SI GRABA VOLKERA5   ", "SI GRABA VOLKERA5", true},
      {"SI GRABA VOLKERA5  X", "SI GRABA VOLKERA5", false},
      {"si graba volkera5   ", "SI GRABA VOLKERA5", false},
      {"FDuLT131       ", "FDuLT131", true},
      {"FDULT131       ", "FDuLT131", false},
      {"ABC", "ABCD", false},
      {"   ", "", true},
      {" AB", "AB", false},
  };
  for (const auto& c : cases) {
    Guarded g(c.field);
    EXPECT_EQ(text_equals(g.field(), c.text), c.equal) << '"' << c.field << '"';
  }
}

// Only the 26 ASCII letters change; the bytes beside them in the code table
// ('@', '[', '`', '{'), digits, controls and bytes above 0x7F stay.
TEST(Text, UpperCasesOnlyAsciiLetters) {
  EXPECT_EQ(upper_ascii("fdula01 az"), "FDULA01 AZ");
  const std::string others = std::string("@[`{09\x01\x7f ") + "\xe1\xff";
  EXPECT_EQ(upper_ascii(others), others);
  EXPECT_EQ(upper_ascii(""), "");
}

TEST(Text, TerminalSafeEscapesEveryByteButPrintablesAndLineFeeds) {
  // The length 13 is given because the last byte is a zero, which a plain literal conversion would
  // drop. The backslash in the input is not doubled, so the output cannot be turned back into the
  // input without doubt.
  EXPECT_EQ(terminal_safe(std::string("a\\b\n\x1B[2J\x07\x7F\xC3\xA9\0", 13)),
            "a\\b\n\\x1B[2J\\x07\\x7F\\xC3\\xA9\\x00");
}

// Each byte gives its low four bits as a digit, with no check that it is a digit. A space is 0x20
// and counts as 0, so "4 2" is 4, 0, 2 and reads as 402. Nineteen nines still fit in 64 unsigned
// bits.
TEST(Digits, ReadFromLowHalfBytes) {
  struct Case {
    std::string bytes;
    std::uint64_t value;
  } cases[] = {
      {"00042", 42},
      {"  042", 42},        // spaces read as zero
      {"     ", 0},
      {"", 0},
      {"4 2", 402},
      {"0000000000000000000", 0},
      {"9999999999999999999", 9999999999999999999ull},
      {"123", 123},
      {"12A", 121},         // 'A' is 0x41: its low half-byte is 1
      {"1p", 10},           // an overpunched 0 reads as 0 here
  };
  for (const auto& c : cases) {
    Guarded g(c.bytes);
    EXPECT_EQ(read_digits(g.field()), c.value) << '"' << c.bytes << '"';
  }
}

// The value is written modulo ten to the power of the width, without an error: 123 in two bytes
// leaves "23". Wider fields get leading zeros, also beyond the 20 digits a 64-bit value can have.
TEST(Digits, WriteKeepsWidthAndLowOrderDigits) {
  struct Case {
    std::size_t width;
    std::uint64_t value;
    std::string bytes;
  } cases[] = {
      {5, 42, "00042"},
      {2, 123, "23"},
      {8, 20240229, "20240229"},
      {1, 0, "0"},
      {0, 7, ""},
      {20, 18446744073709551615ull, "18446744073709551615"},
      {22, 1, "0000000000000000000001"},
  };
  for (const auto& c : cases) {
    Guarded g(c.width);
    write_digits(g.field(), c.value);
    EXPECT_EQ(g.content(), c.bytes) << c.value;
    EXPECT_TRUE(g.guards_intact());
  }
}

// The sum wraps at the field's width: 999 + 1002 is 2001 and leaves "001". Spaces count as zeros
// and come back as digits. Twenty nines are more than 64 bits hold, so that case fails if the
// field is first turned into one 64-bit number.
TEST(Digits, AddKeepsWidth) {
  struct Case {
    std::string before;
    std::uint64_t addend;
    std::string after;
  } cases[] = {
      {"99", 1, "00"},
      {"05", 7, "12"},
      {"  ", 3, "03"},
      {" 9", 1, "10"},
      {"999", 1002, "001"},
      {"0000", 0, "0000"},
      {"9999999999999999999", 1, "0000000000000000000"},
      {"00000000000000000000", 18446744073709551615ull, "18446744073709551615"},
      {"99999999999999999999", 1, "00000000000000000000"},
  };
  for (const auto& c : cases) {
    Guarded g(c.before);
    add_digits(g.field(), c.addend);
    EXPECT_EQ(g.content(), c.after) << '"' << c.before << "\" + " << c.addend;
    EXPECT_TRUE(g.guards_intact());
  }
}

// A negative value stores its last digit d as the character 'p' + d, so -2 ends in 'r' and -999 in
// 'y'; a positive one stays plain digits. The sign takes no byte of its own. INT64_MIN ends in 8,
// hence 'x', and its magnitude does not fit in a signed 64-bit number.
TEST(SignedDigits, OverpunchOnTheLastDigit) {
  struct Case {
    std::size_t width;
    std::int64_t value;
    std::string bytes;
  } cases[] = {
      {3, -2, "00r"},
      {3, 0, "000"},
      {3, 2, "002"},
      {3, -10, "01p"},
      {3, -999, "99y"},
      {3, 123, "123"},
      {3, -1234, "23t"},    // keeps the low-order digits and the sign
      {3, -1000, "000"},    // nothing kept: a positive zero
      {1, -5, "u"},
      {0, -5, ""},
      {19, INT64_MIN, "922337203685477580x"},
  };
  for (const auto& c : cases) {
    Guarded g(c.width);
    write_signed_digits(g.field(), c.value);
    EXPECT_EQ(g.content(), c.bytes) << c.value;
    EXPECT_TRUE(g.guards_intact());
  }
}

// The reverse mapping: 'y' is a 9 with a minus, so "12y" is -129. A lone 'p' is a negative zero
// and reads as 0. Leading spaces count as zeros here too.
TEST(SignedDigits, Read) {
  struct Case {
    std::string bytes;
    std::int64_t value;
  } cases[] = {
      {"00r", -2}, {"002", 2}, {"000", 0}, {"p", 0},    {"12y", -129}, {"  r", -2},
      {"   ", 0},  {"", 0},    {"99y", -999}, {"001", 1},
  };
  for (const auto& c : cases) {
    Guarded g(c.bytes);
    EXPECT_EQ(read_signed_digits(g.field()), c.value) << '"' << c.bytes << '"';
  }
}

// Two digits go in a byte and the last half-byte holds the sign: C plus, D minus, F unsigned. A
// width of w bytes therefore holds 2w - 1 digits. Two bytes hold three, so 12345 keeps 345 and
// becomes 34 5C; five bytes hold nine, so 12345678 gets a leading 0.
TEST(Packed, WriteExactBytes) {
  struct Case {
    std::size_t width;
    std::int64_t value;
    bool is_signed;
    std::string hex;
  } cases[] = {
      {5, 12345678, false, "01 23 45 67 8F"},
      {5, 12345678, true, "01 23 45 67 8C"},
      {5, -12345678, true, "01 23 45 67 8D"},
      {5, -12345678, false, "01 23 45 67 8F"},  // unsigned keeps the magnitude
      {1, 7, true, "7C"},
      {1, 0, false, "0F"},
      {1, 0, true, "0C"},
      {2, 12345, true, "34 5C"},                  // low-order digits kept
      {2, -1000, true, "00 0C"},                  // nothing kept: positive zero
      {8, 999999999999999, true, "99 99 99 99 99 99 99 9C"},
      {8, -999999999999999, true, "99 99 99 99 99 99 99 9D"},
      {10, INT64_MIN, true, "92 23 37 20 36 85 47 75 80 8D"},
      {3, 20, true, "00 02 0C"},
  };
  for (const auto& c : cases) {
    // The fill 0xAA is no digit pair, so a half-byte that the writer leaves alone appears as an A
    // in the hex text.
    Guarded g(c.width, '\xAA');
    write_packed(g.field(), c.value, c.is_signed);
    EXPECT_EQ(hex(g.content()), c.hex) << c.value;
    EXPECT_TRUE(g.guards_intact());
  }
  // A width of zero has no room even for the sign half-byte, so the write must leave the buffer as
  // it was.
  Guarded empty(0);
  write_packed(empty.field(), 5, true);
  EXPECT_TRUE(empty.guards_intact());
}

// Reading accepts six sign half-bytes where writing makes three: B and D are negative, while A, C,
// E and F are positive. A negative zero, 0x0D, reads as plain 0, and an empty field reads as 0.
TEST(Packed, ReadEverySign) {
  struct Case {
    std::string bytes;
    std::int64_t value;
  } cases[] = {
      {bytes_of({0x01, 0x23, 0x45, 0x67, 0x8F}), 12345678},
      {bytes_of({0x12, 0x3A}), 123},
      {bytes_of({0x12, 0x3B}), -123},
      {bytes_of({0x12, 0x3C}), 123},
      {bytes_of({0x12, 0x3D}), -123},
      {bytes_of({0x12, 0x3E}), 123},
      {bytes_of({0x12, 0x3F}), 123},
      {bytes_of({0x0D}), 0},
      {bytes_of({0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9D}), -999999999999999},
      {bytes_of({0x09, 0x22, 0x33, 0x72, 0x03, 0x68, 0x54, 0x77, 0x58, 0x0D}), -922337203685477580},
      {"", 0},
  };
  for (const auto& c : cases) {
    Guarded g(c.bytes);
    EXPECT_EQ(read_packed(g.field()), c.value) << hex(c.bytes);
  }
}

// One buffer serves several writes in turn, each replacing the full width. 3571 is 0x0DF3, so its
// bytes are F3 0D.
TEST(Binary, LittleEndianLowByteFirst) {
  Guarded g2(2);
  write_u16(g2.field(), 0x1234);
  EXPECT_EQ(hex(g2.content()), "34 12");
  EXPECT_EQ(read_u16(g2.field()), 0x1234);
  write_i16(g2.field(), -2);
  EXPECT_EQ(hex(g2.content()), "FE FF");
  EXPECT_EQ(read_i16(g2.field()), -2);
  // The same two bytes read without a sign: -2 is stored in two's complement as 0xFFFE, and the
  // storage does not record which reader is meant.
  EXPECT_EQ(read_u16(g2.field()), 0xFFFE);
  write_u16(g2.field(), 3571);
  EXPECT_EQ(hex(g2.content()), "F3 0D");
  EXPECT_TRUE(g2.guards_intact());

  Guarded g4(4);
  write_u32(g4.field(), 0x12345678);
  EXPECT_EQ(hex(g4.content()), "78 56 34 12");
  EXPECT_EQ(read_u32(g4.field()), 0x12345678u);
  write_i32(g4.field(), INT32_MIN);
  EXPECT_EQ(hex(g4.content()), "00 00 00 80");
  EXPECT_EQ(read_i32(g4.field()), INT32_MIN);
  write_i32(g4.field(), -1);
  EXPECT_EQ(hex(g4.content()), "FF FF FF FF");
  EXPECT_EQ(read_u32(g4.field()), 0xFFFFFFFFu);
  EXPECT_TRUE(g4.guards_intact());
}

// Three bytes is too wide for one call and too narrow for the other, so the width has to match
// exactly. EXPECT_DEATH runs the call in a child process, which leaves the buffer in this one
// unchanged.
TEST(BinaryDeathTest, WrongWidthStopsBeforeTouchingBytes) {
  Guarded g(3);
  EXPECT_DEATH(write_u16(g.field(), 1), "needs a field of 2 bytes");
  EXPECT_DEATH((void)read_u32(g.field()), "needs a field of 4 bytes");
}

// Unlike read_digits, this refuses spaces, signs and letters instead of taking their low bits.
// Text shorter than the width is fine, but empty text is not. Twenty nines pass the width check
// and are still refused, because the value exceeds 64 bits.
TEST(StrictDigits, OnlyDigitsUpToTheWidth) {
  struct Case {
    std::string text;
    std::size_t width;
    bool ok;
    std::uint64_t value;
  } cases[] = {
      {"20240131", 8, true, 20240131},
      {"7", 4, true, 7},
      {"0000", 4, true, 0},
      {"", 4, false, 0},
      {"12345", 4, false, 0},
      {" 12", 4, false, 0},
      {"12 ", 4, false, 0},
      {"-1", 4, false, 0},
      {"+1", 4, false, 0},
      {"1a", 4, false, 0},
      {"9999999999999999999", 19, true, 9999999999999999999ull},
      {"99999999999999999999", 20, false, 0},
  };
  for (const auto& c : cases) {
    // A starting value that no case expects as its result, so a parse that fails but still writes
    // to its output is caught.
    std::uint64_t value = 4242;
    EXPECT_EQ(parse_strict_digits(c.text, c.width, value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.ok ? c.value : 4242) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace oquz::core
