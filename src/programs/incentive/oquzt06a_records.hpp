// The records of the savings-incentive run: the module's four incentive
// records, the capitalisation record, the savings module's records that the
// run reads and writes (account, movement, product, new-balance line, term
// record), the day's rate records and the operations module's counter of
// operation numbers; and the builders of the records the run writes, each
// stamped with the writer's stamp taken from the common area and the clock.
//
// Formats: text X(n); display digits 9(n); pk8 = 8-byte signed packed
// S9(13)V99 (amounts, percentages); pk5 = 5-byte unsigned packed 9(8)
// (user code, stamp code, times HHMMSScc, dates YYYYMMDD).
//
// SAVINGS-ACCOUNT-KEY, 21 bytes (key of the savings account and of every
// incentive record):
//   0  4 company       4  3 office       7  3 savings product
//  10  3 currency ("000" national)      13  8 account number
//
// INCENTIVE-ACCOUNT-RECORD, 66 bytes (OQUZA05, key 0-20): 0 key 21; 21 X(45).
//
// INCENTIVE-PARAMETER-RECORD, 206 bytes (OQUZA04, key 0-9):
//   0  4 company              4  3 savings product       7  3 currency
//  10  8 PROGRAMME-START-DATE 18  1 -                    19  7 OPENING-MARKER-VALUE
//  26  8 OPENING-PERCENTAGE pk8                          34  4 -
//  38 30 first account (4 + 2 + 24)                      68  8 -
//  76  8 INCREASE-PERCENTAGE pk8                         84  4 term 9(4)
//  88 30 INCENTIVE-ACCOUNT-CODE (4 + 2 + 24)            118 21 -
// 139 30 third account (4 + 2 + 24)                     169 37 -
//
// INCENTIVE-BALANCE-RECORD, 113 bytes (OQUZA06, key 0-20):
//   0 21 key                  21  8 NEXT-PERIOD-START    29  8 OPENING-INCENTIVE-DATE
//  37  7 OPENING-MARKER       44  8 OPENING-PERCENTAGE-USED pk8
//  52  8 OPENING-INCENTIVE-TOTAL pk8                     60  8 PERIOD-END-BALANCE pk8
//  68  8 LAST-AVERAGE pk8     76  8 ACCUMULATED-INCENTIVE pk8
//  84  8 - pk8                92  5 user pk5             97  5 stamp pk5
// 102  5 time pk5            107  1 "1"                 108  5 date pk5
//
// INCENTIVE-HISTORY-RECORD, 97 bytes (OQUZA07, key 0-52):
//   0 21 key                  21  8 process date         29 13 movement reference
//  42  8 period date          50  3 HISTORY-TYPE         53  6 "000000"
//  59  6 operation number     65  8 incentive pk8        73  8 "00000000"
//  81  5 user pk5             86  5 stamp pk5            91  1 "1"
//  92  5 date pk5
//
// CAPITALIZATION-RECORD, 17 bytes: 9(3), 9(3), 9(3), 9(7), 9(1).
//
// SAVINGS-ACCOUNT-RECORD, 434 bytes (OBRUA02 / OBRUA110; the fields the run
// reads or sets, every other byte kept as read):
//   0 21 key                  21 40 ACCOUNT-HOLDER-NAME 122  8 ACCOUNT-OPENING-DATE
// 249  8 ACCOUNT-AMOUNT-1    265  8 ACCOUNT-BALANCE     273  8 ACCOUNT-AMOUNT-2
// 281  8 ACCOUNT-EXCLUSION-DATE X(8)                    289  8 ACCOUNT-AMOUNT-3
// 344  1 LINE-MARK           354  1 ACCOUNT-KIND        413  5 user pk5
// 418  5 stamp pk5           423  5 time pk5            428  1 "1"
// 429  5 date pk5
//
// SAVINGS-MOVEMENT-RECORD, 171 bytes (OBRUA04; key: account key, date, ...):
//   0 21 key                  21  8 SAVINGS-MOVEMENT-DATE 29  8 "00000001"
//  37  3 "000"                40  2 SAVINGS-MOVEMENT-CODE 42  1 "4"
//  43  8 "00000000"           51  6 OPERATION-NUMBER     57  3 "000"
//  60 20 spaces               80 10 spaces               90 15 spaces
// 105  8 SAVINGS-MOVEMENT-AMOUNT pk8                    113  8 "00000000"
// 121  8 process date        129 25 description         154  1 "1"
// 155  5 user pk5            160  5 stamp pk5           165  1 "1"
// 166  5 date pk5
//
// SAVINGS-PRODUCT-RECORD, 2155 bytes (OBRUA01): 0 company 4, 4 savings
// product 3, 7 currency 3; 1823, 1883, 1913 PRODUCT-ACCOUNT-A, -B, -C
// X(30) = 4 + 2 + 24; 1995 PRODUCT-LINE-CLASS X(1).
//
// RATE-RECORD, 41 bytes (FDULA16) and EXCHANGE-RATE-RECORD, 461 bytes
// (OWIBA01): key 0 company 4, 4 currency 3, 7 date 9(8).
//
// NEW-BALANCE-LINE-RECORD, 129 bytes (OBRUA06):
//   0 21 key                  21  8 movement date        29  8 "24595950"
//  37  3 office               40  2 movement code        42  1 "4"
//  43  6 "000000"             49  6 OPERATION-NUMBER     55  3 "000"
//  58 20 spaces               78 10 spaces               88  8 incentive pk8
//  96  8 new balance pk8     104  8 "00000000"          112  1 "1"
// 113  5 user pk5            118  5 stamp pk5           123  1 "1"
// 124  5 the computer's date YYMMDD pk5
//
// TERM-RECORD, 150 bytes (OBRUA05):
//   0 21 key                  21  8 term date            29  8 PERIOD-END-DATE
//  37  2 "00"                 39  2 "10"                 41  6 OPERATION-NUMBER
//  47  3 "000"                50 20 spaces               70 10 spaces
//  80  2 "00"                 82 15 spaces               97  8 incentive pk8
// 105 10 "0000000000"        115  8 "00000000"          123  6 "000000"
// 129  5 user pk5            134  5 stamp pk5           139  1 "1"
// 140  5 time pk5            145  5 date pk5
//
// OPERATION-NUMBER-RECORD, 37 bytes (OMYZA05, key 0-10):
//   0  4 company "0001"        4  3 -                     7  4 period 9(4)
//  11  6 OPERATION-NUMBER 9(6) 17  5 user pk5            22  5 stamp pk5
//  27  5 time pk5             32  5 date pk5
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/area.hpp"
#include "core/decimal.hpp"
#include "core/layout.hpp"

