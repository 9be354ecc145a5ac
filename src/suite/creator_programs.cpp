// The suite's file creators OMYZR01 and SVEBR776, with the seven parameters
// of every file creator: common area, caller's ID 8, the ID of the file
// program whose file is to be made 8, the path (44; 42 for SVEBR776), record
// length and page size (2-byte binaries), result 2.
//
// The file is made with the key layout the suite knows for that file and the
// record length and page size the caller took from the dictionary. An
// existing file is never replaced: the create asks the record manager to
// answer "file exists" instead, and that counts as done. A store that
// another process holds just now is waited for, within the installation's
// retry bound. Result "00" when the file exists afterwards, "09" when it
// could not be made (reported through SVEBR31 with the file's ID, operation
// 14 and the status).
#include <fmt/format.h>

#include "core/encoding.hpp"
#include "recman/btrv.hpp"
#include "suite/stand_in_base.hpp"

namespace oquz::suite::detail {
namespace {

// The create's key number that refuses to replace an existing file.
constexpr std::int16_t kCreateKeepExisting = -1;

template <std::size_t PathSize>
class Creator final : public StandIn {
 public:
  using StandIn::StandIn;
  std::span<const std::size_t> parameter_sizes() const override { return kSizes; }

  void main(host::Params params) override {
    const Area common = params[0];
    const Area file_name = params[2].first(8);
    const Area path = params[3].first(PathSize);
    const std::uint16_t record_length = core::read_u16(params[4].first(2));
    const std::uint16_t page_size = core::read_u16(params[5].first(2));
    const Area result = params[6].first(2);

    const SuiteFile* file = services().find_file(upper_code(file_name));
    if (file == nullptr || file->create_spec.empty()) {
      report_error(services(), runtime(),
                   fmt::format("file {}: the suite has no key layout for this file; it was not created",
                               upper_code(file_name)));
      core::write_text(result, "09");
      return;
    }
    std::string file_spec = file->create_spec;
    core::write_u16(Area(file_spec.data(), 2), record_length);
    core::write_u16(Area(file_spec.data() + 2, 2), page_size);

    std::array<char, recman::kPositionBlockSize> position{};
    recman::BtrvArgs args{static_cast<std::uint16_t>(recman::Op::kCreate),
                          position,
                          Area(file_spec.data(), file_spec.size()),
                          static_cast<std::uint16_t>(file_spec.size()),
                          path,
                          kCreateKeepExisting,
                          recman::client_area(common),
                          recman::client_word(common)};
    const recman::Status status = recman::btrv_waiting(*this, btrv_, args);
    if (status == recman::Status::kOk || status == recman::Status::kFileExists) {
      core::write_text(result, "00");
      return;
    }
    std::array<char, 2> operation{};
    std::array<char, 2> status_word{};
    core::write_u16(operation, static_cast<std::uint16_t>(recman::Op::kCreate));
    core::write_u16(status_word, static_cast<std::uint16_t>(status));
    call(svebr31_, {common, file_name, Area(operation), Area(status_word)});
    cancel("SVEBR31");
    core::write_text(result, "09");
  }

 private:
  static constexpr std::array<std::size_t, 7> kSizes{core::ca::kSize, 8, 8, PathSize, 2, 2, 2};

  host::CallSite btrv_{"_BTRV"};
  host::CallSite svebr31_{"SVEBR31"};
};

}  // namespace

void register_creator_programs(host::Runtime& runtime, const std::shared_ptr<SuiteServices>& services) {
  register_stand_in<Creator<44>>(runtime, "OMYZR01", services);
  register_stand_in<Creator<42>>(runtime, "SVEBR776", services);
}

}  // namespace oquz::suite::detail
