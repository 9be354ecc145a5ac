// The suite's stand-ins as the module calls them.
#include <gtest/gtest.h>

#include "host/retry.hpp"
#include "suite/dictionary.hpp"
#include "suite_fixture.hpp"

namespace oquz::suite::testing {
namespace {

using recman::Status;

// Arguments and expected bytes both go through the core's own writer, so these tests follow its
// byte order and do not prove it.
std::string u16(std::uint16_t value) {
  std::string bytes(2, '\0');
  core::write_u16(area(bytes), value);
  return bytes;
}

std::string u32(std::uint32_t value) {
  std::string bytes(4, '\0');
  core::write_u32(area(bytes), value);
  return bytes;
}

// A text longer than WIDTH is cut, so callers can rely on the exact size when they pass the result
// as a field.
std::string pad(std::string_view text, std::size_t width) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

// A program of the module that calls one stand-in and looks at the logs
// while its run is still going.
class Caller final : public host::Program {
 public:
  // The body receives the program itself, because calls to other programs are made through it. The
  // using declaration below makes call public for the lambdas of the tests.
  Caller(host::Runtime& runtime, std::function<void(Caller&)> body) : host::Program(runtime), body_(std::move(body)) {}
  // No sizes are declared because the caller is run without arguments.
  std::span<const std::size_t> parameter_sizes() const override { return {}; }
  void main(host::Params) override { body_(*this); }
  using host::Program::call;