namespace oquz::programs {

using core::Encoding;
using core::Field;

struct SavingsAccountKey {
  static constexpr std::size_t kSize = 21;
  static constexpr Field kCompany{0, 4, Encoding::kText};
  static constexpr Field kOffice{4, 3, Encoding::kText};
  static constexpr Field kSavingsProduct{7, 3, Encoding::kText};
  static constexpr Field kCurrency{10, 3, Encoding::kText};
  static constexpr Field kAccountNumber{13, 8, Encoding::kText};
};
static_assert(core::contiguous({SavingsAccountKey::kCompany, SavingsAccountKey::kOffice,
                                SavingsAccountKey::kSavingsProduct, SavingsAccountKey::kCurrency,
                                SavingsAccountKey::kAccountNumber},
                               SavingsAccountKey::kSize));

// The key of a record that begins with the savings-account key.
inline constexpr Field kSavingsAccountKeyField{0, SavingsAccountKey::kSize, Encoding::kText};

// A 30-character accounting account: company, a two-character part and the
// account itself.
struct AccountingAccountCode {
  static constexpr std::size_t kSize = 30;
  static constexpr Field kCompany{0, 4, Encoding::kText};
  static constexpr Field kSection{4, 2, Encoding::kText};
  static constexpr Field kAccount{6, 24, Encoding::kText};
};
static_assert(core::contiguous(
    {AccountingAccountCode::kCompany, AccountingAccountCode::kSection, AccountingAccountCode::kAccount},
    AccountingAccountCode::kSize));

struct IncentiveAccountRecord {
  static constexpr std::size_t kSize = 66;
  static constexpr Field kSavingsAccountKey = kSavingsAccountKeyField;
  static constexpr Field kFiller021{21, 45, Encoding::kText};
};
static_assert(core::contiguous({IncentiveAccountRecord::kSavingsAccountKey, IncentiveAccountRecord::kFiller021},
                               IncentiveAccountRecord::kSize));

struct IncentiveParameterRecord {
  static constexpr std::size_t kSize = 206;
  static constexpr Field kKey{0, 10, Encoding::kText};
  static constexpr Field kCompany{0, 4, Encoding::kText};
  static constexpr Field kSavingsProduct{4, 3, Encoding::kText};
  static constexpr Field kCurrency{7, 3, Encoding::kText};
  static constexpr Field kProgrammeStartDate{10, 8, Encoding::kDigits};
  static constexpr Field kFiller018{18, 1, Encoding::kText};
  static constexpr Field kOpeningMarkerValue{19, 7, Encoding::kText};
  static constexpr Field kOpeningPercentage{26, 8, Encoding::kSignedPacked};
  static constexpr Field kFiller034{34, 4, Encoding::kText};
  static constexpr Field kFirstAccount{38, 30, Encoding::kText};
  static constexpr Field kFiller068{68, 8, Encoding::kBytes};
  static constexpr Field kIncreasePercentage{76, 8, Encoding::kSignedPacked};
  static constexpr Field kTerm{84, 4, Encoding::kDigits};
  static constexpr Field kIncentiveAccountCode{88, 30, Encoding::kText};
  static constexpr Field kFiller118{118, 21, Encoding::kText};
  static constexpr Field kThirdAccount{139, 30, Encoding::kText};
  static constexpr Field kFiller169{169, 37, Encoding::kText};
};
static_assert(core::contiguous(
    {IncentiveParameterRecord::kCompany, IncentiveParameterRecord::kSavingsProduct,
     IncentiveParameterRecord::kCurrency, IncentiveParameterRecord::kProgrammeStartDate,
     IncentiveParameterRecord::kFiller018, IncentiveParameterRecord::kOpeningMarkerValue,
     IncentiveParameterRecord::kOpeningPercentage, IncentiveParameterRecord::kFiller034,
     IncentiveParameterRecord::kFirstAccount, IncentiveParameterRecord::kFiller068,
     IncentiveParameterRecord::kIncreasePercentage, IncentiveParameterRecord::kTerm,
     IncentiveParameterRecord::kIncentiveAccountCode, IncentiveParameterRecord::kFiller118,
     IncentiveParameterRecord::kThirdAccount, IncentiveParameterRecord::kFiller169},
    IncentiveParameterRecord::kSize));

struct IncentiveBalanceRecord {
  static constexpr std::size_t kSize = 113;
  static constexpr Field kSavingsAccountKey = kSavingsAccountKeyField;
  static constexpr Field kNextPeriodStart{21, 8, Encoding::kDigits};
  static constexpr Field kOpeningIncentiveDate{29, 8, Encoding::kDigits};
  static constexpr Field kOpeningMarker{37, 7, Encoding::kText};
  static constexpr Field kOpeningPercentageUsed{44, 8, Encoding::kSignedPacked};
  static constexpr Field kOpeningIncentiveTotal{52, 8, Encoding::kSignedPacked};
  static constexpr Field kPeriodEndBalance{60, 8, Encoding::kSignedPacked};
  static constexpr Field kLastAverage{68, 8, Encoding::kSignedPacked};
  static constexpr Field kAccumulatedIncentive{76, 8, Encoding::kSignedPacked};
  static constexpr Field kFiller084{84, 8, Encoding::kSignedPacked};
  static constexpr Field kStampUser{92, 5, Encoding::kPacked};
  static constexpr Field kStampCode{97, 5, Encoding::kPacked};
  static constexpr Field kStampTime{102, 5, Encoding::kPacked};
  static constexpr Field kStampFlag{107, 1, Encoding::kText};
  static constexpr Field kStampDate{108, 5, Encoding::kPacked};

