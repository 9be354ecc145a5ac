// The suite's report spool: the records of its three record files and their
// create specifications.
//
//   SGIXA01  header file: one control record per environment digit (the last
//            job number given out there) and one header record per report run;
//   SGIXA02  line files: one per report run, one line record per spooled line;
//   SGIXA03  path file: one path record per report run (its text file's name).
//
// Header and control record, 208 bytes (the control record uses the same
// offsets with the values of fill_control_record):
//   0    2  "00"                      111  4  page count, packed 7
//   2    1  environment digit         115  5  line count, packed 9
//   3    8  job number, digits        120  5  date of the run YYYYMMDD, packed 9
//                                          (control record: last job number)
//   11 100  option title              125  3  time of the run HHMM, packed 5
//   128  5  stamp code, packed 9      133  5  user code, packed 9
//   138  3  "101"                     141  4  option code
//   145 42  line-file path            187  2  print code
//   189  3  report width, digits      192  8  report program id
//   200  8  "00000000"
//
// Line record, 318 bytes: 0 page number (6 digits), 6 line number (2 digits),
// 8 "0000", 12 skip code (2), 14 print line (300), 314 "00", 316 "00".
//
// Path record, 96 bytes: 0 job key (11), 11 the first 85 characters of the
// text file's path.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/area.hpp"
#include "core/layout.hpp"

namespace oquz::report {

using core::Encoding;
using core::Field;

// The job key: "00", the environment digit and the 8-digit job number. It is
// key 0 of the header file and the key of the path file.
inline constexpr std::size_t kJobKeySize = 11;

struct SpoolHeaderRecord {
  static constexpr std::size_t kSize = 208;
  static constexpr Field kJobKey{0, 11, Encoding::kText};
  static constexpr Field kPrefix{0, 2, Encoding::kText};
  static constexpr Field kEnvironment{2, 1, Encoding::kText};
  static constexpr Field kJobNumber{3, 8, Encoding::kDigits};
  static constexpr Field kOptionTitle{11, 100, Encoding::kText};
  static constexpr Field kPageCount{111, 4, Encoding::kPacked};
  static constexpr Field kLineCount{115, 5, Encoding::kPacked};
  static constexpr Field kRunDate{120, 5, Encoding::kPacked};
  // In the control record the same bytes hold the last job number given out.
  static constexpr Field kLastJobNumber{120, 5, Encoding::kPacked};
  static constexpr Field kRunTime{125, 3, Encoding::kPacked};
  static constexpr Field kStampCode{128, 5, Encoding::kPacked};
  static constexpr Field kUserCode{133, 5, Encoding::kPacked};
  static constexpr Field kConstant101{138, 3, Encoding::kText};
  static constexpr Field kOptionCode{141, 4, Encoding::kText};
  static constexpr Field kLineFilePath{145, 42, Encoding::kText};
  static constexpr Field kPrintCode{187, 2, Encoding::kText};
  static constexpr Field kReportWidth{189, 3, Encoding::kDigits};
  static constexpr Field kProgramId{192, 8, Encoding::kText};
  static constexpr Field kTrailer{200, 8, Encoding::kText};
};
static_assert(SpoolHeaderRecord::kTrailer.end() == SpoolHeaderRecord::kSize);

struct SpoolLineRecord {
  static constexpr std::size_t kSize = 318;
  static constexpr std::size_t kKeySize = 12;
  static constexpr Field kPageNumber{0, 6, Encoding::kDigits};
  static constexpr Field kLineNumber{6, 2, Encoding::kDigits};
  static constexpr Field kKeyFiller{8, 4, Encoding::kText};
  static constexpr Field kSkipCode{12, 2, Encoding::kText};
  static constexpr Field kText{14, 300, Encoding::kText};
  // The four characters that close the record ("0000" as the open leaves
  // them; the movement listing marks its heading lines in the last two).
  static constexpr Field kTrailer{314, 4, Encoding::kText};
};
static_assert(SpoolLineRecord::kTrailer.end() == SpoolLineRecord::kSize);

struct SpoolPathRecord {
  static constexpr std::size_t kSize = 96;
  static constexpr Field kJobKey{0, 11, Encoding::kText};
  static constexpr Field kTextFilePath{11, 85, Encoding::kText};
};
static_assert(SpoolPathRecord::kTextFilePath.end() == SpoolPathRecord::kSize);

// The control key of environment DIGIT: "00", the digit, "00000000".
void write_control_key(Area job_key, char environment_digit);

// Fills the 208-byte area as the control record of environment DIGIT, last
// job number 0, as the header file is made with it.
void fill_control_record(Area header_record, char environment_digit);

// The record manager's create specification of a spool file: every byte "0",
// with the file part and the key segments written over it (2-byte binaries,
// low byte first).
enum class SpoolFile { kHeader, kLine, kPath };

inline constexpr std::size_t kHeaderSpecSize = 80;
inline constexpr std::size_t kSingleKeySpecSize = 32;
using SpoolFileSpec = std::array<char, kHeaderSpecSize>;

// Builds the create specification of FILE into FILE_SPEC and returns its length (80 for
// the header file, 32 for the line and the path file). The record length and
// page size are the dictionary's, copied unchanged.
std::size_t build_spool_file_spec(SpoolFile file, std::uint16_t record_length, std::uint16_t page_size,
                                  SpoolFileSpec& file_spec);

}  // namespace oquz::report
