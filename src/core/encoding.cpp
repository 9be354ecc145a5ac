// The encodings of fixed-layout fields. Every routine touches only the bytes
// of the field it is given; a value too large for a field keeps its
// low-order digits, and a value that keeps no non-zero digit is written as a
// positive zero.
#include "core/encoding.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace oquz::core {
namespace {

// The most digits an unsigned 64-bit value can hold from half-bytes of up to
// 15 each: 19 digits of 15 stay below 2^64.
constexpr std::size_t kMaxUnsignedDigits = 19;
// The same for a signed 64-bit value: 18 digits of 15 stay below 2^63.
constexpr std::size_t kMaxSignedDigits = 18;

unsigned low_half(char c) { return static_cast<unsigned char>(c) & 0x0Fu; }
unsigned high_half(char c) { return (static_cast<unsigned char>(c) >> 4) & 0x0Fu; }

// The magnitude of VALUE as an unsigned number (defined for the minimum too).
std::uint64_t magnitude(std::int64_t value) {
  return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// Reads the digits' low half-bytes; only the last MAX_DIGITS count (any
// digit before them lies beyond what the result can hold).
std::uint64_t read_low_halves(ConstArea digits, std::size_t max_digits) {
  if (digits.size() > max_digits) digits = digits.last(max_digits);
  std::uint64_t value = 0;
  for (char c : digits) value = value * 10 + low_half(c);
  return value;
}

// Writes VALUE's low-order digits right-aligned with leading zeros; returns
// what was left over (zero when the value fitted).
std::uint64_t write_low_order(Area digits, std::uint64_t value) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return value;
}

bool all_zero_digits(ConstArea digits) {
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

[[noreturn]] void wrong_binary_width(const char* what, std::size_t expected, std::size_t width) {
  std::fprintf(stderr, "oquz: %s needs a field of %zu bytes, was given %zu\n", what, expected, width);
  std::abort();
}

template <typename Unsigned>
Unsigned read_le(ConstArea field, const char* what) {
  if (field.size() != sizeof(Unsigned)) wrong_binary_width(what, sizeof(Unsigned), field.size());
  Unsigned value = 0;
  for (std::size_t i = sizeof(Unsigned); i-- > 0;) {
    value = static_cast<Unsigned>((value << 8) | static_cast<unsigned char>(field[i]));
  }
  return value;
}

template <typename Unsigned>
void write_le(Area field, Unsigned value, const char* what) {
  if (field.size() != sizeof(Unsigned)) wrong_binary_width(what, sizeof(Unsigned), field.size());
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
    field[i] = static_cast<char>(static_cast<unsigned char>(value & 0xFFu));
    value = static_cast<Unsigned>(value >> 8);
  }
}

}  // namespace

void write_text(Area field, std::string_view text) {
  const std::size_t n = std::min(field.size(), text.size());
  std::copy_n(text.data(), n, field.data());
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), ' ');
}

std::string_view read_text(ConstArea field) { return {field.data(), field.size()}; }

std::string_view read_text_trimmed(ConstArea field) {
  std::size_t n = field.size();
  while (n > 0 && field[n - 1] == ' ') --n;
  return {field.data(), n};
}

void fill_spaces(Area field) { std::fill(field.begin(), field.end(), ' '); }

bool text_equals(ConstArea field, std::string_view text) {
  if (text.size() > field.size()) return false;
  const ConstArea rest = field.subspan(text.size());
  return std::equal(text.begin(), text.end(), field.begin()) &&
         std::all_of(rest.begin(), rest.end(), [](char c) { return c == ' '; });
}

std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_ascii(c);
  return out;
}

