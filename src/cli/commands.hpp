// The commands of the oquz command line: make an installation, enter a
// program by name as the first program of a run (and show its parameters
// afterwards), list the records of a file and load records into one.
//
// Exit status: for run and call 1 when the run was aborted (CA-ERROR-FLAG
// "1") or reported an error through the error report (one line then says how
// many), else the run's return code; for the other commands 0 when a command
// did what it was asked, 1 when the store refused part of it (a record not
// inserted, a file that cannot be read); 2 for a usage error (an unknown
// command, program or file code, a bad --ca field or value, an argument that
// does not fit its parameter or is not of its form, a folder that is not an
// installation); 255 for a host error that ended a run.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/clock.hpp"
#include "host/path_mapper.hpp"
#include "host/runtime.hpp"
#include "recman/record_manager.hpp"
#include "suite/settings.hpp"
#include "suite/stand_ins.hpp"

namespace oquz::cli {

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// An error in what the user typed: shown on standard error, exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Streams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

// An opened installation: its settings, the store, the path mapper and a
// run-time with every program registered.
class Installation {
 public:
  // Throws UsageError when ROOT holds no settings file or they are wrong,
  // or when its record store is missing: only the making of a new
  // installation (NEW_STORE) makes the store.
  explicit Installation(const std::filesystem::path& root, host::Clock* clock = nullptr, bool new_store = false);
  ~Installation();

  const std::filesystem::path& root() const { return root_; }
  const suite::Settings& settings() const { return settings_; }
  recman::RecordManager& store() { return *store_; }
  host::Runtime& runtime() { return *runtime_; }
  host::PathMapper& paths() { return *paths_; }
  host::Clock& clock() { return *clock_; }
  suite::SuiteServices& services() { return *services_; }

 private:
  std::filesystem::path root_;
  suite::Settings settings_;
  host::SystemClock system_clock_;
  host::Clock* clock_;
  std::unique_ptr<host::PathMapper> paths_;
  std::unique_ptr<recman::RecordManager> store_;
  std::unique_ptr<host::Runtime> runtime_;
  std::shared_ptr<suite::SuiteServices> services_;
};

// The installation folder: -C, else $OQUZ_HOME, else the current folder.
std::filesystem::path installation_folder(const std::optional<std::string>& option, const char* oquz_home);

// oquz init DIR. Nothing is left behind when it fails.
int init_installation(const std::filesystem::path& dir, Streams io);

// An argument of run and call as the bytes of its parameter: text padded
// with spaces to SIZE, or "hex:" and the bytes in hexadecimal (padded with
// spaces likewise). SIZE 0: a parameter of any size, the argument as given.
// Throws UsageError when it does not fit.
std::string argument_bytes(const std::string& argument, std::size_t size, std::size_t position);

// oquz run / call. SHOW: print every parameter but the common area after the
// run, one per line.
int run_program(Installation& installation, const std::string& name, const std::vector<std::string>& arguments,
                const std::vector<std::string>& overrides, bool show, Streams io);

// oquz dump CODE [--key N] [--hex].
int dump_file(Installation& installation, const std::string& code, int key_number, bool hex, Streams io);

// oquz load CODE [--hex].
int load_file(Installation& installation, const std::string& code, bool hex, Streams io);

// The whole command line; returns the exit status.
int main_with(int argc, const char* const* argv, Streams io, const char* oquz_home);

}  // namespace oquz::cli
