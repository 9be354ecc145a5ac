// CASH-EXPORT-RECORD: one exported cash movement, 308 bytes, a line of the
// cash journal's export file. The movement's own fields in an order of
// their own, its amounts as 15 display digits (two decimals, the sign
// overpunched on the last digit when negative), and the fields fetched from
// the savings, credit and foreign-currency modules' records.
//
//   0 company (4)           4 office (3)            7 date (8)
//   15 cashier (8)          23 currency (3)         26 income/expense (1)
//   27 operation code (3)   30 credit reference 1-3 (3)
//   33 credit reference 4-7 (4)                     37 concept (4)
//   41 reference A (4)      45 reference B (6)      51 movement 61-72 (12)
//   63 export data 2 (8)    71 receipt (6)          77 operation type (4)
//   81 class (3)            84 sub-code (2)         86 instrument (1)
//   87 export data 1 (8)    95 description (25)     120 bank (3)
//   123 account (20)        143 cheque (10)         153 cheque code (4)
//   157 amount 1 (15)       172 amounts 2-14 (15)   187 amount 3 (15)
//   202 exchange amount (15)                        217 number (8, ZZZZZZZZ)
//   225 savings code (2, ZZ)                        227 savings text (15)
//   242 trailing number (8) 250 exchange code (2)   252 exchange reference (18)
//   270 exchange name (30)  300 exchange flag (1)   301 operation (6)
//   307 (1)
#pragma once

#include <cstddef>

#include "core/layout.hpp"

namespace oquz::programs {

struct CashExportRecord {
  using Field = core::Field;
  using Encoding = core::Encoding;
  static constexpr std::size_t kSize = 308;

  static constexpr Field kCompany{0, 4, Encoding::kText};
  static constexpr Field kOffice{4, 3, Encoding::kText};
  static constexpr Field kDate{7, 8, Encoding::kText};
  static constexpr Field kCashier{15, 8, Encoding::kText};
  static constexpr Field kCurrency{23, 3, Encoding::kText};
  static constexpr Field kInOut{26, 1, Encoding::kText};
  static constexpr Field kOperationCode{27, 3, Encoding::kText};
  static constexpr Field kCreditReference1{30, 3, Encoding::kText};
  static constexpr Field kCreditReference2{33, 4, Encoding::kText};
  static constexpr Field kConcept{37, 4, Encoding::kText};
  static constexpr Field kRefA{41, 4, Encoding::kText};
  static constexpr Field kRefB{45, 6, Encoding::kText};
  static constexpr Field kSavingsAccount{51, 12, Encoding::kText};
  static constexpr Field kExportData2{63, 8, Encoding::kText};
  static constexpr Field kReceiptNumber{71, 6, Encoding::kText};
  static constexpr Field kOperationType{77, 4, Encoding::kText};
  static constexpr Field kClass{81, 3, Encoding::kText};
  static constexpr Field kSubCode{84, 2, Encoding::kText};
  static constexpr Field kInstrument{86, 1, Encoding::kText};
  static constexpr Field kExportData1{87, 8, Encoding::kText};
  static constexpr Field kDescription{95, 25, Encoding::kText};
  static constexpr Field kBank{120, 3, Encoding::kText};
  static constexpr Field kAccount{123, 20, Encoding::kText};
  static constexpr Field kCheque{143, 10, Encoding::kText};
  static constexpr Field kChequeCode{153, 4, Encoding::kText};
  static constexpr Field kAmount1{157, 15, Encoding::kSignedDigits};
  static constexpr Field kAmount2{172, 15, Encoding::kSignedDigits};
  static constexpr Field kAmount3{187, 15, Encoding::kSignedDigits};
  static constexpr Field kExchangeAmount{202, 15, Encoding::kSignedDigits};
  static constexpr Field kNumber{217, 8, Encoding::kText};
  static constexpr Field kSavingsCode{225, 2, Encoding::kText};
  static constexpr Field kSavingsText{227, 15, Encoding::kText};
  static constexpr Field kTrailingNumber{242, 8, Encoding::kDigits};
  static constexpr Field kExchangeCode{250, 2, Encoding::kText};
  static constexpr Field kExchangeReference{252, 18, Encoding::kText};
  static constexpr Field kExchangeName{270, 30, Encoding::kText};
  static constexpr Field kExchangeFlag{300, 1, Encoding::kText};
  static constexpr Field kOperation{301, 6, Encoding::kText};
  static constexpr Field kFiller307{307, 1, Encoding::kText};
  // The exchange fields, 250 to 299.
  static constexpr Field kExchangeFields{250, 50, Encoding::kText};
};

static_assert(core::contiguous(
    {CashExportRecord::kCompany,         CashExportRecord::kOffice,          CashExportRecord::kDate,
     CashExportRecord::kCashier,         CashExportRecord::kCurrency,        CashExportRecord::kInOut,
     CashExportRecord::kOperationCode,   CashExportRecord::kCreditReference1, CashExportRecord::kCreditReference2,
     CashExportRecord::kConcept,         CashExportRecord::kRefA,            CashExportRecord::kRefB,
     CashExportRecord::kSavingsAccount,  CashExportRecord::kExportData2,     CashExportRecord::kReceiptNumber,
     CashExportRecord::kOperationType,   CashExportRecord::kClass,           CashExportRecord::kSubCode,
     CashExportRecord::kInstrument,      CashExportRecord::kExportData1,     CashExportRecord::kDescription,
     CashExportRecord::kBank,            CashExportRecord::kAccount,         CashExportRecord::kCheque,
     CashExportRecord::kChequeCode,      CashExportRecord::kAmount1,         CashExportRecord::kAmount2,
     CashExportRecord::kAmount3,         CashExportRecord::kExchangeAmount,  CashExportRecord::kNumber,
     CashExportRecord::kSavingsCode,     CashExportRecord::kSavingsText,     CashExportRecord::kTrailingNumber,
     CashExportRecord::kExchangeCode,    CashExportRecord::kExchangeReference, CashExportRecord::kExchangeName,
     CashExportRecord::kExchangeFlag,    CashExportRecord::kOperation,       CashExportRecord::kFiller307},
    CashExportRecord::kSize));

}  // namespace oquz::programs
