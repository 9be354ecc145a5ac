// Several oquz processes on one installation at the same moment, as several
// users would run them: two first inserts of a file program that meet a
// missing file, two loads side by side, two inits of one folder; and a store
// that the user cannot write.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/accounting_day.hpp"
#include "cli/commands.hpp"
#include "support/integrity.hpp"
#include "support/store_load.hpp"
#include "support/temp_dir.hpp"

namespace oquz::cli {
namespace {

namespace fs = std::filesystem;

using oquz::testing::read_bytes;
using oquz::testing::TempDir;

// Starts the real oquz binary in child processes and judges it by exit status, output, errors and
// what a later dump shows. An Oquz object forks in its constructor and is collected by wait(), so
// two objects built before the first wait() are two processes at work together; the fixture's
// oquz() does both steps for a process that runs alone. Tests make an installation with init(),
// feed it lines from records() or single calls, and read the result back with keys(). Everything
// lies in the fixture's scratch folder, each process writing to output files of its own.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// One oquz process, started at once: its standard input from a file, its
// output and errors into files of FOLDER. AS_NOBODY: run under the user
// nobody (when this test runs as root), who cannot write what root made.
// Nobody may not be able to reach the built binary (a checkout under a
// folder closed to other users): it runs a copy in FOLDER, which is open to
// every user.
class Oquz {
 public:
  // FILE_SIZE_LIMIT: the most bytes the process may write into one file, as
  // on a device with little room left; a write past it fails (EFBIG).
  Oquz(const fs::path& folder, const std::vector<std::string>& args, const fs::path& input = "/dev/null",
       bool as_nobody = false, std::optional<rlim_t> file_size_limit = std::nullopt) {
    static int serial = 0;
    const std::string name = std::to_string(::getpid()) + "-" + std::to_string(++serial);
    out_ = folder / ("out-" + name);
    err_ = folder / ("err-" + name);
    const char* built = std::getenv("OQUZ_BINARY");
    if (built == nullptr) throw std::runtime_error("OQUZ_BINARY is not set");
    std::string binary = built;
    if (as_nobody) {
      const fs::path copy = folder / "oquz-for-other-users";
      if (!fs::exists(copy)) {
        fs::copy_file(built, copy);
        fs::permissions(copy, fs::perms(0755));
      }
      binary = copy.string();
    }
    std::vector<std::string> argv_text{binary};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      const int in = ::open(input.c_str(), O_RDONLY);
      const int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(120);
      if (as_nobody && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(121);
      if (file_size_limit) {
        const rlimit limit{*file_size_limit, *file_size_limit};
        if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(123);
      }
      ::unsetenv("OQUZ_HOME");
      std::vector<char*> argv;
      for (std::string& text : argv_text) argv.push_back(text.data());
      argv.push_back(nullptr);
      ::execv(binary.c_str(), argv.data());
      ::_exit(122);
    }
  }
  ~Oquz() {
    if (pid_ > 0) wait();
  }

  // Blocks until the process ends and only then reads its files, so the output is complete. A
  // process killed by a signal gives status -1. Clearing pid_ keeps the destructor from waiting
  // again; call this once per object.
  Outcome wait() {
    int raw = 0;
    ::waitpid(pid_, &raw, 0);
    pid_ = -1;
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_bytes(out_), read_bytes(err_)};
  }

  static constexpr uid_t kNobody = 65534;

 private:
  pid_t pid_ = -1;
  fs::path out_, err_;
};

class Processes : public ::testing::Test {
 protected:
  Processes() {
    // Open to every user: the read-only test runs oquz under another one.
    fs::permissions(scratch.path(), fs::perms::all, fs::perm_options::add);
  }

