// The access-call convention: conversions between the display-digit fields
// of an access call and the record manager's words, the binding of a file
// program's parameters, and the one layout of the parameter list.
#include "frame/access.hpp"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/encoding.hpp"
#include "host/runtime.hpp"

namespace oquz::frame {

namespace {

// A larger number is cut to this ceiling before it is narrowed: 65541 becomes 65535, where a bare
// cast would give 5.
constexpr std::uint64_t kLargestWord = std::numeric_limits<std::uint16_t>::max();

// Gives the first N bytes as a span whose size is part of its type. A longer area is accepted and
// its tail ignored; a shorter one throws, with WHAT naming the field in the message.
template <std::size_t N>
std::span<char, N> fixed(Area area, const char* what) {
  if (area.size() < N) throw host::HostError(std::string("access call: ") + what + " is too short");
  return std::span<char, N>(area.data(), N);
}

// Writes VALUE as write_access_op() would and compares bytes, not numbers. For 5 only "00005"
// matches; "    5" reads as 5 too, but its spaces differ from zeros.
bool digits_equal(ConstArea field, std::uint16_t value) {
  std::array<char, kAccessOpSize> expected{};
  write_access_op(expected, value);
  return field.size() == expected.size() && std::equal(field.begin(), field.end(), expected.begin());
}

}  // namespace

std::uint16_t btrv_operation(ConstArea access_op) {
  return static_cast<std::uint16_t>(std::min(core::read_digits(access_op), kLargestWord));
}

std::int16_t btrv_key_number(ConstArea access_key_number) {
  // Four digits hold at most 9999, which the signed word carries as it is.
  const std::uint64_t value = std::min<std::uint64_t>(core::read_digits(access_key_number),
                                                      std::numeric_limits<std::int16_t>::max());
  return static_cast<std::int16_t>(value);
}

// Three signed digits reach only from -999 to 999, so the limits take effect only if a wider area
// is passed.
std::int16_t open_mode_key_number(ConstArea access_open_mode) {
  const std::int64_t value = std::clamp<std::int64_t>(core::read_signed_digits(access_open_mode),
                                                      std::numeric_limits<std::int16_t>::min(),
                                                      std::numeric_limits<std::int16_t>::max());
  return static_cast<std::int16_t>(value);
}

void write_access_op(Area access_op, std::uint16_t operation) { core::write_digits(access_op, operation); }

// The four-digit field keeps the low-order digits, so a key number above 9999 loses its front:
// 12345 is stored as 2345.
void write_access_key_number(Area access_key_number, std::uint16_t key_number) {
  core::write_digits(access_key_number, key_number);
}

void write_access_open_mode(Area access_open_mode, std::int16_t open_mode) {
  core::write_signed_digits(access_open_mode, open_mode);
}

void write_access_status(Area access_status, recman::Status status) {
  core::write_digits(access_status, static_cast<std::uint16_t>(status));
}

recman::Status read_access_status(ConstArea access_status) {
  return static_cast<recman::Status>(std::min(core::read_digits(access_status), kLargestWord));
}

bool access_op_is(ConstArea access_op, std::uint16_t operation) { return digits_equal(access_op, operation); }

// Compares the bytes, so a status field still holding its initial spaces is not ok here, although
// read_access_status() turns it into the number 0.
bool access_status_ok(ConstArea access_status) {
  return core::read_text(access_status) == std::string_view("0000000");
}

// The last three fields are counted from the end because the number of key buffers varies. With
// eight parameters, 3 and 4 are key buffers, 5 is the status, 6 the key number and 7 the open
// mode. The key buffers remain a view of the parameter list, so the result must not outlive it.
AccessCall AccessCall::bind(host::Params params) {
  // Must come before n - 6 is computed: that subtraction is unsigned and would wrap to a huge
  // count.
  if (params.size() < 6) throw host::HostError("access call: fewer than six parameters");
  const std::size_t n = params.size();
  AccessCall call{
      .common = params[0],
      .record = params[2],
      .key_buffers = params.subspan(3, n - 6),
      .fields =
          AccessFields{
              .op = fixed<kAccessOpSize>(params[1], "ACCESS-OP"),
              .status = fixed<kAccessStatusSize>(params[n - 3], "ACCESS-STATUS"),
              .key_number = fixed<kAccessKeyNumberSize>(params[n - 2], "ACCESS-KEY-NUMBER"),
              .open_mode = fixed<kAccessOpenModeSize>(params[n - 1], "ACCESS-OPEN-MODE"),
          },
  };
  return call;
}

// The counterpart of AccessCall::bind(): a change of order here must be made there too. Only the
// areas are copied, not their bytes, so what the called program writes lands in the caller's own
// fields.
std::vector<Area> access_arguments(Area common, AccessFields access, Area record,
                                   std::span<const Area> key_buffers) {
  std::vector<Area> args;
  args.reserve(6 + key_buffers.size());
  args.push_back(common);
  args.push_back(access.op);
  args.push_back(record);
  args.insert(args.end(), key_buffers.begin(), key_buffers.end());
  args.push_back(access.status);
  args.push_back(access.key_number);
  args.push_back(access.open_mode);
  return args;
}

std::int32_t call_file_program(host::Program& caller, host::CallSite& site, Area common,
                               AccessFields access, Area record, std::span<const Area> key_buffers) {
  // The temporary vector lives until the end of this full expression, and so for the whole call.
  return caller.call(site, host::Params(access_arguments(common, access, record, key_buffers)));
}

std::int32_t call_file_program(host::Program& caller, host::CallSite& site, Area common,
                               AccessFields access, Area record, std::initializer_list<Area> key_buffers) {
  return call_file_program(caller, site, common, access, record,
                           std::span<const Area>(key_buffers.begin(), key_buffers.size()));
}

AccessSet::AccessSet() {
  op_.fill(' ');
  status_.fill(' ');
  key_number_.fill(' ');
  open_mode_.fill(' ');
}

// The spans point into this object, so a status written through them is what status() reads next.
// They are valid only while the set exists.
AccessFields AccessSet::fields() { return AccessFields{op_, status_, key_number_, open_mode_}; }

// ACCESS-STATUS is left alone: until the called program writes it, it still holds the previous
// call's answer.
void AccessSet::prepare(std::uint16_t operation, std::uint16_t key_number, std::int16_t open_mode) {
  write_access_op(op_, operation);
  write_access_key_number(key_number_, key_number);
  write_access_open_mode(open_mode_, open_mode);
}

void AccessSet::set_operation(std::uint16_t operation) { write_access_op(op_, operation); }

void AccessSet::set_key_number(std::uint16_t key_number) { write_access_key_number(key_number_, key_number); }

void AccessSet::clear_operation() { op_.fill(' '); }

recman::Status AccessSet::status() const { return read_access_status(status_); }

bool AccessSet::status_ok() const { return access_status_ok(status_); }

std::int32_t AccessSet::call(host::Program& caller, host::CallSite& site, Area common, Area record,
                             std::initializer_list<Area> key_buffers) {
  return call_file_program(caller, site, common, fields(), record, key_buffers);
}

// Five areas, one fewer than AccessCall::bind() accepts, with the status in third place because
// neither record nor key buffers are sent.
std::int32_t AccessSet::call_without_record(host::Program& caller, host::CallSite& site, Area common) {
  return caller.call(site, {common, Area(op_), Area(status_), Area(key_number_), Area(open_mode_)});
}

}  // namespace oquz::frame
