// The accounting movement: one line of a journal entry, 404 bytes, the one
// layout of the module's accounting movement file, of the accounting
// module's journal-entry file and of each leg handed to the poster.
//
//   0 company X(4)           4 currency X(3)        7 code X(3)
//  10 office X(3)           13 origin 1 X(3)       16 origin 2 X(3)
//  19 date 9(8)             27 voucher type X(1)   28 voucher number 9(6)
//  34 account X(30)         64 auxiliary X(4)      68 side X(1) (1 debit,
//                                                     2 credit, 3 voided)
//  69 description X(35)    104 amount S9(13)V99 packed
// 112 second amount S9(13)V99 packed             120 auxiliary 2 X(4)
// 124 9(10)  134 9(10)  144 9(7)  151 X(20)  171 9(10)
// 181 user code 9(8) packed                      186 savings account X(17)
// 203 X(3)  206 X(20)      226 extra code X(3)    229 extra number 1 9(3)
// 232 extra number 2 9(6)  238 extra text X(25)   263 X(125)
// 388 stamp code 9(8) packed                     393 time 9(8) packed
// 398 record flag X(1)     399 process date 9(8) packed
//
// Key path 0 is the record's first 69 bytes; the seven key buffers that
// follow the record in a call have the sizes of kKeyBufferSizes.
#pragma once

#include <array>
#include <cstddef>

#include "core/layout.hpp"

namespace oquz::programs {

struct AccountingMovementRecord {
  using Field = core::Field;
  using Encoding = core::Encoding;
  static constexpr std::size_t kSize = 404;

  static constexpr Field kMovementCompany{0, 4, Encoding::kText};
  static constexpr Field kMovementCurrency{4, 3, Encoding::kText};
  static constexpr Field kMovementCode{7, 3, Encoding::kText};
  static constexpr Field kMovementOffice{10, 3, Encoding::kText};
  static constexpr Field kMovementOrigin1{13, 3, Encoding::kText};
  static constexpr Field kMovementOrigin2{16, 3, Encoding::kText};
  static constexpr Field kMovementDate{19, 8, Encoding::kDigits};
  static constexpr Field kVoucherType{27, 1, Encoding::kText};
  static constexpr Field kVoucherNumber{28, 6, Encoding::kDigits};
  static constexpr Field kMovementAccount{34, 30, Encoding::kText};
  static constexpr Field kMovementAuxiliary{64, 4, Encoding::kText};
  static constexpr Field kMovementSide{68, 1, Encoding::kText};
  static constexpr Field kMovementDescription{69, 35, Encoding::kText};
  static constexpr Field kMovementAmount{104, 8, Encoding::kSignedPacked};
  static constexpr Field kMovementSecondAmount{112, 8, Encoding::kSignedPacked};
  static constexpr Field kMovementAuxiliary2{120, 4, Encoding::kText};
  static constexpr Field kFiller124{124, 10, Encoding::kDigits};
  static constexpr Field kFiller134{134, 10, Encoding::kDigits};
  static constexpr Field kFiller144{144, 7, Encoding::kDigits};
  static constexpr Field kFiller151{151, 20, Encoding::kText};
  static constexpr Field kFiller171{171, 10, Encoding::kDigits};
  static constexpr Field kMovementUserCode{181, 5, Encoding::kPacked};
  static constexpr Field kMovementSavingsAccount{186, 17, Encoding::kText};
  static constexpr Field kFiller203{203, 3, Encoding::kText};
  static constexpr Field kFiller206{206, 20, Encoding::kText};
  static constexpr Field kMovementExtraCode{226, 3, Encoding::kText};
  static constexpr Field kMovementExtraNumber1{229, 3, Encoding::kDigits};
  static constexpr Field kMovementExtraNumber2{232, 6, Encoding::kDigits};
  static constexpr Field kMovementExtraText{238, 25, Encoding::kText};
  static constexpr Field kFiller263{263, 125, Encoding::kText};
  static constexpr Field kMovementStampCode{388, 5, Encoding::kPacked};
  static constexpr Field kMovementTime{393, 5, Encoding::kPacked};
  static constexpr Field kMovementRecordFlag{398, 1, Encoding::kText};
  static constexpr Field kMovementProcessDate{399, 5, Encoding::kPacked};

  // Key path 0: company to side, the record's first 69 bytes.
  static constexpr Field kPrimaryKey{0, 69, Encoding::kBytes};
  // The key buffers of key paths 1 to 7, in key-number order.
  static constexpr std::array<std::size_t, 7> kKeyBufferSizes{66, 69, 66, 66, 57, 65, 74};
  // Amounts carry two decimals.
  static constexpr int kAmountScale = 2;
};

static_assert(core::contiguous(
    {AccountingMovementRecord::kMovementCompany, AccountingMovementRecord::kMovementCurrency,
     AccountingMovementRecord::kMovementCode, AccountingMovementRecord::kMovementOffice,
     AccountingMovementRecord::kMovementOrigin1, AccountingMovementRecord::kMovementOrigin2,
     AccountingMovementRecord::kMovementDate, AccountingMovementRecord::kVoucherType,
     AccountingMovementRecord::kVoucherNumber, AccountingMovementRecord::kMovementAccount,
     AccountingMovementRecord::kMovementAuxiliary, AccountingMovementRecord::kMovementSide,
     AccountingMovementRecord::kMovementDescription, AccountingMovementRecord::kMovementAmount,
     AccountingMovementRecord::kMovementSecondAmount, AccountingMovementRecord::kMovementAuxiliary2,
     AccountingMovementRecord::kFiller124, AccountingMovementRecord::kFiller134,
     AccountingMovementRecord::kFiller144, AccountingMovementRecord::kFiller151,
     AccountingMovementRecord::kFiller171, AccountingMovementRecord::kMovementUserCode,
     AccountingMovementRecord::kMovementSavingsAccount, AccountingMovementRecord::kFiller203,
     AccountingMovementRecord::kFiller206, AccountingMovementRecord::kMovementExtraCode,
     AccountingMovementRecord::kMovementExtraNumber1, AccountingMovementRecord::kMovementExtraNumber2,
     AccountingMovementRecord::kMovementExtraText, AccountingMovementRecord::kFiller263,
     AccountingMovementRecord::kMovementStampCode, AccountingMovementRecord::kMovementTime,
     AccountingMovementRecord::kMovementRecordFlag, AccountingMovementRecord::kMovementProcessDate},
    AccountingMovementRecord::kSize));
static_assert(AccountingMovementRecord::kPrimaryKey.end() == AccountingMovementRecord::kMovementSide.end());

}  // namespace oquz::programs
