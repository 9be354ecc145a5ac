// The incentive sample of the command-line tests: an installation with the
// sample's accounts, parameters and rates loaded (scripts/sample), its run
// not made, and what an incentive run writes there.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "accounting_day.hpp"
#include "support/oquz_process.hpp"
#include "support/temp_dir.hpp"

namespace oquz::testing {

namespace fs = std::filesystem;

// The incentive sample of 31 October 2026: one month is due on each account,
// so a second run of the date finds nothing left to credit.
class IncentiveSample : public ::testing::Test {
 protected:
  static constexpr const char* kDate = "20261031";

  void SetUp() override {
    base_home_ = (scratch_.path() / "base").string();
    ASSERT_EQ(oquz({"init", base_home_}, scratch_.path()).first, 0);
    // The sample's loads, without its run: a stand-in for oquz that passes
    // every command on but "run".
    const fs::path loader = scratch_.path() / "load-only.sh";
    std::ofstream(loader) << "#!/bin/sh\n[ \"$1\" = run ] && exit 0\nexec '" << oquz_binary() << "' \"$@\"\n";
    fs::permissions(loader, fs::perms::owner_all);
    const fs::path sample = fs::path(__FILE__).parent_path().parent_path().parent_path() / "scripts/sample";
    const std::string command = "OQUZ='" + loader.string() + "' OQUZ_HOME='" + base_home_ + "' bash '" +
                                (sample / "10-incentive-run.sh").string() + "' >/dev/null 2>&1";
    (void)std::system(command.c_str());  // it stops at the report the skipped run did not write
    for (const char* rates : {"FDULA16", "OWIBA01"}) {
      ASSERT_EQ(oquz({"-C", base_home_, "load", rates}, scratch_.path(), "00018402026103100000100000\n").first, 0);
    }
    ASSERT_EQ(lines(dump(base_home_, "OQUZA05", scratch_.path())), 8);
  }

  std::vector<std::string> run_args(const std::string& home) const {
    return {"-C", home, "run", "OQUZT06A", "--ca", std::string("CA-PROCESS-DATE=") + kDate};
  }

  // What the run wrote: the movements, history and legs, and each account's
  // balance (bytes 265-272 of OBRUA02) and incentive state (key, next period
  // start and opening marker of OQUZA06).
  struct Credited {
    int movements, history, legs;
    std::vector<std::string> balances, states;
    bool operator==(const Credited&) const = default;
  };
  Credited credited(const std::string& home) {
    Credited c{lines(dump(home, "OBRUA04", scratch_.path())), lines(dump(home, "OQUZA07", scratch_.path())),
               lines(dump(home, "FDULX04", scratch_.path())), {}, {}};
    for (const std::string& line : split_lines(dump(home, "OBRUA02", scratch_.path(), true)))
      c.balances.push_back(line.substr(0, 42) + ":" + line.substr(265 * 2, 16));
    for (const std::string& line : split_lines(dump(home, "OQUZA06", scratch_.path()))) c.states.push_back(line.substr(0, 44));
    return c;
  }

  TempDir scratch_;
  std::string base_home_;
};

}  // namespace oquz::testing
