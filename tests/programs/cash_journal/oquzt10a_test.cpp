// The cash journal's rules and end paths: the summary cell every kind of
// movement reaches in the office and in the cashier summary (sign reversal,
// re-coding, means of payment), the means-of-payment columns of the detail
// lines, the cashier flag, the ways a run ends, the page rule, and runs one
// after another in one process. Expected lines are written by hand from the
// report's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "cash_journal_fixture.hpp"
#include "core/common_area.hpp"
#include "programs/fixture.hpp"

namespace oquz::programs::testing {
namespace {

using L = ExpectedLine;

// The income and expense banners are each 34 characters wide, trailing blank included, and are
// placed at column 83 of a heading line. The trailing blank and the inner spacing count, because
// whole lines are compared.
constexpr std::string_view kIncomeBanner = "****     I N G R E S O S     **** ";
constexpr std::string_view kExpenseBanner = "****      E G R E S O S      **** ";

// Turns hand-built lines into the same plain strings that text_lines() gives, so that a whole
// summary can be compared in one EXPECT_EQ and a missing, extra or misplaced line fails it.
std::vector<std::string> texts(const std::vector<L>& lines) {
  std::vector<std::string> out;
  for (const L& line : lines) out.push_back(line.text());
  return out;
}

// The lines from the first "RESUMEN :" on (none when there is no summary).
std::vector<std::string> summary_lines(const std::vector<std::string>& lines) {
  // The title is built as a full line, so the search needs an exact match with "RESUMEN :" at
  // column 60 and nothing else on the line. Everything from there to the end of the report is
  // returned, so stray output after the summary also breaks a comparison.
  const std::string title = L().at(60, "RESUMEN :").text();
  const auto found = std::find(lines.begin(), lines.end(), title);
  return {found, lines.end()};
}

// Counts lines, not occurrences: a line that holds the text twice counts once. The match is a
// plain substring search, so "TOTAL" also finds "TOTAL INGRESOS", and a receipt number is found in
// whatever column it stands.
std::size_t count_of(const std::vector<std::string>& lines, std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// The office summary of one means of payment: the title and the label
// twice, the two total lines.
std::vector<std::string> office_summary(std::string_view label, std::string_view income, std::string_view expense,
                                        std::string_view difference = "") {
  // Amounts are given by the column where they end: 119 for both totals, 140 for the difference on
  // the expense line. The difference defaults to empty, as the cases for means of payment other
  // than cash expect none.
  return texts({L().at(60, "RESUMEN :"), L().at(60, "RESUMEN :"), L().at(70, label), L().at(70, label),
                L().at(74, "TOTAL INGRESOS").ending(119, income),
                L().at(74, "TOTAL EGRESOS").ending(119, expense).ending(140, difference)});
}
// The cashier summary: title and label once.
std::vector<std::string> cashier_summary(std::string_view label, std::string_view income, std::string_view expense,
                                         std::string_view difference = "") {
  // Unlike the office form, this one can be chained for several means of payment by dropping the
  // repeated title, as ThreeRunsInOneProcess does.
  return texts({L().at(60, "RESUMEN :"), L().at(70, label), L().at(74, "TOTAL INGRESOS").ending(119, income),
                L().at(74, "TOTAL EGRESOS").ending(119, expense).ending(140, difference)});
}

// ---------------------------------------------------------------------------
// The cell each movement reaches, in both summaries.

struct CellCase {
  // The name becomes part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  std::string name;
  std::function<void(CashMovement&)> setup;
  std::string office_label;   // empty: no office summary
  std::string cashier_label;  // empty: no cashier summary
  // Printed texts with two decimals, not numbers. One set serves both summaries, since a case may
  // differ between them in its label or in having no summary, but not in its amounts.
  std::string income, expense, difference;
};

// amount_number counts from 1, so 2 fills amounts[1]; zero would index outside the amounts. The
// value 1000 is in hundredths and prints as 10.00. Fields not named here keep the defaults of
// CashMovement, among them a date that falls in the range the tests run.
CashMovement movement(std::string class_code, std::string sub_code, std::string in_out, std::string instrument,
                      std::size_t amount_number) {
  CashMovement m;
  m.class_code = std::move(class_code);
  m.sub_code = std::move(sub_code);
  m.in_out = std::move(in_out);
  m.instrument = std::move(instrument);
  m.amounts[amount_number - 1] = 1000;
  return m;
}

// Joins the journal fixture, which loads the files and runs the program, with one CellCase for
// each test instance.
class SummaryCell : public CashJournalTest, public ::testing::WithParamInterface<CellCase> {};

// One movement is loaded once and reported twice, first with flag "N" for the office summary and
// then with "S" for the cashier summary. The second run therefore also follows another run in the
// same process, and sums left over from the first would show up in its totals.
TEST_P(SummaryCell, ReachedInTheOfficeAndTheCashierSummary) {
  CashMovement m;
  GetParam().setup(m);
  load_movements({m});
  const CellCase& c = GetParam();

  run("20261130", "20261130", "N");
  const std::vector<std::string> office = summary_lines(text_lines());
  if (c.office_label.empty()) {
    // A movement that reaches no cell must leave the summary out altogether; a title with zero
    // totals would fail here.
    EXPECT_TRUE(office.empty());
  } else {
    EXPECT_EQ(office, office_summary(c.office_label, c.income, c.expense, c.difference));
  }

  run("20261130", "20261130", "S");
  const std::vector<std::string> cashier = summary_lines(text_lines());
  if (c.cashier_label.empty()) {
    EXPECT_TRUE(cashier.empty());
  } else {
    EXPECT_EQ(cashier, cashier_summary(c.cashier_label, c.income, c.expense, c.difference));
  }
}

// Builds a deferred setup for the case table. The arguments are captured by value because the
// function returned is called long after they are gone. The movement is replaced as a whole first
// and "more" runs last, so a case can override anything movement() set, such as the currency or
// the operation type.
auto with(std::string class_code, std::string sub_code, std::string in_out, std::string instrument,
          std::size_t amount_number, std::function<void(CashMovement&)> more = {}) {
  return [=](CashMovement& m) {
    m = movement(class_code, sub_code, in_out, instrument, amount_number);
    if (more) more(m);
  };
}

const std::vector<CellCase> kCellCases = {
    // Sign reversal and re-coding.
    {"Class003Sub04NegatedAsIncome", with("003", "04", "2", "3", 2), "EFECTIVO", "EFECTIVO", "-10.00", "0.00", "10.00"},
    {"Class003Sub05NegatedAsExpense", with("003", "05", "1", "3", 2), "EFECTIVO", "EFECTIVO", "0.00", "-10.00",
     "-10.00"},
    {"Class003Sub06NegatedAsExpense", with("003", "06", "1", "3", 2), "EFECTIVO", "EFECTIVO", "0.00", "-10.00",
     "-10.00"},
    {"Class003Sub07NegatedAsIncome", with("003", "07", "2", "3", 2), "EFECTIVO", "EFECTIVO", "-10.00", "0.00", "10.00"},
    {"Class003Sub19NegatedAsIncome", with("003", "19", "2", "3", 2), "EFECTIVO", "EFECTIVO", "-10.00", "0.00", "10.00"},
    {"Class003Sub15AsExpense", with("003", "15", "1", "3", 2), "EFECTIVO", "EFECTIVO", "0.00", "10.00", "-10.00"},
    {"Class004Sub13NegatedAsIncome", with("004", "13", "2", "3", 1), "EFECTIVO", "EFECTIVO", "-10.00", "0.00", "10.00"},
    {"Class005Sub96NegatedAsIncome", with("005", "96", "2", "3", 1), "EFECTIVO", "EFECTIVO", "-10.00", "0.00", "10.00"},
    {"Class005Sub97NegatedAsExpense", with("005", "97", "1", "3", 1), "EFECTIVO", "EFECTIVO", "0.00", "-10.00",
     "-10.00"},
    {"Class007Sub02Negated", with("007", "02", "1", "3", 2), "EFECTIVO", "EFECTIVO", "-10.00", "0.00", "10.00"},
    {"Class008Sub05NationalAsExpense", with("008", "05", "1", "3", 2), "EFECTIVO", "EFECTIVO", "0.00", "-10.00",
     "-10.00"},
    {"Class008Sub06NationalAsIncome", with("008", "06", "2", "3", 2), "EFECTIVO", "EFECTIVO", "-10.00", "0.00", "10.00"},
    {"Class008Sub05ForeignAsIncome", with("008", "05", "2", "3", 2, [](CashMovement& m) { m.currency = "002"; }),
     "EFECTIVO", "EFECTIVO", "-10.00", "0.00", "10.00"},
    {"Class002Sub04Unchanged", with("002", "04", "1", "3", 1), "EFECTIVO", "EFECTIVO", "10.00", "0.00", "10.00"},
    {"TypeZeroCountsAsIncome", with("005", "01", "2", "3", 1, [](CashMovement& m) { m.operation_type = "0000"; }),
     "EFECTIVO", "EFECTIVO", "10.00", "0.00", "10.00"},
    // Movements that reach no cell.
    {"InstrumentSixNoCell", with("002", "01", "1", "6", 1), "", "", "", "", ""},
    {"InOutThreeNoCell", with("002", "01", "3", "3", 1), "", "", "", "", ""},
    {"Class009OfficeOnly", with("009", "01", "1", "3", 1), "EFECTIVO", "", "10.00", "0.00", "10.00"},
    // Means of payment.
    {"PaymentOrder",
     with("003", "01", "1", "1", 2,
          [](CashMovement& m) {
            // Class 003, instrument "1" and code "003" together make a payment order. The next
            // case keeps the instrument and the code but changes the class to 002, and lands under
            // CHEQUES. This is also the case where the office and cashier labels are worded
            // differently.
            m.operation_code = "003";
            m.cheque = "0000000555";
          }),
     "ORDENES PAGO/CHEQUES", "ORDENES DE PAGO", "10.00", "0.00", ""},
    {"ChequeWithCode003OutsideClass003",
     with("002", "01", "1", "1", 1, [](CashMovement& m) { m.operation_code = "003"; }), "CHEQUES", "CHEQUES", "10.00",
     "0.00", ""},
    {"Cheque", with("004", "01", "2", "1", 1), "CHEQUES", "CHEQUES", "0.00", "10.00", ""},
    {"ManagersCheque", with("004", "01", "1", "2", 1), "CH.GERENCIA", "CH.GERENCIA", "10.00", "0.00", ""},
    {"Voucher", with("004", "01", "1", "4", 1), "COMPROBANTE", "COMPROBANTE", "10.00", "0.00", ""},
    {"Transfer", with("006", "01", "2", "5", 1), "TRANSFERENCIA ELECTRONICA", "TRANSFERENCIA ELECTRONICA", "0.00",
     "10.00", ""},
};

// Each test is named after its case, so a failure shows the rule that broke instead of an index.
INSTANTIATE_TEST_SUITE_P(CashJournal, SummaryCell, ::testing::ValuesIn(kCellCases),
                         [](const ::testing::TestParamInfo<CellCase>& info) { return info.param.name; });

// The type "0000" movement is listed under its own flag, before re-coding.
TEST_F(CashJournalTest, TypeZeroIsListedBeforeItIsRecoded) {
  // The movement is the same as in TypeZeroCountsAsIncome: in_out "2" with type "0000". The
  // summary counts it as income, yet the listing has to show the expense banner, which fixes the
  // order: list first, re-code afterwards.
  CashMovement m = movement("005", "01", "2", "3", 1);
  m.operation_type = "0000";
  load_movements({m});
  run("20261130", "20261130", "N");
  const std::vector<std::string> lines = text_lines();
  // Stops the test before a short report is indexed out of range. Index 8 is the ninth and last
  // line of the page heading.
  ASSERT_GT(lines.size(), 9u);
  EXPECT_EQ(lines[8], L().at(83, kExpenseBanner).text());
}

// A class without a section title prints a blank title and underline.
TEST_F(CashJournalTest, AClassOutsideTheTitleTablePrintsBlankTitles) {
  CashMovement m = movement("010", "01", "1", "3", 1);
  load_movements({m});
  run("20261130", "20261130", "N");
  const std::vector<std::string> lines = text_lines();
  ASSERT_GT(lines.size(), 12u);
  // The two lines stay in place although they are empty, so the group heading keeps index 11 and
  // the first detail line index 12, as under a class that has a title.
  EXPECT_EQ(lines[9], "");
  EXPECT_EQ(lines[10], "");
  EXPECT_EQ(lines[11], L().at(1, "0201").text());
  EXPECT_NE(lines[12].find("000001"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The means-of-payment columns: the rules run in order, a later one winning.

struct ColumnCase {
  // A free description shown through SCOPED_TRACE. It is not a test name, so blanks and
  // apostrophes are allowed here.
  std::string name;
  std::function<void(CashMovement&)> setup;
  // The texts expected in the three columns; an empty one means the column must be blank.
  std::string bank, account, cheque;
};

TEST_F(CashJournalTest, InstrumentColumnsOfEachDetailLine) {
  // Unlike with(), this setter changes just the class and the instrument and keeps whatever the
  // movement already holds, so the amount set before setup stays.
  auto m = [](std::string class_code, std::string instrument, std::function<void(CashMovement&)> more = {}) {
    return [=](CashMovement& c) {
      c.class_code = class_code;
      c.instrument = instrument;
      if (more) more(c);
    };
  };
  // The cases pit rules against each other. The first has a cheque number, but the manager's
  // cheque rule wins and leaves the cheque column blank. In class 008 the cheque number moves to
  // the account column, and cash prints EFECTIVO there. The class 005 account has 20 characters,
  // of which the first 15 are printed.
  const std::vector<ColumnCase> cases = {
      {"003 manager's cheque over payment order", m("003", "2",
                                                    [](CashMovement& c) {
                                                      c.cheque = "0000000999";
                                                      c.account = "ACC-GER";
                                                    }),
       "GER", "ACC-GER", ""},
      {"003 payment order", m("003", "1",
                              [](CashMovement& c) {
                                c.operation_code = "003";
                                c.cheque = "0000000555";
                              }),
       "O.P", "", "0000000555"},
      {"003 voucher sub 15 code 003", m("003", "4",
                                        [](CashMovement& c) {
                                          c.operation_code = "003";
                                          c.sub_code = "15";
                                          c.account = "ACC-COM";
                                        }),
       "O.P", "", "0000000000"},
      {"003 cheque without number", m("003", "1",
                                      [](CashMovement& c) {
                                        c.operation_code = "002";
                                        c.bank = "012";
                                      }),
       "", "", ""},
      {"003 sub 20 in cash", m("003", "3",
                               [](CashMovement& c) {
                                 c.sub_code = "20";
                                 c.cheque = "0000000001";
                               }),
       "O.P", "", "0000000001"},
      {"008 cheque", m("008", "1", [](CashMovement& c) { c.cheque = "CHQ0000001"; }), "CHE", "CHQ0000001", ""},
      {"008 manager's cheque", m("008", "2", [](CashMovement& c) { c.cheque = "CHQ0000002"; }), "GER", "CHQ0000002",
       ""},
      {"008 cash", m("008", "3"), "", "EFECTIVO", ""},
      {"002 cheque", m("002", "1",
                       [](CashMovement& c) {
                         c.bank = "012";
                         c.account = "ACCOUNT-G";
                         c.cheque = "0000000123";
                       }),
       "012", "ACCOUNT-G", "0000000123"},
      {"002 cheque with code 003", m("002", "1",
                                     [](CashMovement& c) {
                                       c.operation_code = "003";
                                       c.bank = "012";
                                       c.account = "ACCOUNT-X";
                                     }),
       "", "", ""},
      {"005 cheque", m("005", "1",
                       [](CashMovement& c) {
                         c.bank = "045";
                         c.account = "ACCOUNT-SUNDRY-LONG1";
                         c.cheque = "0000000456";
                       }),
       "045", "ACCOUNT-SUNDRY-", "0000000456"},
      {"006 cheque", m("006", "1", [](CashMovement& c) { c.bank = "045"; }), "", "", ""},
      {"006 voucher", m("006", "4", [](CashMovement& c) { c.account = "ACC-T"; }), "COM", "ACC-T", ""},
      {"004 transfer", m("004", "5", [](CashMovement& c) { c.account = "ACC-TRA"; }), "TRA", "ACC-TRA", ""},
  };
  std::vector<CashMovement> movements;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    CashMovement c;
    c.amounts[0] = 100;
    cases[i].setup(c);
    // Receipt and type are set after setup, so no case can overwrite them. The padding keeps the
    // receipt at six characters: index 0 gives "R00001" and index 9 gives "R00010". Each line can
    // then be found by its receipt wherever the journal's order puts it.
    c.receipt = "R" + std::string(i < 9 ? "0000" : "000") + std::to_string(i + 1);
    // Gives every case a type of its own, from "0901" on, always four characters.
    c.operation_type = "09" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1);
    movements.push_back(c);
  }
  load_movements(movements);
  run("20261130", "20261130", "N");
  const std::vector<std::string> lines = text_lines();

  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string receipt = movements[i].receipt;
    const std::string& class_code = movements[i].class_code;
    // Bank, account, cheque and receipt columns of the line of the class.
    std::size_t bank = 56, account = 60, account_width = 20, cheque = 81, receipt_column = 92;
    // Lines of class 006 have these columns one place further left than the common layout.
    if (class_code == "006") bank = 55, account = 59, cheque = 80, receipt_column = 91;
    // The account column is five characters narrower here, so the cheque and the receipt move left
    // by five: 81 becomes 76 and 92 becomes 87.
    if (class_code == "005") account_width = 15, cheque = 76, receipt_column = 87;
    // The length test comes first because substr throws when it starts beyond the end of a short
    // line. With the receipt at column 92 a line needs 97 characters to hold all six.
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.size() >= receipt_column + 5 && l.substr(receipt_column - 1, 6) == receipt;
    });
    // Must stay an ASSERT, as the iterator is dereferenced below.
    ASSERT_NE(line, lines.end());
    // Compares the stretch from the bank column to the end of the ten-character cheque column. In
    // the common layout that is 81 + 10 - 56 = 35 characters, columns 56 to 90. Taking it in one
    // piece also checks the gaps between the columns, so a value that runs over its width is
    // caught.
    const std::string expected = L()
                                     .at(bank, cases[i].bank)
                                     .at(account, cases[i].account.substr(0, account_width))
                                     .at(cheque, cases[i].cheque)
                                     .print_text()
                                     .substr(bank - 1, cheque + 10 - bank);
    EXPECT_EQ(line->substr(bank - 1, cheque + 10 - bank), expected);
  }
}

// ---------------------------------------------------------------------------
// The cashier flag: its value written back, the key path read, the label.

struct FlagCase {
  // The flag passed in and the value the run must leave in the same variable.
  std::string flag, written_back;
  // Two separate effects: "s" and a blank give cashier breaks just as "S" does, but the label is
  // expected for a capital "S" alone.
  bool cashier_breaks, label;
};

class CashierFlag : public CashJournalTest, public ::testing::WithParamInterface<FlagCase> {};

// The two movements are chosen so that the two key paths list them in opposite orders. The order
// of the receipts on the page therefore tells which path was read.
TEST_P(CashierFlag, WrittenBackKeyPathAndLabel) {
  const FlagCase& c = GetParam();
  CashMovement later_cashier;  // class 002: first in the journal's order
  later_cashier.cashier = "OPERB";
  later_cashier.receipt = "000001";
  later_cashier.amounts[0] = 100;
  CashMovement earlier_cashier;  // class 004: first in the cashier order
  earlier_cashier.cashier = "OPERA";
  earlier_cashier.class_code = "004";
  earlier_cashier.receipt = "000002";
  earlier_cashier.amounts[0] = 200;
  load_movements({later_cashier, earlier_cashier});
  // The cashier code is padded to eight characters before the name. OPERB gets no record, which
  // does not matter to the line checked, since OPERA comes first in the cashier order.
  load("SVEBA10", {"OPERA   ANA CAJERA"});

  // A copy is needed because the run writes the flag back into its argument and the test parameter
  // is const.
  std::string flag = c.flag;
  run("20261130", "20261130", flag);
  EXPECT_EQ(flag, c.written_back);

  const std::vector<std::string> lines = text_lines();
  // Gives the index of the line with this receipt in columns 92 to 97, or the number of lines when
  // there is none, so a receipt that is not found ranks after all that are.
  auto position_of = [&](std::string_view receipt) {
    return std::find_if(lines.begin(), lines.end(),
                        [&](const std::string& l) { return l.size() > 97 && l.substr(91, 6) == receipt; }) -
           lines.begin();
  };
  EXPECT_EQ(position_of("000002") < position_of("000001"), c.cashier_breaks);

  // The fifth heading line is put together from its independent parts. The label takes columns 1
  // to 18, and the cashier code stays at column 19 even when the label is absent.
  L line5 = L().at(185, "MOVIMIENTOS DEL :").at(203, "30/11/2026");
  if (c.label) line5.at(1, "CAJERO/OPERADOR : ");
  if (c.cashier_breaks) line5.at(19, "OPERA").at(29, "ANA CAJERA");
  ASSERT_GT(lines.size(), 4u);
  EXPECT_EQ(lines[4], line5.text());
}

INSTANTIATE_TEST_SUITE_P(CashJournal, CashierFlag,
                         ::testing::Values(FlagCase{"S", "S", true, true}, FlagCase{"s", "S", true, false},
                                           FlagCase{" ", "S", true, false}, FlagCase{"n", "N", false, false}),
                         [](const ::testing::TestParamInfo<FlagCase>& info) {
                           // Test names may not contain a blank, so the blank flag gets a word.
                           // "S" and "s" stay apart as Flag_S and Flag_s.
                           return info.param.flag == " " ? std::string("Space") : "Flag_" + info.param.flag;
                         });

// ---------------------------------------------------------------------------
// The ways a run ends; each run writes its process log once.

class CashJournalEnd : public CashJournalTest {
 protected:
  // The journal's own process-log records (its name as the log writes it).
  std::size_t own_logs() const {
    // Other programs called during the run write to the same log, so both the record prefix and
    // the program name have to match.
    std::size_t n = 0;
    std::stringstream in(log_text("process.log"));
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("SVEBR974 ", 0) == 0 && line.find("Oquzt10a") != std::string::npos) ++n;
    }
    return n;
  }
  // The get-next calls of the run: the only calls whose process-log record
  // carries no program name (a file program leaves it blank for "00006").
  std::size_t get_next_calls() const {
    // The nine characters of the prefix plus 262 put the name at offset 271. Every record with the
    // prefix must be at least that long, because substr throws on a start beyond the end.
    constexpr std::size_t kProgramName = 9 + 262;  // after "SVEBR974 "
    std::size_t n = 0;
    std::stringstream in(log_text("process.log"));
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("SVEBR974 ", 0) == 0 && line.substr(kProgramName, 20) == std::string(20, ' ')) ++n;
    }
    return n;
  }
};

