// The report output that every report program carries: OPEN-REPORT (the
// run's text print file under the user's report folder, the run's entry in
// the suite's spool and the page set-up), PRINT-LINE with its spool page and
// line numbering, UPDATE-SPOOL-HEADER and CLOSE-REPORT.
//
// The spool registration of a run takes the next job number of its
// environment from the control record, names the run's line file after it
// (in the folder of the header file), inserts the run's header and path
// records, reads the header back and creates and opens the line file. A
// failed spool step is reported through SVEBR31 under the file's code
// ("SGIXA01 ", "SGIXA02 ", "SGIXA03 ") and ends OPEN-REPORT; the run goes on
// printing, and CLOSE-REPORT closes whatever was opened.
//
// Use: a report program holds one ReportOutput as a member, built on its own
// AccessSet, FileErrorReport and FilePathResolver (FILE-LABEL and the access
// fields are the program's):
//     report_.set_parameters("OQUZT06A", "15", "152");
//     report_.open_report(common);
//     report_.print(common, "99", heading_line);        // or fill
//     report_.print_line_text() / skip_code() and print_line(common)
//     ...                                                // at the end of run:
//     report_.update_spool_header(common);
//     report_.close_report(common);
// The program's page-heading flag is text_write_switch(): PRINT-LINE writes
// the text file only while it holds "1" or "0".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/area.hpp"
#include "frame/access.hpp"
#include "frame/file_error_report.hpp"
#include "frame/file_path.hpp"
#include "host/program.hpp"
#include "host/text_file.hpp"
#include "recman/status.hpp"
#include "report/spool_records.hpp"
#include "report/text_file_name.hpp"

namespace oquz::report {

inline constexpr std::size_t kSpoolPathSize = 42;
inline constexpr std::size_t kLineFileNameSize = 12;
inline constexpr std::size_t kTextPrintRecordSize = 500;
inline constexpr std::size_t kPrintLineSize = 300;

// The label under which a text print file that cannot be named inside the
// user's folder (a drive that is not a letter, a user code that is not 8
// digits) is reported, with the open and status 11 (bad file name).
inline constexpr std::string_view kTextFileLabel = "TEXTOS  ";

// How many job numbers one run takes while its header key keeps existing
// (status 5 at the insert) before it gives up and reports the insert.
inline constexpr int kJobNumberAttempts = 100;

class ReportOutput {
 public:
  ReportOutput(host::Program& owner, frame::AccessSet& access, frame::FileErrorReport& errors,
               frame::FilePathResolver& resolver);

  // The report parameters (REPORT-PROGRAM-ID 8, REPORT-PRINT-CODE 2,
  // REPORT-WIDTH 3 digits), set before OPEN-REPORT; initially spaces, "00"
  // and "000".
  void set_parameters(std::string_view program_id, std::string_view print_code, std::string_view width);

  void open_report(Area common);
  void print_line(Area common);
  // SKIP-CODE := SKIP, PRINT-LINE-TEXT := TEXT padded with spaces, PRINT-LINE.
  void print(Area common, std::string_view skip, std::string_view text);
  void update_spool_header(Area common);
  void close_report(Area common);

  // A program whose run is kept only when it ends well (a posting run) has
  // its text print file staged, set before OPEN-REPORT: CLOSE-REPORT then
  // leaves the file pending, and settle_text_file() makes it appear (KEEP)
  // or withdraws it, so that the report of an aborted run is never found
  // beside the reports of completed ones. A run killed on the way leaves
  // at most the staging file, never a report.
  void stage_text_file() { stage_text_file_ = true; }
  void settle_text_file(bool keep);

  // The fields that the program fills or reads, all within the line record:
  // PRINT-LINE-TEXT (300), SKIP-CODE (2), the page (6) and line (2) numbers
  // and the four characters that close the record.
  Area print_line_text() { return core::at(Area(line_record_), SpoolLineRecord::kText); }
  Area skip_code() { return core::at(Area(line_record_), SpoolLineRecord::kSkipCode); }
  Area spool_page_number() { return core::at(Area(line_record_), SpoolLineRecord::kPageNumber); }
  Area spool_line_number() { return core::at(Area(line_record_), SpoolLineRecord::kLineNumber); }
  Area line_record_trailer() { return core::at(Area(line_record_), SpoolLineRecord::kTrailer); }

  // TEXT-WRITE-SWITCH, "0" when the program is loaded.
  char& text_write_switch() { return text_write_switch_; }

