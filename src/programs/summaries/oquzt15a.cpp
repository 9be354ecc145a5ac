// OQUZT15A: the preliminary accounting summary ("PREVIO") of every company in the movement file. Everything but its profile is the engine's
// (summaries/accounting_summary.hpp).
#include "programs/summaries/oquzt15a.hpp"

namespace oquz::programs {

// Pairs a constant profile with the unmodified engine: the factory builds an AccountingSummary
// that reads its start keys, heading and close list from here.
const summary::Profile& oquzt15a_profile() {
  using C = summary::Close;
  // The lowest start company counts only on key path 0006; in mode S or with a cash-box filter the
  // start is company 0001. Leaving out parameter_sizes keeps the default four parameters.
  static const summary::Profile profile{
      .program_id = "OQUZT15A",
      .ca_program_name = "OQUZT15A",
      .report_program_id = "OQUZT15 ",
      .heading =
          {
              .program = "OQUZT15A",
              .title = "PREVIO",
              .time_form = summary::TimeForm::kSpace,
              .group_title = "RESUMEN CONTABLE CAJA/DIARIO VESPADRINO COLMAR TUSCO",
              .group_title_column = 14,
              .currency_column = 67,
          },
      .start_company = summary::StartCompany::kLowest,
      .cash_box_start = summary::CashBoxStart::kFirstCompanyAndFilter,
      .key_path_rule = summary::KeyPathRule::kModeOrFilter,
      .edit_code_argument = summary::EditCodeArgument::kCurrentCode,
      .closes = {C::kAccountNames, C::kCurrencyNames, C::kCashBoxNames, C::kMovements, C::kOfficeNames},
      .movement_close_key_number = std::nullopt,
  };
  return profile;
}

// Each call gives the caller a new program that it owns, while the one profile is shared, so run
// state must stay out of the profile.
std::unique_ptr<host::Program> make_oquzt15a(host::Runtime& runtime) {
  return std::make_unique<AccountingSummary>(runtime, oquzt15a_profile());
}

}  // namespace oquz::programs