  Outcome oquz(const std::vector<std::string>& args, const fs::path& input = "/dev/null", bool as_nobody = false) {
    return Oquz(scratch.path(), args, input, as_nobody).wait();
  }
  void init(const fs::path& home) {
    const Outcome made = oquz({"init", home.string()});
    // A failed assertion here leaves only init(), not the test that called it.
    ASSERT_EQ(made.status, 0) << made.err;
  }
  // A file of lines for a load: COUNT records of OQUZA05 from key FIRST on.
  fs::path records(const std::string& name, int first, int count) {
    const fs::path file = scratch.path() / name;
    std::ofstream out(file, std::ios::binary);
    for (int key = first; key < first + count; ++key) out << key_of(key) << "LOADED\n";
    return file;
  }
  static std::string key_of(int key) {
    std::string digits = std::to_string(key);
    // Keys are 21 digits with leading zeros, so text order equals number order: 20 becomes
    // nineteen zeros and 20. The key must not be negative, or the minus sign would land among the
    // digits.
    return std::string(21 - digits.size(), '0') + digits;
  }
  // The keys of every record of OQUZA05, in key order.
  std::vector<std::string> keys(const fs::path& home) {
    const Outcome dumped = oquz({"-C", home.string(), "dump", "OQUZA05"});
    EXPECT_EQ(dumped.status, 0) << dumped.err;
    std::vector<std::string> out;
    std::istringstream lines(dumped.out);
    // A dumped line starts with the record's key; the rest of the line is cut off.
    for (std::string line; std::getline(lines, line);) out.push_back(line.substr(0, 21));
    return out;
  }
  TempDir scratch;
};

TEST_F(Processes, TwoFirstInsertsThatMeetAMissingFileKeepBothRecords) {
  // Whether the two processes really collide depends on timing, so the test is repeated, each time
  // on a new installation where the file of OQUZA05 does not exist yet.
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    const fs::path home = scratch.path() / fmt::format("x{}", trial);
    init(home);
    const auto insert = [&](int key) {
      return std::vector<std::string>{"-C", home.string(), "call", "OQUZA05", "00002", key_of(key), "0000000", "0000",
                                      "000"};
    };
    // Both processes are started before either is waited for. The order of the waits below does
    // not matter, since the second goes on working meanwhile.
    Oquz first(scratch.path(), insert(1)), second(scratch.path(), insert(2));
    for (Outcome outcome : {first.wait(), second.wait()}) {
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_NE(outcome.out.find("\n0000000\n"), std::string::npos) << outcome.out;
    }
    // The dump is in key order, so the expected list is the same whichever process inserted first.
    EXPECT_EQ(keys(home), (std::vector<std::string>{key_of(1), key_of(2)}));
  }
}

// Eight users' first inserts at once, while other processes keep the disk's
// syncs slow and one holds the store's write lock for most of the time:
// each of the eight either makes the missing file or waits for the one that
// does, and every record is kept.
TEST_F(Processes, EightFirstInsertsIntoAMissingFileKeepAllEight) {
  constexpr int kInserts = 8;
  const oquz::testing::SyncingNeighbours neighbours(scratch.path(), 3);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const fs::path home = scratch.path() / fmt::format("x{}", round);
    init(home);
    const oquz::testing::WriteLockHolder holder(home / "store.db", std::chrono::milliseconds(300),
                                                std::chrono::milliseconds(400));
    std::vector<std::unique_ptr<Oquz>> calls;
    std::vector<std::string> expected;
    for (int key = 1; key <= kInserts; ++key) {
      calls.push_back(std::make_unique<Oquz>(
          scratch.path(), std::vector<std::string>{"-C", home.string(), "call", "OQUZA05", "00002", key_of(key),
                                                   "0000000", "0000", "000"}));
      expected.push_back(key_of(key));
    }
    for (auto& call : calls) {
      const Outcome outcome = call->wait();
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_NE(outcome.out.find("\n0000000\n"), std::string::npos) << outcome.out << outcome.err;
      EXPECT_EQ(outcome.err, "");
    }
    EXPECT_EQ(keys(home), expected);
  }
}

