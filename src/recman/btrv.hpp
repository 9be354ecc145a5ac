// The typed form of the record manager's nine-argument call. It calls the
// entry "_BTRV" by name through the host, exactly as a program's own
// nine-argument call would, and returns the status.
#pragma once

#include <cstdint>
#include <span>

#include "core/area.hpp"
#include "core/common_area.hpp"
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

// The caller's client fields in the common area (CA-BTR-CLIENT-AREA and
// CA-BTR-CLIENT-WORD), which every program passes in its calls.
inline std::span<char, 15> client_area(Area common) {
  static_assert(core::ca::kBtrClientArea.width == 15);
  return core::at(common, core::ca::kBtrClientArea).first<15>();
}
inline std::span<char, 2> client_word(Area common) {
  static_assert(core::ca::kBtrClientWord.width == 2);
  return core::at(common, core::ca::kBtrClientWord).first<2>();
}

// Sends the call on behalf of CALLER (whose return code it sets) through the
// call site of "_BTRV". data_length comes back as the record manager left it.
[[nodiscard]] Status btrv(host::Program& caller, host::CallSite& site, BtrvArgs& args);

// The same call, sent again while another process holds the record, the file
// or the store (84, 85), within the installation's retry bound: the call of
// the platform on its own behalf (a create, an open, a spool write), which
// has no caller to hand the lock to. Answers the last status, the one given
// up on if any.
[[nodiscard]] Status btrv_waiting(host::Program& caller, host::CallSite& site, BtrvArgs& args);

}  // namespace oquz::recman