 private:
  std::function<void(Caller&)> body_;
};

class StandIns : public SuiteFixture {
 protected:
  void add_caller(std::function<void(Caller&)> body) {
    // The factory holds its own copy of the body, so it can make a program after add_caller has
    // returned. What the body captures by reference is not copied: it must live until the run is
    // over.
    runtime.register_program("OQUZA05", [body](host::Runtime& rt) { return std::make_unique<Caller>(rt, body); });
  }
};

TEST_F(StandIns, Skora04LeavesItsStatusArgumentExactlyAsReceived) {
  // The third status is seven bytes with a control byte and letters. A program that read the
  // status as a number and wrote it back would change it. The space after the escape matters,
  // since F would otherwise be read as one more hex digit.
  for (std::string status : {std::string("0000084"), std::string("0003006"), std::string("ABC\x01 FG", 7)}) {
    const std::string before = status;
    std::string op = "00002", record = pad("SESSION", 325), extra(60, ' '), key = "0000", mode = "000";
    EXPECT_EQ(run("SKORA04", {area(common), area(op), area(record), area(extra), area(status), area(key), area(mode)}),
              0);
    EXPECT_EQ(status, before);
    EXPECT_EQ(op, "00002");
  }
}

TEST_F(StandIns, TheProcessLogIsWrittenWholeAtTheEndOfTheRunNotAtEachCall) {
  const auto log_file = dir.path() / "log" / "process.log";
  // The text fills the first 40 bytes and spaces fill the rest up to 325. The last byte, at index
  // 324, is the environment.
  std::string record = pad("S1      00000001202612261020304000000000", 325);
  record[324] = '1';
  // A caller that left the environment blank: its record ends in spaces,
  // which are written too, so that every record has its 325 bytes.
  const std::string blank_environment = pad("S1      00000001202612261020304000000000", 325);
  std::string op = "00002", extra(60, ' '), status = "0000000", key = "0000", mode = "000";
  host::CallSite svebr974{"SVEBR974"}, skora04{"SKORA04"};
  // The body runs inside the run of OQUZA05, which is the only moment when the log can be seen
  // pending and not yet written.
  add_caller([&](Caller& self) {
    self.call(svebr974, {area(common), area(record)});
    // This record is a local of the body and is gone before the file is written, so the log has to
    // keep the bytes and not a reference to them.
    std::string last = blank_environment;
    self.call(svebr974, {area(common), area(last)});
    self.call(skora04, {area(common), area(op), area(last), area(extra), area(status), area(key), area(mode)});
    EXPECT_FALSE(std::filesystem::exists(log_file));
    EXPECT_EQ(services->log().pending(), 3u);
  });
  EXPECT_EQ(run("OQUZA05", {}), 0);
  // 40 bytes of text and 284 spaces make 324, which leaves only the environment byte to be added
  // for each line.
  const std::string start = record.substr(0, 40) + std::string(324 - 40, ' ');
  // Lines follow the order of the calls. The program name is padded to eight characters and
  // followed by one space, hence two spaces after SKORA04, and the trailing space of a blank
  // environment is kept before the line end.
  EXPECT_EQ(read_file(log_file), "SVEBR974 " + start + "1\n" + "SVEBR974 " + start + " \n" + "SKORA04  " + start + " \n");
  EXPECT_EQ(services->log().pending(), 0u);
}

struct QuitaCase {
  std::string text;
  std::uint32_t length;
  std::string expected;
};

TEST_F(StandIns, QuitaBlanksControlBytesUpToTheLengthAndNothingElse) {
  // Each control byte, 7F included, becomes one space, so the text keeps its length. In the second
  // case the length is 2: the tab at index 1 is blanked and the line feed at index 3 stays. A
  // length of 0 changes nothing.
  const std::vector<QuitaCase> cases{
      {std::string("A\tB\nC\x7F\x01Z", 8), 8, "A B C  Z"},
      {std::string("A\tB\nC", 5), 2, std::string("A B\nC", 5)},
      {"\xC1\xE9\xF1 x", 5, "\xC1\xE9\xF1 x"},  // letters of the single-byte character set stay
      {std::string("\x00\x00", 2), 0, std::string("\x00\x00", 2)},
  };
  for (const QuitaCase& c : cases) {
    std::string text = c.text, length = u32(c.length);
    run("QUITA", {area(common), area(text), area(length)});
    EXPECT_EQ(text, c.expected);
  }
}

TEST_F(StandIns, QuitaNeverWritesPastTheAreaItWasGiven) {
  // The area covers four of the six bytes while the length claims 4096. The smaller of the two
  // must win, so 05 and 06 behind the area survive.
  std::string storage = std::string("\x01\x02\x03\x04", 4) + "\x05\x06";
  std::string length = u32(4096);
  run("QUITA", {area(common), Area(storage.data(), 4), area(length)});
  EXPECT_EQ(storage, std::string("    \x05\x06"));
}

TEST_F(StandIns, TransacSendsTheTransactionOperationsAndToleratesSpaces) {
  struct Case {
    std::string op;
    Status answer;
    std::string status;
    bool sent;
  };
  // The last operation is not a transaction operation: it gets status 0000001 without reaching the
  // record manager. For the others the store's answer becomes the seven-digit status, so 39 gives
  // 0000039.
  const std::vector<Case> cases{
      {"01419", Status::kOk, "0000000", true},
      {"00020", Status::kNoTransaction, "0000039", true},
      {"00021", Status::kOk, "0000000", true},
      {"00005", Status::kOk, "0000001", false},
  };
  for (const Case& c : cases) {
    btrv_calls.clear();
    // The queue is replaced for each case, so the answer that the unsent operation leaves behind
    // cannot reach a later one.
    answers = {c.answer};
    // Key and mode hold only spaces, where the other tests pass digits, and the call must work all
    // the same.
    std::string op = c.op, status = "XXXXXXX", key = "    ", mode = "   ";
    run("TRANSAC", {area(common), area(op), area(status), area(key), area(mode)});
    EXPECT_EQ(status, c.status) << c.op;
    ASSERT_EQ(btrv_calls.size(), c.sent ? 1u : 0u) << c.op;
    if (c.sent) {
      // The five digits are read as a decimal number, so 01419 must arrive as 1419.
      EXPECT_EQ(btrv_calls[0].operation, std::stoi(c.op));
    }
    // Cancelling drops the state of the program, so each case starts with a fresh one.
    runtime.cancel("TRANSAC");
  }
}

// A begin that meets another user's transaction (the store answers 84)
// waits it out within the retry bound; an end or an abort is never repeated.
TEST_F(StandIns, TransacWaitsOutALockedBeginWithinTheRetryBound) {
  host::FakeWaiter waiter;
  runtime.set_waiter(waiter);
  // The nine calls of the second case fit pauses that double from 10 ms up to 200 ms: 10 + 20 + 40
  // + 80 + 160 + 200 + 200 + 200 is 910, and one more pause of 200 would pass the bound of 1000.
  runtime.set_retry_policy(host::RetryPolicy{std::chrono::milliseconds(10), std::chrono::milliseconds(200),
                                             std::chrono::milliseconds(1000)});
  struct Case {
    std::string op;
    std::deque<Status> answers;
    std::size_t calls;
    std::string status;
  };
  // The queue must hold more answers than there are attempts, because the recording entry answers
  // OK once it is empty and the begin would then succeed.
  const std::deque<Status> always_locked(50, Status::kRecordLocked);
  const std::vector<Case> cases{
      {"01419", {Status::kRecordLocked, Status::kRecordLocked, Status::kOk}, 3, "0000000"},
      {"01419", always_locked, 9, "0000084"},
      {"00020", {Status::kRecordLocked}, 1, "0000084"},
      {"00021", {Status::kRecordLocked}, 1, "0000084"},
  };
  for (const Case& c : cases) {
    btrv_calls.clear();
    answers = c.answers;
    std::string op = c.op, status = "XXXXXXX", key = "0000", mode = "000";
    run("TRANSAC", {area(common), area(op), area(status), area(key), area(mode)});
    EXPECT_EQ(status, c.status) << c.op;
    EXPECT_EQ(btrv_calls.size(), c.calls) << c.op;
    runtime.cancel("TRANSAC");
  }
}

TEST_F(StandIns, RemoveStaysInsideTheInstallation) {
  TempDir outside;
  const auto keep = outside.path() / "KEEP.TXT";
  std::ofstream(keep) << "x";
  // This must stay declared before the second runtime: the context keeps only a pointer to it, and
  // locals are destroyed in reverse order.
  const Settings other = parse_settings("[drives]\nD = \"" + outside.path().string() + "\"\n", dir.path());
  // A second runtime whose drive D lands outside the installation.
  host::PathMapper other_paths{host::DriveMap{dir.path(), other.drives, 'C'}};
  host::Runtime other_runtime{clock, other_paths};
  StandInContext context;
  context.settings = &other;
  register_stand_ins(other_runtime, std::move(context));

  // Drive C is a folder below the installation and names in it are upper case, which is why
  // c:\tmp\a.txt in the cases finds this file.
  const auto inside = dir.path() / "drives" / "C" / "TMP" / "A.TXT";
  std::filesystem::create_directories(inside.parent_path());
  std::ofstream(inside) << "x";
  // The catalogue is asked with the canonical name, in upper case and with forward slashes, while
  // the program receives the path with backslashes.
  catalogue.insert("C:/OQUZ/DATOS/OQUZA05.DAT");

  struct Case {
    std::string name;
    std::string result;
    host::Runtime* on;
  };
  // Result 02 means the path was refused, 01 that nothing was removed and 00 that the file is
  // gone. A blank name leaves the result field as it was, hence XX.
  const std::vector<Case> cases{
      {"", "XX", &runtime},                              // blank: nothing at all
      {"C:\\..\\..\\etc\\passwd", "02", &runtime},       // climbs above the drive
      {"\\\\SERVER\\SHARE\\F.DAT", "02", &runtime},      // UNC
      {"D:\\KEEP.TXT", "02", &other_runtime},            // a drive outside the installation
      {"C:\\TMP", "01", &runtime},                       // a folder is never removed
      {"C:\\TMP\\NONE.TXT", "01", &runtime},
      {"c:\\tmp\\a.txt", "00", &runtime},
      {"C:\\OQUZ\\DATOS\\OQUZA05.DAT", "00", &runtime},  // a record file of the store
  };
  for (const Case& c : cases) {
    std::string name = pad(c.name, 44), result = "XX";
    std::vector<Area> args{area(name), area(result)};
    // The fixture's own run always uses its first runtime, so the call is made here on the runtime
    // that the case names.
    c.on->run("REMOVE", host::Params(args));
    EXPECT_EQ(result, c.result) << c.name;
  }
  // The result code alone would not show that the refused file is still on disk, so the folders
  // and the catalogue are checked as well.
  EXPECT_TRUE(std::filesystem::exists(keep));
  EXPECT_TRUE(std::filesystem::is_directory(inside.parent_path()));
  EXPECT_FALSE(std::filesystem::exists(inside));
  EXPECT_TRUE(catalogue.empty());
}

TEST_F(StandIns, ExistSeesRecordFilesAndPlainFiles) {
  // This file is only in the catalogue and never on disk, so the answer 00 for it proves that the
  // record store is asked and not just the folder.
  catalogue.insert("C:/OQUZ/DATOS/SGIXA01.DAT");
  const auto plain = dir.path() / "drives" / "C" / "OQUZ" / "EXPORT.TXT";
  std::filesystem::create_directories(plain.parent_path());
  std::ofstream(plain) << "x";
  // A blank path answers 01 here, whereas REMOVE leaves its result untouched for one.
  for (const auto& [path, expected] : std::vector<std::pair<std::string, std::string>>{
           {"C:\\OQUZ\\DATOS\\SGIXA01.DAT", "00"}, {"C:\\OQUZ\\EXPORT.TXT", "00"}, {"C:\\OQUZ\\NONE.DAT", "01"},
           {"", "01"}}) {
    std::string field = pad(path, 42), result = "XX";
    run("EXIST", {area(field), area(result)});
    EXPECT_EQ(result, expected) << path;
  }
}

TEST_F(StandIns, Svebr999NamesTheMovementProgram) {
  // A code without a program gives eight spaces, which must replace the old content of the field
  // and not leave it standing.
  for (const auto& [code, expected] : std::vector<std::pair<char, std::string>>{{'I', "OQUZA09 "}, {'X', "        "}}) {
    std::string c(1, code), name = "XXXXXXXX";
    run("SVEBR999", {area(c), area(name)});
    EXPECT_EQ(name, expected);
  }
}

// The text given here takes the place of the default settings and is not added to them.
// Backslashes are doubled twice, once for C++ and once for TOML, so four in the source are one in
// the path. The code in lower case must still match the padded label OQUZA05.
class RewritingStandIns : public SuiteFixture {
 protected:
  RewritingStandIns()
      : SuiteFixture(
            "[suite]\nmovement_program = \"FDULA02\"\n"
            "[[suite.path_rewrite]]\ncode = \"oquza05\"\npath = \"D:\\\\X\\\\A05.DAT\"\nsecond_path = \"E:\\\\B\"\n"
            "[[suite.entry_rewrite]]\ncode = \"FDULA01\"\nrecord_length = 213\n") {}
};

TEST_F(RewritingStandIns, PathsAndEntriesAreRewrittenOnlyWhereTheSettingsSaySo) {
  std::string name = "SVEBR999", code = "I";
  run("SVEBR999", {area(code), area(name)});
  EXPECT_EQ(name, "FDULA02 ");

  // The second row has no rule in the settings and shows that both paths then come back unchanged.
  for (const auto& [label, path, second] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"OQUZA05 ", "D:\\X\\A05.DAT", "E:\\B"}, {"OQUZA06 ", "C:\\OLD", "C:\\OLD2"}}) {
    std::string l = label, p = pad("C:\\OLD", 44), s = pad("C:\\OLD2", 44);
    run("SVEBR995", {area(common), area(l), area(p), area(s)});
    EXPECT_EQ(p, pad(path, 44));
    EXPECT_EQ(s, pad(second, 44));
  }