  // What a run leaves behind, for the program and its tests.
  const TextFilePath& text_file_path() const { return text_file_path_; }
  ConstArea header_record() const { return header_record_; }
  ConstArea line_record() const { return line_record_; }
  std::string_view line_file_path() const { return {line_.path.data(), line_.path.size()}; }
  std::string_view text_file_status() const { return {text_file_status_.data(), text_file_status_.size()}; }
  bool header_open() const { return header_.open_flag == '1'; }
  bool line_file_open() const { return line_.open_flag == '1'; }
  bool path_file_open() const { return path_.open_flag == '1'; }
  std::uint32_t spool_page_count() const { return page_count_; }
  std::uint32_t spool_line_count() const { return line_count_; }

 private:
  // One spool file's working fields.
  struct SpoolFile {
    std::string_view code;  // "SGIXA01 " ...
    std::array<char, kSpoolPathSize> path;
    std::uint16_t record_length = 0;
    std::uint16_t page_size = 0;
    std::int16_t key_number = 0;
    std::array<char, recman::kPositionBlockSize> position;
    char open_flag = '0';
    Area record;  // the file's record area
  };

  recman::Status btrv(Area common, SpoolFile& file, std::uint16_t operation, Area data, std::uint16_t length,
                      Area key);
  // Record-manager call with the file's own record area, record length and
  // the record's leading KEY_SIZE bytes as key buffer.
  recman::Status record_call(Area common, SpoolFile& file, std::uint16_t operation, std::size_t key_size);
  recman::Status open_file(Area common, SpoolFile& file, std::int16_t mode);
  // The same as one spool step: a failure is reported as the file's error,
  // and the answer is true only on success. An open that succeeds marks the
  // file open.
  bool spool_call(Area common, SpoolFile& file, std::uint16_t operation, std::size_t key_size);
  bool spool_open(Area common, SpoolFile& file, std::int16_t mode);
  void close_file(Area common, SpoolFile& file);
  // KEY_NUMBER 0 replaces a file of that name; -1 leaves one that exists
  // (answered 59), waiting out another process that holds the store.
  recman::Status create_file(Area common, SpoolFile& file, report::SpoolFile kind, std::int16_t key_number);
  // True while the header file lacks the last of its control records:
  // another process has just made it and is writing them.
  bool header_file_being_made(Area common);
  void spool_error(Area common, const SpoolFile& file, std::uint16_t operation, recman::Status status);
  std::uint16_t data_length(const SpoolFile& file) const;

  void open_text_file(Area common);
  bool resolve(Area common, SpoolFile& file);
  bool exists(const SpoolFile& file);

  void create_spool_header_file(Area common);
  void create_spool_path_file(Area common);
  void create_spool_line_file(Area common);
  void clear_line_record();

  // The seven spool steps; false when OPEN-REPORT must return.
  bool register_run(Area common);
  bool take_job_number(Area common);
  bool build_line_file_path();
  void fill_header_record(Area common);
  void page_set_up(Area common);

  host::Program& owner_;
  frame::AccessSet& access_;
  frame::FileErrorReport& errors_;
  frame::FilePathResolver& resolver_;
  host::CallSite btrv_{"_BTRV"};
  host::CallSite exist_{"EXIST"};

  // Report parameters.
  std::array<char, 8> program_id_;
  std::array<char, 2> print_code_{'0', '0'};
  std::array<char, 3> width_{'0', '0', '0'};

  // The text print file.
  TextFilePath text_file_path_;
  std::array<char, kTextPrintRecordSize> text_print_record_;
  std::array<char, 2> text_file_status_;
  std::array<char, 2> create_dir_result_;
  char text_file_open_flag_ = '0';
  bool stage_text_file_ = false;
  bool text_file_pending_ = false;  // staged, closed by CLOSE-REPORT, not yet settled
  host::TextFile text_file_;

  // The spool.
  std::array<char, SpoolHeaderRecord::kSize> header_record_;
  std::array<char, SpoolLineRecord::kSize> line_record_;
  std::array<char, SpoolPathRecord::kSize> path_record_;
  std::array<char, kLineFileNameSize> line_file_name_;
  std::array<char, 2> exist_result_;
  SpoolFile header_;
  SpoolFile line_;
  SpoolFile path_;
  // Set when this run's header record is inserted: only then does the header
  // file stand on a record of this run that the end of run may rewrite.
  bool header_inserted_ = false;

  char text_write_switch_ = '0';
  std::uint32_t page_count_ = 0;  // SPOOL-PAGE-COUNT, 8 digits
  std::uint32_t line_count_ = 0;  // SPOOL-LINE-COUNT, 7 digits
};

}  // namespace oquz::report
