// The oquz command line as a person uses it: the built program run as a real
// process (its path in OQUZ_BINARY) on a fresh installation per test.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>

#include "support/oquz_process.hpp"
#include "support/temp_dir.hpp"
#include "cli/commands.hpp"
#include "programs/registry.hpp"

namespace oquz::cli {
namespace {

namespace fs = std::filesystem;

using oquz::testing::TempDir;

std::string read_file(const fs::path& file) { return oquz::testing::read_bytes(file); }

using Outcome = oquz::testing::OquzOutcome;

// GoogleTest builds a new fixture object for each test, so each one gets its own scratch folder
// and no installation passes from one test to the next. A test calls init() before it uses home(),
// unless it is about init itself or about a folder that holds no installation.
class Cli : public ::testing::Test {
 protected:
  // Runs oquz with ARGS (and INPUT on its standard input) as a process.
  Outcome oquz(const std::vector<std::string>& args, const std::string& input = "") {
    // The method shares its name with the namespace. A name before :: is looked up among
    // namespaces and types alone, so this call still reaches oquz::testing and not the method.
    return oquz::testing::run_oquz(args, scratch.path(), input);
  }

  // A folder below the scratch folder, not the scratch folder itself, so that a second
  // installation or captured output can lie beside the installation and never inside it.
  std::string home() const { return (scratch.path() / "x").string(); }

  // ASSERT_EQ needs a function that returns void, and it leaves just this one: after a failed init
  // the test is marked failed, but the body that called init() goes on.
  void init() {
    const Outcome made = oquz({"init", home()});
    ASSERT_EQ(made.status, 0) << made.err;
  }

