// The cash journal's export file: whole records byte for byte (each written
// by hand from the record's layout), the class look-ups and their scans,
// the file's name, its failures, and export runs one after another.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cash_journal_fixture.hpp"
#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "host/text_file.hpp"

namespace oquz::programs::testing {
namespace {

const std::string kFF(1, static_cast<char>(0xFF));
// X"FF" bytes fill the export where a movement has no description, account, cheque or look-up
// text.
std::string ff(std::size_t n) { return std::string(n, static_cast<char>(0xFF)); }

// An export record written by hand: the movement's own fields at their
// export offsets, the defaults of the look-up fields; then the case's own.
class ExpectedExport {
 public:
  // The movement's own values sit at fixed offsets. Bytes 51 to 62 come from the encoded record
  // and not from the client member, because a class view may lie over them: savings number
  // "00012345" at 65 to 72 of the movement is exported at 55 to 62.
  explicit ExpectedExport(const CashMovement& m) {
    const std::string bytes = m.encode();
    at(0, m.company).at(4, m.office).at(7, m.date).at(15, pad(m.cashier, 8)).at(23, m.currency).at(26, m.in_out);
    // The seven characters are cut into 3 and 4 and land side by side: "0ABCDEF" gives "0AB" at 30
    // and "CDEF" at 33.
    at(27, m.operation_code).at(30, m.credit_reference.substr(0, 3)).at(33, m.credit_reference.substr(3, 4));
    at(37, m.concept_code).at(41, m.ref_a).at(45, m.ref_b).at(51, bytes.substr(61, 12));
    at(63, pad(m.export_data_2, 8)).at(71, m.receipt).at(77, m.operation_type).at(81, m.class_code);
    at(84, m.sub_code).at(86, m.instrument).at(87, pad(m.export_data_1, 8));
    at(95, m.description.empty() ? ff(25) : pad(m.description, 25));
    at(120, pad(m.bank, 3)).at(123, m.account.empty() ? ff(20) : pad(m.account, 20));
    at(143, m.cheque.empty() ? ff(10) : pad(m.cheque, 10)).at(153, "0000");
    // Four amounts of 15 digits end at 216. Offsets 217 to 226 stay spaces until a case writes a
    // look-up number and code there.
    at(157, "000000000000000").at(172, "000000000000000").at(187, "000000000000000").at(202, "000000000000000");
    at(227, ff(15)).at(242, "00000000").at(250, ff(50)).at(300, "0").at(301, "000000");
  }
  // OFFSET counts from 0, unlike the columns of ExpectedLine. A later text replaces an earlier
  // one, which is how a case overrides the defaults.
  ExpectedExport& at(std::size_t offset, std::string_view text) {
    bytes_.replace(offset, text.size(), text);
    return *this;
  }
  // The line as the file holds it: no trailing spaces, LF.
  std::string line() const {
    // The six characters at 301 are the last ones filled, so the space at 307 is cut and a line
    // comes to 307 characters and its LF.
    const std::size_t end = bytes_.find_last_not_of(' ');
    return bytes_.substr(0, end + 1) + "\n";
  }

 private:
  static std::string pad(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
  }
  std::string bytes_ = std::string(308, ' ');
};

class CashExport : public CashJournalTest {
 protected:
  static constexpr std::string_view kExportPath = "C:\\2026113020261130CON.000";

