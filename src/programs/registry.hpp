// The registration of every program of an installation on a host run-time:
// the record manager's entry "_BTRV", the suite's stand-ins, the module's
// file programs (OQUZA01 to OQUZA07, OQUZA09, OQUZA10, OQUZA11) and its file
// creator (OQUZR01, also entered as OLEHR01), and the sibling modules' file
// programs, each one the table-driven file program over its row of the file
// table (programs/file_programs/file_table.hpp, which also gives the
// dictionary entries of a new installation).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/runtime.hpp"
#include "programs/file_programs/file_table.hpp"
#include "recman/record_manager.hpp"
#include "suite/settings.hpp"
#include "suite/stand_ins.hpp"

namespace oquz::programs {

// Registers every program of an installation on RUNTIME: "_BTRV" running
// on STORE, the suite's stand-ins (which know the files of file_catalogue()
// and reach the store's catalogue for EXIST and REMOVE), the module's
// programs and the sibling modules' file programs. STORE and SETTINGS must
// outlive the runtime's programs; the stand-ins' shared services (their
// buffered logs) are returned.
// Throws suite::SettingsError when the settings leave out a program that is
// not a file program of a sibling module (a misspelt name would otherwise
// leave out nothing, without a word).
std::shared_ptr<suite::SuiteServices> register_all(host::Runtime& runtime, recman::RecordManager& store,
                                                   const suite::Settings& settings);

// Every record file of the module and of the sibling modules as the suite
// knows it: code, record length, page size and create specification. The
// dictionary entries of a new installation and the suite's creator read it.
std::vector<suite::SuiteFile> file_catalogue();

// The module's own programs of this layer: the file programs, the file
// creator under both its names, the accounting summaries and the definitive
// posting.
void register_module_programs(host::Runtime& runtime);
// The incentive run OQUZT06A, with the posting parameters of SETTINGS.
void register_incentive_run(host::Runtime& runtime, const suite::Settings& settings);
// One file program per row of the sibling file table, but for the programs
// named in LEFT_OUT (the settings' unregistered programs).
void register_sibling_file_programs(host::Runtime& runtime, std::span<const std::string> left_out = {});

}  // namespace oquz::programs