  // Only the record length may change, from 200 to 213. The comparison covers the whole entry, so
  // a touched path or page size would show.
  std::string entry = make_dictionary_entry("FDULA01", "C:\\CONTA\\F01.DAT", 200, 1024);
  run("SVEBR991", {area(common), area(entry)});
  EXPECT_EQ(entry, make_dictionary_entry("FDULA01", "C:\\CONTA\\F01.DAT", 213, 1024));
  std::string other = make_dictionary_entry("FDULA15", "C:\\CONTA\\F15.DAT", 56, 1024);
  const std::string before = other;
  run("SVEBR991", {area(common), area(other)});
  EXPECT_EQ(other, before);
}

TEST_F(StandIns, Svebr01GivesADefaultPathInTheDataFolder) {
  struct Case {
    std::string code;
    std::string path;
    std::uint16_t record_length, page_size;
    std::string result;
  };
  // The code is raised to upper case for the path. An unknown code still gets a path in the data
  // folder, but its lengths are set to 0 and the result is 04. The values 7 and OLD put in
  // beforehand show that each output is written.
  for (const Case& c : std::vector<Case>{{"oquza11 ", "C:\\OQUZ\\DATOS\\OQUZA11.DAT", 36, 1024, "00"},
                                         {"SGIXA02 ", "C:\\OQUZ\\DATOS\\SGIXA02.DAT", 318, 1024, "00"},
                                         {"ZZZZA99 ", "C:\\OQUZ\\DATOS\\ZZZZA99.DAT", 0, 0, "04"}}) {
    std::string code = c.code, path = pad("OLD", 44), length = u16(7), page = u16(7), result = "XX";
    run("SVEBR01", {area(common), area(code), area(path), area(length), area(page), area(result)});
    EXPECT_EQ(path, pad(c.path, 44));
    EXPECT_EQ(length, u16(c.record_length));
    EXPECT_EQ(page, u16(c.page_size));
    EXPECT_EQ(result, c.result);
  }
}