// The one movement is dated before the range, so the first read finds nothing. Not even a page
// heading may appear, and finding nothing is not logged as an error, but the run still writes its
// process log.
TEST_F(CashJournalEnd, NothingAtOrAfterTheStartKeyPrintsNothing) {
  CashMovement early;
  early.date = "20261101";
  load_movements({early});
  run("20261130", "20261130", "N");
  EXPECT_TRUE(text_lines().empty());
  EXPECT_TRUE(spool_lines().empty());
  EXPECT_EQ(own_logs(), 1u);
  EXPECT_EQ(log_text("errors.log"), "");
}

// No movements are loaded at all, so the file does not exist. The outcome is the same as for a
// file without a matching movement.
TEST_F(CashJournalEnd, AMissingCashFileGivesAnEmptyReport) {
  run("20261130", "20261130", "N");
  EXPECT_TRUE(text_lines().empty());
  EXPECT_EQ(own_logs(), 1u);
  EXPECT_EQ(log_text("errors.log"), "");
}

TEST_F(CashJournalEnd, EndOfFilePrintsTheTotalsOnce) {
  CashMovement m;
  m.amounts[0] = 1000;
  load_movements({m});
  run("20261130", "20261130", "N");
  const std::vector<std::string> lines = text_lines();
  // The blank after TOTAL is part of the search text.
  EXPECT_EQ(count_of(lines, "TOTAL "), 3u);  // the group total and the two summary lines
  EXPECT_EQ(summary_lines(lines), office_summary("EFECTIVO", "10.00", "0.00", "10.00"));
  EXPECT_EQ(own_logs(), 1u);
}

