// Exact decimal amounts over a 64-bit count of the smallest unit, with 128-bit
// intermediates and named rounding.
#include "core/decimal.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/encoding.hpp"

namespace oquz::core {
namespace {

// `__extension__` lets GCC and Clang accept the non-ISO 128-bit types without a pedantic warning.
__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UnsignedWide;

// All ones shifted right by one bit clears the sign bit, which leaves 2^127 - 1.
constexpr Wide kWideMax = static_cast<Wide>(~UnsignedWide{0} >> 1);

constexpr Wide kInt64Min = INT64_MIN;
constexpr Wide kInt64Max = INT64_MAX;

// Being noreturn lets read_decimal end on this call without returning a value.
[[noreturn]] void decimal_error(const char* what) {
  std::fprintf(stderr, "oquz: decimal %s\n", what);
  std::abort();
}

[[noreturn]] void overflow(const char* what) { throw DecimalOverflow(std::string("decimal overflow: ") + what); }

void check_scale(int scale) {
  if (scale < 0 || scale > Decimal::kMaxScale) decimal_error("scale outside 0 to 18");
}

// EXPONENT must not exceed 38, since 10^39 does not fit in 128 bits. The callers here ask for 36
// at most.
Wide power_of_ten(int exponent) {
  Wide p = 1;
  for (int i = 0; i < exponent; ++i) p *= 10;
  return p;
}

// VALUE at a scale DROP decimals narrower, through ROUNDING. DROP may be 0.
Wide drop_decimals(Wide value, int drop, Rounding rounding) {
  if (drop <= 0) return value;
  // A 128-bit value has fewer than 39 digits: dropping more leaves zero
  // (or one unit, rounding away from zero, which cannot reach half).
  if (drop > 38) return 0;
  const Wide divisor = power_of_ten(drop);
  Wide quotient = value / divisor;
  const Wide remainder = value % divisor;
  // Division truncates towards zero and the remainder takes the sign of VALUE. With DROP 1, -125
  // gives quotient -12 and remainder -5; twice 5 reaches 10, so the result is -13, where
  // truncation keeps -12. The direction comes from VALUE because the quotient may be 0, as for -5.
  if (rounding == Rounding::kHalfAwayFromZero) {
    const Wide twice = remainder < 0 ? -remainder * 2 : remainder * 2;
    if (twice >= divisor) quotient += value < 0 ? -1 : 1;
  }
  return quotient;
}

// VALUE (a count of 10^-FROM) as a count of 10^-TO through ROUNDING. A widening
// that would leave 128 bits is reported as an overflow.
Wide rescale(Wide value, int from, int to, Rounding rounding) {
  if (to >= from) {
    const Wide factor = power_of_ten(to - from);
    const Wide limit = kWideMax / factor;
    if (value > limit || value < -limit) overflow("the result needs more than 38 digits");
    return value * factor;
  }
  return drop_decimals(value, from - to, rounding);
}

Decimal narrow(Wide units, int scale) {
  if (units < kInt64Min || units > kInt64Max) overflow("the result needs more than 18 digits");
  return Decimal(static_cast<std::int64_t>(units), scale);
}

// Callers pass the larger of two scales, so this only widens and the rounding named here never
// acts. An int64 count times at most 10^18 stays below 10^37, which leaves room to add two of
// them.
Wide at_scale(Decimal d, int scale) { return rescale(d.units(), d.scale(), scale, Rounding::kTruncate); }

// Quotient of N / D (D not zero) through ROUNDING.
Wide divide_rounded(Wide n, Wide d, Rounding rounding) {
  Wide q = n / d;
  const Wide r = n % d;
  if (rounding == Rounding::kHalfAwayFromZero && r != 0) {
    const Wide twice_r = r < 0 ? -r * 2 : r * 2;
    const Wide abs_d = d < 0 ? -d : d;
    // The signs of N and D decide the direction, as Q may be 0 and carry none: -1 / 2 has Q 0 and
    // R -1, and rounds to -1.
    if (twice_r >= abs_d) q += (n < 0) != (d < 0) ? -1 : 1;
  }
  return q;
}

}  // namespace

Decimal::Decimal(std::int64_t units, int scale) : units_(units), scale_(scale) { check_scale(scale); }

std::optional<Decimal> Decimal::parse(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const auto point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view decimals = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  // Refuses a lone sign, ".5" and "5.".
  if (whole.empty() || (point != std::string_view::npos && decimals.empty())) return std::nullopt;
  if (decimals.size() > static_cast<std::size_t>(kMaxScale)) return std::nullopt;
  Wide units = 0;
  // Both parts run into one count: "12.34" goes from 12 to 1234, and the number of decimals
  // becomes the scale. A second point lands in the decimals and fails the digit test.
  for (std::string_view part : {whole, decimals}) {
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      units = units * 10 + (c - '0');
      // Testing after each digit keeps the next multiplication within range. The bound is on the
      // magnitude, so "-9223372036854775808" is refused too.
      if (units > kInt64Max) return std::nullopt;
    }
  }
  return Decimal(static_cast<std::int64_t>(negative ? -units : units), static_cast<int>(decimals.size()));
}

