// The services shared by the suite's stand-ins, their registration, and the
// suite's own record files.
#include "suite/stand_ins.hpp"

#include <fmt/format.h>

#include <cstdio>

#include "core/encoding.hpp"
#include "host/clock.hpp"
#include "recman/file_spec.hpp"
#include "suite/dictionary.hpp"
#include "suite/posting_capture.hpp"
#include "suite/stand_in_base.hpp"

namespace oquz::suite {
namespace {

constexpr std::uint16_t kFileFlagIndexBalancing = 32;

// The cut is at the first space, not only at trailing ones: "sveba02 " gives "SVEBA02", "AB CD"
// gives "AB", and a code that starts with a space gives an empty string. Without a space, find
// returns npos and substr keeps the whole code.
std::string upper_trimmed(std::string_view code) { return upper_case(code.substr(0, code.find(' '))); }

}  // namespace

// The one key covers the first key_length bytes of the record. Segment positions count from 1, so
// the 1 below is the byte that the record layouts call offset 0. The key is modifiable in either
// case; duplicates only adds its flag.
std::string single_key_create_spec(std::uint16_t record_length, std::uint16_t page_size,
                                     std::uint16_t key_length, bool duplicates) {
  const auto flags = static_cast<std::uint16_t>(recman::kKeyModifiable | (duplicates ? recman::kKeyDuplicates : 0));
  return recman::write_create_spec(recman::FileSpec{
      .record_length = record_length,
      .page_size = page_size,
      .file_flags = kFileFlagIndexBalancing,
      .keys = {recman::KeyDefinition{{recman::KeySegment{1, key_length, flags}}}},
  });
}

// The spec of the capture file is built from the same constants that FDULR04 uses when it creates
// a missing file itself, so both ways give the same file; change them together. The three SGIXA
// entries carry an empty spec.
std::vector<SuiteFile> suite_files() {
  return {
      SuiteFile{std::string(kDictionaryCode), DictionaryEntry::kSize, kDictionaryPageSize,
                single_key_create_spec(DictionaryEntry::kSize, kDictionaryPageSize, 8, false)},
      SuiteFile{"SGIXA01", 208, 1024, {}},
      SuiteFile{"SGIXA02", 318, 1024, {}},
      SuiteFile{"SGIXA03", 96, 1024, {}},
      SuiteFile{std::string(kPostingCaptureCode), PostingCaptureRecord::kSize, kPostingCapturePageSize,
                single_key_create_spec(PostingCaptureRecord::kSize, kPostingCapturePageSize,
                                       PostingCaptureRecord::kKeySize, false)},
  };
}

// The log folder is read from context_, not from the parameter, which has been moved from by then.
// This needs context_ declared before log_, and settings must be set.
SuiteServices::SuiteServices(StandInContext context)
    : context_(std::move(context)), suite_files_(suite_files()), log_(context_.settings->root / "log") {}

// The suite's own files are searched first, so they win over a file of the context with the same
// code. Only the wanted code is folded to upper case, so the lists must hold theirs that way. The
// pointer refers into lists of this object and must not outlive it.
const SuiteFile* SuiteServices::find_file(std::string_view code) const {
  const std::string wanted = upper_trimmed(code);
  if (wanted.empty()) return nullptr;
  for (const auto* list : {&suite_files_, &context_.files}) {
    for (const SuiteFile& file : *list) {
      if (file.code == wanted) return &file;
    }
  }
  return nullptr;
}

// The catalogue's functions are optional: without one the answer is false, so false does not prove
// that the file is absent.
bool SuiteServices::record_file_exists(const std::string& canonical) const {
  return context_.catalogue.exists && context_.catalogue.exists(canonical);
}

bool SuiteServices::remove_record_file(const std::string& canonical) const {
  return context_.catalogue.remove && context_.catalogue.remove(canonical);
}

std::shared_ptr<SuiteServices> register_stand_ins(host::Runtime& runtime, StandInContext context) {
  auto services = std::make_shared<SuiteServices>(std::move(context));
  detail::register_dictionary_programs(runtime, services);
  detail::register_log_programs(runtime, services);
  detail::register_utility_programs(runtime, services);
  detail::register_creator_programs(runtime, services);
  detail::register_voucher_programs(runtime, services);
  detail::register_service_programs(runtime, services);
  detail::register_account_edit_programs(runtime, services);
  // The two hooks below hold the services weakly, so they do not keep them alive and do nothing
  // once they are gone. The program factories, by contrast, share ownership.
  std::weak_ptr<SuiteServices> weak = services;
  runtime.set_error_report([weak, &runtime](std::string_view text) {
    if (auto live = weak.lock()) detail::report_error(*live, runtime, text);
  });
  runtime.add_run_end_hook([weak] {
    if (auto live = weak.lock()) live->log().flush();
  });
  return services;
}

// Kept by hand apart from the registrations: a program added to or dropped from a group must be
// changed here too.
std::vector<std::string_view> stand_in_names() {
  return {"SVEBA02", "SVEBR01", "SVEBR995", "SVEBR991", "SVEBR31", "SVEBR974", "SKORA04", "TRANSAC",
          "EXIST",   "REMOVE",  "QUITA",    "SVEBR999", "OMYZR01", "SVEBR776", "SVEBR53",  "SVEBR38",
          "FDULR04", "FDULR120", "OMYZR45"};
}

std::string operation_name(std::uint16_t operation) {
  // Hundreds added to an operation number are dropped before the lookup: 205 becomes 5,
  // "get-equal". SVEBR31 prints the full number beside the name, so nothing is lost from its
  // message.
  switch (operation >= 100 ? operation % 100 : operation) {
    case 0: return "open";
    case 1: return "close";
    case 2: return "insert";
    case 3: return "update";
    case 4: return "delete";
    case 5: return "get-equal";
    case 6: return "get-next";
    case 7: return "get-previous";
    case 8: return "get-greater";
    case 9: return "get-greater-or-equal";
    case 10: return "get-less";
    case 11: return "get-less-or-equal";
    case 12: return "get-first";
    case 13: return "get-last";
    case 14: return "create";
    case 19: return "begin transaction";
    case 20: return "end transaction";
    case 21: return "abort transaction";
    case 27: return "unlock";
    default: return "operation";
  }
}

std::string status_name(std::uint16_t status) {
  using recman::Status;
  static constexpr std::pair<Status, std::string_view> kNames[] = {
      {Status::kOk, "success"},
      {Status::kInvalidOperation, "invalid operation"},
      {Status::kIoError, "input/output error"},
      {Status::kNotOpen, "file not open"},
      {Status::kNotFound, "key not found"},
      {Status::kDuplicateKey, "duplicate key"},
      {Status::kBadKeyNumber, "bad key number"},
      {Status::kNoCurrentRecord, "no current record"},
      {Status::kEndOfFile, "end of file"},
      {Status::kKeyNotModifiable, "key not modifiable"},
      {Status::kBadFileName, "bad file name"},
      {Status::kFileNotFound, "file not found"},
      {Status::kDiskFull, "disk full"},
      {Status::kKeyBufferTooShort, "key buffer too short"},
      {Status::kBufferTooShort, "data buffer too short"},
      {Status::kBadKeyCount, "bad number of keys"},
      {Status::kBadKeyPosition, "bad key position"},
      {Status::kBadRecordLength, "bad record length"},
      {Status::kBadKeyLength, "bad key length"},
      {Status::kTransactionActive, "transaction already active"},
      {Status::kNoTransaction, "no transaction active"},
      {Status::kReadOnly, "read-only file or store"},
      {Status::kFileExists, "file exists"},
      {Status::kRecordChanged, "record changed by another user"},
      {Status::kRecordLocked, "record locked by another user"},
      {Status::kFileLocked, "file locked by another user"},
      {Status::kLostFile, "file lost"},
  };
  for (const auto& [number, name] : kNames) {
    // Compared as numbers, because the status comes from a caller's argument and may match no
    // enumerator; such a value falls through to "error".
    if (static_cast<std::uint16_t>(number) == status) return std::string(name);
  }
  return "error";
}

namespace detail {

std::string upper_code(ConstArea field) {
  // The field is fixed-width and need not end in a null, so its size bounds the view.
  return upper_trimmed(std::string_view(field.data(), field.size()));
}

void report_error(SuiteServices& services, host::Runtime& runtime, std::string_view message) {
  const host::Digits8 date = runtime.clock().date();
  const host::Digits8 time = runtime.clock().time();
  services.log().add(SuiteLog::Kind::kError, fmt::format("{} {} {}", std::string_view(date.data(), date.size()),
                                                         std::string_view(time.data(), time.size()), message));
  // The message is passed as an argument, never as the format, so a percent sign in it is printed
  // as it stands.
  std::fprintf(stderr, "oquz: %s\n", core::terminal_safe(message).c_str());
}

}  // namespace detail
}  // namespace oquz::suite
