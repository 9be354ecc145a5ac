// File-path resolution: the dictionary read with its upper-casing, rewrites,
// default, retries on a locked record and the end of the run after a failed
// read.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "frame_harness.hpp"

namespace oquz::frame {
namespace {

using testing::Driver;
using testing::Harness;
using testing::padded;
using testing::word;
namespace ca = core::ca;
using recman::Status;

// Builds one dictionary record of 174 bytes: code in 8, two paths of 44 each, 70 dots of filler,
// then length and page. The last two are appended as given, so callers pass exactly four digits
// for each. With those widths the length starts at byte 166 and the page at byte 170. The dots
// make a read at a wrong offset show up as non-numeric text.
std::string entry(std::string_view code, std::string_view path, std::string_view second, std::string_view length,
                  std::string_view page) {
  return padded(code, 8) + padded(path, 44) + padded(second, 44) + std::string(70, '.') + std::string(length) +
         std::string(page);
}

// A dictionary of entries by code; LOCKED answers 84 that many times first;
// FAILURE, when set, answers every read with it.
struct Dictionary {
  // Keys carry the code padded to eight characters, as in "OQUZA01 ", because the lookup compares
  // the full eight bytes of the record area. A key without its blank would never be found.
  std::map<std::string, std::string> entries;
  // Counted down by the reads themselves, so 3 means three locked answers and then the real one.
  int locked = 0;
  // Takes precedence over locked and is never used up. kOk stands for no forced failure.
  Status failure = Status::kOk;
  std::vector<std::string> work_ops;  // CA-WORK-OP at each read
};

void install(Harness& h, Dictionary& dict) {
  h.stub("SVEBA02", [&dict](testing::Stub&, host::Params p) {
    // Noted before the outcome is decided, so that locked and failed reads leave an entry too.
    dict.work_ops.emplace_back(core::read_text(core::at(ConstArea(p[0]), ca::kWorkOp)));
    Status s = Status::kOk;
    if (dict.failure != Status::kOk) {
      s = dict.failure;
    } else if (dict.locked > 0) {
      --dict.locked;
      s = Status::kRecordLocked;
    } else {
      // The resolver passes the wanted code in the first eight bytes of the record area, and the
      // found entry is then copied over that same area. On a miss the area stays as it was sent.
      auto it = dict.entries.find(std::string(p[2].data(), 8));
      if (it == dict.entries.end()) {
        s = Status::kNotFound;
      } else {
        std::copy(it->second.begin(), it->second.end(), p[2].begin());
      }
    }
    write_access_status(p[3], s);
  });
  // These three only record their calls and change no argument, so a resolution goes on with
  // whatever values it passed them.
  h.stub("SVEBR995");
  h.stub("SVEBR991");
  h.stub("SVEBR01");
  // The 7 is what a test can recognise as the run's return code when the error report has ended
  // the run.
  h.stub("SVEBR31", [](testing::Stub& s, host::Params) { s.answer(7); });
}

struct Outcome {
  Status status = Status::kOk;
  std::string label;
  std::string path;
  unsigned length = 0;
  unsigned page = 0;
  std::string access;  // op, status, key number, mode after the return
};

// Performs one resolution and gathers what a caller can observe afterwards: the returned status,
// the error reporter's file label, the resolver's outputs and the access fields. It has to be
// called inside a run, since it uses the driver's components and the common area in p[0].
Outcome resolve(Driver& d, host::Params p, std::string_view code) {
  // Operation 9, key 3 and the read-only mode differ from the dictionary read's own operation 5
  // and key 0. A resolver that failed to put the caller's fields back would therefore be noticed.
  d.access.prepare(9, 3, kOpenModeReadOnly);
  core::write_text(d.access.fields().status, "0000000");
  Outcome out;
  out.status = d.resolver.resolve(p[0], d.access.fields(), code);
  out.label = std::string(d.errors.file_label_text());
  out.path = std::string(d.resolver.path().begin(), d.resolver.path().end());
  out.length = d.resolver.record_length();
  out.page = d.resolver.page_size();
  const AccessFields f = d.access.fields();
  // Joins the fields to 19 characters: operation at 0, status at 5, key number at 12 and mode at
  // 16. BlankPathByEnvironment cuts the text at these offsets.
  out.access = std::string(f.op.begin(), f.op.end()) + std::string(f.status.begin(), f.status.end()) +
               std::string(f.key_number.begin(), f.key_number.end()) + std::string(f.open_mode.begin(), f.open_mode.end());
  return out;
}

TEST(FilePath, LowerCaseCodeFindsTheEntryAndThePathKeepsItsLastTwoCharacters) {
  Harness h;
  Dictionary dict;
  // The name takes 24 characters, the blanks 18 and "ab" the last two, which fills the 44-byte
  // field exactly. Upper-casing that covers only the first 42 bytes leaves "ab" as it is.
  std::string path = std::string("c:\\oquz\\data\\oquza01.dat") + std::string(18, ' ') + "ab";
  dict.entries["OQUZA01 "] = entry("OQUZA01", path, "d:\\other\\second.dat", "0046", "1024");
  install(h, dict);
  h.set(ca::kEnvironment, "2");
  Outcome out;
  h.run([&](Driver& d, host::Params p) { out = resolve(d, p, "oquza01"); });

  EXPECT_EQ(out.status, Status::kOk);
  EXPECT_EQ(out.label, "OQUZA01 ");
  EXPECT_EQ(out.path, std::string("C:\\OQUZ\\DATA\\OQUZA01.DAT") + std::string(18, ' ') + "ab");
  EXPECT_EQ(out.length, 46u);
  EXPECT_EQ(out.page, 1024u);
  EXPECT_EQ(out.access, "00009" "0000000" "0003" "00r");  // the caller's fields, status of the read
  const auto read = h.calls_to("SVEBA02");
  ASSERT_EQ(read.size(), 1u);
  // The read goes out with operation 5 and key 0, while the caller's 00009 and 0003 are back in
  // place afterwards.
  EXPECT_EQ(read[0].args[1], "00005");
  EXPECT_EQ(read[0].args[2].substr(0, 8), "OQUZA01 ");
  EXPECT_EQ(read[0].args[4], "0000");
  EXPECT_EQ(read[0].args[5], "00r");
  EXPECT_EQ(dict.work_ops, std::vector<std::string>{"000009"});
  // The rewrite sees both paths, the first upper-cased, and is cancelled.
  const auto rewrite = h.calls_to("SVEBR995");
  ASSERT_EQ(rewrite.size(), 1u);
  EXPECT_EQ(rewrite[0].args[1], "OQUZA01 ");
  EXPECT_EQ(rewrite[0].args[3], padded("d:\\other\\second.dat", 44));
  // One load and no initialised copy left show that the program was cancelled after its single
  // call.
  EXPECT_EQ(h.loads("SVEBR995"), 1);
  EXPECT_EQ(h.runtime().find_initialised("SVEBR995"), nullptr);
  EXPECT_TRUE(h.calls_to("SVEBR991").empty());
  EXPECT_EQ(h.runtime().preloads(), std::vector<std::string>{"velmoras-01.dll"});
}

TEST(FilePath, CodeNotInTheDictionaryTakesTheDefaultAsItComes) {
  Harness h;
  Dictionary dict;
  install(h, dict);
  h.set(ca::kProgramName, "OQUZT06A");
  // Stale text that the resolver must replace with the program name before it asks for the
  // default.
  h.set(ca::kDefaultRequestName, "left over");
  std::string request_during;
  // The field is captured inside the call because the resolver blanks it afterwards, so a check
  // after the run could not see what the default program was given.
  h.on("SVEBR01", [&](testing::Stub&, host::Params p) {
    request_during = std::string(core::read_text(core::at(ConstArea(p[0]), ca::kDefaultRequestName)));
    core::write_text(p[2], "c:\\default\\oquza04.dat");
    core::write_u16(p[3], 206);
    core::write_u16(p[4], 512);
  });
  Outcome out;
  h.run([&](Driver& d, host::Params p) { out = resolve(d, p, "OQUZA04 "); });

  EXPECT_EQ(out.status, Status::kOk);  // the default counts as resolved
  EXPECT_EQ(out.path, padded("c:\\default\\oquza04.dat", 44));  // not upper-cased, not rewritten
  EXPECT_EQ(out.length, 206u);
  EXPECT_EQ(out.page, 512u);
  // The return value is kOk, yet the access status keeps the 4 of the dictionary read that found
  // nothing. A caller that tests the field instead of the return value sees a miss.
  EXPECT_EQ(out.access, "00009" "0000004" "0003" "00r");
  const auto asked = h.calls_to("SVEBR01");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].args[1], "OQUZA04 ");
  // For this code the path goes out blank and both numbers as zero, so the default program starts
  // from empty outputs.
  EXPECT_EQ(asked[0].args[2], std::string(44, ' '));
  EXPECT_EQ(asked[0].args[3], word(0));
  EXPECT_EQ(asked[0].args[4], word(0));
  EXPECT_EQ(request_during, padded("OQUZT06A", 52));
  EXPECT_EQ(h.get(ca::kDefaultRequestName), std::string(52, ' '));
  EXPECT_TRUE(h.calls_to("SVEBR995").empty());
}