Decimal Decimal::to_scale(int scale, Rounding rounding) const {
  check_scale(scale);
  return narrow(rescale(units_, scale_, scale, rounding), scale);
}

std::string Decimal::to_string() const {
  // Widened first, since the magnitude of the smallest int64 does not fit in 64 bits.
  const Wide value = units_;
  const Wide magnitude = value < 0 ? -value : value;
  std::string digits;
  for (Wide rest = magnitude; rest > 0; rest /= 10) digits.insert(digits.begin(), static_cast<char>('0' + rest % 10));
  // Pads to one digit more than the scale, so that a digit stands before the point: -5 at scale 2
  // goes from "5" to "005", then "-0.05". Zero arrives here with no digits at all.
  if (digits.size() < static_cast<std::size_t>(scale_) + 1) {
    digits.insert(0, static_cast<std::size_t>(scale_) + 1 - digits.size(), '0');
  }
  if (scale_ > 0) digits.insert(digits.size() - static_cast<std::size_t>(scale_), 1, '.');
  return units_ < 0 ? "-" + digits : digits;
}

// Negating the smallest int64 gives a count that narrow() stops on.
Decimal Decimal::operator-() const { return narrow(-static_cast<Wide>(units_), scale_); }

Decimal operator+(Decimal a, Decimal b) {
  const int scale = std::max(a.scale(), b.scale());
  return narrow(at_scale(a, scale) + at_scale(b, scale), scale);
}

Decimal operator-(Decimal a, Decimal b) {
  const int scale = std::max(a.scale(), b.scale());
  return narrow(at_scale(a, scale) - at_scale(b, scale), scale);
}

bool operator==(Decimal a, Decimal b) { return (a <=> b) == std::strong_ordering::equal; }

std::strong_ordering operator<=>(Decimal a, Decimal b) {
  const int scale = std::max(a.scale(), b.scale());
  const Wide x = at_scale(a, scale);
  const Wide y = at_scale(b, scale);
  return x < y ? std::strong_ordering::less : x > y ? std::strong_ordering::greater : std::strong_ordering::equal;
}

Decimal multiply(Decimal a, Decimal b, int scale, Rounding rounding) {
  check_scale(scale);
  // Two 64-bit factors make a product below 2^126: exact in 128 bits.
  const Wide product = static_cast<Wide>(a.units()) * b.units();
  // The only rounding step: 1.25 * 0.5 is 625 at scale 3, which at scale 2 becomes 0.63 rounded or
  // 0.62 truncated.
  return narrow(rescale(product, a.scale() + b.scale(), scale, rounding), scale);
}

std::optional<Decimal> multiply_checked(Decimal a, Decimal b, int scale, Rounding rounding) {
  check_scale(scale);
  const Wide product = static_cast<Wide>(a.units()) * b.units();
  const int from = a.scale() + b.scale();
  // Widening a product below 2^126 by up to 18 decimals could leave 128
  // bits: such a result has more than 18 digits anyway.
  if (scale > from && (product > kInt64Max || product < kInt64Min)) return std::nullopt;
  const Wide result = rescale(product, from, scale, rounding);
  if (result < kInt64Min || result > kInt64Max) return std::nullopt;
  return Decimal(static_cast<std::int64_t>(result), scale);
}