TEST_F(StandIns, Svebr53ShowsTheMessageWithTheTextItKnows) {
  struct Case {
    std::string code, shown;
  };
  for (const Case& c : std::vector<Case>{
           {"000001951", "oquz: SVEBR53: message 000001951: no exchange rate for the processing date; nothing was "
                         "changed\n"},
           {"000000421", "oquz: SVEBR53: message 000000421\n"},
       }) {
    // The message code travels in the common area, so it must be set there before the call, which
    // has no other argument.
    core::write_text(core::at(area(common), core::ca::kMessageCode), c.code);
    ::testing::internal::CaptureStderr();
    (void)run("SVEBR53", {area(common)});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.shown) << c.code;
  }
}

TEST_F(StandIns, Svebr31ShowsTheErrorWithoutSecretsAndAnswersAFailure) {
  // The owner name stands in the common area that the program receives, so it could leak into the
  // message. The exact comparisons and the search at the end show that it does not.
  core::write_text(core::at(area(common), core::ca::kOwnerName), "SECRETOWN");
  core::write_text(core::at(area(common), core::ca::kDictionaryErrorFlag), "N");
  std::string label = "OQUZA05 ", op = u16(2), status = u16(5);
  ::testing::internal::CaptureStderr();
  // The return value 1 is what tells the caller of the run that it failed, apart from the text
  // shown.
  EXPECT_EQ(run("SVEBR31", {area(common), area(label), area(op), area(status)}), 1);
  const std::string shown = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown, "oquz: file OQUZA05: operation 2 (insert) answered status 5 (duplicate key)\n");
  // The log line starts with the date and time of the fixed clock, where the screen shows the
  // program name.
  EXPECT_EQ(read_file(dir.path() / "log" / "errors.log"),
            "20261226 10203040 file OQUZA05: operation 2 (insert) answered status 5 (duplicate key)\n");

  // With the flag set to S the same program words the error as one of the file dictionary. This
  // second call also adds to the log, so the search below covers both lines.
  core::write_text(core::at(area(common), core::ca::kDictionaryErrorFlag), "S");
  label = "SVEBA02 ";
  op = u16(5);
  status = u16(12);
  ::testing::internal::CaptureStderr();
  run("SVEBR31", {area(common), area(label), area(op), area(status)});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "oquz: the file dictionary (SVEBA02) could not be read: operation 5 (get-equal) answered status 12 (file "
            "not found)\n");
  EXPECT_EQ(read_file(dir.path() / "log" / "errors.log").find("SECRET"), std::string::npos);
}

