/*
 * Builds a whole installation on disk for each test, runs the cash journal on it and reads the
 * results back. The constructor opens the record store in a fresh folder, registers the programs
 * and fills the dictionary of files; tests then load records, run, and look at the outputs.
 * Loading and spool reading go through the same store the programs use, while text files, exports
 * and logs are read straight from the folder. The common area, the files and the logs last from
 * one run to the next within a test.
 */
#include "cash_journal_fixture.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "programs/cash_journal/cash_movement.hpp"
#include "programs/file_programs/file_table.hpp"
#include "programs/registry.hpp"
#include "report/spool_records.hpp"
#include "suite/common_area_builder.hpp"
#include "suite/dictionary.hpp"
#include "support/temp_dir.hpp"

namespace oquz::programs::testing {

namespace {

using R = CashMovementRecord;

// Needs a running test, as the name comes from the test framework; the fixture's constructor runs
// inside one.
std::filesystem::path fresh_root() {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return oquz::testing::make_temp_folder("oquz_cash_journal_" + name);
}

// Creates (when missing) and opens the record file at PATH.
void open_file(recman::RecordManager& store, std::array<char, recman::kPositionBlockSize>& position,
               std::string path, const std::string& create_spec) {
  std::string file_spec = create_spec;
  std::uint16_t length = static_cast<std::uint16_t>(file_spec.size());
  const recman::Status created = store.call(14, position, Area(file_spec), length, Area(path), -1);
  // An existing file is accepted and kept, so a test can load the same code twice and add to it.
  ASSERT_TRUE(created == recman::Status::kOk || created == recman::Status::kFileExists) << path;
  std::string owner(9, ' ');
  // The length is passed by reference and last held the size of the create spec, so it is set
  // again for this call.
  length = 9;
  ASSERT_EQ(store.call(0, position, Area(owner), length, Area(path), 0), recman::Status::kOk) << path;
}

void close_file(recman::RecordManager& store, std::array<char, recman::kPositionBlockSize>& position) {
  std::string owner(9, ' ');
  std::uint16_t length = 9;
  // The path is blank: the position block filled by the open says which file to close.
  std::string path(44, ' ');
  (void)store.call(1, position, Area(owner), length, Area(path), 0);
}

}  // namespace

std::string CashMovement::encode() const {
  std::string bytes(R::kSize, ' ');
  const Area r(bytes);
  auto put = [&](core::Field field, std::string_view text) { core::write_text(core::at(r, field), text); };
  put(R::kCompany, company);
  put(R::kOffice, office);
  put(R::kDate, date);
  put(R::kCashier, cashier);
  put(R::kCurrency, currency);
  put(R::kClass, class_code);
  put(R::kSubCode, sub_code);
  put(R::kInOut, in_out);
  put(R::kOperationCode, operation_code);
  put(R::kCreditReference, credit_reference);
  put(R::kOperationType, operation_type);
  put(R::kConcept, concept_code);
  put(R::kInstrument, instrument);
  put(R::kRefA, ref_a);
  put(R::kRefB, ref_b);
  put(R::kSavingsOffice, savings_office);
  put(R::kClient, client);
  put(R::kReceiptNumber, receipt);
  put(R::kExportData1, export_data_1);
  put(R::kExportData2, export_data_2);
  put(R::kDescription, description);
  put(R::kBank, bank);
  put(R::kAccount, account);
  put(R::kCheque, cheque);
  // These two lie over bytes that the client field wrote, so they must come after it: savings
  // number "00012345" takes offsets 65 to 72. An empty string leaves the client's bytes as they
  // are.
  if (!savings_number.empty()) put(R::kSavingsNumber, savings_number);
  if (!ref_c.empty()) put(R::kRefC, ref_c);
  for (std::size_t i = 0; i < amounts.size(); ++i) core::write_packed(core::at(r, R::kAmounts[i]), amounts[i], true);
  core::write_packed(core::at(r, R::kTrailingNumber), static_cast<std::int64_t>(trailing_number), false);
  return bytes;
}

// Columns count from 1: at(3, "AB") fills indexes 2 and 3. TEXT has to end by column 300, or the
// line grows; column 0 is out of range and throws.
ExpectedLine& ExpectedLine::at(std::size_t column, std::string_view text) {
  line_.replace(column - 1, text.size(), text);
  return *this;
}

// ending(10, "ABC") becomes at(8, "ABC"), which fills columns 8 to 10. TEXT may not be longer than
// LAST, as there is no column before 1.
ExpectedLine& ExpectedLine::ending(std::size_t last, std::string_view text) { return at(last + 1 - text.size(), text); }

std::string ExpectedLine::text() const {
  const std::size_t end = line_.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : line_.substr(0, end + 1);
}

std::string ExpectedLine::print_text() const { return line_; }

// The initialisers follow the order of the members: the settings need the folder, and the path
// mapper needs the settings' drives. The store and the runtime are made in the body, before the
// programs that are registered with both.
CashJournalTest::CashJournalTest()
    : root_(fresh_root()),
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
  std::string dictionary_create_spec;
  for (const suite::SuiteFile& file : suite::suite_files()) {
    if (file.code == suite::kDictionaryCode) dictionary_create_spec = file.create_spec;
  }
  std::array<char, recman::kPositionBlockSize> position{};
  open_file(*store_, position, suite::dictionary_path(settings_), dictionary_create_spec);
  for (std::string& entry : entries) {
    std::uint16_t length = static_cast<std::uint16_t>(entry.size());
    EXPECT_EQ(store_->call(2, position, Area(entry), length, Area(entry).first(8), 0), recman::Status::kOk);
  }
  close_file(*store_, position);
  common_ = suite::build_common_area(settings_, clock_, {});
  // The same day as the fixed clock and as a movement's default date, so a default movement falls
  // on the process date.
  set_common(core::ca::kProcessDate, "20261130");
  set_common(core::ca::kOptionTitle, "CAJA DIARIO");
  set_common(core::ca::kWidePageLines, "0090");
}

