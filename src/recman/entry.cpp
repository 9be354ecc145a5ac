// The entry "_BTRV": unpacks the nine arguments, runs the record manager and
// writes back the status and the data length.
#include "recman/entry.hpp"

#include <array>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>

#include "core/encoding.hpp"

namespace oquz::recman {
namespace {

class BtrvEntry final : public host::Program {
 public:
  BtrvEntry(host::Runtime& runtime, RecordManager& manager) : host::Program(runtime), manager_(manager) {}

  std::span<const std::size_t> parameter_sizes() const override { return kSizes; }

  void main(host::Params params) override {
    std::uint16_t data_length = core::read_u16(params[4].first(2));
    const Status status =
        manager_.call(core::read_u16(params[0].first(2)), params[2].first<kPositionBlockSize>(), params[3],
                      data_length, params[5], core::read_i16(params[6].first(2)));
    core::write_u16(params[1].first(2), static_cast<std::uint16_t>(status));
    core::write_u16(params[4].first(2), data_length);
  }

 private:
  // Operation, status, position block, data buffer (any size: its length
  // travels beside it), data length, key buffer (any size), key number,
  // client area, client word.
  static constexpr std::array<std::size_t, 9> kSizes{2, 2, kPositionBlockSize, 0, 2, 0, 2, 15, 2};
  RecordManager& manager_;
};

}  // namespace

void register_record_manager(host::Runtime& runtime, RecordManager& manager) {
  runtime.register_program(
      kEntryName, [&manager](host::Runtime& rt) { return std::make_unique<BtrvEntry>(rt, manager); },
      /*module_program=*/false);
  // At every end of a run, a host error's included: the caller's
  // transaction left open is rolled back, the writes grouped outside one are
  // committed.
  runtime.add_run_end_hook([&manager] {
    manager.abort_open_transaction();
    if (const Status status = manager.commit_grouped_writes(); status != Status::kOk) {
      throw std::runtime_error(fmt::format("the run's last grouped writes could not be committed: status {}",
                                           static_cast<std::uint16_t>(status)));
    }
  });
}

}  // namespace oquz::recman
