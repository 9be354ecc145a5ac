// A small installation for the report output's tests: a fresh folder, a
// fixed clock, the real record manager registered as "_BTRV", small stand-ins for
// the suite's programs (the file dictionary, EXIST, the error report, the
// process log, TRANSAC, SVEBR999, the file programs closed at the end of a
// run), and a report program that exists only here: it carries the report
// output and the end of run as a report program does and runs a test's body
// as its main routine.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.hpp"
#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "frame/access.hpp"
#include "frame/change_log.hpp"
#include "frame/file_error_report.hpp"
#include "frame/file_path.hpp"
#include "frame/process_log.hpp"
#include "frame/run_transaction.hpp"
#include "host/clock.hpp"
#include "host/path_mapper.hpp"
#include "host/retry.hpp"
#include "host/runtime.hpp"
#include "recman/entry.hpp"
#include "recman/record_manager.hpp"
#include "report/end_of_run.hpp"
#include "report/report_output.hpp"
#include "support/call_log.hpp"

namespace oquz::report::testing {

namespace ca = core::ca;

using ::oquz::testing::padded;
using ::oquz::testing::ReceivedCall;
using ::oquz::testing::word;

class Installation;

class Stub final : public host::Program {
 public:
  using Handler = std::function<void(host::Params)>;
  Stub(host::Runtime& runtime, std::string name, Installation& installation)
      : Program(runtime), name_(std::move(name)), installation_(installation) {}
  std::span<const std::size_t> parameter_sizes() const override { return {}; }
  void main(host::Params params) override;

 private:
  std::string name_;
  Installation& installation_;
};

// The report program of the tests.
class TestReportProgram final : public host::Program {
 public:
  using Body = std::function<void(TestReportProgram&, Area common)>;
  TestReportProgram(host::Runtime& runtime, Body& body)
      : Program(runtime),
        errors(*this),
        resolver(*this, errors),
        log(*this, "OQUZT99A"),
        transaction(*this, "OQUZT99A"),
        change_log(*this, errors),
        report(*this, access, errors, resolver),
        end_of_run(*this, access, report, log),
        body_(body) {}
  std::span<const std::size_t> parameter_sizes() const override { return sizes_; }
  void main(host::Params params) override {
    log.start_own_run(params[0], access);
    body_(*this, params[0]);
  }

  frame::AccessSet access;
  frame::FileErrorReport errors;
  frame::FilePathResolver resolver;
  frame::ProcessLog log;
  frame::RunTransaction transaction;
  frame::ChangeLog change_log;
  ReportOutput report;
  EndOfRun end_of_run;
  char report_print_switch = 'N';

 private:
  static constexpr std::array<std::size_t, 1> sizes_{ca::kSize};
  Body& body_;
};

class Installation {
 public:
  // A fresh folder, removed at the end; or ROOT, shared with another process
  // that removes it.
  Installation() : Installation(make_root(), true) {}
  Installation(std::filesystem::path root, bool owns_root)
      : root_(std::move(root)),
        owns_root_(owns_root),
        clock_("20230120", "14050937"),
        paths_(host::DriveMap{.installation_root = root_, .drives = {}}),
        runtime_(clock_, paths_),
        manager_(std::make_unique<recman::RecordManager>(root_ / "store.db", paths_)),
        common_(ca::make_blank()) {
    runtime_.set_waiter(waiter_);
    runtime_.register_program("OQUZT99A", [this](host::Runtime& rt) {
      return std::make_unique<TestReportProgram>(rt, body_);
    });
    recman::register_record_manager(runtime_, *manager_);

    dictionary("SGIXA01", "F:\\SPOOL\\SGIXA01.DAT", 208);
    dictionary("SGIXA02", "F:\\SPOOL\\SGIXA02.DAT", 318);
    dictionary("SGIXA03", "F:\\SPOOL\\SGIXA03.DAT", 96);
    stub("SVEBA02", [this](host::Params p) {
      const std::string code = padded(std::string_view(p[2].data(), 8), 8);
      auto it = dictionary_.find(code);
      if (it == dictionary_.end()) return core::write_text(p[3], "0000004");
      std::copy(it->second.begin(), it->second.end(), p[2].begin());
      core::write_text(p[3], "0000000");
    });
    stub("EXIST", [this](host::Params p) {
      const auto mapped = paths_.map(ConstArea(p[0]));
      core::write_text(p[1], mapped && manager_->exists(mapped->canonical) ? "00" : "35");
    });
    for (const char* name : {"SVEBR995", "SVEBR991", "SVEBR01", "SVEBR31", "SVEBR974", "SKORA04", "TRANSAC"}) {
      stub(name);
    }
    stub("SVEBR999", [](host::Params p) { core::write_text(p[1], "MOVPROG"); });

    set(ca::kEnvironment, "1");
    set(ca::kUserCode, "00001234");
    set(ca::kStampCode, "00000077");
    set(ca::kOptionTitle, "LISTADO DE CAJA 2023/01");
    set(ca::kOptionCode, "T13A");
    set(ca::kReportDrive, "F");
    set(ca::kTextReportSwitch, " ");
    set(ca::kWidthLimit, "0152");
    set(ca::kNormalPageFormat, "NORM");
    set(ca::kNormalPageLines, "0060");
    set(ca::kWidePageFormat, "WIDE");
    set(ca::kWidePageLines, "0045");
    set(ca::kPageFormat, "OLDF");
    set(ca::kPageLines, "0099");
    set(ca::kErrorFlag, "0");
  }