  TempDir scratch;
};

// Works both ways: a text shorter than WIDTH is filled with spaces, a longer one is cut without
// notice, so pad("ABC", 2) is "AB". WIDTH counts bytes.
std::string pad(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

TEST_F(Cli, InitThenCallAFileProgramThatInsertsAndReadsBackThenDump) {
  struct Case {
    std::string program;  // the module's own, or the suite's stand-in of a sibling module's file
    std::size_t record_length;
    std::string key;
    std::string logged_name;
  };
  init();
  for (const Case& c : std::vector<Case>{{"OQUZA05", 66, "000100100100000012345", "Oquza05"},
                                         {"FDULA17", 60, "0000000001", "Fdula17"}}) {
    // The key leads the record, so the read below can find it by the key alone. For OQUZA05 that
    // is 21 bytes of key and 13 of text, 34 in all, and the program is expected to print them
    // filled with spaces to 66.
    const std::string record = c.key + "SALDO INICIAL";
    const Outcome inserted = oquz({"-C", home(), "call", c.program, "00002", record, "0000000", "0000", "000"});
    EXPECT_EQ(inserted.status, 0) << c.program << inserted.err;
    EXPECT_EQ(inserted.out, "00002\n" + pad(record, c.record_length) + "\n0000000\n0000\n000\n") << c.program;

    const Outcome read = oquz({"-C", home(), "call", c.program, "00005", c.key, "0000000", "0000", "00r"});
    EXPECT_EQ(read.status, 0) << c.program << read.err;
    EXPECT_EQ(read.out, "00002\n" + pad(record, c.record_length) + "\n0000000\n0000\n000\n") << c.program;

    const Outcome missing = oquz({"-C", home(), "call", c.program, "00005", "999", "0000000", "0000", "00r"});
    // Picks the third line, the status. The first line is five characters with its newline at
    // index 5, so a search from 6 finds the end of the record's line; one past it start the seven
    // digits and their newline, eight characters.
    EXPECT_EQ(missing.out.substr(missing.out.find('\n', 6) + 1, 8), "0000004\n") << c.program;

    std::string lower = c.program;
    // The name is given to dump in small letters to show that case does not matter there. The cast
    // to unsigned char is needed because tolower is undefined for a negative char.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const Outcome dumped = oquz({"-C", home(), "dump", lower});
    EXPECT_EQ(dumped.status, 0) << c.program << dumped.err;
    EXPECT_EQ(dumped.out, pad(record, c.record_length) + "\n") << c.program;
    // The log is searched for the name as it is written there, with one capital, so "Oquza05" and
    // not the "OQUZA05" that was typed.
    EXPECT_NE(read_file(fs::path(home()) / "log" / "process.log").find(c.logged_name), std::string::npos)
        << c.program;
  }
}

TEST_F(Cli, TheDictionaryIsAStandInFileProgramLikeAnyOther) {
  init();
  // The entry is 174 bytes: the name in the first 8, the path filled up to byte 166, then eight
  // digits. Its path has three backslashes, so the shown form is three characters wider up to the
  // digits, 169 instead of 166.
  const std::string entry = pad(pad("ZZZZA01", 8) + "C:\\OQUZ\\DATOS\\ZZZZA01.DAT", 166) + "00401024";
  // Shown with each backslash doubled.
  const std::string shown = pad(pad("ZZZZA01", 8) + "C:\\\\OQUZ\\\\DATOS\\\\ZZZZA01.DAT", 169) + "00401024";
  const Outcome inserted = oquz({"-C", home(), "call", "SVEBA02", "00002", entry, "0000000", "0000", "000"});
  EXPECT_EQ(inserted.status, 0) << inserted.err;
  EXPECT_EQ(inserted.out, "00002\n" + shown + "\n0000000\n0000\n000\n");
  const Outcome read = oquz({"-C", home(), "call", "SVEBA02", "00005", "ZZZZA01", "0000000", "0000", "00r"});
  EXPECT_EQ(read.out, "00005\n" + shown + "\n0000000\n0000\n00r\n");

  const Outcome dumped = oquz({"-C", home(), "dump", "SVEBA02"});
  EXPECT_NE(dumped.out.find(shown + "\n"), std::string::npos);
  EXPECT_NE(dumped.out.find("OQUZA10 C:\\\\OQUZ\\\\DATOS\\\\OQUZA10.DAT"), std::string::npos);
  EXPECT_NE(dumped.out.find("02791024\n"), std::string::npos);
  // Every file of the module, of the sibling modules and of the suite has its entry.
  std::vector<suite::SuiteFile> files = programs::file_catalogue();
  for (suite::SuiteFile& file : suite::suite_files()) files.push_back(std::move(file));
  for (const suite::SuiteFile& file : files) {
    // The newline put before the listing lets the first line match like the others, and the one
    // before the code ties the match to the start of a line. "C:\\" is a single backslash here and
    // meets the first of the two that dump shows.
    EXPECT_NE(("\n" + dumped.out).find(std::string("\n").append(pad(file.code, 8)).append("C:\\")), std::string::npos)
        << file.code;
  }
}

TEST_F(Cli, AFailedInitLeavesNothingOfItsOwnBehind) {
  struct Case {
    const char* what;
    std::vector<std::string> folders;  // made in the folder before the init
    std::string file;                  // and a file of the user's, if any
    std::string message;
    std::set<std::string> left;        // what the folder holds afterwards
  };
  // A folder named store.db-wal stands where SQLite wants its write-ahead log file, which is what
  // makes the store's setup fail. The set of the first case is empty, so that folder is expected
  // to be gone too after the failed init, while a drives folder that was there before must stay.
  const std::vector<Case> cases{
      {"the store cannot be set up after the settings are written", {"store.db-wal"}, "", "cannot be set up", {}},
      {"the same with the user's own drives folder", {"store.db-wal", "drives"}, "", "cannot be set up",
       {"drives"}},
      {"a file where the log folder goes", {}, "log", "cannot create directories", {"log"}},
  };
  for (const Case& c : cases) {
    const fs::path dir = fs::path(home());
    // The cases share one path, so what the case before left is cleared first. The folder is then
    // made anew, because init is to fail in a folder that exists already and must itself survive.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const std::string& folder : c.folders) fs::create_directories(dir / folder);
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // oquz starts.
    if (!c.file.empty()) std::ofstream(dir / c.file) << "the user's";
    const Outcome failed = oquz({"init", dir.string()});
    EXPECT_EQ(failed.status, kExitFailure) << c.what;
    EXPECT_NE(failed.err.find(c.message), std::string::npos) << c.what << ": " << failed.err;
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir)) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, c.left) << c.what;
    // The comparison above sees top-level names alone. Something that init had put inside the
    // user's drives folder would not show there, hence this look into it.
    if (c.left.count("drives") != 0) {
      EXPECT_TRUE(fs::is_empty(dir / "drives")) << c.what;
    }
    if (!c.file.empty()) {
      EXPECT_EQ(read_file(dir / c.file), "the user's") << c.what;
    }
  }
}

