// The entry area of the incentive run: one accounting movement in the run's
// working storage, filled again for every leg handed to the accounting
// poster and never cleared, so that a field no leg sets keeps what it held
// (the voucher number is the run's operation number; the second auxiliary
// code is never set).
//
// A leg is a credit of one account-kind total to one accounting account,
// for the group's currency and office, under company "0001" whatever the
// common area's company, dated the processing date, with the posting
// parameters' origins, entry type and extra fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/area.hpp"
#include "core/decimal.hpp"
#include "programs/accounting_movement.hpp"

namespace oquz::programs::oquzt06a {

// POSTING-PARAMETERS: what every leg takes of the posting set-up.
struct PostingParameters {
  std::uint32_t extra_number_2 = 0;  // 9(5)
  std::string text;                  // X(25)
  std::string extra_code;            // X(3)
  std::uint32_t extra_number_1 = 0;  // 9(2)
  std::string posting_code;          // 9(4), handed to the poster beside the leg
  std::string entry_type;            // X(1)
  std::string origin_1;              // X(3)
  std::string origin_2;              // X(3)
};

// What one leg carries of its group and of the credit.
struct EntryLeg {
  std::string_view currency;         // the group's currency (incentive parameters)
  std::string_view office_code;      // the group's office (MOVEMENT-CODE)
  std::string_view posting_office;   // the office record's posting office (MOVEMENT-OFFICE)
  std::string_view account;          // the leg's accounting account, X(30)
  core::Decimal amount;              // the leg's account-kind total
  std::string_view savings_account;  // office, product, currency and number of the account in hand, X(17)
  std::uint32_t time = 0;            // the time of writing, HHMMSScc
};

class IncentiveEntryArea {
 public:
  // Spaces, as the run is loaded.
  IncentiveEntryArea() { area_.fill(' '); }

  // The start of a run: no voucher number yet.
  void start_run() { set_voucher_number(0); }
  // The run's operation number, carried by every later leg.
  void set_voucher_number(std::uint32_t operation_number);

  // Fills the area for LEG under POSTING, with the processing date, user
  // code and stamp code of COMMON; the fields a leg does not set keep their
  // contents.
  void build_leg(ConstArea common, const PostingParameters& posting, const EntryLeg& leg);

  ConstArea record() const { return area_; }

 private:
  std::array<char, AccountingMovementRecord::kSize> area_;
};

}  // namespace oquz::programs::oquzt06a
