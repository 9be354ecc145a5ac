// A whole installation for the incentive run: the record manager in a fresh
// folder, every program registered as a run of the command line has them
// (posting parameters from a [posting] table), the file dictionary and the
// change-log file in the store, a fixed clock and a common area for the
// processing date 30 November 2026 with the first change log on. The sample
// day's records come from the shared incentive data.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common_area.hpp"
#include "core/encoding.hpp"
#include "host/clock.hpp"
#include "host/path_mapper.hpp"
#include "host/retry.hpp"
#include "host/runtime.hpp"
#include "programs/registry.hpp"
#include "recman/record_manager.hpp"
#include "report/spool_records.hpp"
#include "suite/common_area_builder.hpp"
#include "suite/settings.hpp"
#include "support/incentive_data.hpp"
#include "support/temp_dir.hpp"

namespace oquz::programs::testing {

namespace data = oquz::testing::incentive;

inline constexpr std::string_view kPostingTable =
    "\n[posting]\n"
    "code = \"0007\"\n"
    "entry_type = \"I\"\n"
    "origin_1 = \"AHO\"\n"
    "origin_2 = \"INC\"\n"
    "extra_code = \"X01\"\n"
    "extra_number_1 = \"12\"\n"
    "extra_number_2 = \"34567\"\n"
    "text = \"INCENTIVO NOVIEMBRE\"\n";

// Bytes from hexadecimal digits, for packed fields of expected records.
inline std::string hex(std::string_view digits) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(digits.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}
inline std::string sp(std::size_t n) { return std::string(n, ' '); }

class IncentiveRunTest : public ::testing::Test {
 protected:
  explicit IncentiveRunTest(bool posting = true)
      : root_(oquz::testing::make_temp_folder("oquz_incentive")),
        settings_(suite::parse_settings(suite::default_settings_text() + (posting ? std::string(kPostingTable) : ""),
                                        root_)),
        paths_(host::DriveMap{root_, settings_.drives}) {
    store_ = std::make_unique<recman::RecordManager>(root_ / "store.db", paths_);
    make_runtime();
    data::Loader(*store_, settings_).write_dictionary();
    const std::vector<suite::CommonAreaValue> values{{"CA-PROCESS-DATE", "20261130", ""},
                                                     {"CA-CHANGE-LOG-SWITCH", "1", ""}};
    common_ = suite::build_common_area(settings_, clock_, values);
  }

  ~IncentiveRunTest() override {
    runtime_.reset();
    services_.reset();
    store_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // A new process: every program loaded afresh.
  void make_runtime() {
    runtime_.reset();
    runtime_ = std::make_unique<host::Runtime>(clock_, paths_);
    runtime_->set_waiter(waiter_);
    runtime_->set_retry_policy(host::RetryPolicy{std::chrono::milliseconds(1), std::chrono::milliseconds(2),
                                                 std::chrono::milliseconds(20)});
    services_ = register_all(*runtime_, *store_, settings_);
  }

  void load(std::string_view code, const std::vector<std::string>& records) {
    data::Loader(*store_, settings_).load(code, records);
  }

  std::int32_t run() {
    const std::array<Area, 1> args{Area(common_)};
    const std::int32_t code = runtime_->run("OQUZT06A", host::Params(args));
    services_->log().flush();
    return code;
  }

  void set(core::Field field, std::string_view text) { core::write_text(core::at(Area(common_), field), text); }
  std::string get(core::Field field) const { return std::string(core::read_text(core::at(ConstArea(common_), field))); }

  // Every record of the file at PATH (original form), in the order of key 0;
  // none when the file does not exist.
  std::vector<std::string> records_at(std::string path) {
    path.resize(44, ' ');
    std::vector<std::string> out;
    const auto mapped = paths_.map(ConstArea(path.data(), path.size()));
    if (!mapped || !store_->exists(mapped->canonical)) return out;
    EXPECT_EQ(store_->for_each_record(mapped->canonical, 0,
                                      [&](ConstArea r) {
                                        out.emplace_back(r.data(), r.size());
                                        return true;
                                      }),
              recman::Status::kOk);
    return out;
  }
  std::vector<std::string> records(std::string_view code) { return records_at(data::file_path(settings_, code)); }

  // The spool lines of the last run of OQUZT06A in the common area's
  // environment.
  std::vector<std::string> spool_lines() {
    std::string line_file;
    for (const std::string& header : records("SGIXA01")) {
      const ConstArea h(header);
      if (core::read_text(core::at(h, report::SpoolHeaderRecord::kProgramId)) == "OQUZT06A" &&
          core::read_text(core::at(h, report::SpoolHeaderRecord::kEnvironment)) == get(core::ca::kEnvironment)) {
        line_file = std::string(core::read_text(core::at(h, report::SpoolHeaderRecord::kLineFilePath)));
      }
    }
    if (line_file.empty()) return {};
    return records_at(line_file);
  }

  // The lines of the run's text files in the user's report folder (every
  // file's lines, files in name order).
  std::vector<std::string> text_lines() {
    std::vector<std::string> lines;
    const std::filesystem::path folder = root_ / "drives" / "C" / "TARQ" / "TEXTOS" / "00000001";
    if (!std::filesystem::exists(folder)) return lines;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    return lines;
  }

  // The sample day's records (SampleDay), ACCOUNTS, PARAMETERS and
  // BALANCES instead of its own where given.
  void load_sample_day(const std::vector<data::Account>* accounts = nullptr,
                       const std::vector<std::string>* parameters = nullptr,
                       const std::vector<std::string>* balances = nullptr);

  // A fault on the next COUNT calls of OPERATION on CODE's file.
  void fault(std::string_view code, std::uint16_t operation, recman::Status status, int count = 1) {
    store_->inject_fault(recman::FaultRule{std::string(code) + ".DAT", operation, status, count});
  }

  std::filesystem::path root_;
  suite::Settings settings_;
  host::FixedClock clock_{"20261201", "08150000"};
  host::PathMapper paths_;
  host::FakeWaiter waiter_;
  std::unique_ptr<recman::RecordManager> store_;
  std::unique_ptr<host::Runtime> runtime_;
  std::shared_ptr<suite::SuiteServices> services_;
  std::vector<char> common_;
};

// The sample day: two offices, products 101 and 102 with parameters, 103
// without. A1 a balance credit; A2 an opening and a balance credit; A3 a
// fall; A4 a zero credit; A5 a balance credit under the second group; A6
// excluded; A7 of the product without parameters. Office 001 is in the
// office file, 002 is not.
struct SampleDay {
  static std::string key(std::string_view office, std::string_view product, std::string_view number) {
    return data::account_key(office, product, "000", number);
  }
  inline static const std::string a1 = key("001", "101", "00000011");
  inline static const std::string a2 = key("001", "101", "00000022");
  inline static const std::string a3 = key("002", "101", "00000033");
  inline static const std::string a4 = key("002", "102", "00000044");
  inline static const std::string a5 = key("002", "102", "00000055");
  inline static const std::string a6 = key("002", "102", "00000066");
  inline static const std::string a7 = key("002", "103", "00000077");