  void run_export(std::string_view office = "000") {
    std::string flag = "N";
    run("20261130", "20261130", flag, "S", office);
  }
  // The export file's lines, each with its LF.
  std::vector<std::string> export_lines(std::string_view path = kExportPath) const {
    std::vector<std::string> lines;
    const std::optional<std::string> bytes = file_bytes(path);
    EXPECT_TRUE(bytes.has_value()) << path;
    if (!bytes) return lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes->find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(bytes->substr(start, end - start + 1));
    }
    // START now stands after the last LF; anything left beyond it would be a line without its LF.
    EXPECT_EQ(start, bytes->size());
    return lines;
  }
  // The line of the movement with RECEIPT (offset 71), or "" when none.
  static std::string line_of(const std::vector<std::string>& lines, std::string_view receipt) {
    for (const std::string& line : lines) {
      if (line.size() > 77 && line.substr(71, 6) == receipt) return line;
    }
    // The empty string equals the expected text of a movement that must not be exported.
    return "";
  }
};

std::string packed_hex(std::int64_t value) {
  // Packed decimal holds two digits a byte with the sign in the last half-byte, so 8 bytes carry
  // 15 digits. Zero bytes are part of the value, which is why the string has a fixed length.
  std::string bytes(8, '\0');
  core::write_packed(Area(bytes), value, true);
  return bytes;
}

TEST_F(CashExport, WholeRecordsByteForByte) {
  // The receipt is the key and also the way back from an export line to its case, so each case
  // needs its own: a repeated one would overwrite the earlier case. An empty expected line means
  // the movement is not exported.
  std::map<std::string, std::pair<CashMovement, std::string>> cases;  // receipt -> movement, expected line
  auto add = [&](const CashMovement& m, const ExpectedExport& e) { cases[m.receipt] = {m, e.line()}; };
  auto none = [&](const CashMovement& m) { cases[m.receipt] = {m, ""}; };
  auto movement = [](std::string receipt, std::string class_code, std::string sub_code) {
    CashMovement m;
    m.receipt = std::move(receipt);
    m.class_code = std::move(class_code);
    m.sub_code = std::move(sub_code);
    m.operation_type = "09" + m.receipt.substr(4);
    // Goes out as "12345678" at 242, and in some classes its last six digits, "345678", also at
    // 301.
    m.trailing_number = 12345678;
    return m;
  };

  // Class "003" with its savings movement: the code, the text and the number.
  CashMovement saving = movement("000001", "003", "01");
  saving.operation_code = "002";
  saving.savings_number = "00012345";
  saving.description = "DEPOSITO";
  saving.account = "ACCOUNT-1";
  saving.amounts[1] = 50000;
  // The second amount goes to 172. The savings movement loaded below supplies the rest: number
  // "00004321" and code "07" lose their leading zeros and become "    4321" and " 7".
  add(saving, ExpectedExport(saving)
                  .at(172, "000000000050000")
                  .at(217, "    4321")
                  .at(225, " 7")
                  .at(227, "SAVINGS TEXT 15")
                  .at(242, "12345678"));
  // ... and without one: spaces at 217-226, X"FF" at 227-241.
  CashMovement unsaved = saving;
  unsaved.receipt = "000002";
  unsaved.operation_type = "0902";
  // No savings record is loaded with this number, so the look-up finds nothing and the defaults
  // stay.
  unsaved.savings_number = "00099999";
  add(unsaved, ExpectedExport(unsaved).at(172, "000000000050000").at(242, "12345678"));
  // Sub-code "20" with its cheque record, and without one ("0025").
  CashMovement cheque = movement("000003", "003", "20");
  cheque.operation_code = "002";
  cheque.savings_number = "00012345";
  cheque.cheque = "0000000777";
  // The cheque file below holds only 0000000777, with "123" that comes out as "0123". The next
  // case asks for 0000000888, which is not there.
  add(cheque, ExpectedExport(cheque).at(153, "0123").at(242, "12345678"));
  CashMovement no_cheque = cheque;
  no_cheque.receipt = "000004";
  no_cheque.operation_type = "0904";
  no_cheque.cheque = "0000000888";
  add(no_cheque, ExpectedExport(no_cheque).at(153, "0025").at(242, "12345678"));
  // Sub-code "18": only in cash.
  CashMovement by_cheque = movement("000005", "003", "18");
  by_cheque.instrument = "1";
  none(by_cheque);
  CashMovement in_cash = movement("000006", "003", "18");
  in_cash.savings_number = "00055555";
  add(in_cash, ExpectedExport(in_cash).at(242, "12345678"));
  // Class "004" with "05": its second and third amounts; any other "004":
  // the sum of amounts 2 to 14, with the number of its credit movement.
  CashMovement credit_05 = movement("000007", "004", "05");
  credit_05.amounts = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400};
  // Amount 7 is folded into amount 1 as the movement is read.
  add(credit_05, ExpectedExport(credit_05)
                     .at(157, "000000000000800")
                     .at(172, "000000000000200")
                     .at(187, "000000000000300")
                     .at(242, "12345678"));
  CashMovement credit = movement("000008", "004", "01");
  credit.client = "00000123";
  credit.credit_reference = "0ABCDEF";
  credit.ref_a = "0012";
  credit.ref_b = "000345";
  credit.amounts = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400};
  // Amounts 2 to 14 add up to 10400. Amount 7 no longer counts there, as its 700 has moved into
  // amount 1, which leaves 9700. The number 987 comes from the credit record with receipt 000008.
  add(credit, ExpectedExport(credit)
                  .at(157, "000000000000800")
                  .at(172, "000000000009700")
                  .at(217, "     987")
                  .at(242, "12345678"));
  // "004" with "13": the operation from the credit operations.
  CashMovement credit_13 = credit;
  credit_13.receipt = "000009";
  credit_13.operation_type = "0909";
  credit_13.sub_code = "13";
  credit_13.amounts = {};
  // With the amounts cleared, the zero defaults hold; only the operation's text and the trailing
  // number differ from them.
  add(credit_13, ExpectedExport(credit_13).at(301, "OP4321").at(242, "12345678"));
  // "005" with "96": the trailing number's last six digits.
  CashMovement sundry = movement("000010", "005", "96");
  sundry.amounts[0] = -1000;  // a negative amount: the sign overpunched
  // 1000 in 15 digits ends in 0, and a negative final 0 is written as 'p', hence
  // "00000000000100p".
  add(sundry, ExpectedExport(sundry).at(157, "00000000000100p").at(242, "12345678").at(301, "345678"));
  // "008" with "05": the foreign-currency operation's fields.
  CashMovement exchange = movement("000011", "008", "05");
  exchange.currency = "002";
  exchange.amounts[1] = 40000;
  // The loaded 1234.567 comes out as 123456 hundredths: the third decimal is cut, not rounded up
  // to 123457. The reference is padded to 18 characters and the name to 30.
  add(exchange, ExpectedExport(exchange)
                    .at(172, "000000000040000")
                    .at(202, "000000000123456")
                    .at(242, "12345678")
                    .at(250, "XY")
                    .at(252, "REF0000001        ")
                    .at(270, "JORGE RAMIREZ                 ")
                    .at(300, "F")
                    .at(301, "345678"));
  // Never written: "008" in the national currency, another company.
  none(movement("000012", "008", "05"));
  CashMovement other_company = movement("000013", "002", "01");
  other_company.company = "0002";
  none(other_company);

  std::vector<CashMovement> movements;
  for (const auto& [receipt, c] : cases) movements.push_back(c.first);
  load_movements(movements);
  // The savings movement: savings office at 4 (the key) and at 37 (the
  // match); a later one first with the same receipt would end the scan.
  std::string savings(171, ' ');
  // These bytes hold the savings number 00012345 of the first case. The receipt at 51 is "000001",
  // so the cheque cases, which share the number, expect nothing from this record.
  savings.replace(0, 29, "000100100200000012345" "20261130");
  savings.replace(29, 13, "0000000000001");
  savings.replace(37, 3, "001");
  savings.replace(43, 2, "07");
  savings.replace(51, 6, "000001");
  savings.replace(90, 15, "SAVINGS TEXT 15");
  savings.replace(113, 8, "00004321");
  load("OBRUA04", {savings});
  std::string cheque_record = "000100100200000012345" "0000000777" "123";
  load("OBRUA33", {cheque_record});
  // The credit movement of an earlier-numbered receipt first, then its own.
  std::string credit_record(267, ' ');
  // The first 36 bytes repeat what the credit cases hold: company, client, the last six characters
  // of the credit reference, the two other references and the date.
  credit_record.replace(0, 36, "0001" "00000123" "ABCDEF" "0012" "000345" "20261130");
  credit_record.replace(36, 47, std::string(47, '0'));
  credit_record.replace(41, 6, "000007");
  credit_record.replace(109, 8, "00000111");
  // The first 36 bytes are the same, so the receipt at 41 has to tell the two apart. Taking the
  // first record would show 111 at 217 instead of 987.
  std::string own_credit = credit_record;
  own_credit.replace(41, 6, "000008");
  own_credit.replace(109, 8, "00000987");
  load("OVATA58", {credit_record, own_credit});
  std::string operation(80, ' ');
  operation.replace(0, 36, "0001" "00000123" "ABCDEF" "0012" "000345" "20261130");
  operation.replace(36, 6, "000000");
  operation.replace(44, 6, "OP4321");
  // This receipt ties the operation to the case of "004" with "13".
  operation.replace(58, 6, "000009");
  load("OVATA190", {operation});
  std::string exchange_record(149, ' ');
  exchange_record.replace(0, 21, "0001" "20261130" "002" "000001");
  exchange_record.replace(29, 8, packed_hex(1234567));  // 1234.567
  exchange_record.replace(37, 1, "F");
  exchange_record.replace(46, 2, "XY");
  exchange_record.replace(48, 10, "REF0000001");
  exchange_record.replace(58, 13, "JORGE RAMIREZ");
  exchange_record.replace(122, 6, "000011");
  load("OWIBA02", {exchange_record});

  run_export();
  const std::vector<std::string> lines = export_lines();
  for (const auto& [receipt, c] : cases) {
    SCOPED_TRACE(receipt);
    EXPECT_EQ(line_of(lines, receipt), c.second);
  }
  // Ten of the thirteen cases are exported. The count also catches a line whose receipt belongs to
  // no case, which the loop above would miss.
  EXPECT_EQ(lines.size(), 10u);
  EXPECT_EQ(log_text("errors.log"), "");
}

