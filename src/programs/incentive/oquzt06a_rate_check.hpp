// The incentive run's check that the exchange rates of the processing date
// exist before anything is opened or changed (RATE-CHECK with RATE-LOOKUP):
// every savings product of OBRUA01 held in a foreign currency needs the
// day's rate record in the accounting module (FDULA16) and in the
// foreign-currency module (OWIBA01). A missing rate shows message 195
// through SVEBR53; the caller then ends its run.
//
// Use: the run holds one RateCheck member and, once per run, before its
// report is opened:
//     switch (rate_check_.run(common, access_, product_record_, product_key_)) { ... }
// PRODUCT_RECORD and PRODUCT_KEY are the run's own SAVINGS-PRODUCT-RECORD
// area (2155 bytes) and its 10-byte key buffer: the walk reads into them and
// leaves the record's first ten bytes "0" characters.
#pragma once

#include <array>

#include "core/area.hpp"
#include "frame/access.hpp"
#include "host/program.hpp"
#include "programs/incentive/oquzt06a_records.hpp"

namespace oquz::programs {

enum class RateCheckResult {
  kPassed,       // every foreign-currency product has its rates of the day
  kMissingRate,  // a rate is missing (or OWIBA01 cannot be loaded): message 195 shown
  kFailed,       // another file status: no message
};

// CA-MESSAGE-CODE of a missing rate: message number 195 and "1".
inline constexpr std::string_view kMissingRateMessage = "000001951";

class RateCheck {
 public:
  explicit RateCheck(host::Program& owner);

  [[nodiscard]] RateCheckResult run(Area common, frame::AccessSet& access, Area product_record, Area product_key);

 private:
  // RATE-LOOKUP of the product in PRODUCT_RECORD.
  RateCheckResult lookup(Area common, frame::AccessSet& access, ConstArea product_record);
  RateCheckResult missing_rate(Area common);
  // The answer of a rate read: passed on status 0, a missing rate on 3 or 4.
  RateCheckResult answer(Area common, recman::Status status);

  host::Program& owner_;
  host::CallSite obrua01_{"OBRUA01"};
  host::CallSite fdula16_{"FDULA16"};
  host::CallSite svebr53_{"SVEBR53"};
  std::array<char, RateRecord::kSize> rate_record_;
  std::array<char, ExchangeRateRecord::kSize> exchange_rate_record_;
  // LAST-RATE-KEY: "0" and the currency whose rates were found last.
  std::array<char, 4> last_rate_key_;
};

}  // namespace oquz::programs
