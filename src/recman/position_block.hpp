// The 128-byte position block as the record manager fills it at an open
// (offsets from 0). It names a handle of this record manager; where the
// block stands on its file is kept with the handle, not in the block.
//
//    0   4  tag "RMH1" (a block that never held a handle lacks it)
//    4   8  instance of the record manager that issued the handle, binary
//   12   4  handle slot, binary
//   16   8  generation of the slot when the handle was issued, binary
//   24 104  binary zeros
//
// Binary fields are little-endian. A close clears the whole block to zeros;
// a block whose slot has since been released (its generation moved on), or
// that another record manager issued, is not open.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/layout.hpp"
#include "recman/status.hpp"

namespace oquz::recman {

struct PositionBlockLayout {
  static constexpr std::size_t kSize = kPositionBlockSize;
  static constexpr core::Field kTag{0, 4, core::Encoding::kText};
  static constexpr core::Field kInstance{4, 8, core::Encoding::kBinary};
  static constexpr core::Field kSlot{12, 4, core::Encoding::kBinary};
  static constexpr core::Field kGeneration{16, 8, core::Encoding::kBinary};
  static constexpr core::Field kFree{24, 104, core::Encoding::kBytes};
};
static_assert(core::contiguous({PositionBlockLayout::kTag, PositionBlockLayout::kInstance, PositionBlockLayout::kSlot,
                                PositionBlockLayout::kGeneration, PositionBlockLayout::kFree},
                               PositionBlockLayout::kSize));

struct HandleRef {
  std::uint64_t instance = 0;
  std::uint32_t slot = 0;
  std::uint64_t generation = 0;
};

void write_position_block(std::span<char, kPositionBlockSize> block, const HandleRef& ref);
void clear_position_block(std::span<char, kPositionBlockSize> block);
// nullopt when the block does not carry the tag.
std::optional<HandleRef> read_position_block(std::span<const char, kPositionBlockSize> block);

}  // namespace oquz::recman