TEST_F(CashExport, ATrailingNumberExportsItsStoredDigitsWhateverItsSign) {
  // 000012345 packed with the sign half-bytes C, D and F, bytes written by
  // hand: the same eight digits at 242 and last six at 301 for each.
  const std::vector<std::pair<std::string, std::string>> signs{
      {"000001", std::string("\x00\x00\x12\x34\x5C", 5)},
      {"000002", std::string("\x00\x00\x12\x34\x5D", 5)},
      {"000003", std::string("\x00\x00\x12\x34\x5F", 5)},
  };
  std::vector<std::string> records;
  std::vector<std::string> expected;
  for (const auto& [receipt, trailing] : signs) {
    CashMovement m;
    m.receipt = receipt;
    m.class_code = "005";
    m.sub_code = "96";
    m.operation_type = "09" + receipt.substr(4);
    std::string record = m.encode();
    // The field is the last five of the record's 279 bytes, replaced after encoding because
    // encode() offers no choice of sign half-byte. Of the nine digits 000012345 the export takes
    // the last eight, "00012345", and the last six, "012345".
    record.replace(274, 5, trailing);
    records.push_back(record);
    expected.push_back(ExpectedExport(m).at(242, "00012345").at(301, "012345").line());
  }
  load("OQUZA10", records);

  run_export();
  const std::vector<std::string> lines = export_lines();
  ASSERT_EQ(lines.size(), 3u);
  for (std::size_t i = 0; i < signs.size(); ++i) EXPECT_EQ(line_of(lines, signs[i].first), expected[i]) << i;
}

