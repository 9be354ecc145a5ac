// The host run-time in our own form: the registry of programs by name, entry
// with the working storage filled at the first call, calls by name, cancel,
// the second entry, the exit check and the end of a run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/program.hpp"
#include "host/retry.hpp"

namespace oquz::host {

class Clock;
class PathMapper;
class TextFiles;

using Factory = std::function<std::unique_ptr<Program>(Runtime&)>;

// The host's own errors; each ends the run.
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The end of a run as it unwinds to Runtime::run, thrown by end_run. Not a
// std::exception, so that no handler for errors takes it; code that drives a
// program outside run (a test) may catch it to see the return code.
struct RunEnded {
  std::int32_t return_code;
};

// The return code of a run that a host error ended.
inline constexpr std::int32_t kHostErrorReturnCode = 255;

class Runtime {
 public:
  Runtime(Clock& clock, PathMapper& paths);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // module_program: a program of the module (its first entry hands the
  // module's entry list to the host once per process); false for the suite's
  // stand-ins and the record manager.
  void register_program(std::string name, Factory factory, bool module_program = true);
  // A second entry name of an already registered program (one storage).
  void register_alias(std::string alias, std::string_view name);

  // Enters NAME as the first program of a run and returns the run's return
  // code. Catches the end of the run (the first program's return, an explicit
  // end, a host error), runs the run-end hooks (abort of an open record-manager
  // transaction) and closes the text files left open. A host error ends the
  // run with kHostErrorReturnCode and its message ("oquz: program X not
  // found") on standard error. A runtime is one process: its runs follow
  // one another. Two first entries may still race (the module's hand-over
  // is guarded), but the end of any run runs every hook and closes every
  // text file of the runtime.
  std::int32_t run(std::string_view name, Params args);

  // Ends the run with a return code; does not return (throws RunEnded).
  [[noreturn]] void end_run(std::int32_t return_code);

  // Runs NAME's second entry (initialising its storage first if needed).
  std::int32_t alternate_entry(std::string_view name);

  // Cancelling a program that is active is a host error; cancelling a name
  // that is unknown or not initialised does nothing.
  void cancel(std::string_view name);
  // Shows TEXT through the installation's error report: what a program
  // tells the user of a run it refuses or aborts. Without an error report
  // set, one line on standard error beginning "oquz: ", any control byte as
  // \xNN.
  void show_message(std::string_view text);
  // The error report that show_message uses (the suite's: the error log and
  // standard error).
  void set_error_report(std::function<void(std::string_view text)> report);
  // Recorded in order, nothing else.
  void preload(std::string_view library);
  const std::vector<std::string>& preloads() const;
  // Locating an entry or library by name: recorded in order, nothing else.
  void locate(std::string_view name);
  const std::vector<std::string>& locates() const;

  bool has_program(std::string_view name) const;
  // The parameter sizes NAME declares, asked of a program object made for
  // the purpose and discarded (the program's own storage is not touched);
  // nullopt when NAME is not registered. For the command line, which pads
  // its arguments to them.
  std::optional<std::vector<std::size_t>> declared_parameter_sizes(std::string_view name);
  bool is_active(std::string_view name) const;

  // The bounded retry of the installation (host/retry.hpp) and the waiter
  // its loops sleep on; tests install a waiter that does not sleep.
  const RetryPolicy& retry_policy() const;
  void set_retry_policy(RetryPolicy policy);
  Waiter& waiter();
  void set_waiter(Waiter& waiter);

  // Steps run at every end of a run, after the activations unwound.
  void add_run_end_hook(std::function<void()> hook);

  Clock& clock();
  PathMapper& paths();
  TextFiles& text_files();

  // For tests: how many times the module's entry list was handed over (0 or 1).
  int module_registrations() const;
  // For tests: the live program object of NAME, or nullptr when not initialised.
  Program* find_initialised(std::string_view name);

 private:
  friend class Program;
  std::int32_t call_site(CallSite& site, Params args);
  // Resolves NAME now; when MISSING_OK and it cannot be found, returns
  // false without a call.
  bool call_name(std::string_view name, Params args, bool missing_ok, std::int32_t& return_code);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace oquz::host
