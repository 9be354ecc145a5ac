// A program of the module or of the suite as the host sees it: a class whose
// data members are its working storage (created at its first call, destroyed
// at a cancel), entered with its parameters by reference, calling other
// programs by name through the host.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "core/area.hpp"

namespace oquz::host {

class Runtime;
struct ProgramSlot;

// One CALL-NAME-ENTRY: a name called literally, with the program it resolved
// to and that program's generation. After a cancel the generation no longer
// matches and the next call resolves the name again.
class CallSite {
 public:
  explicit CallSite(std::string_view name) : name_(name) {}
  const std::string& name() const { return name_; }

 private:
  friend class Runtime;
  std::string name_;
  ProgramSlot* slot_ = nullptr;
  std::uint64_t generation_ = 0;
};

using Params = std::span<const Area>;

// The form of a parameter as the program reads it, declared for the command
// line, which refuses an argument of another form before the run. Programs
// entered by another program are not checked: they read what they are given.
// Declarations are static data of the program (the views outlive it).
struct ParameterForm {
  enum class Kind {
    kAny,         // any bytes: a flag or option read as "one value, or any other"
    kDate,        // a calendar date YYYYMMDD
    kDateOrZero,  // a calendar date, or "00000000" with the meaning of ZERO_MEANS
    kDigits,      // digits over the parameter's whole width
  };
  std::string_view name;  // the program's name of the parameter, "JOURNAL-FROM-DATE"
  Kind kind = Kind::kAny;
  std::string_view zero_means;  // what zeros ask for, "no lower bound"
  // A date that may not precede the date parameter at this index (e.g. the
  // end of a range); -1: none.
  int not_before = -1;

  static constexpr ParameterForm any(std::string_view name) { return {name, Kind::kAny, {}, -1}; }
  static constexpr ParameterForm date_or_zero(std::string_view name, std::string_view zero_means,
                                              int not_before = -1) {
    return {name, Kind::kDateOrZero, zero_means, not_before};
  }
  static constexpr ParameterForm digits(std::string_view name, std::string_view zero_means = {}) {
    return {name, Kind::kDigits, zero_means, -1};
  }
};

class Program {
 public:
  explicit Program(Runtime& runtime) : runtime_(runtime) {}
  virtual ~Program() = default;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The sizes of the parameters, in order. An argument shorter than its
  // declared size (or a missing argument) is a host error that ends the run;
  // a size of 0 accepts any area (a parameter the program never reads, or
  // the record manager's data buffer whose length travels beside it).
  virtual std::span<const std::size_t> parameter_sizes() const = 0;
  // The forms of the parameters, in the same order (none declared: every
  // parameter of any form).
  virtual std::span<const ParameterForm> parameter_forms() const { return {}; }

  // The main routine, with the caller's areas bound to the parameters.
  virtual void main(Params params) = 0;

  // The second entry: closes the text files that the program left open.
  virtual void alternate_entry() {}

  // The return code: that of the last program this program called.
  std::int32_t return_code() const { return return_code_; }

  Runtime& runtime() { return runtime_; }

  // Call by literal name; the resolved program is reused until cancelled.
  // An unresolved name is a host error that ends the run.
  std::int32_t call(CallSite& site, std::initializer_list<Area> args);
  std::int32_t call(CallSite& site, Params args);

  // Call with an exception branch: resolves at every call; false when the
  // program cannot be found (no call made, return code 0).
  bool call_with_exception(std::string_view name, std::initializer_list<Area> args);

  // Call by a name held in a field (8 characters, trailing spaces): resolved
  // at every call; an unresolved name is a host error.
  std::int32_t call_by_field(ConstArea name, std::initializer_list<Area> args);
  std::int32_t call_by_field(ConstArea name, Params args);

  void cancel(std::string_view name);
  void preload(std::string_view library);
  // Locates an entry or library by name (the SQL run-time module
  // "odbcrw32"); recorded by the host, the result is never read.
  std::int32_t locate(std::string_view name);
  // Locates the host's SQL run-time module "odbcrw32" at the first call of
  // this loading of the program (its working storage's first-call switch);
  // later calls, until a cancel, locate nothing.
  void locate_sql_run_time_once();

 protected:
  // For the suite's stand-ins and the record manager, whose return code is
  // their own; the module's programs never set it.
  void set_return_code(std::int32_t code) { return_code_ = code; }

 private:
  Runtime& runtime_;
  std::int32_t return_code_ = 0;
  bool sql_run_time_located_ = false;
};

}  // namespace oquz::host