TEST_F(CashExport, ScansEndAtTheFirstRecordThatNoLongerBelongs) {
  CashMovement saving;
  saving.class_code = "003";
  saving.operation_code = "002";
  saving.savings_number = "00012345";
  saving.receipt = "000005";
  CashMovement later = saving;  // a later savings movement comes first
  later.receipt = "000006";
  later.operation_type = "0202";
  load_movements({saving, later});
  auto savings_movement = [](std::string date, std::string receipt, std::string number) {
    std::string r(171, ' ');
    r.replace(0, 29, "000100100200000012345" + date);
    // The receipt's last digit ends this part, so receipts of one day differ here in ascending
    // order.
    r.replace(29, 13, "000000000000" + receipt.substr(5));
    r.replace(37, 3, "001");
    r.replace(43, 2, "01");
    r.replace(51, 6, receipt);
    r.replace(113, 8, number);
    return r;
  };
  // For "000005": another receipt of the day, then its own (read on). For
  // "000006": only a later day's movement with its receipt (the scan ends).
  load("OBRUA04", {savings_movement("20261130", "000004", "00000001"),
                   savings_movement("20261130", "000005", "00000002"),
                   savings_movement("20261201", "000006", "00000003")});
  run_export();
  const std::vector<std::string> lines = export_lines();
  // The 2 shows that the scan read past receipt 000004, whose number is 1, to the movement's own
  // record.
  EXPECT_EQ(line_of(lines, "000005").substr(217, 8), "       2");
  // Its receipt stands only under 20261201, so the scan must stop at the change of day and leave
  // the number and the code blank.
  EXPECT_EQ(line_of(lines, "000006").substr(217, 10), std::string(10, ' '));
}