TEST(FilePath, SpoolHeaderCodeCarriesThePreviousOutputsToTheDefault) {
  Harness h;
  Dictionary dict;
  dict.entries["SGIXA02 "] = entry("SGIXA02", "c:\\spool\\sgixa02.dat", "", "0300", "2048");
  install(h, dict);
  // All three resolutions share one run and one driver, because the values carried over live in
  // its resolver. SGIXA02 fills the outputs, SGIXA01 hands them on, and SGIXA03 shows that other
  // codes have them cleared.
  h.run([&](Driver& d, host::Params p) {
    ASSERT_EQ(resolve(d, p, "SGIXA02 ").status, Status::kOk);
    ASSERT_EQ(resolve(d, p, "SGIXA01 ").status, Status::kOk);  // not in the dictionary
    ASSERT_EQ(resolve(d, p, "SGIXA03 ").status, Status::kOk);
  });
  const auto asked = h.calls_to("SVEBR01");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].args[2], padded("C:\\SPOOL\\SGIXA02.DAT", 44));
  EXPECT_EQ(asked[0].args[3], word(300));
  EXPECT_EQ(asked[0].args[4], word(2048));
  EXPECT_EQ(asked[1].args[2], std::string(44, ' '));
  EXPECT_EQ(asked[1].args[3], word(0));
}

