// The program frame as the host runs it: storage kept between calls and
// fresh after a cancel, the run's end, the call forms, re-entry, parameter
// checks, the module's once-only hand-over, preloads and the second entry.
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "probe.hpp"

namespace oquz::host::testing {
namespace {

// The view points into the string's own bytes. The string must outlive it and must not be resized
// or moved meanwhile.
Area area(std::string& text) { return Area(text.data(), text.size()); }

TEST(Runtime, StorageIsKeptBetweenCallsAndFreshAfterCancelWhileTheCallerKeepsWorking) {
  HostFixture host;
  // The same site serves the calls before and after the cancel, so anything it kept from the
  // cancelled program would show up in the last run.
  CallSite callee_site{"OQUZA05"};
  host.add("OQUZA05", [](Probe& self, Params) {
    // The probe counts the call before it runs this body, so 1 means the first call on a new
    // object. This is checked again after the cancel, when a '2' left over from the old storage
    // would fail it.
    if (self.calls == 1) {
      EXPECT_EQ(std::string(self.storage.data(), 6), "      ");
    }
    self.storage[0] = static_cast<char>('0' + self.calls);
  });
  int caller_calls = 0;
  host.add("OQUZT06A", [&](Probe& self, Params) {
    ++caller_calls;
    self.call(callee_site, {});
  });

  EXPECT_EQ(host.runtime.run("OQUZT06A", {}), 0);
  EXPECT_EQ(host.runtime.run("OQUZT06A", {}), 0);
  ASSERT_NE(host.probe("OQUZA05"), nullptr);
  EXPECT_EQ(host.probe("OQUZA05")->calls, 2);
  EXPECT_EQ(host.probe("OQUZA05")->storage[0], '2');
  EXPECT_EQ(host.made["OQUZA05"], 1);

  // The cancel comes between runs, when the program is not active. It drops the callee's object
  // only: the caller is still the one object made at the start.
  host.runtime.cancel("OQUZA05");
  EXPECT_EQ(host.probe("OQUZA05"), nullptr);
  EXPECT_EQ(host.runtime.run("OQUZT06A", {}), 0);
  EXPECT_EQ(host.made["OQUZA05"], 2);
  EXPECT_EQ(host.probe("OQUZA05")->calls, 1);
  EXPECT_EQ(host.probe("OQUZA05")->storage[0], '1');
  EXPECT_EQ(caller_calls, 3);
  EXPECT_EQ(host.made["OQUZT06A"], 1);
}

TEST(Runtime, ACallerThatCancelsItsCalleeFindsItFreshAtItsNextCallInTheSameRun) {
  HostFixture host;
  host.add("OQUZR01", [](Probe& self, Params) {
    if (self.calls == 1) {
      EXPECT_EQ(std::string(self.storage.data(), 6), "      ");
    }
    self.storage[0] = 'X';
    self.set_return_code(self.calls);
  }, {}, false);
  std::vector<std::int32_t> codes;
  host.add("OQUZA05", [&](Probe& self, Params) {
    // One site makes all three calls, so the second must reach the new object although the first
    // was resolved before the cancel.
    CallSite creator{"OQUZR01"};
    codes.push_back(self.call(creator, {}));
    self.cancel("OQUZR01");
    codes.push_back(self.call(creator, {}));
    codes.push_back(self.call(creator, {}));
  });
  // The caller sets no return code itself. The 2 is what its last call left behind.
  EXPECT_EQ(host.runtime.run("OQUZA05", {}), 2);
  // Fresh after the cancel (its first call again), kept after that.
  EXPECT_EQ(codes, (std::vector<std::int32_t>{1, 1, 2}));
  EXPECT_EQ(host.made["OQUZR01"], 2);
  EXPECT_EQ(host.probe("OQUZR01")->storage[0], 'X');
}

TEST(Runtime, CancelOfAnUnknownOrIdleNameDoesNothing) {
  HostFixture host;
  // A probe without a body only counts its calls. The program is registered but never entered, and
  // the count of 0 below shows that a cancel does not create it first.
  host.add("SVEBR31", nullptr);
  host.runtime.cancel("NOSUCH");
  host.runtime.cancel("SVEBR31");
  EXPECT_EQ(host.made["SVEBR31"], 0);
}

TEST(Runtime, TheFirstProgramEndsTheRunWithTheReturnCodeOfItsLastCall) {
  HostFixture host;
  CallSite log_site{"SKORA04"};
  host.add("SKORA04", [](Probe& self, Params) { self.set_return_code(7); }, {}, false);
  // This program sets no code either. The 7 from SKORA04 passes through it and through OQUZT06A,
  // because a call leaves the callee's code with its caller.
  host.add("OQUZA05", [&](Probe& self, Params) {
    self.call(log_site, {});
    EXPECT_EQ(self.return_code(), 7);
  });
  host.add("OQUZT06A", [](Probe& self, Params) {
    self.call(self.site, {});
  });
  // The caller's own site names OQUZA05 through an alias of the same program.
  host.runtime.register_alias("CALLEE", "OQUZA05");
  int hooks = 0;
  host.runtime.add_run_end_hook([&] { ++hooks; });
  EXPECT_EQ(host.runtime.run("OQUZT06A", {}), 7);
  EXPECT_EQ(host.probe("OQUZT06A")->return_code(), 7);
  // The callees' returns go back to their callers; only the first program's
  // return ends the run, and its end steps run once.
  EXPECT_EQ(hooks, 1);
}

TEST(Runtime, EndRunFromAnyDepthEndsTheRunWithItsCodeAndRunsTheHooksOnce) {
  HostFixture host;
  bool after_end = false;
  int hooks = 0;
  host.runtime.add_run_end_hook([&] { ++hooks; });
  // The end of the run unwinds through the caller, so the statement after the caller's call is
  // never reached.
  host.add("CALLEE", [](Probe& self, Params) { self.runtime().end_run(16); });
  host.add("OQUZT13A", [&](Probe& self, Params) {
    self.call(self.site, {});
    after_end = true;
  });
  EXPECT_EQ(host.runtime.run("OQUZT13A", {}), 16);
  EXPECT_FALSE(after_end);
  EXPECT_EQ(hooks, 1);
  // Both programs must be marked inactive during the unwinding. Otherwise the second run below
  // would be refused as a re-entry and answer 255 instead of 16.
  EXPECT_FALSE(host.runtime.is_active("OQUZT13A"));
  EXPECT_FALSE(host.runtime.is_active("CALLEE"));
  // The storage lives on after the run: the process goes on.
  EXPECT_EQ(host.probe("OQUZT13A")->calls, 1);
  EXPECT_EQ(host.runtime.run("OQUZT13A", {}), 16);
  EXPECT_EQ(hooks, 2);
  // Outside a run the end unwinds to whoever drives the program.
  try {
    host.runtime.end_run(3);
  } catch (const RunEnded& end) {
    EXPECT_EQ(end.return_code, 3);
  }
}

TEST(Runtime, ExceptionBranchCallToAMissingProgramMakesNoCallAndLeavesReturnCodeZero) {
  HostFixture host;
  // This starts as true so that the false checked at the end can only come from the call.
  bool found = true;
  host.add("CALLEE", [](Probe& self, Params) { self.set_return_code(4); });
  host.add("OQUZT06A", [&](Probe& self, Params) {
    self.call(self.site, {});
    // The code must be 4 before the failing call. Only then does the 0 afterwards show that the
    // call reset it, and not that it was never set.
    ASSERT_EQ(self.return_code(), 4);
    found = self.call_with_exception("OWIBA01", {});
    EXPECT_EQ(self.return_code(), 0);
  });
  EXPECT_EQ(host.runtime.run("OQUZT06A", {}), 0);
  EXPECT_FALSE(found);
}

TEST(Runtime, ExceptionBranchCallResolvesAtEveryCall) {
  HostFixture host;
  std::vector<bool> found;
  host.add("OQUZT06A", [&](Probe& self, Params) { found.push_back(self.call_with_exception("OWIBA01", {})); });
  host.runtime.run("OQUZT06A", {});
  // The name is registered only after a run has failed to find it. The second run finds it, so a
  // failed lookup is not remembered.
  host.add("OWIBA01", [](Probe& self, Params) { self.set_return_code(3); }, {}, false);
  EXPECT_EQ(host.runtime.run("OQUZT06A", {}), 3);
  EXPECT_EQ(found, (std::vector<bool>{false, true}));
}

TEST(Runtime, CallByFieldTakesTheNameUpToItsTrailingSpacesAndResolvesEveryTime) {
  HostFixture host;
  std::string field = "OQUZA09 ";
  // The callee returns its own call count. The second run therefore gives 1 only if the name led
  // to a new object after the cancel; a kept object would give 2.
  host.add("OQUZA09", [](Probe& self, Params) { self.set_return_code(self.calls); });
  host.add("OQUZT14A", [&](Probe& self, Params) { self.call_by_field(area(field), {}); });
  EXPECT_EQ(host.runtime.run("OQUZT14A", {}), 1);
  host.runtime.cancel("OQUZA09");
  EXPECT_EQ(host.runtime.run("OQUZT14A", {}), 1);
  EXPECT_EQ(host.made["OQUZA09"], 2);
}

TEST(Runtime, HostErrorsEndTheRunWithAMessage) {
  // A setup registers what its case needs, and the run then starts at OQUZT06A in each case. The
  // message must match the whole error output, line end included.
  struct Case {
    const char* what;
    std::function<void(HostFixture&)> setup;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"literal name not found",
       [](HostFixture& h) {
         h.add("OQUZT06A", [](Probe& self, Params) {
           self.call(self.site, {});
           // This line is reached only if the failing call came back to its caller. A host error
           // must leave the program at the call.
           ADD_FAILURE() << "the caller went on";
         });
       },
       "oquz: program CALLEE not found\n"},
      {"a caller's argument shorter than the callee's parameter",
       [](HostFixture& h) {
         // The first argument fits exactly and the second is one byte short, so the message has to
         // name argument 2, counted from 1. The check comes before the callee's body.
         h.add("CALLEE", [](Probe&, Params) { ADD_FAILURE() << "the callee ran"; }, {250542, 5});
         h.add("OQUZT06A", [](Probe& self, Params) {
           std::string common(250542, ' ');
           std::string record(4, ' ');
           self.call(self.site, {area(common), area(record)});
           ADD_FAILURE() << "the caller went on";
         });
       },
       "oquz: program CALLEE: argument 2 has 4 bytes, the parameter takes 5\n"},
      {"name in a field not found",
       [](HostFixture& h) {
         h.add("OQUZT06A", [](Probe& self, Params) {
           // The message shows the name without the field's trailing space.
           std::string field = "OQUZA99 ";
           self.call_by_field(area(field), {});
         });
       },
       "oquz: program OQUZA99 not found\n"},
      {"first program not found", [](HostFixture&) {}, "oquz: program OQUZT06A not found\n"},
      {"re-entry of an active program",
       [](HostFixture& h) {
         h.add("OQUZT06A", [](Probe& self, Params) { self.call(self.site, {}); });
         // OQUZT06A is still waiting for this program to return when it is called back. A second
         // entry would work on the storage of the unfinished call, so it is refused.
         h.add("CALLEE", [](Probe& self, Params) {
           CallSite back{"OQUZT06A"};
           self.call(back, {});
           ADD_FAILURE() << "the callee went on";
         });
       },
       "oquz: program OQUZT06A is active and cannot be entered again\n"},
      {"cancel of an active program",
       [](HostFixture& h) { h.add("OQUZT06A", [](Probe& self, Params) { self.cancel("OQUZT06A"); }); },
       "oquz: program OQUZT06A is active and cannot be cancelled\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new host for each case keeps registrations, storage and hooks from reaching the next one.
    HostFixture host;
    int hooks = 0;
    host.runtime.add_run_end_hook([&] { ++hooks; });
    c.setup(host);
    ::testing::internal::CaptureStderr();
    // A host error does not leave run as an exception: it becomes the code 255 and a message.
    EXPECT_EQ(host.runtime.run("OQUZT06A", {}), 255);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
    // The end steps run also when the first program was not found and no program was entered.
    EXPECT_EQ(hooks, 1);
    EXPECT_FALSE(host.runtime.is_active("OQUZT06A"));
    // Not every case registers CALLEE. An unknown name counts as not active.
    EXPECT_FALSE(host.runtime.is_active("CALLEE"));
  }
}

TEST(Runtime, ArgumentsShorterOrFewerThanTheParametersEndTheRunBeforeTheProgramRuns) {
  struct Case {
    const char* what;
    // Sizes are compared by position. A declared size of 0 accepts any argument, even an empty
    // one, but the argument itself must be there. Extra arguments are ignored.
    std::vector<std::size_t> argument_sizes;
    bool runs;
  };
  // Declared: 5 bytes, any size, 3 bytes.
  const std::vector<Case> cases = {
      {"exact sizes", {5, 0, 3}, true},
      {"longer arguments and an extra one", {9, 40, 3, 1}, true},
      {"first argument one byte short", {4, 1, 3}, false},
      {"last argument one byte short", {5, 1, 2}, false},
      {"an argument missing", {5, 1}, false},
      {"no arguments", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostFixture host;
    host.add("OQUZA01", nullptr, {5, 0, 3});
    // All strings must be in place before an area is taken from any of them. A growing vector
    // moves its strings, and the bytes of short ones move with them, so areas taken in the first
    // loop could point to freed memory.
    std::vector<std::string> storage;
    for (std::size_t size : c.argument_sizes) storage.emplace_back(size, ' ');
    std::vector<Area> args;
    for (std::string& s : storage) args.push_back(area(s));
    ::testing::internal::CaptureStderr();
    const std::int32_t code = host.runtime.run("OQUZA01", args);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.runs ? 0 : 255);
    // The object exists in the refused cases too: it is made before the arguments are checked, and
    // only its main routine is held back.
    EXPECT_EQ(host.probe("OQUZA01")->calls, c.runs ? 1 : 0);
    EXPECT_EQ(message.empty(), c.runs) << message;
  }
}

TEST(Runtime, ParametersAreTheCallersStorageByReference) {
  HostFixture host;
  // The write goes through the area into the test's own string. A copy of the arguments would
  // leave the second string blank.
  host.add("OQUZA05", [](Probe&, Params params) { params[1][0] = 'X'; }, {2, 1});
  std::string first = "AB";
  std::string second = " ";
  const Area args[] = {area(first), area(second)};
  EXPECT_EQ(host.runtime.run("OQUZA05", args), 0);
  EXPECT_EQ(second, "X");
}

TEST(Runtime, AliasNamesTheSameProgramAndStorage) {
  HostFixture host;
  host.add("OQUZR01", nullptr);
  host.runtime.register_alias("OLEHR01", "OQUZR01");
  host.runtime.run("OQUZR01", {});
  host.runtime.run("OLEHR01", {});
  EXPECT_EQ(host.made["OQUZR01"], 1);
  EXPECT_EQ(host.probe("OLEHR01"), host.probe("OQUZR01"));
  EXPECT_EQ(host.probe("OQUZR01")->calls, 2);
  // A cancel through the alias removes the one object behind both names, so the lookup by the real
  // name finds nothing.
  host.runtime.cancel("OLEHR01");
  EXPECT_EQ(host.probe("OQUZR01"), nullptr);
  // An alias needs a registered target, and a name already used as an alias cannot be registered
  // as a program.
  EXPECT_THROW(host.runtime.register_alias("OLEHR02", "NOSUCH"), std::invalid_argument);
  EXPECT_THROW(host.runtime.register_program("OLEHR01", [](Runtime&) { return nullptr; }), std::invalid_argument);
}

TEST(Runtime, TheModuleHandsItsEntryListOverOnceAlsoWhenFirstEntriesRace) {
  // One round may miss a bad interleaving of the two threads, so the race is repeated, each time
  // on a new runtime that has handed nothing over.
  for (int round = 0; round < 50; ++round) {
    HostFixture host;
    // The last argument keeps this program out of the module, so running it must leave the
    // hand-over count at 0.
    host.add("SKORA04", nullptr, {}, false);
    host.runtime.run("SKORA04", {});
    ASSERT_EQ(host.runtime.module_registrations(), 0);
    host.add("OQUZA01", nullptr);
    host.add("OQUZA02", nullptr);
    // Neither thread goes on until both have arrived, which brings the two first entries as close
    // together as possible.
    std::latch start(2);
    auto enter = [&](const char* name) {
      start.arrive_and_wait();
      host.runtime.run(name, {});
    };
    std::thread first(enter, "OQUZA01");
    std::thread second(enter, "OQUZA02");
    // Both threads are joined before the first check that can leave the test, because destroying a
    // thread that is still joinable ends the process.
    first.join();
    second.join();
    ASSERT_EQ(host.runtime.module_registrations(), 1) << "round " << round;
    // After the cancel the program is made anew, but the module has already handed its list over,
    // so the count stays at 1.
    host.runtime.cancel("OQUZA01");
    host.runtime.run("OQUZA01", {});
    ASSERT_EQ(host.runtime.module_registrations(), 1);
  }
}

TEST(Runtime, PreloadsAndLocatesAreRecordedInOrder) {
  HostFixture host;
  host.add("OQUZT10A", [](Probe& self, Params) {
    self.preload("velmoras-01.dll");
    self.preload("mervanos-01.dll");
    // Storage is kept between the runs, so the locate happens in the first run only. The preloads
    // are repeated and recorded again, duplicates included, which gives four entries.
    if (self.calls == 1) {
      EXPECT_EQ(self.locate("odbcrw32"), 0);
    }
  });
  host.runtime.run("OQUZT10A", {});
  host.runtime.run("OQUZT10A", {});
  EXPECT_EQ(host.runtime.preloads(),
            (std::vector<std::string>{"velmoras-01.dll", "mervanos-01.dll", "velmoras-01.dll", "mervanos-01.dll"}));
  EXPECT_EQ(host.runtime.locates(), std::vector<std::string>{"odbcrw32"});
}

TEST(Runtime, AlternateEntryOfANeverEnteredProgramInitialisesItAndNeverEndsTheRun) {
  HostFixture host;
  bool went_on = false;
  // The program declares a parameter of 250 bytes, yet the second entry is made without arguments.
  // The size check belongs to the main entry.
  host.add("OQUZT16A", nullptr, {250});
  host.add("OQUZT15A", [&](Probe& self, Params) {
    self.runtime().alternate_entry("OQUZT16A");
    went_on = true;
  });
  EXPECT_EQ(host.runtime.run("OQUZT15A", {}), 0);
  EXPECT_TRUE(went_on);
  ASSERT_NE(host.probe("OQUZT16A"), nullptr);
  EXPECT_EQ(host.made["OQUZT16A"], 1);
  EXPECT_EQ(host.probe("OQUZT16A")->alternate_entries, 1);
  EXPECT_EQ(host.probe("OQUZT16A")->calls, 0);
  // Both programs belong to the module. The run and the second entry together cause one hand-over.
  EXPECT_EQ(host.runtime.module_registrations(), 1);
  EXPECT_FALSE(host.runtime.is_active("OQUZT16A"));
  // No run is active here to turn the error into a return code, so it reaches the caller as an
  // exception.
  EXPECT_THROW(host.runtime.alternate_entry("NOSUCH"), HostError);
}

}  // namespace
}  // namespace oquz::host::testing
