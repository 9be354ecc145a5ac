// The registration of every program of an installation on a host run-time:
// the record manager's entry "_BTRV", the suite's stand-ins, the module's
// file programs (OQUZA01 to OQUZA07, OQUZA09, OQUZA10, OQUZA11) and its file
// creator (OQUZR01, also entered as OLEHR01), and the sibling modules' file
// programs, each one the table-driven file program over its row of the file
// table (programs/file_table.hpp, which also gives the dictionary entries of
// a new installation).
#pragma once

#include <span>
#include <string_view>

#include "host/runtime.hpp"
#include "programs/file_table.hpp"

namespace oquz::programs {

// The module's own programs of this layer: the file programs and the file
// creator under both its names.
void register_module_programs(host::Runtime& runtime);
// One file program per row of the sibling file table.
void register_sibling_file_programs(host::Runtime& runtime);

}  // namespace oquz::programs
