// The accounting summaries OQUZT14A and OQUZT15A over movements in OQUZA09
// and look-up records in their files: whole print lines of the text report,
// the spool line records byte for byte, the calls made, and two calls of a
// program in one process.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/common_area.hpp"
#include "summary_fixture.hpp"

namespace oquz::programs::testing {
namespace {

namespace ca = core::ca;

const std::string kDashes(113, '-');
constexpr std::string_view kMissing = "****   C U E N T A    N  O    E X I S T";

struct Group {
  std::string page = "    1";
  std::string currency = "MONEDA NACIONAL";
  std::string date = " 5/03/2023";
  std::string office = "OFICINA CENTRAL";
  std::string cash_box = "";
  std::string environment = "";
  std::string time = " 9:07";
};

// The ten heading lines of OQUZT14A, by the columns of its layout.
std::vector<std::string> heading14(const Group& g) {
  return {
      line({{1, "CAJA DE AHORROS DEL SUR"}, {66, "OQUZT14"}, {95, "PAGINA.-"}, {109, g.page}}),
      line({{1, "CASA CENTRAL"}, {66, g.environment}, {96, "FECHA.-"}, {104, " 5/03/2023"}}),
      line({{1, "CUENTAS CONTABLES PRINCIPALES"}, {96, "HORA .-"}, {106, g.time}}),
      line({{12, "RESUMEN CAJA/DIARIO VESPADRINO AL COLMAR TUSCO"}, {69, g.currency}, {89, " AL"}, {93, g.date}}),
      line({{1, g.office}, {39, g.cash_box}}),
      kDashes,
      line({{47, "C   U   E   N   T   A"}}),
      line({{7, "C A R G O S"}, {27, std::string(61, '-')}, {94, "A B O N O S"}}),
      line({{33, "NUMERO"}, {60, "N  O  M  B  R  E"}}),
      kDashes,
  };
}

// OQUZT15A's: its name, "PREVIO", the time without a colon and its title two
// columns further left.
std::vector<std::string> heading15(const Group& g) {
  std::vector<std::string> lines = heading14(g);
  lines[0] = line({{1, "CAJA DE AHORROS DEL SUR"}, {66, "OQUZT15A"}, {95, "PAGINA.-"}, {109, g.page}});
  lines[2] = line({{1, "PREVIO"}, {96, "HORA .-"}, {106, g.time}});
  lines[3] = line({{14, "RESUMEN CONTABLE CAJA/DIARIO VESPADRINO COLMAR TUSCO"}, {67, g.currency}, {87, " AL"},
                   {91, g.date}});
  return lines;
}

std::string account(std::string_view debit, std::string_view text, std::string_view credit) {
  return line({{4, right(debit, 20)}, {27, text}, {94, right(credit, 20)}});
}

std::string total(std::string_view debit, std::string_view label, std::string_view credit) {
  return line({{1, right(debit, 23)}, {51, label}, {91, right(credit, 23)}});
}

std::vector<std::string> totals(std::string_view debit, std::string_view credit) {
  return {total(debit, "TOTAL  FECHA", credit), total(debit, "TOTAL  OFICINA", credit),
          total(debit, "TOTAL  EMPRESA", credit)};
}

// Lines in the order given.
std::vector<std::string> lines_of(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

std::string spool_record(int page, int number, std::string_view skip, const std::string& text) {
  std::string page_digits = std::to_string(page), line_digits = std::to_string(number);
  std::string record = std::string(6 - page_digits.size(), '0') + page_digits +
                       std::string(2 - line_digits.size(), '0') + line_digits + "0000" + std::string(skip) + text;
  record.resize(14 + 300, ' ');
  return record + "0000";
}

class Summaries : public SummaryTest {
 protected:
  void standard_look_ups() {
    add_office("0001", "001", "OFICINA CENTRAL");
    add_account("0001", "1101", "CAJA GENERAL");
    add_account("0001", "2101", "BANCOS");
  }
};

TEST_F(Summaries, KeyPathsAndCashBoxModes) {
  standard_look_ups();
  add_cash_box(1234, "CAJA UNO");
  add({.account = "1101", .side = '1', .cents = 10000, .cash_box = 1234});
  add({.account = "1101", .side = '2', .cents = 4000, .cash_box = 5678});
  add({.account = "2101", .side = '1', .cents = 2500, .cash_box = 1234});

  // The whole day on key path 6: both cash boxes in one line per account;
  // key path 7 would have split the first account around the second.
  const std::vector<std::string> whole_day =
      lines_of({heading14({}),
                {account("100.00", "1.1.01 CAJA GENERAL [   01]", "40.00"), account("25.00", "2.1.01 BANCOS [   01]", "")},
                totals("125.00", "40.00")});
  struct Case {
    const char* mode;
    const char* filter;
    std::vector<std::string> expected;
  } cases[] = {
      {"N", "00000000", whole_day},
      // A filter reads key path 7, sums only its cash box and shows none.
      {"N", "00001234",
       lines_of({heading14({}),
                 {account("100.00", "1.1.01 CAJA GENERAL [   01]", ""), account("25.00", "2.1.01 BANCOS [   01]", "")},
                 totals("125.00", "")})},
      // Each cash box closes its date, office and company, and the next
      // begins a page with its name (its code when SVEBA10 has none).
      {"S", "00000000",
       lines_of({heading14({.cash_box = "CAJA UNO"}),
                 {account("100.00", "1.1.01 CAJA GENERAL [   01]", ""), account("25.00", "2.1.01 BANCOS [   01]", "")},
                 totals("125.00", ""), heading14({.page = "    2", .cash_box = "00005678"}),
                 {account("", "1.1.01 CAJA GENERAL [   01]", "40.00")}, totals("", "40.00")})},
      {"X", "00000000", whole_day},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.filter);
    const SummaryRun run = run_summary("OQUZT14A", c.mode, "000", c.filter);
    EXPECT_EQ(run.text, text_of(c.expected));
  }

  // The spool line records of the whole day, byte for byte.
  const SummaryRun run = run_summary("OQUZT14A", "N");
  const char* skips[] = {"99", "01", "01", "02", "02", "01", "01", "01", "01", "01", "01", "01", "02", "02", "02"};
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < whole_day.size(); ++i) {
    expected.push_back(spool_record(1, static_cast<int>(i + 1), skips[i], whole_day[i]));
  }
  EXPECT_EQ(run.spool, expected);
}

TEST_F(Summaries, LinesOfOfficesDatesAndAuxiliaries) {
  standard_look_ups();
  add({.account = "1101", .auxiliary = "0000", .side = '1', .cents = 1000});
  add({.account = "1101", .auxiliary = "0001", .side = '2', .cents = 500});
  // A group whose sums are zero: no line, no look-up.
  add({.account = "1201", .side = '1', .cents = 5000});
  add({.account = "1201", .side = '1', .cents = -5000});
  // Sides "3" and blank are debits; a negative sum prints without its sign.
  add({.date = 20230306, .account = "1101", .side = '3', .cents = 700});
  add({.date = 20230306, .account = "1101", .side = ' ', .cents = 300});
  add({.date = 20230306, .account = "2101", .side = '1', .cents = -2000});
  // An office that SVEBA05 does not know shows its code.
  add({.office = "002", .account = "1101", .side = '2', .cents = 123456789});

  const SummaryRun run = run_summary("OQUZT14A");
  EXPECT_EQ(run.text,
            text_of(lines_of({
                heading14({}),
                {account("10.00", "1.1.01 CAJA GENERAL [   01]", ""), account("", "1.1.01 CAJA GENERAL [   01]", "5.00"),
                 total("10.00", "TOTAL  FECHA", "5.00")},
                heading14({.page = "    2", .date = " 6/03/2023"}),
                {account("10.00", "1.1.01 CAJA GENERAL [   01]", ""), account("20.00", "2.1.01 BANCOS [   01]", ""),
                 total("10.00", "TOTAL  FECHA", ""), total("", "TOTAL  OFICINA", "5.00")},
                heading14({.page = "    3", .office = "002"}),
                {account("", "1.1.01 CAJA GENERAL [   01]", "1,234,567.89"), total("", "TOTAL  FECHA", "1,234,567.89"),
                 total("", "TOTAL  OFICINA", "1,234,567.89"), total("", "TOTAL  EMPRESA", "1,234,572.89")},
            })));
  // Five printed lines: five account look-ups, and the close.
  EXPECT_EQ(run.calls_of("Fdula01"), 6);
  // Currency "000" is the national currency without a look-up.
  EXPECT_EQ(run.calls_of("Fdula15"), 1);
}

TEST_F(Summaries, APageBreaksAfterTheLineThatTakesTheCounterPastThePageLines) {
  for (int i = 1; i <= 50; ++i) add({.account = std::to_string(1000 + i), .cents = 100});
  const SummaryRun run = run_summary("OQUZT14A");
  // A heading counts 12 lines: the 49th account line makes 61 > 60.
  ASSERT_EQ(run.text.size(), 10u + 49u + 10u + 1u + 3u);
  EXPECT_EQ(run.text[58], trimmed(account("1.00", "1.0.49 " + std::string(kMissing) + " [   01]", "")));
  EXPECT_EQ(std::vector<std::string>(run.text.begin() + 59, run.text.begin() + 69),
            text_of(heading14({.page = "    2", .office = "001"})));
  EXPECT_EQ(run.text[69], trimmed(account("1.00", "1.0.50 " + std::string(kMissing) + " [   01]", "")));
  EXPECT_EQ(run.text[70], trimmed(total("50.00", "TOTAL  FECHA", "")));
}

TEST_F(Summaries, LookUpsFallBackToTheirCodes) {
  add_currency("0001", "840", "DOLAR USA");
  add_office("0001", "001", "OFICINA CENTRAL");
  // The account is missing from FDULA01: the name prefilled before the read
  // stays in the record area.
  add({.currency = "840", .account = "1101", .cents = 10000});
  add({.currency = "978", .office = "000", .account = "1101", .cents = 10000});
  const SummaryRun run = run_summary("OQUZT14A");
  const std::string text = "1.1.01 " + std::string(kMissing) + " [   01]";
  EXPECT_EQ(run.text, text_of(lines_of({heading14({.currency = "DOLAR USA"}), {account("100.00", text, "")},
                                        totals("100.00", ""),
                                        heading14({.page = "    2", .currency = "978", .office = ""}),
                                        {account("100.00", text, "")}, totals("100.00", "")})));
}

// FDULR120 shows the code and format it was given after the name.
TEST_F(Summaries, AccountEditArgumentsOfEachProgram) {
  standard_look_ups();
  add({.code = "000", .account = "1101", .cents = 100});
  add({.code = "015", .account = "1101", .cents = 100});
  struct Case {
    const char* program;
    const char* first;
    const char* second;
  } cases[] = {{"OQUZT14A", "1.1.01 CAJA GENERAL [   01]", "1.1.01 CAJA GENERAL [   04]"},
               {"OQUZT15A", "1.1.01 CAJA GENERAL [00001]", "1.1.01 CAJA GENERAL [01504]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const SummaryRun run = run_summary(c.program);
    ASSERT_EQ(run.text.size(), 15u);
    EXPECT_EQ(run.text[10], trimmed(account("1.00", c.first, "")));
    EXPECT_EQ(run.text[11], trimmed(account("1.00", c.second, "")));
  }
}

TEST_F(Summaries, ThePreliminarySummaryCoversEveryCompany) {
  clock_.set("20230305", "14051200");
  set(ca::kCompanyCode, "0002");
  add_office("0001", "001", "OFICINA CENTRAL");
  add_office("0002", "001", "OFICINA NORTE");
  add_account("0001", "1101", "CAJA GENERAL");
  add_account("0002", "1101", "CAJA NORTE");
  add({.company = "0001", .account = "1101", .cents = 10000});
  add({.company = "0002", .account = "1101", .cents = 20000});

  auto company2 = [](std::string_view text) {
    return lines_of({{account("200.00", text, "")}, totals("200.00", "")});
  };
  const SummaryRun preliminary = run_summary("OQUZT15A");
  EXPECT_EQ(preliminary.text,
            text_of(lines_of({heading15({.time = "14 05"}), {account("100.00", "1.1.01 CAJA GENERAL [00001]", "")},
                              totals("100.00", ""),
                              heading15({.page = "    2", .office = "OFICINA NORTE", .time = "14 05"}),
                              company2("1.1.01 CAJA NORTE [00001]")})));
  EXPECT_EQ(preliminary.header.substr(192, 8), "OQUZT15 ");
  // Five closes, in their order: FDULA06 and FDULA02 are not called.
  EXPECT_EQ(preliminary.calls_of("Fdula06"), 0);
  EXPECT_EQ(preliminary.calls_of("Fdula02"), 0);
  const auto last = [](const SummaryRun& run, std::size_t count) {
    const std::vector<std::string> names = run.logged_programs();
    return std::vector<std::string>(names.end() - static_cast<std::ptrdiff_t>(std::min(count, names.size())),
                                    names.end());
  };
  EXPECT_EQ(last(preliminary, 6),
            (std::vector<std::string>{"Fdula01", "Fdula15", "Sveba10", "Oquza09", "Sveba05", "Oquzt15a"}));

  // OQUZT14A starts at the run's company.
  const SummaryRun main = run_summary("OQUZT14A");
  EXPECT_EQ(main.text, text_of(lines_of({heading14({.office = "OFICINA NORTE", .time = "14:05"}),
                                         company2("1.1.01 CAJA NORTE [   01]")})));
  EXPECT_EQ(main.header.substr(192, 8), "OQUZT14 ");
  EXPECT_EQ(main.calls_of("Fdula06"), 1);
  EXPECT_EQ(main.calls_of("Fdula02"), 1);
  EXPECT_EQ(last(main, 8), (std::vector<std::string>{"Fdula01", "Fdula15", "Sveba10", "Oquza09", "Fdula06", "Fdula02",
                                                      "Sveba05", "Oquzt14a"}));

  // With a cash-box filter it reads key path 7 from company 0001 on.
  const SummaryRun filtered = run_summary("OQUZT14A", "N", "000", "00001234");
  EXPECT_EQ(filtered.text.size(), 2u * (10u + 1u + 3u));
}

TEST_F(Summaries, AFirstReadAtTheEndOfTheFileOpensAndClosesAnEmptyReport) {
  set(ca::kCompanyCode, "0002");
  add({.company = "0001", .account = "1101", .cents = 100});
  const SummaryRun run = run_summary("OQUZT14A");
  EXPECT_TRUE(run.text.empty());
  EXPECT_TRUE(run.spool.empty());
  EXPECT_FALSE(run.header.empty());
  // Each look-up program is called once: its close.
  for (const char* name : {"Fdula01", "Fdula15", "Sveba05", "Sveba10"}) EXPECT_EQ(run.calls_of(name), 1) << name;
}

// Each program's own heading with its start time of 09:07, and the code and
// format FDULR120 shows after the name, for the groups of code "000".
struct ProgramCase {
  const char* name;
  std::vector<std::string> (*heading)(const Group&);
  const char* time;
  const char* edit;
};
const ProgramCase kPrograms[] = {{"OQUZT14A", heading14, " 9:07", " [   01]"},
                                 {"OQUZT15A", heading15, " 9 07", " [00001]"}};

TEST_F(Summaries, AReadErrorPrintsNoTotalsAndTheNextCallStartsFromZeroSums) {
  standard_look_ups();
  add({.account = "1101", .cents = 10000});
  add({.account = "2101", .cents = 2500});
  add({.account = "3101", .cents = 500});
  for (const ProgramCase& p : kPrograms) {
    SCOPED_TRACE(p.name);
    const std::string edit = p.edit;
    // The second get-next fails: the first account was printed at the break,
    // the second is summed and never printed, no total follows.
    store_->inject_fault(recman::FaultRule{"OQUZA09.DAT", 6, recman::Status::kIoError, 1, 1});
    const SummaryRun failed = run_summary(p.name);
    EXPECT_EQ(failed.text, text_of(lines_of({p.heading({.time = p.time}), {account("100.00", "1.1.01 CAJA GENERAL" + edit, "")}})));

    const SummaryRun again = run_summary(p.name);
    EXPECT_EQ(again.text, text_of(lines_of({p.heading({.time = p.time}),
                                            {account("100.00", "1.1.01 CAJA GENERAL" + edit, ""),
                                             account("25.00", "2.1.01 BANCOS" + edit, ""),
                                             account("5.00", "3.1.01 " + std::string(kMissing) + edit, "")},
                                            totals("130.00", "")})));
  }
}

TEST_F(Summaries, ASecondCallShowsItsOwnCurrencyAndEnvironment) {
  add_currency("0001", "840", "DOLAR USA");
  standard_look_ups();
  add({.currency = "840", .account = "1101", .cents = 10000});
  for (const ProgramCase& p : kPrograms) {
    SCOPED_TRACE(p.name);
    const std::vector<std::string> body =
        lines_of({{account("100.00", "1.1.01 CAJA GENERAL" + std::string(p.edit), "")}, totals("100.00", "")});
    set(ca::kEnvironment, "2");
    const SummaryRun training = run_summary(p.name);
    EXPECT_EQ(training.text,
              text_of(lines_of({p.heading({.currency = "DOLAR USA", .environment = "PRACTICAS", .time = p.time}), body})));
    // The first movement has the last call's currency: its group still opens
    // with the currency's name; the training marker is gone.
    set(ca::kEnvironment, "1");
    const SummaryRun production = run_summary(p.name);
    EXPECT_EQ(production.text, text_of(lines_of({p.heading({.currency = "DOLAR USA", .time = p.time}), body})));
  }
}

TEST_F(Summaries, AnotherCashBoxModeReadsLikeTheWholeDayAndChangesNothing) {
  standard_look_ups();
  add({.account = "1101", .cents = 10000});
  const std::vector<std::string> before = records_of("OQUZA09");
  const SummaryRun whole_day = run_summary("OQUZT15A", "N");
  const SummaryRun other = run_summary("OQUZT15A", "X");
  EXPECT_EQ(other.text, whole_day.text);
  EXPECT_EQ(other.text.size(), 14u);
  EXPECT_EQ(records_of("OQUZA09"), before);
}

// The host's SQL run-time module is located once per loading of each
// program, again after a cancel.
TEST_F(Summaries, EachProgramLocatesTheSqlRunTimeModuleOncePerLoading) {
  standard_look_ups();
  add({.account = "1101", .cents = 100});
  const auto located = [&] { return std::count(runtime_->locates().begin(), runtime_->locates().end(), "odbcrw32"); };
  long expected = 0;
  for (const char* program : {"OQUZT14A", "OQUZT15A"}) {
    SCOPED_TRACE(program);
    run_summary(program);
    run_summary(program);
    EXPECT_EQ(located(), ++expected);
    runtime_->cancel(program);
    run_summary(program);
    EXPECT_EQ(located(), ++expected);
  }
}

}  // namespace
}  // namespace oquz::programs::testing
