// The read-only reports and the load over a generated day, against the
// definitive summary over the same movements and against their own floor:
// the same run with all of its writes inside one transaction (begun around
// the run by a program that calls the report). Every measurement runs in a
// child process on a fresh copy of the installation; reported: each run's
// time and peak resident size, and the ratios
//   oquzt14a_n / oquzt16a_r         (goal: at most 1)
//   oquzt13a / oquzt16a_d, load / oquzt16a_d   (goal: at most 2 each)
//   each read-only report / its floor           (goal: at most 1.2)
//
// Sizes from the environment (defaults in brackets): OQUZ_BENCH_MOVEMENTS
// [200000] accounting movements of one day over OQUZ_BENCH_DAY_ACCOUNTS
// [5000] accounts in two offices, and as many cash movements for the cash
// journal; OQUZ_BENCH_DIR names the folder for the installations (a fresh
// temporary one by default).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/accounting_day.hpp"
#include "cli/commands.hpp"
#include "bench_support.hpp"
#include "core/encoding.hpp"
#include "programs/cash_journal/cash_movement.hpp"

namespace {

using oquz::bench::setting;
namespace fs = std::filesystem;
namespace cli = oquz::cli;
namespace day = oquz::testing;
using oquz::Area;

fs::path bench_folder() { return oquz::bench::bench_folder("report"); }

// The command line in this process; its exit status. Output is discarded.
int oquz(std::vector<std::string> args, const fs::path& input = "/dev/null") {
  std::ifstream in(input, std::ios::binary);
  std::ostringstream out, err;
  args.insert(args.begin(), "oquz");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  const int status = cli::main_with(static_cast<int>(argv.size()), argv.data(), {in, out, err}, nullptr);
  if (status != 0) std::cerr << "oquz " << args[1] << " " << args[2] << ": " << err.str().substr(0, 500);
  return status;
}

// Movement I of a cash day: two offices, ten cashiers, in and out.
std::string cash_movement(std::size_t i) {
  using R = oquz::programs::CashMovementRecord;
  std::string bytes(R::kSize, ' ');
  const Area r(bytes);
  auto put = [&](oquz::core::Field field, std::string_view text) { oquz::core::write_text(oquz::core::at(r, field), text); };
  put(R::kCompany, "0001");
  put(R::kOffice, i % 2 == 0 ? "001" : "002");
  put(R::kDate, day::kAccountingDay);
  put(R::kCashier, "OPER000" + std::to_string(i / 2 % 10));
  put(R::kCurrency, "000");
  put(R::kClass, "002");
  put(R::kSubCode, "01");
  put(R::kInOut, i % 3 == 0 ? "2" : "1");
  put(R::kOperationCode, "000");
  put(R::kCreditReference, "0000000");
  put(R::kOperationType, "0201");
  put(R::kConcept, "0000");
  put(R::kInstrument, "3");
  put(R::kRefA, "0000");
  put(R::kSavingsOffice, "001");
  put(R::kClient, "00000000");
  std::string receipt = std::to_string(1'000'000 + i % 1'000'000).substr(1);
  put(R::kReceiptNumber, receipt);
  put(R::kRefB, receipt);
  put(R::kDescription, "DEPOSITO");
  put(R::kCheque, "0000000000");
  for (const oquz::core::Field& amount : R::kAmounts) oquz::core::write_packed(oquz::core::at(r, amount), 0, true);
  oquz::core::write_packed(oquz::core::at(r, R::kAmounts[0]), static_cast<std::int64_t>(100 + i % 10000), true);
  oquz::core::write_packed(oquz::core::at(r, R::kTrailingNumber), 0, false);
  return bytes;
}

struct Day {
  fs::path accounting_lines;  // the accounting movements, one hexadecimal record a line
  fs::path template_home;     // an installation with both days and the voucher counters loaded
};

const Day& generated_day() {
  static const Day made = [] {
    const std::size_t movements = setting("OQUZ_BENCH_MOVEMENTS", 200000);
    const int accounts = static_cast<int>(setting("OQUZ_BENCH_DAY_ACCOUNTS", 5000));
    Day d;
    d.accounting_lines = bench_folder() / "accounting.hex";
    const fs::path cash_lines = bench_folder() / "cash.hex", counters = bench_folder() / "counters.hex";
    {
      std::ofstream out(d.accounting_lines, std::ios::binary);
      for (std::size_t i = 0; i < movements; ++i) out << day::hex(day::accounting_movement(static_cast<int>(i), day::kAccountingDay, "0001", accounts)) << '\n';
      std::ofstream cash(cash_lines, std::ios::binary);
      for (std::size_t i = 0; i < movements; ++i) cash << day::hex(cash_movement(i)) << '\n';
      std::ofstream(counters, std::ios::binary) << day::hex(day::voucher_counter("001", 41)) << '\n'
                                                << day::hex(day::voucher_counter("002", 7)) << '\n';
    }
    d.template_home = bench_folder() / "template";
    fs::remove_all(d.template_home);
    const std::string home = d.template_home.string();
    if (oquz({"init", home}) != 0 || oquz({"-C", home, "load", "OQUZA09", "--hex"}, d.accounting_lines) != 0 ||
        oquz({"-C", home, "load", "OQUZA10", "--hex"}, cash_lines) != 0 ||
        oquz({"-C", home, "load", "FDULA06", "--hex"}, counters) != 0) {
      throw std::runtime_error("the generated day could not be installed");
    }
    return d;
  }();
  return made;
}

fs::path working_copy(const fs::path& from) {
  const fs::path root = bench_folder() / "work";
  fs::remove_all(root);
  fs::copy(from, root, fs::copy_options::recursive);
  return root;
}

// One run of NAME with ARGS on ROOT; with FLOOR, inside one transaction of
// the store that the command line holds around it (CA-TRANSACTION-SWITCH
// "2"), so that all of its writes commit once.
void run_report(const fs::path& root, const std::string& name, const std::vector<std::string>& args, bool floor) {
  cli::Installation installation(root);
  std::vector<std::string> overrides{std::string("CA-PROCESS-DATE=") + day::kAccountingDay};
  if (floor) overrides.emplace_back("CA-TRANSACTION-SWITCH=2");
  std::istringstream in;
  std::ostringstream out, err;
  const int status = cli::run_program(installation, name, args, overrides, false, {in, out, err});
  if (status != 0) throw std::runtime_error(name + " failed: " + err.str().substr(0, 500));
}

struct Measure {
  double seconds = -1;
  long peak_kb = -1;
};

// WORK in a child process: its time, and the child's peak resident size.
Measure in_child(const std::function<void()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    double seconds = -1;
    try {
      const auto start = std::chrono::steady_clock::now();
      work();
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } catch (const std::exception& error) {
      std::cerr << "report bench: " << error.what() << '\n';
    }
    (void)!::write(fds[1], &seconds, sizeof seconds);
    ::_exit(0);
  }
  ::close(fds[1]);
  Measure m;
  if (::read(fds[0], &m.seconds, sizeof m.seconds) != sizeof m.seconds) m.seconds = -1;
  ::close(fds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  m.peak_kb = usage.ru_maxrss;
  return m;
}

struct Report {
  const char* label;
  const char* name;
  std::vector<std::string> args;
};

void BM_ReportsAndLoad(benchmark::State& state) {
  const Day& d = generated_day();
  const std::string date = day::kAccountingDay;
  const std::vector<Report> reports{
      {"oquzt10a", "OQUZT10A", {date, date, "N", "N", "000"}},
      {"oquzt13a", "OQUZT13A", {date, "3", "00000000", "3", "00000000", "3", "00000000", " ", "N", " "}},
      {"oquzt14a_n", "OQUZT14A", {"N", "000", "00000000"}},
      {"oquzt14a_s", "OQUZT14A", {"S", "000", "00000000"}},
      {"oquzt15a", "OQUZT15A", {"S", "000", "00000000"}},
  };
  auto measure = [&](const std::string& label, const std::function<void(const fs::path&)>& work, const fs::path& from) {
    const fs::path root = working_copy(from);
    const Measure m = in_child([&] { work(root); });
    state.counters[label + "_s"] = m.seconds;
    state.counters[label + "_peak_kb"] = static_cast<double>(m.peak_kb);
    return m.seconds;
  };
  for (auto _ : state) {
    double total = 0;
    const fs::path empty = bench_folder() / "empty";
    fs::remove_all(empty);
    oquz({"init", empty.string()});
    const double load = measure("load", [&](const fs::path& root) {
      if (oquz({"-C", root.string(), "load", "OQUZA09", "--hex"}, d.accounting_lines) != 0) throw std::runtime_error("load failed");
    }, empty);
    const double definitive_r = measure("oquzt16a_r", [&](const fs::path& root) {
      run_report(root, "OQUZT16A", {"X", "S", "R", "R", "N"}, false);
    }, d.template_home);
    const double definitive_d = measure("oquzt16a_d", [&](const fs::path& root) {
      run_report(root, "OQUZT16A", {"X", "S", "D", "R", "N"}, false);
    }, d.template_home);
    total += load + definitive_r + definitive_d;
    std::map<std::string, double> times;
    for (const Report& report : reports) {
      const double run = measure(report.label, [&](const fs::path& root) { run_report(root, report.name, report.args, false); },
                                 d.template_home);
      const double floor = measure(std::string(report.label) + "_floor",
                                   [&](const fs::path& root) { run_report(root, report.name, report.args, true); },
                                   d.template_home);
      state.counters[std::string(report.label) + "_over_floor"] = floor > 0 ? run / floor : 0;
      times[report.label] = run;
      total += run + floor;
    }
    state.counters["oquzt14a_n_over_oquzt16a_r"] = times["oquzt14a_n"] / definitive_r;
    state.counters["oquzt13a_over_oquzt16a_d"] = times["oquzt13a"] / definitive_d;
    state.counters["load_over_oquzt16a_d"] = load / definitive_d;
    state.SetIterationTime(total);
  }
  state.counters["movements"] = static_cast<double>(setting("OQUZ_BENCH_MOVEMENTS", 200000));
}

BENCHMARK(BM_ReportsAndLoad)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