TEST_F(Processes, TwoLoadsSideBySideLandEveryRecordOnce) {
  constexpr int kRecords = 20'000;
  // The key ranges, 1,000,000 to 1,019,999 and 2,000,000 to 2,019,999, do not meet, so neither
  // load can be refused for a duplicate key.
  const fs::path first_lines = records("first", 1'000'000, kRecords);
  const fs::path second_lines = records("second", 2'000'000, kRecords);
  for (const bool file_exists : {true, false}) {
    SCOPED_TRACE(file_exists ? "into an existing file" : "into a file that does not exist yet");
    const fs::path home = scratch.path() / (file_exists ? "existing" : "missing");
    init(home);
    std::vector<std::string> expected;
    if (file_exists) {
      // Loading one record first brings the file into being. Its key 1 sorts ahead of both ranges,
      // so it opens the expected list.
      ASSERT_EQ(oquz({"-C", home.string(), "load", "OQUZA05"}, records("one", 1, 1)).status, 0);
      expected.push_back(key_of(1));
    }
    const std::vector<std::string> load{"-C", home.string(), "load", "OQUZA05"};
    Oquz first(scratch.path(), load, first_lines), second(scratch.path(), load, second_lines);
    for (Outcome outcome : {first.wait(), second.wait()}) {
      EXPECT_EQ(outcome.status, 0) << outcome.err.substr(0, 2000);
      EXPECT_EQ(outcome.out, "20000 records inserted into OQUZA05\n");
      EXPECT_EQ(outcome.err, "");
    }
    // The comparison is of whole lists in key order, so a lost, doubled or foreign record shows
    // however the two loads took turns.
    for (int key = 1'000'000; key < 1'000'000 + kRecords; ++key) expected.push_back(key_of(key));
    for (int key = 2'000'000; key < 2'000'000 + kRecords; ++key) expected.push_back(key_of(key));
    EXPECT_EQ(keys(home), expected);
    EXPECT_EQ(oquz::testing::integrity_check(home / "store.db"), "ok");
  }
}

TEST_F(Processes, ALoadWithRefusedLinesInTheMiddleOfABatchLandsAllOthers) {
  constexpr int kLines = 5000;
  const fs::path home = scratch.path() / "x";
  init(home);
  ASSERT_EQ(oquz({"-C", home.string(), "load", "OQUZA05"}, records("one", 7, 1)).status, 0);
  // Lines 1000 and 3001 repeat a key (one already in the store, one of an
  // earlier line of the same load), 2500 is not a record, 4000 is too long.
  const fs::path input = scratch.path() / "lines";
  {
    std::ofstream out(input, std::ios::binary);
    for (int line = 1; line <= kLines; ++line) {
      if (line == 1000) out << key_of(7) << "AGAIN\n";
      else if (line == 2500) out << "\\q\n";
      else if (line == 3001) out << key_of(1'002'000) << "AGAIN\n";
      else if (line == 4000) out << std::string(5000, 'X') << "\n";
      else out << key_of(1'000'000 + line) << "LOADED\n";
    }
  }
  const Outcome loaded = oquz({"-C", home.string(), "load", "OQUZA05"}, input);
  EXPECT_EQ(loaded.status, 1);
  EXPECT_EQ(loaded.out, "4996 records inserted into OQUZA05, 4 lines refused\n");
  EXPECT_EQ(loaded.err,
            "oquz: line 1000: status 5 (duplicate key); not inserted\n"
            "oquz: line 2500: a backslash that is neither \\\\ nor \\xNN; not inserted\n"
            "oquz: line 3001: status 5 (duplicate key); not inserted\n"
            "oquz: line 4000: longer than any record of OQUZA05 (66 bytes); not inserted\n");
  std::vector<std::string> expected{key_of(7)};
  for (int line = 1; line <= kLines; ++line) {
    if (line != 1000 && line != 2500 && line != 3001 && line != 4000) expected.push_back(key_of(1'000'000 + line));
  }
  EXPECT_EQ(keys(home), expected);  // key 7 once, from the first load
  EXPECT_EQ(oquz::testing::integrity_check(home / "store.db"), "ok");
}