TEST(FilePath, LockedEntryIsReadAgainUntilItAnswers) {
  Harness h;
  Dictionary dict;
  dict.entries["OVATA58 "] = entry("OVATA58", "c:\\credit\\ovata58.dat", "", "0120", "1024");
  dict.locked = 3;
  install(h, dict);
  Outcome out;
  h.run([&](Driver& d, host::Params p) { out = resolve(d, p, "OVATA58 "); });

  EXPECT_EQ(out.status, Status::kOk);
  EXPECT_EQ(out.length, 120u);
  // Three locked answers and one good one make four reads, with a pause after each of the first
  // three.
  EXPECT_EQ(h.calls_to("SVEBA02").size(), 4u);
  EXPECT_EQ(dict.work_ops, std::vector<std::string>(4, "000009"));
  EXPECT_EQ(h.waiter().sleeps(), 3);  // a pause between attempts
  // One suite library per resolution, the eleven credit libraries per read.
  const auto& preloads = h.runtime().preloads();
  // That is 45 names: index 0 for the resolution, then eleven for each of the four reads. Index 11
  // closes the first read's group and index 44 the fourth's.
  ASSERT_EQ(preloads.size(), 1u + 4 * 11);
  EXPECT_EQ(preloads[0], "velmoras-01.dll");
  EXPECT_EQ(preloads[1], "mervanos-01.dll");
  EXPECT_EQ(preloads[11], "mervanos-11.dll");
  EXPECT_EQ(preloads[44], "mervanos-11.dll");
  EXPECT_TRUE(h.calls_to("SVEBR31").empty());
}

