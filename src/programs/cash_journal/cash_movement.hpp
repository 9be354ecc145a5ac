// CASH-MOVEMENT-RECORD: one movement of the cash desks, 279 bytes, as the
// cash movement file (OQUZA10) holds it. The operations module of the suite
// writes these records; the cash journal only reads them and changes its own
// copy (amounts, sub-code, income/expense flag).
//
//   0 company (4)            4 office (3)             7 date YYYYMMDD (8)
//   15 cashier (8)           23 currency (3)          26 class (3)
//   29 sub-code (2)          31 income/expense (1)    32 operation code (3)
//   35 credit reference (7)  42 operation type (4)    46 concept (4)
//   50 instrument (1)        51 reference A 9(4)      55 reference B 9(6)
//   61 savings office (3)    64 client (8)            72 (1)
//   73 receipt number (6)    79 export data 1 (8)     87 export data 2 (8)
//   95 description (25)      120 bank (3)             123 account (20)
//   143 cheque (10)          153 amounts 1 to 14, packed S9(15), 8 bytes each
//   265 (9)                  274 trailing number, packed (5)
//
// Class views of the same bytes: in class "003" offsets 65-72 are the
// savings account number; in class "006" offsets 66-71 the third part of
// the transfer reference.
#pragma once

#include <array>
#include <cstddef>

#include "core/layout.hpp"

namespace oquz::programs {

struct CashMovementRecord {
  using Field = core::Field;
  using Encoding = core::Encoding;
  static constexpr std::size_t kSize = 279;
  static constexpr std::size_t kAmountCount = 14;

  static constexpr Field kCompany{0, 4, Encoding::kText};
  static constexpr Field kOffice{4, 3, Encoding::kText};
  static constexpr Field kDate{7, 8, Encoding::kDigits};
  static constexpr Field kCashier{15, 8, Encoding::kText};
  static constexpr Field kCurrency{23, 3, Encoding::kText};
  static constexpr Field kClass{26, 3, Encoding::kText};
  static constexpr Field kSubCode{29, 2, Encoding::kText};
  static constexpr Field kInOut{31, 1, Encoding::kText};
  static constexpr Field kOperationCode{32, 3, Encoding::kText};
  static constexpr Field kCreditReference{35, 7, Encoding::kText};
  static constexpr Field kOperationType{42, 4, Encoding::kText};
  static constexpr Field kConcept{46, 4, Encoding::kText};
  static constexpr Field kInstrument{50, 1, Encoding::kText};
  static constexpr Field kRefA{51, 4, Encoding::kDigits};
  static constexpr Field kRefB{55, 6, Encoding::kDigits};
  static constexpr Field kSavingsOffice{61, 3, Encoding::kText};
  static constexpr Field kClient{64, 8, Encoding::kText};
  static constexpr Field kFiller72{72, 1, Encoding::kText};
  static constexpr Field kReceiptNumber{73, 6, Encoding::kText};
  static constexpr Field kExportData1{79, 8, Encoding::kText};
  static constexpr Field kExportData2{87, 8, Encoding::kText};
  static constexpr Field kDescription{95, 25, Encoding::kText};
  static constexpr Field kBank{120, 3, Encoding::kText};
  static constexpr Field kAccount{123, 20, Encoding::kText};
  static constexpr Field kCheque{143, 10, Encoding::kText};
  static constexpr Field kAmount1{153, 8, Encoding::kSignedPacked};
  static constexpr Field kAmount2{161, 8, Encoding::kSignedPacked};
  static constexpr Field kAmount3{169, 8, Encoding::kSignedPacked};
  static constexpr Field kAmount4{177, 8, Encoding::kSignedPacked};
  static constexpr Field kAmount5{185, 8, Encoding::kSignedPacked};
  static constexpr Field kAmount6{193, 8, Encoding::kSignedPacked};
  static constexpr Field kAmount7{201, 8, Encoding::kSignedPacked};
  static constexpr Field kAmount8{209, 8, Encoding::kSignedPacked};
  static constexpr Field kAmount9{217, 8, Encoding::kSignedPacked};
  static constexpr Field kAmount10{225, 8, Encoding::kSignedPacked};
  static constexpr Field kAmount11{233, 8, Encoding::kSignedPacked};
  static constexpr Field kAmount12{241, 8, Encoding::kSignedPacked};
  static constexpr Field kAmount13{249, 8, Encoding::kSignedPacked};
  static constexpr Field kAmount14{257, 8, Encoding::kSignedPacked};
  static constexpr Field kFiller265{265, 9, Encoding::kText};
  static constexpr Field kTrailingNumber{274, 5, Encoding::kPacked};

  // Class views.
  static constexpr Field kSavingsNumber{65, 8, Encoding::kText};  // class "003"
  static constexpr Field kRefC{66, 6, Encoding::kText};           // class "006"

  // Amounts 1 to 14 in order (index 0 is amount 1).
  static constexpr std::array<Field, kAmountCount> kAmounts{kAmount1, kAmount2,  kAmount3,  kAmount4, kAmount5,
                                                            kAmount6, kAmount7,  kAmount8,  kAmount9, kAmount10,
                                                            kAmount11, kAmount12, kAmount13, kAmount14};

  // The bytes that key the movement in the file (the primary key) and in
  // the voucher-number look-up.
  static constexpr Field kPrimaryKey{0, 79, Encoding::kBytes};
  // The amounts' scale: every amount has two implied decimals.
  static constexpr int kAmountScale = 2;
};

static_assert(core::contiguous(
    {CashMovementRecord::kCompany,        CashMovementRecord::kOffice,        CashMovementRecord::kDate,
     CashMovementRecord::kCashier,        CashMovementRecord::kCurrency,      CashMovementRecord::kClass,
     CashMovementRecord::kSubCode,        CashMovementRecord::kInOut,         CashMovementRecord::kOperationCode,
     CashMovementRecord::kCreditReference, CashMovementRecord::kOperationType, CashMovementRecord::kConcept,
     CashMovementRecord::kInstrument,     CashMovementRecord::kRefA,          CashMovementRecord::kRefB,
     CashMovementRecord::kSavingsOffice,  CashMovementRecord::kClient,        CashMovementRecord::kFiller72,
     CashMovementRecord::kReceiptNumber,  CashMovementRecord::kExportData1,   CashMovementRecord::kExportData2,
     CashMovementRecord::kDescription,    CashMovementRecord::kBank,          CashMovementRecord::kAccount,
     CashMovementRecord::kCheque,         CashMovementRecord::kAmount1,       CashMovementRecord::kAmount2,
     CashMovementRecord::kAmount3,        CashMovementRecord::kAmount4,       CashMovementRecord::kAmount5,
     CashMovementRecord::kAmount6,        CashMovementRecord::kAmount7,       CashMovementRecord::kAmount8,
     CashMovementRecord::kAmount9,        CashMovementRecord::kAmount10,      CashMovementRecord::kAmount11,
     CashMovementRecord::kAmount12,       CashMovementRecord::kAmount13,      CashMovementRecord::kAmount14,
     CashMovementRecord::kFiller265,      CashMovementRecord::kTrailingNumber},
    CashMovementRecord::kSize));
static_assert(core::fits<CashMovementRecord>(CashMovementRecord::kSavingsNumber));
static_assert(CashMovementRecord::kSavingsNumber.end() == CashMovementRecord::kFiller72.end());

}  // namespace oquz::programs
