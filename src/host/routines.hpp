// The host's library routines: upper-casing a field in place and making a
// directory named by a field of the original form.
#pragma once

#include <cstdint>

#include "core/area.hpp"

namespace oquz::host {

class PathMapper;

// Upper-cases the ASCII letters of the first min(LENGTH, field size) bytes
// in place; other bytes keep their value. Answers 0.
std::int32_t to_upper(Area field, std::uint16_t length);

// The results of create_dir.
inline constexpr std::uint16_t kDirMade = 0;
inline constexpr std::uint16_t kDirExists = 1;
inline constexpr std::uint16_t kDirRefused = 2;
inline constexpr std::uint16_t kDirFailed = 3;

// Makes the directory that PATH_FIELD names (its text up to the trailing
// spaces), with the folders above it, under the mapped location. A refused
// path makes nothing.
std::uint16_t create_dir(const PathMapper& paths, ConstArea path_field);

}  // namespace oquz::host