// An empty line holds no record: it is refused with its line number, not
// inserted as a record of spaces; the lines after it load.
TEST_F(Cli, LoadRefusesAnEmptyLine) {
  init();
  const std::string good = pad("0001001001000000123450", 66);
  // Each form loads into a file of its own, so the second pass starts from an empty file in the
  // same installation and its count and dump are not mixed with the first.
  for (const bool hex : {false, true}) {
    SCOPED_TRACE(hex ? "hex" : "text");
    const std::string code = hex ? "OQUZA06" : "OQUZA05";
    std::vector<std::string> args{"-C", home(), "load", code};
    if (hex) args.push_back("--hex");
    const std::string line = hex ? std::string("30303031") : good;
    // Three lines: an empty one, the record, and one holding just a carriage return, which counts
    // as empty too. The refused lines keep their place in the input, so they are reported as 1 and
    // 3.
    const Outcome loaded = oquz(args, "\n" + line + "\n\r\n");
    EXPECT_EQ(loaded.status, kExitFailure);
    EXPECT_EQ(loaded.out, "1 record inserted into " + code + ", 2 lines refused\n");
    EXPECT_EQ(loaded.err, "oquz: line 1: an empty line holds no record; not inserted\n"
                          "oquz: line 3: an empty line holds no record; not inserted\n");
    // The hexadecimal line is the four bytes "0001"; a short record is accepted and filled with
    // spaces, here to the 113 bytes of OQUZA06.
    EXPECT_EQ(oquz({"-C", home(), "dump", code}).out, hex ? pad("0001", 113) + "\n" : good + "\n");
  }
}

TEST_F(Cli, LoadWritesNothingOfALineThatDoesNotFit) {
  init();
  const std::string good = pad("0001001001000000123450", 66);
  // Four lines, two of each outcome: 67 bytes are one too many for a record of 66, the next is
  // good, its repetition meets the duplicate key, and the short one is filled with spaces. A
  // refused line does not stop the lines after it.
  const Outcome loaded = oquz({"-C", home(), "load", "OQUZA05"},
                              std::string(67, 'A') + "\n" + good + "\n" + good + "\n" + "0001SHORT\n");
  EXPECT_EQ(loaded.status, kExitFailure);
  EXPECT_EQ(loaded.out, "2 records inserted into OQUZA05, 2 lines refused\n");
  EXPECT_NE(loaded.err.find("line 1: 67 bytes, the records of OQUZA05 have 66; not inserted"), std::string::npos);
  EXPECT_NE(loaded.err.find("line 3: status 5 (duplicate key); not inserted"), std::string::npos);
  const Outcome dumped = oquz({"-C", home(), "dump", "OQUZA05"});
  EXPECT_EQ(dumped.out, good + "\n" + pad("0001SHORT", 66) + "\n");

  const Outcome hex = oquz({"-C", home(), "dump", "OQUZA05", "--hex"});
  // "3030" is the two bytes "00" and loads; "ZZ" has no hexadecimal digits and is refused.
  const Outcome reloaded = oquz({"-C", home(), "load", "OQUZA06", "--hex"}, "3030\nZZ\n");
  EXPECT_EQ(reloaded.out, "1 record inserted into OQUZA06, 1 line refused\n");
  // The second line of the hexadecimal listing is the short record: its nine bytes "0001SHORT"
  // take 18 digits, 30303031 for the number and 53484F5254 for the word.
  EXPECT_EQ(hex.out.substr(hex.out.find('\n') + 1, 18), "3030303153484F5254");
}

