// The capture file of the accounting module's poster stand-in FDULR04: one
// record per posting request, in the order the requests came, kept as a
// record file of the store (code FDULX04) that tests and `oquz dump FDULX04`
// read. It is written inside the caller's run transaction, so the requests
// of a run that is aborted are not kept either.
//
// PostingCaptureRecord, 438 bytes (key: the request number, bytes 0-7):
//     0    8  request number, digits (1 for the store's first request)
//     8  404  the entry leg (argument 2)
//   412    2  argument 5, as passed (a binary high byte first)
//   414    4  argument 6 (the posting code)
//   418    4  argument 7
//   422    4  argument 14 (the posting code again)
//   426    4  argument 15
//   430    8  argument 16 (the program name for the accounting module)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/layout.hpp"

namespace oquz::suite {

struct PostingCaptureRecord {
  using Field = core::Field;
  using Encoding = core::Encoding;
  static constexpr std::size_t kSize = 438;
  static constexpr std::uint16_t kKeySize = 8;
  static constexpr Field kRequestNumber{0, 8, Encoding::kDigits};
  static constexpr Field kLeg{8, 404, Encoding::kBytes};
  static constexpr Field kArgument5{412, 2, Encoding::kBytes};
  static constexpr Field kArgument6{414, 4, Encoding::kText};
  static constexpr Field kArgument7{418, 4, Encoding::kText};
  static constexpr Field kArgument14{422, 4, Encoding::kText};
  static constexpr Field kArgument15{426, 4, Encoding::kText};
  static constexpr Field kArgument16{430, 8, Encoding::kText};
};
static_assert(core::contiguous({PostingCaptureRecord::kRequestNumber, PostingCaptureRecord::kLeg,
                                PostingCaptureRecord::kArgument5, PostingCaptureRecord::kArgument6,
                                PostingCaptureRecord::kArgument7, PostingCaptureRecord::kArgument14,
                                PostingCaptureRecord::kArgument15, PostingCaptureRecord::kArgument16},
                               PostingCaptureRecord::kSize));

inline constexpr std::string_view kPostingCaptureCode = "FDULX04";
inline constexpr std::uint16_t kPostingCapturePageSize = 1024;

}  // namespace oquz::suite
