// A small host for the frame's tests: a runtime with a fixed clock, a blank
// common area, stand-in programs registered under the suite's names that
// record what they receive (and answer as a test tells them), and a driver
// program that holds the frame's components and runs a test's steps as its
// main routine.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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
#include "support/call_log.hpp"

namespace oquz::frame::testing {

using ::oquz::testing::padded;
using ::oquz::testing::ReceivedCall;
using ::oquz::testing::word;

class Harness;

// A stand-in: any parameter list, a handler that may change the arguments
// and set the return code.
class Stub final : public host::Program {
 public:
  using Handler = std::function<void(Stub&, host::Params)>;
  Stub(host::Runtime& runtime, std::string name, Harness& harness);
  std::span<const std::size_t> parameter_sizes() const override { return {}; }
  void main(host::Params params) override;
  void answer(std::int32_t code) { set_return_code(code); }

 private:
  std::string name_;
  Harness& harness_;
};

// The program under test: it carries the frame's components, as a program of
// the module does, and runs BODY as its main routine.
class Driver final : public host::Program {
 public:
  Driver(host::Runtime& runtime, std::string_view program_id, std::function<void(Driver&, host::Params)>& body)
      : Program(runtime), log(*this, program_id), errors(*this), resolver(*this, errors), transaction(*this, program_id),
        change_log(*this, errors), body_(body) {}
  std::span<const std::size_t> parameter_sizes() const override { return {}; }
  void main(host::Params params) override { body_(*this, params); }

  ProcessLog log;
  FileErrorReport errors;
  FilePathResolver resolver;
  RunTransaction transaction;
  ChangeLog change_log;
  AccessSet access;
  bool reached_end = false;

 private:
  std::function<void(Driver&, host::Params)>& body_;
};

class Harness {
 public:
  explicit Harness(std::string_view program_id = "OQUZA05",
                   std::filesystem::path root = "/nonexistent-oquz-test")
      : clock_("20261226", "10111213"),
        paths_(host::DriveMap{.installation_root = std::move(root), .drives = {}, .default_drive = 'C'}),
        runtime_(clock_, paths_),
        common_(core::ca::make_blank()) {
    runtime_.set_waiter(waiter_);
    runtime_.register_program(
        "DRIVER", [this, id = std::string(program_id)](host::Runtime& rt) {
          return std::make_unique<Driver>(rt, id, body_);
        });
  }

  // Registers a stand-in under NAME whose handler runs at every call; its
  // calls are kept for calls_to() unless RECORD is false.
  void stub(const std::string& name, Stub::Handler handler = {}, bool record = true) {
    handlers_[name] = std::move(handler);
    if (!record) unrecorded_.insert(name);
    runtime_.register_program(
        name, [this, name](host::Runtime& rt) { return std::make_unique<Stub>(rt, name, *this); }, false);
  }

  // Replaces the handler of a registered stand-in.
  void on(const std::string& name, Stub::Handler handler) { handlers_[name] = std::move(handler); }

  // Runs BODY as the first program of a run, with the common area as its
  // only argument; returns the run's return code.
  std::int32_t run(std::function<void(Driver&, host::Params)> body) {
    body_ = std::move(body);
    const std::array<Area, 1> args{Area(common_)};
    return runtime_.run("DRIVER", host::Params(args));
  }

  Area common() { return common_; }
  void set(core::Field field, std::string_view text) { core::write_text(core::at(Area(common_), field), text); }
  std::string get(core::Field field) const {
    return std::string(core::read_text(core::at(ConstArea(common_), field)));
  }

  std::vector<ReceivedCall> calls_to(std::string_view name) const { return calls_.calls_to(name); }
  std::vector<std::string> call_order() const { return calls_.call_order(); }
  // How many times NAME's storage was made: 1 + the cancels between calls.
  int loads(const std::string& name) const {
    auto it = loads_.find(name);
    return it == loads_.end() ? 0 : it->second;
  }

  host::FixedClock& clock() { return clock_; }
  host::PathMapper& paths() { return paths_; }
  host::Runtime& runtime() { return runtime_; }
  host::FakeWaiter& waiter() { return waiter_; }

 private:
  friend class Stub;
  host::FixedClock clock_;
  host::PathMapper paths_;
  host::FakeWaiter waiter_;
  host::Runtime runtime_;
  std::vector<char> common_;
  std::function<void(Driver&, host::Params)> body_;
  std::map<std::string, Stub::Handler> handlers_;
  std::map<std::string, int> loads_;
  std::set<std::string> unrecorded_;
  ::oquz::testing::CallLog calls_;
};

inline Stub::Stub(host::Runtime& runtime, std::string name, Harness& harness)
    : Program(runtime), name_(std::move(name)), harness_(harness) {
  ++harness_.loads_[name_];
}

inline void Stub::main(host::Params params) {
  if (auto& handler = harness_.handlers_[name_]; harness_.unrecorded_.count(name_) != 0) {
    if (handler) handler(*this, params);
    return;
  }
  harness_.calls_.record(name_, params);
  if (auto& handler = harness_.handlers_[name_]) handler(*this, params);
}

}  // namespace oquz::frame::testing