  // OPENING-MARKER of an account whose opening incentive is not granted.
  static constexpr std::string_view kMarkerNotGranted = "0000000";
};
static_assert(core::contiguous(
    {IncentiveBalanceRecord::kSavingsAccountKey, IncentiveBalanceRecord::kNextPeriodStart,
     IncentiveBalanceRecord::kOpeningIncentiveDate, IncentiveBalanceRecord::kOpeningMarker,
     IncentiveBalanceRecord::kOpeningPercentageUsed, IncentiveBalanceRecord::kOpeningIncentiveTotal,
     IncentiveBalanceRecord::kPeriodEndBalance, IncentiveBalanceRecord::kLastAverage,
     IncentiveBalanceRecord::kAccumulatedIncentive, IncentiveBalanceRecord::kFiller084,
     IncentiveBalanceRecord::kStampUser, IncentiveBalanceRecord::kStampCode, IncentiveBalanceRecord::kStampTime,
     IncentiveBalanceRecord::kStampFlag, IncentiveBalanceRecord::kStampDate},
    IncentiveBalanceRecord::kSize));

struct IncentiveHistoryRecord {
  static constexpr std::size_t kSize = 97;
  static constexpr std::size_t kKeySize = 53;
  static constexpr Field kSavingsAccountKey = kSavingsAccountKeyField;
  static constexpr Field kProcessDate{21, 8, Encoding::kDigits};
  static constexpr Field kMovementReference{29, 13, Encoding::kText};
  static constexpr Field kPeriodDate{42, 8, Encoding::kDigits};
  static constexpr Field kHistoryType{50, 3, Encoding::kText};
  static constexpr Field kFiller053{53, 6, Encoding::kDigits};
  static constexpr Field kOperationNumber{59, 6, Encoding::kDigits};
  static constexpr Field kIncentive{65, 8, Encoding::kSignedPacked};
  static constexpr Field kFiller073{73, 8, Encoding::kText};
  static constexpr Field kStampUser{81, 5, Encoding::kPacked};
  static constexpr Field kStampCode{86, 5, Encoding::kPacked};
  static constexpr Field kStampFlag{91, 1, Encoding::kText};
  static constexpr Field kStampDate{92, 5, Encoding::kPacked};

