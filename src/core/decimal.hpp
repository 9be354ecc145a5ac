// Exact decimal amounts: a count of the smallest unit in a 64-bit integer and
// a scale (the number of decimals), so 1234.56 is 123456 at scale 2. Amounts
// of the module hold up to 15 digits; sums and comparisons across scales,
// products and quotients are worked in 128 bits, and a result is brought to
// a scale with fewer decimals only through a named rounding: truncation
// (towards zero) or rounding half away from zero. No floating point.
//
// A result that does not fit in 64 bits (more than 18 digits) throws
// DecimalOverflow rather than keep a wrong amount: a program whose values
// may grow that far brings them to their field's width first
// (keep_low_digits, as a sum kept in a packed field would be) or checks
// them (fits_digits) and ends its run as a failure. Storing a value in a
// narrower field keeps the field's low-order digits, as every field write
// does.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/area.hpp"
#include "core/layout.hpp"

namespace oquz::core {

enum class Rounding {
  kTruncate,          // drop the extra decimals (towards zero)
  kHalfAwayFromZero,  // 0.5 of the last kept unit or more goes away from zero
};

// A decimal result beyond 18 digits.
class DecimalOverflow : public std::overflow_error {
 public:
  using std::overflow_error::overflow_error;
};

class Decimal {
 public:
  static constexpr int kMaxScale = 18;

  constexpr Decimal() = default;
  // UNITS of 10^-SCALE; SCALE from 0 to kMaxScale.
  Decimal(std::int64_t units, int scale);
  static Decimal from_integer(std::int64_t value) { return Decimal(value, 0); }
  // Strict parse of "123", "-0.50", "+7.1": an optional sign, digits, an
  // optional point followed by at least one digit. nullopt otherwise.
  static std::optional<Decimal> parse(std::string_view text);

  std::int64_t units() const { return units_; }
  int scale() const { return scale_; }
  bool is_zero() const { return units_ == 0; }
  bool is_negative() const { return units_ < 0; }

  // The same value at SCALE: more decimals are exact, fewer go through
  // ROUNDING.
  Decimal to_scale(int scale, Rounding rounding) const;
  Decimal truncated(int scale) const { return to_scale(scale, Rounding::kTruncate); }
  Decimal rounded(int scale) const { return to_scale(scale, Rounding::kHalfAwayFromZero); }

  // "-1234.56": a sign only when negative, every decimal of the scale.
  std::string to_string() const;

  Decimal operator-() const;
  // Sums and differences take the larger of the two scales.
  friend Decimal operator+(Decimal a, Decimal b);
  friend Decimal operator-(Decimal a, Decimal b);
  Decimal& operator+=(Decimal other) { return *this = *this + other; }
  Decimal& operator-=(Decimal other) { return *this = *this - other; }

  // By value, whatever the scales: 1.50 == 1.5.
  friend bool operator==(Decimal a, Decimal b);
  friend std::strong_ordering operator<=>(Decimal a, Decimal b);

 private:
  std::int64_t units_ = 0;
  int scale_ = 0;
};

// A * B brought to SCALE through ROUNDING (the product itself is exact).
Decimal multiply(Decimal a, Decimal b, int scale, Rounding rounding);
// The same, nullopt instead of DecimalOverflow when the result at SCALE
// needs more than 18 digits.
std::optional<Decimal> multiply_checked(Decimal a, Decimal b, int scale, Rounding rounding);
// A / B at SCALE through ROUNDING; nullopt when B is zero.
std::optional<Decimal> divide(Decimal a, Decimal b, int scale, Rounding rounding);

// VALUE as a signed field of DIGITS digits (1 to 18) holds it: the
// low-order DIGITS digits of its magnitude, its sign kept.
std::int64_t keep_low_digits(std::int64_t value, int digits);
// The same for a decimal, DIGITS counting its decimals (at its own scale).
Decimal keep_low_digits(Decimal value, int digits);
// True when VALUE, at its own scale, fits a field of DIGITS digits.
bool fits_digits(Decimal value, int digits);

// Fields holding an amount with SCALE implied decimals, in any numeric
// encoding (display digits, signed display digits, packed, signed packed,
// binary of 2 or 4 bytes). A field of text or bytes is a programming error.
Decimal read_decimal(ConstArea field, Encoding encoding, int scale);
// VALUE brought to the field's SCALE through ROUNDING, then written; an
// unsigned field keeps the magnitude.
void write_decimal(Area field, Encoding encoding, int scale, Decimal value, Rounding rounding);

}  // namespace oquz::core
