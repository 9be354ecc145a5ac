// A whole installation for the programs' tests: the record manager, the
// suite's stand-ins and every program of the module, as a run of the command
// line would have them, with a file dictionary entry for every file (the
// module's, the sibling modules' and the suite's spool files) in the store.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "fixture.hpp"
#include "programs/registry.hpp"
#include "suite/common_area_builder.hpp"
#include "suite/dictionary.hpp"
#include "suite/settings.hpp"
#include "support/temp_dir.hpp"

namespace oquz::programs::testing {

class InstallationTest : public ::testing::Test {
 public:
  InstallationTest()
      : root_(oquz::testing::make_temp_folder("oquz_installation_" + test_name())),
        settings_(make_settings(root_)),
        paths_(host::DriveMap{root_, settings_.drives}) {
    store_ = std::make_unique<recman::RecordManager>(root_ / "store.db", paths_);
    runtime_ = std::make_unique<host::Runtime>(clock_, paths_);
    runtime_->set_waiter(waiter_);
    services_ = register_all(*runtime_, *store_, settings_);
    write_dictionary();
    common_ = suite::build_common_area(settings_, clock_, {});
  }

  ~InstallationTest() override {
    runtime_.reset();
    services_.reset();
    store_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // The test's name as a folder name: a parameterised test's "/" and the
  // like become "_".
  static std::string test_name() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
  }

  static suite::Settings make_settings(const std::filesystem::path& root) {
    return suite::parse_settings(suite::default_settings_text(), root);
  }

  // The dictionary file with one entry per file of the catalogue and per
  // spool file, written straight into the store.
  void write_dictionary() {
    std::string path = suite::dictionary_path(settings_);
    std::string file_spec;
    for (const suite::SuiteFile& file : suite::suite_files()) {
      if (file.code == suite::kDictionaryCode) file_spec = file.create_spec;
    }
    ASSERT_FALSE(file_spec.empty());
    std::array<char, 128> position{};
    std::uint16_t length = static_cast<std::uint16_t>(file_spec.size());
    ASSERT_EQ(store_->call(14, position, Area(file_spec), length, Area(path), 0), recman::Status::kOk);
    std::string owner(9, ' ');
    ASSERT_EQ(store_->call(0, position, Area(owner), length, Area(path), 0), recman::Status::kOk);
    std::vector<suite::SuiteFile> files = file_catalogue();
    for (const suite::SuiteFile& file : suite::suite_files()) {
      if (file.code != suite::kDictionaryCode) files.push_back(file);
    }
    for (const suite::SuiteFile& file : files) {
      std::string entry =
          suite::make_dictionary_entry(file.code, suite::data_file_path(settings_, file.code), file.record_length,
                                       file.page_size);
      length = static_cast<std::uint16_t>(entry.size());
      ASSERT_EQ(store_->call(2, position, Area(entry), length, Area(entry).first(8), 0), recman::Status::kOk);
    }
    ASSERT_EQ(store_->call(1, position, Area(owner), length, Area(path), 0), recman::Status::kOk);
  }

  std::string log_text(std::string_view name) const {
    std::ifstream in(root_ / "log" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  void run(std::string_view program, Access& access) {
    const std::vector<Area> params = access.params(Area(common_));
    runtime_->run(program, params);
  }

  std::filesystem::path root_;
  suite::Settings settings_;
  host::FixedClock clock_{"20261226", "10300000"};
  host::PathMapper paths_;
  host::FakeWaiter waiter_;
  std::unique_ptr<recman::RecordManager> store_;
  std::unique_ptr<host::Runtime> runtime_;
  std::shared_ptr<suite::SuiteServices> services_;
  std::vector<char> common_;
};

}  // namespace oquz::programs::testing
