// The records of the suite's files that more than one report program reads
// for its name look-ups (and, for the voucher types, the definitive run's
// voucher numbers), as far as the programs set and read them: each record's
// size, the key buffers its file program is called with, and its fields.
#pragma once

#include <array>
#include <cstddef>

#include "core/layout.hpp"

namespace oquz::programs {

// FDULA15, the currency names (56 bytes, key buffer 24): company and
// currency are the key, the currency's name follows them.
//
//   0 company X(4)   4 currency X(3)   7 name X(20)
struct CurrencyNameRecord {
  using Field = core::Field;
  using Encoding = core::Encoding;
  static constexpr std::size_t kSize = 56;
  static constexpr std::size_t kKeyBufferSize = 24;

  static constexpr Field kCompany{0, 4, Encoding::kText};
  static constexpr Field kCurrency{4, 3, Encoding::kText};
  static constexpr Field kName{7, 20, Encoding::kText};
};

static_assert(core::all_fit(CurrencyNameRecord::kSize,
                            {CurrencyNameRecord::kCompany, CurrencyNameRecord::kCurrency, CurrencyNameRecord::kName}));
static_assert(core::disjoint({CurrencyNameRecord::kCompany, CurrencyNameRecord::kCurrency, CurrencyNameRecord::kName}));

// SVEBA10, the operators and cash boxes (91 bytes, key buffer 35): the
// operator's code is the key (the cashier of a cash movement, the cash box
// of an accounting movement), the operator's name follows it.
//
//   0 operator code 9(8)   8 name X(35)
struct CashBoxRecord {
  using Field = core::Field;
  using Encoding = core::Encoding;
  static constexpr std::size_t kSize = 91;
  static constexpr std::size_t kKeyBufferSize = 35;

  static constexpr Field kOperatorCode{0, 8, Encoding::kDigits};
  static constexpr Field kName{8, 35, Encoding::kText};
};

static_assert(core::all_fit(CashBoxRecord::kSize, {CashBoxRecord::kOperatorCode, CashBoxRecord::kName}));
static_assert(core::disjoint({CashBoxRecord::kOperatorCode, CashBoxRecord::kName}));

// FDULA01, the chart of accounts (213 bytes, key buffers 73 and 40):
// company and account are the key, the account's name follows them.
//
//   0 company X(4)   4 account X(30)   34 name X(40)
struct AccountNameRecord {
  using Field = core::Field;
  using Encoding = core::Encoding;
  static constexpr std::size_t kSize = 213;
  static constexpr std::array<std::size_t, 2> kKeyBufferSizes{73, 40};

  static constexpr Field kCompany{0, 4, Encoding::kText};
  static constexpr Field kAccount{4, 30, Encoding::kText};
  static constexpr Field kName{34, 40, Encoding::kText};
};

static_assert(core::all_fit(AccountNameRecord::kSize,
                            {AccountNameRecord::kCompany, AccountNameRecord::kAccount, AccountNameRecord::kName}));
static_assert(core::disjoint({AccountNameRecord::kCompany, AccountNameRecord::kAccount, AccountNameRecord::kName}));

// FDULA06, the voucher types (73 bytes, key buffer 5): company, office,
// year and voucher type are the record's key, the type's name and the last
// voucher number given follow them. Its key path 1 is company and voucher
// type, set in the key buffer.
//
//   0 company X(4)   4 office X(3)   7 year X(4)   11 voucher type X(1)
//  12 name X(18)    49 last voucher number pk(4)
struct VoucherTypeRecord {
  using Field = core::Field;
  using Encoding = core::Encoding;
  static constexpr std::size_t kSize = 73;
  static constexpr std::size_t kKeyBufferSize = 5;

  static constexpr Field kCompany{0, 4, Encoding::kText};
  static constexpr Field kOffice{4, 3, Encoding::kText};
  static constexpr Field kYear{7, 4, Encoding::kText};
  static constexpr Field kVoucherType{11, 1, Encoding::kText};
  static constexpr Field kName{12, 18, Encoding::kText};
  static constexpr Field kLastVoucherNumber{49, 4, Encoding::kPacked};
};

static_assert(core::all_fit(VoucherTypeRecord::kSize,
                            {VoucherTypeRecord::kCompany, VoucherTypeRecord::kOffice, VoucherTypeRecord::kYear,
                             VoucherTypeRecord::kVoucherType, VoucherTypeRecord::kName,
                             VoucherTypeRecord::kLastVoucherNumber}));
static_assert(core::disjoint({VoucherTypeRecord::kCompany, VoucherTypeRecord::kOffice, VoucherTypeRecord::kYear,
                              VoucherTypeRecord::kVoucherType, VoucherTypeRecord::kName,
                              VoucherTypeRecord::kLastVoucherNumber}));

}  // namespace oquz::programs
