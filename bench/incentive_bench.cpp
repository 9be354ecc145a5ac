// The incentive run OQUZT06A over a whole installation against its floor:
// the same records read and written (the spool lines included) straight
// through the record manager in one transaction. Each account has twelve
// months of savings movements and is credited. Reported per size: the run's
// time (the benchmark's time), the floor's, their ratio (goal: at most 1.5),
// the run with a process log that does nothing (its receivers take each
// record and neither format, keep nor write it) and the process log's share,
// and the peak memory a run adds (a child process per measurement; goal:
// flat across sizes).
//
// Sizes from the environment (defaults in brackets): OQUZ_BENCH_ACCOUNTS
// [100000] and OQUZ_BENCH_SMALL_ACCOUNTS [10000] accounts; OQUZ_BENCH_DIR
// names the folder for the stores (a fresh temporary one by default).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/incentive_data.hpp"
#include "bench_support.hpp"
#include "core/common_area.hpp"
#include "host/clock.hpp"
#include "host/path_mapper.hpp"
#include "host/runtime.hpp"
#include "programs/registry.hpp"
#include "recman/record_manager.hpp"
#include "suite/common_area_builder.hpp"
#include "suite/settings.hpp"

namespace {

using oquz::bench::setting;
namespace fs = std::filesystem;
namespace data = oquz::testing::incentive;
using oquz::Area;
using oquz::ConstArea;
using oquz::recman::RecordManager;
using oquz::recman::Status;

// Appended to the default settings text both in the oquz.toml of the template and in settings_of,
// so the settings parsed from memory for a run and those in its folder are the same.
constexpr std::string_view kPosting =
    "\n[posting]\ncode = \"0007\"\nentry_type = \"I\"\norigin_1 = \"AHO\"\norigin_2 = \"INC\"\n"
    "extra_code = \"X01\"\nextra_number_1 = \"12\"\nextra_number_2 = \"34567\"\ntext = \"INCENTIVO\"\n";

fs::path bench_folder() { return oquz::bench::bench_folder("incentive"); }

// Parses the text held in memory, not the oquz.toml under ROOT; ROOT is only handed on to the
// parser.
oquz::suite::Settings settings_of(const fs::path& root) {
  return oquz::suite::parse_settings(oquz::suite::default_settings_text() + std::string(kPosting), root);
}

// Even accounts go under "001" and odd ones under "002". The number keeps eight digits while n is
// below 90000000: n = 3 gives "002", "101", "000" and "10000003".
std::string account_key(std::size_t n) {
  return data::account_key(n % 2 == 0 ? "001" : "002", "101", "000", std::to_string(10000000 + n));
}

// An installation of ACCOUNTS accounts, made once per size and copied for
// every run (a run credits its accounts for good).
fs::path template_installation(std::size_t accounts) {
  static std::map<std::size_t, fs::path> made;
  // The map remembers the folder of each size, so a second call for the same size builds nothing.
  if (auto it = made.find(accounts); it != made.end()) return it->second;
  const fs::path root = bench_folder() / ("template-" + std::to_string(accounts));
  // Clears what an earlier process may have left when OQUZ_BENCH_DIR names a lasting folder.
  fs::remove_all(root);
  fs::create_directories(root / "log");
  std::ofstream(root / "oquz.toml") << oquz::suite::default_settings_text() << kPosting;
  const oquz::suite::Settings settings = settings_of(root);
  oquz::host::PathMapper paths(oquz::host::DriveMap{root, settings.drives});
  {
    // The inner block ends the store's life before the folder is handed out, so working_copy
    // copies files that no open store is still writing.
    RecordManager store(root / "store.db", paths);
    data::Loader loader(store, settings);
    loader.write_dictionary();
    std::vector<std::string> drivers, savings, balances, movements;
    for (std::size_t n = 0; n < accounts; ++n) {
      const std::string key = account_key(n);
      drivers.push_back(data::incentive_account(key));
      // The kind runs through '0' to '3' in turn: account 6 gets '2'.
      savings.push_back(data::savings_account({.key = key, .kind = static_cast<char>('0' + n % 4)}));
      balances.push_back(data::balance(key, 20261001, "100.00", "90.00"));
      for (std::uint32_t month : {202512u, 202601u, 202602u, 202603u, 202604u, 202605u, 202606u, 202607u, 202608u,
                                  202609u, 202610u, 202611u}) {
        // One movement on day 15 of each month from December 2025 to November 2026: 202512 becomes
        // 20251215. At 100000 accounts this makes 1200000 records, all held in memory until they
        // are loaded.
        movements.push_back(data::movement(key, month * 100 + 15, "01", "10.00"));
      }
    }
    loader.load("OQUZA05", drivers);
    loader.load("OBRUA02", savings);
    loader.load("OQUZA06", balances);
    loader.load("OBRUA04", movements);
    // One parameter record and one product record serve all accounts; Floor::run looks both up
    // under the same ten characters.
    loader.load("OQUZA04", {data::parameters({.key = "0001101000"})});
    loader.load("OBRUA01", {data::product("0001101000", 'S')});
  }
  // Noted only after the load has succeeded, so a build that throws is not taken for a finished
  // template later.
  made[accounts] = root;
  return root;
}

// A fresh copy of the template for one run.
fs::path working_copy(std::size_t accounts) {
  const fs::path root = bench_folder() / "work";
  fs::remove_all(root);
  fs::copy(template_installation(accounts), root, fs::copy_options::recursive);
  return root;
}

// One whole run of OQUZT06A at ROOT, with a process log that does nothing
// when SILENT_LOG; answers the seconds it took.
double incentive_run(const fs::path& root, bool silent_log = false) {
  const oquz::suite::Settings settings = settings_of(root);
  oquz::host::PathMapper paths(oquz::host::DriveMap{root, settings.drives});
  oquz::host::FixedClock clock("20261201", "08150000");
  RecordManager store(root / "store.db", paths);
  auto runtime = std::make_unique<oquz::host::Runtime>(clock, paths);
  auto services = oquz::programs::register_all(*runtime, store, settings);
  services->log().keep_process_lines(!silent_log);
  const std::vector<oquz::suite::CommonAreaValue> values{{"CA-PROCESS-DATE", "20261130", ""}};
  std::vector<char> common = oquz::suite::build_common_area(settings, clock, values);
  const std::array<Area, 1> args{Area(common)};
  const auto start = std::chrono::steady_clock::now();
  runtime->run("OQUZT06A", oquz::host::Params(args));
  services->log().flush();
  const auto end = std::chrono::steady_clock::now();
  if (!oquz::core::text_equals(oquz::core::at(ConstArea(common), oquz::core::ca::kErrorFlag), "0")) {
    throw std::runtime_error("the incentive run failed");
  }
  return std::chrono::duration<double>(end - start).count();
}

// The floor: what the run reads and writes for each account, straight
// through the record manager in one transaction.
class Floor {
 public:
  explicit Floor(const fs::path& root)
      : settings_(settings_of(root)), paths_(oquz::host::DriveMap{root, settings_.drives}),
        store_(root / "store.db", paths_) {}