TEST_F(Cli, ARunLeftWithTheErrorFlagExitsWithOneAndSaysSo) {
  init();
  // An empty day credits nothing and succeeds; a dollar product without the
  // day's rates makes the incentive run fail.
  const Outcome empty = oquz({"-C", home(), "run", "OQUZT06A", "--ca", "CA-PROCESS-DATE=20261130"});
  EXPECT_EQ(empty.status, 0) << empty.err;
  // The same command has just succeeded, so this one record is what makes the difference to the
  // second run.
  ASSERT_EQ(oquz({"-C", home(), "load", "OBRUA01"}, "0001201840\n").status, 0);
  const Outcome failed = oquz({"-C", home(), "run", "OQUZT06A", "--ca", "CA-PROCESS-DATE=20261130"});
  EXPECT_EQ(failed.status, kExitFailure);
  EXPECT_NE(failed.err.find("oquz: OQUZT06A failed (CA-ERROR-FLAG \"1\"): the run was aborted\n"), std::string::npos)
      << failed.err;
}

struct UsageCase {
  std::vector<std::string> args;  // after -C <home>
  std::string message;
};

TEST_F(Cli, UsageErrorsExitWithTwoAndSayWhat) {
  init();
  // Makes the file OQUZA05. Without it the case with --key 7 could meet a file not made yet, which
  // ends with kExitFailure as the last check shows for OQUZA06, and not with the usage status.
  ASSERT_EQ(oquz({"-C", home(), "load", "OQUZA05"}, "0001\n").status, 0);
  // An argument longer than its parameter is refused and not cut: "000050" has 6 bytes where 5
  // fit. A shorter one, like the key "k", is no error.
  const std::vector<UsageCase> cases{
      {{"run", "NOSUCH"}, "oquz: no program named NOSUCH"},
      {{"run", "OQUZA05", "00005", "k", "0000000", "0000", "00r", "--ca", "CA-NO-SUCH=1"},
       "no common-area field named \"CA-NO-SUCH\""},
      {{"run", "OQUZA05", "00005", "k", "0000000", "0000", "00r", "--ca", "CA-PROCESS-DATE=2026"},
       "CA-PROCESS-DATE): expected exactly 8 digits"},
      {{"call", "OQUZA05", "00005"}, "OQUZA05 takes 5 arguments after the common area (sizes 5, 66, 7, 4, 3), 1 given"},
      {{"call", "OQUZA05", "000050", "k", "0000000", "0000", "00r"}, "argument 1 has 6 bytes, its parameter 5"},
      {{"dump", "NOSUCH"}, "NOSUCH is not in the file dictionary"},
      {{"dump", "OQUZA05", "--key", "7"}, "has no key 7"},
      {{"frobnicate"}, "oquz: unknown command \"frobnicate\"; the commands are: init, run, call, dump, load"},
  };
  for (const UsageCase& c : cases) {
    std::vector<std::string> args{"-C", home()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome outcome = oquz(args);
    EXPECT_EQ(outcome.status, kExitUsage) << c.message << "\n" << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  }
  // A file not made yet is a failure of the store, not of usage.
  EXPECT_EQ(oquz({"-C", home(), "dump", "OQUZA06"}).status, kExitFailure);
}

TEST_F(Cli, ASettingsFileCutShortIsRefusedNamingTheFirstKeyItLacks) {
  init();
  const fs::path file = fs::path(home()) / "oquz.toml";
  const std::string whole = read_file(file);
  // Keeps what stands before the session key, so that key and whatever follows it are gone. Were
  // the text not found, substr would keep the whole file, nothing would be refused and the test
  // would fail.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.find("session ="));
  const Outcome refused = oquz({"-C", home(), "dump", "OQUZA05"});
  EXPECT_EQ(refused.status, kExitUsage);
  EXPECT_NE(refused.err.find("oquz.toml: common_area.session: missing"), std::string::npos) << refused.err;
}

// A program left out must be a sibling file program: a misspelt name is
// refused instead of leaving out nothing.
TEST_F(Cli, AProgramLeftOutByTheSettingsMustBeASiblingFileProgram) {
  init();
  const fs::path file = fs::path(home()) / "oquz.toml";
  const std::string whole = read_file(file);
  // Edits start from the text read at the beginning, not from the file as it is now, so the second
  // call does not build on the first. 17 is the length of "unregistered = []"; if that text is
  // absent, replace throws. NAMES must bring its own quotation marks.
  const auto with = [&](std::string_view names) {
    std::string text = whole;
    text.replace(text.find("unregistered = []"), 17, "unregistered = [" + std::string(names) + "]");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  };
  with("\"OWIBA1\"");
  const Outcome refused = oquz({"-C", home(), "dump", "OQUZA05"});
  EXPECT_EQ(refused.status, kExitUsage);
  EXPECT_NE(refused.err.find("suite.unregistered: \"OWIBA1\" is not a file program of a sibling module"),
            std::string::npos)
      << refused.err;
  // The right spelling in the same place is accepted, which shows that the refusal came from the
  // missing zero and not from the setting being used at all.
  with("\"OWIBA01\"");
  EXPECT_EQ(oquz({"-C", home(), "dump", "SVEBA02"}).status, 0);
}

TEST_F(Cli, AFolderThatIsNoInstallationAndASecondInitAreRefused) {
  const Outcome none = oquz({"-C", (scratch.path() / "nothing").string(), "dump", "OQUZA05"});
  EXPECT_EQ(none.status, kExitUsage);
  EXPECT_NE(none.err.find("is not an oquz installation"), std::string::npos);

  init();
  // Kept to compare after the second init: being refused is not enough, the settings must also be
  // unchanged byte for byte.
  const std::string settings = read_file(fs::path(home()) / "oquz.toml");
  const Outcome again = oquz({"init", home()});
  EXPECT_EQ(again.status, kExitUsage);
  EXPECT_NE(again.err.find("is an installation already"), std::string::npos);
  EXPECT_EQ(read_file(fs::path(home()) / "oquz.toml"), settings);
}

// A store that is gone is refused by every command but init, and nothing
// is made in its place: an empty new store would hide the loss.
TEST_F(Cli, AMissingStoreIsRefusedAndNotMadeAnew) {
  init();
  const fs::path folder(home());
  // SQLite's companion files go too, so that nothing of the old store is left. fs::remove returns
  // false for a file that is not there and does not throw, so it does not matter whether they
  // exist.
  for (const char* file : {"store.db", "store.db-wal", "store.db-shm"}) fs::remove(folder / file);
  const std::vector<std::vector<std::string>> commands = {
      {"dump", "OQUZA05"},
      {"load", "OQUZA05"},
      {"call", "OQUZA05", "00005", std::string(21, '0'), "0000000", "0000", "00r"},
      {"run", "OQUZT06A"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0]);
    std::vector<std::string> args{"-C", home()};
    args.insert(args.end(), command.begin(), command.end());
    // The input is a line that load could insert, as it has the full 66 bytes. The empty output
    // below therefore shows that the command stopped before it loaded anything.
    const Outcome refused = oquz(args, pad("1", 66) + "\n");
    EXPECT_EQ(refused.status, kExitUsage);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "oquz: " + home() + " holds no record store (" + (folder / "store.db").string() +
                               " is missing); nothing was done. oquz init DIR makes a new installation\n");
    // store.db-journal is the name SQLite gives its rollback journal. It is looked for as well, so
    // that no trace of an attempt to open a new store goes unseen.
    for (const char* file : {"store.db", "store.db-wal", "store.db-shm", "store.db-journal"}) {
      EXPECT_FALSE(fs::exists(folder / file)) << file;
    }
  }
}

