// Reading and writing the position block's handle.
#include "recman/position_block.hpp"

#include <algorithm>
#include <string_view>

#include "core/encoding.hpp"

namespace oquz::recman {
namespace {

constexpr std::string_view kTag = "RMH1";
using L = PositionBlockLayout;

// The low half goes first, which with little-endian halves gives one little-endian 8-byte number:
// 0x100000002 is stored as 02 00 00 00 01 00 00 00.
void write_u64(Area field, std::uint64_t value) {
  core::write_u32(field.subspan(0, 4), static_cast<std::uint32_t>(value));
  core::write_u32(field.subspan(4, 4), static_cast<std::uint32_t>(value >> 32));
}

// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
std::uint64_t read_u64(ConstArea field) {
  return core::read_u32(field.subspan(0, 4)) | (std::uint64_t{core::read_u32(field.subspan(4, 4))} << 32);
}

}  // namespace

// Zeroing first keeps leftovers of the caller's block out of the free bytes.
void write_position_block(std::span<char, kPositionBlockSize> block, const HandleRef& ref) {
  const Area area(block);
  std::fill(area.begin(), area.end(), '\0');
  core::write_text(core::at(area, L::kTag), kTag);
  write_u64(core::at(area, L::kInstance), ref.instance);
  core::write_u32(core::at(area, L::kSlot), ref.slot);
  write_u64(core::at(area, L::kGeneration), ref.generation);
}

void clear_position_block(std::span<char, kPositionBlockSize> block) { std::fill(block.begin(), block.end(), '\0'); }

// Checks the tag alone; whether instance, slot and generation still name an open handle is for the
// record manager's lookup to decide. A cleared block fails here.
std::optional<HandleRef> read_position_block(std::span<const char, kPositionBlockSize> block) {
  const ConstArea area(block);
  if (core::read_text(core::at(area, L::kTag)) != kTag) return std::nullopt;
  return HandleRef{read_u64(core::at(area, L::kInstance)), core::read_u32(core::at(area, L::kSlot)),
                   read_u64(core::at(area, L::kGeneration))};
}

}  // namespace oquz::recman
