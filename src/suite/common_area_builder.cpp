// The common area of a run, built from the settings and the command line's
// overrides, with every typed value validated against its field.
#include "suite/common_area_builder.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "core/encoding.hpp"
#include "suite/suite_log.hpp"

namespace oquz::suite {
namespace {

namespace ca = core::ca;
using core::Encoding;

// Empty text passes, since no character fails the test, so both callers also check the size.
bool all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The size and digit tests come first because the lambda indexes the text without checks of its
// own. Year 0000 is refused. For 20240229, 2024 divides by 4 but not by 100, so February has 29
// days and the date passes; 19000229 fails, because 1900 divides by 100 but not by 400.
bool valid_date(std::string_view digits) {
  if (digits.size() != 8 || !all_digits(digits)) return false;
  auto number = [&](std::size_t from, std::size_t width) {
    unsigned value = 0;
    for (std::size_t i = from; i < from + width; ++i) value = value * 10 + static_cast<unsigned>(digits[i] - '0');
    return value;
  };
  const unsigned year = number(0, 4), month = number(4, 2), day = number(6, 2);
  if (year == 0 || month < 1 || month > 12 || day < 1) return false;
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The index month - 1 stays inside the table only because months outside 1 to 12 were refused
  // above.
  const unsigned last = month == 2 && leap ? 29 : kDays[month - 1];
  return day <= last;
}


// A setting without a source passes its field name as the context, and the first branch then keeps
// the name from appearing twice. The cases below rely on this never returning: they write straight
// after their checks.
[[noreturn]] void refuse(std::string_view context, std::string_view field, std::string_view why) {
  if (context == field) throw SettingsError(fmt::format("{}: {}", field, why));
  throw SettingsError(fmt::format("{} ({}): {}", context, field, why));
}

}  // namespace

void set_common_area_field(Area common_area, std::string_view field_name, std::string_view value,
                           std::string_view context) {
  const auto named = ca::find_field(field_name);
  if (!named) throw SettingsError(fmt::format("{}: no common-area field named \"{}\"", context, field_name));
  const std::string_view name = named->name;
  const core::Field field = named->field;
  // This is a view into the caller's area, so writes land there directly. Each case finishes its
  // checks before writing, and a refused value leaves the field as it was.
  const Area target = core::at(common_area, field);

  switch (field.encoding) {
    case Encoding::kDigits: {
      if (value.size() != field.width || !all_digits(value)) {
        refuse(context, name, fmt::format("expected exactly {} digits", field.width));
      }
      if (field == ca::kProcessDate && !valid_date(value)) {
        refuse(context, name, "expected a calendar date YYYYMMDD");
      }
      std::copy(value.begin(), value.end(), target.begin());
      return;
    }
    case Encoding::kSignedDigits: {
      std::int64_t number = 0;
      const char* first = value.data();
      const char* last = value.data() + value.size();
      auto [end, error] = std::from_chars(first, last, number);
      // The minus sign takes no place in the width: with width 5, "-12345" passes and "123456" is
      // refused. Leading zeros do count. Comparing the end pointer refuses trailing characters, as
      // in "12x", and from_chars itself accepts no plus sign.
      const std::size_t digits = value.size() - (value.starts_with('-') ? 1 : 0);
      if (value.empty() || error != std::errc() || end != last || digits > field.width) {
        refuse(context, name, fmt::format("expected a whole number of at most {} digits", field.width));
      }
      core::write_signed_digits(target, number);
      return;
    }
    case Encoding::kBinary:
    case Encoding::kSignedBinary: {
      const bool is_signed = field.encoding == Encoding::kSignedBinary;
      std::int64_t number = 0;
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
      // The limits follow from the width: 2 bytes give -32768 to 32767 signed or 0 to 65535
      // unsigned. They are computed in 64 bits so that the unsigned 4-byte maximum, 4294967295,
      // fits.
      const std::int64_t bits = static_cast<std::int64_t>(field.width) * 8;
      const std::int64_t low = is_signed ? -(std::int64_t{1} << (bits - 1)) : 0;
      const std::int64_t high = is_signed ? (std::int64_t{1} << (bits - 1)) - 1 : (std::int64_t{1} << bits) - 1;
      if (value.empty() || error != std::errc() || end != value.data() + value.size() || number < low ||
          number > high) {
        refuse(context, name, fmt::format("expected a number from {} to {}", low, high));
      }
      // After the range check the casts lose nothing; a negative number becomes its two's
      // complement, so -1 in 2 bytes is written as 65535.
      if (field.width == 2) {
        core::write_u16(target, static_cast<std::uint16_t>(number));
      } else {
        core::write_u32(target, static_cast<std::uint32_t>(number));
      }
      return;
    }
    case Encoding::kBytes:
      // The prefix is matched in lower case only. Without it, a byte field takes its value as text
      // under the rules of the next case.
      if (value.starts_with("hex:")) {
        const auto bytes = decode_hex(value.substr(4));
        if (!bytes || bytes->size() != field.width) {
          refuse(context, name, fmt::format("expected hex: followed by exactly {} bytes in hexadecimal", field.width));
        }
        std::copy(bytes->begin(), bytes->end(), target.begin());
        return;
      }
      [[fallthrough]];
    case Encoding::kText:
    default: {
      if (value.size() > field.width || !printable_text(value)) {
        refuse(context, name, fmt::format("expected at most {} printable characters", field.width));
      }
      if (field == ca::kEnvironment && value != "1" && value != "2") {
        refuse(context, name, "expected \"1\" or \"2\"");
      }
      // The size is tested before value[0] is read, which an empty value does not have.
      if (field == ca::kReportDrive && (value.size() != 1 || value[0] < 'A' || value[0] > 'Z')) {
        refuse(context, name, "expected one upper-case drive letter");
      }
      core::write_text(target, value);
      return;
    }
  }
}

// The first "=" splits the text, so "A=B=C" gives field A and value "B=C". An empty value is
// accepted here, an empty field name is not.
CommonAreaValue parse_common_area_override(std::string_view text) {
  const auto equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    // Only the part before "=" is shown, so "=abc" is reported without its value.
    throw SettingsError(fmt::format("--ca {}: expected FIELD=VALUE", text.substr(0, text.find('='))));
  }
  return CommonAreaValue{std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)), {}};
}