TEST(FilePath, FailedDictionaryReadEndsTheRun) {
  struct Case {
    const char* what;
    int locked;
    Status failure;
    Status reported;
  };
  // The first case fails at once with a status that is not a lock. The second has far more locked
  // answers than the retry policy set below allows, so the lock status itself is what gets
  // reported.
  const std::vector<Case> cases{
      {"a failing read", 0, static_cast<Status>(2), static_cast<Status>(2)},
      {"a lock that outlasts the retry bound", 1000000, Status::kOk, Status::kRecordLocked},
  };
  for (const Case& c : cases) {
    Harness h;
    Dictionary dict;
    dict.entries["OQUZA05 "] = entry("OQUZA05", "c:\\x.dat", "", "0066", "1024");
    dict.locked = c.locked;
    dict.failure = c.failure;
    install(h, dict);
    h.runtime().set_retry_policy(host::RetryPolicy{.first_pause = std::chrono::milliseconds(10),
                                                   .longest_pause = std::chrono::milliseconds(200),
                                                   .give_up_after = std::chrono::milliseconds(1000)});
    std::string flag_during;
    // Replacing the handler drops the answer of 7 given by install(), so it is repeated here for
    // the check of the return code.
    h.on("SVEBR31", [&](testing::Stub& s, host::Params p) {
      flag_during = std::string(core::read_text(core::at(ConstArea(p[0]), ca::kDictionaryErrorFlag)));
      s.answer(7);
    });
    // Becomes true only if resolve() returns. The run is expected to end inside it, so the
    // statement after the call must not be reached.
    bool regained_control = false;
    const std::int32_t rc = h.run([&](Driver& d, host::Params p) {
      static_cast<void>(resolve(d, p, "OQUZA05 "));
      regained_control = true;
    });
    EXPECT_EQ(rc, 7) << c.what;
    EXPECT_FALSE(regained_control) << c.what;
    const auto report = h.calls_to("SVEBR31");
    ASSERT_EQ(report.size(), 1u) << c.what;
    EXPECT_EQ(report[0].args[1], "SVEBA02 ");
    EXPECT_EQ(report[0].args[2], word(5));
    EXPECT_EQ(report[0].args[3], word(static_cast<std::uint16_t>(c.reported)));
    EXPECT_EQ(flag_during, "S");
    EXPECT_EQ(h.get(ca::kDictionaryErrorFlag), "N");
    EXPECT_NE(h.runtime().find_initialised("SVEBR31"), nullptr);  // left loaded
  }
}

TEST(FilePath, BlankPathByEnvironment) {
  struct Case {
    const char* environment;
    Status status;
  };
  for (const Case& c : std::vector<Case>{{"1", Status::kBadFileName}, {"2", Status::kOk}}) {
    Harness h;
    Dictionary dict;
    dict.entries["SGIXA03 "] = entry("SGIXA03", "", "", "0080", "1024");
    install(h, dict);
    h.set(ca::kEnvironment, c.environment);
    Outcome out;
    h.run([&](Driver& d, host::Params p) { out = resolve(d, p, "SGIXA03 "); });
    EXPECT_EQ(out.status, c.status) << c.environment;
    EXPECT_EQ(out.path, std::string(44, ' '));
    // A refused blank path also leaves the length at 0, although the entry holds 0080. In
    // environment 2 the same entry is accepted and gives 80.
    EXPECT_EQ(out.length, c.status == Status::kOk ? 80u : 0u) << c.environment;
    // Skips the seven status characters at 5 to 11 and checks that operation, key number and mode
    // are restored in both environments.
    EXPECT_EQ(out.access.substr(0, 5) + out.access.substr(12), "00009" "0003" "00r");
  }
}

TEST(FilePath, AccountingCodesPassTheWholeEntryToTheSecondRewrite) {
  Harness h;
  Dictionary dict;
  dict.entries["FDULA15 "] = entry("FDULA15", "c:\\acc\\fdula15.dat", "", "0056", "1024");
  install(h, dict);
  // Overwrites the code argument to show that the second rewrite is still called after the first
  // one has changed it.
  h.on("SVEBR995", [](testing::Stub&, host::Params p) { core::write_text(p[1], "RENAMED"); });
  // Writes at the record length's offset inside its own argument, which works only if that
  // argument is the whole entry.
  h.on("SVEBR991", [](testing::Stub&, host::Params p) {
    core::write_text(core::at(p[1], FileDictionaryEntry::kRecordLength), "0099");
  });
  Outcome out;
  h.run([&](Driver& d, host::Params p) { out = resolve(d, p, "FDULA15 "); });
  EXPECT_EQ(h.call_order(), (std::vector<std::string>{"SVEBA02", "SVEBR995", "SVEBR991"}));
  // The result is 99 and not the entry's 56, so the length is taken from the entry after the
  // rewrites have run.
  EXPECT_EQ(out.length, 99u);
  EXPECT_EQ(h.runtime().find_initialised("SVEBR991"), nullptr);
}

}  // namespace
}  // namespace oquz::frame
