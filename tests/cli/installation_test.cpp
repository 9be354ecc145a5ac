// The suite's stand-ins on a real installation (settings, store, every
// program registered): the run transaction through TRANSAC, the existence
// check and removal through the store's catalogue, and a failed dictionary
// read that ends the run as a failure.
#include <gtest/gtest.h>

#include <sstream>

#include "support/temp_dir.hpp"
#include "cli/commands.hpp"
#include "core/common_area.hpp"
#include "suite/common_area_builder.hpp"

namespace oquz::cli {
namespace {

namespace fs = std::filesystem;

// Runs small test bodies as host programs on a freshly made installation, so that OQUZA05,
// TRANSAC, EXIST and REMOVE are reached through call sites, with the settings and store of that
// installation behind them. A test hands a lambda to run(), which registers it under a new name,
// wraps it in a Body and starts it; the lambda then uses the fixture's helpers, which pad the
// parameters and hand back the status. The installation has to be initialised on disk before it is
// opened, and the common area is built last because it needs the settings.
class Body final : public host::Program {
 public:
  Body(host::Runtime& runtime, std::function<void(Body&)> body) : host::Program(runtime), body_(std::move(body)) {}
  std::span<const std::size_t> parameter_sizes() const override { return {}; }
  void main(host::Params) override { body_(*this); }

 private:
  std::function<void(Body&)> body_;
};

class OnInstallation : public ::testing::Test {
 protected:
  OnInstallation() {
    root = oquz::testing::make_temp_folder("oquz-inst") / "x";
    std::istringstream in;
    std::ostringstream out, err;
    init_installation(root, {in, out, err});
    // The installation is given the clock's address, so the clock is declared before it and
    // outlives it.
    installation = std::make_unique<Installation>(root, &clock);
    common = suite::build_common_area(installation->settings(), clock, {});
  }
  ~OnInstallation() override {
    // The installation goes before its folder, so that nothing still holds the files being
    // deleted. ROOT is the subfolder x, hence the parent is removed; the error code keeps the
    // destructor from throwing.
    installation.reset();
    std::error_code ignored;
    fs::remove_all(root.parent_path(), ignored);
  }

  // Runs BODY as the first program of a run.
  std::int32_t run(std::function<void(Body&)> body) {
    // Each run registers a name of its own (TESTRUN1, TESTRUN2 and so on), so one test can run
    // several programs on the same runtime.
    static int serial = 0;
    const std::string name = "TESTRUN" + std::to_string(++serial);
    installation->runtime().register_program(
        name, [body](host::Runtime& rt) { return std::make_unique<Body>(rt, body); }, false);
    return installation->runtime().run(name, {});
  }

  // One access call of OQUZA05; returns ACCESS-STATUS.
  std::string oquza05(Body& self, std::string op, std::string record, std::string mode = "000") {
    // The parameters are taken by value because the areas passed to the call are writable views of
    // them. A short record is filled with spaces to 66 bytes.
    record.resize(66, ' ');
    std::string status = "0000000", key = "0000";
    self.call(oquza05_, {Area(common), Area(op), Area(record), Area(status), Area(key), Area(mode)});
    return status;
  }

  std::string transac(Body& self, std::string op) {
    // The status starts as X's, so a call that leaves it untouched cannot pass for the success
    // answer 0000000.
    std::string status = "XXXXXXX", key = "    ", mode = "   ";
    self.call(transac_, {Area(common), Area(op), Area(status), Area(key), Area(mode)});
    self.cancel("TRANSAC");
    return status;
  }

  std::string path_call(Body& self, host::CallSite& site, std::string path) {
    path.resize(44, ' ');
    std::string result = "XX";
    self.call(site, {Area(path), Area(result)});
    return result;
  }

  fs::path root;
  host::FixedClock clock{"20261226", "10203040"};
  std::unique_ptr<Installation> installation;
  std::vector<char> common;
  host::CallSite oquza05_{"OQUZA05"}, transac_{"TRANSAC"}, exist_{"EXIST"}, remove_{"REMOVE"};
};

TEST_F(OnInstallation, TransacBeginsEndsAndAbortsTheStoresTransaction) {
  // The file is made outside the transactions (a create inside one is rolled back with it).
  run([&](Body& self) { EXPECT_EQ(oquza05(self, "00002", "000100100100000000000"), "0000000"); });
  for (const auto& [last, kept] : std::vector<std::pair<std::string, bool>>{{"00021", false}, {"00020", true}}) {
    // Each round has its own key, so neither can see the other's record. Ending with 00021 makes
    // the insert of key 2 vanish and the read answers 0000004; ending with 00020 keeps key 1 and
    // the read answers 0000000.
    const std::string key = kept ? "000100100100000000001" : "000100100100000000002";
    run([&](Body& self) {
      EXPECT_EQ(transac(self, "01419"), "0000000");
      EXPECT_EQ(oquza05(self, "00002", key + "X"), "0000000");
      EXPECT_EQ(transac(self, last), "0000000");
      EXPECT_EQ(oquza05(self, "00005", key, "00r"), kept ? "0000000" : "0000004");
    });
  }
  // Both rounds have closed their transaction, so an end without a begin is answered with 0000039.
  run([&](Body& self) { EXPECT_EQ(transac(self, "00020"), "0000039"); });
}

TEST_F(OnInstallation, ExistAndRemoveGoThroughTheStoresCatalogue) {
  const std::string file = "C:\\OQUZ\\DATOS\\OQUZA05.DAT";
  run([&](Body& self) {
    EXPECT_EQ(path_call(self, exist_, file), "01");
    EXPECT_EQ(oquza05(self, "00002", "000100100100000000001"), "0000000");
    EXPECT_EQ(oquza05(self, "00001", ""), "0000000");
    // The insert has made the file, and the path in lower case still finds it.
    EXPECT_EQ(path_call(self, exist_, "c:\\oquz\\datos\\oquza05.dat"), "00");
    EXPECT_EQ(path_call(self, remove_, file), "00");
    EXPECT_EQ(path_call(self, exist_, file), "01");
    EXPECT_EQ(path_call(self, remove_, file), "01");
  });
  EXPECT_FALSE(installation->store().exists("C:/OQUZ/DATOS/OQUZA05.DAT"));
}

TEST_F(OnInstallation, AFailedDictionaryReadEndsTheRunAsAFailure) {
  // The fault sits on the dictionary, not on OQUZA05: the access call needs a dictionary read,
  // whose failure ends the run before the call returns to the body.
  installation->store().inject_fault(recman::FaultRule{"SVEBA02.DAT", 5, recman::Status::kIoError, 1});
  ::testing::internal::CaptureStderr();
  const std::int32_t code = run([&](Body& self) {
    oquza05(self, "00005", "000100100100000000001", "00r");
    ADD_FAILURE() << "the run went on after the failed dictionary read";
  });
  const std::string shown = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_NE(shown.find("the file dictionary (SVEBA02) could not be read: operation 5 (get-equal) answered status 2"),
            std::string::npos)
      << shown;
}

}  // namespace
}  // namespace oquz::cli
