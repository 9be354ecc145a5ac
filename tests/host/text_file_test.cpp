// Line-sequential text files: the bytes written, the records read back,
// the file statuses, and the close of files left open.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "host/routines.hpp"
#include "host/text_file.hpp"
#include "probe.hpp"
#include "temp_dir.hpp"

namespace oquz::host::testing {
namespace {

// The members are built in this order and destroyed in reverse: the mapper needs the folder's
// path, the runtime needs the clock and the mapper, and the folder goes last.
struct TextFileTest : ::testing::Test {
  TempDir dir;
  FixedClock clock{"20261226", "10300000"};
  PathMapper paths{DriveMap{dir.path(), {}, 'C'}};
  Runtime runtime{clock, paths};

  // Builds the real location of a file on drive C, so tests can plant and check bytes without
  // TextFile. RELATIVE is in upper case, because opens use the upper-cased name: "c:\x.txt" is
  // found at drives/C/X.TXT.
  std::filesystem::path on_disk(const std::string& relative) { return dir.path() / "drives" / "C" / relative; }
};

std::string status_text(FileStatus status) { return std::string(status.data(), status.size()); }

TEST_F(TextFileTest, WriteCutsTrailingSpacesAndEndsLinesWithLfAndReadPadsThemBack) {
  std::string folder = "C:\\TEXTOS   ";
  ASSERT_EQ(create_dir(paths, ConstArea(folder.data(), folder.size())), kDirMade);
  TextFile out(runtime);
  // The path as a space-padded field, in lower case: the file lands under
  // its upper-cased name.
  std::string field = "c:\\textos\\report.txt";
  field.resize(200, ' ');
  ASSERT_EQ(out.open_output(ConstArea(field.data(), field.size())), kFileOk);
  EXPECT_EQ(out.canonical(), "C:/TEXTOS/REPORT.TXT");
  // Each ten-character record shows one case: an inner gap is kept, a blank record becomes an
  // empty line, leading spaces stay, and a full record loses nothing.
  for (std::string record : {std::string("AB  C     "), std::string(10, ' '), std::string("  X       "),
                             std::string("1234567890")})
    EXPECT_EQ(out.write(ConstArea(record.data(), record.size())), kFileOk);
  EXPECT_EQ(out.close(), kFileOk);
  EXPECT_EQ(read_bytes(on_disk("TEXTOS/REPORT.TXT")), "AB  C\n\n  X\n1234567890\n");

  TextFile in(runtime);
  ASSERT_EQ(in.open_input("C:\\TEXTOS\\REPORT.TXT"), kFileOk);
  std::vector<std::string> records;
  // Filled with '#', so a position that a read left unpadded would show. The area is two wider
  // than the records written, hence the two extra spaces.
  std::string record(12, '#');
  while (in.read_next(Area(record.data(), record.size())) == kFileOk) records.push_back(record);
  EXPECT_EQ(in.status(), kFileAtEnd);
  EXPECT_EQ(records, (std::vector<std::string>{"AB  C       ", "            ", "  X         ", "1234567890  "}));
  EXPECT_EQ(in.read_next(Area(record.data(), record.size())), kFileReadAfterEnd);
  EXPECT_EQ(in.close(), kFileOk);
}

TEST_F(TextFileTest, ReadTakesCrLfLinesALastLineWithoutLfAndCutsLongLinesToTheRecord) {
  // Three lines for an 8-character record: the CR is dropped with its LF, the 20 digits give
  // "12345678" and their other 12 do not come back as further records, and "last" counts although
  // no LF follows it.
  write_bytes(on_disk("CAPITALIZACION.DAT"), "001002\r\n12345678901234567890\nlast");
  TextFile in(runtime);
  ASSERT_EQ(in.open_input("\\CAPITALIZACION.DAT"), kFileOk);
  std::string record(8, '#');
  std::vector<std::string> records;
  while (in.read_next(Area(record.data(), record.size())) == kFileOk) records.push_back(record);
  EXPECT_EQ(records, (std::vector<std::string>{"001002  ", "12345678", "last    "}));
}

// One object goes through its states in order: not yet opened, refused opens, open for output,
// closed, open for input. The statuses depend on that order, as each follows from the state the
// lines before it left.
TEST_F(TextFileTest, EveryMisuseLeavesItsStatus) {
  std::string record(4, ' ');
  const Area area(record.data(), record.size());
  TextFile file(runtime);
  EXPECT_EQ(status_text(file.close()), "42");
  EXPECT_EQ(status_text(file.read_next(area)), "47");
  EXPECT_EQ(status_text(file.write(area)), "48");
  EXPECT_EQ(status_text(file.open_input("C:\\NONE.TXT")), "35");
  EXPECT_EQ(status_text(file.open_output("C:\\NODIR\\X.TXT")), "30");
  EXPECT_EQ(status_text(file.open_output("C:\\..\\..\\X.TXT")), "30");
  EXPECT_EQ(status_text(file.open_output("\\\\SRV\\X.TXT")), "30");
  // A refused open leaves the object closed; otherwise the next open would answer 41 instead of
  // 00.
  EXPECT_FALSE(file.is_open());
  ASSERT_EQ(status_text(file.open_output("C:\\X.TXT")), "00");
  EXPECT_EQ(status_text(file.open_output("C:\\X.TXT")), "41");
  EXPECT_EQ(status_text(file.read_next(area)), "47");
  EXPECT_EQ(status_text(file.close()), "00");
  ASSERT_EQ(status_text(file.open_input("C:\\X.TXT")), "00");
  EXPECT_EQ(status_text(file.write(area)), "48");
  EXPECT_EQ(status_text(file.read_next(area)), "10");

  std::string status_field = "  ";
  store_status(Area(status_field.data(), 2), file.status());
  EXPECT_EQ(status_field, "10");
}

TEST_F(TextFileTest, OpenForOutputEmptiesAFileOfTheSameName) {
  write_bytes(on_disk("X.TXT"), "old line\n");
  TextFile file(runtime);
  ASSERT_EQ(file.open_output("c:\\x.txt"), kFileOk);
  EXPECT_EQ(file.close(), kFileOk);
  EXPECT_EQ(read_bytes(on_disk("X.TXT")), "");
}

TEST_F(TextFileTest, FilesLeftOpenAreClosedAtTheEndOfARunOrWhenTheirProgramGoes) {
  // A program that opens its text file, writes a line and returns without
  // closing it, as a run that ends between report open and close does.
  struct Printer : Program {
    explicit Printer(Runtime& runtime) : Program(runtime) {}
    std::span<const std::size_t> parameter_sizes() const override { return {}; }
    void main(Params) override {
      std::string line = "PAGE 1   ";
      (void)print_file.open_output(name);
      (void)print_file.write(ConstArea(line.data(), line.size()));
    }
    std::string name = "C:\\OUT.TXT";
    TextFile print_file{runtime()};
  };
  runtime.register_program("OQUZT14A", [](Runtime& rt) { return std::make_unique<Printer>(rt); });

  EXPECT_EQ(runtime.run("OQUZT14A", {}), 0);
  EXPECT_EQ(runtime.text_files().open_count(), 0u);
  // The program object outlives its run, so its file can still be asked. The end of the run closed
  // it, not a destructor.
  auto* printer = static_cast<Printer*>(runtime.find_initialised("OQUZT14A"));
  EXPECT_FALSE(printer->print_file.is_open());
  EXPECT_EQ(read_bytes(on_disk("OUT.TXT")), "PAGE 1\n");

  // Cancelled inside a run with its file still open: the file closes with it.
  std::size_t open_after_cancel = 99;
  runtime.register_program("OQUZT15A", [&](Runtime& rt) {
    return std::make_unique<Probe>(rt, std::vector<std::size_t>{}, [&](Probe& self, Params) {
      CallSite printer_site{"OQUZT14A"};
      // PRINTER still points to the object of the first run, and the call reuses it with the new
      // name. The cancel below ends that object, so the pointer must not be used afterwards.
      printer->name = "C:\\CANCELLED.TXT";
      self.call(printer_site, {});
      EXPECT_EQ(self.runtime().text_files().open_count(), 1u);
      self.cancel("OQUZT14A");
      open_after_cancel = self.runtime().text_files().open_count();
    });
  });
  EXPECT_EQ(runtime.run("OQUZT15A", {}), 0);
  // The variable starts at 99, so 0 also proves that the body ran as far as the cancel.
  EXPECT_EQ(open_after_cancel, 0u);
  EXPECT_EQ(read_bytes(on_disk("CANCELLED.TXT")), "PAGE 1\n");
}

}  // namespace
}  // namespace oquz::host::testing

