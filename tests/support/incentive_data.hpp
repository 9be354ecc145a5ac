// Records of a small incentive installation, built through the records'
// field tables, and their loading straight into an installation's store: the
// file dictionary, then each file's records in one transaction. The incentive
// run's tests and its benchmark share them.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/decimal.hpp"
#include "core/encoding.hpp"
#include "programs/file_programs/file_table.hpp"
#include "programs/office_record.hpp"
#include "programs/registry.hpp"
#include "programs/incentive/oquzt06a_records.hpp"
#include "recman/record_manager.hpp"
#include "suite/dictionary.hpp"
#include "suite/settings.hpp"
#include "suite/stand_ins.hpp"

namespace oquz::testing::incentive {

namespace p = oquz::programs;

// Each builder starts from a record of spaces at its full length, so a field it does not set reads
// as spaces, numeric fields included.
inline std::string blank(std::size_t size) { return std::string(size, ' '); }

// Writes through a view of the string, in place: the record must already have its full size, since
// nothing here makes it longer.
inline void put(std::string& record, core::Field field, std::string_view text) {
  core::write_text(core::at(Area(record), field), text);
}
// For numbers kept as digits, such as the dates: 20200101 goes in as a number, not as text.
inline void put_digits(std::string& record, core::Field field, std::uint64_t value) {
  core::write_digits(core::at(Area(record), field), value);
}
// The amount comes as decimal text and is stored with two decimals in the field's own encoding.
// Further decimals are cut, not rounded: "2.009" is stored as 2.00. Text that does not parse
// throws, so a mistyped amount stops the test rather than loading a wrong record.
inline void put_amount(std::string& record, core::Field field, std::string_view amount) {
  const auto value = core::Decimal::parse(amount);
  if (!value) throw std::invalid_argument("not an amount");
  core::write_decimal(core::at(Area(record), field), field.encoding, 2, *value, core::Rounding::kTruncate);
}

// SAVINGS-ACCOUNT-KEY.
inline std::string account_key(std::string_view office, std::string_view product, std::string_view currency,
                               std::string_view number, std::string_view company = "0001") {
  // The parts are joined without padding or separators, so each must come at its full width or the
  // parts after it shift. The company is the last parameter, for its default, yet stands first in
  // the key.
  return std::string(company) + std::string(office) + std::string(product) + std::string(currency) +
         std::string(number);
}

// What a test may vary in a savings account. The key has no default and must be set; amounts are
// text for put_amount.
struct Account {
  std::string key;
  std::string name = "TITULAR";
  std::uint32_t opening_date = 20200101;
  char kind = '0';
  char line_mark = ' ';
  // Eight zeros, not spaces: this date is text and is copied as it stands, unlike the opening
  // date, which is written as a number.
  std::string exclusion_date = "00000000";
  std::string balance = "1000.00";
  std::string amount_1 = "0.00";
  std::string amount_2 = "1.00";
  std::string amount_3 = "0.00";
};

inline std::string savings_account(const Account& a) {
  using R = p::SavingsAccountRecord;
  std::string r = blank(R::kSize);
  put(r, R::kSavingsAccountKey, a.key);
  put(r, R::kAccountHolderName, a.name);
  put_digits(r, R::kAccountOpeningDate, a.opening_date);
  put_amount(r, R::kAccountAmount1, a.amount_1);
  put_amount(r, R::kAccountBalance, a.balance);
  put_amount(r, R::kAccountAmount2, a.amount_2);
  put(r, R::kAccountExclusionDate, a.exclusion_date);
  put_amount(r, R::kAccountAmount3, a.amount_3);
  // One-byte fields are set directly at their offsets.
  r[R::kLineMark.offset] = a.line_mark;
  r[R::kAccountKind.offset] = a.kind;
  return r;
}

// Only the key is filled in; the rest of the record stays spaces.
inline std::string incentive_account(std::string_view key) {
  std::string r = blank(p::IncentiveAccountRecord::kSize);
  put(r, p::IncentiveAccountRecord::kSavingsAccountKey, key);
  return r;
}

// Percentages are text with two decimals, written like amounts: "2.00" is two, not a fraction.
struct Parameters {
  // Unlike an account key, it has no office among its parts.
  std::string key;  // company, product, currency
  std::uint32_t start_date = 20260101;
  std::string marker = "APERTUR";
  std::string opening_percentage = "2.00";
  std::string increase_percentage = "10.00";
  std::uint32_t term = 12;
  std::string incentive_account = "0001IN000000000000000000005101";
};

inline std::string parameters(const Parameters& a) {
  using R = p::IncentiveParameterRecord;
  std::string r = blank(R::kSize);
  put(r, R::kKey, a.key);
  put_digits(r, R::kProgrammeStartDate, a.start_date);
  put(r, R::kOpeningMarkerValue, a.marker);
  put_amount(r, R::kOpeningPercentage, a.opening_percentage);
  put_amount(r, R::kIncreasePercentage, a.increase_percentage);
  put_digits(r, R::kTerm, a.term);
  put(r, R::kIncentiveAccountCode, a.incentive_account);
  return r;
}

// The three default accounts differ only in their last character, A, B or C, so a result shows
// which of them was used.
inline std::string product(std::string_view key, char line_class, std::string_view account_a = "0001AH00000000000000000000210A",
                           std::string_view account_b = "0001AH00000000000000000000210B",
                           std::string_view account_c = "0001AH00000000000000000000210C") {
  using R = p::SavingsProductRecord;
  std::string r = blank(R::kSize);
  put(r, R::kKey, key);
  put(r, R::kProductAccountA, account_a);
  put(r, R::kProductAccountB, account_b);
  put(r, R::kProductAccountC, account_c);
  r[R::kProductLineClass.offset] = line_class;
  return r;
}

// A savings movement; SEQUENCE makes its key (bytes 29-41) unique.
inline std::string movement(std::string_view key, std::uint32_t date, std::string_view code, std::string_view amount,
                            std::string_view sequence = "90000001") {
  using R = p::SavingsMovementRecord;
  std::string r = blank(R::kSize);
  put(r, R::kSavingsAccountKey, key);
  put_digits(r, R::kSavingsMovementDate, date);
  // The default sequence is the same on each call, so a test that makes several movements must
  // pass its own values to keep their keys distinct.
  put(r, R::kFiller029, sequence);
  put(r, R::kFiller037, "000");
  put(r, R::kSavingsMovementCode, code);
  put_amount(r, R::kSavingsMovementAmount, amount);
  return r;
}

// An incentive record as an earlier run left it.
inline std::string balance(std::string_view key, std::uint32_t next_period_start, std::string_view period_end_balance,
                           std::string_view last_average, std::string_view marker = "APERTUR") {
  using R = p::IncentiveBalanceRecord;
  std::string r = blank(R::kSize);
  // The programs' own builder lays down a new record first, and the four puts then replace its
  // values with those of the earlier run. The order matters: fields set before this call could be
  // overwritten by it.
  p::build_new_balance_record(Area(r), ConstArea(key.data(), key.size()));
  put_digits(r, R::kNextPeriodStart, next_period_start);
  put(r, R::kOpeningMarker, marker);
  put_amount(r, R::kPeriodEndBalance, period_end_balance);
  put_amount(r, R::kLastAverage, last_average);
  return r;
}

inline std::string office(std::string_view company, std::string_view code, std::string_view name,
                          std::string_view posting_office) {
  using R = p::OfficeRecord;
  std::string r = blank(R::kSize);
  put(r, R::kOfficeCompany, company);
  put(r, R::kOfficeCode, code);
  put(r, R::kOfficeName, name);
  put(r, R::kOfficePostingOffice, posting_office);
  return r;
}

// A day's rate record of the accounting (41 bytes) or foreign-currency (461)
// module.
inline std::string rate(std::size_t size, std::string_view company, std::string_view currency, std::uint32_t date) {
  // Both modules' records share the key fields set here, so only the size differs. Whatever lies
  // past them stays spaces.
  std::string r = blank(size);
  put(r, p::RateKey::kCompany, company);
  put(r, p::RateKey::kCurrency, currency);
  put_digits(r, p::RateKey::kRateDate, date);
  return r;
}

// The 44-character path that the dictionary names for CODE.
inline std::string file_path(const suite::Settings& settings, std::string_view code) {
  std::string path = suite::data_file_path(settings, code);
  // Pads a short path and would cut one longer than 44 characters.
  path.resize(44, ' ');
  return path;
}

// Fills a store for a test, by file code or by path. It keeps references only, so the store and
// the settings must outlive it.
class Loader {
 public:
  Loader(recman::RecordManager& store, const suite::Settings& settings) : store_(store), settings_(settings) {}