  ~Installation() {
    manager_.reset();
    std::error_code ignored;
    if (owns_root_) std::filesystem::remove_all(root_, ignored);
  }

  void dictionary(const std::string& code, std::string_view path, unsigned record_length) {
    std::string entry = padded(code, 8) + padded(path, 44) + padded("", 44) + padded("", 70);
    entry += fmt4(record_length) + fmt4(1024);
    dictionary_[padded(code, 8)] = entry;
  }

  void stub(const std::string& name, Stub::Handler handler = {}) {
    handlers_[name] = std::move(handler);
    if (!runtime_.has_program(name)) {
      runtime_.register_program(
          name, [this, name](host::Runtime& rt) { return std::make_unique<Stub>(rt, name, *this); }, false);
    }
  }

  // Runs BODY as the report program's main routine, as the first program of
  // a run.
  std::int32_t run(TestReportProgram::Body body) {
    body_ = std::move(body);
    const std::array<Area, 1> args{Area(common_)};
    return runtime_.run("OQUZT99A", host::Params(args));
  }

  void set(core::Field field, std::string_view text) { core::write_text(core::at(Area(common_), field), text); }
  std::string get(core::Field field) const { return std::string(core::read_text(core::at(ConstArea(common_), field))); }

  std::vector<ReceivedCall> calls_to(std::string_view name) const { return calls_.calls_to(name); }
  std::vector<std::string> call_order() const { return calls_.call_order(); }
  void note(std::string what) { calls_.note(std::move(what)); }
  void clear_calls() { calls_.clear(); }

  // Every record of the record file PATH, in the order of key 0.
  std::vector<std::string> records(std::string_view path) {
    std::vector<std::string> out;
    const auto mapped = paths_.map(path);
    EXPECT_TRUE(mapped.has_value()) << path;
    if (!mapped) return out;
    const recman::Status status = manager_->for_each_record(mapped->canonical, 0, [&](ConstArea r) {
      out.emplace_back(r.data(), r.size());
      return true;
    });
    EXPECT_EQ(status, recman::Status::kOk) << path;
    return out;
  }
  void remove_record_file(std::string_view path) {
    const auto mapped = paths_.map(path);
    ASSERT_TRUE(mapped.has_value()) << path;
    ASSERT_EQ(manager_->remove(mapped->canonical), recman::Status::kOk) << path;
  }
  bool record_file_exists(std::string_view path) {
    const auto mapped = paths_.map(path);
    return mapped && manager_->exists(mapped->canonical);
  }

  // The lines of the text file named PATH (the original form), or nullopt
  // when there is none.
  std::optional<std::vector<std::string>> text_lines(std::string_view path) {
    const auto mapped = paths_.map(path);
    if (!mapped || !std::filesystem::exists(mapped->location)) return std::nullopt;
    std::ifstream in(mapped->location, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::filesystem::path location(std::string_view path) { return paths_.map(path)->location; }

  recman::RecordManager& manager() { return *manager_; }
  host::Runtime& runtime() { return runtime_; }
  host::FakeWaiter& waiter() { return waiter_; }
  const std::filesystem::path& root() const { return root_; }

 private:
  friend class Stub;
  static std::filesystem::path make_root() {
    return oquz::testing::make_temp_folder("oquz-report");
  }
  static std::string fmt4(unsigned value) {
    std::string s = std::to_string(value);
    return std::string(4 - s.size(), '0') + s;
  }

  std::filesystem::path root_;
  bool owns_root_;
  host::FixedClock clock_;
  host::PathMapper paths_;
  host::FakeWaiter waiter_;
  host::Runtime runtime_;
  std::unique_ptr<recman::RecordManager> manager_;
  std::vector<char> common_;
  TestReportProgram::Body body_;
  std::map<std::string, std::string> dictionary_;
  std::map<std::string, Stub::Handler> handlers_;
  ::oquz::testing::CallLog calls_;
};

inline void Stub::main(host::Params params) {
  installation_.calls_.record(name_, params);
  if (auto& handler = installation_.handlers_[name_]) handler(params);
}

// The spool files of the installation's dictionary, and the text file of
// its user and title at the fixed moment of its clock.
inline constexpr std::string_view kHeaderFile = "F:\\SPOOL\\SGIXA01.DAT";
inline constexpr std::string_view kPathFile = "F:\\SPOOL\\SGIXA03.DAT";
inline constexpr std::string_view kTextFile =
    "F:\\TARQ\\TEXTOS\\00001234\\LISTADO_DE_CAJA_2023_01_20_01_2023_14_05_09_37";

// The job keys (first 11 bytes) of header or path records.
inline std::vector<std::string> keys_of(const std::vector<std::string>& records) {
  std::vector<std::string> keys;
  for (const auto& r : records) keys.push_back(r.substr(0, 11));
  return keys;
}

}  // namespace oquz::report::testing