TEST_F(Processes, TwoInitsOfOneFolderMakeOneInstallationAndOneClearRefusal) {
  for (int trial = 0; trial < 10; ++trial) {
    SCOPED_TRACE(trial);
    const fs::path home = scratch.path() / fmt::format("x{}", trial);
    Oquz first(scratch.path(), {"init", home.string()}), second(scratch.path(), {"init", home.string()});
    const Outcome outcomes[] = {first.wait(), second.wait()};
    // Picks the winner by exit status. If both succeeded, the supposed loser fails the check for
    // kExitUsage; if both failed, the supposed winner fails the check for 0.
    const int made = outcomes[0].status == 0 ? 0 : 1;
    const Outcome& refused = outcomes[1 - made];
    EXPECT_EQ(outcomes[made].status, 0) << outcomes[made].err;
    EXPECT_NE(outcomes[made].out.find("made the installation"), std::string::npos);
    EXPECT_EQ(refused.status, kExitUsage);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("nothing was changed"), std::string::npos) << refused.err;
    // The winner's installation is whole and works.
    EXPECT_EQ(read_bytes(home / "oquz.toml"), suite::default_settings_text());
    const Outcome dictionary = oquz({"-C", home.string(), "dump", "SVEBA02"});
    EXPECT_EQ(dictionary.status, 0) << dictionary.err;
    const std::string said = outcomes[made].out;  // "made the installation DIR (N files in the dictionary)"
    // The search runs from the end because the folder's own path may contain a parenthesis. From
    // "(12 files" the text between it and the next space is 12, which must equal the number of
    // lines in the dictionary's dump.
    const std::size_t open = said.rfind('(');
    ASSERT_NE(open, std::string::npos) << said;
    EXPECT_EQ(std::to_string(std::count(dictionary.out.begin(), dictionary.out.end(), '\n')),
              said.substr(open + 1, said.find(' ', open) - open - 1));
    // Neither the winner nor the loser may leave an entry ending in .new behind.
    for (const auto& entry : fs::directory_iterator(home)) {
      EXPECT_FALSE(entry.path().string().ends_with(".new")) << entry.path();
    }
  }
}

TEST_F(Processes, AStoreThatCannotBeWrittenIsReadAndRefusesWritesClearly) {
  const bool root = ::geteuid() == 0;
  const fs::path home = scratch.path() / "x";
  init(home);
  ASSERT_EQ(oquz({"-C", home.string(), "load", "OQUZA05"}, records("one", 1, 1)).status, 0);
  const fs::path store = home / "store.db";
  // The log folder stays open to the other user, so that the store is the only thing refused.
  fs::permissions(home / "log", fs::perms::all, fs::perm_options::add);
  // Root can write anything: the store is then another user's (root's) and
  // oquz runs under nobody; otherwise the file or the folder loses its
  // write permission.
  struct Case {
    std::string what;
    fs::perms folder, file;
    std::string cause;
  };
  // Each case closes one thing and leaves the other open, so the message must name the right
  // cause. For nobody, 0644 on root's file allows reading only, while 0755 on the folder forbids
  // new files in it although the store itself is 0666.
  const Case cases[] = {
      {"read-only file", fs::perms::all, root ? fs::perms(0644) : fs::perms(0444), "store.db cannot be written: "},
      {"read-only folder", root ? fs::perms(0755) : fs::perms(0555), root ? fs::perms(0666) : fs::perms(0644),
       "store.db cannot be written: its folder "},
  };
  const fs::path line = records("two", 2, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both permissions are set in each round, so nothing is carried over from the case before.
    fs::permissions(store, c.file);
    fs::permissions(home, c.folder);
    const Outcome dumped = oquz({"-C", home.string(), "dump", "OQUZA05"}, "/dev/null", root);
    EXPECT_EQ(dumped.status, 0) << dumped.err;
    EXPECT_EQ(dumped.out.substr(0, 21), key_of(1));

    const Outcome loaded = oquz({"-C", home.string(), "load", "OQUZA05"}, line, root);
    EXPECT_EQ(loaded.status, kExitFailure);
    EXPECT_NE(loaded.err.find(c.cause), std::string::npos) << loaded.err;
    EXPECT_NE(loaded.err.find("; nothing was loaded\n"), std::string::npos) << loaded.err;
    // A single line break means a single message, with no second error following the first.
    EXPECT_EQ(std::count(loaded.err.begin(), loaded.err.end(), '\n'), 1) << loaded.err;

    const Outcome called =
        oquz({"-C", home.string(), "call", "OQUZA05", "00002", key_of(3), "0000000", "0000", "000"}, "/dev/null", root);
    EXPECT_EQ(called.status, kExitFailure);
    EXPECT_NE(called.err.find(c.cause), std::string::npos) << called.err;
    EXPECT_NE(called.err.find("; nothing was written\n"), std::string::npos) << called.err;

    // SQLite keeps its write-ahead log and shared memory in these files; neither the dump nor the
    // refused writes may leave them behind.
    for (const char* beside : {"store.db-wal", "store.db-shm"}) EXPECT_FALSE(fs::exists(home / beside)) << beside;
  }
  // Writable again: the same user loads.
  fs::permissions(home, fs::perms::all);
  fs::permissions(store, fs::perms(0666));
  const Outcome loaded = oquz({"-C", home.string(), "load", "OQUZA05"}, line, root);
  EXPECT_EQ(loaded.status, 0) << loaded.err;
  // Key 2 comes from the last load, after being refused in both cases. Key 3 is missing, which
  // shows that the refused calls wrote nothing.
  EXPECT_EQ(keys(home), (std::vector<std::string>{key_of(1), key_of(2)}));
}

}  // namespace
}  // namespace oquz::cli