std::optional<Decimal> divide(Decimal a, Decimal b, int scale, Rounding rounding) {
  check_scale(scale);
  if (b.is_zero()) return std::nullopt;
  // a/b at SCALE is (a.units * 10^(scale + b.scale - a.scale)) / b.units; a
  // negative exponent moves the factor to the divisor instead.
  const int exponent = scale + b.scale() - a.scale();
  Wide numerator = a.units();
  Wide denominator = b.units();
  if (exponent >= 0) {
    // 1 / 8 at scale 2 becomes 100 / 8, that is 12 remainder 4, rounded to 0.13. A numerator that
    // outgrows 128 bits stops the process; nullopt is for a zero divisor only.
    numerator = rescale(numerator, 0, exponent, Rounding::kTruncate);
  } else {
    // Scaling the divisor keeps the full remainder for one rounding: 1.2345 / 2 at scale 2 is
    // 12345 / 200, that is 61 remainder 145, rounded to 0.62.
    denominator = rescale(denominator, 0, -exponent, Rounding::kTruncate);
  }
  return narrow(divide_rounded(numerator, denominator, rounding), scale);
}

std::int64_t keep_low_digits(std::int64_t value, int digits) {
  if (digits < 1 || digits > 18) decimal_error("width outside 1 to 18 digits");
  const Wide modulus = power_of_ten(digits);
  const Wide wide = value;
  const Wide magnitude = (wide < 0 ? -wide : wide) % modulus;
  return static_cast<std::int64_t>(wide < 0 ? -magnitude : magnitude);
}

Decimal keep_low_digits(Decimal value, int digits) {
  return Decimal(keep_low_digits(value.units(), digits), value.scale());
}

bool fits_digits(Decimal value, int digits) {
  if (digits < 1 || digits > 18) decimal_error("width outside 1 to 18 digits");
  const Wide wide = value.units();
  return (wide < 0 ? -wide : wide) < power_of_ten(digits);
}

Decimal read_decimal(ConstArea field, Encoding encoding, int scale) {
  check_scale(scale);
  switch (encoding) {
    case Encoding::kDigits: {
      const std::uint64_t units = read_digits(field);
      if (units > static_cast<std::uint64_t>(INT64_MAX)) overflow("a display field beyond 18 digits");
      return Decimal(static_cast<std::int64_t>(units), scale);
    }
    case Encoding::kSignedDigits:
      return Decimal(read_signed_digits(field), scale);
    case Encoding::kPacked:
    case Encoding::kSignedPacked:
      return Decimal(read_packed(field), scale);
    case Encoding::kBinary:
      return Decimal(field.size() == 2 ? read_u16(field) : read_u32(field), scale);
    case Encoding::kSignedBinary:
      return Decimal(field.size() == 2 ? read_i16(field) : read_i32(field), scale);
    case Encoding::kText:
    case Encoding::kBytes:
      break;
  }
  decimal_error("read from a field that holds no number");
}

void write_decimal(Area field, Encoding encoding, int scale, Decimal value, Rounding rounding) {
  // Rounding comes before the field's width cuts anything: 1234.56 at scale 2 is 123456, and a
  // four-digit field keeps 3456.
  const std::int64_t units = value.to_scale(scale, rounding).units();
  const std::uint64_t magnitude =
      units < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  switch (encoding) {
    case Encoding::kDigits:
      write_digits(field, magnitude);
      return;
    case Encoding::kSignedDigits:
      write_signed_digits(field, units);
      return;
    case Encoding::kPacked:
      write_packed(field, units, false);
      return;
    case Encoding::kSignedPacked:
      write_packed(field, units, true);
      return;
    case Encoding::kBinary:
      // Width-keeping as for digits: the low-order bytes of the magnitude.
      if (field.size() == 2) {
        write_u16(field, static_cast<std::uint16_t>(magnitude));
      } else {
        write_u32(field, static_cast<std::uint32_t>(magnitude));
      }
      return;
    case Encoding::kSignedBinary:
      if (field.size() == 2) {
        // Keeps the low 16 bits, sign bit included, so 40000 is stored as -25536.
        write_i16(field, static_cast<std::int16_t>(units));
      } else {
        write_i32(field, static_cast<std::int32_t>(units));
      }
      return;
    case Encoding::kText:
    case Encoding::kBytes:
      break;
  }
  decimal_error("write to a field that holds no number");
}

}  // namespace oquz::core
