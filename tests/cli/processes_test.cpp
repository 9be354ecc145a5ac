// Several oquz processes on one installation at the same moment, as several
// users would run them: two first inserts of a file program that meet a
// missing file, two loads side by side, two inits of one folder; and a store
// that the user cannot write.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "support/integrity.hpp"
#include "support/temp_dir.hpp"

namespace oquz::cli {
namespace {

namespace fs = std::filesystem;

using oquz::testing::read_bytes;
using oquz::testing::TempDir;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// One oquz process, started at once: its standard input from a file, its
// output and errors into files of FOLDER. AS_NOBODY: run under the user
// nobody (when this test runs as root), who cannot write what root made.
class Oquz {
 public:
  Oquz(const fs::path& folder, const std::vector<std::string>& args, const fs::path& input = "/dev/null",
       bool as_nobody = false) {
    static int serial = 0;
    const std::string name = std::to_string(::getpid()) + "-" + std::to_string(++serial);
    out_ = folder / ("out-" + name);
    err_ = folder / ("err-" + name);
    const char* binary = std::getenv("OQUZ_BINARY");
    if (binary == nullptr) throw std::runtime_error("OQUZ_BINARY is not set");
    std::vector<std::string> argv_text{binary};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      const int in = ::open(input.c_str(), O_RDONLY);
      const int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(120);
      if (as_nobody && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(121);
      ::unsetenv("OQUZ_HOME");
      std::vector<char*> argv;
      for (std::string& text : argv_text) argv.push_back(text.data());
      argv.push_back(nullptr);
      ::execv(binary, argv.data());
      ::_exit(122);
    }
  }
  ~Oquz() {
    if (pid_ > 0) wait();
  }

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
    return std::string(21 - digits.size(), '0') + digits;
  }
  // The keys of every record of OQUZA05, in key order.
  std::vector<std::string> keys(const fs::path& home) {
    const Outcome dumped = oquz({"-C", home.string(), "dump", "OQUZA05"});
    EXPECT_EQ(dumped.status, 0) << dumped.err;
    std::vector<std::string> out;
    std::istringstream lines(dumped.out);
    for (std::string line; std::getline(lines, line);) out.push_back(line.substr(0, 21));
    return out;
  }
  TempDir scratch;
};

TEST_F(Processes, TwoFirstInsertsThatMeetAMissingFileKeepBothRecords) {
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    const fs::path home = scratch.path() / fmt::format("x{}", trial);
    init(home);
    const auto insert = [&](int key) {
      return std::vector<std::string>{"-C", home.string(), "call", "OQUZA05", "00002", key_of(key), "0000000", "0000",
                                      "000"};
    };
    Oquz first(scratch.path(), insert(1)), second(scratch.path(), insert(2));
    for (Outcome outcome : {first.wait(), second.wait()}) {
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_NE(outcome.out.find("\n0000000\n"), std::string::npos) << outcome.out;
    }
    EXPECT_EQ(keys(home), (std::vector<std::string>{key_of(1), key_of(2)}));
  }
}

TEST_F(Processes, TwoLoadsSideBySideLandEveryRecordOnce) {
  constexpr int kRecords = 20'000;
  const fs::path first_lines = records("first", 1'000'000, kRecords);
  const fs::path second_lines = records("second", 2'000'000, kRecords);
  for (const bool file_exists : {true, false}) {
    SCOPED_TRACE(file_exists ? "into an existing file" : "into a file that does not exist yet");
    const fs::path home = scratch.path() / (file_exists ? "existing" : "missing");
    init(home);
    std::vector<std::string> expected;
    if (file_exists) {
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
    const std::size_t open = said.rfind('(');
    ASSERT_NE(open, std::string::npos) << said;
    EXPECT_EQ(std::to_string(std::count(dictionary.out.begin(), dictionary.out.end(), '\n')),
              said.substr(open + 1, said.find(' ', open) - open - 1));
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
  fs::permissions(home / "log", fs::perms::all, fs::perm_options::add);
  // Root can write anything: the store is then another user's (root's) and
  // oquz runs under nobody; otherwise the file or the folder loses its
  // write permission.
  struct Case {
    std::string what;
    fs::perms folder, file;
    std::string cause;
  };
  const Case cases[] = {
      {"read-only file", fs::perms::all, root ? fs::perms(0644) : fs::perms(0444), "store.db cannot be written: "},
      {"read-only folder", root ? fs::perms(0755) : fs::perms(0555), root ? fs::perms(0666) : fs::perms(0644),
       "store.db cannot be written: its folder "},
  };
  const fs::path line = records("two", 2, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::permissions(store, c.file);
    fs::permissions(home, c.folder);
    const Outcome dumped = oquz({"-C", home.string(), "dump", "OQUZA05"}, "/dev/null", root);
    EXPECT_EQ(dumped.status, 0) << dumped.err;
    EXPECT_EQ(dumped.out.substr(0, 21), key_of(1));

    const Outcome loaded = oquz({"-C", home.string(), "load", "OQUZA05"}, line, root);
    EXPECT_EQ(loaded.status, kExitFailure);
    EXPECT_NE(loaded.err.find(c.cause), std::string::npos) << loaded.err;
    EXPECT_NE(loaded.err.find("; nothing was loaded\n"), std::string::npos) << loaded.err;
    EXPECT_EQ(std::count(loaded.err.begin(), loaded.err.end(), '\n'), 1) << loaded.err;

    const Outcome called =
        oquz({"-C", home.string(), "call", "OQUZA05", "00002", key_of(3), "0000000", "0000", "000"}, "/dev/null", root);
    EXPECT_EQ(called.status, kExitFailure);
    EXPECT_NE(called.err.find(c.cause), std::string::npos) << called.err;
    EXPECT_NE(called.err.find("; nothing was written\n"), std::string::npos) << called.err;

    for (const char* beside : {"store.db-wal", "store.db-shm"}) EXPECT_FALSE(fs::exists(home / beside)) << beside;
  }
  // Writable again: the same user loads.
  fs::permissions(home, fs::perms::all);
  fs::permissions(store, fs::perms(0666));
  const Outcome loaded = oquz({"-C", home.string(), "load", "OQUZA05"}, line, root);
  EXPECT_EQ(loaded.status, 0) << loaded.err;
  EXPECT_EQ(keys(home), (std::vector<std::string>{key_of(1), key_of(2)}));
}

}  // namespace
}  // namespace oquz::cli
