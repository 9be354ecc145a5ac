// The check behind at(): a field that does not lie inside its area is a
// programming error, and the process stops before any byte is touched.
#include "core/layout.hpp"

#include <cstdio>
#include <cstdlib>

namespace oquz::core {

void field_outside_area(std::size_t area_size, Field field) {
  std::fprintf(stderr, "oquz: field at offset %zu, width %zu lies outside an area of %zu bytes\n",
               field.offset, field.width, area_size);
  std::abort();
}

}  // namespace oquz::core