namespace oquz::cli {
namespace {

// The newest text report under HOME's report folders.
fs::path newest_report(const fs::path& home) {
  fs::path newest;
  fs::file_time_type when{};
  for (const auto& entry : fs::recursive_directory_iterator(home / "drives")) {
    if (entry.is_regular_file() && (newest.empty() || entry.last_write_time() >= when)) {
      newest = entry.path();
      when = entry.last_write_time();
    }
  }
  return newest;
}

int pages(const std::string& report) {
  int count = 0;
  for (std::size_t at = report.find("PAGINA"); at != std::string::npos; at = report.find("PAGINA", at + 1)) ++count;
  return count;
}

// A report run on a store that cannot be written tells it once, whatever
// number of spool writes were refused, and prints its text report in the
// same pages as on a writable store.
TEST_F(Processes, AReportOnAStoreThatCannotBeWrittenSaysSoOnceAndKeepsItsPages) {
  const bool root = ::geteuid() == 0;
  const fs::path home = scratch.path() / "day";
  ASSERT_TRUE(oquz::testing::install_accounting_day(home.string(), scratch.path(), 120));
  const std::vector<std::string> summary{"-C", home.string(), "run", "OQUZT14A", "N", "000", "00000000",
                                         "--ca", std::string("CA-PROCESS-DATE=") + oquz::testing::kAccountingDay};
  const Outcome writable = oquz(summary);
  ASSERT_EQ(writable.status, 0) << writable.err;
  const std::string expected = read_bytes(newest_report(home));
  ASSERT_GT(pages(expected), 1);

  const fs::path store = home / "store.db";
  for (const char* folder : {"log", "drives"}) {
    fs::permissions(home / folder, fs::perms::all, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(home / folder)) {
      fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
    }
  }
  fs::permissions(store, root ? fs::perms(0644) : fs::perms(0444));
  const Outcome refused = oquz(summary, "/dev/null", root);
  fs::permissions(store, fs::perms(0644));
  EXPECT_EQ(refused.status, kExitFailure);
  const fs::path report = newest_report(home);
  EXPECT_EQ(refused.err, "oquz: OQUZT14A wrote its text report to " + fs::relative(report, home).string() +
                             "\noquz: the record store " + store.string() + " cannot be written: " +
                             std::strerror(EACCES) + "; nothing was written\n");
  const std::string printed = read_bytes(report);
  EXPECT_EQ(pages(printed), pages(expected));
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), std::count(expected.begin(), expected.end(), '\n'));
}

}  // namespace
}  // namespace oquz::cli

