// Two small services every report program carries at its start and end:
//
// - CHECK-DORMANT-SWITCH, performed once at the start of a run: it compares
//   CA-DORMANT-SWITCH with "2" and does nothing on either branch, so it
//   only reads the common area;
// - RECORD-COUNTERS: four 9(7) counters of a program's own record writes,
//   set to "0000000" by RESET-RECORD-COUNTERS at the end of a run. A program
//   that writes adds 1 to one of them after each successful write; nothing
//   reads them, and each keeps its seven digits (9999999 + 1 is 0000000).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/area.hpp"
#include "core/common_area.hpp"
#include "core/layout.hpp"

namespace oquz::frame {

inline void check_dormant_switch(ConstArea common) {
  // Neither answer changes anything.
  [[maybe_unused]] const bool dormant = core::at(common, core::ca::kDormantSwitch)[0] == '2';
}

class RecordCounters {
 public:
  static constexpr std::size_t kCount = 4;
  static constexpr std::uint32_t kModulus = 10'000'000;  // seven digits

  // RESET-RECORD-COUNTERS.
  void reset() { counters_.fill(0); }
  // One more write counted by counter WHICH (0 to 3).
  void add_one(std::size_t which) { counters_.at(which) = (counters_.at(which) + 1) % kModulus; }
  std::uint32_t value(std::size_t which) const { return counters_.at(which); }

 private:
  std::array<std::uint32_t, kCount> counters_{};
};

}  // namespace oquz::frame