  static constexpr std::string_view kTypeOpening = "001";
  static constexpr std::string_view kTypeBalance = "002";
};
static_assert(core::contiguous(
    {IncentiveHistoryRecord::kSavingsAccountKey, IncentiveHistoryRecord::kProcessDate,
     IncentiveHistoryRecord::kMovementReference, IncentiveHistoryRecord::kPeriodDate,
     IncentiveHistoryRecord::kHistoryType, IncentiveHistoryRecord::kFiller053,
     IncentiveHistoryRecord::kOperationNumber, IncentiveHistoryRecord::kIncentive,
     IncentiveHistoryRecord::kFiller073, IncentiveHistoryRecord::kStampUser, IncentiveHistoryRecord::kStampCode,
     IncentiveHistoryRecord::kStampFlag, IncentiveHistoryRecord::kStampDate},
    IncentiveHistoryRecord::kSize));
static_assert(IncentiveHistoryRecord::kHistoryType.end() == IncentiveHistoryRecord::kKeySize);

// One line of the capitalisation file, and one entry of the table it is
// loaded into: five numeric fields.
struct CapitalizationRecord {
  static constexpr std::size_t kSize = 17;
  static constexpr Field kFiller000{0, 3, Encoding::kDigits};
  static constexpr Field kFiller003{3, 3, Encoding::kDigits};
  static constexpr Field kFiller006{6, 3, Encoding::kDigits};
  static constexpr Field kFiller009{9, 7, Encoding::kDigits};
  static constexpr Field kFiller016{16, 1, Encoding::kDigits};
  static constexpr std::array kFields{kFiller000, kFiller003, kFiller006, kFiller009, kFiller016};
};
static_assert(core::contiguous({CapitalizationRecord::kFiller000, CapitalizationRecord::kFiller003,
                                CapitalizationRecord::kFiller006, CapitalizationRecord::kFiller009,
                                CapitalizationRecord::kFiller016},
                               CapitalizationRecord::kSize));

struct SavingsAccountRecord {
  static constexpr std::size_t kSize = 434;
  static constexpr std::array<std::size_t, 6> kKeyBufferSizes{29, 12, 44, 24, 22, 21};
  static constexpr Field kSavingsAccountKey = kSavingsAccountKeyField;
  static constexpr Field kAccountHolderName{21, 40, Encoding::kText};
  static constexpr Field kAccountOpeningDate{122, 8, Encoding::kDigits};
  static constexpr Field kAccountAmount1{249, 8, Encoding::kSignedPacked};
  static constexpr Field kAccountBalance{265, 8, Encoding::kSignedPacked};
  static constexpr Field kAccountAmount2{273, 8, Encoding::kSignedPacked};
  static constexpr Field kAccountExclusionDate{281, 8, Encoding::kText};
  static constexpr Field kAccountAmount3{289, 8, Encoding::kSignedPacked};
  static constexpr Field kLineMark{344, 1, Encoding::kText};
  static constexpr Field kAccountKind{354, 1, Encoding::kText};
  static constexpr Field kStampUser{413, 5, Encoding::kPacked};
  static constexpr Field kStampCode{418, 5, Encoding::kPacked};
  static constexpr Field kStampTime{423, 5, Encoding::kPacked};
  static constexpr Field kStampFlag{428, 1, Encoding::kText};
  static constexpr Field kStampDate{429, 5, Encoding::kPacked};
};
static_assert(core::all_fit(SavingsAccountRecord::kSize, {SavingsAccountRecord::kStampDate}));
static_assert(SavingsAccountRecord::kStampDate.end() == SavingsAccountRecord::kSize);
static_assert(core::disjoint(
    {SavingsAccountRecord::kSavingsAccountKey, SavingsAccountRecord::kAccountHolderName,
     SavingsAccountRecord::kAccountOpeningDate, SavingsAccountRecord::kAccountAmount1,
     SavingsAccountRecord::kAccountBalance, SavingsAccountRecord::kAccountAmount2,
     SavingsAccountRecord::kAccountExclusionDate, SavingsAccountRecord::kAccountAmount3,
     SavingsAccountRecord::kLineMark, SavingsAccountRecord::kAccountKind, SavingsAccountRecord::kStampUser,
     SavingsAccountRecord::kStampCode, SavingsAccountRecord::kStampTime, SavingsAccountRecord::kStampFlag,
     SavingsAccountRecord::kStampDate}));

struct SavingsMovementRecord {
  static constexpr std::size_t kSize = 171;
  static constexpr std::array<std::size_t, 3> kKeyBufferSizes{48, 42, 42};
  static constexpr Field kSavingsAccountKey = kSavingsAccountKeyField;
  static constexpr Field kSavingsMovementDate{21, 8, Encoding::kDigits};
  static constexpr Field kFiller029{29, 8, Encoding::kText};
  static constexpr Field kFiller037{37, 3, Encoding::kText};
  static constexpr Field kSavingsMovementCode{40, 2, Encoding::kText};
  static constexpr Field kFiller042{42, 1, Encoding::kText};
  static constexpr Field kFiller043{43, 8, Encoding::kText};
  static constexpr Field kOperationNumber{51, 6, Encoding::kDigits};
  static constexpr Field kFiller057{57, 3, Encoding::kText};
  static constexpr Field kFiller060{60, 20, Encoding::kText};
  static constexpr Field kFiller080{80, 10, Encoding::kText};
  static constexpr Field kFiller090{90, 15, Encoding::kText};
  static constexpr Field kSavingsMovementAmount{105, 8, Encoding::kSignedPacked};
  static constexpr Field kFiller113{113, 8, Encoding::kText};
  static constexpr Field kProcessDate{121, 8, Encoding::kDigits};
  static constexpr Field kDescription{129, 25, Encoding::kText};
  static constexpr Field kFiller154{154, 1, Encoding::kText};
  static constexpr Field kStampUser{155, 5, Encoding::kPacked};
  static constexpr Field kStampCode{160, 5, Encoding::kPacked};
  static constexpr Field kStampFlag{165, 1, Encoding::kText};
  static constexpr Field kStampDate{166, 5, Encoding::kPacked};