// A log that cannot be written (here a folder stands in its place, which
// no user can write as a file) is told once, with its file and cause; the
// run's own result stands.
TEST_F(Cli, ALogThatCannotBeWrittenIsToldOnceAndTheRunStands) {
  init();
  const fs::path log = fs::path(home()) / "log" / "process.log";
  fs::remove(log);
  fs::create_directory(log);
  const std::string key = "000100100200000000001";
  const Outcome inserted = oquz({"-C", home(), "call", "OQUZA05", "00002", key, "0000000", "0000", "000"});
  EXPECT_EQ(inserted.status, 0);
  // The status inside the output is that of the insert itself, 0000000: the lost log line changes
  // neither it nor the exit status.
  EXPECT_NE(inserted.out.find("\n0000000\n"), std::string::npos) << inserted.out;
  // EISDIR is the error of opening a folder for writing. Its text is taken from strerror, so the
  // expected message follows the system's wording.
  EXPECT_EQ(inserted.err, "oquz: the process log " + log.string() + " cannot be written: " + std::strerror(EISDIR) +
                              "; its lines of this run are lost\n");
  EXPECT_EQ(oquz({"-C", home(), "dump", "OQUZA05"}).out.substr(0, key.size()), key);
}

TEST_F(Cli, MessagesShowTheControlBytesOfWhatWasTypedEscaped) {
  init();
  const std::string escape = "\x1B[2J\x07";  // clear the screen, ring the bell
  const std::string shown = "\\x1B[2J\\x07";
  struct Typed {
    std::vector<std::string> args;
    bool echoed;  // the message repeats what was typed
  };
  // The rows marked false fail on the form of the value, and their messages do not quote it: the
  // date is not 8 digits, and "00005" with the five bytes of the sequence makes 10 for a parameter
  // of 5. They must still pass the check for control bytes.
  const Typed typed[] = {
      {{"-C", home() + escape, "dump", "OQUZA05"}, true},
      {{"-C", home(), "run", "NO" + escape}, true},
      {{"-C", home(), "dump", "A" + escape}, true},
      {{"-C", home(), "run", "OQUZA05", "00005", "k", "0000000", "0000", "00r", "--ca", "CA-" + escape + "=1"}, true},
      {{"-C", home(), "run", "OQUZA05", "00005", "k", "0000000", "0000", "00r", "--ca", "CA-PROCESS-DATE=" + escape},
       false},
      {{"-C", home(), "call", "OQUZA05", "00005" + escape, "k", "0000000", "0000", "00r"}, false},
      {{"-C", home(), escape}, true},
  };
  for (const Typed& t : typed) {
    const Outcome outcome = oquz(t.args);
    SCOPED_TRACE(outcome.err);
    EXPECT_EQ(outcome.status, kExitUsage);
    if (t.echoed) {
      EXPECT_NE(outcome.err.find(shown), std::string::npos);
    }
    // Newline is the one control byte allowed. The cast makes bytes from 0x80 on compare as 128 to
    // 255 where char is signed, so they are caught by the second test; a message must be plain
    // ASCII.
    EXPECT_TRUE(std::none_of(outcome.err.begin(), outcome.err.end(), [](char c) {
      return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || static_cast<unsigned char>(c) >= 0x7F;
    }));
    std::istringstream lines(outcome.err);
    // Holds for each line of the message, so a text that broke over two lines without the prefix
    // would fail here.
    for (std::string line; std::getline(lines, line);) EXPECT_TRUE(line.starts_with("oquz: ")) << line;
  }
  const Outcome none = oquz({});
  EXPECT_EQ(none.err,
            "oquz: a command is needed; the commands are: init, run, call, dump, load (oquz --help says more)\n");
  const Outcome option = oquz({"dump", "--nosuch"});
  EXPECT_EQ(option.status, kExitUsage);
  EXPECT_TRUE(option.err.starts_with("oquz: ")) << option.err;
}

