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
//   static_assert(contiguous({kSessionId, ..., kLastField}, kSize));
//
// and a field is taken from an area with at(area, Layout::kField). A field
// that does not lie inside the area given to at() is a programming error:
// the process stops with a message instead of touching a byte outside it.
#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <ranges>
#include <span>
#include <type_traits>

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
  friend constexpr bool operator==(const Field&, const Field&) = default;
};

// True when the field lies inside a layout of SIZE bytes.
constexpr bool fits(std::size_t size, Field field) {
  return field.offset <= size && field.width <= size - field.offset;
}
template <typename Layout>
constexpr bool fits(Field field) {
  return fits(Layout::kSize, field);
}

// True when every field lies inside SIZE bytes.
constexpr bool all_fit(std::size_t size, std::initializer_list<Field> fields) {
  for (const Field& f : fields) {
    if (!fits(size, f)) return false;
  }
  return true;
}

// True when no two fields share a byte.
constexpr bool disjoint(std::span<const Field> fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    for (std::size_t j = i + 1; j < fields.size(); ++j) {
      if (fields[i].offset < fields[j].end() && fields[j].offset < fields[i].end()) return false;
    }
  }
  return true;
}
constexpr bool disjoint(std::initializer_list<Field> fields) {
  return disjoint(std::span<const Field>(fields.begin(), fields.size()));
}

// True when the fields, in the order given, follow one another without a
// gap from offset 0 and the last ends exactly at SIZE: the whole record.
constexpr bool contiguous(std::initializer_list<Field> fields, std::size_t size) {
  std::size_t next = 0;
  for (const Field& f : fields) {
    if (f.offset != next) return false;
    next = f.end();
  }
  return next == size;
}

// The field that follows PREVIOUS directly.
constexpr Field after(Field previous, std::size_t width, Encoding encoding) {
  return Field{previous.end(), width, encoding};
}

// A field inside another field (OFFSET counted from the start of PARENT),
// for a group whose parts are named too.
constexpr Field part_of(Field parent, std::size_t offset, std::size_t width, Encoding encoding) {
  return Field{parent.offset + offset, width, encoding};
}

[[noreturn]] void field_outside_area(std::size_t area_size, Field field);

// The field's bytes inside AREA (which must be the whole record).
inline Area at(Area area, Field field) {
  if (!fits(area.size(), field)) field_outside_area(area.size(), field);
  return area.subspan(field.offset, field.width);
}
inline ConstArea at(ConstArea area, Field field) {
  if (!fits(area.size(), field)) field_outside_area(area.size(), field);
  return area.subspan(field.offset, field.width);
}

// A record that at() may take by reference: a named container, or a span
// (which only borrows its bytes). A temporary container is refused, so that
// no field is ever taken from storage that is gone by the next statement.
template <typename Record>
concept RecordRef = std::is_lvalue_reference_v<Record> || std::ranges::borrowed_range<Record>;

// Whole records held in a container or a fixed-size span.
template <typename Record>
  requires(RecordRef<Record> && std::convertible_to<Record &&, Area> &&
           !std::same_as<std::remove_cvref_t<Record>, Area>)
inline Area at(Record&& record, Field field) {
  return at(Area(record), field);
}
template <typename Record>
  requires(RecordRef<Record> && !std::convertible_to<Record &&, Area> && std::convertible_to<Record &&, ConstArea> &&
           !std::same_as<std::remove_cvref_t<Record>, ConstArea>)
inline ConstArea at(Record&& record, Field field) {
  return at(ConstArea(record), field);
}
// A temporary container: refused at compile time.
template <typename Record>
  requires(!RecordRef<Record> && std::ranges::contiguous_range<Record>)
void at(Record&& record, Field field) = delete;

}  // namespace oquz::core