// The file holds a movement to list, one of another office on the next day, and a later one of the
// same office. The journal must skip the second and stop at the third, which lies after the end
// date.
TEST_F(CashJournalEnd, ALaterRecordOfAnotherOfficeDoesNotEndAnOfficeJournal) {
  CashMovement listed;
  listed.office = "002";
  listed.date = "20261129";
  listed.amounts[0] = 1000;
  CashMovement other_office = listed;
  other_office.office = "001";
  other_office.date = "20261130";
  CashMovement later = listed;
  later.date = "20261201";
  later.receipt = "000009";
  load_movements({listed, other_office, later});
  std::string flag = "N";
  run("20261129", "20261129", flag, "N", "002");
  const std::vector<std::string> lines = text_lines();
  // The other office's movement is a copy and carries the same receipt, so a count of one also
  // shows that it was not listed.
  EXPECT_EQ(count_of(lines, "000001"), 1u);
  EXPECT_EQ(count_of(lines, "000009"), 0u);
  EXPECT_EQ(summary_lines(lines), office_summary("EFECTIVO", "10.00", "0.00", "10.00"));
  // Read on past the other office's record to the next one after the
  // range.
  EXPECT_EQ(get_next_calls(), 2u);
  EXPECT_EQ(own_logs(), 1u);
}