std::string terminal_safe(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 0x20 && byte < 0x7F) || byte == '\n') {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

std::uint64_t read_digits(ConstArea field) { return read_low_halves(field, kMaxUnsignedDigits); }

void write_digits(Area field, std::uint64_t value) { write_low_order(field, value); }

void add_digits(Area field, std::uint64_t addend) {
  // Digit by digit from the right, so that any width adds exactly; the carry
  // out of the first digit is dropped.
  unsigned carry = 0;
  for (std::size_t i = field.size(); i-- > 0;) {
    const unsigned sum = low_half(field[i]) + static_cast<unsigned>(addend % 10) + carry;
    addend /= 10;
    field[i] = static_cast<char>('0' + sum % 10);
    carry = sum / 10;
  }
}

std::int64_t read_signed_digits(ConstArea field) {
  if (field.empty()) return 0;
  const auto value = static_cast<std::int64_t>(read_low_halves(field, kMaxSignedDigits));
  return high_half(field.back()) == 0x7 ? -value : value;
}

void write_signed_digits(Area field, std::int64_t value) {
  if (field.empty()) return;
  write_low_order(field, magnitude(value));
  if (value < 0 && !all_zero_digits(field)) {
    field.back() = static_cast<char>(0x70 + (field.back() - '0'));
  }
}

std::int64_t read_packed(ConstArea field) {
  if (field.empty()) return 0;
  // Digits are every half-byte but the last; only the last 18 count.
  const std::size_t digit_count = field.size() * 2 - 1;
  const std::size_t skip = digit_count > kMaxSignedDigits ? digit_count - kMaxSignedDigits : 0;
  std::uint64_t value = 0;
  for (std::size_t d = skip; d < digit_count; ++d) {
    const char byte = field[d / 2];
    value = value * 10 + (d % 2 == 0 ? high_half(byte) : low_half(byte));
  }
  const unsigned sign = low_half(field.back());
  const auto result = static_cast<std::int64_t>(value);
  return sign == 0xB || sign == 0xD ? -result : result;
}

void write_packed(Area field, std::int64_t value, bool is_signed) {
  if (field.empty()) return;
  const std::size_t digit_count = field.size() * 2 - 1;
  std::uint64_t rest = magnitude(value);
  bool kept_nonzero = false;
  unsigned sign = 0xF;
  // Fill from the last byte back: its high half is the lowest digit.
  for (std::size_t d = digit_count; d-- > 0;) {
    const auto digit = static_cast<unsigned>(rest % 10);
    rest /= 10;
    kept_nonzero = kept_nonzero || digit != 0;
    auto& byte = reinterpret_cast<unsigned char&>(field[d / 2]);
    if (d % 2 == 0) {
      byte = static_cast<unsigned char>((digit << 4) | (byte & 0x0Fu));
    } else {
      byte = static_cast<unsigned char>((byte & 0xF0u) | digit);
    }
  }
  if (is_signed) sign = value < 0 && kept_nonzero ? 0xD : 0xC;
  auto& last = reinterpret_cast<unsigned char&>(field.back());
  last = static_cast<unsigned char>((last & 0xF0u) | sign);
}

std::uint16_t read_u16(ConstArea field) { return read_le<std::uint16_t>(field, "read_u16"); }
std::int16_t read_i16(ConstArea field) {
  return static_cast<std::int16_t>(read_le<std::uint16_t>(field, "read_i16"));
}
std::uint32_t read_u32(ConstArea field) { return read_le<std::uint32_t>(field, "read_u32"); }
std::int32_t read_i32(ConstArea field) {
  return static_cast<std::int32_t>(read_le<std::uint32_t>(field, "read_i32"));
}
void write_u16(Area field, std::uint16_t value) { write_le(field, value, "write_u16"); }
void write_i16(Area field, std::int16_t value) {
  write_le(field, static_cast<std::uint16_t>(value), "write_i16");
}
void write_u32(Area field, std::uint32_t value) { write_le(field, value, "write_u32"); }
void write_i32(Area field, std::int32_t value) {
  write_le(field, static_cast<std::uint32_t>(value), "write_i32");
}

bool parse_strict_digits(std::string_view text, std::size_t width, std::uint64_t& value) {
  if (text.empty() || text.size() > width || text.size() > kMaxUnsignedDigits) return false;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  std::uint64_t parsed = 0;
  for (char c : text) parsed = parsed * 10 + static_cast<unsigned>(c - '0');
  value = parsed;
  return true;
}

}  // namespace oquz::core
