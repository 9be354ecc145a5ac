// The record manager's operation numbers and statuses, with their published
// numbers frozen.
#pragma once

#include <cstdint>

namespace oquz::recman {

// Gives names to the numbers that cross the nine-argument call: the operation that goes in, the
// status that comes out, and the modes an open carries in its key number. The values are the
// interface itself, so a new name must not renumber an old one.
enum class Op : std::uint16_t {
  kOpen = 0,
  kClose = 1,
  kInsert = 2,
  kUpdate = 3,
  kDelete = 4,
  kGetEqual = 5,
  kGetNext = 6,
  kGetPrevious = 7,
  kGetGreater = 8,
  kGetGreaterOrEqual = 9,
  kGetLess = 10,
  kGetLessOrEqual = 11,
  kGetFirst = 12,
  kGetLast = 13,
  kCreate = 14,
  kBeginTransaction = 19,
  kEndTransaction = 20,
  kAbortTransaction = 21,
  kUnlock = 27,
};

// Callers branch on some of these: the report spool retries writes on 84 and 85, and reads its
// control record again on 80.
enum class Status : std::uint16_t {
  kOk = 0,
  kInvalidOperation = 1,
  kIoError = 2,
  kNotOpen = 3,
  kNotFound = 4,
  kDuplicateKey = 5,
  kBadKeyNumber = 6,
  kNoCurrentRecord = 8,
  kEndOfFile = 9,
  kKeyNotModifiable = 10,
  kBadFileName = 11,
  kFileNotFound = 12,
  kDiskFull = 18,
  kKeyBufferTooShort = 21,
  kBufferTooShort = 22,
  kBadKeyCount = 26,
  kBadKeyPosition = 27,
  kBadRecordLength = 28,
  kBadKeyLength = 29,
  kTransactionActive = 37,
  kNoTransaction = 39,
  kReadOnly = 46,
  kFileExists = 59,
  kRecordChanged = 80,
  kRecordLocked = 84,
  kFileLocked = 85,
  kLostFile = 3006,
};

// Another process holds the record (84) or the store or the file (85) just
// now: the call may be sent again once it lets go.
constexpr bool is_busy(Status status) { return status == Status::kRecordLocked || status == Status::kFileLocked; }

// Open modes, sent in the key number of an open.
inline constexpr std::int16_t kOpenNormal = 0;
inline constexpr std::int16_t kOpenAccelerated = -1;
inline constexpr std::int16_t kOpenReadOnly = -2;

// In bytes; RecordManager::call() takes a span of exactly this length.
inline constexpr std::size_t kPositionBlockSize = 128;

}  // namespace oquz::recman