TEST_F(CashJournalEnd, AReadErrorIsReportedAndEndsWithoutTotals) {
  CashMovement first, second;
  first.amounts[0] = 1000;
  second.receipt = "000002";
  second.amounts[0] = 2000;
  load_movements({first, second});
  // Operation 6 is get-next. The first movement is reached by another call and is listed; the
  // error strikes on the way to the second.
  fault("OQUZA10", 6, recman::Status::kIoError);
  run("20261130", "20261130", "N");
  const std::vector<std::string> lines = text_lines();
  EXPECT_EQ(count_of(lines, "000001"), 1u);
  EXPECT_EQ(count_of(lines, "000002"), 0u);
  // A partial sum must not look like a finished report, so neither the group total nor the summary
  // may be printed.
  EXPECT_EQ(count_of(lines, "TOTAL"), 0u);
  EXPECT_EQ(log_lines_with("errors.log", "OQUZA10"), 1u);
  EXPECT_EQ(own_logs(), 1u);
}

TEST_F(CashJournalEnd, MissingOrFailingLookUpsLeaveTheirDefaults) {
  CashMovement first, second;
  first.client = "00000123";
  first.amounts[0] = 1000;
  second.client = "00000123";
  second.receipt = "000002";
  second.amounts[0] = 2000;
  load_movements({first, second});
  // The client does exist in the file, so the default name below can come only from the failing
  // read, not from a missing record.
  load("OJEPA01", {"000100000123    JUAN PEREZ"});
  // Operation 5 is get-equal, and the last argument makes it fail twice. Both movements have the
  // same client, and the two logged errors show that the second one looks it up again.
  fault("OJEPA01", 5, recman::Status::kIoError, 2);
  run("20261130", "20261130", "N");
  const std::vector<std::string> lines = text_lines();
  // No office or currency file: their codes; the client file failing: the
  // client default, for both movements.
  EXPECT_EQ(lines[2], L().at(1, "001").at(196, "HORA.-").at(206, "10:30:").text());
  EXPECT_EQ(lines[3], L().at(78, "CAJA DIARIO VESPADRINO COLMAR TUSCO EN ").at(117, "MONEDA NACIONAL").text());
  EXPECT_EQ(count_of(lines, "CLIENTE NO REGISTRADO"), 2u);
  // A failed look-up does not drop the movement: 10.00 and 20.00 still add up to 30.00.
  EXPECT_EQ(summary_lines(lines), office_summary("EFECTIVO", "30.00", "0.00", "30.00"));
  EXPECT_EQ(log_lines_with("errors.log", "OJEPA01"), 2u);
  EXPECT_EQ(own_logs(), 1u);
}

