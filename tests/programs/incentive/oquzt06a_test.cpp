// The incentive run over the sample day: every record written, every leg
// handed to the poster, the spool lines and the text file, against images
// written by hand.
#include <gtest/gtest.h>

#include "oquzt06a_fixture.hpp"
#include "programs/incentive/oquzt06a.hpp"

namespace oquz::programs::testing {
namespace {

using S = SampleDay;

// Packed 9(8) stamps of the day: user and stamp code 1, the processing date,
// the clock's time 08150000, the computer's date 261201 (YYMMDD).
const std::string kUser = hex("000000001F");
// Nine digits and the sign nibble F make ten nibbles, so each stamp takes five bytes. The leading
// zero fills the odd place: 20261130 is held as 02 02 61 13 0F.
const std::string kProcessDate = hex("020261130F");
const std::string kTime = hex("008150000F");
const std::string kComputerDate = hex("000261201F");

// A signed amount in eight packed bytes with two implied decimals: 2.00 is passed as
// 000000000000200 and ends in the bytes 20 0C. Exactly fifteen digits are needed, since with the
// sign nibble they fill the eight bytes that the record offsets below count on. Sign F marks an
// unsigned field.
std::string pk8(std::string_view fifteen_digits, char sign = 'C') {
  return hex(std::string(fifteen_digits) + sign);
}

// The stamp block at the end differs from record to record: here there is no time, while the term
// and balance images place the time on different sides of the "1". One shared tail for all the
// images would therefore shift bytes.
std::string movement_image(const std::string& key, std::string_view date, std::string_view amount) {
  return key + std::string(date) + "00000001" + "000" + "01" + "4" + "00000000" + "000001" + "000" + sp(45) +
         pk8(amount) + "00000000" + "20261130" + "VESPADRINO COLMAR TUSCO  " + "1" + kUser + kUser + "1" +
         kProcessDate;
}

// PERIOD is the last day of the period credited, and the matching movement is dated one day later:
// history 20261031 goes with movement 20261101. TYPE is 001 for an opening incentive and 002 for a
// balance one, as the Apertura and Saldo lines of the report show.
std::string history_image(const std::string& key, std::string_view period, std::string_view type,
                          std::string_view amount) {
  return key + "20261130" + "0000000100001" + std::string(period) + std::string(type) + "000000" + "000001" +
         pk8(amount) + "00000000" + kUser + kUser + "1" + kProcessDate;
}

// Characters 5 to 7 of KEY are repeated inside the record. BALANCE is the running balance after
// this line's amount, and the closing stamp is the computer's date, not the processing date the
// other images end with.
std::string line_image(const std::string& key, std::string_view date, std::string_view amount,
                       std::string_view balance) {
  return key + std::string(date) + "24595950" + key.substr(4, 3) + "01" + "4" + "000000" + "000001" + "000" + sp(30) +
         pk8(amount) + pk8(balance) + "00000000" + "1" + kUser + kUser + "1" + kComputerDate;
}

// TERM_DATE and PERIOD both follow the key, so an account credited twice for different periods
// gets two records with the same term date, as a2 does. Here the time stands after the "1".
std::string term_image(const std::string& key, std::string_view term_date, std::string_view period,
                       std::string_view amount) {
  return key + std::string(term_date) + std::string(period) + "00" + "10" + "000001" + "000" + sp(30) + "00" +
         sp(15) + pk8(amount) + "0000000000" + "00000000" + "000000" + kUser + kUser + "1" + kTime + kProcessDate;
}

// The sample's savings account as written back: BALANCE, AMOUNT_1 and
// AMOUNT_3 (pk8 digits), the line mark and, when credited, the stamps.
std::string account_image(const data::Account& account, std::string_view balance, std::string_view amount_1,
                          std::string_view amount_3, char line_mark, bool stamped) {
  // The image starts from the record as loaded and overwrites only what the run changes, so an
  // unexpected change in another column still shows as a difference. Each replacement is as long
  // as the field it covers; a shorter or longer one would move the later offsets.
  std::string r = data::savings_account(account);
  r.replace(249, 8, pk8(amount_1));
  r.replace(265, 8, pk8(balance));
  r.replace(289, 8, pk8(amount_3));
  r[344] = line_mark;
  if (stamped) {
    r.replace(281, 8, "00000000");
    // Five bytes each for the two users, the time and the date, plus the "1", make the 21 bytes
    // replaced.
    r.replace(413, 21, kUser + kUser + kTime + "1" + kProcessDate);
  }
  return r;
}

// The amounts are pk8 digits. LAST is the figure the report prints under ACTUAL, 1,020.00 for a1,
// and ACCUMULATED takes in the balance incentive but not the opening one: a2 has 1.00 there and
// 10.00 in OPENING_TOTAL.
std::string balance_image(const std::string& key, std::string_view next, std::string_view opening_date,
                          std::string_view marker, std::string_view used, std::string_view opening_total,
                          std::string_view period_end, std::string_view last, std::string_view accumulated) {
  return key + std::string(next) + std::string(opening_date) + std::string(marker) + pk8(used) + pk8(opening_total) +
         pk8(period_end) + pk8(last) + pk8(accumulated) + pk8("000000000000000") + kUser + kUser + kTime + "1" +
         kProcessDate;
}

// One captured request: an eight-digit sequence number, the leg of 404 characters, then the
// length, code and name arguments. The leg has that size when ACCOUNT has 30 characters and
// SAVINGS 17. NUMBER must be a single digit, because seven zeros are put before it.
std::string leg_capture(int number, std::string_view code, std::string_view office, std::string_view account,
                        std::string_view amount, std::string_view savings) {
  const std::string leg = std::string("0001") + "000" + std::string(code) + std::string(office) + "AHO" + "INC" +
                          "20261130" + "I" + "000001" + std::string(account) + "0000" + "2" +
                          "ABONO VESPADRINO AL COLMAR TUSCO   " + pk8(amount) + pk8("000000000000000", 'F') + sp(4) +
                          "0000000000" + "0000000000" + "0000000" + sp(20) + "0000000000" + kUser +
                          std::string(savings) + sp(3) + sp(20) + "X01" + "012" + "034567" +
                          "INCENTIVO NOVIEMBRE      " + sp(125) + kUser + kTime + "1" + kProcessDate;
  return "0000000" + std::to_string(number) + leg + hex("0008") + "0007" + "XXXX" + "0007" + "XXXX" + "FDULA02 ";
}

// The report's lines, 152 characters each.
const std::vector<std::string> kHeading{
    "COOPERATIVA DE AHORRO Y CREDITO" + sp(13) + sp(42) + "OQUZT06A" + sp(41) + "PAGINA.-" + sp(4) + "    1",
    sp(44) + sp(41) + sp(9) + sp(40) + "FECHA.-" + " " + "30/11/2026",
    sp(60) + "ABONO VESPADRINO AL COLMAR TUSCO" + sp(60),
    sp(152),
    sp(152),
    std::string(152, '-'),
    " No.  DE LIBRETA" + sp(6) + "   APELLIDOS Y  NOMBRES" + sp(18) + "   TIPO  " + sp(2) + "   SALDO PROMEDIO   " +
        " " + "   SALDO PROMEDIO   " + " " + "FECHA INCENTIVO" + "      INCENTIVO     " + " ",
    sp(63) + "INCENTIVO" + sp(2) + "      ANTERIOR      " + " " + "       ACTUAL       " + sp(16) +
        "      OTORGADO      " + " ",
};

// PREVIOUS and CURRENT come already edited to 20 characters, DATE to 13 and INCENTIVE to 21. With
// the 63 columns before the type, its 11 and the separators, that gives 152. TYPE may not exceed
// 11 characters, as the padding length is an unsigned difference.
std::string detail(std::string_view account, std::string_view name, std::string_view type, std::string_view previous,
                   std::string_view current, std::string_view date, std::string_view incentive) {
  std::string line = std::string(account) + " " + std::string(name);
  // Account (21), holder (40) and a blank after each end at column 63, so the name is padded here
  // whatever its length.
  line.resize(63, ' ');
  line += std::string(type) + sp(11 - type.size()) + std::string(previous) + " " + std::string(current) + sp(3) +
          std::string(date) + std::string(incentive);
  return line;
}

// Five lines for four credits: JUAN DIAZ's averages are equal and his incentive is zero, which
// prints as blanks, yet his line is still expected.
const std::vector<std::string> kDetails{
    detail("001-101-000-0000001-1", "ANA PEREZ", "Saldo", sp(12) + "1,000.00", sp(12) + "1,020.00", "31/10/2026   ",
           sp(16) + "2.00 "),
    detail("001-101-000-0000002-2", "LUIS GOMEZ", "Apertura", sp(20), sp(20), "15/09/2026   ", sp(15) + "10.00 "),
    detail("001-101-000-0000002-2", "LUIS GOMEZ", "Saldo", sp(14) + "500.00", sp(14) + "510.00", "31/10/2026   ",
           sp(16) + "1.00 "),
    detail("002-102-000-0000004-4", "JUAN DIAZ", "Saldo", sp(14) + "700.00", sp(14) + "700.00", "31/10/2026   ",
           sp(21)),
    detail("002-102-000-0000005-5", "SARA LEON", "Saldo", sp(15) + "90.00", sp(14) + "100.00", "31/10/2026   ",
           sp(17) + ".50 "),
};

// The page is fixed at 000001, which holds because the sample's fourteen lines fit on one page.
// The text is padded to the 300 characters of the spool record, not to the 152 of the report.
std::string spool_line(int line, std::string_view skip, const std::string& text) {
  std::string number = std::to_string(line);
  if (number.size() < 2) number = "0" + number;
  std::string padded = text;
  padded.resize(300, ' ');
  return "000001" + number + "0000" + std::string(skip) + padded + "0000";
}

// Trailing blanks are dropped for the text file, so a blank heading line becomes an empty string
// but still counts as a line.
std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// One run is checked from all sides, so the same figures must agree across the files. For a2 the
// opening 10.00 and the balance 1.00 appear as two movements, two histories, two terms and two
// report lines, but as one pair of legs for 11.00.
TEST_F(IncentiveRunTest, TheSampleDayIsCreditedPostedAndPrinted) {
  load_sample_day();
  run();
  EXPECT_EQ(get(core::ca::kErrorFlag), "0");

  // The expected order is that of key and date, not of writing: a1's new movement of 20261101
  // stands between the loaded ones of 20261021 and 20261105. The zero incentive of a4 leaves no
  // movement.
  EXPECT_EQ(records("OBRUA04"),
            (std::vector<std::string>{
                data::movement(S::a1, 20260915, "01", "5.00", "90000003"),
                data::movement(S::a1, 20261001, "01", "31.00"),
                data::movement(S::a1, 20261021, "02", "31.00", "90000002"),
                movement_image(S::a1, "20261101", "000000000000200"),
                data::movement(S::a1, 20261105, "01", "7.00"),
                data::movement(S::a2, 20260915, "05", "500.00"),
                movement_image(S::a2, "20261001", "000000000001000"),
                movement_image(S::a2, "20261101", "000000000000100"),
                data::movement(S::a3, 20261016, "02", "310.00"),
                movement_image(S::a5, "20261101", "000000000000050"),
            }));
  EXPECT_EQ(records("OQUZA07"), (std::vector<std::string>{
                                    history_image(S::a1, "20261031", "002", "000000000000200"),
                                    history_image(S::a2, "20260930", "001", "000000000001000"),
                                    history_image(S::a2, "20261031", "002", "000000000000100"),
                                    history_image(S::a5, "20261031", "002", "000000000000050"),
                                }));
  // Product 101 takes new-balance lines, 102 none.
  EXPECT_EQ(records("OBRUA06"), (std::vector<std::string>{
                                    line_image(S::a1, "20261101", "000000000000200", "000000000100200"),
                                    line_image(S::a2, "20261001", "000000000001000", "000000000051000"),
                                    line_image(S::a2, "20261101", "000000000000100", "000000000051100"),
                                }));
  // The term: the programme start plus the group's term in months.
  EXPECT_EQ(records("OBRUA05"), (std::vector<std::string>{
                                    term_image(S::a1, "20270101", "20261031", "000000000000200"),
                                    term_image(S::a2, "20270101", "20260930", "000000000001000"),
                                    term_image(S::a2, "20270101", "20261031", "000000000000100"),
                                    term_image(S::a5, "20260901", "20261031", "000000000000050"),
                                }));
  const std::vector<data::Account> accounts = S::accounts();
  // The balance grows by the incentives: a1 goes from 1000.00 to 1002.00, a2 from 500.00 to
  // 511.00. The fourth account is stamped although its amounts are zero, while the third keeps its
  // old stamps.
  EXPECT_EQ(records("OBRUA02"),
            (std::vector<std::string>{
                account_image(accounts[0], "000000000100200", "000000000000200", "000000000000200", 'L', true),
                account_image(accounts[1], "000000000051100", "000000000001100", "000000000001100", 'L', true),
                account_image(accounts[2], "000000000200000", "000000000000000", "000000000000000", ' ', false),
                account_image(accounts[3], "000000000070000", "000000000000000", "000000000000000", ' ', true),
                account_image(accounts[4], "000000000010050", "000000000000050", "000000000000050", ' ', true),
                data::savings_account(accounts[5]),
                data::savings_account(accounts[6]),
            }));
  const std::string zero = "000000000000000";
  // The record of a3 stays as loaded, with its next date still 20261001, whereas those the run
  // processed move on to 20261101.
  EXPECT_EQ(records("OQUZA06"),
            (std::vector<std::string>{
                balance_image(S::a1, "20261101", "00000000", "APERTUR", zero, zero, "000000000100000",
                              "000000000102000", "000000000000200"),
                balance_image(S::a2, "20261101", "20261130", "APERTUR", "000000000000200", "000000000001000",
                              "000000000051000", "000000000051000", "000000000000100"),
                data::balance(S::a3, 20261001, "2000.00", "2000.00"),
                balance_image(S::a4, "20261101", "00000000", "APERTUR", zero, zero, "000000000070000",
                              "000000000070000", zero),
                balance_image(S::a5, "20261101", "00000000", "APERTUR", zero, zero, "000000000010000",
                              "000000000010000", "000000000000050"),
            }));
  // The two users, the time and the date follow one another here without the "1" that the other
  // records carry.
  EXPECT_EQ(records("OMYZA05"),
            (std::vector<std::string>{std::string("0001") + sp(3) + "0026" + "000001" + kUser + kUser + kTime +
                                      kProcessDate}));

  // Office 001 at the break to 002 (kinds 0 and 1), group 002/102 at the
  // break to product 103 (kind 0); office 002 is not in the office file.
  const std::string incentive_101 = "0001IN000000000000000000005101";
  const std::string incentive_102 = "0001IN000000000000000000005102";
  // The legs come in pairs of equal amount, first the AH account and then the IN account of the
  // product. The amounts are 2.00 as for a1, 11.00 as for a2 (10.00 + 1.00) and .50 as for a5. The
  // savings key is that of a3 or a7, neither of which has a credit of its own.
  EXPECT_EQ(records("FDULX04"),
            (std::vector<std::string>{
                leg_capture(1, "001", "P01", "0001AH00000000000000000000210A", "000000000000200", S::a3.substr(4)),
                leg_capture(2, "001", "P01", incentive_101, "000000000000200", S::a3.substr(4)),
                leg_capture(3, "001", "P01", "0001AH00000000000000000000210A", "000000000001100", S::a3.substr(4)),
                leg_capture(4, "001", "P01", incentive_101, "000000000001100", S::a3.substr(4)),
                leg_capture(5, "002", "002", "0001AH00000000000000000000220A", "000000000000050", S::a7.substr(4)),
                leg_capture(6, "002", "002", incentive_102, "000000000000050", S::a7.substr(4)),
            }));

  // Each request made the suite's 53 libraries callable first.
  const std::vector<std::string>& preloads = runtime_->preloads();
  // Six matches the six captured legs; one library stands for the whole list, whose size is
  // checked next.
  EXPECT_EQ(std::count(preloads.begin(), preloads.end(), "oquz-01.dll"), 6);
  EXPECT_EQ(suite_module_libraries().size(), 53u);

  std::vector<std::string> spooled;
  // Each pair is a skip code and an index into kHeading. The eight texts give nine prints, because
  // the dashed rule at index 5 is printed again below the column titles.
  const std::vector<std::pair<std::string_view, int>> heading_prints{{"99", 0}, {"01", 1}, {"01", 2}, {"01", 3},
                                                                     {"02", 4}, {"01", 5}, {"01", 6}, {"01", 7},
                                                                     {"01", 5}};
  std::vector<std::string> printed;
  for (const auto& [skip, line] : heading_prints) {
    spooled.push_back(spool_line(static_cast<int>(spooled.size()) + 1, skip, kHeading[static_cast<std::size_t>(line)]));
    // A print adds one line to the text file whatever its skip code, so the "02" leaves no extra
    // empty line there.
    printed.push_back(trimmed(kHeading[static_cast<std::size_t>(line)]));
  }
  for (const std::string& line : kDetails) {
    spooled.push_back(spool_line(static_cast<int>(spooled.size()) + 1, "01", line));
    printed.push_back(trimmed(line));
  }
  EXPECT_EQ(spool_lines(), spooled);
  EXPECT_EQ(text_lines(), printed);
  // The run's header counts one page and fourteen lines.
  for (const std::string& header : records("SGIXA01")) {
    if (header.substr(192, 8) != "OQUZT06A") continue;
    // The page count is packed in four bytes and the line count in the five that follow; 14 is the
    // nine heading prints plus the five details.
    EXPECT_EQ(header.substr(111, 4), hex("0000001F"));
    EXPECT_EQ(header.substr(115, 5), hex("000000014F"));
  }

  // Each write change-logged in the order of the writes, with its image.
  std::vector<std::string> logged;
  for (const std::string& log : records_at("C:\\OQUZ\\DATOS\\VOLKERA.DAT")) {
    // The label is at 18, the action at 44 and the program at 51. Only the label is trimmed, so
    // the expected strings keep the two blanks after OQUZT06A.
    logged.push_back(trimmed(log.substr(18, 10)) + " " + log.substr(44, 2) + " " + log.substr(51, 10));
  }
  // The sum is 1 for OMYZA05, 4 each for OBRUA04, OQUZA07 and OBRUA05, 3 for OBRUA06, 5 for
  // OBRUA02 and 4 for OQUZA06.
  EXPECT_EQ(logged.size(), 25u);
  const std::string counter = std::string("0001") + sp(3) + "0026" + "000001" + kUser + kUser + kTime + kProcessDate;
  // The record image is padded to 3500 characters before the two user stamps, so the whole log
  // record can be compared, not just its labels.
  const std::string counter_log = std::string("OQUZ") + sp(14) + "OMYZA05   " + "20261201" + "08150000" + "00" +
                                  "00000" + "OQUZT06A  " + counter + sp(3500 - counter.size()) + kUser + kUser;
  const std::vector<std::string> logs = records_at("C:\\OQUZ\\DATOS\\VOLKERA.DAT");
  EXPECT_NE(std::find(logs.begin(), logs.end(), counter_log), logs.end());
  // Action 00 goes with records the run adds and 01 with those it rewrites, such as the savings
  // account.
  const std::vector<std::string> writes_of_a1{"OMYZA05 00 OQUZT06A  ", "OBRUA04 00 OQUZT06A  ", "OQUZA07 00 OQUZT06A  ",
                                             "OBRUA06 00 OQUZT06A  ", "OBRUA05 00 OQUZT06A  ", "OBRUA02 01 OQUZT06A  ",
                                             "OQUZA06 01 OQUZT06A  "};
  // The log's key orders by label after the session: count by label and action.
  for (const std::string& expected : writes_of_a1) {
    EXPECT_NE(std::find(logged.begin(), logged.end(), expected), logged.end()) << expected;
  }
  EXPECT_EQ(std::count(logged.begin(), logged.end(), "OBRUA02 01 OQUZT06A  "), 5);
  // One balance record is new in this run; the others were there already and are logged with 01.
  EXPECT_EQ(std::count(logged.begin(), logged.end(), "OQUZA06 00 OQUZT06A  "), 1);
  EXPECT_EQ(std::count(logged.begin(), logged.end(), "OBRUA04 00 OQUZT06A  "), 4);
}

}  // namespace
}  // namespace oquz::programs::testing