TEST_F(CashExport, ANonZeroStatusEndsAScanWithoutAMatch) {
  CashMovement saving;
  saving.class_code = "003";
  saving.operation_code = "002";
  saving.savings_number = "00012345";
  saving.receipt = "000005";
  load_movements({saving});
  std::string other(171, ' ');
  other.replace(0, 42, "000100100200000012345" "20261130" "0000000000004");
  other.replace(37, 3, "001");
  other.replace(51, 6, "000004");
  std::string own = other;
  // The larger value at 29 puts this record after the other one, so the scan has to read on to
  // reach it.
  own.replace(29, 8, "00000005");
  own.replace(51, 6, "000005");
  own.replace(113, 8, "00000002");
  load("OBRUA04", {other, own});
  fault("OBRUA04", 6, recman::Status::kIoError);
  run_export();
  // Without the fault the number 2 would stand here. The movement itself is still exported: on an
  // empty line, substr(217) would throw.
  EXPECT_EQ(line_of(export_lines(), "000005").substr(217, 10), std::string(10, ' '));
}

// ---------------------------------------------------------------------------
// The name.

TEST_F(CashExport, TheNameComesFromTheDriveTheDatesAndTheOffice) {
  CashMovement m;
  m.date = "20240115";
  m.office = "001";
  load_movements({m});
  std::string flag = "N";
  // The range differs from the movement's date, 20240115, so the dates in the name can only come
  // from the run's arguments.
  run("20240101", "20240131", flag, "S", "001");
  const std::vector<std::string> files = drive_files();
  EXPECT_NE(std::find(files.begin(), files.end(), "drives/C/2024010120240131CON.001"), files.end());
  EXPECT_EQ(export_lines("C:\\2024010120240131CON.001").size(), 1u);
}

TEST_F(CashExport, ANameOfBytesThatAreNotADateOrOfficeMakesNoFile) {
  struct NameCase {
    std::string from, to, office, drive;
  };
  CashMovement listed, odd_office;
  listed.amounts[0] = 1000;
  // Gives the run for office "0:0" a movement of its own, so its export is missing because of the
  // name and not for want of records.
  odd_office.office = "0:0";
  odd_office.amounts[0] = 1000;
  load_movements({listed, odd_office});
  std::size_t reports = 0;
  // Each case spoils one part of the name and keeps the others valid, so each refusal has a single
  // cause.
  for (const NameCase& c : {NameCase{"..\\..\\..", "20261130", "000", "C"}, NameCase{"20261130", "2026\\130", "000", "C"},
                            NameCase{"20261130", "20261130", "0:0", "C"}, NameCase{"20261130", "20261130", "000", "1"}}) {
    SCOPED_TRACE(c.from + " " + c.to + " " + c.office + " " + c.drive);
    set_common(core::ca::kReportDrive, c.drive);
    std::string flag = "N";
    run(c.from, c.to, flag, "S", c.office);
    // The log is not emptied between runs, so the expected count goes up by one with each case.
    EXPECT_EQ(log_lines_with("errors.log", "OQUZT10A"), ++reports);
    for (const std::string& file : drive_files()) EXPECT_EQ(file.find("CON."), std::string::npos) << file;
  }
  // The journal is whole: the detail line and the summary.
  const std::vector<std::string> lines = text_lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("RESUMEN") != std::string::npos; }));
}