// ---------------------------------------------------------------------------
// The page rule.

std::vector<CashMovement> contributions(std::size_t count) {
  std::vector<CashMovement> movements;
  for (std::size_t i = 0; i < count; ++i) {
    CashMovement m;
    std::string receipt = std::to_string(i + 1);
    m.receipt = std::string(6 - receipt.size(), '0') + receipt;
    m.amounts[0] = 100;
    movements.push_back(m);
  }
  return movements;
}

TEST_F(CashJournalTest, TheHeadingFollowsTheLineThatPassesThePageLines) {
  // The page length is a four-digit text in the common area and has to be set before the run.
  set_common(core::ca::kWidePageLines, "0014");
  load_movements(contributions(2));
  run("20261130", "20261130", "N");
  const std::vector<std::string> lines = text_lines();
  // Heading (9), title and underline (3), group heading (2): 14 lines; the
  // first detail line makes 15, and the next page begins right after it.
  ASSERT_GT(lines.size(), 23u);
  EXPECT_NE(lines[12].find("000001"), std::string::npos);
  EXPECT_NE(lines[13].find("PAGINA.-"), std::string::npos);
  // The page number is the last five characters of the line, padded on the left with blanks.
  EXPECT_EQ(lines[13].substr(207), "    2");
  // The second page starts at index 13 and its heading takes nine lines, so the next detail line
  // stands at 22. The section title and group heading are not repeated.
  EXPECT_NE(lines[22].find("000002"), std::string::npos);
}

