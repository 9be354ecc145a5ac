// The encodings of fixed-layout fields: text, display digits, trailing-
// overpunch signed digits, packed decimal and little-endian binary.
//
// Display digits are read from each byte's low half-byte, as the original
// platform does (a space reads as 0); writes keep the field's width, so a
// value too large for it keeps its low-order digits, and a negative value
// that keeps no non-zero digit is written as a positive zero. Reads take at
// most the last 19 digits (18 for signed and packed fields), all a 64-bit
// value can hold. A binary field must be exactly 2 or 4 bytes wide: any
// other width is a programming error that stops the process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/area.hpp"

namespace oquz::core {

// Text: left-aligned, padded with spaces, cut at the field's width.
void write_text(Area field, std::string_view text);
// The field as it stands (all its bytes).
std::string_view read_text(ConstArea field);
// The field without its trailing spaces.
std::string_view read_text_trimmed(ConstArea field);
void fill_spaces(Area field);
// True when the field holds exactly TEXT followed by spaces to its width
// (case and every byte count; a TEXT longer than the field never matches).
bool text_equals(ConstArea field, std::string_view text);
// C in upper case when it is an ASCII letter; any other byte as it is.
constexpr char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// TEXT with its ASCII letters in upper case, every other byte as it is.
std::string upper_ascii(std::string_view text);
// TEXT as a message may show it to a person at a terminal: printable ASCII
// and line feeds as they are, every other byte as \xNN, so that no byte of
// what a user typed or a file held can drive the terminal.
std::string terminal_safe(std::string_view text);

// Unsigned display digits.
std::uint64_t read_digits(ConstArea field);
void write_digits(Area field, std::uint64_t value);
// Adds and keeps the field's width (99 + 1 in two digits is 00).
void add_digits(Area field, std::uint64_t addend);

// Signed display digits, the sign overpunched on the last digit: a negative
// last digit d is the character 0x70 + d ("00r" is -2); a positive value is
// written as plain digits. Reading takes a last byte 0x70-0x7F as negative.
std::int64_t read_signed_digits(ConstArea field);
void write_signed_digits(Area field, std::int64_t value);

// Packed decimal: two digits a byte, the last half-byte the sign. Unsigned
// fields write F (and the magnitude of a negative value), signed fields C or
// D; reading takes B, D as negative and every other sign as positive. A
// field of N bytes holds 2N-1 digits: 12345678 in 5 bytes is 01 23 45 67 8F.
std::int64_t read_packed(ConstArea field);
void write_packed(Area field, std::int64_t value, bool is_signed);

// Little-endian binary.
std::uint16_t read_u16(ConstArea field);
std::int16_t read_i16(ConstArea field);
std::uint32_t read_u32(ConstArea field);
std::int32_t read_i32(ConstArea field);
void write_u16(Area field, std::uint16_t value);
void write_i16(Area field, std::int16_t value);
void write_u32(Area field, std::uint32_t value);
void write_i32(Area field, std::int32_t value);

// Strict parse of digits typed by a person (command line, settings): only
// '0'-'9', one to WIDTH of them (and at most 19); false on anything else,
// VALUE then left unchanged.
bool parse_strict_digits(std::string_view text, std::size_t width, std::uint64_t& value);

}  // namespace oquz::core