TEST_F(Cli, DumpShowsTheBackslashDoubledAndLoadReadsBackWhatDumpShows) {
  init();
  // A record holding the text \x01 and one holding the byte 0x01 (and a
  // backslash of its own), given in hexadecimal.
  const std::string text = pad("000100100100000000001\\x01", 66);
  // A \x escape in C++ takes as many hexadecimal digits as follow; here the next character is a
  // backslash, so it ends after 01. The record thus holds one byte 0x01 and one backslash after
  // its key.
  const std::string byte = pad("000100100100000000002\x01\\", 66);
  // Two capital digits a byte, high half first, so a backslash gives "5C". The loop variable must
  // be unsigned: a negative char would give an index outside the digits.
  const auto hex = [](const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) out += "0123456789ABCDEF"[c >> 4], out += "0123456789ABCDEF"[c & 15];
    return out;
  };
  ASSERT_EQ(oquz({"-C", home(), "load", "OQUZA05", "--hex"}, hex(text) + "\n" + hex(byte) + "\n").status, 0);
  const Outcome dumped = oquz({"-C", home(), "dump", "OQUZA05"});
  // The widths grow by what the escapes add to 66. The first record has one backslash doubled, 67.
  // In the second, the byte 0x01 takes four characters instead of one and the backslash two, 66 +
  // 3 + 1 = 70.
  EXPECT_EQ(dumped.out,
            pad("000100100100000000001\\\\x01", 67) + "\n" + pad("000100100100000000002\\x01\\\\", 70) + "\n");

  // The listing loaded into another installation gives the same bytes.
  const std::string other = (scratch.path() / "other").string();
  ASSERT_EQ(oquz({"init", other}).status, 0);
  const Outcome reloaded = oquz({"-C", other, "load", "OQUZA05"}, dumped.out);
  EXPECT_EQ(reloaded.status, 0) << reloaded.err;
  // Compared in hexadecimal, which shows the stored bytes themselves and does not depend on the
  // escapes under test.
  EXPECT_EQ(oquz({"-C", other, "dump", "OQUZA05", "--hex"}).out, hex(text) + "\n" + hex(byte) + "\n");

  const Outcome refused = oquz({"-C", other, "load", "OQUZA05"}, "000100100100000000009\\q\n");
  EXPECT_EQ(refused.status, kExitFailure);
  EXPECT_NE(refused.err.find("line 1: a backslash that is neither \\\\ nor \\xNN; not inserted"), std::string::npos)
      << refused.err;
}