// Later writes win: defaults, processing date, settings, then overrides, and within a list the
// last entry for a field. A refused value throws, so no partly filled area is returned.
std::vector<char> build_common_area(const Settings& settings, host::Clock& clock,
                                    std::span<const CommonAreaValue> overrides) {
  std::vector<char> area = ca::make_blank();
  // The record manager's fields start as binary zeros; the owner name as
  // spaces until the settings give it.
  for (const core::Field field :
       {ca::kBtrClientWord, ca::kBtrClientArea, ca::kChangeLogKeyNo, ca::kChangeLogLength, ca::kChangeLogPosition,
        ca::kToupperLength, ca::kToupperResult}) {
    std::fill_n(area.begin() + static_cast<std::ptrdiff_t>(field.offset), field.width, '\0');
  }
  core::write_text(core::at(area, ca::kErrorFlag), "0");
  // SVEBR31 reports a dictionary failure when this flag is "S"; "N" makes its errors ordinary file
  // errors.
  core::write_text(core::at(area, ca::kDictionaryErrorFlag), "N");

  // The date below may be a view into this array, so it needs a named variable that outlives the
  // call.
  const host::Digits8 today = clock.date();
  const std::string_view date =
      settings.process_date.empty() ? std::string_view(today.data(), today.size()) : settings.process_date;
  set_common_area_field(area, "CA-PROCESS-DATE", date, "process_date");

  for (const CommonAreaValue& value : settings.common_area) {
    set_common_area_field(area, value.field, value.value, value.source.empty() ? value.field : value.source);
  }
  for (const CommonAreaValue& value : overrides) {
    set_common_area_field(area, value.field, value.value, "--ca " + value.field);
  }
  return area;
}

}  // namespace oquz::suite
