// The numeric pictures of report lines (see edit_mask.hpp): each position
// of the picture is classified once, then filled from the value's digits
// left to right, suppression ending at the first digit shown or at the
// decimal point.
#include "core/edit_mask.hpp"

#include <cstddef>
#include <vector>

namespace oquz::core {

namespace {

enum class Kind {
  kDigit,          // '9'
  kSuppressed,     // 'Z'
  kFloatingDigit,  // a '-' of a floating sign after the first
  kFloatingSign,   // the first '-' of a floating sign
  kFixedSign,      // a single '-'
  kInsertion,      // ',' '/' ':'
  kPoint,          // '.'
  kSpace,          // 'B'
  kLiteral,        // anything else
};

bool is_insertion(char c) { return c == ',' || c == '/' || c == ':'; }

// A floating sign is two or more '-' with nothing but insertion characters,
// spaces and the decimal point between the first and the last.
bool has_floating_sign(std::string_view picture) {
  const std::size_t first = picture.find('-');
  const std::size_t last = picture.rfind('-');
  if (first == std::string_view::npos || first == last) return false;
  for (std::size_t i = first; i <= last; ++i) {
    const char c = picture[i];
    if (c != '-' && c != '.' && !is_insertion(c) && c != 'B') return false;
  }
  return true;
}

std::vector<Kind> classify(std::string_view picture) {
  const bool floating = has_floating_sign(picture);
  bool first_minus = true;
  std::vector<Kind> kinds;
  kinds.reserve(picture.size());
  for (char c : picture) {
    switch (c) {
      case '9': kinds.push_back(Kind::kDigit); break;
      case 'Z': kinds.push_back(Kind::kSuppressed); break;
      case '-':
        if (!floating) {
          kinds.push_back(Kind::kFixedSign);
        } else {
          kinds.push_back(first_minus ? Kind::kFloatingSign : Kind::kFloatingDigit);
          first_minus = false;
        }
        break;
      case '.': kinds.push_back(Kind::kPoint); break;
      case 'B': kinds.push_back(Kind::kSpace); break;
      default: kinds.push_back(is_insertion(c) ? Kind::kInsertion : Kind::kLiteral); break;
    }
  }
  return kinds;
}

bool holds_digit(Kind kind) { return kind == Kind::kDigit || kind == Kind::kSuppressed || kind == Kind::kFloatingDigit; }

}  // namespace

std::string edit_picture(std::string_view picture, const Decimal& value) {
  const std::vector<Kind> kinds = classify(picture);
  int integer_places = 0;
  int decimal_places = 0;
  bool after_point = false;
  bool any_nine = false;
  for (Kind kind : kinds) {
    if (kind == Kind::kPoint) after_point = true;
    if (kind == Kind::kDigit) any_nine = true;
    if (holds_digit(kind)) ++(after_point ? decimal_places : integer_places);
  }

  // The value's digits, one per digit position, the high-order ones that do
  // not fit dropped.
  const Decimal scaled = value.to_scale(decimal_places, Rounding::kTruncate);
  std::uint64_t magnitude = scaled.units() < 0 ? 0 - static_cast<std::uint64_t>(scaled.units())
                                               : static_cast<std::uint64_t>(scaled.units());
  std::string digits(static_cast<std::size_t>(integer_places + decimal_places), '0');
  for (std::size_t i = digits.size(); i-- > 0 && magnitude != 0;) {
    digits[i] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  const bool all_zero = digits.find_first_not_of('0') == std::string::npos;
  if (all_zero && !any_nine) return std::string(picture.size(), ' ');
  const bool negative = scaled.is_negative() && !all_zero;

  std::string out(picture.size(), ' ');
  std::size_t next_digit = 0;
  bool shown = false;              // suppression has ended
  std::ptrdiff_t sign_slot = -1;   // where a floating sign would go
  auto end_suppression = [&] {
    if (!shown && negative && sign_slot >= 0) out[static_cast<std::size_t>(sign_slot)] = '-';
    shown = true;
  };
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const Kind kind = kinds[i];
    switch (kind) {
      case Kind::kDigit:
        end_suppression();
        out[i] = digits[next_digit++];
        break;
      case Kind::kSuppressed:
      case Kind::kFloatingDigit: {
        const char digit = digits[next_digit++];
        if (!shown && digit == '0') {
          if (kind == Kind::kFloatingDigit) sign_slot = static_cast<std::ptrdiff_t>(i);
        } else {
          end_suppression();
          out[i] = digit;
        }
        break;
      }
      case Kind::kFloatingSign: sign_slot = static_cast<std::ptrdiff_t>(i); break;
      case Kind::kFixedSign: out[i] = negative ? '-' : ' '; break;
      case Kind::kInsertion:
        if (shown) {
          out[i] = picture[i];
        } else if (sign_slot >= 0) {
          sign_slot = static_cast<std::ptrdiff_t>(i);
        }
        break;
      case Kind::kPoint:
        end_suppression();
        out[i] = '.';
        break;
      case Kind::kSpace: break;
      case Kind::kLiteral: out[i] = picture[i]; break;
    }
  }
  return out;
}

std::string edit_picture(std::string_view picture, std::int64_t value) {
  return edit_picture(picture, Decimal::from_integer(value));
}

}  // namespace oquz::core
