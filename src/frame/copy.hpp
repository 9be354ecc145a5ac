// Byte copies between fields of the frame: as many bytes as both fields
// hold, never past either.
#pragma once

#include <algorithm>

#include "core/area.hpp"

namespace oquz::frame {

inline void copy_into(Area to, ConstArea from) {
  std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
}

}  // namespace oquz::frame
