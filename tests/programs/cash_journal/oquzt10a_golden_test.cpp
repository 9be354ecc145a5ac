// The cash journal's golden run: two days, two currencies, two offices,
// classes "002" to "009" (and a cashier movement of class "001", passed
// over), every instrument, names found and not found, a movement of
// another company at the end. The text file is compared line for line
// with lines written by hand from the report's layout, and the spool line
// records of the first page byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cash_journal_fixture.hpp"

namespace oquz::programs::testing {
namespace {

using L = ExpectedLine;

// The rule starts at column 1, so its 212 characters reach the column where the page number ends
// in the first heading line.
std::string dashes() { return std::string(212, '-'); }

// The nine lines of the page heading.
std::vector<L> heading(std::string_view page, std::string_view office, std::string_view currency,
                       std::string_view date, std::string_view banner) {
  // FECHA.- carries the fixed run date and MOVIMIENTOS DEL the day being reported, so pages for
  // 29/11 still show 30/11/2026 at the top. The currency joins the title without a gap: the title
  // text is 39 characters from column 78, hence column 117. Adding or dropping a line here shifts
  // every later expected line and also breaks the match with the nine heading entries in the skip
  // list.
  return {
      L().at(1, "COOPERATIVA DE AHORRO Y CREDITO").at(121, "OQUZT10").at(196, "PAGINA.-").ending(212, page),
      L().at(195, "FECHA.-").at(203, "30/11/2026"),
      L().at(1, office).at(196, "HORA.-").at(206, "10:30:"),
      L().at(78, "CAJA DIARIO VESPADRINO COLMAR TUSCO EN ").at(117, currency),
      L().at(185, "MOVIMIENTOS DEL :").at(203, date),
      L().at(1, dashes()),
      L().at(18, "D E S C R I P C I O N")
          .at(56, "BCO.")
          .at(63, "CTA. CTE.")
          .at(78, "CHEQUE")
          .at(88, "R.CAJA")
          .at(95, "APORT./AHORRO/VARIOS")
          .at(120, "C A P I T A L")
          .at(141, "INTERES/INT.COMP.")
          .at(163, "MORA/OTROS ")
          .at(181, "T  O  T  A  L")
          .at(197, " VOUCHER/RECIBO "),
      L().at(1, dashes()),
      L().at(83, banner),
  };
}

// Both banners are 34 characters wide, counting the trailing blank, so they fill the same columns
// from 83 on.
constexpr std::string_view kIncome = "****     I N G R E S O S     **** ";
constexpr std::string_view kExpense = "****      E G R E S O S      **** ";

// The underline is passed in because it follows the words of each title. Class "009" has no words
// after its numeral, and its callers pass "IX.-" for both lines.
std::vector<L> section(std::string_view title, std::string_view underline) {
  return {L().at(1, title), L().at(1, underline)};
}

L type_heading(std::string_view type, std::string_view name) { return L().at(1, type).at(7, name); }
// The code is right-aligned on column 9 and comes without leading zeros: "002" is expected as "2"
// and concept "0012" as "12".
L code_heading(std::string_view code, std::string_view name) { return L().ending(9, code).at(12, name); }

// TOTAL line of a group or concept: five amounts, blank when zero.
L column_total(std::string_view name, std::string_view a1, std::string_view a2, std::string_view a3,
               std::string_view a4, std::string_view total) {
  // The totals do not line up with the detail amounts above them. The first column ends at 112
  // here against 116 in general(), and the grand total at 193 against 196.
  return L().at(15, "TOTAL ").at(21, name).ending(112, a1).ending(133, a2).ending(154, a3).ending(172, a4).ending(
      193, total);
}

// A general detail line.
L general(std::string_view client, std::string_view name, std::string_view bank, std::string_view account,
          std::string_view cheque, std::string_view receipt, std::string_view a1, std::string_view a2,
          std::string_view interest, std::string_view a5, std::string_view total, std::string_view voucher = "") {
  // Amounts are placed by their last column, so the caller passes finished text with sign and
  // decimals, and an empty string for a blank column. The bank column also holds the instrument
  // marks such as "COM" and "GER".
  return L()
      .at(15, client)
      .at(29, name)
      .at(56, bank)
      .at(60, account)
      .at(81, cheque)
      .at(92, receipt)
      .ending(116, a1)
      .ending(136, a2)
      .ending(156, interest)
      .ending(175, a5)
      .ending(196, total)
      .at(198, voucher);
}

L deposit(std::string_view account_key, std::string_view name, std::string_view bank, std::string_view account,
          std::string_view cheque, std::string_view receipt, std::string_view a1, std::string_view total) {
  // Deposit lines start further left than general ones to make room for the long account key, and
  // they fill just the first amount column and the total.
  return L()
      .at(10, account_key)
      .at(30, name)
      .at(56, bank)
      .at(60, account)
      .at(81, cheque)
      .at(92, receipt)
      .ending(116, a1)
      .ending(196, total);
}

std::vector<L> summary_group(std::string_view label, std::string_view income, std::string_view expense,
                             std::string_view difference = "") {
  // The label is expected on two consecutive lines, so a group takes four lines. The difference is
  // given for EFECTIVO alone; the other groups leave it blank. In each expected case it equals the
  // size of the income minus the size of the expense, whatever their signs: 20.00 and -50.00 give
  // -30.00, while -400.00 and 0.00 give 400.00.
  return {L().at(70, label), L().at(70, label),
          L().at(74, "TOTAL INGRESOS").ending(119, income),
          L().at(74, "TOTAL EGRESOS").ending(119, expense).ending(140, difference)};
}

std::vector<L> summary_title() { return {L().at(60, "RESUMEN :"), L().at(60, "RESUMEN :")}; }

void append(std::vector<L>& to, const std::vector<L>& lines) { to.insert(to.end(), lines.begin(), lines.end()); }

// Each movement below is chosen for one path through the report, and its amounts feed the totals
// and summaries in the test. Changing one means recomputing its detail line, its totals and the
// summary for its day, currency and office.
class CashJournalGolden : public CashJournalTest {
 protected:
  void SetUp() override {
    // Fills the six fields that decide where a movement lands in the report. The rest keep the
    // defaults of CashMovement, so each case below sets just what matters to it.
    auto m = [](std::string date, std::string currency, std::string office, std::string in_out,
                std::string class_code, std::string type) {
      CashMovement c;
      c.date = std::move(date);
      c.currency = std::move(currency);
      c.office = std::move(office);
      c.in_out = std::move(in_out);
      c.class_code = std::move(class_code);
      c.operation_type = std::move(type);
      return c;
    };
    const std::string d1 = "20261129", d2 = "20261130";

    // Its 999.00 must show up nowhere. If it were counted, the first cash summary would read
    // 1,649.00 instead of 650.00.
    CashMovement cashier = m(d1, "000", "001", "1", "001", "0101");
    cashier.amounts[0] = 99900;

    // Amounts are whole hundredths: 15000 is printed as 150.00. The client number matches the
    // OJEPA01 record loaded below, which supplies the name JUAN PEREZ.
    CashMovement contribution = m(d1, "000", "001", "1", "002", "0201");
    contribution.client = "00000123";
    contribution.receipt = "000101";
    contribution.description = "APORTACION";
    contribution.amounts[0] = 15000;

    // The printed key joins office, operation code, currency and savings number, with the last
    // digit split off: 001, 002, 000 and 00012345 become "001-002-000-01234-5". The amount sits in
    // amounts[1] but is expected in the first printed column.
    CashMovement deposit_cash = m(d1, "000", "001", "1", "003", "0301");
    deposit_cash.operation_code = "002";
    deposit_cash.savings_number = "00012345";
    deposit_cash.receipt = "000102";
    deposit_cash.description = "DEPOSITO EN AHORROS";
    deposit_cash.amounts[1] = 50000;

    // Instrument "1" together with operation code "003" is expected as a payment order: "O.P" in
    // the bank column, the account left blank, and the 300.00 summed under ORDENES PAGO/CHEQUES
    // rather than CHEQUES. Neither the code nor the savings number has a name record, so this case
    // covers both fallbacks.
    CashMovement payment_order = m(d1, "000", "001", "1", "003", "0301");
    payment_order.operation_code = "003";
    payment_order.instrument = "1";
    payment_order.cheque = "0000000555";
    payment_order.savings_number = "00077777";
    payment_order.receipt = "000103";
    payment_order.description = "DEPOSITO EN AHORROS";
    payment_order.amounts[1] = 30000;

    // Shows how the amount slots spread over the columns: slot 6 gives 10.00, slot 1 gives 800.00,
    // slots 2 and 3 add up to 40.00 + 5.50 = 45.50, and slot 5 gives 2.00. The total is 857.50.
    CashMovement credit = m(d1, "000", "001", "1", "004", "0401");
    credit.instrument = "1";
    credit.bank = "012";
    credit.account = "1234567890";
    credit.cheque = "0000004711";
    credit.client = "00000123";
    credit.receipt = "000104";
    credit.description = "PAGO DE CREDITO";
    credit.amounts = {0, 80000, 4000, 550, 0, 200, 1000, 0, 0, 0, 0, 0, 0, 0};

    CashMovement other_income = m(d1, "000", "001", "1", "009", "0901");
    other_income.instrument = "4";
    other_income.account = "VOUCH-01";
    other_income.client = "00000123";
    other_income.receipt = "000105";
    other_income.description = "OTROS INGRESOS";
    other_income.amounts[0] = 2500;

    // The 1.00 in slot 3 does not appear in a column of its own on the detail line, which shows
    // 35.00 and a total of 36.00. It does appear in the interest column of the two TOTAL lines.
    // With no client set, the movement's description takes the place of the name.
    CashMovement sundry = m(d1, "000", "001", "2", "005", "0501");
    sundry.concept_code = "0007";
    sundry.receipt = "000106";
    sundry.description = "COMPRA DE PAPELERIA";
    sundry.amounts[0] = 3500;
    sundry.amounts[3] = 100;

    // The slots are printed in another order than they are stored: slot 1 as capital 1,000.00,
    // slot 3 as interest 20.00 and slot 0 as 5.00 under MORA/OTROS, 1,025.00 in all. The reference
    // is built from both offices and the three ref fields; "0012" shrinks to "12" and "004567" to
    // "4567", while "000321" keeps its zeros.
    CashMovement transfer = m(d1, "000", "001", "2", "006", "0601");
    transfer.instrument = "5";
    transfer.account = "9988776655";
    transfer.ref_a = "0012";
    transfer.ref_b = "004567";
    transfer.savings_office = "002";
    transfer.ref_c = "000321";
    transfer.receipt = "000107";
    transfer.description = "GIRO NACIONAL";
    transfer.amounts[0] = 500;
    transfer.amounts[1] = 100000;
    transfer.amounts[3] = 2000;

    // Stored as a positive 7000 in slot 1, yet expected as -70.00 in the first column, in the
    // total and in the CH.GERENCIA expenses.
    CashMovement collection = m(d1, "000", "001", "2", "007", "0701");
    collection.sub_code = "02";
    collection.instrument = "2";
    collection.account = "CHQ-GER-01";
    collection.client = "00000123";
    collection.receipt = "000108";
    collection.description = "ACOPIO DE CAFE";
    collection.amounts[1] = 7000;

    // The account field holds the client code that is looked up in OWIBA02. That record is
    // positional, counting from 0: 15 characters of key plus 43 blanks put the name at 58, and 13
    // characters of name plus 17 blanks put the code at 88. A name of another length needs its
    // padding changed to match.
    CashMovement purchase = m(d1, "002", "001", "1", "008", "0801");
    purchase.sub_code = "05";
    purchase.account = "00000777";
    purchase.receipt = "000109";
    purchase.description = "COMPRA DE DOLARES";
    purchase.amounts[1] = 40000;

    // With no account there is no client to name, so the line shows "-VARIOS". The cheque number
    // is expected in the account column, next to the mark "COM".
    CashMovement sale = m(d1, "002", "001", "2", "008", "0802");
    sale.sub_code = "06";
    sale.instrument = "4";
    sale.cheque = "CK00000001";
    sale.receipt = "000110";
    sale.description = "VENTA DE DOLARES";
    sale.amounts[1] = 10000;

    // Client 00000999 has no OJEPA01 record, which brings out the text CLIENTE NO REGISTRADO.
    CashMovement contribution2 = m(d2, "000", "001", "1", "002", "0201");
    contribution2.client = "00000999";
    contribution2.receipt = "000111";
    contribution2.description = "APORTACION";
    contribution2.amounts[0] = 2000;

    // The account is printed beside "GER" but the cheque number is not, even though it is set
    // here.
    CashMovement deposit_manager = m(d2, "000", "001", "1", "003", "0301");
    deposit_manager.operation_code = "002";
    deposit_manager.instrument = "2";
    deposit_manager.account = "GER-ACCT-7";
    deposit_manager.cheque = "0000000999";
    deposit_manager.savings_number = "00012345";
    deposit_manager.receipt = "000112";
    deposit_manager.description = "DEPOSITO EN AHORROS";
    deposit_manager.amounts[1] = 4500;

    // The counterpart of payment_order: the line is again marked "O.P" and shows the cheque number
    // without the account, but with instrument "4" its 60.00 is summed under COMPROBANTE.
    CashMovement deposit_order = m(d2, "000", "001", "1", "003", "0301");
    deposit_order.sub_code = "20";
    deposit_order.operation_code = "002";
    deposit_order.instrument = "4";
    deposit_order.account = "VALE-1";
    deposit_order.cheque = "0000000888";
    deposit_order.savings_number = "00099999";
    deposit_order.receipt = "000113";
    deposit_order.description = "DEPOSITO EN AHORROS";
    deposit_order.amounts[1] = 6000;

    CashMovement withdrawal = m(d2, "000", "001", "2", "003", "0302");
    withdrawal.sub_code = "05";
    withdrawal.operation_code = "002";
    withdrawal.savings_number = "00012345";
    withdrawal.receipt = "000114";
    withdrawal.description = "RETIRO DE AHORROS";
    withdrawal.amounts[1] = 5000;

    // Office 002 has no SVEBA05 record, so its pages carry the bare code "002" where the office
    // name would stand.
    CashMovement contribution3 = m(d2, "000", "002", "1", "002", "0201");
    contribution3.client = "00000123";
    contribution3.receipt = "000115";
    contribution3.description = "APORTACION";
    contribution3.amounts[0] = 10000;

    // The account is longer than its field: the 20 characters are cut to the 15 of
    // "ACCT-SUNDRY-000", which leaves one blank before the cheque number at column 76. The
    // client's name comes from OMYZA08, and concept 0012 is left without a record on purpose of
    // the not-found text.
    CashMovement sundry_cheque = m(d2, "000", "002", "2", "005", "0501");
    sundry_cheque.concept_code = "0012";
    sundry_cheque.instrument = "1";
    sundry_cheque.bank = "045";
    sundry_cheque.account = "ACCT-SUNDRY-00000001";
    sundry_cheque.cheque = "0000012121";
    sundry_cheque.client = "00000456";
    sundry_cheque.receipt = "000116";
    sundry_cheque.description = "PAGO A PROVEEDOR";
    sundry_cheque.amounts[0] = 1234;

    // This amount is already negative in the data and keeps its sign, giving -30.00 in the detail,
    // the total and the cash expenses.
    CashMovement other_expense = m(d2, "000", "002", "2", "009", "0901");
    other_expense.client = "00000123";
    other_expense.receipt = "000117";
    other_expense.description = "OTROS EGRESOS";
    other_expense.amounts[0] = -3000;

    // It shares day, currency, office, direction and type with contribution2. If the company were
    // ignored, the APORTACION total of 20.00 on page 5 would grow by 1,234.00.
    CashMovement other_company = m(d2, "000", "001", "1", "002", "0201");
    other_company.company = "0002";
    other_company.amounts[0] = 123400;

    // Apart from the last one, the movements are listed in the order in which the report prints
    // them: date, currency, office, direction, class.
    load_movements({cashier, contribution, deposit_cash, payment_order, credit, other_income, sundry, transfer,
                    collection, purchase, sale, contribution2, deposit_manager, deposit_order, withdrawal,
                    contribution3, sundry_cheque, other_expense, other_company});
    // The two numbers belong to the movement passed in. The credit's 5001 is printed as an "R-"
    // voucher; where both are given, as for sundry_cheque, the expected line shows the second, 99,
    // and not 88. The deposit's 77 is not printed.
    load_voucher_numbers(deposit_cash, 77, 0);
    load_voucher_numbers(credit, 0, 5001);
    load_voucher_numbers(sundry_cheque, 88, 99);

    // These name records are positional, with the company "0001" first, then the key, then the
    // name. A changed key length would shift the name and turn a found case into a not-found one.
    load("SVEBA05", {"0001001OFICINA CENTRAL"});
    load("OJEPA01", {"000100000123    JUAN PEREZ"});
    // The key is company, office, operation code, currency and savings number: 0001, 001, 002, 000
    // and 00012345.
    load("OBRUA02", {"000100100200000012345ANA TORRES"});
    // With this record the type 0501 is headed GASTOS GENERALES. The other types are headed with
    // the same text as their movements' description.
    load("OMYZA01", {"000100501GASTOS GENERALES"});
    load("OBRUA50", {"0001002AHORRO A LA VISTA"});
    load("OMYZA10", {"00010007UTILES DE OFICINA"});
    load("OMYZA08", {"0001  00000456          PROVEEDOR SA"});
    load("FDULA15", {"0001002DOLARES"});
    // The foreign-currency client: company and date, then its name at 58 and
    // its client code at 88.
    load("OWIBA02", {"000120261129002" + std::string(43, ' ') + "JORGE RAMIREZ" + std::string(17, ' ') +
                     "00000777"});
  }
};

TEST_F(CashJournalGolden, TextFileAndFirstPageSpool) {
  // The flag is passed in lower case and read back after the run, so the check for "N" shows that
  // the run changes the caller's string.
  std::string flag = "n";
  run("20261129", "20261130", flag);
  EXPECT_EQ(flag, "N");

  // The first page is kept apart because the spool check at the end needs its lines and their
  // count on their own.
  std::vector<L> page1;
  append(page1, heading("1", "OFICINA CENTRAL", "MONEDA NACIONAL", "29/11/2026", kIncome));
  append(page1, section("II.-   APORTACIONES", "       ------------"));
  page1.push_back(type_heading("0201", "APORTACION"));
  page1.push_back(general("00000123", "JUAN PEREZ", "", "EFECTIVO", "", "000101", "150.00", "", "", "", "150.00"));
  page1.push_back(column_total("APORTACION", "150.00", "", "", "", "150.00"));
  append(page1, section("III.-  CUENTAS DE DEPOSITOS", "       -------- ------- --------------- ----- -----------"));
  page1.push_back(type_heading("0301", "DEPOSITO EN AHORROS"));
  page1.push_back(code_heading("2", "AHORRO A LA VISTA"));
  page1.push_back(deposit("001-002-000-01234-5", "ANA TORRES", "", "EFECTIVO", "", "000102", "500.00", "500.00"));
  // For deposits each operation code closes with its own total, but the total bears the name of
  // the type. No further total for the whole type follows code 3.
  page1.push_back(column_total("DEPOSITO EN AHORROS", "500.00", "", "", "", "500.00"));
  page1.push_back(code_heading("3", "003"));
  page1.push_back(deposit("001-003-000-07777-7", "CODIGO AHORRISTA NO EXIST", "O.P", "", "0000000555", "000103",
                          "300.00", "300.00"));
  page1.push_back(column_total("DEPOSITO EN AHORROS", "300.00", "", "", "", "300.00"));
  append(page1, section("IV.-   CREDITOS", "       --------"));
  page1.push_back(type_heading("0401", "PAGO DE CREDITO"));
  page1.push_back(general("00000123", "JUAN PEREZ", "012", "1234567890", "0000004711", "000104", "10.00", "800.00",
                          "45.50", "2.00", "857.50", "R-         5001"));
  page1.push_back(column_total("PAGO DE CREDITO", "10.00", "800.00", "45.50", "2.00", "857.50"));
  append(page1, section("IX.-", "IX.-"));
  page1.push_back(type_heading("0901", "OTROS INGRESOS"));
  page1.push_back(general("00000123", "JUAN PEREZ", "COM", "VOUCH-01", "", "000105", "25.00", "", "", "", "25.00"));
  page1.push_back(column_total("OTROS INGRESOS", "25.00", "", "", "", "25.00"));

  std::vector<L> rest;
  // Income and expenses each start a page, as does a change of currency, day or office. The page
  // number runs on through all of them, from 1 to 8.
  append(rest, heading("2", "OFICINA CENTRAL", "MONEDA NACIONAL", "29/11/2026", kExpense));
  append(rest, section("V.-    VARIOS", "       ------"));
  rest.push_back(type_heading("0501", "GASTOS GENERALES"));
  rest.push_back(code_heading("7", "UTILES DE OFICINA"));
  // Sundry lines have a layout of their own, with the receipt at 87 and amounts ending at 112 and
  // 192, so general() cannot build them. The client shows as its last six digits after a blank.
  rest.push_back(L().at(15, " 000000").at(29, "COMPRA DE PAPELERIA").at(60, "EFECTIVO").at(87, "000106").ending(
      112, "35.00").ending(192, "36.00"));
  // Class "005" closes on two levels, first the concept and then the type. Both show the same
  // figures because the type has a single concept here.
  rest.push_back(column_total("UTILES DE OFICINA", "35.00", "", "1.00", "", "36.00"));
  rest.push_back(column_total("GASTOS GENERALES", "35.00", "", "1.00", "", "36.00"));
  append(rest, section("VI.-   GIROS Y TRANSFERENCIAS", "       ----- - --------------"));
  rest.push_back(type_heading("0601", "GIRO NACIONAL"));
  // The amounts end one column further right than in general(): 137, 157, 176 and 197.
  rest.push_back(L().at(28, "001-002-12 4567000321")
                     .at(55, "TRA")
                     .at(59, "9988776655")
                     .at(91, "000107")
                     .ending(137, "1,000.00")
                     .ending(157, "20.00")
                     .ending(176, "5.00")
                     .ending(197, "1,025.00"));
  rest.push_back(column_total("GIRO NACIONAL", "", "1,000.00", "20.00", "5.00", "1,025.00"));
  append(rest, section("VII.-  ACOPIO DE PRODUCTOS", "       ------ -- ---------"));
  rest.push_back(type_heading("0701", "ACOPIO DE CAFE"));
  rest.push_back(general("00000123", "JUAN PEREZ", "GER", "CHQ-GER-01", "", "000108", "-70.00", "", "", "", "-70.00"));
  rest.push_back(column_total("ACOPIO DE CAFE", "-70.00", "", "", "", "-70.00"));
  // Office 001, national currency, 29/11: cash 650.00 in and 36.00 out.
  append(rest, summary_title());
  // Cash income is the contribution of 150.00 plus the deposit of 500.00. The summary follows the
  // expense page without a new heading, and it lists just the instruments that the office used on
  // that day in that currency.
  append(rest, summary_group("EFECTIVO", "650.00", "36.00", "614.00"));
  append(rest, summary_group("CHEQUES", "857.50", "0.00"));
  append(rest, summary_group("CH.GERENCIA", "0.00", "-70.00"));
  append(rest, summary_group("ORDENES PAGO/CHEQUES", "300.00", "0.00"));
  append(rest, summary_group("COMPROBANTE", "25.00", "0.00"));
  append(rest, summary_group("TRANSFERENCIA ELECTRONICA", "0.00", "1,025.00"));

  append(rest, heading("3", "OFICINA CENTRAL", "DOLARES", "29/11/2026", kIncome));
  append(rest, section("VIII.- COMPRA/VENTA MONEDA EXTRANJERA", "       ------------ ------ ----------"));
  rest.push_back(type_heading("0801", "COMPRA DE DOLARES"));
  rest.push_back(L().at(10, "00").at(13, "000777").at(23, "-JORGE RAMIREZ").at(60, "EFECTIVO").at(92, "000109").ending(
      117, "-400.00").ending(198, "-400.00"));
  rest.push_back(column_total("COMPRA DE DOLARES", "-400.00", "", "", "", "-400.00"));
  append(rest, heading("4", "OFICINA CENTRAL", "DOLARES", "29/11/2026", kExpense));
  append(rest, section("VIII.- COMPRA/VENTA MONEDA EXTRANJERA", "       ------------ ------ ----------"));
  rest.push_back(type_heading("0802", "VENTA DE DOLARES"));
  rest.push_back(L().at(23, "-VARIOS").at(56, "COM").at(60, "CK00000001").at(92, "000110").ending(117, "-100.00").ending(
      198, "-100.00"));
  rest.push_back(column_total("VENTA DE DOLARES", "-100.00", "", "", "", "-100.00"));
  append(rest, summary_title());
  // The purchase counts as income with a negative sign, and the difference still comes out as a
  // positive 400.00.
  append(rest, summary_group("EFECTIVO", "-400.00", "0.00", "400.00"));
  append(rest, summary_group("COMPROBANTE", "0.00", "-100.00"));

  append(rest, heading("5", "OFICINA CENTRAL", "MONEDA NACIONAL", "30/11/2026", kIncome));
  append(rest, section("II.-   APORTACIONES", "       ------------"));
  rest.push_back(type_heading("0201", "APORTACION"));
  rest.push_back(general("00000999", "CLIENTE NO REGISTRADO", "", "EFECTIVO", "", "000111", "20.00", "", "", "", "20.00"));
  rest.push_back(column_total("APORTACION", "20.00", "", "", "", "20.00"));
  append(rest, section("III.-  CUENTAS DE DEPOSITOS", "       -------- ------- --------------- ----- -----------"));
  rest.push_back(type_heading("0301", "DEPOSITO EN AHORROS"));
  rest.push_back(code_heading("2", "AHORRO A LA VISTA"));
  rest.push_back(deposit("001-002-000-01234-5", "ANA TORRES", "GER", "GER-ACCT-7", "", "000112", "45.00", "45.00"));
  rest.push_back(deposit("001-002-000-09999-9", "CODIGO AHORRISTA NO EXIST", "O.P", "", "0000000888", "000113",
                         "60.00", "60.00"));
  // Both deposits have operation code 002, so they share one heading and one total: 45.00 + 60.00
  // = 105.00.
  rest.push_back(column_total("DEPOSITO EN AHORROS", "105.00", "", "", "", "105.00"));
  append(rest, heading("6", "OFICINA CENTRAL", "MONEDA NACIONAL", "30/11/2026", kExpense));
  append(rest, section("III.-  CUENTAS DE DEPOSITOS", "       -------- ------- --------------- ----- -----------"));
  rest.push_back(type_heading("0302", "RETIRO DE AHORROS"));
  rest.push_back(code_heading("2", "AHORRO A LA VISTA"));
  rest.push_back(deposit("001-002-000-01234-5", "ANA TORRES", "", "EFECTIVO", "", "000114", "-50.00", "-50.00"));
  rest.push_back(column_total("RETIRO DE AHORROS", "-50.00", "", "", "", "-50.00"));
  // Office 001, 30/11: cash 20.00 in, 50.00 out.
  append(rest, summary_title());
  append(rest, summary_group("EFECTIVO", "20.00", "-50.00", "-30.00"));
  append(rest, summary_group("CH.GERENCIA", "45.00", "0.00"));
  append(rest, summary_group("COMPROBANTE", "60.00", "0.00"));

  append(rest, heading("7", "002", "MONEDA NACIONAL", "30/11/2026", kIncome));
  append(rest, section("II.-   APORTACIONES", "       ------------"));
  rest.push_back(type_heading("0201", "APORTACION"));
  rest.push_back(general("00000123", "JUAN PEREZ", "", "EFECTIVO", "", "000115", "100.00", "", "", "", "100.00"));
  rest.push_back(column_total("APORTACION", "100.00", "", "", "", "100.00"));
  append(rest, heading("8", "002", "MONEDA NACIONAL", "30/11/2026", kExpense));
  append(rest, section("V.-    VARIOS", "       ------"));
  rest.push_back(type_heading("0501", "GASTOS GENERALES"));
  rest.push_back(code_heading("12", "CODIGO CONCEPTO NO EXISTE"));
  rest.push_back(L().at(15, " 000456")
                     .at(29, "PROVEEDOR SA")
                     .at(56, "045")
                     .at(60, "ACCT-SUNDRY-000")
                     .at(76, "0000012121")
                     .at(87, "000116")
                     .ending(112, "12.34")
                     .ending(192, "12.34")
                     .at(194, "R-          99"));
  rest.push_back(column_total("CODIGO CONCEPTO NO EXISTE", "12.34", "", "", "", "12.34"));
  rest.push_back(column_total("GASTOS GENERALES", "12.34", "", "", "", "12.34"));
  append(rest, section("IX.-", "IX.-"));
  rest.push_back(type_heading("0901", "OTROS EGRESOS"));
  rest.push_back(general("00000123", "JUAN PEREZ", "", "EFECTIVO", "", "000117", "-30.00", "", "", "", "-30.00"));
  rest.push_back(column_total("OTROS EGRESOS", "-30.00", "", "", "", "-30.00"));
  // Office 002: cash 100.00 in, 30.00 out; a cheque paid out.
  append(rest, summary_title());
  append(rest, summary_group("EFECTIVO", "100.00", "-30.00", "70.00"));
  append(rest, summary_group("CHEQUES", "0.00", "12.34"));

  std::vector<std::string> expected;
  for (const L& line : page1) expected.push_back(line.text());
  for (const L& line : rest) expected.push_back(line.text());
  const std::vector<std::string> actual = text_lines();
  // A fatal check, because the loop below indexes the actual lines by the expected count. Within
  // the loop a mismatch is not fatal, so one run reports all differing lines.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;

  // The first page's spool records: page 1, line numbers counted by the skip
  // codes, "0000", the skip code, the 300-character line, "0000".
  const std::vector<std::string_view> skips{"99", "01", "01", "02", "02", "01", "01", "01", "01",  // heading
                                            "02", "01", "02", "01", "02",                          // II
                                            "02", "01", "02", "02", "01", "02", "02", "01", "02",  // III
                                            "02", "01", "02", "01", "02",                          // IV
                                            "02", "01", "02", "01", "02"};                         // IX
  // Ties the hand-written skip codes to the page: 9 heading lines and groups of 5, 9, 5 and 5 make
  // 33. A line added to page 1 needs its skip code at the same position.
  ASSERT_EQ(skips.size(), page1.size());
  const std::vector<std::string> spool = spool_lines();
  ASSERT_GE(spool.size(), page1.size());
  for (std::size_t i = 0; i < page1.size(); ++i) {
    // The line number is padded to two digits, "01" to "33". It rises by one per record, also
    // where the skip code is "02".
    const std::string number = std::string(i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
    const std::string record = "000001" + number + "0000" + std::string(skips[i]) + page1[i].print_text() +
                               "0000";
    EXPECT_EQ(spool[i], record) << "spool line " << i + 1;
  }
  // The record after page 1 must open page 2: page "000002", line number back at "01", "0000", and
  // skip code "99", the same as on the first heading line.
  EXPECT_EQ(spool[page1.size()].substr(0, 14), "00000201000099");
  // The names that were not found show up in the report text alone; they must not be logged as
  // errors.
  EXPECT_EQ(log_text("errors.log"), "");
  // The foreign-currency library made callable before the client look-up
  // and before the close of its file.
  const auto& preloads = runtime_->preloads();
  // The count covers the whole run and is exact, so a further preload for the sale, which has no
  // client to look up, would fail here.
  EXPECT_EQ(std::count(preloads.begin(), preloads.end(), "falvorinquestado-01.dll"), 2);
}

}  // namespace
}  // namespace oquz::programs::testing
