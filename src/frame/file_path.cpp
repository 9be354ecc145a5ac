// RESOLVE-FILE-PATH and its routines: the start (save the caller's fields,
// preload, upper-case the code), the dictionary read with its rewrites and
// default, and the restore of the caller's fields.
#include "frame/file_path.hpp"

#include <algorithm>
#include <cstdio>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "frame/copy.hpp"
#include "frame/operation_codes.hpp"
#include "host/retry.hpp"
#include "host/routines.hpp"
#include "host/runtime.hpp"

namespace oquz::frame {

namespace {

namespace ca = core::ca;
using E = FileDictionaryEntry;

constexpr std::string_view kSuiteLibrary = "velmoras-01.dll";
// The trailing space is part of the value, because it is compared with the whole 8-character
// label.
constexpr std::string_view kCarriedOverCode = "SGIXA01 ";
constexpr std::uint16_t kCodeLength = 8;
// Shorter than the 44 characters of the resolved path: only the first 42 characters of the entry's
// path are put in upper case.
constexpr std::uint16_t kPathUpperLength = 42;


bool all_spaces(ConstArea field) {
  return std::all_of(field.begin(), field.end(), [](char c) { return c == ' '; });
}

}  // namespace

FilePathResolver::FilePathResolver(host::Program& owner, FileErrorReport& errors)
    : owner_(owner), errors_(errors) {
  // Texts start as spaces, while the record length and page size are 2-byte binaries and start as
  // zero.
  path_.fill(' ');
  record_length_.fill(0);
  page_size_.fill(0);
  call_result_.fill(' ');
  entry_.fill(' ');
}

std::uint16_t FilePathResolver::record_length() const { return core::read_u16(record_length_); }

std::uint16_t FilePathResolver::page_size() const { return core::read_u16(page_size_); }

recman::Status FilePathResolver::resolve(Area common, AccessFields access, std::string_view code) {
  // The label must be in place before start(), which upper-cases it and decides by it what to
  // clear. The restore comes last because the dictionary read uses the caller's own access fields
  // for its request. ACCESS-STATUS is not restored, so a code served by the default returns kOk
  // here while that field still says not found.
  core::write_text(errors_.file_label(), code);
  start(common, access);
  const recman::Status status = read_dictionary(common, access);
  restore_caller_fields(common, access);
  return status;
}

void FilePathResolver::start(Area common, AccessFields access) {
  // The three fields are saved in the common area before read_dictionary() overwrites them;
  // restore_caller_fields() takes them back from the same places.
  copy_into(core::at(common, ca::kSavedOp), access.op);
  copy_into(core::at(common, ca::kSavedKeyNumber), access.key_number);
  copy_into(core::at(common, ca::kSavedMode), access.open_mode);
  owner_.preload(kSuiteLibrary);
  to_upper(common, errors_.file_label(), kCodeLength);
  // For every other code the old answer is wiped, so a resolution that fails leaves a blank path
  // and zero sizes. For this code the previous path, record length and page size stay until a new
  // answer replaces them, and SVEBR01 receives them if the dictionary does not know the code.
  if (errors_.file_label_text() != kCarriedOverCode) {
    path_.fill(' ');
    core::write_u16(record_length_, 0);
    core::write_u16(page_size_, 0);
  }
}

recman::Status FilePathResolver::read_dictionary(Area common, AccessFields access) {
  // The code as it stood when the dictionary was read, followed by two
  // spaces; the prefix tests look at it, not at a label a rewrite changed.
  std::array<char, kFileLabelSize + 2> code_copy{};
  // The whole request is built inside the attempt, because a busy answer runs it again and the
  // call works on the same entry and access fields.
  const auto attempt = [&] {
    code_copy.fill(' ');
    std::copy(errors_.file_label().begin(), errors_.file_label().end(), code_copy.begin());
    const std::string_view code(code_copy.data(), code_copy.size());
    if (code.starts_with("OVAT")) preload_credit_libraries();
    copy_into(core::at(Area(entry_), E::kFileCode), errors_.file_label());

    Area work_op = core::at(common, ca::kWorkOp);
    // The caller's operation is set aside behind a leading '0' while ACCESS-OP carries the Get
    // Equal. It is put back after the call, so that a repeated attempt sets aside the caller's
    // operation again and not the Get Equal.
    work_op[0] = '0';
    copy_into(work_op.subspan(1), access.op);
    write_access_op(access.op, opcode::kGetEqual);
    write_access_key_number(access.key_number, 0);
    write_access_open_mode(access.open_mode, kOpenModeReadOnly);
    call_file_program(owner_, sveba02_, common, access, Area(entry_));
    copy_into(access.op, core::at(common, ca::kWorkOp).subspan(1));
    return read_access_status(access.status);
  };
  host::Runtime& runtime = owner_.runtime();
  // Only busy statuses are tried again. One that outlasts the retry policy comes out as the final
  // status and ends the run through dictionary_failure().
  const recman::Status status = host::retry(runtime.retry_policy(), runtime.waiter(), attempt, recman::is_busy);

  // An unknown code is not a failure. Its path comes straight from SVEBR01 and skips the
  // upper-casing, the rewrites and the blank-path test below, which apply to dictionary entries.
  if (status == recman::Status::kNotFound) {
    dictionary_default(common);
    return recman::Status::kOk;
  }
  // dictionary_failure() does not return, so everything below works on an entry that was really
  // read.
  if (status != recman::Status::kOk) dictionary_failure(common, status);

  Area entry(entry_);
  // The upper-casing comes before the rewrites, so what SVEBR995 or SVEBR991 puts into the entry
  // keeps its own case.
  to_upper(common, core::at(entry, E::kPath), kPathUpperLength);
  owner_.call(svebr995_, {common, Area(errors_.file_label()), core::at(entry, E::kPath),
                          core::at(entry, E::kSecondPath)});
  owner_.cancel(svebr995_.name());
  if (std::string_view(code_copy.data(), code_copy.size()).starts_with("FDUL")) {
    owner_.call(svebr991_, {common, entry});
    owner_.cancel(svebr991_.name());
  }

  // In the production environment a blank path is no path: the caller must
  // not open a file under an empty name.
  if (core::read_text(core::at(common, ca::kEnvironment)) == "1" && all_spaces(core::at(entry, E::kPath))) {
    return recman::Status::kBadFileName;
  }
  // The results are taken over only after the rewrites and the blank test, so a kBadFileName
  // answer leaves them as start() set them. The entry holds the two sizes as digits; they are kept
  // as 2-byte binaries, the form in which SVEBR01 also receives them.
  copy_into(path_, core::at(entry, E::kPath));
  core::write_u16(record_length_, static_cast<std::uint16_t>(core::read_digits(core::at(entry, E::kRecordLength))));
  core::write_u16(page_size_, static_cast<std::uint16_t>(core::read_digits(core::at(entry, E::kPageSize))));
  return recman::Status::kOk;
}

void FilePathResolver::dictionary_default(Area common) {
  Area request = core::at(common, ca::kDefaultRequestName);
  // The request name carries the calling program's name only while SVEBR01 runs and is blank again
  // afterwards. Clearing it first keeps remains of a longer name from trailing a shorter one.
  core::fill_spaces(request);
  copy_into(request, core::at(common, ca::kProgramName));
  // The path, record length and page size members are passed by reference, so the default lands in
  // them directly and needs no copying afterwards.
  owner_.call(svebr01_, {common, Area(errors_.file_label()), Area(path_), Area(record_length_),
                         Area(page_size_), Area(call_result_)});
  core::fill_spaces(core::at(common, ca::kDefaultRequestName));
}

void FilePathResolver::preload_credit_libraries() {
  for (int i = 1; i <= 11; ++i) {
    // The number is padded to two digits, so 3 gives "mervanos-03.dll". That is 15 characters,
    // which with the closing null exactly fills the 16 bytes; a longer name pattern needs a larger
    // array.
    std::array<char, 16> name{};
    const int n = std::snprintf(name.data(), name.size(), "mervanos-%02d.dll", i);
    owner_.preload(std::string_view(name.data(), static_cast<std::size_t>(n)));
  }
}

void FilePathResolver::restore_caller_fields(ConstArea common, AccessFields access) {
  copy_into(access.op, core::at(common, ca::kSavedOp));
  copy_into(access.key_number, core::at(common, ca::kSavedKeyNumber));
  copy_into(access.open_mode, core::at(common, ca::kSavedMode));
}

void FilePathResolver::dictionary_failure(Area common, recman::Status status) {
  // The flag is "S" only while SVEBR31 runs, then goes back to "N". The code returned by SVEBR31
  // becomes the return code of the whole run, and the caller's access fields are not restored on
  // this path.
  core::write_text(core::at(common, ca::kDictionaryErrorFlag), "S");
  const std::int32_t rc = errors_.report_keep_loaded(common, "SVEBA02 ", opcode::kGetEqual, status);
  core::write_text(core::at(common, ca::kDictionaryErrorFlag), "N");
  owner_.runtime().end_run(rc);
}

void FilePathResolver::to_upper(Area common, Area field, std::uint16_t length) {
  // The length passes through the common area and stays there after the call, and the low byte of
  // the routine's result is stored beside it. Programs sharing the common area therefore see the
  // values of the latest conversion.
  core::write_u16(core::at(common, ca::kToupperLength), length);
  const std::int32_t result = host::to_upper(field, core::read_u16(core::at(common, ca::kToupperLength)));
  core::at(common, ca::kToupperResult)[0] = static_cast<char>(result & 0xFF);
}

}  // namespace oquz::frame
