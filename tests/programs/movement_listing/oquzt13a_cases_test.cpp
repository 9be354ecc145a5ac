// OQUZT13A case by case: selection, sides and key order, consistency mode,
// the voucher-number gaps, the heading's look-ups and page control, the ways
// a run ends, and two runs in one process.
#include <gtest/gtest.h>

#include <deque>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "frame/access.hpp"
#include "oquzt13a_fixture.hpp"
#include "programs/accounting_movement.hpp"
#include "programs/movement_listing/oquzt13a.hpp"

namespace oquz::programs::testing {
namespace {

namespace ca = core::ca;
using R = AccountingMovementRecord;

// A movement program of the tests: it answers a get-greater-or-equal with the
// first of its records and each get-next with the next one, 9 after the last;
// a close answers 0. It serves records in any order a test gives.
class ListedMovements final : public host::Program {
 public:
  // The program keeps a reference to the test's list, not a copy, so a list refilled between runs
  // is served without registering again.
  ListedMovements(host::Runtime& runtime, std::vector<std::string>& records)
      : host::Program(runtime), records_(records) {}
  std::span<const std::size_t> parameter_sizes() const override { return kSizes; }
  void main(host::Params p) override {
    const std::uint16_t op = frame::btrv_operation(p[1]);
    // A get-greater-or-equal rewinds to record 0 whatever key the caller passes. That lets a
    // second run in the same process read the list from its start.
    if (op == 9) next_ = 0;
    recman::Status status = recman::Status::kOk;
    // Any operation other than 9 and 6 leaves the record area alone and answers kOk. With an empty
    // list, operation 9 answers kEndOfFile at once.
    if (op == 9 || op == 6) {
      if (next_ < records_.size()) {
        // The copy takes the served record's own length, so a record must be no longer than
        // R::kSize, the size of p[2].
        std::copy(records_[next_].begin(), records_[next_].end(), p[2].begin());
        ++next_;
      } else {
        // next_ stays at the end here, so further get-nexts keep answering end of file until an
        // operation 9 rewinds.
        status = recman::Status::kEndOfFile;
      }
    }
    frame::write_access_status(p[10], status);
  }