  // The file dictionary with one entry per file of the module, the sibling
  // modules and the suite, and the change-log file the settings name.
  void write_dictionary() {
    std::vector<suite::SuiteFile> files = programs::file_catalogue();
    for (suite::SuiteFile& file : suite::suite_files()) files.push_back(file);
    // The dictionary's own create specification is looked up by code in the same list that gives
    // the entries.
    std::string dictionary_spec;
    for (const suite::SuiteFile& file : files) {
      if (file.code == suite::kDictionaryCode) dictionary_spec = file.create_spec;
    }
    std::vector<std::string> entries;
    for (const suite::SuiteFile& file : files) {
      // The entry's path comes from the same function as file_path, so loading by code reaches the
      // file the dictionary names.
      entries.push_back(suite::make_dictionary_entry(file.code, suite::data_file_path(settings_, file.code),
                                                     file.record_length, file.page_size));
    }
    load(suite::dictionary_path(settings_), dictionary_spec, entries);
    if (const std::string* path = settings_.common_area_value("CA-CHANGE-LOG-PATH")) {
      // With no records given, the load only creates the file.
      load(*path, suite::single_key_create_spec(3571, 4096, 61, false), {});
    }
  }

  // RECORDS inserted into CODE's file (made when missing) in one transaction.
  void load(std::string_view code, const std::vector<std::string>& records) {
    // The definition found by code also gives the create specification, so a missing file is made
    // with the layout the programs define.
    const programs::FileDefinition* file = programs::find_file(code);
    if (file == nullptr) throw std::invalid_argument("unknown file code");
    load(file_path(settings_, code), programs::create_spec(*file), records);
  }

