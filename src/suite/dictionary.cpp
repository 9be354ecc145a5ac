// The file dictionary and its path services: SVEBA02 (the dictionary read
// and written with the access call), SVEBR01 (the default path of a code the
// dictionary does not know), SVEBR995 and SVEBR991 (the rewrites of the
// settings).
#include "suite/dictionary.hpp"

#include <algorithm>

#include "core/encoding.hpp"
#include "recman/btrv.hpp"
#include "suite/stand_in_base.hpp"

namespace oquz::suite {

std::string make_dictionary_entry(std::string_view code, std::string_view path, std::uint16_t record_length,
                                  std::uint16_t page_size) {
  std::string entry(DictionaryEntry::kSize, ' ');
  Area area(entry.data(), entry.size());
  core::write_text(core::at(area, DictionaryEntry::kFileCode), code);
  core::write_text(core::at(area, DictionaryEntry::kPath), path);
  core::write_digits(core::at(area, DictionaryEntry::kRecordLength), record_length);
  core::write_digits(core::at(area, DictionaryEntry::kPageSize), page_size);
  return entry;
}

void rewrite_paths(const Settings& settings, std::string_view code, Area path, Area second_path) {
  const auto found = settings.path_rewrites.find(std::string(code));
  if (found == settings.path_rewrites.end()) return;
  core::write_text(path, found->second.path);
  core::write_text(second_path, found->second.second_path);
}

void rewrite_entry(const Settings& settings, Area entry) {
  const auto found = settings.entry_rewrites.find(detail::upper_code(core::at(entry, DictionaryEntry::kFileCode)));
  if (found == settings.entry_rewrites.end()) return;
  const EntryRewrite& rewrite = found->second;
  if (rewrite.path) core::write_text(core::at(entry, DictionaryEntry::kPath), *rewrite.path);
  if (rewrite.record_length) core::write_digits(core::at(entry, DictionaryEntry::kRecordLength), *rewrite.record_length);
  if (rewrite.page_size) core::write_digits(core::at(entry, DictionaryEntry::kPageSize), *rewrite.page_size);
}

std::string dictionary_path(const Settings& settings) {
  std::string path = data_file_path(settings, kDictionaryCode);
  path.resize(44, ' ');
  return path;
}

namespace detail {
namespace {

constexpr std::size_t kPathSize = 44;
constexpr std::size_t kOwnerNameSize = 9;

// SVEBA02: the access call (common area, op, entry 174, status, key number,
// open mode) on the dictionary file. The file is opened at the first call in
// the caller's open mode and stays open until a close ("00001"), which
// leaves ACCESS-STATUS as it was. A lost file (3006) is reopened once. A
// failed open answers its own status: the caller's operation did not run.
class Sveba02 final : public SizedStandIn<core::ca::kSize, 5, DictionaryEntry::kSize, 7, 4, 3> {
 public:
  Sveba02(host::Runtime& runtime, std::shared_ptr<SuiteServices> services)
      : SizedStandIn(runtime, std::move(services)) {
    const std::string path = dictionary_path(this->services().settings());
    std::copy(path.begin(), path.end(), path_.begin());
  }

  void main(host::Params params) override {
    const Area common = params[0];
    const std::uint64_t op = core::read_digits(params[1]);
    const Area record = params[2].first(DictionaryEntry::kSize);
    const Area status = params[3];
    const auto key_number = static_cast<std::int16_t>(core::read_digits(params[4]) & 0x7FFF);
    const auto mode = static_cast<std::int16_t>(core::read_signed_digits(params[5]));

    if (op == static_cast<std::uint64_t>(recman::Op::kClose)) {
      if (open_) send(common, recman::Op::kClose, owner_area(common), 0);
      open_ = false;
      return;
    }
    const auto operation = static_cast<std::uint16_t>(std::min<std::uint64_t>(op, 0xFFFF));
    recman::Status result = recman::Status::kOk;
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!open_) {
        result = send(common, recman::Op::kOpen, owner_area(common), mode);
        if (result != recman::Status::kOk) break;
        open_ = true;
      }
      result = send(common, static_cast<recman::Op>(operation), record, key_number, record);
      if (result != recman::Status::kLostFile) break;
      open_ = false;
    }
    core::write_digits(status, static_cast<std::uint16_t>(result));
  }

 private:
  static Area owner_area(Area common) { return core::at(common, core::ca::kOwnerName); }

  // Open and close take the owner name as data and the path as key; every
  // other operation the entry as both.
  recman::Status send(Area common, recman::Op operation, Area data, std::int16_t key_number, Area key = {}) {
    recman::BtrvArgs args{static_cast<std::uint16_t>(operation),
                          position_,
                          data,
                          static_cast<std::uint16_t>(key.empty() ? kOwnerNameSize : DictionaryEntry::kSize),
                          key.empty() ? Area(path_) : key,
                          key_number,
                          recman::client_area(common),
                          recman::client_word(common)};
    return recman::btrv(*this, btrv_, args);
  }

  bool open_ = false;
  std::array<char, recman::kPositionBlockSize> position_{};
  std::array<char, kPathSize> path_{};
  host::CallSite btrv_{"_BTRV"};
};

// SVEBR01: common area, code 8, path 44, record length and page size (2-byte
// binaries), result 2. The default path is the code's file in the data
// folder; the lengths are those of the file when the suite knows it, else 0
// (result "04"). A blank code gets a blank path.
class Svebr01 final : public SizedStandIn<core::ca::kSize, 8, kPathSize, 2, 2, 2> {
 public:
  using SizedStandIn::SizedStandIn;

  void main(host::Params params) override {
    const std::string code = upper_code(params[1].first(8));
    const Area path = params[2].first(kPathSize);
    const SuiteFile* file = services().find_file(code);
    core::write_text(path, code.empty() ? std::string() : data_file_path(services().settings(), code));
    core::write_u16(params[3].first(2), file != nullptr ? file->record_length : 0);
    core::write_u16(params[4].first(2), file != nullptr ? file->page_size : 0);
    core::write_text(params[5].first(2), file != nullptr ? "00" : "04");
  }
};

// SVEBR995: common area, code 8, path 44, second path 44: both paths are
// replaced where the settings name a rewrite for the code.
class Svebr995 final : public SizedStandIn<core::ca::kSize, 8, kPathSize, kPathSize> {
 public:
  using SizedStandIn::SizedStandIn;

  void main(host::Params params) override {
    rewrite_paths(services().settings(), upper_code(params[1].first(8)), params[2].first(kPathSize),
                  params[3].first(kPathSize));
  }
};

// SVEBR991: common area, entry 174: the fields of the entry that the
// settings rewrite for its code.
class Svebr991 final : public SizedStandIn<core::ca::kSize, DictionaryEntry::kSize> {
 public:
  using SizedStandIn::SizedStandIn;

  void main(host::Params params) override {
    rewrite_entry(services().settings(), params[1].first(DictionaryEntry::kSize));
  }
};

}  // namespace

void register_dictionary_programs(host::Runtime& runtime, const std::shared_ptr<SuiteServices>& services) {
  register_stand_in<Sveba02>(runtime, "SVEBA02", services);
  register_stand_in<Svebr01>(runtime, "SVEBR01", services);
  register_stand_in<Svebr995>(runtime, "SVEBR995", services);
  register_stand_in<Svebr991>(runtime, "SVEBR991", services);
}

}  // namespace detail
}  // namespace oquz::suite
