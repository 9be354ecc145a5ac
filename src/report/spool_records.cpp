// The spool's control records and the create specifications of its files.
#include "report/spool_records.hpp"

#include <algorithm>

#include "core/encoding.hpp"
#include "frame/operation_codes.hpp"

namespace oquz::report {

namespace {

using core::at;
using R = SpoolHeaderRecord;

// One key segment of a create specification: position (from 1), length,
// flags; the ten bytes after them stay "0".
struct Segment {
  std::uint16_t position;
  std::uint16_t length;
  std::uint16_t flags;
};

constexpr std::uint16_t kDuplicates = frame::opcode::kKeyDuplicates;
constexpr std::uint16_t kModifiable = frame::opcode::kKeyModifiable;
constexpr std::uint16_t kSegmented = frame::opcode::kKeySegmented;
// The file flag of index balancing, the table's last key-flag entry.
constexpr std::uint16_t kIndexBalancing = frame::opcode::kTable.back();
static_assert(kIndexBalancing == 32);

void put_u16(SpoolFileSpec& file_spec, std::size_t offset, std::uint16_t value) {
  core::write_u16(Area(file_spec).subspan(offset, 2), value);
}

}  // namespace

void write_control_key(Area job_key, char environment_digit) {
  core::write_text(job_key.first(kJobKeySize), "00 00000000");
  job_key[2] = environment_digit;
}

void fill_control_record(Area r, char environment_digit) {
  core::fill_spaces(r.first(R::kSize));
  write_control_key(at(r, R::kJobKey), environment_digit);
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
  std::fill(file_spec.begin(), file_spec.end(), '0');
  Segment header_segments[] = {
      {1, 11, kModifiable},
      {1, 3, kDuplicates | kModifiable | kSegmented},
      {143, 8, kDuplicates | kModifiable | kSegmented},
      {4, 8, kDuplicates | kModifiable},
  };
  Segment line_segment[] = {{1, 12, kDuplicates | kModifiable}};
  Segment path_segment[] = {{1, 11, kDuplicates | kModifiable}};

  std::span<const Segment> segments = header_segments;
  std::uint16_t keys = 2;
  if (file == SpoolFile::kLine) {
    segments = line_segment;
    keys = 1;
  } else if (file == SpoolFile::kPath) {
    segments = path_segment;
    keys = 1;
  }

  put_u16(file_spec, 0, record_length);
  put_u16(file_spec, 2, page_size);
  put_u16(file_spec, 4, keys);
  put_u16(file_spec, 10, kIndexBalancing);
  std::size_t offset = 16;
  for (const Segment& s : segments) {
    put_u16(file_spec, offset, s.position);
    put_u16(file_spec, offset + 2, s.length);
    put_u16(file_spec, offset + 4, s.flags);
    offset += 16;
  }
  return offset;
}

}  // namespace oquz::report