namespace oquz::cli {
namespace {

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A device with no room left (this process may write no more than 64 KiB
// into a file) during a load, a report and a definitive posting: each says
// so once and exits non-zero, the posting keeps nothing, and with room
// again the same work goes through.
TEST_F(Processes, AFullDeviceIsToldOnceAndTheInstallationWorksAgainWithRoom) {
  const fs::path home = scratch.path() / "day";
  ASSERT_TRUE(oquz::testing::install_accounting_day(home.string(), scratch.path(), 200));
  const std::string day = std::string("CA-PROCESS-DATE=") + oquz::testing::kAccountingDay;
  const std::vector<std::string> load{"-C", home.string(), "load", "OQUZA05"};
  const std::vector<std::string> summary{"-C", home.string(), "run", "OQUZT14A", "N", "000", "00000000", "--ca", day};
  const std::vector<std::string> posting{"-C", home.string(), "run", "OQUZT16A", "X", "S", " ", "R", "N", "--ca", day};
  const fs::path lines = records("many", 1, 5'000);
  constexpr rlim_t kRoom = 64 * 1024;
  struct Case {
    std::string what;
    std::vector<std::string> args;
    fs::path input;
  };
  for (const Case& c : {Case{"load", load, lines}, Case{"report", summary, "/dev/null"},
                        Case{"posting", posting, "/dev/null"}}) {
    SCOPED_TRACE(c.what);
    const Outcome full = Oquz(scratch.path(), c.args, c.input, false, kRoom).wait();
    EXPECT_NE(full.status, 0);
    EXPECT_EQ(occurrences(full.err, "no space left for " + (home / "store.db").string()), 1) << full.err;
    EXPECT_EQ(occurrences(full.err, "no space"), 1) << full.err;
    EXPECT_EQ(oquz::testing::integrity_check(home / "store.db"), "ok");
  }
  // Nothing of the posting: no entry filed, no day marked.
  for (const char* code : {"FDULA02", "FDULA192"}) {
    EXPECT_EQ(oquz({"-C", home.string(), "dump", code}).out, "") << code;
  }

  // With room again.
  const Outcome posted = oquz(posting);
  EXPECT_EQ(posted.status, 0) << posted.err;
  const std::string entries = oquz({"-C", home.string(), "dump", "FDULA02"}).out;
  EXPECT_EQ(std::count(entries.begin(), entries.end(), '\n'), oquz::testing::all_entries(200));
  const Outcome loaded = oquz(load, records("more", 100'000, 100));
  EXPECT_EQ(loaded.status, 0) << loaded.err;
  EXPECT_EQ(oquz(summary).status, 0);
  EXPECT_EQ(oquz::testing::integrity_check(home / "store.db"), "ok");
}

}  // namespace
}  // namespace oquz::cli

namespace oquz::cli {
namespace {

// What the spool holds of one report run: the lines its header counts and
// the records of its line file.
struct SpooledRun {
  std::string job;
  long long counted = 0;
  long long stored = -1;  // -1: the line file is not in the store
};

long long packed_value(std::string_view bytes) {
  long long value = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    value = value * 10 + (byte >> 4);
    if (i + 1 < bytes.size()) value = value * 10 + (byte & 0x0F);
  }
  return value;
}

// Every run header of the spool at STORE, read straight from the store.
std::vector<SpooledRun> spooled_runs(const fs::path& store) {
  std::vector<SpooledRun> runs;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return runs;
  const auto table_of = [&](const std::string& path) {
    sqlite3_stmt* st = nullptr;
    std::string table;
    sqlite3_prepare_v2(db, "SELECT id FROM catalogue WHERE path = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, path.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) table = "f" + std::to_string(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return table;
  };
  const std::string headers = table_of("C:/OQUZ/DATOS/SGIXA01.DAT");
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, ("SELECT data FROM " + headers).c_str(), -1, &st, nullptr);
  while (st != nullptr && sqlite3_step(st) == SQLITE_ROW) {
    const std::string record(static_cast<const char*>(sqlite3_column_blob(st, 0)),
                             static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
    if (record.size() != 208 || record.substr(3, 8) == "00000000") continue;  // a control record
    SpooledRun run{record.substr(0, 11), packed_value(std::string_view(record).substr(115, 5))};
    std::string path = record.substr(145, 42);
    path.erase(path.find_last_not_of(' ') + 1);
    std::replace(path.begin(), path.end(), '\\', '/');
    std::transform(path.begin(), path.end(), path.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    if (const std::string lines = table_of(path); !lines.empty()) {
      sqlite3_stmt* count = nullptr;
      sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + lines).c_str(), -1, &count, nullptr);
      if (sqlite3_step(count) == SQLITE_ROW) run.stored = sqlite3_column_int64(count, 0);
      sqlite3_finalize(count);
    }
    runs.push_back(run);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return runs;
}

// Four report programs (one of them posting) and two loads side by side on
// one installation, on a busy machine with another process holding the
// store's write lock 1.2 s in every 1.5 s: every run ends well, every spool
// line is in its line file, every loaded record is there once.
TEST_F(Processes, ReportsAndLoadsSideBySideKeepEverySpoolLineAndRecord) {
  constexpr int kRecords = 100;
  const fs::path prepared = scratch.path() / "prepared";
  ASSERT_TRUE(oquz::testing::install_accounting_day(prepared.string(), scratch.path(), 100));
  // Seven writers take turns at the store, the holder 80% of the time, on a
  // machine whose every processor is busy: the installation gives a held
  // store two minutes rather than the default 30 s, as one so used would.
  std::string settings = read_bytes(prepared / "oquz.toml");
  const std::size_t bound = settings.find("give_up_ms = 30000");
  ASSERT_NE(bound, std::string::npos);
  settings.replace(bound, std::string("give_up_ms = 30000").size(), "give_up_ms = 120000");
  oquz::testing::write_bytes(prepared / "oquz.toml", settings);
  const fs::path first_lines = records("first", 1'000'000, kRecords);
  const fs::path second_lines = records("second", 2'000'000, kRecords);
  const std::string day = std::string("CA-PROCESS-DATE=") + oquz::testing::kAccountingDay;
  const oquz::testing::SyncingNeighbours neighbours(scratch.path(), 3);
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    const fs::path home = scratch.path() / fmt::format("x{}", round);
    fs::copy(prepared, home, fs::copy_options::recursive);
    const oquz::testing::WriteLockHolder holder(home / "store.db", std::chrono::milliseconds(1200),
                                                std::chrono::milliseconds(1500));
    const std::string h = home.string();
    const std::vector<std::vector<std::string>> reports = {
        {"-C", h, "run", "OQUZT06A", "--ca", day},
        {"-C", h, "run", "OQUZT16A", "X", "S", " ", "R", "N", "--ca", day},
        {"-C", h, "run", "OQUZT14A", "N", "000", "00000000", "--ca", day},
        {"-C", h, "run", "OQUZT10A", oquz::testing::kAccountingDay, oquz::testing::kAccountingDay, "N", "N", "000",
         "--ca", day},
    };
    std::vector<std::unique_ptr<Oquz>> running;
    for (const auto& report : reports) running.push_back(std::make_unique<Oquz>(scratch.path(), report));
    const std::vector<std::string> load{"-C", h, "load", "OQUZA05"};
    running.push_back(std::make_unique<Oquz>(scratch.path(), load, first_lines));
    running.push_back(std::make_unique<Oquz>(scratch.path(), load, second_lines));
    for (std::size_t i = 0; i < running.size(); ++i) {
      const Outcome outcome = running[i]->wait();
      EXPECT_EQ(outcome.status, 0) << i << ": " << outcome.err.substr(0, 2000);
      // Nothing told but where the text report went.
      const std::string told = "oquz: " + reports[std::min(i, reports.size() - 1)][3] + " wrote its text report to ";
      EXPECT_TRUE(outcome.err.empty() || (i < reports.size() && outcome.err.starts_with(told) &&
                                          std::count(outcome.err.begin(), outcome.err.end(), '\n') == 1))
          << i << ": " << outcome.err;
    }
    const std::vector<SpooledRun> runs = spooled_runs(home / "store.db");
    EXPECT_EQ(runs.size(), reports.size());
    int with_lines = 0;  // the summary and the posting print the day; the others have nothing to print
    for (const SpooledRun& run : runs) {
      EXPECT_EQ(run.stored, run.counted) << run.job;
      with_lines += run.counted > 0;
    }
    EXPECT_GE(with_lines, 2);
    std::vector<std::string> expected;
    for (int key = 1'000'000; key < 1'000'000 + kRecords; ++key) expected.push_back(key_of(key));
    for (int key = 2'000'000; key < 2'000'000 + kRecords; ++key) expected.push_back(key_of(key));
    EXPECT_EQ(keys(home), expected);
    EXPECT_EQ(oquz::testing::integrity_check(home / "store.db"), "ok");
  }
}

}  // namespace
}  // namespace oquz::cli