  // Groups that the history record copies: the reference after the date
  // (bytes 29-41) and the user and stamp codes (bytes 155-164).
  static constexpr Field kMovementReference{29, 13, Encoding::kText};
  static constexpr Field kStampCodes{155, 10, Encoding::kBytes};

  // The code of the incentive movement, a credit.
  static constexpr std::string_view kIncentiveMovementCode = "01";
  static constexpr std::string_view kIncentiveDescription = "VESPADRINO COLMAR TUSCO";
};
static_assert(core::contiguous(
    {SavingsMovementRecord::kSavingsAccountKey, SavingsMovementRecord::kSavingsMovementDate,
     SavingsMovementRecord::kFiller029, SavingsMovementRecord::kFiller037, SavingsMovementRecord::kSavingsMovementCode,
     SavingsMovementRecord::kFiller042, SavingsMovementRecord::kFiller043, SavingsMovementRecord::kOperationNumber,
     SavingsMovementRecord::kFiller057, SavingsMovementRecord::kFiller060, SavingsMovementRecord::kFiller080,
     SavingsMovementRecord::kFiller090, SavingsMovementRecord::kSavingsMovementAmount,
     SavingsMovementRecord::kFiller113, SavingsMovementRecord::kProcessDate, SavingsMovementRecord::kDescription,
     SavingsMovementRecord::kFiller154, SavingsMovementRecord::kStampUser, SavingsMovementRecord::kStampCode,
     SavingsMovementRecord::kStampFlag, SavingsMovementRecord::kStampDate},
    SavingsMovementRecord::kSize));
static_assert(SavingsMovementRecord::kMovementReference.offset == SavingsMovementRecord::kFiller029.offset &&
              SavingsMovementRecord::kMovementReference.end() == SavingsMovementRecord::kSavingsMovementCode.end());
static_assert(SavingsMovementRecord::kStampCodes.offset == SavingsMovementRecord::kStampUser.offset &&
              SavingsMovementRecord::kStampCodes.end() == SavingsMovementRecord::kStampCode.end());

struct SavingsProductRecord {
  static constexpr std::size_t kSize = 2155;
  static constexpr std::size_t kKeyBufferSize = 10;
  static constexpr Field kKey{0, 10, Encoding::kText};
  static constexpr Field kCompany{0, 4, Encoding::kText};
  static constexpr Field kSavingsProduct{4, 3, Encoding::kText};
  static constexpr Field kCurrency{7, 3, Encoding::kText};
  static constexpr Field kProductAccountA{1823, 30, Encoding::kText};
  static constexpr Field kProductAccountB{1883, 30, Encoding::kText};
  static constexpr Field kProductAccountC{1913, 30, Encoding::kText};
  static constexpr Field kProductLineClass{1995, 1, Encoding::kText};
};
static_assert(core::contiguous({SavingsProductRecord::kCompany, SavingsProductRecord::kSavingsProduct,
                                SavingsProductRecord::kCurrency},
                               SavingsProductRecord::kKey.width));
static_assert(core::disjoint({SavingsProductRecord::kKey, SavingsProductRecord::kProductAccountA,
                              SavingsProductRecord::kProductAccountB, SavingsProductRecord::kProductAccountC,
                              SavingsProductRecord::kProductLineClass}));
static_assert(core::all_fit(SavingsProductRecord::kSize, {SavingsProductRecord::kProductLineClass}));

// The key of a day's rate of one company and currency: the first 15 bytes of
// the accounting module's rate record and of the foreign-currency module's.
struct RateKey {
  static constexpr std::size_t kSize = 15;
  static constexpr Field kCompany{0, 4, Encoding::kText};
  static constexpr Field kCurrency{4, 3, Encoding::kText};
  static constexpr Field kRateDate{7, 8, Encoding::kDigits};
};
static_assert(core::contiguous({RateKey::kCompany, RateKey::kCurrency, RateKey::kRateDate}, RateKey::kSize));

struct RateRecord : RateKey {
  static constexpr std::size_t kSize = 41;
  static constexpr Field kKey{0, RateKey::kSize, Encoding::kText};
};
static_assert(core::all_fit(RateRecord::kSize, {RateRecord::kKey}));

struct ExchangeRateRecord : RateKey {
  static constexpr std::size_t kSize = 461;
  static constexpr Field kKey{0, RateKey::kSize, Encoding::kText};
};
static_assert(core::all_fit(ExchangeRateRecord::kSize, {ExchangeRateRecord::kKey}));

struct NewBalanceLineRecord {
  static constexpr std::size_t kSize = 129;
  static constexpr Field kSavingsAccountKey = kSavingsAccountKeyField;
  static constexpr Field kMovementDate{21, 8, Encoding::kDigits};
  static constexpr Field kFiller029{29, 8, Encoding::kText};
  static constexpr Field kOffice{37, 3, Encoding::kText};
  static constexpr Field kMovementCode{40, 2, Encoding::kText};
  static constexpr Field kFiller042{42, 1, Encoding::kText};
  static constexpr Field kFiller043{43, 6, Encoding::kText};
  static constexpr Field kOperationNumber{49, 6, Encoding::kDigits};
  static constexpr Field kFiller055{55, 3, Encoding::kText};
  static constexpr Field kFiller058{58, 20, Encoding::kText};
  static constexpr Field kFiller078{78, 10, Encoding::kText};
  static constexpr Field kIncentive{88, 8, Encoding::kSignedPacked};
  static constexpr Field kNewBalance{96, 8, Encoding::kSignedPacked};
  static constexpr Field kFiller104{104, 8, Encoding::kText};
  static constexpr Field kFiller112{112, 1, Encoding::kText};
  static constexpr Field kStampUser{113, 5, Encoding::kPacked};
  static constexpr Field kStampCode{118, 5, Encoding::kPacked};
  static constexpr Field kStampFlag{123, 1, Encoding::kText};
  static constexpr Field kStampComputerDate{124, 5, Encoding::kPacked};  // YYMMDD
};
static_assert(core::contiguous(
    {NewBalanceLineRecord::kSavingsAccountKey, NewBalanceLineRecord::kMovementDate, NewBalanceLineRecord::kFiller029,
     NewBalanceLineRecord::kOffice, NewBalanceLineRecord::kMovementCode, NewBalanceLineRecord::kFiller042,
     NewBalanceLineRecord::kFiller043, NewBalanceLineRecord::kOperationNumber, NewBalanceLineRecord::kFiller055,
     NewBalanceLineRecord::kFiller058, NewBalanceLineRecord::kFiller078, NewBalanceLineRecord::kIncentive,
     NewBalanceLineRecord::kNewBalance, NewBalanceLineRecord::kFiller104, NewBalanceLineRecord::kFiller112,
     NewBalanceLineRecord::kStampUser, NewBalanceLineRecord::kStampCode, NewBalanceLineRecord::kStampFlag,
     NewBalanceLineRecord::kStampComputerDate},
    NewBalanceLineRecord::kSize));

struct TermRecord {
  static constexpr std::size_t kSize = 150;
  static constexpr std::array<std::size_t, 2> kKeyBufferSizes{47, 23};
  static constexpr Field kSavingsAccountKey = kSavingsAccountKeyField;
  static constexpr Field kTermDate{21, 8, Encoding::kDigits};
  static constexpr Field kPeriodEndDate{29, 8, Encoding::kDigits};
  static constexpr Field kFiller037{37, 2, Encoding::kText};
  static constexpr Field kFiller039{39, 2, Encoding::kText};
  static constexpr Field kOperationNumber{41, 6, Encoding::kDigits};
  static constexpr Field kFiller047{47, 3, Encoding::kText};
  static constexpr Field kFiller050{50, 20, Encoding::kText};
  static constexpr Field kFiller070{70, 10, Encoding::kText};
  static constexpr Field kFiller080{80, 2, Encoding::kText};
  static constexpr Field kFiller082{82, 15, Encoding::kText};
  static constexpr Field kIncentive{97, 8, Encoding::kSignedPacked};
  static constexpr Field kFiller105{105, 10, Encoding::kText};
  static constexpr Field kFiller115{115, 8, Encoding::kText};
  static constexpr Field kFiller123{123, 6, Encoding::kText};
  static constexpr Field kStampUser{129, 5, Encoding::kPacked};
  static constexpr Field kStampCode{134, 5, Encoding::kPacked};
  static constexpr Field kStampFlag{139, 1, Encoding::kText};
  static constexpr Field kStampTime{140, 5, Encoding::kPacked};
  static constexpr Field kStampDate{145, 5, Encoding::kPacked};
};
static_assert(core::contiguous(
    {TermRecord::kSavingsAccountKey, TermRecord::kTermDate, TermRecord::kPeriodEndDate, TermRecord::kFiller037,
     TermRecord::kFiller039, TermRecord::kOperationNumber, TermRecord::kFiller047, TermRecord::kFiller050,
     TermRecord::kFiller070, TermRecord::kFiller080, TermRecord::kFiller082, TermRecord::kIncentive,
     TermRecord::kFiller105, TermRecord::kFiller115, TermRecord::kFiller123, TermRecord::kStampUser,
     TermRecord::kStampCode, TermRecord::kStampFlag, TermRecord::kStampTime, TermRecord::kStampDate},
    TermRecord::kSize));

struct OperationNumberRecord {
  static constexpr std::size_t kSize = 37;
  static constexpr Field kKey{0, 11, Encoding::kText};
  static constexpr Field kCompany{0, 4, Encoding::kText};
  static constexpr Field kFiller004{4, 3, Encoding::kText};
  static constexpr Field kPeriod{7, 4, Encoding::kDigits};
  static constexpr Field kOperationNumber{11, 6, Encoding::kDigits};
  static constexpr Field kStampUser{17, 5, Encoding::kPacked};
  static constexpr Field kStampCode{22, 5, Encoding::kPacked};
  static constexpr Field kStampTime{27, 5, Encoding::kPacked};
  static constexpr Field kStampDate{32, 5, Encoding::kPacked};

