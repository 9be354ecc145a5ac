// The common area of a run, as the suite fills it before it enters the first
// program: spaces, zeros in the record manager's binary and byte fields, the
// processing date, the fields of the settings, then the overrides of the
// command line. Every value typed by a person is validated strictly against
// its field: digit fields take exactly their width in digits, text fields
// printable characters up to their width, binary fields a number that fits.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/area.hpp"
#include "core/common_area.hpp"
#include "host/clock.hpp"
#include "suite/settings.hpp"

namespace oquz::suite {

// Writes VALUE into the common-area field named FIELD_NAME ("CA-USER-CODE",
// any case). Throws SettingsError naming CONTEXT (the settings key or the
// option) and the field when the name is unknown or the value does not fit.
// The message never repeats the value.
void set_common_area_field(Area common_area, std::string_view field_name, std::string_view value,
                           std::string_view context);

// "FIELD=VALUE" as given to --ca. Throws SettingsError when there is no "=".
CommonAreaValue parse_common_area_override(std::string_view text);

// A whole common area for a run of this installation.
std::vector<char> build_common_area(const Settings& settings, host::Clock& clock,
                                    std::span<const CommonAreaValue> overrides);

}  // namespace oquz::suite
