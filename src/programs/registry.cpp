// Registration of the programs of an installation (see registry.hpp).
#include "programs/registry.hpp"

#include <memory>
#include <string>

#include "programs/file_program.hpp"
#include "programs/oquzr01.hpp"

namespace oquz::programs {

namespace {

void register_file_programs(host::Runtime& runtime, std::span<const FileDefinition> files, bool module_program) {
  for (const FileDefinition& file : files) {
    const FileDefinition* row = &file;
    runtime.register_program(
        std::string(file.code),
        [row](host::Runtime& rt) -> std::unique_ptr<host::Program> { return std::make_unique<FileProgram>(rt, *row); },
        module_program);
  }
}

}  // namespace

void register_module_programs(host::Runtime& runtime) {
  register_file_programs(runtime, module_files(), true);
  runtime.register_program(
      "OQUZR01", [](host::Runtime& rt) -> std::unique_ptr<host::Program> { return std::make_unique<Oquzr01>(rt); },
      true);
  runtime.register_alias("OLEHR01", "OQUZR01");
}

void register_sibling_file_programs(host::Runtime& runtime) { register_file_programs(runtime, sibling_files(), false); }

}  // namespace oquz::programs
