// The installation of the movement listing's tests (oquzt13a_fixture.hpp).
#include "oquzt13a_fixture.hpp"

#include <array>
#include <fstream>
#include <sstream>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "programs/accounting_movement.hpp"
#include "programs/file_programs/file_table.hpp"
#include "programs/movement_listing/oquzt13a.hpp"
#include "programs/registry.hpp"
#include "report/spool_records.hpp"
#include "report/text_file_name.hpp"
#include "suite/common_area_builder.hpp"
#include "suite/dictionary.hpp"
#include "support/temp_dir.hpp"

namespace oquz::programs::testing {

namespace ca = core::ca;

// Builds the lines the listing is expected to print, sets up a throwaway installation, runs
// OQUZT13A in it and reads back what the run left behind. The line builders all place their text
// by column through at, so a change there moves every expected line. The constructor prepares
// settings, store, runtime and common area, in that order, then a test loads its records before it
// calls run. Loading, running and reading the spool share one store, and find their files through
// the same settings and path mapper.
std::string at(std::initializer_list<std::pair<std::size_t, std::string_view>> parts) {
  std::string line;
  for (const auto& [position, text] : parts) {
    // The line grows just to the end of the part, so parts may come in any order and a later one
    // overwrites an earlier one where they overlap. {{0, "AB"}, {5, "C"}} gives "AB", three spaces
    // and "C".
    if (line.size() < position + text.size()) line.resize(position + text.size(), ' ');
    line.replace(position, text.size(), text);
  }
  // For a line of spaces alone the search gives npos, and npos + 1 wraps to 0, so the whole line
  // is erased and "" remains.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// Text longer than WIDTH comes back whole, not cut; the min keeps the unsigned subtraction from
// wrapping. "7.50" in 17 positions gets 13 spaces before it.
std::string right(std::string_view text, std::size_t width) {
  return std::string(width - std::min(width, text.size()), ' ') + std::string(text);
}

// Unlike right, this also cuts: resize drops what goes past WIDTH, so the result is exactly WIDTH
// long and can fill a fixed field of a record.
std::string padded(std::string_view text, std::size_t width) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

// Gives ten lines, a number the spool checks rely on to tell heading lines from the rest. The
// FECHA.- date is fixed because the constructor sets that process date, while the caption takes
// the group's own date from h.
std::vector<std::string> heading(const HeadingText& h) {
  const std::string rule(147, '-');
  return {
      at({{0, "COOPERATIVA DE PRUEBA"}, {63, "OQUZT13A"}, {129, "PAGINA.-"}, {141, right(h.page, 5)}}),
      at({{0, "SEGUNDA LINEA"}, {63, h.training}, {129, "FECHA.-"}, {137, "30/11/2026"}}),
      at({{0, "MOVIMIENTO CONTABLE CAJA/DIARIO VESPADRINO AL COLMAR TUSCO"}, {129, "HORA.-"}, {142, h.time}}),
      at({{52, "CONSISTENCIA EN"}, {68, h.caption_name}, {89, "DEL"}, {93, h.date}}),
      at({{0, h.office}, {56, h.origins}, {64, h.origin_name}, {127, h.currency}}),
      rule,
      at({{0, "SEC. NO."}, {91, "M O V I M I E N T O"}}),
      at({{56, "CONCEPTO"}, {78, std::string(45, '-')}, {135, "DIFERENCIA"}}),
      at({{0, "DES.COMPR."}, {23, "C U E N T A"}, {47, "C.C."}, {83, "C A R G O S"}, {108, "A B O N O S"}}),
      rule,
  };
}

std::string detail(char type, std::string_view number, std::string_view account, std::string_view description,
                   std::string_view debit, std::string_view credit, bool missing, std::string_view auxiliary) {
  // at takes views, so the single character needs a named string to point to. The strings made by
  // right inside the call live until the whole return expression ends, which is long enough for at
  // to copy them.
  const std::string type_text(1, type);
  return at({{4, type_text},
             {6, number},
             {13, account},
             {49, right(auxiliary, 4)},
             {54, description},
             {90, right(debit, 17)},
             {108, right(credit, 17)},
             {126, missing ? "CUENTA NO EXISTE" : ""}});
}

// No amounts are taken: the mark fills positions 98 to 116 and so lies across both amount columns,
// which detail fills at 90 to 106 and 108 to 124.
std::string voided(char type, std::string_view number, std::string_view account, std::string_view description) {
  const std::string type_text(1, type);
  return at({{4, type_text}, {6, number}, {13, account}, {54, description}, {98, "A  N  U  L  A  D  O"}});
}

// Amounts are passed as printed, with "" for a blank column. The difference is passed without its
// sign, and NEGATIVE puts the minus at position 149, after the 17 positions of the amount.
std::string total(std::string_view label, std::string_view debit, std::string_view credit, std::string_view difference,
                  bool negative) {
  std::string head;
  // The prefix only selects the layout and is cut off by substr(5): "type:DIARIO" prints DIARIO at
  // 10 of the head and the closing star at 29, while a date starts at 12 and has its star at 27.
  if (label.starts_with("type:")) {
    head = at({{0, "*  TOTAL  "}, {10, label.substr(5)}, {28, " *"}});
  } else if (label.starts_with("date:")) {
    head = at({{0, "*  TOTAL  "}, {12, label.substr(5)}, {27, "*"}});
  } else if (label == "OFICINA") {
    // This star stands at 19, two spaces after the word; the labels of the last branch are padded
    // to 13, which puts theirs at 23.
    head = "*  TOTAL  OFICINA  *";
  } else {
    head = "*  TOTAL  " + padded(label, 13) + "*";
  }
  return at({{54, head},
             {90, right(debit, 17)},
             {108, right(credit, 17)},
             {131, right(difference, 17)},
             {148, negative ? " -" : ""}});
}

// FIRST and LAST are the missing numbers themselves, not their neighbours: between vouchers 10 and
// 12 both are "11".
std::string gap(std::string_view first, std::string_view last) {
  return at({{36, "FALTA  DESDE EL COMPROBANTE "},
             {64, right(first, 7)},
             {71, " HASTA EL COMPROBANTE "},
             {93, right(last, 7)}});
}

// Members are initialised in the order the class declares them, not as written here: settings_
// needs root_, and paths_ needs both, so that declaration order must stay.
ListingTest::ListingTest()
    : root_(oquz::testing::make_temp_folder(std::string("oquz_listing_") +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name())),
      settings_(suite::parse_settings(suite::default_settings_text(), root_)),
      paths_(host::DriveMap{root_, settings_.drives}) {
  store_ = std::make_unique<recman::RecordManager>(root_ / "store.db", paths_);
  runtime_ = std::make_unique<host::Runtime>(clock_, paths_);
  runtime_->set_waiter(waiter_);
  services_ = register_all(*runtime_, *store_, settings_);
  std::vector<std::string> entries;
  for (const suite::SuiteFile& file : file_catalogue()) {
    entries.push_back(suite::make_dictionary_entry(file.code, suite::data_file_path(settings_, file.code),
                                                   file.record_length, file.page_size));
  }
  for (const suite::SuiteFile& file : suite::suite_files()) {
    // The dictionary gets no entry for itself; load finds it through its own path instead.
    if (file.code == suite::kDictionaryCode) continue;
    entries.push_back(suite::make_dictionary_entry(file.code, suite::data_file_path(settings_, file.code),
                                                   file.record_length, file.page_size));
  }
  load(suite::kDictionaryCode, entries);
  // The set calls that follow write into these bytes, so the area must be built first. They give a
  // process date of 30/11/2026 while the clock stands at 26/12/2026, so a heading that used the
  // wrong one would show.
  common_ = suite::build_common_area(settings_, clock_, {});
  set(ca::kCompanyCode, "0001");
  set(ca::kProcessDate, "20261130");
  set(ca::kCompanyHeading, padded("COOPERATIVA DE PRUEBA", 44) + "SEGUNDA LINEA");
  set(ca::kEnvironment, "1");
  set(ca::kWidthLimit, "0212");
  set(ca::kNormalPageLines, "0060");
  set(ca::kPrintCode, "15");
}

ListingTest::~ListingTest() {
  // Taken down in reverse: the runtime and services go before the store they were registered with,
  // and the folder goes last, once nothing here holds its files. The error code keeps a failed
  // removal from throwing out of the destructor.
  runtime_.reset();
  services_.reset();
  store_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void ListingTest::set(core::Field field, std::string_view text) {
  core::write_text(core::at(Area(common_), field), text);
}

// Inserts RECORDS into CODE's file, made first with its key layout when it
// does not exist.
void ListingTest::load(std::string_view code, const std::vector<std::string>& records) {
  std::string path =
      code == suite::kDictionaryCode ? suite::dictionary_path(settings_) : suite::data_file_path(settings_, code);
  std::string file_spec;
  std::uint16_t record_length = 0;
  for (const suite::SuiteFile& file : suite::suite_files()) {
    if (file.code == code) file_spec = file.create_spec, record_length = file.record_length;
  }
  // This definition is looked up last and so wins when both tables know the code. If neither does,
  // the next check ends load; an ASSERT leaves only this function, and the caller goes on.
  if (const FileDefinition* file = find_file(code)) file_spec = create_spec(*file), record_length = file->record_length;
  ASSERT_FALSE(file_spec.empty()) << code;
  std::array<char, 128> position{};
  std::uint16_t length = static_cast<std::uint16_t>(file_spec.size());
  const auto mapped = paths_.map(path);
  ASSERT_TRUE(mapped);
  // A second load of the same code finds the file present and adds its records to those already
  // there.
  if (!store_->exists(mapped->canonical)) {
    ASSERT_EQ(store_->call(14, position, Area(file_spec), length, Area(path), 0), recman::Status::kOk) << code;
  }
  std::string owner(9, ' ');
  ASSERT_EQ(store_->call(0, position, Area(owner), length, Area(path), 0), recman::Status::kOk) << code;
  // Each record is a copy, so sizing it to the file's fixed length, by padding or cutting, leaves
  // the caller's list unchanged.
  for (std::string record : records) {
    record.resize(record_length, ' ');
    length = record_length;
    // The key gets its own buffer, as long as the record, so nothing written to it can alter the
    // record being inserted.
    std::string key = record;
    ASSERT_EQ(store_->call(2, position, Area(record), length, Area(key), 0), recman::Status::kOk) << code;
  }
  ASSERT_EQ(store_->call(1, position, Area(owner), length, Area(path), 0), recman::Status::kOk);
}

// Starts from spaces, so a field not written here stays blank. Amounts are in cents: 10000 is
// listed as 100.00.
std::string ListingTest::movement_record(const Mv& m) {
  using R = AccountingMovementRecord;
  std::string record(R::kSize, ' ');
  const Area r(record);
  core::write_text(core::at(r, R::kMovementCompany), m.company);
  core::write_text(core::at(r, R::kMovementCurrency), m.currency);
  core::write_text(core::at(r, R::kMovementCode), m.code);
  core::write_text(core::at(r, R::kMovementOffice), m.office);
  // ORIGINS holds two codes of three characters: "001000" gives "001" and "000". Fewer than three
  // characters would make the second substr throw.
  core::write_text(core::at(r, R::kMovementOrigin1), m.origins.substr(0, 3));
  core::write_text(core::at(r, R::kMovementOrigin2), m.origins.substr(3, 3));
  core::write_text(core::at(r, R::kMovementDate), m.date);
  core::at(r, R::kVoucherType)[0] = m.type;
  core::write_digits(core::at(r, R::kVoucherNumber), m.number);
  core::write_text(core::at(r, R::kMovementAccount), m.account);
  core::write_text(core::at(r, R::kMovementAuxiliary), "0000");
  core::at(r, R::kMovementSide)[0] = m.side;
  core::write_text(core::at(r, R::kMovementDescription), m.description);
  core::write_packed(core::at(r, R::kMovementAmount), m.cents, true);
  // A second amount that differs: the listing reads the amount alone.
  core::write_packed(core::at(r, R::kMovementSecondAmount), m.cents + 99, true);
  return record;
}

void ListingTest::movements(const std::vector<Mv>& list) {
  std::vector<std::string> records;
  for (const Mv& m : list) records.push_back(movement_record(m));
  load("OQUZA09", records);
}

// Origin 002 and voucher type E have no record here, so tests can also see what the listing prints
// when a name is not found.
void ListingTest::look_ups() {
  load("SVEBA05", {"0001001" + padded("OFICINA CENTRAL", 65) + "001", "0001002" + padded("AGENCIA NORTE", 65) + "002"});
  load("FDULA06", {"00010012026D" + padded("DIARIO", 18), "00010022026D" + padded("DIARIO", 18)});
  load("FDULA15", {"0001001" + padded("DOLAR", 20)});
  load("FDULA17", {"0001001000" + padded("INCENTIVO AL AHORRO", 30)});
  std::vector<std::string> accounts;
  for (const char* account : {"110101", "110102", "210105", "410201"}) {
    accounts.push_back("0001" + padded(account, 30) + padded("CUENTA", 40));
  }
  load("FDULA01", accounts);
}

ListingRun ListingTest::run(const ListingParams& p) {
  std::vector<std::string> args{p.date_1,   p.option_1, p.date_2,      p.option_2, p.date_3,
                                p.option_3, p.date_4,   p.parameter_9, p.order,    p.consistency};
  std::vector<Area> params{Area(common_)};
  // The loop takes references so that each area points into args itself; args must not grow after
  // this, and it outlives the call.
  for (std::string& arg : args) params.emplace_back(arg);
  ListingRun out;
  out.return_code = runtime_->run("OQUZT13A", host::Params(params));
  auto* program = dynamic_cast<Oquzt13a*>(runtime_->find_initialised("OQUZT13A"));
  // The report's file names come from the program object, so without it only the return code is
  // filled and both lists stay empty.
  if (program == nullptr) return out;
  const auto text = paths_.map(report::text_file_name(program->report().text_file_path()));
  if (text && std::filesystem::exists(text->location)) {
    // Binary mode leaves line bytes as they are: a carriage return would stay at the end of the
    // line and fail the comparison.
    std::ifstream in(text->location, std::ios::binary);
    for (std::string line; std::getline(in, line);) out.text.push_back(line);
  }
  const auto line_file = paths_.map(program->report().line_file_path());
  if (line_file && store_->exists(line_file->canonical)) {
    const recman::Status status = store_->for_each_record(line_file->canonical, 0, [&](ConstArea record) {
      out.spool.emplace_back(record.data(), record.size());
      return true;
    });
    // EXPECT is used because ASSERT needs a function that returns void.
    EXPECT_EQ(status, recman::Status::kOk);
  }
  return out;
}

// A log that does not exist reads as "", the same as an empty one.
std::string ListingTest::log_text(std::string_view name) const {
  std::ifstream in(root_ / "log" / name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::pair<std::int64_t, std::int64_t>> ListingTest::spool_header_counts() {
  using H = report::SpoolHeaderRecord;
  std::vector<std::pair<std::int64_t, std::int64_t>> counts;
  const auto mapped = paths_.map(suite::data_file_path(settings_, "SGIXA01"));
  const recman::Status status = store_->for_each_record(mapped->canonical, 0, [&](ConstArea record) {
    // Other programs' headers are passed over, and returning true in either case keeps the walk
    // going to the end.
    if (core::read_text(core::at(record, H::kProgramId)) == "OQUZT13A") {
      counts.emplace_back(core::read_packed(core::at(record, H::kPageCount)),
                          core::read_packed(core::at(record, H::kLineCount)));
    }
    return true;
  });
  EXPECT_EQ(status, recman::Status::kOk);
  return counts;
}

std::vector<std::string> ListingTest::logged_programs() const {
  std::vector<std::string> names;
  std::istringstream lines(log_text("process.log"));
  constexpr std::size_t kPrefix = 9;  // "SVEBR974 "
  for (std::string line; std::getline(lines, line);) {
    // The name takes 20 characters from 262 on, so a record needs 282 after the prefix; shorter
    // lines are skipped, which also keeps substr in range.
    if (!line.starts_with("SVEBR974 ") || line.size() < kPrefix + 282) continue;
    std::string name = line.substr(kPrefix + 262, 20);
    name.erase(name.find_last_not_of(' ') + 1);
    names.push_back(name);
  }
  return names;
}

}  // namespace oquz::programs::testing
