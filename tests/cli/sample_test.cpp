// The sample day of scripts/sample/ (what scripts/run.sh runs after its
// build, and every worked call of the README): each step in order on a new
// installation, two installations side by side at the same moment, each
// step's scratch files in a folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/oquz_process.hpp"
#include "support/temp_dir.hpp"

namespace oquz::testing {
namespace {

namespace fs = std::filesystem;

TEST(Sample, TwoSampleDaysSideBySideBothSucceed) {
  TempDir scratch;
  const fs::path temporary = scratch.path() / "tmp";
  fs::create_directories(temporary);
  // One shell per installation, both started together; each leaves its
  // exit status in a file.
  std::string script;
  for (const char* name : {"a", "b"}) {
    const fs::path home = scratch.path() / name;
    script += "( " + shell_quoted(oquz_binary()) + " init " + shell_quoted(home.string()) + " && export OQUZ=" +
              shell_quoted(oquz_binary()) + " OQUZ_HOME=" + shell_quoted(home.string()) +
              " TMPDIR=" + shell_quoted(temporary.string()) + " && cd " + shell_quoted(OQUZ_SOURCE_DIR) +
              " && for step in scripts/sample/*.sh; do bash \"$step\" || exit 1; done ) >" +
              shell_quoted(home.string() + ".out") + " 2>&1; echo $? >" + shell_quoted(home.string() + ".status") +
              " &\n";
  }
  script += "wait\n";
  const fs::path file = scratch.path() / "both.sh";
  std::ofstream(file) << script;
  ASSERT_EQ(std::system(("bash " + shell_quoted(file.string())).c_str()), 0);
  for (const char* name : {"a", "b"}) {
    SCOPED_TRACE(name);
    const std::string out = file_text(scratch.path() / (std::string(name) + ".out"));
    EXPECT_EQ(file_text(scratch.path() / (std::string(name) + ".status")), "0\n") << out;
    EXPECT_NE(out.find("refused as expected; FDULA02 still holds 9 entries\n"), std::string::npos) << out;
    // The refusal of the posted day is told as such, once.
    EXPECT_EQ(out.find("status 5"), std::string::npos) << out;
  }
  EXPECT_TRUE(fs::is_empty(temporary));
}

}  // namespace
}  // namespace oquz::testing
