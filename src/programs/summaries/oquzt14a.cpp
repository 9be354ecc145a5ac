// OQUZT14A: the accounting summary of the day's movements, from the run's company on. Everything but its profile is the engine's
// (summaries/accounting_summary.hpp).
#include "programs/summaries/oquzt14a.hpp"

namespace oquz::programs {

// Supplies the fixed settings of one summary and builds its program from them: the factory passes
// the profile to a plain AccountingSummary, whose hooks keep their do-nothing defaults.
const summary::Profile& oquzt14a_profile() {
  using C = summary::Close;
  // Static because the engine holds the profile by reference, so it must outlive each program
  // built on it. With cash-box filter 00000012 the reads take key path 0007 even outside mode S
  // and start at company 0001, not at the common area's company.
  static const summary::Profile profile{
      .program_id = "OQUZT14A",
      .ca_program_name = "OQUZT14 ",
      .report_program_id = "OQUZT14 ",
      .heading =
          {
              .program = "OQUZT14",
              .title = "CUENTAS CONTABLES PRINCIPALES",
              .time_form = summary::TimeForm::kColon,
              .group_title = "RESUMEN CAJA/DIARIO VESPADRINO AL COLMAR TUSCO",
              .group_title_column = 12,
              .currency_column = 69,
          },
      .start_company = summary::StartCompany::kCommonArea,
      .cash_box_start = summary::CashBoxStart::kFirstCompanyAndFilter,
      .key_path_rule = summary::KeyPathRule::kModeOrFilter,
      .edit_code_argument = summary::EditCodeArgument::kSpaces,
      .closes = {C::kAccountNames, C::kCurrencyNames, C::kCashBoxNames, C::kMovements, C::kVoucherTypes, C::kJournalEntries, C::kOfficeNames},
      .movement_close_key_number = std::nullopt,
  };
  return profile;
}

std::unique_ptr<host::Program> make_oquzt14a(host::Runtime& runtime) {
  return std::make_unique<AccountingSummary>(runtime, oquzt14a_profile());
}

}  // namespace oquz::programs
