// OPEN-REPORT, PRINT-LINE, UPDATE-SPOOL-HEADER and CLOSE-REPORT, with the
// spool files' create routines and the spool registration of a run.
#include "report/report_output.hpp"

#include <algorithm>
#include <tuple>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "frame/operation_codes.hpp"
#include "host/clock.hpp"
#include "host/retry.hpp"
#include "host/routines.hpp"
#include "host/runtime.hpp"
#include "recman/btrv.hpp"

namespace oquz::report {

namespace {

using core::at;
using recman::Status;
using H = SpoolHeaderRecord;
using L = SpoolLineRecord;
using P = SpoolPathRecord;
namespace ca = core::ca;
namespace opcode = frame::opcode;

constexpr std::string_view kHeaderFileName = "SGIXA01.DAT";
// The header file's name is looked for in positions 1-30 of its path.
constexpr std::size_t kLineFolderSearch = 30;
constexpr std::uint64_t kLastJobNumberModulus = 1'000'000'000;  // 9 packed digits
constexpr std::uint64_t kJobNumberModulus = 100'000'000;        // 8 digits
constexpr std::uint32_t kPageCountModulus = 100'000'000;        // 8 digits
constexpr std::uint32_t kLineCountModulus = 10'000'000;         // 7 digits
constexpr std::uint32_t kHeaderPageCountModulus = 10'000'000;   // 7 packed digits

bool is_text(ConstArea field, std::string_view text) { return core::read_text(field) == text; }

char switch_of(ConstArea common, core::Field field) { return at(common, field)[0]; }

void copy_field(Area to, ConstArea from) { core::write_text(to, core::read_text(from)); }

// The create's key number that never replaces an existing file.
constexpr std::int16_t kCreateWithoutReplace = -1;

// Another process holds the store or the record just now.
bool is_busy(Status status) { return status == Status::kRecordLocked || status == Status::kFileLocked; }

}  // namespace

ReportOutput::ReportOutput(host::Program& owner, frame::AccessSet& access, frame::FileErrorReport& errors,
                           frame::FilePathResolver& resolver)
    : owner_(owner), access_(access), errors_(errors), resolver_(resolver), text_file_(owner.runtime()) {
  program_id_.fill(' ');
  text_file_path_.fill(' ');
  text_print_record_.fill(' ');
  text_file_status_.fill(' ');
  create_dir_result_.fill(' ');
  header_record_.fill(' ');
  line_record_.fill(' ');
  path_record_.fill(' ');
  line_file_name_.fill(' ');
  exist_result_.fill(' ');
  for (auto [file, code, record] : {std::tuple{&header_, "SGIXA01 ", Area(header_record_)},
                                    std::tuple{&line_, "SGIXA02 ", Area(line_record_)},
                                    std::tuple{&path_, "SGIXA03 ", Area(path_record_)}}) {
    file->code = code;
    file->path.fill(' ');
    file->position.fill(' ');
    file->record = record;
  }
}

void ReportOutput::set_parameters(std::string_view program_id, std::string_view print_code,
                                  std::string_view width) {
  core::write_text(program_id_, program_id);
  core::write_text(print_code_, print_code);
  core::write_text(width_, width);
}

// ---------------------------------------------------------------------------
// Record-manager calls on the spool files.

recman::Status ReportOutput::btrv(Area common, SpoolFile& file, std::uint16_t operation, Area data,
                                  std::uint16_t length, Area key) {
  recman::BtrvArgs args{
      .operation = operation,
      .position = file.position,
      .data = data,
      .data_length = length,
      .key = key,
      .key_number = file.key_number,
      .client_area = recman::client_area(common),
      .client_word = recman::client_word(common),
  };
  return recman::btrv(owner_, btrv_, args);
}

// The dictionary's record length is the data length of every call, but never
// more than the record area it describes.
std::uint16_t ReportOutput::data_length(const SpoolFile& file) const {
  return static_cast<std::uint16_t>(std::min<std::size_t>(file.record_length, file.record.size()));
}

// A spool write that meets another process's transaction on the store (a
// run that posts holds it for its whole run) waits it out within the
// installation's retry bound, as the file programs do, rather than lose the
// line or the header.
recman::Status ReportOutput::record_call(Area common, SpoolFile& file, std::uint16_t operation,
                                         std::size_t key_size) {
  const auto call = [&] { return btrv(common, file, operation, file.record, data_length(file), file.record.first(key_size)); };
  const bool write = operation == opcode::kInsert || operation == opcode::kUpdate || operation == opcode::kDelete;
  if (!write) return call();
  host::Runtime& runtime = owner_.runtime();
  return host::retry(runtime.retry_policy(), runtime.waiter(), call, is_busy);
}

recman::Status ReportOutput::open_file(Area common, SpoolFile& file, std::int16_t mode) {
  file.key_number = mode;
  const Status status = btrv(common, file, opcode::kOpen, file.record, data_length(file), file.path);
  file.key_number = 0;
  return status;
}

bool ReportOutput::spool_call(Area common, SpoolFile& file, std::uint16_t operation, std::size_t key_size) {
  const Status status = record_call(common, file, operation, key_size);
  if (status == Status::kOk) return true;
  spool_error(common, file, operation, status);
  return false;
}

bool ReportOutput::spool_open(Area common, SpoolFile& file, std::int16_t mode) {
  const Status status = open_file(common, file, mode);
  if (status != Status::kOk) {
    spool_error(common, file, opcode::kOpen, status);
    return false;
  }
  file.open_flag = '1';
  return true;
}

void ReportOutput::close_file(Area common, SpoolFile& file) {
  const Status status = btrv(common, file, opcode::kClose, file.record, data_length(file), file.path);
  if (status != Status::kOk) spool_error(common, file, opcode::kClose, status);
  file.open_flag = '0';
}

recman::Status ReportOutput::create_file(Area common, SpoolFile& file, report::SpoolFile kind,
                                         std::int16_t key_number) {
  SpoolFileSpec file_spec;
  const std::size_t length = build_spool_file_spec(kind, file.record_length, file.page_size, file_spec);
  file.key_number = key_number;
  const auto create = [&] {
    return btrv(common, file, opcode::kCreate, Area(file_spec).first(length), static_cast<std::uint16_t>(length),
                file.path);
  };
  Status status = Status::kOk;
  if (key_number == kCreateWithoutReplace) {
    host::Runtime& runtime = owner_.runtime();
    status = host::retry(runtime.retry_policy(), runtime.waiter(), create, is_busy);
  } else {
    status = create();
  }
  file.key_number = 0;
  return status;
}

void ReportOutput::spool_error(Area common, const SpoolFile& file, std::uint16_t operation, Status status) {
  errors_.report_keep_loaded(common, file.code, operation, status);
}

// ---------------------------------------------------------------------------
// The create routines.

// A header file that another process has just made is used as it is, never
// replaced; that process writes its control records.
void ReportOutput::create_spool_header_file(Area common) {
  Status status = create_file(common, header_, report::SpoolFile::kHeader, kCreateWithoutReplace);
  if (status == Status::kFileExists) return;
  if (status != Status::kOk) return spool_error(common, header_, opcode::kCreate, status);
  if (!spool_open(common, header_, recman::kOpenNormal)) return;
  fill_control_record(header_record_, '1');
  if (!spool_call(common, header_, opcode::kInsert, kJobKeySize)) return;
  at(Area(header_record_), H::kEnvironment)[0] = '2';
  if (!spool_call(common, header_, opcode::kInsert, kJobKeySize)) return;
  status = btrv(common, header_, opcode::kClose, header_.record, data_length(header_), header_.path);
  if (status != Status::kOk) return spool_error(common, header_, opcode::kClose, status);  // stays open
  header_.open_flag = '0';
}

void ReportOutput::create_spool_path_file(Area common) {
  // A file that another process has just made is used as it is.
  const Status status = create_file(common, path_, report::SpoolFile::kPath, kCreateWithoutReplace);
  if (status != Status::kOk && status != Status::kFileExists) spool_error(common, path_, opcode::kCreate, status);
}

void ReportOutput::create_spool_line_file(Area common) {
  // The run's own file, named by the job number it has just taken: one of
  // that name left by an earlier run is replaced with an empty one.
  const Status status = create_file(common, line_, report::SpoolFile::kLine, 0);
  if (status != Status::kOk) return spool_error(common, line_, opcode::kCreate, status);
  clear_line_record();
}

// Page "000000", line "00", "0000", skip code "00", the print line spaces;
// the four closing characters are left as they are.
void ReportOutput::clear_line_record() {
  Area r(line_record_);
  core::write_text(at(r, L::kPageNumber), "000000");
  core::write_text(at(r, L::kLineNumber), "00");
  core::write_text(at(r, L::kKeyFiller), "0000");
  core::write_text(at(r, L::kSkipCode), "00");
  core::fill_spaces(at(r, L::kText));
}

// ---------------------------------------------------------------------------
// OPEN-REPORT.

void ReportOutput::open_report(Area common) {
  header_inserted_ = false;
  if (switch_of(common, ca::kTextReportSwitch) != 'N') {
    open_text_file(common);
  } else {
    // No text file in this run: its spool path record names none, not the
    // file of an earlier run.
    text_file_path_.fill(' ');
  }

  if (!resolve(common, line_) || !resolve(common, header_)) return;
  if (!exists(header_)) create_spool_header_file(common);
  if (!resolve(common, path_)) return;
  if (!exists(path_)) create_spool_path_file(common);
  if (!register_run(common)) return;
  page_set_up(common);
}

void ReportOutput::open_text_file(Area common) {
  // A file that an earlier run left open is closed before a new name is made.
  if (text_file_.is_open()) host::store_status(text_file_status_, text_file_.close());
  text_file_pending_ = false;

  const char drive = switch_of(common, ca::kReportDrive);
  const ConstArea user = at(ConstArea(common), ca::kUserCode);
  if (!valid_report_owner(drive, user)) {
    text_file_path_.fill(' ');
    errors_.report_keep_loaded(common, kTextFileLabel, opcode::kOpen, Status::kBadFileName);
    return;
  }
  write_report_folder(text_file_path_, drive, user);
  core::write_u16(create_dir_result_, host::create_dir(owner_.runtime().paths(), text_file_path_));

  host::Clock& clock = owner_.runtime().clock();
  const host::Digits8 date = clock.date();
  const host::Digits8 time = clock.time();
  complete_text_file_name(text_file_path_, at(ConstArea(common), ca::kOptionTitle), print_stamp(date, time));
  const std::string_view name = text_file_name(text_file_path_);
  const host::FileStatus opened = stage_text_file_ ? text_file_.open_staged_output(name) : text_file_.open_output(name);
  host::store_status(text_file_status_, opened);
  text_file_open_flag_ = '1';
  // The run goes on (its lines still reach the spool), but a text report
  // that cannot be written is told, not left out in silence.
  if (opened != host::kFileOk) {
    errors_.report_keep_loaded(common, kTextFileLabel, opcode::kOpen, frame::file_status_number(opened));
  }
}

bool ReportOutput::resolve(Area common, SpoolFile& file) {
  if (resolver_.resolve(common, access_.fields(), file.code) != Status::kOk) return false;
  std::copy_n(resolver_.path().begin(), kSpoolPathSize, file.path.begin());
  file.record_length = resolver_.record_length();
  file.page_size = resolver_.page_size();
  return true;
}

bool ReportOutput::exists(const SpoolFile& file) {
  std::array<char, kSpoolPathSize> path = file.path;
  exist_result_.fill(' ');
  owner_.call(exist_, {Area(path), Area(exist_result_)});
  return is_text(exist_result_, "00");
}

bool ReportOutput::register_run(Area common) {
  // Spool step 1: the header file.
  if (!spool_open(common, header_, recman::kOpenNormal)) return false;

  // Spool steps 2 to 4: job number, line file's name and path, header.
  if (!take_job_number(common)) return false;

  // Spool step 5: the path record.
  if (!spool_open(common, path_, recman::kOpenNormal)) return false;
  std::copy_n(header_record_.begin(), kJobKeySize, path_record_.begin());
  std::copy_n(text_file_path_.begin(), P::kTextFilePath.width, at(Area(path_record_), P::kTextFilePath).begin());
  if (!spool_call(common, path_, opcode::kInsert, kJobKeySize)) return false;

  // Spool step 6: the header read back; the file stands on it.
  if (!spool_call(common, header_, opcode::kGetEqual, kJobKeySize)) return false;

  // Spool step 7: the run's line file.
  create_spool_line_file(common);
  if (!spool_open(common, line_, recman::kOpenAccelerated)) return false;
  clear_line_record();
  core::write_text(at(Area(line_record_), L::kTrailer), "0000");
  return true;
}

// Takes the next job number of the environment and inserts the run's header
// under it. A held control record is read again within the installation's
// retry bound; a header key that exists already makes the run take the next
// number, up to kJobNumberAttempts numbers, and at once when the control
// record gives the same number again (it holds "000" in its width field).
bool ReportOutput::take_job_number(Area common) {
  Area r(header_record_);
  const char environment = switch_of(common, ca::kEnvironment);
  std::uint64_t previous_job = kJobNumberModulus;  // no number taken yet
  host::Runtime& runtime = owner_.runtime();
  // Another run that took a number between this run's read and its update
  // makes the update answer 80: the control record is read again, within
  // the installation's retry bound, as a held record is.
  host::Backoff changed_meanwhile(runtime.retry_policy(), runtime.waiter());

  for (int attempt = 1;;) {
    // A control record that is missing from a header file without records
    // is being written by the process that has just made the file.
    Status status = host::retry(
        runtime.retry_policy(), runtime.waiter(),
        [&] {
          write_control_key(r, environment);
          return record_call(common, header_, opcode::kGetEqual, kJobKeySize);
        },
        [&](Status s) {
          return s == Status::kRecordLocked || (s == Status::kNotFound && header_file_being_made(common));
        });
    if (status != Status::kOk) {
      spool_error(common, header_, opcode::kGetEqual, status);
      return false;
    }

    std::uint64_t last = (static_cast<std::uint64_t>(core::read_packed(at(r, H::kLastJobNumber))) + 1) %
                         kLastJobNumberModulus;
    if (is_text(at(r, H::kReportWidth), "000")) last = 1;
    core::write_packed(at(r, H::kLastJobNumber), static_cast<std::int64_t>(last), false);
    status = record_call(common, header_, opcode::kUpdate, kJobKeySize);
    if (status == Status::kRecordChanged && changed_meanwhile.pause()) continue;
    if (status != Status::kOk) {
      spool_error(common, header_, opcode::kUpdate, status);
      return false;
    }
    if (!spool_call(common, header_, opcode::kUnlock, kJobKeySize)) return false;

    // Spool step 3: the job key, the line file's name and its path.
    const std::uint64_t job = last % kJobNumberModulus;
    core::write_text(at(r, H::kPrefix), "00");
    at(r, H::kEnvironment)[0] = environment;
    core::write_digits(at(r, H::kJobNumber), job);
    std::copy_n(at(r, H::kJobNumber).begin(), 8, line_file_name_.begin());
    line_file_name_[8] = '.';
    line_file_name_[9] = environment;
    line_file_name_[10] = ' ';
    line_file_name_[11] = ' ';
    if (!build_line_file_path()) return false;  // no folder for line files: nothing reported

    // Spool step 4: the header record.
    fill_header_record(common);
    status = record_call(common, header_, opcode::kInsert, kJobKeySize);
    if (status == Status::kOk) {
      header_inserted_ = true;
      return true;
    }
    if (status != Status::kDuplicateKey || job == previous_job || attempt >= kJobNumberAttempts) {
      spool_error(common, header_, opcode::kInsert, status);
      return false;
    }
    previous_job = job;
    ++attempt;
  }
}

bool ReportOutput::header_file_being_made(Area common) {
  // The maker writes the control records of environments '1' and '2' in
  // that order after it has made the file: until the last is there, a
  // control record not found may yet come.
  std::string record(header_.record.size(), ' ');
  std::string last_control_key(kJobKeySize, ' ');
  write_control_key(Area(last_control_key), '2');
  return btrv(common, header_, opcode::kGetEqual, Area(record), data_length(header_), Area(last_control_key)) ==
         Status::kNotFound;
}

// The header file's path up to "SGIXA01.DAT" (in positions 1-30), followed
// by the line file's name without its spaces.
bool ReportOutput::build_line_file_path() {
  line_.path.fill(' ');
  const std::string_view header_path(header_.path.data(), header_.path.size());
  for (std::size_t p = 0; p < kLineFolderSearch; ++p) {
    if (header_path.substr(p, kHeaderFileName.size()) == kHeaderFileName) {
      for (char c : line_file_name_) {
        if (c != ' ') line_.path[p++] = c;
      }
      return true;
    }
    line_.path[p] = header_path[p];
  }
  return false;
}

void ReportOutput::fill_header_record(Area common) {
  Area r(header_record_);
  const ConstArea c(common);
  host::Clock& clock = owner_.runtime().clock();
  const host::Digits8 date = clock.date();
  const host::Digits8 time = clock.time();

  copy_field(at(r, H::kOptionTitle), at(c, ca::kOptionTitle));
  core::write_packed(at(r, H::kPageCount), 0, false);
  core::write_packed(at(r, H::kLineCount), 0, false);
  core::write_packed(at(r, H::kRunDate), static_cast<std::int64_t>(core::read_digits(date)), false);
  core::write_packed(at(r, H::kRunTime), static_cast<std::int64_t>(core::read_digits(ConstArea(time).first(4))),
                     false);
  core::write_packed(at(r, H::kStampCode), static_cast<std::int64_t>(core::read_digits(at(c, ca::kStampCode))),
                     false);
  core::write_packed(at(r, H::kUserCode), static_cast<std::int64_t>(core::read_digits(at(c, ca::kUserCode))),
                     false);
  core::write_text(at(r, H::kConstant101), "101");
  copy_field(at(r, H::kOptionCode), at(c, ca::kOptionCode));
  copy_field(at(r, H::kLineFilePath), line_.path);
  copy_field(at(r, H::kPrintCode), print_code_);
  copy_field(at(r, H::kReportWidth), width_);
  copy_field(at(r, H::kProgramId), program_id_);
  core::write_text(at(r, H::kTrailer), "00000000");
}

// The normal page pair for a report no wider than CA-WIDTH-LIMIT (compared
// as four characters with "0" and the width read back in the header), the
// wide pair otherwise.
void ReportOutput::page_set_up(Area common) {
  const ConstArea width = at(ConstArea(header_record_), H::kReportWidth);
  const std::array<char, 4> run_width{'0', width[0], width[1], width[2]};
  const std::string_view limit = core::read_text(at(ConstArea(common), ca::kWidthLimit));
  const bool normal = limit >= std::string_view(run_width.data(), run_width.size());
  copy_field(at(common, ca::kPageFormat), at(ConstArea(common), normal ? ca::kNormalPageFormat : ca::kWidePageFormat));
  copy_field(at(common, ca::kPageLines), at(ConstArea(common), normal ? ca::kNormalPageLines : ca::kWidePageLines));
}

// ---------------------------------------------------------------------------
// PRINT-LINE, UPDATE-SPOOL-HEADER, CLOSE-REPORT.

void ReportOutput::print_line(Area common) {
  Area r(line_record_);
  if (switch_of(common, ca::kTextReportSwitch) != 'N' && (text_write_switch_ == '1' || text_write_switch_ == '0')) {
    std::copy_n(at(r, L::kText).begin(), kPrintLineSize, text_print_record_.begin());
    std::fill(text_print_record_.begin() + kPrintLineSize, text_print_record_.end(), ' ');
    host::store_status(text_file_status_, text_file_.write(text_print_record_));
  }

  const ConstArea skip = at(r, L::kSkipCode);
  if (is_text(skip, "99")) {
    core::write_digits(at(r, L::kLineNumber), 1);
    core::add_digits(at(r, L::kPageNumber), 1);
    page_count_ = (page_count_ + 1) % kPageCountModulus;
  } else {
    core::add_digits(at(r, L::kLineNumber), 1);
    if (is_text(skip, "00")) core::add_digits(at(r, L::kLineNumber), 99);  // back to where it stood
  }

  if (!is_text(at(r, L::kPageNumber), "000000")) {
    line_count_ = (line_count_ + 1) % kLineCountModulus;
    spool_call(common, line_, opcode::kInsert, L::kKeySize);
  }
  core::fill_spaces(at(common, ca::kPrintNotice));
}

void ReportOutput::print(Area common, std::string_view skip, std::string_view text) {
  core::write_text(skip_code(), skip);
  core::write_text(print_line_text(), text);
  print_line(common);
}

// Rewrites the run's own header with its counts. The header file may stand
// on the environment's control record (the run stopped between the job
// number and the header insert): that record is never written over.
void ReportOutput::update_spool_header(Area common) {
  if (header_.open_flag == '0' || !header_inserted_) return;
  Area r(header_record_);
  core::write_packed(at(r, H::kPageCount), page_count_ % kHeaderPageCountModulus, false);
  core::write_packed(at(r, H::kLineCount), line_count_, false);
  spool_call(common, header_, opcode::kUpdate, kJobKeySize);
}

void ReportOutput::close_report(Area common) {
  for (SpoolFile* file : {&header_, &line_, &path_}) {
    if (file->open_flag == '1') close_file(common, *file);
  }
  if (text_file_open_flag_ == '1' && switch_of(common, ca::kTextReportSwitch) != 'N') {
    if (text_file_.is_staged() && text_file_.is_open()) {
      text_file_pending_ = true;
    } else {
      host::store_status(text_file_status_, text_file_.close());
    }
  }
  page_count_ = 0;
  line_count_ = 0;
}

void ReportOutput::settle_text_file(bool keep) {
  if (!text_file_pending_) return;
  text_file_pending_ = false;
  host::store_status(text_file_status_, keep ? text_file_.commit() : text_file_.close());
}

}  // namespace oquz::report
