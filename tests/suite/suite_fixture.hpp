// A fresh installation folder per test with the stand-ins registered on a
// runtime, a fixed clock, a catalogue held in memory and a recording
// record-manager entry "_BTRV" that answers the statuses a test queues.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "host/clock.hpp"
#include "host/path_mapper.hpp"
#include "host/runtime.hpp"
#include "recman/status.hpp"
#include "suite/settings.hpp"
#include "suite/stand_ins.hpp"
#include "support/temp_dir.hpp"

namespace oquz::suite::testing {

using oquz::testing::TempDir;

inline std::string read_file(const std::filesystem::path& file) { return oquz::testing::read_bytes(file); }

inline Area area(std::string& text) { return Area(text.data(), text.size()); }
inline Area area(std::vector<char>& bytes) { return Area(bytes.data(), bytes.size()); }

// One call that reached "_BTRV".
struct BtrvCall {
  std::uint16_t operation;
  std::int16_t key_number;
  std::string data;  // the data buffer, DATA-LENGTH bytes (at most the buffer)
  std::string key;   // the key buffer up to its trailing spaces
};

class RecordingBtrv final : public host::Program {
 public:
  RecordingBtrv(host::Runtime& runtime, std::vector<BtrvCall>& calls, std::deque<recman::Status>& answers)
      : host::Program(runtime), calls_(calls), answers_(answers) {}
  std::span<const std::size_t> parameter_sizes() const override { return kSizes; }
  void main(host::Params p) override {
    const std::size_t length = std::min<std::size_t>(core::read_u16(p[4]), p[3].size());
    std::string key(p[5].data(), p[5].size());
    key.erase(key.find_last_not_of(' ') + 1);
    calls_.push_back({core::read_u16(p[0]), core::read_i16(p[6]), std::string(p[3].data(), length), key});
    recman::Status status = recman::Status::kOk;
    if (!answers_.empty()) {
      status = answers_.front();
      answers_.pop_front();
    }
    core::write_u16(p[1], static_cast<std::uint16_t>(status));
  }

 private:
  static constexpr std::array<std::size_t, 9> kSizes{2, 2, 128, 0, 2, 0, 2, 15, 2};
  std::vector<BtrvCall>& calls_;
  std::deque<recman::Status>& answers_;
};

class SuiteFixture : public ::testing::Test {
 protected:
  // SETTINGS: the text of oquz.toml; empty, the defaults of a new installation.
  explicit SuiteFixture(std::string_view settings_text = "") {
    settings = parse_settings(settings_text.empty() ? default_settings_text() : std::string(settings_text), dir.path());
    StandInContext context;
    context.settings = &settings;
    context.catalogue.exists = [this](const std::string& canonical) { return catalogue.count(canonical) > 0; };
    context.catalogue.remove = [this](const std::string& canonical) { return catalogue.erase(canonical) > 0; };
    context.files.push_back(SuiteFile{"OQUZA11", 36, 1024, single_key_create_spec(36, 1024, 7, false)});
    services = register_stand_ins(runtime, std::move(context));
    runtime.register_program(
        "_BTRV", [this](host::Runtime& rt) { return std::make_unique<RecordingBtrv>(rt, btrv_calls, answers); },
        false);
  }

  std::int32_t run(std::string_view name, std::initializer_list<Area> args) {
    std::vector<Area> list(args);
    return runtime.run(name, host::Params(list));
  }

  std::vector<char> common = core::ca::make_blank();
  TempDir dir;
  host::FixedClock clock{"20261226", "10203040"};
  host::PathMapper paths{host::DriveMap{dir.path(), {}, 'C'}};
  host::Runtime runtime{clock, paths};
  Settings settings;
  std::set<std::string> catalogue;
  std::vector<BtrvCall> btrv_calls;
  std::deque<recman::Status> answers;
  std::shared_ptr<SuiteServices> services;
};

}  // namespace oquz::suite::testing
