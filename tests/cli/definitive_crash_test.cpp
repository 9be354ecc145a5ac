// The definitive posting killed at random points: each time the store is
// sound and holds all or none of the run's entries, counters and posted-day
// mark, and a later run posts the day once. The run is the built oquz as a
// process of its own, killed with SIGKILL.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace oquz::cli {
namespace {

namespace fs = std::filesystem;
using oquz::testing::TempDir;

constexpr int kMovements = 5000;
constexpr const char* kDay = "20261130";

std::string binary() {
  const char* path = std::getenv("OQUZ_BINARY");
  if (path == nullptr) throw std::runtime_error("OQUZ_BINARY is not set");
  return path;
}

// Runs oquz with ARGS, standard input from INPUT; its exit status and output.
std::pair<int, std::string> oquz(const std::vector<std::string>& args, const fs::path& scratch,
                                 const std::string& input = "") {
  const fs::path in = scratch / "in", out = scratch / "out";
  std::ofstream(in, std::ios::binary) << input;
  std::string command = "env -u OQUZ_HOME '" + binary() + "'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += " <'" + in.string() + "' >'" + out.string() + "' 2>/dev/null";
  const int raw = std::system(command.c_str());
  std::ifstream read(out, std::ios::binary);
  std::stringstream text;
  text << read.rdbuf();
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// A packed unsigned or signed number of BYTES bytes.
std::string packed(long long value, std::size_t bytes, bool is_signed) {
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  digits.insert(0, bytes * 2 - 1 - digits.size(), '0');
  std::string out;
  for (std::size_t i = 0; i < bytes; ++i) {
    const int high = digits[2 * i] - '0';
    const int low = i + 1 < bytes ? digits[2 * i + 1] - '0' : (is_signed ? (negative ? 0xD : 0xC) : 0xF);
    out += static_cast<char>(high << 4 | low);
  }
  return out;
}

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Movement I: two offices, fifty accounts, both sides in every group.
std::string movement(int i) {
  const std::string office = i % 2 == 0 ? "001" : "002";
  const std::string account = std::to_string(1000 + (i / 2) % 50);
  const char side = (i / 4) % 2 == 0 ? '1' : '2';
  std::string r = "0001000001" + office + "000000" + kDay + "D000001" + padded(account, 30) + "0000" + side +
                  padded("MOVIMIENTO", 35) + packed(100 + i, 8, true) + packed(0, 8, true) + "    " +
                  std::string(27, '0') + std::string(20, ' ') + std::string(10, '0') + packed(1, 5, false) +
                  std::string(202, ' ') + packed(77, 5, false) + packed(10300000, 5, false) + "1" +
                  packed(20261130, 5, false);
  return r;
}

std::string counter(const std::string& office, int last) {
  return "0001" + office + "2026R" + padded("RESUMEN DIARIO", 37) + packed(last, 4, false) + std::string(20, ' ');
}

int lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

std::string integrity(const fs::path& store) {
  sqlite3* raw = nullptr;
  if (sqlite3_open(store.c_str(), &raw) != SQLITE_OK) return "cannot open";
  sqlite3_stmt* check = nullptr;
  std::string answer = "no answer";
  if (sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
      sqlite3_step(check) == SQLITE_ROW) {
    answer = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
  }
  sqlite3_finalize(check);
  sqlite3_close(raw);
  return answer;
}

TEST(DefinitiveCrash, AKilledRunLeavesAllOrNothingAndTheDayPostsOnce) {
  TempDir scratch;
  const std::string home = (scratch.path() / "x").string();
  ASSERT_EQ(oquz({"init", home}, scratch.path()).first, 0);
  std::string movements;
  for (int i = 0; i < kMovements; ++i) movements += hex(movement(i)) + "\n";
  ASSERT_EQ(oquz({"-C", home, "load", "OQUZA09", "--hex"}, scratch.path(), movements).first, 0);
  ASSERT_EQ(oquz({"-C", home, "load", "FDULA06", "--hex"}, scratch.path(),
                 hex(counter("001", 41)) + "\n" + hex(counter("002", 7)) + "\n")
                .first,
            0);
  const std::string counters_before = oquz({"-C", home, "dump", "FDULA06", "--hex"}, scratch.path()).second;
  const std::vector<std::string> run{"-C",  home, "run", "OQUZT16A", "X",      "S",
                                     " ",   "R",  "N",   "--ca",     std::string("CA-PROCESS-DATE=") + kDay};
  // Everything posted: every movement copied, one credit and one debit entry
  // per office and account, a number per office, the day marked.
  const int all_entries = kMovements + 2 * 2 * 50;
  const std::string counters_after =
      hex(counter("001", 42)) + "\n" + hex(counter("002", 8)) + "\n";

  std::mt19937 random(20261130);
  bool posted = false;
  for (int round = 0; round < 8 && !posted; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::vector<char*> argv;
      const std::string program = binary();
      argv.push_back(const_cast<char*>(program.c_str()));
      for (const std::string& arg : run) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::usleep(std::uniform_int_distribution<int>(1'000, 250'000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    EXPECT_EQ(integrity(fs::path(home) / "store.db"), "ok");
    const auto entries = oquz({"-C", home, "dump", "FDULA02"}, scratch.path());
    const int count = entries.first == 0 ? lines(entries.second) : 0;
    const std::string counters = oquz({"-C", home, "dump", "FDULA06", "--hex"}, scratch.path()).second;
    const auto mark = oquz({"-C", home, "dump", "FDULA192"}, scratch.path());
    const bool marked = mark.first == 0 && lines(mark.second) == 1;
    posted = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    RecordProperty("round_" + std::to_string(round), posted ? "completed" : "killed");
    if (count == 0) {
      EXPECT_EQ(counters, counters_before);
      EXPECT_FALSE(marked);
    } else {
      EXPECT_EQ(count, all_entries);
      EXPECT_EQ(counters, counters_after);
      EXPECT_TRUE(marked);
      posted = true;
    }
  }
  // A later run posts the day if no round did; then it stays posted once.
  if (!posted) {
    EXPECT_EQ(oquz(run, scratch.path()).first, 0);
  }
  EXPECT_EQ(oquz(run, scratch.path()).first, 1);
  EXPECT_EQ(lines(oquz({"-C", home, "dump", "FDULA02"}, scratch.path()).second), all_entries);
  EXPECT_EQ(oquz({"-C", home, "dump", "FDULA06", "--hex"}, scratch.path()).second, counters_after);
}

}  // namespace
}  // namespace oquz::cli