TEST_F(StandIns, TheCreatorsMakeAFileWithItsKeysAndNeverReplaceOne) {
  struct Case {
    std::string program;
    std::size_t path_size;
    Status answer;
    std::string result;
  };
  // A file that already exists counts as success, because the creator only has to make sure that
  // there is one. Any other failure, such as a full disk, answers 09. SVEBR776 takes a path of 42
  // bytes instead of 44.
  for (const Case& c : std::vector<Case>{{"OMYZR01", 44, Status::kOk, "00"},
                                         {"OMYZR01", 44, Status::kFileExists, "00"},
                                         {"SVEBR776", 42, Status::kOk, "00"},
                                         {"OMYZR01", 44, Status::kDiskFull, "09"}}) {
    btrv_calls.clear();
    answers = {c.answer};
    std::string caller = "OQUZA11 ", file = "OQUZA11 ", path = pad("C:\\OQUZ\\DATOS\\OQUZA11.DAT", c.path_size);
    // The page size passed is 512 while the file is registered with 1024. The specification
    // expected below has 512, so the argument wins, and the key length of 7 comes from the
    // registration.
    std::string length = u16(36), page = u16(512), result = "XX";
    ::testing::internal::CaptureStderr();
    run(c.program, {area(common), area(caller), area(file), area(path), area(length), area(page), area(result)});
    const std::string shown = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.result);
    ASSERT_EQ(btrv_calls.size(), 1u);
    EXPECT_EQ(btrv_calls[0].operation, 14);
    // In a Btrieve create, key number -1 asks for an error if the file exists, so the data in it
    // is never overwritten.
    EXPECT_EQ(btrv_calls[0].key_number, -1);
    EXPECT_EQ(btrv_calls[0].key, "C:\\OQUZ\\DATOS\\OQUZA11.DAT");
    std::string file_spec = single_key_create_spec(36, 512, 7, false);
    EXPECT_EQ(btrv_calls[0].data, file_spec);
    // A message must appear exactly when the result is not 00, so an existing file is passed over
    // in silence.
    EXPECT_EQ(shown.empty(), c.result == "00") << shown;
  }
}

