// RATE-CHECK and RATE-LOOKUP of the incentive run (see the header).
#include "programs/incentive/oquzt06a_rate_check.hpp"

#include <algorithm>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "frame/operation_codes.hpp"

namespace oquz::programs {

namespace {

using core::at;
using recman::Status;

constexpr std::string_view kNationalCurrency = "000";
constexpr std::string_view kOwiba01 = "OWIBA01";

}  // namespace

// The spaces are just a defined start; run() sets its keys again each time, so no rate found in
// one run is reused in the next.
RateCheck::RateCheck(host::Program& owner) : owner_(owner) {
  rate_record_.fill(' ');
  exchange_rate_record_.fill(' ');
  last_rate_key_.fill(' ');
}

// Walks the products in key order and stops at the first one whose rates don't pass. On such an
// early return the product areas keep what the last read left in them.
RateCheckResult RateCheck::run(Area common, frame::AccessSet& access, Area product_record, Area product_key) {
  using P = SavingsProductRecord;
  core::write_text(at(rate_record_, RateRecord::kKey), "000000000000000");
  // The lowest key, so that the greater-or-equal read starts at the first product.
  core::write_text(product_key.first(P::kKeyBufferSize), "0000000000");
  // A found currency is remembered with a leading "0". The leading "9" matches none, which forces
  // a look-up for the first foreign product even if its company equals the zeros just put in the
  // rate key.
  core::write_text(last_rate_key_, "9999");

  // The get-next calls below use the same key number, 1, and so continue in the order this call
  // positions on.
  access.prepare(frame::opcode::kGetGreaterOrEqual, 1, frame::kOpenModeReadOnly);
  access.call(owner_, obrua01_, common, product_record, {product_key});
  Status status = access.status();
  // A product file that is not open, or is empty, leaves nothing to check: the loop is skipped and
  // the result is a pass. Once the walk has begun, end of file is the one status accepted besides
  // success.
  if (status != Status::kOk && status != Status::kNotOpen && status != Status::kEndOfFile) {
    return RateCheckResult::kFailed;
  }
  while (status == Status::kOk) {
    const ConstArea product(product_record);
    if (!core::text_equals(at(product, P::kCurrency), kNationalCurrency)) {
      // One look-up for consecutive products of one company and currency:
      // the company of the last rate key and LAST-RATE-KEY ("0" + currency).
      const bool same_as_last =
          core::read_text(at(product, P::kCompany)) == core::read_text(at(ConstArea(rate_record_), RateKey::kCompany)) &&
          last_rate_key_[0] == '0' &&
          core::read_text(at(product, P::kCurrency)) == core::read_text(ConstArea(last_rate_key_).subspan(1));
      // Just the last pair is remembered. Within one company, currencies 001, 001, 002, 001 cost
      // three look-ups, the final 001 being read again.
      if (!same_as_last) {
        const RateCheckResult found = lookup(common, access, product_record);
        if (found != RateCheckResult::kPassed) return found;
      }
    }
    access.prepare(frame::opcode::kGetNext, 1, frame::kOpenModeReadOnly);
    access.call(owner_, obrua01_, common, product_record, {product_key});
    status = access.status();
    if (status != Status::kOk && status != Status::kEndOfFile) return RateCheckResult::kFailed;
  }
  core::write_text(at(product_record, P::kKey), "0000000000");
  return RateCheckResult::kPassed;
}

// Builds the key from the product's company and currency and the processing date, then reads both
// modules with it. The accounting module comes first, and a miss there ends the look-up before the
// second is called.
RateCheckResult RateCheck::lookup(Area common, frame::AccessSet& access, ConstArea product_record) {
  using P = SavingsProductRecord;
  const Area key = at(rate_record_, RateRecord::kKey);
  std::copy_n(at(product_record, P::kCompany).begin(), RateKey::kCompany.width, at(key, RateKey::kCompany).begin());
  std::copy_n(at(product_record, P::kCurrency).begin(), RateKey::kCurrency.width, at(key, RateKey::kCurrency).begin());
  std::copy_n(at(ConstArea(common), core::ca::kProcessDate).begin(), RateKey::kRateDate.width,
              at(key, RateKey::kRateDate).begin());

  access.prepare(frame::opcode::kGetEqual, 0, frame::kOpenModeReadOnly);
  access.call(owner_, fdula16_, common, rate_record_);
  if (const RateCheckResult result = answer(common, access.status()); result != RateCheckResult::kPassed) {
    return result;
  }

  // The second read needs the same key, so the whole key is copied to the start of the other
  // record.
  std::copy(key.begin(), key.end(), exchange_rate_record_.begin());
  access.prepare(frame::opcode::kGetEqual, 0, frame::kOpenModeReadOnly);
  // OWIBA01 is called by name, outside access.call(), so the access fields are passed one by one.
  // Its result comes back in the status field that is read below.
  const frame::AccessFields fields = access.fields();
  // The foreign-currency module may be missing from the installation: a
  // program that cannot be loaded counts as "file not open".
  if (!owner_.call_with_exception(kOwiba01, {common, fields.op, Area(exchange_rate_record_), fields.status,
                                             fields.key_number, fields.open_mode})) {
    // Puts the failed load into the status field, so that answer() takes it down the same path as
    // a missing rate, message included.
    frame::write_access_status(fields.status, Status::kNotOpen);
  }
  if (const RateCheckResult result = answer(common, access.status()); result != RateCheckResult::kPassed) {
    return result;
  }

  // Remembered after both reads have passed. Setting it earlier would let the next product of this
  // currency skip a look-up that had not succeeded.
  last_rate_key_[0] = '0';
  std::copy_n(at(product_record, P::kCurrency).begin(), 3, last_rate_key_.begin() + 1);
  return RateCheckResult::kPassed;
}

// Not a plain mapping: a missing rate also shows the message. Call it once per read, after that
// read's status is in place.
RateCheckResult RateCheck::answer(Area common, Status status) {
  if (status == Status::kOk) return RateCheckResult::kPassed;
  if (status == Status::kNotOpen || status == Status::kNotFound) return missing_rate(common);
  return RateCheckResult::kFailed;
}

RateCheckResult RateCheck::missing_rate(Area common) {
  // SVEBR53 is handed nothing but the common area, so the message code must be there before the
  // call.
  core::write_text(at(common, core::ca::kMessageCode), kMissingRateMessage);
  owner_.call(svebr53_, {common});
  owner_.cancel("SVEBR53");
  return RateCheckResult::kMissingRate;
}

}  // namespace oquz::programs
