// OQUZT13A, the accounting movement listing, over a whole installation: its
// text report line by line and its spool line records byte for byte, against
// lines written from the report's layout.
#include <gtest/gtest.h>

#include "core/common_area.hpp"
#include "oquzt13a_fixture.hpp"

namespace oquz::programs::testing {
namespace {

namespace ca = core::ca;

// Runs the listing once over a small set of movements and compares the text report with lines put
// together from the fixture's builders. The same expected lines then serve for the spool: chosen
// records are compared whole, and a loop checks the text and trailer of each one. Blocks are
// joined in the order given, so a line's index in the expected list is also its index in the
// spool, which is why the sizes are asserted equal before any indexing.
std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Two offices, two origins, two dates and two voucher types: every total in
// its order with its label, the SEC.DES. and date lines with the same
// amounts, the heading refilled at each break, a gap and a voided line.
TEST_F(ListingTest, ListsVouchersWithTheTotalsOfEveryLevelInTheirOrder) {
  // Type E and origin 002 are not among these look-ups: the expected type total shows the bare
  // code E, and the heading of page 3 has no origin name.
  look_ups();
  // Voucher 11 is left out to force the gap line, while the step from 12 to 20 gives none because
  // the date changes between them. The movement with side '3' is the voided one: its 7.50 enters
  // no total, so voucher 12 stays at 7.50 against nothing.
  movements({
      {.date = "20261129", .number = 10, .account = "110101", .side = '1', .description = "UNO", .cents = 10000},
      {.date = "20261129", .number = 10, .account = "210105", .side = '2', .description = "UNO", .cents = 10000},
      {.date = "20261129", .number = 12, .account = "110101", .side = '1', .description = "DOS", .cents = 750},
      {.date = "20261129", .number = 12, .account = "210105", .side = '3', .description = "ANULADO", .cents = 750},
      {.date = "20261129",
       .type = 'E',
       .number = 1,
       .account = "210105",
       .side = '2',
       .description = "TRES",
       .cents = 750},
      {.number = 20, .account = "110101", .side = '1', .description = "CUATRO", .cents = 100},
      {.origins = "002000", .number = 21, .account = "210105", .side = '2', .description = "CINCO", .cents = 100},
      {.code = "002",
       .office = "002",
       .number = 30,
       .account = "110101",
       .side = '1',
       .description = "SEIS",
       .cents = 200},
  });
  // The zero date replaces the default of 30/11/2026; the expected lines hold the movements of
  // both dates.
  const ListingRun out = run({.date_1 = "00000000"});
  EXPECT_EQ(out.return_code, 0);
  // The first date balances, 100.00 + 7.50 against 100.00 + 7.50, so its difference is blank.
  // Origin 001 adds 1.00 and reaches 108.50 against 107.50; CINCO's credit of 1.00 then evens out
  // the first office at 108.50. The second office brings 2.00, which gives 110.50 against 108.50
  // in the general total. The minus appears where credits exceed debits.
  const std::vector<std::string> expected = concat({
      heading({.page = "1", .date = "29/11/2026"}),
      {
          detail('D', "000010", "1.1.01.01", "UNO", "100.00", ""),
          detail('D', "000010", "2.1.01.05", "UNO", "", "100.00"),
          total("COMPROBANTE", "100.00", "100.00", ""),
          "",
          gap("11", "11"),
          "",
          detail('D', "000012", "1.1.01.01", "DOS", "7.50", ""),
          voided('D', "000012", "2.1.01.05", "ANULADO"),
          total("COMPROBANTE", "7.50", "", "7.50"),
          "",
          total("type:DIARIO", "107.50", "100.00", "7.50"),
          detail('E', "000001", "2.1.01.05", "TRES", "", "7.50"),
          total("COMPROBANTE", "", "7.50", "7.50", true),
          "",
          total("type:E", "", "7.50", "7.50", true),
          total("SEC.DES.", "107.50", "107.50", ""),
          "",
          total("date:29/11/2026", "107.50", "107.50", ""),
      },
      heading({.page = "2"}),
      {
          detail('D', "000020", "1.1.01.01", "CUATRO", "1.00", ""),
          total("COMPROBANTE", "1.00", "", "1.00"),
          "",
          total("type:DIARIO", "1.00", "", "1.00"),
          total("SEC.DES.", "1.00", "", "1.00"),
          "",
          total("date:30/11/2026", "1.00", "", "1.00"),
          total("ORIGEN", "108.50", "107.50", "1.00"),
      },
      heading({.page = "3", .origins = "  2     ", .origin_name = ""}),
      {
          detail('D', "000021", "2.1.01.05", "CINCO", "", "1.00"),
          total("COMPROBANTE", "", "1.00", "1.00", true),
          "",
          total("type:DIARIO", "", "1.00", "1.00", true),
          total("SEC.DES.", "", "1.00", "1.00", true),
          "",
          total("date:30/11/2026", "", "1.00", "1.00", true),
          total("ORIGEN", "", "1.00", "1.00", true),
          total("OFICINA", "108.50", "108.50", ""),
      },
      heading({.page = "4", .office = "AGENCIA NORTE"}),
      {
          detail('D', "000030", "1.1.01.01", "SEIS", "2.00", ""),
          total("COMPROBANTE", "2.00", "", "2.00"),
          "",
          total("type:DIARIO", "2.00", "", "2.00"),
          total("SEC.DES.", "2.00", "", "2.00"),
          "",
          total("date:30/11/2026", "2.00", "", "2.00"),
          total("ORIGEN", "2.00", "", "2.00"),
          total("OFICINA", "2.00", "", "2.00"),
          total("GENERAL", "110.50", "108.50", "2.00"),
      },
  });
  EXPECT_EQ(out.text, expected);

  // The spool holds every line, each with its page, line number and skip
  // code; only the heading lines end "0099".
  ASSERT_EQ(out.spool.size(), expected.size());
  const auto record = [](std::string_view page_line, std::string_view skip, const std::string& text,
                         std::string_view trailer) {
    return std::string(page_line) + "0000" + std::string(skip) + padded(text, 300) + std::string(trailer);
  };
  EXPECT_EQ(out.spool[0], record("00000101", "99", expected[0], "0099"));
  EXPECT_EQ(out.spool[3], record("00000104", "02", expected[3], "0099"));
  EXPECT_EQ(out.spool[9], record("00000110", "01", expected[9], "0099"));
  EXPECT_EQ(out.spool[10], record("00000111", "01", expected[10], "0000"));
  EXPECT_EQ(out.spool[12], record("00000113", "01", expected[12], "0000"));
  // Index 14 is the gap line and 20, below, the DIARIO total; each comes after an empty line that
  // has a spool record of its own.
  EXPECT_EQ(out.spool[14], record("00000115", "02", expected[14], "0000"));
  EXPECT_EQ(out.spool[20], record("00000121", "02", expected[20], "0000"));
  // Ten heading lines and eighteen body lines fill page 1, so index 28 opens page 2, where the
  // line number starts again at 01.
  EXPECT_EQ(out.spool[28], record("00000201", "99", expected[28], "0099"));
  // The line number is compared as text, which works because it has two digits with a leading
  // zero: "09" sorts before "10" and "11" after it.
  for (std::size_t i = 0; i < out.spool.size(); ++i) {
    // A page's first ten lines are its heading.
    const bool heading_line = out.spool[i].compare(6, 2, "10") <= 0;
    // Taking everything from 314 on also checks the length, since extra characters after the
    // trailer would make the comparison fail.
    EXPECT_EQ(out.spool[i].substr(314), heading_line ? "0099" : "0000") << i;
    // Expected lines have no trailing spaces, so they are padded to the 300 positions of the spool
    // text before comparing.
    EXPECT_EQ(padded(out.spool[i].substr(14, 300), 300), padded(expected[i], 300)) << i;
  }
  // The output could match line by line although an error was logged on the way, so the log is
  // checked as well.
  EXPECT_EQ(log_text("errors.log"), "");
}

}  // namespace
}  // namespace oquz::programs::testing