// The create specification of a single-key file, byte for byte: file part
// (record length, page size, one key, index balancing) and one segment at
// position 1, reserved bytes "0".
TEST(SingleKeyCreateSpec, BytesOfTheFilePartAndTheOneSegment) {
  // Flag 2 is there in both cases, and allowing duplicates adds 1 to it.
  const struct {
    bool duplicates;
    std::uint16_t flags;
  } cases[] = {{false, 2}, {true, 3}};
  for (const auto& c : cases) {
    // The file part and the segment take 16 bytes each. The reserved bytes are the character 0 and
    // not zero bytes, and the 32 in the file part is the flag for index balancing.
    const std::string expected = u16(174) + u16(1024) + u16(1) + "0000" + u16(32) + "0000" + u16(1) + u16(8) +
                                 u16(c.flags) + "0000000000";
    EXPECT_EQ(single_key_create_spec(174, 1024, 8, c.duplicates), expected) << "duplicates " << c.duplicates;
  }
}

// No file of this name is registered, so there is no key description to build a specification
// from. The creator must stop before it reaches the record manager, and its message has to name
// the file.
TEST_F(StandIns, ACreatorRefusesAFileItHasNoKeysFor) {
  std::string caller = "OQUZA01 ", file = "NOSUCH  ", path = pad("C:\\X.DAT", 44), length = u16(10), page = u16(512),
              result = "XX";
  ::testing::internal::CaptureStderr();
  run("OMYZR01", {area(common), area(caller), area(file), area(path), area(length), area(page), area(result)});
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("NOSUCH"), std::string::npos);
  EXPECT_EQ(result, "09");
  EXPECT_TRUE(btrv_calls.empty());
}

