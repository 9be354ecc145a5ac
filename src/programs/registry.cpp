// Registration of the programs of an installation (see registry.hpp).
#include "programs/registry.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>

#include "host/retry.hpp"
#include "host/runtime.hpp"
#include "programs/file_programs/file_program.hpp"
#include "programs/file_programs/oquzr01.hpp"
#include "programs/incentive/oquzt06a.hpp"
#include "programs/cash_journal/oquzt10a.hpp"
#include "programs/movement_listing/oquzt13a.hpp"
#include "programs/summaries/oquzt14a.hpp"
#include "programs/summaries/oquzt15a.hpp"
#include "programs/summaries/oquzt16a.hpp"
#include "recman/entry.hpp"

namespace oquz::programs {

namespace {

void register_file_programs(host::Runtime& runtime, std::span<const FileDefinition> files, bool module_program,
                            std::span<const std::string> left_out = {}) {
  for (const FileDefinition& file : files) {
    if (std::find(left_out.begin(), left_out.end(), file.code) != left_out.end()) continue;
    // The factory runs after this loop has ended, so it captures the address of the table row by
    // value and nothing of the loop itself.
    const FileDefinition* row = &file;
    runtime.register_program(
        std::string(file.code),
        [row](host::Runtime& rt) -> std::unique_ptr<host::Program> { return std::make_unique<FileProgram>(rt, *row); },
        module_program);
  }
}

// The programs the settings leave out must be sibling file programs.
void check_unregistered(std::span<const std::string> names) {
  const auto files = sibling_files();
  for (const std::string& name : names) {
    // The match is exact and looks at sibling rows only, so the name of one of the module's own
    // programs is refused too.
    const bool sibling = std::any_of(files.begin(), files.end(), [&](const FileDefinition& f) { return f.code == name; });
    if (!sibling) {
      throw suite::SettingsError(
          fmt::format("suite.unregistered: \"{}\" is not a file program of a sibling module", name));
    }
  }
}

}  // namespace

std::vector<suite::SuiteFile> file_catalogue() {
  std::vector<suite::SuiteFile> files;
  for (const FileDefinition* file : all_files()) {
    files.push_back({std::string(file->code), file->record_length, file->page_size, create_spec(*file)});
  }
  return files;
}

std::shared_ptr<suite::SuiteServices> register_all(host::Runtime& runtime, recman::RecordManager& store,
                                                   const suite::Settings& settings) {
  // Checked before the first registration, so a wrong name throws while the run-time is still
  // untouched.
  check_unregistered(settings.unregistered_programs);
  recman::register_record_manager(runtime, store);
  suite::StandInContext context;
  context.settings = &settings;
  // A catalogue that another process holds just now is read again within
  // the installation's retry bound; one that cannot be read is never taken
  // for a missing file (nobody creates an empty file over it).
  context.catalogue.exists = [&store, &runtime](const std::string& canonical) {
    // Only a busy status is tried again. A file still busy when the retries run out answers true
    // below, as does every status but file-not-found.
    const recman::Status status = host::retry(
        runtime.retry_policy(), runtime.waiter(), [&] { return store.file_status(canonical); }, recman::is_busy);
    return status != recman::Status::kFileNotFound;
  };
  context.catalogue.remove = [&store](const std::string& canonical) {
    return store.remove(canonical) == recman::Status::kOk;
  };
  // After a failure of the store itself every further refusal of the run
  // follows from it (a spool line file that could not be made, say).
  context.catalogue.store_refusal = [&store](std::uint16_t status) {
    // A read-only refusal counts only while the store itself cannot be written; once the store has
    // recorded a failure, any status counts.
    return (status == static_cast<std::uint16_t>(recman::Status::kReadOnly) && store.unwritable()) ||
           store.failure().has_value();
  };
  context.files = file_catalogue();
  // The context is moved away here, so its settings, callbacks and files must be complete before
  // this call.
  std::shared_ptr<suite::SuiteServices> services = suite::register_stand_ins(runtime, std::move(context));
  register_module_programs(runtime);
  register_incentive_run(runtime, settings);
  register_sibling_file_programs(runtime, settings.unregistered_programs);
  return services;
}

void register_module_programs(host::Runtime& runtime) {
  register_file_programs(runtime, module_files(), true);
  runtime.register_program(
      "OQUZR01", [](host::Runtime& rt) -> std::unique_ptr<host::Program> { return std::make_unique<Oquzr01>(rt); },
      true);
  runtime.register_alias("OLEHR01", "OQUZR01");
  runtime.register_program(
      "OQUZT10A", [](host::Runtime& rt) -> std::unique_ptr<host::Program> { return std::make_unique<Oquzt10a>(rt); },
      true);
  runtime.register_program(
      "OQUZT13A", [](host::Runtime& rt) -> std::unique_ptr<host::Program> { return std::make_unique<Oquzt13a>(rt); },
      true);
  runtime.register_program("OQUZT14A", make_oquzt14a, true);
  runtime.register_program("OQUZT15A", make_oquzt15a, true);
  runtime.register_program("OQUZT16A", make_oquzt16a, true);
}

void register_incentive_run(host::Runtime& runtime, const suite::Settings& settings) {
  runtime.register_program(
      "OQUZT06A",
      [posting = settings.posting](host::Runtime& rt) -> std::unique_ptr<host::Program> {
        return std::make_unique<Oquzt06a>(rt, posting);
      },
      true);
}

void register_sibling_file_programs(host::Runtime& runtime, std::span<const std::string> left_out) {
  register_file_programs(runtime, sibling_files(), false, left_out);
}

}  // namespace oquz::programs
