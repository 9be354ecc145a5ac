// The spool's control records and the create specifications of its files.
#include "report/spool_records.hpp"

#include <algorithm>

#include "core/encoding.hpp"
#include "frame/operation_codes.hpp"
#include "recman/file_spec.hpp"

namespace oquz::report {

namespace {

using core::at;
using R = SpoolHeaderRecord;

constexpr std::uint16_t kDuplicates = frame::opcode::kKeyDuplicates;
constexpr std::uint16_t kModifiable = frame::opcode::kKeyModifiable;
constexpr std::uint16_t kSegmented = frame::opcode::kKeySegmented;
// The file flag of index balancing, the table's last key-flag entry.
constexpr std::uint16_t kIndexBalancing = frame::opcode::kTable.back();
// Taking the last table entry depends on the table's order, so this stops the build if an entry
// with another value is ever appended.
static_assert(kIndexBalancing == 32);

}  // namespace

// The blank at offset 2 of the literal only holds the place of the digit: '3' gives "00300000000".
// JOB_KEY must have at least 11 bytes.
void write_control_key(Area job_key, char environment_digit) {
  core::write_text(job_key.first(kJobKeySize), "00 00000000");
  job_key[2] = environment_digit;
}

void fill_control_record(Area r, char environment_digit) {
  // Must come first: the title, option code, line-file path and program id are not written below
  // and stay blank.
  core::fill_spaces(r.first(R::kSize));
  write_control_key(at(r, R::kJobKey), environment_digit);
  // Spaces are not a packed number, so these fields need an explicit zero. The run date shares its
  // bytes with the last job number and is covered by it.
  for (Field packed : {R::kPageCount, R::kLineCount, R::kLastJobNumber, R::kRunTime, R::kStampCode, R::kUserCode}) {
    core::write_packed(at(r, packed), 0, false);
  }
  core::write_text(at(r, R::kConstant101), "000");
  core::write_text(at(r, R::kPrintCode), "00");
  core::write_text(at(r, R::kReportWidth), "001");
  core::write_text(at(r, R::kTrailer), "00000000");
}

std::size_t build_spool_file_spec(SpoolFile file, std::uint16_t record_length, std::uint16_t page_size,
                                  SpoolFileSpec& file_spec) {
  using recman::KeyDefinition;
  using recman::KeySegment;
  recman::FileSpec layout{.record_length = record_length, .page_size = page_size, .file_flags = kIndexBalancing, .keys = {}};
  if (file == SpoolFile::kHeader) {
    // Segment positions count from 1, so position 4 is the job number at offset 3. Key 0 lacks the
    // duplicates flag, which makes a job key unique; in key 1 the segment without kSegmented ends
    // the key.
    layout.keys = {
        KeyDefinition{{KeySegment{1, 11, kModifiable}}},
        KeyDefinition{{KeySegment{1, 3, kDuplicates | kModifiable | kSegmented},
                       KeySegment{143, 8, kDuplicates | kModifiable | kSegmented},
                       KeySegment{4, 8, kDuplicates | kModifiable}}},
    };
  } else {
    // 12 covers page number, line number and filler (6 + 2 + 4); 11 is the job key.
    const std::uint16_t key_length = file == SpoolFile::kLine ? 12 : 11;
    layout.keys = {KeyDefinition{{KeySegment{1, key_length, kDuplicates | kModifiable}}}};
  }
  const std::string bytes = recman::write_create_spec(layout);
  // A 32-byte specification leaves the other 48 bytes of the buffer as "0", so callers need the
  // returned length.
  std::fill(file_spec.begin(), file_spec.end(), '0');
  std::copy(bytes.begin(), bytes.end(), file_spec.begin());
  return bytes.size();
}

}  // namespace oquz::report