TEST_F(CashJournalTest, ASectionTitleIsTestedAfterItsUnderline) {
  // With 10 lines a page, the nine heading lines leave no room for title and underline. The two
  // must still stay together, with the new page after them.
  set_common(core::ca::kWidePageLines, "0010");
  load_movements(contributions(1));
  run("20261130", "20261130", "N");
  const std::vector<std::string> lines = text_lines();
  ASSERT_GT(lines.size(), 12u);
  EXPECT_EQ(lines[9], L().at(1, "II.-   APORTACIONES").text());
  EXPECT_EQ(lines[10], L().at(1, "       ------------").text());
  EXPECT_NE(lines[11].find("PAGINA.-"), std::string::npos);
  EXPECT_EQ(lines[11].substr(207), "    2");
  // The new heading covers indexes 11 to 19, and the group heading follows at 20 without a second
  // title.
  EXPECT_EQ(lines[20], L().at(1, "0201").text());
}

TEST_F(CashJournalTest, TheLineCountKeepsTwoDigits) {
  // With 99 lines a page, the count passes from 99 to 00 and never exceeds
  // the page lines: one page heading for 120 detail lines.
  set_common(core::ca::kWidePageLines, "0099");
  // The 14 opening lines and 120 details make 134, well past 99, so a count with three digits
  // would print a second heading.
  load_movements(contributions(120));
  run("20261130", "20261130", "N");
  EXPECT_EQ(count_of(text_lines(), "PAGINA.-"), 1u);
}