  double run(std::size_t accounts) {
    // The measured time takes in opening the files, creating the spool file and both ends of the
    // transaction.
    const auto start = std::chrono::steady_clock::now();
    File driver = open("OQUZA05"), account = open("OBRUA02"), balance = open("OQUZA06"), movement = open("OBRUA04"),
         history = open("OQUZA07"), line = open("OBRUA06"), term = open("OBRUA05"), parameters = open("OQUZA04"),
         product = open("OBRUA01");
    std::string spool_path = "C:\\OQUZ\\DATOS\\FLOOR.DAT";
    // Paths go to the record manager as 44 characters padded with spaces.
    spool_path.resize(44, ' ');
    // The spool file has records of 318 bytes in pages of 4096, with a key of 12, which is what
    // the loop writes at the front of each spool line.
    File spool = open_path(spool_path, oquz::suite::single_key_create_spec(318, 4096, 12, false));
    transaction(19);
    // The size of each buffer matters: call passes it on as the data length.
    std::string driver_record(66, '0'), account_record(434, ' '), balance_record(113, ' '), movement_record(171, ' '),
        parameter_record(206, ' '), product_record(2155, ' ');
    parameter_record.replace(0, 10, "0001101000");
    product_record.replace(0, 10, "0001101000");
    call(5, parameters, parameter_record, 0);
    call(5, product, product_record, 0);
    // The operation is 9 for the first driver record and 6 for each later one. The file's position
    // block carries the place from one pass to the next, and a pass that gets no record stops the
    // benchmark.
    std::uint16_t op = 9;
    for (std::size_t n = 0; n < accounts; ++n, op = 6) {
      if (call(op, driver, driver_record, 0) != Status::kOk) throw std::runtime_error("floor: driver");
      // The first 21 bytes of a driver record are the account's key. Copied to the front of the
      // other records they select the same account there, because call hands over one buffer as
      // both data and key.
      account_record.replace(0, 21, driver_record, 0, 21);
      call(5, account, account_record, 0);
      call(5, driver, driver_record, 0);
      balance_record.replace(0, 21, driver_record, 0, 21);
      call(5, balance, balance_record, 0);
      movement_record.replace(0, 21, driver_record, 0, 21);
      // The rest of the movement key is also 21 characters, a date of 8 and 13 zeros, so the
      // replacement leaves the record's size as it was.
      movement_record.replace(21, 21, "20261001" + std::string(13, '0'));
      call(9, movement, movement_record, 0);
      call(6, movement, movement_record, 0);
      std::string written = movement_record;
      // Dated 20261101, a day on which the template has no movement, since all of those fall on
      // day 15.
      written.replace(21, 21, "202611010000000100001");
      insert(movement, written);
      std::string history_record(97, '0');
      history_record.replace(0, 21, driver_record, 0, 21);
      insert(history, history_record);
      std::string line_record(129, '0');
      line_record.replace(0, 21, driver_record, 0, 21);
      insert(line, line_record);
      std::string term_record(150, '0');
      term_record.replace(0, 21, driver_record, 0, 21);
      insert(term, term_record);
      // The account and balance records go back just as they were read; only the cost of the call
      // is of interest here.
      call(3, account, account_record, 0);
      call(3, balance, balance_record, 0);
      std::string spool_line(318, ' ');
      // Adding 100000000 and dropping the first digit pads n to eight digits: 42 becomes
      // "00000042", and with "0000" behind it a key of 12 characters that differs for each
      // account.
      const std::string number = std::to_string(100000000 + n);
      spool_line.replace(0, 12, number.substr(1) + "0000");
      insert(spool, spool_line);
    }
    transaction(20);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  // The caller keeps this block for the record manager and must pass the same one in every call on
  // that file.
  struct File {
    std::array<char, oquz::recman::kPositionBlockSize> position{};
  };

  // The code must be one that the registry knows, since the definition found is dereferenced
  // directly.
  File open(std::string_view code) {
    const oquz::programs::FileDefinition* file = oquz::programs::find_file(code);
    return open_path(data::file_path(settings_, code), oquz::programs::create_spec(*file));
  }
  File open_path(std::string path, std::string create_spec) {
    File file;
    // Key number -1 leaves an existing file alone, which is the normal case for the template's
    // files. The answer is therefore dropped, and a file that really could not be made shows up in
    // the open below.
    std::uint16_t length = static_cast<std::uint16_t>(create_spec.size());
    (void)store_.call(14, file.position, Area(create_spec), length, Area(path), -1);
    std::string owner(9, ' ');
    if (store_.call(0, file.position, Area(owner), length, Area(path), 0) != Status::kOk) {
      throw std::runtime_error("floor: open");
    }
    return file;
  }
  Status call(std::uint16_t op, File& file, std::string& record, std::int16_t key_number) {
    std::uint16_t length = static_cast<std::uint16_t>(record.size());
    return store_.call(op, file.position, Area(record), length, Area(record), key_number);
  }
  void insert(File& file, std::string& record) {
    if (call(2, file, record, 0) != Status::kOk) throw std::runtime_error("floor: insert");
  }
  void transaction(std::uint16_t op) {
    // Beginning and ending a transaction concern no single file, so an empty position block and a
    // dummy buffer stand in.
    std::array<char, oquz::recman::kPositionBlockSize> none{};
    std::string nothing(1, ' ');
    std::uint16_t zero = 0;
    (void)store_.call(op, none, Area(nothing), zero, Area(nothing), 0);
  }

  // The order of these members matters: the paths are built from the settings and the store from
  // the paths.
  oquz::suite::Settings settings_;
  oquz::host::PathMapper paths_;
  RecordManager store_;
};

long resident_kb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  // The second field of statm counts resident pages: with pages of 4096 bytes, 500 of them give
  // 2000 KB.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The memory one run adds: in a child process, the peak resident size at
// the end of the run less the resident size at its start.
long peak_growth_kb(const fs::path& root) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  // Resource usage starts afresh in a forked child, so the peaks of the template's building and of
  // earlier runs in the parent do not count. A failed fork takes the parent's path and ends in -1.
  if (pid == 0) {
    ::close(fds[0]);
    const long before = resident_kb();
    // Stays -1 when the run throws, and the parent receives that as the answer.
    long growth = -1;
    try {
      incentive_run(root);
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      // On Linux ru_maxrss is in kilobytes, the same unit as resident_kb.
      growth = usage.ru_maxrss - before;
    } catch (...) {
    }
    (void)!::write(fds[1], &growth, sizeof growth);
    ::_exit(0);
  }
  ::close(fds[1]);
  long growth = -1;
  // The parent has closed its own write end by now, so a child that dies without answering gives
  // end of file here instead of a wait without end.
  if (::read(fds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  ::close(fds[0]);
  ::waitpid(pid, nullptr, 0);
  return growth;
}

void BM_IncentiveRun(benchmark::State& state) {
  const auto accounts = static_cast<std::size_t>(state.range(0));
  template_installation(accounts);
  double run = 0, floor = 0, silent = 0;
  long memory = 0;
  for (auto _ : state) {
    run = incentive_run(working_copy(accounts));
    state.SetIterationTime(run);
    floor = Floor(working_copy(accounts)).run(accounts);
    silent = incentive_run(working_copy(accounts), true);
    memory = peak_growth_kb(working_copy(accounts));
  }
  state.counters["accounts"] = static_cast<double>(accounts);
  state.counters["run_s"] = run;
  state.counters["floor_s"] = floor;
  state.counters["ratio"] = floor > 0 ? run / floor : 0;
  state.counters["log_silent_s"] = silent;
  state.counters["log_share"] = run > 0 ? (run - silent) / run : 0;
  state.counters["peak_growth_kb"] = static_cast<double>(memory);
}

// The sizes are read from the environment while static objects are set up, before main starts.
// With manual time the report shows what SetIterationTime was given, so copying, floor and memory
// runs stay out of it.
BENCHMARK(BM_IncentiveRun)
    ->Arg(static_cast<std::int64_t>(setting("OQUZ_BENCH_SMALL_ACCOUNTS", 10000)))
    ->Arg(static_cast<std::int64_t>(setting("OQUZ_BENCH_ACCOUNTS", 100000)))
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
