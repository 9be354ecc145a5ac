// A whole installation for a test: the record manager in a fresh folder, the
// suite's stand-ins and every program of the module, registered as a run of
// the command line would have them, with the file dictionary written into
// the store, a fixed clock and a common area built from the default
// settings. Records are loaded through the files' own programs, and a
// program's log files and record files are read back as they stand.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "fixture.hpp"
#include "host/clock.hpp"
#include "host/path_mapper.hpp"
#include "host/retry.hpp"
#include "host/runtime.hpp"
#include "programs/registry.hpp"
#include "recman/record_manager.hpp"
#include "suite/common_area_builder.hpp"
#include "suite/dictionary.hpp"
#include "suite/settings.hpp"
#include "support/temp_dir.hpp"

namespace oquz::programs::testing {

class Installation : public ::testing::Test {
 protected:
  // UNREGISTERED: programs of the sibling modules the installation leaves out.
  explicit Installation(std::vector<std::string> unregistered = {})
      : root_(oquz::testing::make_temp_folder("oquz_installation_" + test_name())),
        settings_(make_settings(root_, std::move(unregistered))),
        paths_(host::DriveMap{root_, settings_.drives}) {
    store_ = std::make_unique<recman::RecordManager>(root_ / "store.db", paths_);
    runtime_ = std::make_unique<host::Runtime>(clock_, paths_);
    runtime_->set_waiter(waiter_);
    services_ = register_all(*runtime_, *store_, settings_);
    write_dictionary();
    common_ = suite::build_common_area(settings_, clock_, {});
  }

  ~Installation() override {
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

  static suite::Settings make_settings(const std::filesystem::path& root, std::vector<std::string> unregistered) {
    suite::Settings settings = suite::parse_settings(suite::default_settings_text(), root);
    settings.unregistered_programs = std::move(unregistered);
    return settings;
  }

  // The dictionary file with one entry per file of the catalogue, written
  // straight into the store.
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
    for (const suite::SuiteFile& file : file_catalogue()) {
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

  std::int32_t run(std::string_view program, Access& access) {
    const std::vector<Area> params = access.params(Area(common_));
    return runtime_->run(program, params);
  }

  // Inserts RECORD (padded with spaces to the record length) through CODE's
  // own file program.
  void load(std::string_view code, std::string_view record) {
    const FileDefinition* file = find_file(code);
    ASSERT_NE(file, nullptr) << code;
    Access insert(file->record_length, {file->key_areas.begin(), file->key_areas.end()});
    insert.put(record);
    insert.set("00002");
    run(code, insert);
    ASSERT_EQ(insert.status(), "0000000") << code;
    runtime_->cancel(code);
  }

  // The store's canonical name of the file at PATH (44 characters or less).
  std::string canonical(std::string path) const {
    path.resize(44, ' ');
    const auto mapped = paths_.map(ConstArea(path.data(), path.size()));
    return mapped ? mapped->canonical : std::string();
  }
  std::string canonical_of(std::string_view code) const {
    return canonical(suite::data_file_path(settings_, code));
  }

  // Every record of the file in the order of its primary key.
  std::vector<std::string> records(const std::string& canonical_name) {
    std::vector<std::string> out;
    (void)store_->for_each_record(canonical_name, 0, [&](ConstArea record) {
      out.emplace_back(record.begin(), record.end());
      return true;
    });
    return out;
  }

  // The next COUNT calls on the file of CODE (or on every file: empty) with
  // OPERATION answer STATUS.
  void fault(std::string_view code, std::uint16_t operation, recman::Status status, int count = 1) {
    store_->inject_fault(recman::FaultRule{code.empty() ? std::string() : std::string(code) + ".DAT", operation,
                                           status, count});
  }

  void set_common(core::Field field, std::string_view text) {
    core::write_text(core::at(common_, field), text);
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

// A program of the test's own, registered under NAME and entered as the
// first program of a run, that runs the test's BODY with its common area:
// the way to drive a component of a program that holds it as a member.
template <class Members>
class Harness final : public host::Program {
 public:
  using Body = std::function<void(Harness&, Area common)>;
  Harness(host::Runtime& runtime, Body& body) : host::Program(runtime), members(*this), body_(body) {}
  std::span<const std::size_t> parameter_sizes() const override { return kSizes; }
  void main(host::Params params) override { body_(*this, params[0]); }

  Members members;

 private:
  static constexpr std::array<std::size_t, 1> kSizes{core::ca::kSize};
  Body& body_;
};

template <class Members>
void register_harness(host::Runtime& runtime, std::string name, typename Harness<Members>::Body& body) {
  runtime.register_program(
      std::move(name), [&body](host::Runtime& rt) { return std::make_unique<Harness<Members>>(rt, body); }, false);
}

}  // namespace oquz::programs::testing