// ---------------------------------------------------------------------------
// Runs one after another in one process.

TEST_F(CashJournalTest, ThreeRunsInOneProcess) {
  // Four movements, each with something a neighbour lacks: a voucher number, none, a transfer
  // account, a cheque without one. A value kept from the line before, or from the run before,
  // would show in the wrong place.
  CashMovement with_voucher;  // class 002
  with_voucher.amounts[0] = 1000;
  CashMovement without_voucher;  // class 004
  without_voucher.class_code = "004";
  without_voucher.receipt = "000002";
  without_voucher.amounts[0] = 2000;
  CashMovement electronic;  // class 006, electronic transfer
  electronic.class_code = "006";
  electronic.instrument = "5";
  electronic.account = "9988776655";
  electronic.receipt = "000003";
  electronic.amounts[0] = 4000;
  CashMovement by_cheque = electronic;  // then one by cheque
  by_cheque.instrument = "1";
  by_cheque.receipt = "000004";
  by_cheque.amounts[0] = 5000;
  load_movements({with_voucher, without_voucher, electronic, by_cheque});
  load_voucher_numbers(with_voucher, 77, 0);

  // A cashier run that ends on a read error after its first movement.
  fault("OQUZA10", 6, recman::Status::kIoError);
  std::string flag = "S";
  run("20261130", "20261130", flag);
  EXPECT_EQ(count_of(text_lines(), "TOTAL"), 0u);

  // The same range again: every movement, nothing of the failed run's sums,
  // no voucher or transfer column of another movement.
  run("20261130", "20261130", flag);
  std::vector<std::string> lines = text_lines();
  for (std::string_view receipt : {"000001", "000002", "000003", "000004"}) {
    EXPECT_EQ(count_of(lines, receipt), 1u) << receipt;
  }
  // Finds a detail line by its receipt. The column is passed in because class 006 prints it at 91
  // and the others here at 92.
  const auto line_of = [&](std::string_view receipt, std::size_t column) {
    return *std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.size() >= column + 5 && l.substr(column - 1, 6) == receipt;
    });
  };
  // The voucher column starts at column 198. The next check relies on the same edge: a line of at
  // most 197 characters has nothing there.
  EXPECT_EQ(line_of("000001", 92).substr(197), "V-           77");
  EXPECT_LE(line_of("000002", 92).size(), 197u);                       // no voucher column
  // Offset 54 is column 55, where the bank column of class 006 starts. The expected text is built
  // from column 1, so the account at 59 becomes column 5.
  EXPECT_EQ(line_of("000003", 91).substr(54, 35), L().at(1, "TRA").at(5, "9988776655").print_text().substr(0, 35));
  EXPECT_EQ(line_of("000004", 91).substr(54, 35), std::string(35, ' '));  // nothing of the transfer before
  std::vector<std::string> summary = summary_lines(lines);
  std::vector<std::string> expected = cashier_summary("EFECTIVO", "30.00", "0.00", "30.00");
  const std::vector<std::string> cheques = cashier_summary("CHEQUES", "50.00", "0.00");
  const std::vector<std::string> transfers = cashier_summary("TRANSFERENCIA ELECTRONICA", "40.00", "0.00");
  // The title is printed once for the whole cashier summary, so the first line of each further
  // block is skipped. Cash is 10.00 + 20.00, cheques 50.00 and transfers 40.00, in that order.
  expected.insert(expected.end(), cheques.begin() + 1, cheques.end());
  expected.insert(expected.end(), transfers.begin() + 1, transfers.end());
  EXPECT_EQ(summary, expected);

  // A run without cashier breaks: no label, no cashier.
  flag = "N";
  run("20261130", "20261130", flag);
  lines = text_lines();
  ASSERT_GT(lines.size(), 4u);
  EXPECT_EQ(lines[4], L().at(185, "MOVIMIENTOS DEL :").at(203, "30/11/2026").text());
  EXPECT_EQ(count_of(lines, "000004"), 1u);
}

