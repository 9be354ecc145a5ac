// The record manager's operation numbers and key flags that every program
// keeps as constants, in the table's order: the operations 21, 19, 1, 14, 4,
// 20, 16, 23, 18, 5, 8, 9, 13, 10, 11, 12, 6, 22, 7, 2, 0, 17, 15, 28, 27,
// 24, 3, then the key flags 4, 8, 1, 2, 16, 32.
//
// Use: take the fixed operation a program sends from the named entries
// (opcode::kOpen, opcode::kInsert, ...) and the key flags of a file's
// create specification from opcode::kKeyDuplicates, kKeyModifiable, kKeySegmented.
// Every entry is a 2-byte number; where a call passes it by reference, write
// it little-endian into a 2-byte area (core::write_u16).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace oquz::frame::opcode {

inline constexpr std::array<std::uint16_t, 33> kTable{
    21, 19, 1,  14, 4,  20, 16, 23, 18, 5, 8, 9, 13, 10, 11, 12, 6,
    22, 7,  2,  0,  17, 15, 28, 27, 24, 3, 4, 8, 1,  2,  16, 32,
};

// Number of operation entries; the key flags follow them.
inline constexpr std::size_t kOperationEntries = 27;

// The entries the module reads.
inline constexpr std::uint16_t kAbortTransaction = kTable[0];
inline constexpr std::uint16_t kClose = kTable[2];
inline constexpr std::uint16_t kCreate = kTable[3];
inline constexpr std::uint16_t kDelete = kTable[4];
inline constexpr std::uint16_t kEndTransaction = kTable[5];
inline constexpr std::uint16_t kGetEqual = kTable[9];
inline constexpr std::uint16_t kGetGreaterOrEqual = kTable[11];
inline constexpr std::uint16_t kGetNext = kTable[16];
inline constexpr std::uint16_t kInsert = kTable[19];
inline constexpr std::uint16_t kOpen = kTable[20];
inline constexpr std::uint16_t kUnlock = kTable[24];
inline constexpr std::uint16_t kUpdate = kTable[26];

// Key flags of a create specification.
inline constexpr std::uint16_t kKeyDuplicates = kTable[29];
inline constexpr std::uint16_t kKeyModifiable = kTable[30];
inline constexpr std::uint16_t kKeySegmented = kTable[31];

static_assert(kAbortTransaction == 21 && kClose == 1 && kCreate == 14 && kEndTransaction == 20);
static_assert(kDelete == 4 && kGetNext == 6 && kGetGreaterOrEqual == 9);
static_assert(kGetEqual == 5 && kInsert == 2 && kOpen == 0 && kUnlock == 27 && kUpdate == 3);
static_assert(kKeyDuplicates == 1 && kKeyModifiable == 2 && kKeySegmented == 16);

}  // namespace oquz::frame::opcode