 private:
  // One size per parameter, in calling order. main relies on three of them: index 1 is the
  // 5-character operation, index 2 the record and index 10 the 7-character status.
  static constexpr std::array<std::size_t, 13> kSizes{ca::kSize, 5, R::kSize, 66, 69, 66, 66, 57, 65, 74, 7, 4, 3};
  std::vector<std::string>& records_;
  // Index of the next record to serve. It lives in the program object, so it carries over from
  // call to call while the program stays loaded.
  std::size_t next_ = 0;
};

// Adds to the listing fixture a movement source whose order the test controls. Tests that need
// sorted, keyed reading use movements(), and those that need an exact sequence use
// serve_in_order().
class ListingCases : public ListingTest {
 protected:
  ListingCases() {
    // Registering alone changes nothing: LISTMOVS is called only once the setting for 'I' names
    // it. The factory captures this, so the program always reads the fixture's current served_.
    runtime_->register_program(
        "LISTMOVS", [this](host::Runtime& rt) { return std::make_unique<ListedMovements>(rt, served_); }, false);
  }
  // The movement program named for "I" becomes one that serves LIST as given.
  void serve_in_order(const std::vector<Mv>& list) {
    // The vector is emptied and refilled in place because a loaded ListedMovements refers to this
    // very object.
    served_.clear();
    for (const Mv& m : list) served_.push_back(movement_record(m));
    // The setting stays for the rest of the test. A test that goes back to the real file must name
    // OQUZA09 again.
    settings_.program_names['I'] = "LISTMOVS";
  }
  std::vector<std::string> served_;
};

// A detail line has four blanks and then the voucher type in column 4. The length check comes
// first, so that line[4] and the substr at 54 in description_of stay within the string.
bool is_detail(const std::string& line) {
  return line.size() > 54 && line.compare(0, 4, "    ") == 0 && line[4] != ' ';
}
std::string description_of(const std::string& line) {
  // The description takes columns 54 to 88. When it is all blank, find_last_not_of gives npos,
  // npos + 1 wraps to 0, and the erase leaves an empty string.
  std::string text = line.substr(54, 35);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}
std::vector<std::string> descriptions(const std::vector<std::string>& text) {
  std::vector<std::string> out;
  for (const std::string& line : text) {
    if (is_detail(line)) out.push_back(description_of(line));
  }
  return out;
}

// The order of the lists below is part of the check: national movements come first, then foreign
// ones, each by date, although the movements are loaded in another order.
TEST_F(ListingCases, SelectsByTheFirstDateSlotThatNamesTheDateAndItsCurrencyOption) {
  look_ups();
  movements({
      {.date = "20261130", .number = 1, .description = "A30N", .cents = 100},
      {.date = "20261130", .number = 2, .description = "A30F", .cents = 100, .currency = "001"},
      {.date = "20261129", .number = 3, .description = "A29N", .cents = 100},
      {.date = "20261128", .number = 4, .description = "A28F", .cents = 100, .currency = "001"},
      {.date = "20261127", .number = 5, .description = "A27N", .cents = 100},
      {.date = "20261130", .number = 6, .description = "OTRA", .cents = 100, .company = "0002"},
  });
  // An unset parameter keeps the default of ListingParams, so each case names just what it varies.
  struct Case {
    const char* name;
    ListingParams params;
    std::vector<std::string> listed;
  };
  // The first slot whose date matches decides alone. In the third case A30F matches slot 1, fails
  // its national option and is dropped, although slot 2 has the same date and would take it. In
  // the fifth case A28F is listed because slot 3 uses option_2 (\"2\", foreign), while option_3
  // (\"1\", national) governs slot 4 and lets A27N in. The zeros in slot 2 do not mean every date
  // there, or A30F would appear too.
  const std::vector<Case> cases{
      {"every date", {.date_1 = "00000000"}, {"A27N", "A29N", "A30N", "A28F", "A30F"}},
      {"every date, national only; the other slots never consulted",
       {.date_1 = "00000000", .option_1 = "1", .date_2 = "20261128", .option_2 = "3"},
       {"A27N", "A29N", "A30N"}},
      {"slot 1 matches with a failing currency; slot 2 would accept",
       {.date_1 = "20261130", .option_1 = "1", .date_2 = "20261130", .option_2 = "3"},
       {"A30N"}},
      {"foreign only", {.date_1 = "20261130", .option_1 = "2"}, {"A30F"}},
      {"third slot takes the second option, fourth the third",
       {.date_1 = "20261129",
        .date_2 = "00000000",
        .option_2 = "2",
        .date_3 = "20261128",
        .option_3 = "1",
        .date_4 = "20261127"},
       {"A27N", "A29N", "A28F"}},
      {"third slot filtered by the second option",
       {.date_1 = "20261129", .option_2 = "1", .date_3 = "20261128", .date_4 = "20261127"},
       {"A27N", "A29N"}},
      {"option 9 selects nothing", {.date_1 = "00000000", .option_1 = "9"}, {}},
      {"fourth slot alone", {.date_1 = "20261126", .option_3 = "2", .date_4 = "20261130"}, {"A30F"}},
  };
  // All cases run over the same records with the program still loaded, so a selection left over
  // from one case would show up in the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ListingRun out = run(c.params);
    EXPECT_EQ(descriptions(out.text), c.listed);
    // Nothing of the higher company is listed; an empty selection prints
    // nothing at all.
    if (c.listed.empty()) {
      EXPECT_TRUE(out.text.empty());
    }
  }
}

TEST_F(ListingCases, SidesGiveTheirColumnsTheVoidedLineAndTheTotals) {
  look_ups();
  movements({
      {.number = 7, .account = "110101", .side = '1', .description = "CARGO", .cents = 123456},
      {.number = 7, .account = "210105", .side = '2', .description = "ABONO", .cents = 100000},
      {.number = 7, .account = "410201", .side = '3', .description = "ANULADO", .cents = 5000},
      {.number = 7, .account = "999999", .side = 'X', .description = "OTRO", .cents = 7000},
  });
  const ListingRun out = run();
  const std::vector<std::string> body(out.text.begin() + 10, out.text.begin() + 16);
  EXPECT_EQ(body, (std::vector<std::string>{
                      detail('D', "000007", "1.1.01.01", "CARGO", "1,234.56", ""),
                      detail('D', "000007", "2.1.01.05", "ABONO", "", "1,000.00"),
                      voided('D', "000007", "4.1.02.01", "ANULADO"),
                      detail('D', "000007", "9.9.99.99", "OTRO", "", "", true),
                      total("COMPROBANTE", "1,234.56", "1,000.00", "234.56"),
                      "",
                  }));
}

// The trace of a run: the office named on each heading's line 5, and the
// description of each detail line.
std::vector<std::string> office_trace(const std::vector<std::string>& text) {
  std::vector<std::string> trace;
  // A heading is recognised by the page caption on its first line, and the office stands four
  // lines below it. The bound on i + 4 keeps a heading cut short at the end from being read past
  // the text.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i].find("PAGINA.-") != std::string::npos && i + 4 < text.size()) {
      std::string office = text[i + 4].substr(0, 25);
      // A heading with a blank office gives just \"H:\", since the erase then starts at 0.
      office.erase(office.find_last_not_of(' ') + 1);
      trace.push_back("H:" + office);
    } else if (is_detail(text[i])) {
      trace.push_back(description_of(text[i]));
    }
  }
  return trace;
}