  static std::vector<data::Account> accounts() {
    std::vector<data::Account> out;
    out.push_back({.key = a1, .name = "ANA PEREZ", .kind = '0', .balance = "1000.00"});
    out.push_back({.key = a2, .name = "LUIS GOMEZ", .opening_date = 20260915, .kind = '1', .balance = "500.00"});
    out.push_back({.key = a3, .name = "EVA RUIZ", .kind = '2', .balance = "2000.00"});
    out.push_back({.key = a4, .name = "JUAN DIAZ", .kind = '3', .balance = "700.00"});
    out.push_back({.key = a5, .name = "SARA LEON", .kind = '0', .balance = "100.00"});
    out.push_back({.key = a6, .name = "EXCLUIDA", .exclusion_date = "99999999"});
    out.push_back({.key = a7, .name = "SIN PARAMETROS"});
    return out;
  }

  static std::vector<std::string> parameters() {
    return {data::parameters({.key = "0001101000", .start_date = 20260101, .increase_percentage = "10.00", .term = 12}),
            data::parameters({.key = "0001102000", .start_date = 20260301, .increase_percentage = "5.00", .term = 6,
                              .incentive_account = "0001IN000000000000000000005102"})};
  }
  static std::vector<std::string> products() {
    return {data::product("0001101000", 'S'),
            data::product("0001102000", ' ', "0001AH00000000000000000000220A"),
            data::product("0001103000", ' ')};
  }
  static std::vector<std::string> balances() {
    return {data::balance(a1, 20261001, "1000.00", "1000.00"), data::balance(a3, 20261001, "2000.00", "2000.00"),
            data::balance(a4, 20261001, "700.00", "700.00"), data::balance(a5, 20261001, "100.00", "90.00")};
  }
  static std::vector<std::string> movements() {
    return {data::movement(a1, 20260915, "01", "5.00", "90000003"), data::movement(a1, 20261001, "01", "31.00"),
            data::movement(a1, 20261021, "02", "31.00", "90000002"), data::movement(a1, 20261105, "01", "7.00"),
            data::movement(a2, 20260915, "05", "500.00"), data::movement(a3, 20261016, "02", "310.00")};
  }
};

inline void IncentiveRunTest::load_sample_day(const std::vector<data::Account>* accounts,
                                              const std::vector<std::string>* parameters,
                                              const std::vector<std::string>* balances) {
  const std::vector<data::Account> list = accounts != nullptr ? *accounts : SampleDay::accounts();
  std::vector<std::string> drivers, savings;
  for (const data::Account& account : list) {
    drivers.push_back(data::incentive_account(account.key));
    savings.push_back(data::savings_account(account));
  }
  load("OQUZA05", drivers);
  load("OBRUA02", savings);
  load("OQUZA04", parameters != nullptr ? *parameters : SampleDay::parameters());
  load("OBRUA01", SampleDay::products());
  load("OQUZA06", balances != nullptr ? *balances : SampleDay::balances());
  load("OBRUA04", SampleDay::movements());
  load("SVEBA05", {data::office("0001", "001", "OFICINA CENTRAL", "P01")});
}

}  // namespace oquz::programs::testing
