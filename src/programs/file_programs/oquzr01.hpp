// OQUZR01 (also entered as OLEHR01): creates the record file of one of the
// module's single-key file programs when it is missing. Parameters: common
// area, the calling program's ID (8), the ID of the file program whose file
// is to be created (8), the file's path (44), record length and page size
// (2-byte binaries, little-endian) and the result (2): "00" when the file
// was created or there was nothing to create, "09" when the create failed.
//
// When CA-CREATE-DELEGATE-FLAG is "S" the request goes first to the suite's
// SVEBR776; its "00" (with the flag still "S") ends the call at once.
// Otherwise it builds a one-key create specification with the key length of
// the named file and creates the file under the whole 44-character path,
// the same path the file program then opens. Every call it handles itself
// writes its process-log record.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "frame/access.hpp"
#include "frame/file_error_report.hpp"
#include "frame/process_log.hpp"
#include "host/program.hpp"
#include "recman/status.hpp"

namespace oquz::programs {

inline constexpr std::size_t kCreatePathSize = 44;

class Oquzr01 : public host::Program {
 public:
  explicit Oquzr01(host::Runtime& runtime);

  std::span<const std::size_t> parameter_sizes() const override;
  void main(host::Params params) override;

 private:
  std::array<char, recman::kPositionBlockSize> position_;
  std::array<char, 2> status_word_;
  frame::AccessSet access_;  // the four process-log fields, spaces at load
  frame::FileErrorReport errors_;
  frame::ProcessLog log_;
  host::CallSite svebr776_{"SVEBR776"};
  host::CallSite btrv_{"_BTRV"};
};

}  // namespace oquz::programs