TEST_F(Cli, ALoadRefusesALongLineWithoutHoldingIt) {
  init();
  // A line of 300 MB, then a record: the first refused, the second loaded,
  // and no process of the load held more than a small part of the line.
  const std::string good = pad("000100100100000012345", 66);
  // The shell makes the long line, so that it goes through a pipe and is never held by the test as
  // a string. The first echo ends that line, the second gives the record.
  std::string command = "{ head -c 300000000 /dev/zero | tr '\\0' A; echo; echo " + oquz::testing::shell_quoted(good) + "; }";
  // OQUZ_HOME is taken out of the environment, so the installation comes from -C alone.
  command.append(" | env -u OQUZ_HOME ").append(oquz::testing::shell_quoted(std::getenv("OQUZ_BINARY")));
  command.append(" -C ").append(oquz::testing::shell_quoted(home())).append(" load OQUZA05");
  command.append(" >").append(oquz::testing::shell_quoted((scratch.path() / "out").string()));
  command.append(" 2>").append(oquz::testing::shell_quoted((scratch.path() / "err").string()));
  // system returns a wait status that has to be unpacked with the macros below. A pipeline's
  // status is that of its last command, which is oquz.
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), kExitFailure);
  EXPECT_EQ(read_file(scratch.path() / "out"), "1 record inserted into OQUZA05, 1 line refused\n");
  EXPECT_EQ(read_file(scratch.path() / "err"),
            "oquz: line 1: longer than any record of OQUZA05 (66 bytes); not inserted\n");
  // RUSAGE_CHILDREN gives the peak of the largest child waited for so far, not a sum, and earlier
  // tests in the same process count as well. A peak below the limit of 100 MB therefore covers
  // this load too.
  struct rusage usage {};
  ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 100 * 1024);  // kilobytes: far below the line's 300 MB
}

