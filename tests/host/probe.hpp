// Test programs for the host: a program whose main routine is a function
// given at registration, with a few members of working storage.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/clock.hpp"
#include "host/path_mapper.hpp"
#include "host/runtime.hpp"

namespace oquz::host::testing {

class Probe : public Program {
 public:
  using Body = std::function<void(Probe&, Params)>;

  Probe(Runtime& runtime, std::vector<std::size_t> sizes, Body body)
      : Program(runtime), sizes_(std::move(sizes)), body_(std::move(body)) {
    storage.fill(' ');
  }

  std::span<const std::size_t> parameter_sizes() const override { return sizes_; }
  void main(Params params) override {
    ++calls;
    if (body_) body_(*this, params);
  }
  void alternate_entry() override { ++alternate_entries; }

  using Program::set_return_code;

  // Working storage: a counter with initial value zero and an area without
  // an initial value of its own (spaces).
  int calls = 0;
  int alternate_entries = 0;
  std::array<char, 6> storage{};
  CallSite site{"CALLEE"};

 private:
  std::vector<std::size_t> sizes_;
  Body body_;
};

// A runtime on a fixed clock, with counters of how many program objects
// each name made.
struct HostFixture {
  FixedClock clock{"20261226", "10300000"};
  PathMapper paths{DriveMap{"/nonexistent-installation", {}, 'C'}};
  Runtime runtime{clock, paths};
  std::map<std::string, int> made;

  void add(const std::string& name, Probe::Body body, std::vector<std::size_t> sizes = {},
           bool module_program = true) {
    made[name] = 0;  // counted from the program's own thread without changing the map
    runtime.register_program(
        name,
        [this, name, body, sizes](Runtime& rt) {
          ++made.at(name);
          return std::make_unique<Probe>(rt, sizes, body);
        },
        module_program);
  }

  Probe* probe(std::string_view name) { return static_cast<Probe*>(runtime.find_initialised(name)); }
};

}  // namespace oquz::host::testing
