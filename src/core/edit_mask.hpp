// The edit masks of report lines: a numeric picture turns an amount, a
// count, a date or a time into the characters a report prints.
//
//   '9'   a digit, always shown
//   'Z'   a digit; a leading zero prints as a space
//   '--'  a run of two or more minus signs is a floating sign: the first
//         holds only the sign, the others are digits as 'Z'; a negative
//         value prints '-' just left of the first digit shown
//   '-'   a single minus sign (first or last): '-' when negative, else ' '
//   'B'   a space
//   ',' '/' ':'  printed as they are, but as a space while every digit to
//         their left is still suppressed
//   '.'   the decimal point: the value's digits align on it, and zero
//         suppression ends there
//
// Digits above the picture's integer places are dropped (the high-order
// ones), decimals beyond its decimal places are truncated. A zero value
// under a picture without a '9' prints all spaces. A negative value under a
// picture without a minus sign prints its magnitude. Any other character of
// the picture is copied as it stands.
//
// Dates and times are edited as the numbers the caller forms from them:
// DDMMYYYY through "Z9/99/9999" or "99/99/9999", HHMM through "Z9:99".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/decimal.hpp"

namespace oquz::core {

std::string edit_picture(std::string_view picture, const Decimal& value);
std::string edit_picture(std::string_view picture, std::int64_t value);

}  // namespace oquz::core