// A run that ended with CA-ERROR-FLAG "1" was aborted: its exit status is 1.
TEST_F(Cli, AnAbortedRunExitsWithOne) {
  init();
  const Outcome posted = oquz({"-C", home(), "run", "OQUZT16A", "X", "S", "R", "R", "N", "--ca",
                               "CA-PROCESS-DATE=20261130"});
  EXPECT_EQ(posted.status, 0) << posted.err;
  // The same command on the same installation: what differs is what the first run left in the
  // store, and the refusal names FDULA192.
  const Outcome again = oquz({"-C", home(), "run", "OQUZT16A", "X", "S", "R", "R", "N", "--ca",
                              "CA-PROCESS-DATE=20261130"});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("FDULA192"), std::string::npos) << again.err;
}

TEST_F(Cli, HelpOnEveryCommand) {
  for (const char* command : {"init", "run", "call", "dump", "load"}) {
    // There is no init() and no -C here: the help has to work without an installation. No command
    // at all is a usage error, though.
    const Outcome help = oquz({command, "--help"});
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_NE(help.out.find("Usage:"), std::string::npos) << command;
  }
  EXPECT_EQ(oquz({}).status, kExitUsage);
}

TEST(CliArguments, TextAndHexArePaddedToTheParameter) {
  struct Case {
    std::string argument;
    std::size_t size;
    std::string bytes;
  };
  // The filling is with spaces for hexadecimal too, so hex:41 in 3 bytes is "A" and two spaces,
  // not zero bytes. Size 0 stands for no fixed size and leaves the text as it is; an empty
  // argument becomes all spaces.
  for (const Case& c : std::vector<Case>{{"AB", 4, "AB  "},
                                         {"hex:0102", 2, std::string("\x01\x02", 2)},
                                         {"hex:41", 3, "A  "},
                                         {"free", 0, "free"},
                                         {"", 2, "  "}}) {
    EXPECT_EQ(argument_bytes(c.argument, c.size, 1), c.bytes) << c.argument;
  }
  // Too long for its size by one byte. The two below would fit in 4 bytes and fail on their form
  // instead: an odd number of digits, and letters that are no digits.
  EXPECT_THROW(argument_bytes("ABC", 2, 1), UsageError);
  EXPECT_THROW(argument_bytes("hex:123", 4, 1), UsageError);
  EXPECT_THROW(argument_bytes("hex:zz", 4, 1), UsageError);
}

TEST(CliArguments, TheInstallationFolderComesFromTheOptionThenTheEnvironment) {
  // The option wins even when the variable is set. With neither, the current folder is taken, and
  // an empty variable counts as not set.
  EXPECT_EQ(installation_folder(std::string("/a"), "/b"), fs::path("/a"));
  EXPECT_EQ(installation_folder(std::nullopt, "/b"), fs::path("/b"));
  EXPECT_EQ(installation_folder(std::nullopt, nullptr), fs::current_path());
  EXPECT_EQ(installation_folder(std::nullopt, ""), fs::current_path());
}

}  // namespace
}  // namespace oquz::cli
