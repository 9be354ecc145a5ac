// Exact decimal amounts: rounding, truncation, products, quotients and the
// fields that hold them.
#include "core/decimal.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace oquz::core {
namespace {

// A literal that does not parse fails the test without ending it: the helper then returns a
// default Decimal, so an expression such as d("1.5") + d("0.25") never reads an empty optional.
Decimal d(const char* text) {
  auto parsed = Decimal::parse(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed.value_or(Decimal{});
}

TEST(Decimal, ParseAndPrint) {
  struct Case {
    const char* text;
    // The value is units divided by ten to the power of scale, so "-0.50" is -50 at scale 2 and
    // its last zero survives printing.
    std::int64_t units;
    int scale;
    const char* printed;
  } cases[] = {
      {"123", 123, 0, "123"},     {"-0.50", -50, 2, "-0.50"}, {"+7.1", 71, 1, "7.1"},
      {"0.001", 1, 3, "0.001"},   {"-0", 0, 0, "0"},          {"999999999999999.99", 99999999999999999, 2, "999999999999999.99"},
      {"-9223372036854775807", -9223372036854775807, 0, "-9223372036854775807"},
  };
  for (const auto& c : cases) {
    auto value = Decimal::parse(c.text);
    // This has to be an ASSERT, because the lines after it dereference the optional.
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(value->units(), c.units) << c.text;
    EXPECT_EQ(value->scale(), c.scale) << c.text;
    EXPECT_EQ(value->to_string(), c.printed);
  }
  // A sign needs digits, a point needs a digit on both sides, and blanks, commas and exponents are
  // refused. 9223372036854775808 is one more than 64-bit units can hold, and the last text has 19
  // decimals where 18 is the limit.
  for (const char* bad : {"", "-", "+", ".5", "5.", "1,5", "1.2.3", " 1", "1 ", "1e3", "9223372036854775808",
                          "0.1234567890123456789"}) {
    EXPECT_FALSE(Decimal::parse(bad).has_value()) << '"' << bad << '"';
  }
}

TEST(Decimal, RoundingAndTruncation) {
  struct Case {
    const char* value;
    int scale;
    const char* truncated;
    const char* rounded;
  } cases[] = {
      {"2.345", 2, "2.34", "2.35"},    {"2.344", 2, "2.34", "2.34"},     {"-2.345", 2, "-2.34", "-2.35"},
      {"-2.344", 2, "-2.34", "-2.34"}, {"0.5", 0, "0", "1"},             {"-0.5", 0, "0", "-1"},
      {"0.4999", 0, "0", "0"},         {"9.995", 2, "9.99", "10.00"},    {"1.5", 3, "1.500", "1.500"},
      {"-0.0049", 2, "0.00", "0.00"},  {"123.456789", 0, "123", "123"},
  };
  // Truncation goes toward zero and rounding takes a half away from zero, so -2.345 at scale 2
  // gives -2.34 and -2.35. A scale wider than the value's adds zeros (1.5 becomes 1.500), and a
  // result of zero loses its minus sign.
  for (const auto& c : cases) {
    EXPECT_EQ(d(c.value).truncated(c.scale).to_string(), c.truncated) << c.value;
    EXPECT_EQ(d(c.value).rounded(c.scale).to_string(), c.rounded) << c.value;
  }
}

TEST(Decimal, SumsAndComparisonsAcrossScales) {
  EXPECT_EQ((d("1.5") + d("0.25")).to_string(), "1.75");
  EXPECT_EQ((d("1.5") - d("2.25")).to_string(), "-0.75");
  // Equality goes by value, not by stored form: 150 units at scale 2 equal 15 units at scale 1.
  EXPECT_EQ(d("1.50"), d("1.5"));
  EXPECT_LT(d("-0.01"), d("0"));
  EXPECT_GT(d("10"), d("9.999"));
  Decimal total;
  for (int i = 0; i < 3; ++i) total += d("0.10");
  EXPECT_EQ(total.to_string(), "0.30");
  EXPECT_EQ((-d("4.2")).to_string(), "-4.2");
}

TEST(Decimal, ProductsAndQuotients) {
  constexpr auto kT = Rounding::kTruncate;
  constexpr auto kH = Rounding::kHalfAwayFromZero;
  // The scale is that of the result, and the rounding applies when the exact result is brought to
  // it: 0.5 * 0.5 is 0.25, which at scale 1 becomes 0.3 rounded and 0.2 truncated. In the first
  // wide product the units multiply to about 10^23, more than 64 bits hold, though the result
  // fits.
  struct Case {
    const char* a;
    char op;
    const char* b;
    int scale;
    Rounding rounding;
    const char* result;
  } cases[] = {
      {"1234.56", '*', "0.035", 2, kT, "43.20"},  // 43.2096
      {"1234.56", '*', "0.035", 2, kH, "43.21"},
      {"-1234.56", '*', "0.035", 2, kH, "-43.21"},
      // products beyond 64 bits before they are brought to the result's scale
      {"999999999999999.99", '*', "1.000000", 2, kT, "999999999999999.99"},
      {"123456789012345.67", '*', "0.035000", 2, kT, "4320987615432.09"},
      {"123456789012345.67", '*', "0.035000", 2, kH, "4320987615432.10"},
      {"0.5", '*', "0.5", 1, kH, "0.3"},
      {"0.5", '*', "0.5", 1, kT, "0.2"},
      {"10", '/', "3", 2, kT, "3.33"},
      {"20", '/', "3", 2, kH, "6.67"},
      {"-20", '/', "3", 2, kH, "-6.67"},
      {"20", '/', "-3", 2, kT, "-6.66"},
      {"1", '/', "8", 2, kH, "0.13"},  // 0.125
      {"-1", '/', "8", 2, kH, "-0.13"},
      {"1", '/', "8", 2, kT, "0.12"},
      {"36500000.00", '/', "365", 2, kT, "100000.00"},  // average balance over a year
      {"12.345", '/', "0.5", 0, kT, "24"},              // divisor scale above the result's
  };
  for (const auto& c : cases) {
    // divide() returns an optional and multiply() a plain Decimal, so the product is wrapped to
    // give both branches one type.
    const auto result = c.op == '*' ? std::optional(multiply(d(c.a), d(c.b), c.scale, c.rounding))
                                    : divide(d(c.a), d(c.b), c.scale, c.rounding);
    ASSERT_TRUE(result.has_value()) << c.a << c.op << c.b;
    EXPECT_EQ(result->to_string(), c.result) << c.a << ' ' << c.op << ' ' << c.b;
  }
  // A zero divisor gives an empty optional, not an exception, also when the zero is written with
  // decimals.
  EXPECT_FALSE(divide(d("1"), d("0.00"), 2, Rounding::kTruncate).has_value());
}

// A result beyond 18 digits is refused, never kept wrong, and never ends
// the process; a scale outside 0 to 18 is a programming error.
TEST(Decimal, ResultBeyondEighteenDigitsThrows) {
  EXPECT_THROW(multiply(d("999999999999999.99"), d("999999999999999.99"), 2, Rounding::kTruncate), DecimalOverflow);
  EXPECT_THROW(d("9223372036854775807") + d("1"), DecimalOverflow);
  // Subtracting 2 is needed here: subtracting 1 would land exactly on INT64_MIN, which 64-bit
  // units can still hold.
  EXPECT_THROW(d("-9223372036854775807") - d("2"), DecimalOverflow);
  // The negation of INT64_MIN is one more than the largest 64-bit integer.
  EXPECT_THROW(-Decimal(INT64_MIN, 0), DecimalOverflow);
}

// The constructor runs in a child process, which must die with "scale" in its error output; 19 is
// the first scale past the limit.
TEST(DecimalDeathTest, AScaleBeyondEighteenStops) { EXPECT_DEATH(Decimal(1, 19), "scale"); }

// A value as a packed field of so many digits holds it, and whether it fits.
TEST(Decimal, LowDigitsOfAFieldWidth) {
  // The digits count the whole field, decimals included: 19999999999999.98 has 16, so a field of
  // 15 loses the leading 1 and keeps 9999999999999.98. The sign stays.
  struct Case {
    const char* value;
    int digits;
    const char* kept;
    bool fits;
  } cases[] = {
      {"9999999999999.99", 15, "9999999999999.99", true},
      {"19999999999999.98", 15, "9999999999999.98", false},
      {"-19999999999999.98", 15, "-9999999999999.98", false},
      {"-9223372036854775807", 18, "-223372036854775807", false},
      {"9223372036854775807", 15, "372036854775807", false},
      {"0.00", 15, "0.00", true},
      {"100", 2, "0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(keep_low_digits(d(c.value), c.digits).to_string(), c.kept);
    EXPECT_EQ(fits_digits(d(c.value), c.digits), c.fits);
  }
  // This call takes bare units. INT64_MIN has no positive counterpart, so the low digits cannot be
  // found by negating the value first.
  EXPECT_EQ(keep_low_digits(INT64_MIN, 18), -223372036854775808);
}

TEST(Decimal, FieldsWithImpliedDecimals) {
  std::vector<char> buffer(8, '\0');
  Area packed(buffer);
  // Eight packed bytes hold 15 digits and a closing sign half-byte. Rounded to two decimals the
  // amount is -123457 units, stored as 01 23 45 7D with D for the minus.
  write_decimal(packed, Encoding::kSignedPacked, 2, d("-1234.567"), Rounding::kHalfAwayFromZero);
  // The length is given because the expected text starts with null bytes, where a plain literal
  // would end.
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string("\x00\x00\x00\x00\x01\x23\x45\x7D", 8));
  EXPECT_EQ(read_decimal(packed, Encoding::kSignedPacked, 2).to_string(), "-1234.57");
  // The unsigned form closes with F whatever the sign, so -1234 is stored as 1234.
  write_decimal(packed, Encoding::kPacked, 0, d("-1234.567"), Rounding::kTruncate);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string("\x00\x00\x00\x00\x00\x01\x23\x4F", 8));

  std::vector<char> digits(7, ' ');
  write_decimal(Area(digits), Encoding::kDigits, 2, d("-12.3"), Rounding::kTruncate);  // unsigned: the magnitude
  // Two implied decimals turn 12.3 into 1230 units, filled with zeros to the seven bytes of the
  // area.
  EXPECT_EQ(std::string(digits.begin(), digits.end()), "0001230");
  EXPECT_EQ(read_decimal(Area(digits), Encoding::kDigits, 2).to_string(), "12.30");

  std::vector<char> signed_digits(5, ' ');
  write_decimal(Area(signed_digits), Encoding::kSignedDigits, 3, d("-1.5"), Rounding::kTruncate);
  // At scale 3 the value is -1500 units; the final p carries both the last digit 0 and the minus
  // sign.
  EXPECT_EQ(std::string(signed_digits.begin(), signed_digits.end()), "0150p");
  EXPECT_EQ(read_decimal(Area(signed_digits), Encoding::kSignedDigits, 3).to_string(), "-1.500");

  std::vector<char> binary(2, '\0');
  write_decimal(Area(binary), Encoding::kSignedBinary, 0, d("-2"), Rounding::kTruncate);
  // The binary field is two's complement with the low byte first, so -2 is FE FF.
  EXPECT_EQ(std::string(binary.begin(), binary.end()), "\xFE\xFF");
  EXPECT_EQ(read_decimal(Area(binary), Encoding::kSignedBinary, 0).to_string(), "-2");
}

}  // namespace
}  // namespace oquz::core