// Staged output: the final name appears only at the commit, whole.
namespace oquz::host::testing {
namespace {

struct StagedFileTest : TextFileTest {
  std::filesystem::path final_file() { return on_disk("EXPORT.001"); }
  // Every file in the drive's folder.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    std::error_code ignored;
    // With the error code, a missing folder gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "drives" / "C", ignored)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Leaves FILE open with two records staged, and the caller chooses how it ends. A failed ASSERT
  // leaves only this helper; the test itself goes on.
  void write_two(TextFile& file) {
    ASSERT_EQ(file.open_staged_output("C:\\EXPORT.001"), kFileOk);
    for (std::string record : {std::string("FIRST  "), std::string("SECOND")})
      ASSERT_EQ(file.write(ConstArea(record.data(), record.size())), kFileOk);
  }
};

TEST_F(StagedFileTest, TheFinalNameAppearsOnlyAtTheCommit) {
  TextFile file(runtime);
  write_two(file);
  EXPECT_FALSE(std::filesystem::exists(final_file()));
  EXPECT_TRUE(std::filesystem::exists(file.staging_location()));
  EXPECT_EQ(file.commit(), kFileOk);
  EXPECT_EQ(read_bytes(final_file()), "FIRST\nSECOND\n");
  EXPECT_EQ(files(), std::vector<std::string>{"EXPORT.001"});
  EXPECT_EQ(file.commit(), kFileNotOpen);
}

TEST_F(StagedFileTest, ACloseWithoutCommitLeavesTheEarlierFileAsItWas) {
  write_bytes(final_file(), "EARLIER\n");
  {
    TextFile closed(runtime);
    write_two(closed);
    EXPECT_EQ(closed.close(), kFileOk);
  }
  {
    TextFile destroyed(runtime);
    write_two(destroyed);
  }
  {
    TextFile left_open(runtime);
    write_two(left_open);
    // Closes the file while its object still lives, so the destructor at the end of the block
    // finds it closed already.
    runtime.text_files().close_all();  // the end of a run that a host error ended
  }
  EXPECT_EQ(read_bytes(final_file()), "EARLIER\n");
  EXPECT_EQ(files(), std::vector<std::string>{"EXPORT.001"});
}

TEST_F(StagedFileTest, AHostErrorInTheMiddleOfARunLeavesNoTemporaryFile) {
  std::unique_ptr<TextFile> file;
  runtime.register_program("STAGER", [&](Runtime& rt) {
    return std::make_unique<Probe>(rt, std::vector<std::size_t>{}, [&](Probe& self, Params) {
      // Held outside the program object, so the destruction of that object cannot be what closes
      // the file: the end of the failed run has to do it.
      file = std::make_unique<TextFile>(self.runtime());
      write_two(*file);
      throw HostError("a host error in the middle of the run");
    });
  });
  EXPECT_EQ(runtime.run("STAGER", {}), kHostErrorReturnCode);
  EXPECT_FALSE(file->is_open());
  EXPECT_TRUE(files().empty());
}

TEST_F(StagedFileTest, AFailingWriteAnswers30) {
  // The fault is set by the final name and strikes at the write; the staged open before it still
  // succeeds.
  runtime.text_files().fail_staged_writes("EXPORT.001");
  TextFile file(runtime);
  ASSERT_EQ(file.open_staged_output("C:\\EXPORT.001"), kFileOk);
  std::string record = "ONE";
  EXPECT_EQ(file.write(ConstArea(record.data(), record.size())), kFileError);
  EXPECT_EQ(file.close(), kFileOk);
  EXPECT_TRUE(files().empty());
}

TEST_F(StagedFileTest, AKilledProcessLeavesNothingUnderTheFinalName) {
  write_bytes(final_file(), "EARLIER\n");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child must not return into the test runner. A failed open leaves by _exit, and the other
    // way out is SIGKILL, which runs no destructor and flushes no buffer.
    TextFile file(runtime);
    if (file.open_staged_output("C:\\EXPORT.001") != kFileOk) ::_exit(2);
    std::string record(300, 'X');
    for (int i = 0; i < 100; ++i) (void)file.write(ConstArea(record.data(), record.size()));
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  // Waiting also reaps the child: until then its process number would still be in use.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(read_bytes(final_file()), "EARLIER\n");
  for (const std::string& name : files()) EXPECT_TRUE(name == "EXPORT.001" || name.find(".staged-") != std::string::npos) << name;

  // The next staged open of the name removes what the killed process left;
  // the staged file of a process that still runs, and those of other
  // names, stay.
  const std::string of_live = ".EXPORT.001.staged-" + std::to_string(::getppid());
  write_bytes(dir.path() / "drives" / "C" / of_live, "LIVE\n");
  write_bytes(dir.path() / "drives" / "C" / ".EXPORT.002.staged-999999999", "OTHER\n");
  // The four are the earlier final file, the killed child's staged file and the two planted just
  // above.
  ASSERT_EQ(files().size(), 4u) << "the killed process left its staged file";
  TextFile next(runtime);
  ASSERT_EQ(next.open_staged_output("C:\\EXPORT.001"), kFileOk);
  EXPECT_EQ(next.commit(), kFileOk);
  // The child's staged file is gone and the new one has become EXPORT.001. The names with a
  // leading dot come first because '.' sorts before 'E'.
  EXPECT_EQ(files(), (std::vector<std::string>{".EXPORT.001.staged-" + std::to_string(::getppid()),
                                               ".EXPORT.002.staged-999999999", "EXPORT.001"}));
}

}  // namespace
}  // namespace oquz::host::testing
