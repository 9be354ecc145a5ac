// OQUZR01, the module's file creator (see oquzr01.hpp).
#include "programs/file_programs/oquzr01.hpp"

#include <algorithm>
#include <string_view>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "frame/operation_codes.hpp"
#include "programs/file_programs/file_table.hpp"
#include "recman/btrv.hpp"

namespace oquz::programs {

namespace {

constexpr std::int16_t kCreateWithoutReplace = -1;

constexpr std::array<std::size_t, 7> kSizes{core::ca::kSize, 8, 8, kCreatePathSize, 2, 2, 2};

// The file whose file program is named exactly (8 characters) by NAME, among
// the files this creator makes; nullptr for any other name.
const FileDefinition* created_file(std::string_view name) {
  for (const FileDefinition& file : module_files()) {
    if (file.creator == "OQUZR01" && file.label() == name) return &file;
  }
  return nullptr;
}

}  // namespace

Oquzr01::Oquzr01(host::Runtime& runtime) : host::Program(runtime), errors_(*this), log_(*this, "OQUZR01") {
  position_.fill(' ');
  status_word_.fill(' ');
}

std::span<const std::size_t> Oquzr01::parameter_sizes() const { return kSizes; }

void Oquzr01::main(host::Params params) {
  locate_sql_run_time_once();
  Area common = params[0];
  const Area file_name = params[2].first(8);
  const Area path = params[3].first(kCreatePathSize);
  const Area record_length = params[4].first(2);
  const Area page_size = params[5].first(2);
  const Area result = params[6].first(2);

  const auto delegated = [&] { return core::read_text(core::at(ConstArea(common), core::ca::kCreateDelegateFlag)) == "S"; };
  if (delegated()) {
    call(svebr776_, params);
    if (delegated() && core::read_text(result) == "00") return;
  }

  log_.start_own_run(common, access_);
  core::write_text(result, "00");

  const std::string_view name(file_name.data(), file_name.size());
  if (const FileDefinition* known = created_file(name)) {
    // One key of the file's key length, with the caller's record length and
    // page size copied unchanged.
    FileDefinition file = *known;
    file.record_length = core::read_u16(record_length);
    file.page_size = core::read_u16(page_size);
    std::string file_spec = create_spec(file);
    recman::BtrvArgs args{
        .operation = frame::opcode::kCreate,
        .position = std::span<char, recman::kPositionBlockSize>(position_),
        .data = Area(file_spec),
        .data_length = static_cast<std::uint16_t>(file_spec.size()),
        .key = path,
        // Never over an existing file: another process may have just made it
        // and written into it. "File exists" means the file is there to use;
        // a store that another process holds just now is waited for.
        .key_number = kCreateWithoutReplace,
        .client_area = recman::client_area(common),
        .client_word = recman::client_word(common),
    };
    const recman::Status status = recman::btrv_waiting(*this, btrv_, args);
    if (status != recman::Status::kOk && status != recman::Status::kFileExists) {
      errors_.report(common, name, frame::opcode::kCreate, status);
      core::write_text(result, "09");
    }
  }

  log_.finish(common, access_.fields());
}

}  // namespace oquz::programs