  // Path and specification are taken by value: the path is padded here, and the store's calls need
  // writable buffers.
  void load(std::string path, std::string create_spec, const std::vector<std::string>& records) {
    path.resize(44, ' ');
    std::array<char, recman::kPositionBlockSize> position{};
    std::uint16_t length = static_cast<std::uint16_t>(create_spec.size());
    const recman::Status made = store_.call(14, position, Area(create_spec), length, Area(path), -1);
    // A file that already exists is accepted, so a second load adds its records to those of the
    // first.
    if (made != recman::Status::kOk && made != recman::Status::kFileExists) throw std::runtime_error("create failed");
    std::string owner(9, ' ');
    if (store_.call(0, position, Area(owner), length, Area(path), 0) != recman::Status::kOk) {
      throw std::runtime_error("open failed");
    }
    // Starting and ending the transaction get a position block and buffers of their own; the open
    // file's block is kept for the inserts and the close.
    std::array<char, recman::kPositionBlockSize> none{};
    std::string nothing(1, ' ');
    std::uint16_t zero = 0;
    (void)store_.call(19, none, Area(nothing), zero, Area(nothing), 0);
    for (const std::string& record : records) {
      // A writable copy serves as both data and key buffer, so whatever the call leaves there does
      // not reach the caller's record.
      std::string data = record;
      // Set for each record, since the lengths within one load need not be equal.
      length = static_cast<std::uint16_t>(data.size());
      if (store_.call(2, position, Area(data), length, Area(data), 0) != recman::Status::kOk) {
        throw std::runtime_error("insert failed");
      }
    }
    (void)store_.call(20, none, Area(nothing), zero, Area(nothing), 0);
    (void)store_.call(1, position, Area(owner), length, Area(path), 0);
  }

 private:
  recman::RecordManager& store_;
  const suite::Settings& settings_;
};

}  // namespace oquz::testing::incentive
