// The host tests' temporary folders: the shared ones.
#pragma once

#include "support/temp_dir.hpp"

namespace oquz::host::testing {

using oquz::testing::read_bytes;
using oquz::testing::TempDir;
using oquz::testing::write_bytes;

}  // namespace oquz::host::testing