// Two cashiers and two dates make the report pass through its breaks. Comparing all lines also
// covers page numbers and headings, which would differ if a counter were carried over.
TEST_F(CashJournalTest, ASecondRunPrintsAsTheFirst) {
  std::vector<CashMovement> movements = contributions(3);
  movements[1].cashier = "OPER0002";
  movements[2].date = "20261129";
  load_movements(movements);
  run("20261129", "20261130", "S");
  const std::vector<std::string> first = text_lines();
  run("20261129", "20261130", "S");
  EXPECT_EQ(text_lines(), first);
  for (std::string_view receipt : {"000001", "000002", "000003"}) EXPECT_EQ(count_of(first, receipt), 1u) << receipt;
}

TEST_F(CashJournalTest, ARunWithoutCashierBreaksLeavesNoCashierSums) {
  load_movements(contributions(1));
  run("20261130", "20261130", "N");
  run("20261130", "20261130", "S");
  // The single movement is worth 1.00; sums left from the "N" run would make it 2.00.
  EXPECT_EQ(summary_lines(text_lines()), cashier_summary("EFECTIVO", "1.00", "0.00", "1.00"));
}

// ---------------------------------------------------------------------------
// The suite's side: the voucher numbers and a look-up that finds nothing.

TEST_F(CashJournalTest, VoucherNumbersComeFromTheirFileAndZerosWhenNone) {
  CashMovement known, unknown;
  unknown.receipt = "000002";
  // Numbers are stored for the first movement alone; the second differs from it by its receipt,
  // which is enough to find nothing.
  load_voucher_numbers(known, 123, 456);
  for (const auto& [m, voucher, receipt] :
       {std::tuple{known, "000000000000123", "000000000000456"}, std::tuple{unknown, "000000000000000", "000000000000000"}}) {
    std::string common(common_.begin(), common_.end());
    std::string query = m.encode() + std::string(221, ' ');
    // The fields are filled with "#" so that any write can be seen. Just the first two may change;
    // the other five are 3 + 30 + 15 + 20 + 10 = 78 characters that must come back as they were.
    std::string v(15, '#'), r(15, '#'), code(3, '#'), t30(30, '#'), t15(15, '#'), t20(20, '#'), t10(10, '#');
    const std::string query_before = query;
    // The areas refer to the strings above, whose new contents are checked after the call. The
    // order is that of the program's parameters.
    const std::vector<Area> params{Area(common), Area(query), Area(v),   Area(r),  Area(code),
                                   Area(t30),    Area(t15),   Area(t20), Area(t10)};
    runtime_->run("OMYZR45", params);
    EXPECT_EQ(v, voucher);
    EXPECT_EQ(r, receipt);
    EXPECT_EQ(query, query_before);
    EXPECT_EQ(code + t30 + t15 + t20 + t10, std::string(78, '#'));
  }
}

TEST_F(CashJournalTest, AGetEqualThatFindsNothingLeavesTheRecordArea) {
  load("OMYZA01", {"000100501GASTOS GENERALES"});
  // The missing key goes first and the existing one second, so the same call is seen both leaving
  // the default name alone and replacing it.
  for (const char* key : {"000100999", "000100501"}) {
    Access access(121, {29, 29});
    access.put(key);
    // The name goes in at offset 9, right after the nine-character key. It stands for the default
    // a caller puts there before a look-up.
    access.put("DEFAULT NAME", 9);
    const std::string before = access.text();
    access.set("00005", "0000", "00r");
    runtime_->run("OMYZA01", access.params(Area(common_)));
    if (std::string_view(key) == "000100999") {
      EXPECT_EQ(access.status(), "0000004");
      EXPECT_EQ(access.text(), before);
    } else {
      EXPECT_EQ(access.status(), "0000000");
      // The name read replaces the default from offset 9 on; "GASTOS GENERALES" has 16 characters.
      EXPECT_EQ(access.text().substr(9, 16), "GASTOS GENERALES");
    }
  }
  // A file that does not exist, read-only: status 3, the area as it was.
  Access missing(56, {24});
  missing.put("0001002DEFAULT");
  const std::string before = missing.text();
  missing.set("00005", "0000", "00r");
  runtime_->run("FDULA15", missing.params(Area(common_)));
  EXPECT_EQ(missing.status(), "0000003");
  EXPECT_EQ(missing.text(), before);
}

}  // namespace
}  // namespace oquz::programs::testing
