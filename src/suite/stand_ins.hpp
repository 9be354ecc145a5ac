// Our stand-ins for the suite's programs that the module calls by name:
//
//   SVEBA02   the file dictionary: a record file of the store with 174-byte
//             entries keyed by file code, served with the access call
//   SVEBR01   a default path in the data folder for a code the dictionary
//             does not know
//   SVEBR995  the paths of an entry, rewritten where the settings say so
//   SVEBR991  a whole entry, rewritten where the settings say so
//   SVEBR31   the error report: log/errors.log and one line on standard error
//   SVEBR974  the process log (log/process.log)
//   SKORA04   the process log's record insert; its status argument is left
//             exactly as received
//   TRANSAC   begin, end and abort of the record manager's transaction
//   EXIST     whether a file exists (record file of the store or plain file)
//   REMOVE    removes a file of the installation; nothing for a blank name
//   QUITA     control bytes of a text field become spaces
//   SVEBR999  the program name for a one-character code ("I": the movement
//             program)
//   OMYZR01, SVEBR776  the suite's file creators
//   SVEBR53   shows a message by its code (the error log and standard error)
//   SVEBR38   date arithmetic: a date plus a term in months
//   FDULR04   the accounting module's poster: each request is kept in the
//             capture file FDULX04 of the store
//   FDULR120  the accounting module's edit of an account for printing
//   OMYZR45   the voucher and receipt numbers of a cash movement, from the
//             file program OMYZA45's file (zeros when it has none)
//
// None of them keeps a secret field of the common area (the owner name, the
// record manager's client fields) in a log or a message.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/runtime.hpp"
#include "suite/settings.hpp"
#include "suite/suite_log.hpp"

namespace oquz::suite {

// A record file that the suite knows: its dictionary code, record length and
// page size, and the record manager's create specification with which the
// suite's creators make it (empty: they do not make it).
struct SuiteFile {
  std::string code;
  std::uint16_t record_length = 0;
  std::uint16_t page_size = 0;
  std::string create_spec;
};

// The store's catalogue of record files, by canonical path (the path
// mapper's upper-cased form).
struct StoreCatalogue {
  std::function<bool(const std::string& canonical)> exists;
  // Removes the record file; false when there was none.
  std::function<bool(const std::string& canonical)> remove;
  // True when STATUS is the store's own refusal: 46 from a store that this
  // process cannot write at all, or any status once the store itself has
  // failed (a full device). The command line tells it once, with its cause.
  std::function<bool(std::uint16_t status)> store_refusal;
};

struct StandInContext {
  const Settings* settings = nullptr;
  StoreCatalogue catalogue;
  // The files of the module and of the sibling modules, besides the suite's
  // own (suite_files()).
  std::vector<SuiteFile> files;
};

// The suite's own record files, each with its create specification: the
// file dictionary, the three spool files and the poster's capture file.
std::vector<SuiteFile> suite_files();

// The one-key create specification of a record file: a 16-byte file part
// and one 16-byte key segment at the record's start, reserved bytes "0".
std::string single_key_create_spec(std::uint16_t record_length, std::uint16_t page_size,
                                     std::uint16_t key_length, bool duplicates);

// The services the stand-ins share for one installation: the settings, the
// catalogue, the known files and the buffered logs.
class SuiteServices {
 public:
  explicit SuiteServices(StandInContext context);

  const Settings& settings() const { return *context_.settings; }
  // The store's catalogue; false where the context gave none.
  bool record_file_exists(const std::string& canonical) const;
  bool remove_record_file(const std::string& canonical) const;
  bool store_refusal(std::uint16_t status) const;
  // The known file for CODE (trailing spaces ignored, any case), or nullptr.
  const SuiteFile* find_file(std::string_view code) const;
  SuiteLog& log() { return log_; }

 private:
  StandInContext context_;
  std::vector<SuiteFile> suite_files_;
  SuiteLog log_;
};

// Registers every stand-in on RUNTIME (as programs of the suite, not of the
// module) and a run-end hook that flushes the logs. The services live as long
// as the runtime's programs hold them.
std::shared_ptr<SuiteServices> register_stand_ins(host::Runtime& runtime, StandInContext context);

// The record manager's names of an operation and a status, for messages
// ("insert", "duplicate key").
std::string operation_name(std::uint16_t operation);
std::string status_name(std::uint16_t status);

// The names registered.
std::vector<std::string_view> stand_in_names();

}  // namespace oquz::suite