// ---------------------------------------------------------------------------
// Failures.

TEST_F(CashExport, AFailedOpenOrWriteLeavesNoFileAndTheJournalWhole) {
  CashMovement first, second;
  first.amounts[0] = 1000;
  second.receipt = "000002";
  second.amounts[0] = 2000;
  load_movements({first, second});
  // "000002" is the second movement's receipt: finding it and the summary shows that printing went
  // on after the export had failed.
  auto journal_is_whole = [&] {
    const std::vector<std::string> lines = text_lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("000002") != std::string::npos; }));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("RESUMEN") != std::string::npos; }));
  };

  // The drive's folder is a plain file: the open fails.
  std::filesystem::create_directories(root_ / "drives");
  std::filesystem::remove_all(root_ / "drives" / "E");
  { std::ofstream(root_ / "drives" / "E") << "not a folder"; }
  set_common(core::ca::kReportDrive, "E");
  run_export();
  EXPECT_EQ(log_lines_with("errors.log", "OQUZT10A"), 1u);
  set_common(core::ca::kReportDrive, "C");
  for (const std::string& file : drive_files()) EXPECT_EQ(file.find("CON."), std::string::npos) << file;

  // A write that fails.
  runtime_->text_files().fail_staged_writes("CON.000");
  // This time the open succeeds and the staged writing fails. The count below is 2 because the
  // line of the first failure is still in the log.
  run_export();
  EXPECT_EQ(log_lines_with("errors.log", "OQUZT10A"), 2u);
  journal_is_whole();
  for (const std::string& file : drive_files()) EXPECT_EQ(file.find("CON."), std::string::npos) << file;
}

TEST_F(CashExport, ARunEndingOnAReadErrorLeavesTheEarlierExportAsItWas) {
  CashMovement first, second;
  first.amounts[0] = 1000;
  second.receipt = "000002";
  second.amounts[0] = 2000;
  load_movements({first, second});
  run_export();
  const std::optional<std::string> earlier = file_bytes(kExportPath);
  ASSERT_TRUE(earlier.has_value());
  EXPECT_EQ(export_lines().size(), 2u);

  // One failed read of the movement file ends the second run early. A commit would then replace
  // the full export by a partial one, so the staged file has to be dropped.
  fault("OQUZA10", 6, recman::Status::kIoError);
  run_export();
  EXPECT_EQ(file_bytes(kExportPath), earlier);
  EXPECT_EQ(log_lines_with("errors.log", "OQUZT10A"), 1u);
  for (const std::string& file : drive_files()) EXPECT_EQ(file.find("staged"), std::string::npos) << file;
}

TEST_F(CashExport, EachExportRunWritesItsOwnFileAndARunWithoutExportTouchesNone) {
  CashMovement m;
  m.amounts[0] = 1000;
  CashMovement next_day = m;
  next_day.date = "20261201";
  load_movements({m, next_day});
  std::string flag = "N";
  run("20261130", "20261130", flag, "S");
  run("20261201", "20261201", flag, "S");
  const std::optional<std::string> first = file_bytes(kExportPath);
  const std::optional<std::string> second = file_bytes("C:\\2026120120261201CON.000");
  ASSERT_TRUE(first && second);
  // With export on, this range would give the name 2026113020261201CON.000; the last check looks
  // for exactly that file.
  run("20261130", "20261201", flag, "N");
  EXPECT_EQ(file_bytes(kExportPath), first);
  EXPECT_EQ(file_bytes("C:\\2026120120261201CON.000"), second);
  EXPECT_FALSE(file_bytes("C:\\2026113020261201CON.000").has_value());
}

}  // namespace
}  // namespace oquz::programs::testing
