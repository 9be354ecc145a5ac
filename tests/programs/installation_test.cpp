// The registry over a whole installation: the record manager, the suite's
// stand-ins and every program of the module, as a run of the command line
// would have them. A file program creates its missing file through the real
// creators and the dictionary of the store, and the logs reach their files.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "installation_fixture.hpp"
#include "programs/registry.hpp"
#include "suite/common_area_builder.hpp"
#include "suite/dictionary.hpp"
#include "suite/settings.hpp"
#include "support/temp_dir.hpp"

namespace oquz::programs::testing {
namespace {

TEST_F(Installation, EveryProgramIsRegisteredByName) {
  for (const FileDefinition* file : all_files()) EXPECT_TRUE(runtime_->has_program(file->code)) << file->code;
  for (std::string_view name : {"OQUZR01", "OLEHR01", "_BTRV"}) EXPECT_TRUE(runtime_->has_program(name)) << name;
  for (std::string_view name : suite::stand_in_names()) EXPECT_TRUE(runtime_->has_program(name)) << name;
}

TEST_F(Installation, FileProgramsCreateTheirFilesThroughTheRealCreators) {
  // OQUZA05 through the module's creator, OQUZA09 and a sibling file
  // through the suite's, each inserting and reading back in its first calls.
  for (std::string_view code : {"OQUZA05", "OQUZA09", "OBRUA04"}) {
    SCOPED_TRACE(std::string(code));
    const FileDefinition* file = find_file(code);
    std::vector<std::size_t> keys(file->key_areas.begin(), file->key_areas.end());
    Access insert(file->record_length, keys);
    std::fill(insert.record.begin(), insert.record.end(), '0');
    insert.put("0001001002000000000017");
    insert.set("00002");
    run(code, insert);
    EXPECT_EQ(insert.status(), "0000000");

    Access read(file->record_length, keys);
    read.put(insert.text().substr(0, file->primary_key_length()));
    read.set("00005", "0000", "00r");
    run(code, read);
    EXPECT_EQ(read.status(), "0000000");
    EXPECT_EQ(read.text(), insert.text());
  }
  EXPECT_EQ(log_text("errors.log"), "");
  EXPECT_NE(log_text("process.log").find("Oquza05"), std::string::npos);
}

}  // namespace
}  // namespace oquz::programs::testing
