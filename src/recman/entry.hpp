// The record manager's entry "_BTRV" in the host: the nine-argument call
// (operation, status, position block, data buffer, data length, key buffer,
// key number, the two client fields; binary words little-endian), and the
// end-of-run step that rolls back a transaction that a run left open.
#pragma once

#include "host/runtime.hpp"
#include "recman/record_manager.hpp"

namespace oquz::recman {

inline constexpr const char* kEntryName = "_BTRV";

// Registers "_BTRV" on RUNTIME, running on MANAGER (which must outlive it).
void register_record_manager(host::Runtime& runtime, RecordManager& manager);

}  // namespace oquz::recman