class Dictionary : public SuiteFixture {
 protected:
  // The status is taken by value and returned, so each call starts with a known content. The entry
  // is a reference, because a read may fill it.
  std::string call(std::string op, std::string& entry, std::string status = "XXXXXXX", std::string mode = "00r") {
    std::string key = "0000";
    run("SVEBA02", {area(common), area(op), area(entry), area(status), area(key), area(mode)});
    return status;
  }
};

TEST_F(Dictionary, OpensItsFileOnceAndAnswersTheReadsStatus) {
  std::string entry = pad("OQUZA05", 174);
  // The first answer goes to the open and the second to the read, so the status 0000004 is that of
  // the read.
  answers = {Status::kOk, Status::kNotFound};
  EXPECT_EQ(call("00005", entry), "0000004");
  // One answer is enough now, since the file is still open. Another open would make the count
  // below four.
  answers = {Status::kOk};
  EXPECT_EQ(call("00005", entry), "0000000");
  ASSERT_EQ(btrv_calls.size(), 3u);
  EXPECT_EQ(btrv_calls[0].operation, 0);
  // For a Btrieve open the key number carries the open mode, and -2 opens the file read-only.
  EXPECT_EQ(btrv_calls[0].key_number, -2);
  EXPECT_EQ(btrv_calls[0].key, "C:\\OQUZ\\DATOS\\SVEBA02.DAT");
  EXPECT_EQ(btrv_calls[1].operation, 5);
  EXPECT_EQ(btrv_calls[1].data, entry);
  EXPECT_EQ(btrv_calls[2].operation, 5);

  // The record manager answers this close with OK, and still the 84 given by the caller must come
  // back unchanged.
  EXPECT_EQ(call("00001", entry, "0000084"), "0000084");  // a close leaves the status
  EXPECT_EQ(btrv_calls.back().operation, 1);
}

TEST_F(Dictionary, ALostFileIsReopenedOnceAndAFailedOpenAnswersItsStatus) {
  std::string entry = pad("OQUZA05", 174);
  // The answers follow the order open, read that finds the file lost, second open, repeated read.
  // The caller sees only the status of the last one, and four calls in all show that there was a
  // single retry.
  answers = {Status::kOk, Status::kLostFile, Status::kOk, Status::kOk};
  EXPECT_EQ(call("00005", entry), "0000000");
  EXPECT_EQ(btrv_calls.size(), 4u);

  // Without the cancel the file would still be open and the next call would start with a read, so
  // the failing open would never be tried.
  runtime.cancel("SVEBA02");
  btrv_calls.clear();
  answers = {Status::kFileNotFound};
  EXPECT_EQ(call("00005", entry), "0000012");
  // A single call shows that no read follows an open that failed. The 12 of the open becomes the
  // status itself.
  ASSERT_EQ(btrv_calls.size(), 1u);
  EXPECT_EQ(btrv_calls[0].operation, 0);
}

}  // namespace
}  // namespace oquz::suite::testing
