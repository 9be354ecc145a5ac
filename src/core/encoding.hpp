// The encodings of fixed-layout fields: text, display digits, trailing-
// overpunch signed digits, packed decimal and little-endian binary.
//
// Display digits are read from each byte's low half-byte, as the original
// platform does (a space reads as 0); writes keep the field's width, so a
// value too large for it keeps its low-order digits.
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

// Unsigned display digits.
std::uint64_t read_digits(ConstArea field);
void write_digits(Area field, std::uint64_t value);
// Adds and keeps the field's width (99 + 1 in two digits is 00).
void add_digits(Area field, std::uint64_t addend);

// Signed display digits, the sign overpunched on the last digit: a negative
// last digit d is the character 0x70 + d ("00r" is -2).
std::int64_t read_signed_digits(ConstArea field);
void write_signed_digits(Area field, std::int64_t value);

// Packed decimal: two digits a byte, the last half-byte the sign. Unsigned
// fields write F, signed fields C or D; reading takes A, C, E, F as positive
// and B, D as negative.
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
// '0'-'9', at most the width; nullopt-like false on anything else.
bool parse_strict_digits(std::string_view text, std::size_t width, std::uint64_t& value);

}  // namespace oquz::core
