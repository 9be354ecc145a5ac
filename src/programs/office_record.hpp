// The suite's office record (504 bytes, read through SVEBA05): the company
// and office are its key, the office's name follows them, and at 72 stands
// the office code that the accounting entries carry as their office. No
// other field is used by the module.
//
//   0 company X(4)   4 office X(3)   7 name X(25)   72 posting office X(3)
#pragma once

#include <cstddef>

#include "core/layout.hpp"

namespace oquz::programs {

struct OfficeRecord {
  using Field = core::Field;
  using Encoding = core::Encoding;
  static constexpr std::size_t kSize = 504;

  static constexpr Field kOfficeCompany{0, 4, Encoding::kText};
  static constexpr Field kOfficeCode{4, 3, Encoding::kText};
  static constexpr Field kOfficeName{7, 25, Encoding::kText};
  static constexpr Field kOfficePostingOffice{72, 3, Encoding::kText};
  // The key: company and office.
  static constexpr Field kOfficeKey{0, 7, Encoding::kText};
};

static_assert(core::all_fit(OfficeRecord::kSize,
                            {OfficeRecord::kOfficeCompany, OfficeRecord::kOfficeCode, OfficeRecord::kOfficeName,
                             OfficeRecord::kOfficePostingOffice}));
static_assert(core::disjoint({OfficeRecord::kOfficeCompany, OfficeRecord::kOfficeCode, OfficeRecord::kOfficeName,
                              OfficeRecord::kOfficePostingOffice}));

}  // namespace oquz::programs
