// Byte areas: the storage that crosses a program boundary, lies in a record
// file or in the common area. A program receives its parameters as areas of
// the caller's storage, by reference.
#pragma once

#include <cstddef>
#include <span>

namespace oquz {

using Area = std::span<char>;
using ConstArea = std::span<const char>;

}  // namespace oquz
