/*
 * Builds fixed-width records by byte position, loads them into their files, runs one report and
 * gathers what it left into a SummaryRun. The constructor fills the common area that run_report
 * passes as the first parameter, so a test changes settings with set() before the run. Afterwards
 * the spool header is found first, because it leads to both the spool lines and the text report.
 * line(), trimmed() and text_of() build the expected lines.
 */
#include "summary_fixture.hpp"

#include <algorithm>
#include <array>
#include <sstream>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "programs/accounting_movement.hpp"
#include "programs/file_programs/file_table.hpp"
#include "report/spool_records.hpp"

namespace oquz::programs::testing {

namespace {

namespace ca = core::ca;
using M = AccountingMovementRecord;


}  // namespace

// Walks the log by newline and counts an entry once, however often the name occurs in it. The name
// may stand anywhere in the entry, so a name that is part of a longer one matches both.
int SummaryRun::calls_of(std::string_view logged_name) const {
  int count = 0;
  std::size_t from = 0;
  while (true) {
    const std::size_t end = process_log.find('\n', from);
    const std::string_view entry(process_log.data() + from,
                                 (end == std::string::npos ? process_log.size() : end) - from);
    if (entry.starts_with("SVEBR974") && entry.find(logged_name) != std::string_view::npos) ++count;
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return count;
}

std::vector<std::string> SummaryRun::logged_programs() const {
  constexpr std::string_view kReceiver = "SVEBR974 ";
  constexpr std::size_t kProgramOffset = 262, kProgramSize = 20;
  std::vector<std::string> names;
  std::istringstream entries(process_log);
  for (std::string entry; std::getline(entries, entry);) {
    // The name fills bytes 271 to 290 of an entry (9 + 262, 20 long), so entries under 291 bytes
    // are skipped and substr stays in range.
    if (!entry.starts_with(kReceiver) || entry.size() < kReceiver.size() + kProgramOffset + kProgramSize) continue;
    names.push_back(trimmed(entry.substr(kReceiver.size() + kProgramOffset, kProgramSize)));
  }
  return names;
}

SummaryTest::SummaryTest() {
  clock_.set("20230305", "09071234");
  set(ca::kProcessDate, "20230305");
  set(ca::kCompanyCode, "0001");
  set(ca::kCompanyHeading, padded("CAJA DE AHORROS DEL SUR", 44) + "CASA CENTRAL");
  set(ca::kEnvironment, "1");
  set(ca::kPrintCode, "15");
  set(ca::kWidthLimit, "0152");
  set(ca::kNormalPageLines, "0060");
  set(ca::kTextReportSwitch, " ");
}

void SummaryTest::set(core::Field field, std::string_view text) {
  set_common(field, text);
}

void SummaryTest::insert(std::string_view code, const std::string& record) { load(code, record); }

std::string SummaryTest::add(const Movement& m) {
  std::string record(M::kSize, ' ');
  // The area is a view of the string, so the writes below land in the record that is inserted and
  // returned.
  Area r(record);
  core::write_text(core::at(r, M::kMovementCompany), m.company);
  core::write_text(core::at(r, M::kMovementCurrency), m.currency);
  core::write_text(core::at(r, M::kMovementCode), m.code);
  core::write_text(core::at(r, M::kMovementOffice), m.office);
  core::write_text(core::at(r, M::kMovementOrigin1), "000");
  core::write_text(core::at(r, M::kMovementOrigin2), "000");
  core::write_digits(core::at(r, M::kMovementDate), m.date);
  core::write_text(core::at(r, M::kVoucherType), "D");
  core::write_digits(core::at(r, M::kVoucherNumber), 1);
  core::write_text(core::at(r, M::kMovementAccount), m.account);
  core::write_text(core::at(r, M::kMovementAuxiliary), m.auxiliary);
  r[M::kMovementSide.offset] = m.side;
  core::write_text(core::at(r, M::kMovementDescription), "MOVIMIENTO");
  core::write_packed(core::at(r, M::kMovementAmount), m.cents, true);
  core::write_packed(core::at(r, M::kMovementSecondAmount), 0, true);
  core::write_packed(core::at(r, M::kMovementUserCode), m.cash_box, false);
  insert("OQUZA09", record);
  return record;
}

void SummaryTest::add_currency(std::string_view company, std::string_view currency, std::string_view name) {
  insert("FDULA15", std::string(company) + std::string(currency) + padded(name, 20));
}

void SummaryTest::add_office(std::string_view company, std::string_view office, std::string_view name,
                             std::string_view posting_office) {
  // Each replace must put in as many bytes as it takes out, or later fields shift: company 4,
  // office 3, name padded to 25.
  std::string record(504, ' ');
  record.replace(0, 4, company);
  record.replace(4, 3, office);
  record.replace(7, 25, padded(name, 25));
  record.replace(72, 3, posting_office.empty() ? office : posting_office);
  insert("SVEBA05", record);
}

void SummaryTest::add_cash_box(std::uint32_t cash_box, std::string_view name) {
  // Zero-filled to eight digits: 1234 becomes "00001234".
  std::string code = std::to_string(cash_box);
  insert("SVEBA10", std::string(8 - code.size(), '0') + code + padded(name, 35));
}

void SummaryTest::add_account(std::string_view company, std::string_view account, std::string_view name) {
  insert("FDULA01", std::string(company) + padded(account, 30) + padded(name, 40));
}

std::vector<std::string> SummaryTest::records_at(std::string_view path) { return records(canonical(std::string(path))); }

std::vector<std::string> SummaryTest::records_of(std::string_view code) { return records(canonical_of(code)); }

SummaryRun SummaryTest::run_summary(std::string_view program, std::string_view mode, std::string_view code,
                                    std::string_view filter) {
  return run_report(program, {std::string(mode), std::string(code), std::string(filter)});
}

SummaryRun SummaryTest::run_report(std::string_view program, std::vector<std::string> arguments) {
  // The log grows from run to run; its size beforehand marks where this run's entries start.
  const std::size_t log_before = log_text("process.log").size();
  std::vector<Area> params{Area(common_)};
  // The areas point into the by-value arguments, which therefore outlive the call.
  for (std::string& argument : arguments) params.emplace_back(argument);
  return_code_ = runtime_->run(program, host::Params(params));

  SummaryRun result;
  result.process_log = log_text("process.log").substr(log_before);
  // The run's header: the last job of the run's environment (the control
  // records hold job number zero).
  const char environment = core::at(ConstArea(common_), ca::kEnvironment)[0];
  // No break on a match: records come in key order, so the last one that fits wins.
  for (const std::string& header : records_of("SGIXA01")) {
    if (header[2] == environment && header.substr(3, 8) != "00000000") result.header = header;
  }
  if (!result.header.empty()) {
    const std::string line_file(
        core::read_text_trimmed(core::at(ConstArea(result.header), report::SpoolHeaderRecord::kLineFilePath)));
    result.spool = records_at(line_file);
  }
  for (const std::string& path : records_of("SGIXA03")) {
    // Without a header no path is accepted, and both text and spool stay empty.
    if (result.header.empty() || path.substr(0, report::kJobKeySize) != result.header.substr(0, report::kJobKeySize)) {
      continue;
    }
    const std::string text_path(
        core::read_text_trimmed(core::at(ConstArea(path), report::SpoolPathRecord::kTextFilePath)));
    const auto mapped = paths_.map(text_path);
    // An unmapped path fails the test but still lets the run's result be returned.
    EXPECT_TRUE(mapped.has_value()) << text_path;
    if (mapped) {
      std::ifstream in(mapped->location, std::ios::binary);
      for (std::string text; std::getline(in, text);) result.text.push_back(text);
    }
  }
  return result;
}

// Parts overwrite the spaces in place, a later one covering an earlier. Text running past the
// width lengthens the string and the final resize cuts it: at width 10, "ABCD" at column 9 leaves
// "AB".
std::string line(std::initializer_list<std::pair<std::size_t, std::string_view>> parts, std::size_t width) {
  std::string out(width, ' ');
  for (const auto& [column, text] : parts) out.replace(column - 1, text.size(), text);
  out.resize(width, ' ');
  return out;
}


// For a text of spaces only, find_last_not_of gives npos, and npos + 1 wraps to 0, so everything
// is erased.
std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// A blank line stays as an empty entry, so line counts still compare.
std::vector<std::string> text_of(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) out.push_back(trimmed(l));
  return out;
}

}  // namespace oquz::programs::testing