// Code and office differ in B and C, so that each order leaves its own trace. With X, B opens a
// new group because its code is 002, yet its heading repeats OFICINA CENTRAL because its office is
// still 001.
TEST_F(ListingCases, ListingOrderChoosesTheKeyPathTheOfficeGroupAndTheOfficeLookUp) {
  look_ups();
  movements({
      {.code = "001", .office = "001", .number = 1, .description = "A", .cents = 100},
      {.code = "002", .office = "001", .number = 2, .description = "B", .cents = 100},
      {.code = "001", .office = "002", .number = 3, .description = "C", .cents = 100},
  });
  struct Case {
    std::string order;
    std::vector<std::string> trace;
  };
  const std::vector<Case> cases{
      // Key path 0, groups and look-up by the movement code.
      {"N", {"H:OFICINA CENTRAL", "A", "C", "H:AGENCIA NORTE", "B"}},
      // Key path 4, groups and look-up by the movement office.
      {"S", {"H:OFICINA CENTRAL", "A", "B", "H:AGENCIA NORTE", "C"}},
      // Key path 4, groups by the code, look-up by the office.
      {"X", {"H:OFICINA CENTRAL", "A", "H:OFICINA CENTRAL", "B", "H:AGENCIA NORTE", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    EXPECT_EQ(office_trace(run({.order = c.order}).text), c.trace);
  }
}

// The known or missing state of the last account read decides, not that of every account. Voucher
// 4 reads its missing 100001 before the known 210105 and is left out, while voucher 3 reads 999999
// last and is printed.
TEST_F(ListingCases, ConsistencyModePrintsOnlyVouchersThatDoNotBalanceOrEndOnAMissingAccount) {
  look_ups();
  // These go through the real file, so they come back in key order: in voucher 2 the side 2 line
  // prints before the voided side 3 line of the same account, the reverse of the order given here.
  movements({
      // Balanced, every account known: not printed.
      {.number = 1, .account = "110101", .side = '1', .description = "BALANCEADO", .cents = 500},
      {.number = 1, .account = "210105", .side = '2', .description = "BALANCEADO", .cents = 500},
      // Does not balance: printed with its difference.
      {.number = 2, .account = "110101", .side = '1', .description = "DESCUADRE", .cents = 1000},
      {.number = 2, .account = "210105", .side = '3', .description = "ANULADO", .cents = 1000},
      {.number = 2, .account = "210105", .side = '2', .description = "DESCUADRE", .cents = 900},
      // Balanced, its last account missing: printed with a blank difference.
      {.number = 3, .account = "110101", .side = '1', .description = "ULTIMA FALTA", .cents = 300},
      {.number = 3, .account = "999999", .side = '2', .description = "ULTIMA FALTA", .cents = 300},
      // Balanced, only an earlier account missing: not printed.
      {.number = 4, .account = "100001", .side = '1', .description = "PRIMERA FALTA", .cents = 200},
      {.number = 4, .account = "210105", .side = '2', .description = "PRIMERA FALTA", .cents = 200},
      // Sums of zero: dropped.
      {.number = 5, .account = "999997", .side = '3', .description = "SOLO ANULADO", .cents = 800},
      // After a gap (6 missing), balanced: not printed, and no gap line.
      {.number = 7, .account = "110101", .side = '1', .description = "TRAS HUECO", .cents = 100},
      {.number = 7, .account = "210105", .side = '2', .description = "TRAS HUECO", .cents = 100},
  });
  const ListingRun out = run({.consistency = "S"});
  // The min keeps the slice valid when fewer than ten lines were printed. Taking the body to the
  // very end also proves that this mode prints no group totals after the last voucher.
  const std::vector<std::string> body(out.text.begin() + std::min<std::size_t>(10, out.text.size()), out.text.end());
  EXPECT_EQ(body, (std::vector<std::string>{
                      detail('D', "000002", "1.1.01.01", "DESCUADRE", "10.00", ""),
                      detail('D', "000002", "2.1.01.05", "DESCUADRE", "", "9.00"),
                      voided('D', "000002", "2.1.01.05", "ANULADO"),
                      total("COMPROBANTE", "10.00", "9.00", "1.00"),
                      "",
                      detail('D', "000003", "1.1.01.01", "ULTIMA FALTA", "3.00", ""),
                      detail('D', "000003", "9.9.99.99", "ULTIMA FALTA", "", "3.00", true),
                      total("COMPROBANTE", "3.00", "3.00", ""),
                      "",
                  }));
  ASSERT_GE(out.text.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(out.text.begin(), out.text.begin() + 10), heading({}));
}

// A voucher longer than any fixed table is held and printed whole.
TEST_F(ListingCases, ConsistencyModeHoldsAVoucherOfAnyLength) {
  look_ups();
  // One side only, so the voucher cannot balance and must be printed: 5501 lines of 1 cent make
  // 55.01.
  std::vector<Mv> list(5501, Mv{.number = 9, .side = '1', .description = "LARGO", .cents = 1});
  serve_in_order(list);
  set(ca::kNormalPageLines, "0099");
  const ListingRun out = run({.consistency = "S"});
  EXPECT_EQ(descriptions(out.text).size(), 5501u);
  ASSERT_FALSE(out.text.empty());
  // The last line is the blank one after the total, so the total is the second from the end.
  // Nothing else follows it in consistency mode.
  EXPECT_EQ(out.text[out.text.size() - 2], total("COMPROBANTE", "55.01", "", "55.01"));
}

// Gap lines among the vouchers of one group: the trace of a run holds "vN"
// for the first line of voucher N and each gap line as "gap A-B".
std::vector<std::string> gap_trace(const std::vector<std::string>& text) {
  std::vector<std::string> trace;
  std::string last_voucher;
  for (const std::string& line : text) {
    if (is_detail(line)) {
      // Columns 4 to 11 hold the type, a blank and the six-digit number, as in \"D 000010\".
      // Comparing with the previous line's value gives one entry per run of lines of the same
      // voucher.
      const std::string voucher = line.substr(4, 8);
      if (voucher != last_voucher) trace.push_back("v" + voucher);
      last_voucher = voucher;
    } else if (line.find("FALTA  DESDE EL COMPROBANTE") != std::string::npos) {
      // The whole line is rebuilt from the two numbers cut out of it, which checks the fixed
      // wording and the columns as well as the numbers.
      EXPECT_EQ(line, gap(line.substr(64, 7), line.substr(93, 7)));
      std::string first = line.substr(64, 7), last = line.substr(93, 7);
      // The numbers are right-aligned in seven columns, so their leading blanks go before they
      // enter the trace.
      first.erase(0, first.find_first_not_of(' '));
      last.erase(0, last.find_first_not_of(' '));
      trace.push_back("gap " + first + "-" + last);
    }
  }
  return trace;
}

TEST_F(ListingCases, GapLinesNameTheMissingVoucherNumbers) {
  look_ups();
  struct Case {
    const char* name;
    std::vector<std::pair<char, unsigned>> vouchers;  // type and number, in the order read
    std::vector<std::string> trace;
  };
  // A gap runs from the previous number plus one to the new number minus one, and is printed
  // whenever the new number is not the expected one. That is why 10 followed by 8 gives 11-7, a
  // range that runs backwards. After 999 and 1001 both ends are 1,000.
  const std::vector<Case> cases{
      {"10, 11, 14", {{'D', 10}, {'D', 11}, {'D', 14}}, {"vD 000010", "vD 000011", "gap 12-13", "vD 000014"}},
      {"10, 14, 15: the group's first voucher is the base",
       {{'D', 10}, {'D', 14}, {'D', 15}},
       {"vD 000010", "gap 11-13", "vD 000014", "vD 000015"}},
      {"a single missing number", {{'D', 10}, {'D', 12}}, {"vD 000010", "gap 11-11", "vD 000012"}},
      {"a number below the base", {{'D', 10}, {'D', 8}}, {"vD 000010", "gap 11-7", "vD 000008"}},
      {"a new voucher type starts its own numbering",
       {{'D', 5}, {'E', 1}, {'E', 2}},
       {"vD 000005", "vE 000001", "vE 000002"}},
      {"thousands", {{'D', 999}, {'D', 1001}}, {"vD 000999", "gap 1,000-1,000", "vD 001001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Mv> list;
    for (const auto& [type, number] : c.vouchers) {
      list.push_back({.type = type, .number = number, .description = "X", .cents = 100});
    }
    // The list is served as given because the case of 10 followed by 8 needs a descending order.
    serve_in_order(list);
    EXPECT_EQ(gap_trace(run().text), c.trace);
  }
  // Placement: between the total of 11 (and its blank line) and the lines of 14.
  serve_in_order({{.number = 11, .description = "X", .cents = 100}, {.number = 14, .description = "X", .cents = 100}});
  const std::vector<std::string> text = run().text;
  ASSERT_GE(text.size(), 16u);
  EXPECT_EQ(std::vector<std::string>(text.begin() + 11, text.begin() + 16),
            (std::vector<std::string>{total("COMPROBANTE", "1.00", "", "1.00"), "", gap("12", "13"), "",
                                      detail('D', "000014", "1.1.01.01", "X", "1.00", "")}));
}

TEST_F(ListingCases, HeadingLookUpsFallBackToCodesAndDefaults) {
  look_ups();
  struct Case {
    const char* name;
    Mv movement;
    std::string line_4, line_5, voucher_type_total;
  };
  // The currency name takes the 21 columns from 68 on, so the date part stands in column 89
  // whatever the name. The last case places its two pieces there separately because the name
  // between them is blank.
  const std::string national = at({{52, "CONSISTENCIA EN MONEDA NACIONAL      DEL 30/11/2026"}});
  // Origins are two three-digit codes printed without leading zeros: 009012 becomes \"  9  12\".
  // For code 000 the office stays blank although office 001 exists, so this look-up goes by the
  // code.
  const std::vector<Case> cases{
      {"office missing: its code",
       {.code = "003", .office = "003"},
       national,
       at({{0, "003"}, {56, "  1"}, {64, "INCENTIVO AL AHORRO"}, {127, "MONEDA NACIONAL"}}),
       "DIARIO"},
      {"code 000: no office",
       {.code = "000", .office = "001"},
       national,
       at({{56, "  1"}, {64, "INCENTIVO AL AHORRO"}, {127, "MONEDA NACIONAL"}}),
       "DIARIO"},
      {"origin missing: the codes, no name",
       {.origins = "009012"},
       national,
       at({{0, "OFICINA CENTRAL"}, {56, "  9  12"}, {127, "MONEDA NACIONAL"}}),
       "DIARIO"},
      {"voucher type missing: the type character",
       {.type = 'X'},
       national,
       at({{0, "OFICINA CENTRAL"}, {56, "  1"}, {64, "INCENTIVO AL AHORRO"}, {127, "MONEDA NACIONAL"}}),
       "X"},
      {"currency found: the second caption",
       {.currency = "001"},
       at({{52, "CONSISTENCIA EN DOLAR                DEL 30/11/2026"}}),
       at({{0, "OFICINA CENTRAL"}, {56, "  1"}, {64, "INCENTIVO AL AHORRO"}, {127, "DOLAR"}}),
       "DIARIO"},
      // The first caption with the name it already held: none yet in this
      // newly loaded program.
      {"currency missing: its code, the first caption as it stood",
       {.currency = "005"},
       at({{52, "CONSISTENCIA EN"}, {89, "DEL 30/11/2026"}}),
       at({{0, "OFICINA CENTRAL"}, {56, "  1"}, {64, "INCENTIVO AL AHORRO"}, {127, "005"}}),
       "DIARIO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a newly loaded program, because the last one expects a caption that no
    // earlier run has filled.
    runtime_->cancel("OQUZT13A");
    std::vector<Mv> list{c.movement};
    list[0].description = "X";
    list[0].cents = 100;
    serve_in_order(list);
    const ListingRun out = run();
    ASSERT_GE(out.text.size(), 16u);
    EXPECT_EQ(out.text[3], c.line_4);
    EXPECT_EQ(out.text[4], c.line_5);
    // With one movement the lines are fixed: ten of heading, the detail on 10, the voucher total
    // on 11, a blank on 12 and the voucher type's total on 13.
    EXPECT_EQ(out.text[13], total("type:" + c.voucher_type_total, "1.00", "", "1.00"));
  }
}

TEST_F(ListingCases, HeadingShowsTrainingTheHourWithoutItsLeadingZeroAndTheProcessingDate) {
  look_ups();
  movements({{.description = "X", .cents = 100}});
  set(ca::kEnvironment, "2");
  // The clock is set before the run because the heading takes its time from it: 09051234 prints as
  // \" 9:05\".
  clock_.set("20261226", "09051234");
  const ListingRun out = run();
  ASSERT_GE(out.text.size(), 3u);
  const std::vector<std::string> expected = heading({.training = "PRACTICAS", .time = " 9:05"});
  EXPECT_EQ(out.text[1], expected[1]);
  EXPECT_EQ(out.text[2], expected[2]);
}

// A total that passes the page's lines is followed at once by a heading, even
// when no line follows it.
TEST_F(ListingCases, ATotalThatFillsThePageIsFollowedAtOnceByAHeading) {
  look_ups();
  movements({{.number = 1, .account = "110101", .side = '1', .description = "X", .cents = 100},
             {.number = 1, .account = "210105", .side = '2', .description = "X", .cents = 100}});
  set(ca::kNormalPageLines, "0014");
  const ListingRun out = run();
  const auto page = [](const char* number) { return heading({.page = number}); };
  // The expected text follows the page's line count, which a heading sets to 12 although it holds
  // ten strings. A page ends only when the count goes beyond 14, so a total that brings it to
  // exactly 14 leaves room for the next one.
  const std::vector<std::string> expected = [&] {
    std::vector<std::string> lines = page("1");
    for (const std::string& line :
         {detail('D', "000001", "1.1.01.01", "X", "1.00", ""), detail('D', "000001", "2.1.01.05", "X", "", "1.00"),
          total("COMPROBANTE", "1.00", "1.00", ""), std::string()}) {
      lines.push_back(line);
    }
    // 12 + 2 details + 2 = 16 lines: a new page at once.
    for (const std::string& line : page("2")) lines.push_back(line);
    lines.push_back(total("type:DIARIO", "1.00", "1.00", ""));  // 14
    lines.push_back(total("SEC.DES.", "1.00", "1.00", ""));     // 17
    lines.push_back("");
    for (const std::string& line : page("3")) lines.push_back(line);
    lines.push_back(total("date:30/11/2026", "1.00", "1.00", ""));  // 14
    lines.push_back(total("ORIGEN", "1.00", "1.00", ""));           // 16
    for (const std::string& line : page("4")) lines.push_back(line);
    lines.push_back(total("OFICINA", "1.00", "1.00", ""));  // 14
    lines.push_back(total("GENERAL", "1.00", "1.00", ""));  // 16
    // The general total reaches 16, so the listing ends with a fifth heading that has nothing
    // below it.
    for (const std::string& line : page("5")) lines.push_back(line);
    return lines;
  }();
  EXPECT_EQ(out.text, expected);
}

TEST_F(ListingCases, PageNumbersGoOnFromRunToRunAndPrintWithAThousandsComma) {
  look_ups();
  movements({{.description = "X", .cents = 100}});
  set(ca::kNormalPageLines, "0012");  // every detail line fills its page
  // 999 voided lines of one voucher: 999 pages and no totals.
  std::vector<Mv> many(999, Mv{.side = '3', .description = "X", .cents = 100});
  // Voided lines leave the sums at zero, so no total adds a page. A detail's page break waits for
  // the next line: were it taken at once, the 999th line would open page 1,000 and the second run
  // would start at 1,001.
  serve_in_order(many);
  const ListingRun first = run();
  EXPECT_EQ(first.text[0], heading({.page = "1"})[0]);
  // Only the source of movements changes. The program is not cancelled, as its page number must
  // survive into the second run.
  settings_.program_names['I'] = "OQUZA09";
  const ListingRun second = run();
  EXPECT_EQ(second.text[0], heading({.page = "1,000"})[0]);
}

TEST_F(ListingCases, AReadErrorEndsTheRunWithoutTotals) {
  look_ups();
  movements({{.number = 1, .side = '1', .description = "X", .cents = 100},
             {.number = 2, .side = '1', .description = "Y", .cents = 100}});
  // Operation 6 fails once. The first movement comes from the get-greater-or-equal and is printed,
  // and the failing get-next ends the run before voucher 2 is seen.
  store_->inject_fault(recman::FaultRule{"OQUZA09.DAT", 6, recman::Status::kIoError, 1});
  const ListingRun out = run();
  // The read error shows in the error log and in the absence of totals, not in the return code.
  EXPECT_EQ(out.return_code, 0);
  std::vector<std::string> expected = heading({});
  expected.push_back(detail('D', "000001", "1.1.01.01", "X", "1.00", ""));
  EXPECT_EQ(out.text, expected);
  EXPECT_NE(log_text("errors.log").find("OQUZA09"), std::string::npos);
}

TEST_F(ListingCases, AnEmptySelectionPrintsNothingYetUpdatesTheSpoolHeaderAndClosesTheReport) {
  look_ups();
  // The one movement is dated a day before the date the default parameters select, so the file is
  // read but nothing qualifies.
  movements({{.date = "20261129", .description = "X", .cents = 100}});
  const ListingRun out = run();
  EXPECT_TRUE(out.text.empty());
  EXPECT_TRUE(out.spool.empty());
  // The program stays loaded after its run, which lets the test look at the state of its report. A
  // null here means it was not loaded or is of another type.
  auto* program = dynamic_cast<const Oquzt13a*>(runtime_->find_initialised("OQUZT13A"));
  ASSERT_NE(program, nullptr);
  EXPECT_FALSE(program->report().header_open());
  EXPECT_FALSE(program->report().line_file_open());
  // One header row must exist even so, with zero pages and zero lines.
  EXPECT_EQ(spool_header_counts(), (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 0}}));
}

// END-OF-RUN closes the six programs in its order and writes the run's
// process log once; the spool header holds the run's pages and lines.
TEST_F(ListingCases, TheEndOfRunClosesItsSixProgramsInOrderAndLogsOnce) {
  look_ups();
  movements({{.description = "X", .cents = 100}});
  const ListingRun out = run();
  const std::vector<std::string> names = logged_programs();
  ASSERT_GE(names.size(), 7u);
  // The size check above makes end() - 7 valid. The listing's own entry comes last, after those of
  // the six programs it closes.
  EXPECT_EQ(std::vector<std::string>(names.end() - 7, names.end()),
            (std::vector<std::string>{"Fdula01", "Oquza09", "Fdula06", "Fdula15", "Fdula17", "Sveba05", "Oquzt13a"}));
  EXPECT_EQ(std::count(names.begin(), names.end(), "Oquzt13a"), 1);
  // Everything fits on one page, and the header's line count equals the lines printed, blank ones
  // included.
  EXPECT_EQ(spool_header_counts(),
            (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, static_cast<std::int64_t>(out.text.size())}}));
}

// The SQL run-time module is located once per loading of the program.
TEST_F(ListingCases, LocatesTheSqlRunTimeModuleOncePerLoading) {
  look_ups();
  movements({{.description = "X", .cents = 100}});
  // The runtime's list of locates keeps growing during the test, so the count is taken afresh at
  // each check: two runs leave it at 1, and the run after the cancel makes it 2.
  const auto located = [&] { return std::count(runtime_->locates().begin(), runtime_->locates().end(), "odbcrw32"); };
  run();
  run();
  EXPECT_EQ(located(), 1);
  runtime_->cancel("OQUZT13A");
  run();
  EXPECT_EQ(located(), 2);
}

TEST_F(ListingCases, ANameNoProgramAnswersToEndsTheRunAsAHostError) {
  look_ups();
  movements({{.description = "X", .cents = 100}});
  // The name is resolved when the listing calls its movement program, so the run fails before any
  // heading is printed.
  settings_.program_names['I'] = "NOSUCH";
  const ListingRun out = run();
  EXPECT_EQ(out.return_code, host::kHostErrorReturnCode);
  EXPECT_TRUE(out.text.empty());
}

// Two runs in one process: after a first run ended by a read error with sums
// in every group, the second prints only its own, and numbers its pages on.
TEST_F(ListingCases, ASecondRunStartsFromZeroSumsAndNumbersItsPagesOn) {
  look_ups();
  movements({{.number = 1, .account = "110101", .side = '1', .description = "UNO", .cents = 500},
             {.number = 1, .account = "210105", .side = '2', .description = "UNO", .cents = 500}});
  store_->inject_fault(recman::FaultRule{"OQUZA09.DAT", 6, recman::Status::kIoError, 1});
  const ListingRun failed = run();
  // Ten heading lines and the first detail. The run stops with 5.00 already added on side 1 and no
  // total printed to clear it.
  EXPECT_EQ(failed.text.size(), 11u);

  const ListingRun second = run();
  // The fault was for one call, so this run reads both movements. Sums left from the first run
  // would show as 10.00 against 5.00; only the page number carries over, giving page 2.
  std::vector<std::string> expected = heading({.page = "2"});
  for (const std::string& line : {
           detail('D', "000001", "1.1.01.01", "UNO", "5.00", ""),
           detail('D', "000001", "2.1.01.05", "UNO", "", "5.00"),
           total("COMPROBANTE", "5.00", "5.00", ""),
           std::string(),
           total("type:DIARIO", "5.00", "5.00", ""),
           total("SEC.DES.", "5.00", "5.00", ""),
           std::string(),
           total("date:30/11/2026", "5.00", "5.00", ""),
           total("ORIGEN", "5.00", "5.00", ""),
           total("OFICINA", "5.00", "5.00", ""),
           total("GENERAL", "5.00", "5.00", ""),
       }) {
    expected.push_back(line);
  }
  EXPECT_EQ(second.text, expected);
}

}  // namespace
}  // namespace oquz::programs::testing
