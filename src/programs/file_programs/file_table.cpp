// The table of the record files: the module's own files with the sizes,
// key lengths, text fields and creators their file programs are built with,
// and the sibling modules' files with the record and key-buffer sizes that
// their callers pass. Key paths whose fields no program of the module relies
// on are defined as leading bytes of the record of the key buffer's length,
// with duplicates allowed; the key paths that fix a reading order are made of
// the fields of that order.
#include "programs/file_programs/file_table.hpp"

#include <algorithm>
#include <array>

#include "core/encoding.hpp"
#include "frame/operation_codes.hpp"
#include "programs/accounting_movement.hpp"
#include "recman/file_spec.hpp"

namespace oquz::programs {

std::uint16_t KeyDefinition::length() const {
  std::uint16_t total = 0;
  for (const KeySegment& segment : segments) total = static_cast<std::uint16_t>(total + segment.length);
  return total;
}

std::string FileDefinition::label() const {
  std::string text(code.substr(0, 8));
  text.resize(8, ' ');
  return text;
}

namespace {

// Key numbers "0001" to "0012" as text: the key paths of the sibling files.
constexpr std::array<std::string_view, 12> kKeyNumbers{"0001", "0002", "0003", "0004", "0005", "0006",
                                                       "0007", "0008", "0009", "0010", "0011", "0012"};

KeyDefinition unique_prefix(std::uint16_t length) { return KeyDefinition{{{0, length}}, false, true}; }
KeyDefinition shared_prefix(std::uint16_t length) { return KeyDefinition{{{0, length}}, true, true}; }
KeyDefinition shared(std::vector<KeySegment> segments) { return KeyDefinition{std::move(segments), true, true}; }

// A sibling file: a unique primary key of the record's leading bytes, then
// one key path per key buffer, key number N using the N-th buffer.
FileDefinition sibling(std::string_view code, std::uint16_t record_length, std::uint16_t primary_key_length,
                       std::vector<std::size_t> buffers) {
  FileDefinition file;
  file.code = code;
  file.record_length = record_length;
  file.page_size = record_length > 1000 ? 4096 : 1024;
  file.keys.push_back(unique_prefix(primary_key_length));
  for (std::size_t i = 0; i < buffers.size(); ++i) {
    file.keys.push_back(shared_prefix(static_cast<std::uint16_t>(std::min<std::size_t>(buffers[i], record_length))));
    file.routes.push_back({kKeyNumbers.at(i), i});
  }
  file.key_areas = std::move(buffers);
  file.creator = "OMYZR01";
  file.creator_cancel = CreatorCancel::kNever;
  return file;
}

FileDefinition single_key(std::string_view code, std::uint16_t record_length, std::uint16_t key_length,
                          std::vector<TextField> text_fields, std::string_view creator) {
  FileDefinition file;
  file.code = code;
  file.record_length = record_length;
  file.page_size = 1024;
  file.keys.push_back(unique_prefix(key_length));
  file.text_fields = std::move(text_fields);
  file.creator = creator;
  file.creator_cancel = CreatorCancel::kAfterSuccess;
  return file;
}

// A key segment of one field of a record.
KeySegment segment_of(core::Field field) {
  return KeySegment{static_cast<std::uint16_t>(field.offset), static_cast<std::uint16_t>(field.width)};
}

// The accounting movement file's key paths. Path 4 is the primary order
// without the movement code; path 6 the summaries' whole-day order (company,
// currency, office, date, account, code, auxiliary, then the voucher); path 7
// the same with the writer's user code (the cash box) after the company.
std::vector<KeyDefinition> accounting_movement_keys() {
  using M = AccountingMovementRecord;
  std::vector<KeyDefinition> keys;
  // Path 0: the record's leading fields, company to side.
  keys.push_back(KeyDefinition{{segment_of(M::kPrimaryKey)}, true, true});
  keys.push_back(shared_prefix(66));
  keys.push_back(shared_prefix(69));
  keys.push_back(shared_prefix(66));
  keys.push_back(shared({segment_of(M::kMovementCompany), segment_of(M::kMovementCurrency),
                         segment_of(M::kMovementOffice), segment_of(M::kMovementOrigin1),
                         segment_of(M::kMovementOrigin2), segment_of(M::kMovementDate), segment_of(M::kVoucherType),
                         segment_of(M::kVoucherNumber), segment_of(M::kMovementAccount),
                         segment_of(M::kMovementAuxiliary), segment_of(M::kMovementSide)}));
  keys.push_back(shared_prefix(57));
  // Paths 6 and 7: the summaries' groups in the order of their breaks, then
  // the voucher to the key's length.
  keys.push_back(shared({segment_of(M::kMovementCompany), segment_of(M::kMovementCurrency),
                         segment_of(M::kMovementOffice), segment_of(M::kMovementDate),
                         segment_of(M::kMovementAccount), segment_of(M::kMovementCode),
                         segment_of(M::kMovementAuxiliary), segment_of(M::kVoucherType),
                         segment_of(M::kVoucherNumber), segment_of(M::kMovementOrigin1)}));
  keys.push_back(shared({segment_of(M::kMovementCompany), segment_of(M::kMovementUserCode),
                         segment_of(M::kMovementCurrency), segment_of(M::kMovementOffice),
                         segment_of(M::kMovementDate), segment_of(M::kMovementAccount), segment_of(M::kMovementCode),
                         segment_of(M::kMovementAuxiliary), segment_of(M::kVoucherType),
                         segment_of(M::kVoucherNumber), segment_of(M::kMovementOrigin1),
                         segment_of(M::kMovementOrigin2), segment_of(M::kMovementSide)}));
  return keys;
}

FileDefinition accounting_movement_file(std::string_view code) {
  FileDefinition file;
  file.code = code;
  file.record_length = AccountingMovementRecord::kSize;
  file.page_size = 2048;
  file.keys = accounting_movement_keys();
  const auto& buffers = AccountingMovementRecord::kKeyBufferSizes;
  file.key_areas.assign(buffers.begin(), buffers.end());
  for (std::size_t i = 0; i < buffers.size(); ++i) file.routes.push_back({kKeyNumbers.at(i), i});
  file.creator = "OMYZR01";
  file.creator_cancel = CreatorCancel::kNever;
  return file;
}

std::vector<FileDefinition> build_module_files() {
  std::vector<FileDefinition> files;
  files.push_back(single_key("OQUZA01", 46, 6, {{6, 20}}, "OQUZR01"));
  files.push_back(single_key("OQUZA02", 68, 8, {{8, 40}}, "OQUZR01"));
  files.push_back(single_key("OQUZA03", 78, 6, {{8, 30}, {38, 15}}, "OQUZR01"));
  files.push_back(single_key(
      "OQUZA04", 206, 10,
      {{38, 30}, {38, 4}, {42, 2}, {44, 24}, {88, 4}, {92, 2}, {94, 24}, {139, 4}, {143, 2}, {145, 24}}, "OQUZR01"));
  files.push_back(single_key("OQUZA05", 66, 21, {}, "OQUZR01"));
  files.push_back(single_key("OQUZA06", 113, 21, {}, "OQUZR01"));
  files.push_back(single_key("OQUZA07", 97, 53, {}, "OQUZR01"));

  // The accounting movement file: seven key paths, the lock bounded by
  // CA-LOCK-RETRY-LIMIT, no re-read on a key path.
  FileDefinition movements = accounting_movement_file("OQUZA09");
  movements.text_fields = {{69, 35}};
  movements.count_bounded_lock_retry = true;
  files.push_back(std::move(movements));

  // The cash movement file: eight areas after the record, of which the
  // third, seventh and eighth are never touched; "1000" reads key path 1's
  // buffer. Path 3 is the journal's order (company, date, currency, office,
  // income/expense, class, operation type, operation code, concept), path 1
  // the same with the cashier after the office, so that every group of the
  // journal's breaks lies together.
  FileDefinition cash;
  cash.code = "OQUZA10";
  cash.record_length = 279;
  cash.page_size = 1024;
  cash.keys.push_back(unique_prefix(79));
  cash.keys.push_back(shared({{0, 4}, {7, 8}, {23, 3}, {4, 3}, {15, 8}, {31, 1}, {26, 3}, {42, 4}, {32, 3}, {46, 4},
                              {29, 2}, {50, 1}, {73, 6}, {61, 3}}));
  cash.keys.push_back(shared_prefix(79));
  cash.keys.push_back(shared({{0, 4}, {7, 8}, {23, 3}, {4, 3}, {31, 1}, {26, 3}, {42, 4}, {32, 3}, {46, 4}, {29, 2},
                              {50, 1}, {73, 6}, {15, 8}, {51, 4}}));
  cash.keys.push_back(shared_prefix(55));
  cash.keys.push_back(shared_prefix(64));
  cash.key_areas = {53, 79, 0, 54, 55, 64, 0, 0};
  cash.routes = {{"0001", 0}, {"0002", 1}, {"0003", 3}, {"0004", 4}, {"0005", 5}, {"1000", 0}};
  cash.text_fields = {{95, 25}, {123, 20}, {143, 10}};
  cash.creator = "OMYZR01";
  cash.creator_cancel = CreatorCancel::kNever;
  files.push_back(std::move(cash));

  files.push_back(single_key("OQUZA11", 36, 7, {}, "OMYZR01"));
  return files;
}

std::vector<FileDefinition> build_sibling_files() {
  std::vector<FileDefinition> files;
  files.push_back(sibling("OBRUA01", 2155, 10, {10}));
  files.push_back(sibling("OBRUA02", 434, 21, {29, 12, 44, 24, 22, 21}));
  files.push_back(sibling("OBRUA110", 434, 21, {29, 12, 44, 24, 22, 21}));
  files.push_back(sibling("OBRUA04", 171, 42, {48, 42, 42}));
  files.push_back(sibling("OBRUA05", 150, 47, {47, 23}));
  files.push_back(sibling("OBRUA06", 129, 55, {}));
  // The savings cheques: keyed by the savings account and the cheque.
  files.push_back(sibling("OBRUA33", 63, 31, {}));
  files.push_back(sibling("OBRUA50", 96, 7, {34}));
  files.push_back(sibling("OMYZA01", 121, 9, {29, 29}));
  files.push_back(sibling("OMYZA05", 37, 11, {}));
  files.push_back(sibling("OMYZA08", 146, 24, {34}));
  files.push_back(sibling("OMYZA10", 127, 8, {29}));
  // The voucher and receipt numbers of the cash movements, keyed by the
  // movement's first 79 bytes (what OMYZR45 answers from).
  files.push_back(sibling("OMYZA45", 109, 79, {}));
  files.push_back(sibling("OJEPA01", 894, 16, {15, 30, 92, 52, 52, 132, 22, 22, 22, 22, 11, 49}));
  files.push_back(sibling("OWIBA01", 461, 15, {}));
  // The foreign-currency operations: key path 1 is the company and a
  // 20-character client code at offsets the module reads for nothing else,
  // the key that the cash journal's client-name look-up sends.
  FileDefinition exchange = sibling("OWIBA02", 149, 21, {41, 21});
  exchange.keys[1] = shared({{0, 4}, {88, 20}});
  files.push_back(std::move(exchange));
  files.push_back(sibling("OVATA58", 267, 83, {56, 56, 83, 38, 88, 42, 83, 56}));
  files.push_back(sibling("OVATA190", 80, 42, {42, 42, 42}));
  files.push_back(sibling("FDULA01", 213, 34, {73, 40}));
  files.push_back(accounting_movement_file("FDULA02"));
  // The voucher types: one record per company, office, year and voucher
  // type (bytes 0-11, unique); key path 1, company and voucher type (bytes
  // 0-3 and 11, duplicates), finds a type's name whatever its office and year.
  FileDefinition voucher_types = sibling("FDULA06", 73, 12, {5});
  voucher_types.keys[1] = shared({{0, 4}, {11, 1}});
  files.push_back(std::move(voucher_types));
  files.push_back(sibling("FDULA15", 56, 7, {24}));
  files.push_back(sibling("FDULA16", 41, 15, {}));
  files.push_back(sibling("FDULA17", 60, 10, {}));
  files.push_back(sibling("FDULA192", 82, 30, {}));
  files.push_back(sibling("SVEBA05", 504, 7, {29}));
  files.push_back(sibling("SVEBA10", 91, 8, {35}));
  return files;
}

std::string upper_trimmed(std::string_view code) {
  return core::upper_ascii(core::read_text_trimmed(ConstArea(code.data(), code.size())));
}

}  // namespace

std::span<const FileDefinition> module_files() {
  static const std::vector<FileDefinition> files = build_module_files();
  return files;
}

std::span<const FileDefinition> sibling_files() {
  static const std::vector<FileDefinition> files = build_sibling_files();
  return files;
}

std::vector<const FileDefinition*> all_files() {
  std::vector<const FileDefinition*> files;
  for (const FileDefinition& file : module_files()) files.push_back(&file);
  for (const FileDefinition& file : sibling_files()) files.push_back(&file);
  return files;
}

const FileDefinition* find_file(std::string_view code) {
  const std::string wanted = upper_trimmed(code);
  for (const FileDefinition* file : all_files()) {
    if (file->code == wanted) return file;
  }
  return nullptr;
}

std::string create_spec(const FileDefinition& file) {
  recman::FileSpec file_spec{.record_length = file.record_length,
                        .page_size = file.page_size,
                        .file_flags = frame::opcode::kTable[32],  // index balancing
                        .keys = {}};
  for (const KeyDefinition& key : file.keys) {
    recman::KeyDefinition& out = file_spec.keys.emplace_back();
    for (std::size_t i = 0; i < key.segments.size(); ++i) {
      std::uint16_t flags = 0;
      if (key.duplicates) flags |= frame::opcode::kKeyDuplicates;
      if (key.modifiable) flags |= frame::opcode::kKeyModifiable;
      if (i + 1 < key.segments.size()) flags |= frame::opcode::kKeySegmented;
      out.segments.push_back(
          recman::KeySegment{static_cast<std::uint16_t>(key.segments[i].offset + 1), key.segments[i].length, flags});
    }
  }
  return recman::write_create_spec(file_spec);
}

}  // namespace oquz::programs
