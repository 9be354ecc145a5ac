// A fresh installation per test for the file programs: the real record
// manager in a temporary folder, the module's programs of this layer, and
// recording stand-ins for the suite's programs they call (the dictionary
// answers from a table; the error report, the process log, QUITA and the
// creators note every call), so that a test sees exactly what was called,
// with which arguments, in which order. The record manager's entry "_BTRV"
// is noted too (in the trace and in btrv_calls_) before it runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/area.hpp"
#include "host/clock.hpp"
#include "host/path_mapper.hpp"
#include "host/retry.hpp"
#include "host/runtime.hpp"
#include "programs/file_programs/file_table.hpp"
#include "recman/record_manager.hpp"

namespace oquz::programs::testing {

struct ErrorReport {
  std::string label;
  std::uint16_t operation;
  std::uint16_t status;
  bool operator==(const ErrorReport&) const = default;
};

struct CleanCall {
  std::uint32_t length;
  std::string text;  // the field as QUITA received it (its first LENGTH bytes)
};

// One call of the record manager, as the calling program sent it; DATA and
// KEY say which area was passed (compare with the caller's areas).
struct BtrvCall {
  std::uint16_t operation;
  std::int16_t key_number;
  const char* data;
  const char* key;
  std::size_t key_size;
  std::uint16_t status;  // the answer
  std::string data_sent;  // the data buffer's first data-length bytes on the way in
};

struct CreateCall {
  std::string program;  // OMYZR01 or SVEBR776
  std::string caller, name, path;
  std::uint16_t record_length, page_size;
};

// The parameters of one access call, owned by the test (the caller).
struct Access {
  Access(std::size_t record_size, std::vector<std::size_t> key_sizes = {});

  void set(std::string_view op, std::string_view key_number = "0000", std::string_view mode = "000");
  std::string status() const { return {status_.begin(), status_.end()}; }
  std::string op() const { return {op_.begin(), op_.end()}; }
  std::string key_number() const { return {key_number_.begin(), key_number_.end()}; }
  std::string mode() const { return {mode_.begin(), mode_.end()}; }
  std::string text() const { return {record.begin(), record.end()}; }
  // The record's leading bytes := TEXT, the rest unchanged.
  void put(std::string_view text, std::size_t offset = 0);
  std::vector<Area> params(Area common);

  std::vector<char> op_, record, status_, key_number_, mode_;
  std::vector<std::vector<char>> keys;
};

class FileProgramsTest : public ::testing::Test {
 protected:
  FileProgramsTest();
  ~FileProgramsTest() override;

  // Enters PROGRAM with ACCESS as a run of its own; the file program keeps
  // its state from one run to the next, as it stays loaded.
  std::int32_t call(std::string_view program, Access& access);
  // An access call of the program's own record and key-buffer sizes.
  Access access_for(std::string_view program) const;
  // The dictionary's path of CODE's file and its last part, for faults.
  static std::string path_of(std::string_view code);
  static std::string file_part(std::string_view code) { return std::string(code) + ".DAT"; }
  void fault(std::string_view code, std::uint16_t operation, recman::Status status, int count = 1);
  bool file_exists(std::string_view code);
  // The names of the suite's programs called since the last clear, in order.
  std::vector<std::string> take_trace();
  std::size_t count_in_trace(std::string_view name) const;
  // The operations sent to the record manager since the last clear, in order.
  std::vector<std::uint16_t> take_operations();

  // Expects the three fields a file program hands back after every call.
  static void expect_fields_handed_back(const Access& access);

  std::filesystem::path root_;
  host::FixedClock clock_{"20261226", "10300000"};
  host::PathMapper paths_;
  host::FakeWaiter waiter_;
  std::unique_ptr<recman::RecordManager> store_;
  std::unique_ptr<host::Runtime> runtime_;
  std::vector<char> common_;

  // What the recording stand-ins saw and answer.
  std::map<std::string, std::string> dictionary_;  // code -> 174-byte entry
  std::vector<std::string> trace_;
  std::vector<BtrvCall> btrv_calls_;
  std::vector<ErrorReport> reports_;
  std::vector<CleanCall> cleans_;
  std::vector<CreateCall> creates_;
  std::vector<std::string> process_logs_;   // 325-byte records sent to SVEBR974
  std::vector<std::string> skora_statuses_; // the status argument SKORA04 received
  std::string svebr776_result_ = "09";
  bool svebr776_clears_delegate_flag_ = false;
  std::function<void()> on_quita_;

  void set_dictionary_entry(std::string_view code, std::string_view path, std::uint16_t record_length,
                            std::uint16_t page_size);

 private:
  void register_stand_ins();
};

}  // namespace oquz::programs::testing
