// Record layouts written once, as tables of named fields (offset, width,
// encoding), with the total size checked at compile time. Programs read and
// write fixed-layout areas only through these fields.
//
// A layout is a struct of constexpr Field members plus a kSize:
//
//   struct ProcessLogRecord {
//     static constexpr std::size_t kSize = 325;
//     static constexpr Field kSessionId{0, 18, Encoding::kText};
//     ...
//   };
//   static_assert(fits<ProcessLogRecord>(ProcessLogRecord::kSessionId));
//
// and a field is taken from an area with at(area, Layout::kField).
#pragma once

#include <cstddef>
#include <span>

#include "core/area.hpp"

namespace oquz::core {

enum class Encoding {
  kText,
  kDigits,
  kSignedDigits,
  kPacked,
  kSignedPacked,
  kBinary,
  kSignedBinary,
  kBytes,
};

struct Field {
  std::size_t offset;
  std::size_t width;
  Encoding encoding;

  constexpr std::size_t end() const { return offset + width; }
};

// True when the field lies inside a layout of SIZE bytes.
constexpr bool fits(std::size_t size, Field field) { return field.offset + field.width <= size; }

// The field's bytes inside AREA (which must be the whole record).
inline Area at(Area area, Field field) { return area.subspan(field.offset, field.width); }
inline ConstArea at(ConstArea area, Field field) { return area.subspan(field.offset, field.width); }

}  // namespace oquz::core