  // The company of every counter the run takes a number from.
  static constexpr std::string_view kCounterCompany = "0001";
};
static_assert(core::contiguous({OperationNumberRecord::kCompany, OperationNumberRecord::kFiller004,
                                OperationNumberRecord::kPeriod, OperationNumberRecord::kOperationNumber,
                                OperationNumberRecord::kStampUser, OperationNumberRecord::kStampCode,
                                OperationNumberRecord::kStampTime, OperationNumberRecord::kStampDate},
                               OperationNumberRecord::kSize));
static_assert(OperationNumberRecord::kPeriod.end() == OperationNumberRecord::kKey.end());

// ---------------------------------------------------------------------------
// Builders of the records the run writes.

// What every record the run writes is stamped with: the common area's user
// code, stamp code and processing date, and the clock's time (HHMMSScc) and
// date (YYYYMMDD) of the write.
struct WriterStamp {
  std::uint32_t user_code = 0;
  std::uint32_t stamp_code = 0;
  std::uint32_t process_date = 0;
  std::uint32_t time = 0;
  std::uint32_t today = 0;
};

// The stamp of a write now: CA-USER-CODE, CA-STAMP-CODE and CA-PROCESS-DATE
// of COMMON_AREA, with the clock's TIME and TODAY.
WriterStamp writer_stamp(ConstArea common_area, std::uint32_t time, std::uint32_t today);

// The incentive record of an account that has none yet: the key,
// NEXT-PERIOD-START and OPENING-INCENTIVE-DATE "00000000", OPENING-MARKER
// "0000000", the five amounts (PERIOD-END-BALANCE too) and the unused
// packed field zero, and a zero stamp until the write stamps it.
void build_new_balance_record(Area record, ConstArea account_key);
// The stamp of the incentive record's insert or update.
void stamp_balance_record(Area record, const WriterStamp& stamp);

// The incentive savings movement. Every byte is set.
struct IncentiveMovement {
  std::uint32_t movement_date = 0;  // YYYYMMDD: the first day after the credited month
  std::uint32_t operation_number = 0;
  core::Decimal amount;
};
void build_incentive_movement(Area record, ConstArea account_key, const IncentiveMovement& movement,
                              const WriterStamp& stamp);

// The history record of the credit whose movement MOVEMENT has just been
// inserted: key, reference, operation number, amount and codes copied from it.
void build_history_record(Area record, ConstArea movement, std::uint32_t period_end_date,
                          std::string_view history_type, const WriterStamp& stamp);

// The new-balance line of an incentive movement: NEW_BALANCE is the
// account's balance before the credit plus the incentive.
struct NewBalanceLine {
  std::uint32_t movement_date = 0;
  std::uint32_t operation_number = 0;
  core::Decimal incentive;
  core::Decimal new_balance;
};
void build_new_balance_line(Area record, ConstArea account_key, const NewBalanceLine& line,
                            const WriterStamp& stamp);

// The term record of a credit.
struct TermValues {
  std::uint32_t term_date = 0;  // YYYYMMDD, from the date service
  std::uint32_t period_end_date = 0;
  std::uint32_t operation_number = 0;
  core::Decimal incentive;
};
void build_term_record(Area record, ConstArea account_key, const TermValues& term, const WriterStamp& stamp);

// The five stamp fields of the savings account, set before its update.
void stamp_savings_account(Area record, const WriterStamp& stamp);

// The key of the operation-number counter of the processing date: "0001",
// bytes 4-6 spaces, "00" and the third and fourth characters of PROCESS_DATE
// (the year within its century).
void build_operation_number_key(Area record, std::uint32_t process_date);
// The stamps of the counter's insert or update.
void stamp_operation_number_record(Area record, const WriterStamp& stamp);

// A line of the capitalisation file moved, field by field as numbers, into
// ENTRY (17 bytes): a short line reads as spaces, a space as 0.
void convert_capitalization_record(ConstArea line, Area entry);

}  // namespace oquz::programs
