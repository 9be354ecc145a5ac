// The access-call convention: the parameter list by which every program
// reaches a file program (common area, ACCESS-OP, record, one key buffer per
// further key path, ACCESS-STATUS, ACCESS-KEY-NUMBER, ACCESS-OPEN-MODE), the
// conversions between its display-digit fields and the record manager's
// words, and a program's own set of the four fields.
//
// Use:
// - A file program binds its parameters with AccessCall::bind(params) and
//   converts with btrv_operation(), btrv_key_number(), open_mode_key_number()
//   and write_access_status().
// - A report program holds one AccessSet as a member (spaces at load) and
//   passes it in every access call it makes:
//       access_.prepare(opcode::kGetEqual, 0, kOpenModeReadOnly);
//       access_.call(*this, oquza04_site_, common, record);
//       if (access_.status() == recman::Status::kOk) ...
//   and TRANSAC gets access_.call_without_record(...).
// - access_arguments() is the one place that lays out the parameter list;
//   call_file_program() sends a call with it (the file-path resolution, the
//   process log and the end of run's closes go through it), and a call by a
//   name held in a field passes it as it stands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "core/area.hpp"
#include "host/program.hpp"
#include "recman/status.hpp"

namespace oquz::frame {

inline constexpr std::size_t kAccessOpSize = 5;
inline constexpr std::size_t kAccessStatusSize = 7;
inline constexpr std::size_t kAccessKeyNumberSize = 4;
inline constexpr std::size_t kAccessOpenModeSize = 3;

inline constexpr std::int16_t kOpenModeNormal = 0;
inline constexpr std::int16_t kOpenModeReadOnly = -2;

// The four access-call fields of one call, as areas of their owner's storage
// (a file program's caller, or a program's own AccessSet).
struct AccessFields {
  std::span<char, kAccessOpSize> op;
  std::span<char, kAccessStatusSize> status;
  std::span<char, kAccessKeyNumberSize> key_number;
  std::span<char, kAccessOpenModeSize> open_mode;
};

// ACCESS-OP to the record manager's operation word: the unsigned value of the
// five digits. A value that does not fit in two bytes becomes 65535, a number
// the record manager refuses, rather than wrapping round to a real operation.
std::uint16_t btrv_operation(ConstArea access_op);
// ACCESS-KEY-NUMBER to the key number word: the unsigned value of the digits.
std::int16_t btrv_key_number(ConstArea access_key_number);
// ACCESS-OPEN-MODE to the open's key number: the signed value ("00r" is -2).
std::int16_t open_mode_key_number(ConstArea access_open_mode);

// An operation number as ACCESS-OP: five digits with leading zeros.
void write_access_op(Area access_op, std::uint16_t operation);
void write_access_key_number(Area access_key_number, std::uint16_t key_number);
void write_access_open_mode(Area access_open_mode, std::int16_t open_mode);
// A record-manager status as ACCESS-STATUS: seven digits with leading zeros.
void write_access_status(Area access_status, recman::Status status);
// ACCESS-STATUS as the status it carries (a value above 65535 becomes 65535).
recman::Status read_access_status(ConstArea access_status);

// True when the field holds exactly the five digits of OPERATION: the test
// the process log and the close recognition make (a biased number such as
// 00105 is not 5).
bool access_op_is(ConstArea access_op, std::uint16_t operation);
// True when ACCESS-STATUS is exactly "0000000".
bool access_status_ok(ConstArea access_status);

// A file program's parameters, bound in their order: common area, ACCESS-OP,
// record, the key buffers, ACCESS-STATUS, ACCESS-KEY-NUMBER, ACCESS-OPEN-MODE.
struct AccessCall {
  Area common;
  Area record;
  std::span<const Area> key_buffers;  // key paths 1, 2, ... in order
  AccessFields fields;

  // Needs at least six parameters and the four fields at their sizes (the
  // host has checked the program's declared sizes); anything less is a host
  // error.
  static AccessCall bind(host::Params params);
};

// The parameter list of an access call, laid out once: common area, op,
// record, key buffers, status, key number, open mode.
std::vector<Area> access_arguments(Area common, AccessFields access, Area record,
                                   std::span<const Area> key_buffers);

// An access call to the program at SITE with that list. Returns the called
// program's return code (also left in CALLER's return code).
std::int32_t call_file_program(host::Program& caller, host::CallSite& site, Area common,
                               AccessFields access, Area record, std::span<const Area> key_buffers);
std::int32_t call_file_program(host::Program& caller, host::CallSite& site, Area common,
                               AccessFields access, Area record,
                               std::initializer_list<Area> key_buffers = {});

// A program's own set of the four access-call fields, kept in its working
// storage (spaces when the program is loaded) and passed in every access call
// it makes, TRANSAC's and SKORA04's included.
class AccessSet {
 public:
  AccessSet();

  AccessFields fields();

  // Before a call that reads or writes: ACCESS-OP, ACCESS-KEY-NUMBER and
  // ACCESS-OPEN-MODE.
  void prepare(std::uint16_t operation, std::uint16_t key_number, std::int16_t open_mode);
  // Only ACCESS-OP (closes, TRANSAC): the other two go as they stand.
  void set_operation(std::uint16_t operation);
  void set_key_number(std::uint16_t key_number);
  // ACCESS-OP back to spaces, as when the program is loaded.
  void clear_operation();

  recman::Status status() const;
  bool status_ok() const;  // exactly "0000000"

  // An access call to a file program with this set.
  std::int32_t call(host::Program& caller, host::CallSite& site, Area common, Area record,
                    std::initializer_list<Area> key_buffers = {});
  // TRANSAC's list: common area, op, status, key number, open mode.
  std::int32_t call_without_record(host::Program& caller, host::CallSite& site, Area common);

 private:
  std::array<char, kAccessOpSize> op_;
  std::array<char, kAccessStatusSize> status_;
  std::array<char, kAccessKeyNumberSize> key_number_;
  std::array<char, kAccessOpenModeSize> open_mode_;
};

}  // namespace oquz::frame
