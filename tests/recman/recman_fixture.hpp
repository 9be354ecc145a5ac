// Shared test scaffolding of the record manager: a fresh installation folder
// per test, create specifications built from a small key table, and the
// nine-argument call sent through the host to "_BTRV".
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/encoding.hpp"
#include "host/clock.hpp"
#include "host/path_mapper.hpp"
#include "host/temp_dir.hpp"
#include "host/runtime.hpp"
#include "recman/btrv.hpp"
#include "recman/entry.hpp"
#include "recman/record_manager.hpp"

namespace oquz::recman::test {

using host::testing::TempDir;

struct Segment {
  std::uint16_t position;
  std::uint16_t length;
  std::uint16_t flags;
};

// A create specification: the file part and one 16-byte part per segment,
// reserved bytes holding the character "0".
inline std::string make_spec(std::uint16_t record_length, std::uint16_t page_size, std::uint16_t key_count,
                             const std::vector<Segment>& segments) {
  std::string file_spec(16 * (1 + segments.size()), '0');
  const Area area(file_spec);
  core::write_u16(area.subspan(0, 2), record_length);
  core::write_u16(area.subspan(2, 2), page_size);
  core::write_u16(area.subspan(4, 2), key_count);
  core::write_u16(area.subspan(10, 2), 32);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const Area part = area.subspan(16 * (i + 1), 16);
    core::write_u16(part.subspan(0, 2), segments[i].position);
    core::write_u16(part.subspan(2, 2), segments[i].length);
    core::write_u16(part.subspan(4, 2), segments[i].flags);
  }
  return file_spec;
}

using Block = std::array<char, kPositionBlockSize>;

inline Block blank_block() {
  Block block;
  block.fill(' ');
  return block;
}

// A program that only sends record-manager calls.
class Caller final : public host::Program {
 public:
  using host::Program::Program;
  std::span<const std::size_t> parameter_sizes() const override { return {}; }
  void main(host::Params) override {}
};

struct Reply {
  Status status;
  std::string data;        // the data buffer after the call
  std::string key;         // the key buffer after the call
  std::uint16_t length;    // the data length after the call
};

// One installation: its store, the host with "_BTRV" registered, a caller.
class Installation {
 public:
  explicit Installation(const std::filesystem::path& root)
      : paths_(host::DriveMap{root, {}}),
        manager_(std::make_unique<RecordManager>(root / "store.db", paths_)),
        runtime_(clock_, paths_),
        caller_(runtime_) {
    register_record_manager(runtime_, *manager_);
  }

  RecordManager& manager() { return *manager_; }
  host::Runtime& runtime() { return runtime_; }
  const host::PathMapper& paths() const { return paths_; }

  // The nine-argument call through the host, with buffers of exactly the
  // sizes given.
  Reply call(std::uint16_t operation, Block& block, std::string data, std::uint16_t length, std::string key,
             std::int16_t key_number) {
    std::array<char, 15> client_area{};
    std::array<char, 2> client_word{};
    BtrvArgs args{operation, std::span<char, kPositionBlockSize>(block), Area(data), length, Area(key), key_number,
                  std::span<char, 15>(client_area), std::span<char, 2>(client_word)};
    const Status status = btrv(caller_, site_, args);
    return Reply{status, data, key, args.data_length};
  }

  static std::string path_field(const std::string& path, std::size_t width = 44) {
    std::string field = path;
    field.resize(width, ' ');
    return field;
  }

  Status create(const std::string& path, const std::string& file_spec, std::int16_t mode = 0) {
    Block scratch = blank_block();
    return call(14, scratch, file_spec, static_cast<std::uint16_t>(file_spec.size()), path_field(path), mode).status;
  }
  Status open(Block& block, const std::string& path, std::int16_t mode = 0) {
    return call(0, block, "OWNERNAME", 9, path_field(path), mode).status;
  }
  Status close(Block& block) { return call(1, block, "OWNERNAME", 9, path_field(""), 0).status; }
  // An insert with the record as data and key buffer.
  Status insert(Block& block, const std::string& record, std::int16_t key_number = 0) {
    return call(2, block, record, static_cast<std::uint16_t>(record.size()), record, key_number).status;
  }
  Status update(Block& block, const std::string& record, std::int16_t key_number = 0) {
    return call(3, block, record, static_cast<std::uint16_t>(record.size()), record, key_number).status;
  }
  Status erase(Block& block) { return call(4, block, "", 0, "", 0).status; }
  // A get with a data buffer of the record length and the key given.
  Reply get(std::uint16_t operation, Block& block, std::uint16_t record_length, std::string key,
            std::int16_t key_number = 0) {
    return call(operation, block, std::string(record_length, '.'), record_length, std::move(key), key_number);
  }
  Status transaction(std::uint16_t operation) {
    Block scratch = blank_block();
    return call(operation, scratch, "", 0, "", 0).status;
  }

 private:
  host::PathMapper paths_;
  host::FixedClock clock_{"20261226", "12000000"};
  std::unique_ptr<RecordManager> manager_;
  host::Runtime runtime_;
  Caller caller_;
  host::CallSite site_{"_BTRV"};
};

// The file most tests use: 8-byte records, key 0 the first 3 bytes (unique,
// modifiable), key 1 bytes 4-5 (duplicates, modifiable), key 2 bytes 6-8
// (unique, not modifiable).
inline constexpr std::uint16_t kLength = 8;
inline std::string sample_spec() {
  return make_spec(kLength, 512, 3, {{1, 3, 2}, {4, 2, 3}, {6, 3, 0}});
}

}  // namespace oquz::recman::test
