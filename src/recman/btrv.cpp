// The typed form of the record manager's nine-argument call: the words of
// the call as little-endian binary areas, sent by name through the host.
#include "recman/btrv.hpp"

#include <array>

#include "core/encoding.hpp"
#include "host/retry.hpp"
#include "host/runtime.hpp"

namespace oquz::recman {

Status btrv(host::Program& caller, host::CallSite& site, BtrvArgs& args) {
  std::array<char, 2> operation{};
  std::array<char, 2> status{};
  std::array<char, 2> data_length{};
  std::array<char, 2> key_number{};
  core::write_u16(operation, args.operation);
  core::write_u16(status, 0);
  core::write_u16(data_length, args.data_length);
  core::write_i16(key_number, args.key_number);
  caller.call(site, {Area(operation), Area(status), Area(args.position), args.data, Area(data_length), args.key,
                     Area(key_number), Area(args.client_area), Area(args.client_word)});
  args.data_length = core::read_u16(data_length);
  return static_cast<Status>(core::read_u16(status));
}

Status btrv_waiting(host::Program& caller, host::CallSite& site, BtrvArgs& args) {
  const std::uint16_t data_length = args.data_length;
  host::Runtime& runtime = caller.runtime();
  return host::retry(
      runtime.retry_policy(), runtime.waiter(),
      [&] {
        args.data_length = data_length;
        return btrv(caller, site, args);
      },
      is_busy);
}

}  // namespace oquz::recman
