// The typed form of the record manager's nine-argument call. It calls the
// entry "_BTRV" by name through the host, exactly as a program's own
// nine-argument call would, and returns the status.
#pragma once

#include <cstdint>
#include <span>

#include "core/area.hpp"
#include "host/program.hpp"
#include "recman/status.hpp"

namespace oquz::recman {

struct BtrvArgs {
  std::uint16_t operation = 0;
  std::span<char, kPositionBlockSize> position;
  Area data;
  std::uint16_t data_length = 0;  // in and out
  Area key;
  std::int16_t key_number = 0;
  std::span<char, 15> client_area;
  std::span<char, 2> client_word;
};

// Sends the call on behalf of CALLER (whose return code it sets) through the
// call site of "_BTRV". data_length comes back as the record manager left it.
[[nodiscard]] Status btrv(host::Program& caller, host::CallSite& site, BtrvArgs& args);

}  // namespace oquz::recman