CashJournalTest::~CashJournalTest() {
  // Left to themselves, the members would be destroyed only after this body, when the folder is
  // already gone. The runtime and its programs go before the store they work on, and the store
  // goes before its database is removed.
  runtime_.reset();
  services_.reset();
  store_.reset();
  std::error_code ignored;
  // The error code keeps a failed removal from throwing out of a destructor, which would end the
  // whole test program.
  std::filesystem::remove_all(root_, ignored);
}

void CashJournalTest::set_common(core::Field field, std::string_view value) {
  core::write_text(core::at(Area(common_), field), value);
}

void CashJournalTest::load(std::string_view code, const std::vector<std::string>& records) {
  const FileDefinition* file = find_file(code);
  ASSERT_NE(file, nullptr) << code;
  std::array<char, recman::kPositionBlockSize> position{};
  std::string path = suite::data_file_path(settings_, code);
  path.resize(44, ' ');
  open_file(*store_, position, path, create_spec(*file));
  for (std::string record : records) {
    record.resize(file->record_length, ' ');
    std::uint16_t length = file->record_length;
    EXPECT_EQ(store_->call(2, position, Area(record), length, Area(record), 0), recman::Status::kOk) << code;
  }
  close_file(*store_, position);
}

void CashJournalTest::load_movements(const std::vector<CashMovement>& movements) {
  std::vector<std::string> records;
  for (const CashMovement& movement : movements) records.push_back(movement.encode());
  load("OQUZA10", records);
}

void CashJournalTest::load_voucher_numbers(const CashMovement& movement, std::uint64_t voucher,
                                           std::uint64_t receipt) {
  // The first 79 bytes repeat the movement's. The voucher then lies at 79 to 93 and the receipt at
  // 94 to 108, and load() pads the rest.
  std::string record = movement.encode().substr(0, 79);
  std::string numbers(30, ' ');
  core::write_digits(Area(numbers).first(15), voucher);
  core::write_digits(Area(numbers).subspan(15, 15), receipt);
  load("OMYZA45", {record + numbers});
}

void CashJournalTest::run(std::string_view from, std::string_view to, std::string& flag, std::string_view export_flag,
                          std::string_view office) {
  // The program gets writable areas, so the views are copied first. FLAG is the caller's own
  // string, brought to exactly one byte, which is how the changed flag comes back. The return code
  // is not checked here: tests judge a run by its files and logs.
  std::string from_area(from), to_area(to), export_area(export_flag), office_area(office);
  flag.resize(1, ' ');
  std::vector<Area> params{Area(common_), Area(from_area), Area(to_area), Area(flag), Area(export_area),
                           Area(office_area)};
  runtime_->run("OQUZT10A", params);
}

void CashJournalTest::run(std::string_view from, std::string_view to, std::string_view flag) {
  std::string area(flag);
  // AREA is a std::string variable, so this picks the overload that takes the flag by reference
  // and does not call itself.
  run(from, to, area);
}

std::vector<std::string> CashJournalTest::text_lines() const {
  std::vector<std::string> lines;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_ / "drives" / "C" / "TARQ")) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  EXPECT_EQ(files.size(), 1u);
  if (files.size() != 1) return lines;
  std::ifstream in(files.front());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::optional<std::string> CashJournalTest::file_bytes(std::string_view path) const {
  const auto mapped = paths_.map(path);
  // A path that cannot be mapped counts as no file. An empty file gives an empty string, not
  // nullopt.
  if (!mapped || !std::filesystem::is_regular_file(mapped->location)) return std::nullopt;
  std::ifstream in(mapped->location, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> CashJournalTest::drive_files() const {
  std::vector<std::string> files;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_ / "drives", ignored)) {
    if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), root_).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> CashJournalTest::spool_lines() {
  using H = report::SpoolHeaderRecord;
  std::string header_path = suite::data_file_path(settings_, "SGIXA01");
  const auto header_file = paths_.map(header_path);
  std::string line_file;
  EXPECT_EQ(store_->for_each_record(header_file->canonical, 0,
                                    [&](ConstArea record) {
                                      // Each header with a job number other than zero replaces the
                                      // path, so the last one read decides which line file is
                                      // used.
                                      if (core::read_digits(core::at(record, H::kJobNumber)) != 0) {
                                        line_file = std::string(core::read_text(core::at(record, H::kLineFilePath)));
                                      }
                                      return true;
                                    }),
            recman::Status::kOk);
  std::vector<std::string> lines;
  const auto mapped = paths_.map(line_file);
  EXPECT_TRUE(mapped.has_value()) << line_file;
  if (!mapped) return lines;
  EXPECT_EQ(store_->for_each_record(mapped->canonical, 0,
                                    [&](ConstArea record) {
                                      lines.emplace_back(record.begin(), record.end());
                                      return true;
                                    }),
            recman::Status::kOk);
  return lines;
}

std::string CashJournalTest::log_text(std::string_view name) const {
  // A log that does not exist reads as "", so a test can compare with "" to check that nothing was
  // logged.
  std::ifstream in(root_ / "log" / name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::size_t CashJournalTest::log_lines_with(std::string_view name, std::string_view text) const {
  std::stringstream in(log_text(name));
  std::size_t count = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find(text) != std::string::npos) ++count;
  }
  return count;
}

void CashJournalTest::fault(std::string_view code, std::uint16_t operation, recman::Status status, int count) {
  store_->inject_fault(recman::FaultRule{std::string(code) + ".DAT", operation, status, count});
}

}  // namespace oquz::programs::testing
