// The path mapper: canonical names, locations under the drive folders, and
// the paths it refuses.
#include <gtest/gtest.h>

#include "host/path_mapper.hpp"

namespace oquz::host {
namespace {

// Only D has a folder of its own. Other letters fall under /inst/drives with the letter as folder
// name, and a path without a drive goes to C.
PathMapper mapper() { return PathMapper(DriveMap{"/inst", {{'D', "/data/d"}}, 'C'}); }

TEST(PathMapper, MapsOriginalFormPathsToOneCanonicalNameAndLocation) {
  struct Case {
    std::string path;
    std::string canonical;
    std::string location;
  };
  // Names are folded to upper case, separators become single forward slashes, and trailing blanks
  // go while inner ones stay. In the OLD example "." is dropped and ".." removes OLD, leaving
  // C:/OQUZ/FILE.DAT. Going up from OQUZ just reaches the root, which is still allowed.
  const std::vector<Case> cases = {
      {"C:\\OQUZ\\FILE.DAT", "C:/OQUZ/FILE.DAT", "/inst/drives/C/OQUZ/FILE.DAT"},
      {"c:\\oquz\\file.dat", "C:/OQUZ/FILE.DAT", "/inst/drives/C/OQUZ/FILE.DAT"},
      {"C:/Oquz//File.Dat", "C:/OQUZ/FILE.DAT", "/inst/drives/C/OQUZ/FILE.DAT"},
      {"\\CAPITALIZACION.DAT", "C:/CAPITALIZACION.DAT", "/inst/drives/C/CAPITALIZACION.DAT"},
      {"D:\\TARQ\\TEXTOS\\12345678", "D:/TARQ/TEXTOS/12345678", "/data/d/TARQ/TEXTOS/12345678"},
      {"C:\\OQUZ\\.\\OLD\\..\\FILE.DAT", "C:/OQUZ/FILE.DAT", "/inst/drives/C/OQUZ/FILE.DAT"},
      {"C:\\OQUZ\\..", "C:/", "/inst/drives/C"},
      {"E:\\", "E:/", "/inst/drives/E"},
      {"C:\\A B\\C.TXT   ", "C:/A B/C.TXT", "/inst/drives/C/A B/C.TXT"},
      {"C:\\DIR\\\xd1U.DAT", "C:/DIR/\xd1U.DAT", "/inst/drives/C/DIR/\xd1U.DAT"},
  };
  const PathMapper paths = mapper();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto mapped = paths.map(c.path);
    // Stops the test before an empty result is dereferenced below.
    ASSERT_TRUE(mapped.has_value());
    EXPECT_EQ(mapped->canonical, c.canonical);
    EXPECT_EQ(mapped->location, std::filesystem::path(c.location));
  }
}

TEST(PathMapper, RefusesPathsThatLeaveTheirRootOrAreNotPlainNames) {
  // The first path climbs two levels from a depth of one and so leaves the drive. The string with
  // a zero byte is given its length of 11, because otherwise it would end at that byte and become
  // the acceptable C:\OQUZ\A.
  const std::vector<std::string> refused = {
      "C:\\OQUZ\\..\\..\\X",
      "\\..\\X",
      "C:..\\X",
      "\\\\SRV\\X",
      "//SRV/X",
      std::string("C:\\OQUZ\\A\x01.DAT"),
      std::string("C:\\OQUZ\\A\0B", 11),
      "C:\\OQUZ\\A\tB",
      "C:\\OQUZ\\A\x7f",
      "C:\\OQUZ\\FILE.DAT:STREAM",
      "1:\\X",
      "",
      "        ",
  };
  const PathMapper paths = mapper();
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(paths.map(path).has_value());
  }
}

TEST(PathMapper, AFieldsTextEndsAtItsTrailingSpacesAndNeverBeyondTheField) {
  const PathMapper paths = mapper();
  // A 44-character field, then bytes of the next field that must not be read.
  std::string storage = "C:\\OQUZ\\OQUZA05.DAT";
  storage.resize(44, ' ');
  storage += "XYZ";
  // The length of 44 is the only bound. Reading on into XYZ would turn the padding into inner
  // blanks and change the name.
  const auto mapped = paths.map(ConstArea(storage.data(), 44));
  ASSERT_TRUE(mapped.has_value());
  EXPECT_EQ(mapped->canonical, "C:/OQUZ/OQUZA05.DAT");

  // A field filled to its last byte keeps all of it.
  std::string full(44, 'A');
  // Three characters of drive and separator leave 41 for the name, with no trailing blank to mark
  // the end.
  full.replace(0, 3, "C:\\");
  const auto whole = paths.map(ConstArea(full.data(), full.size()));
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->canonical, "C:/" + std::string(41, 'A'));

  // Lower case in the last two bytes of a 44-character field names the
  // same file as its upper-cased form.
  std::string lower = "c:\\oquz\\oquza05.dat";
  lower.resize(44, ' ');
  EXPECT_EQ(paths.map(ConstArea(lower.data(), 44))->canonical, mapped->canonical);
}

TEST(PathMapper, DefaultDriveAndDriveRootsFollowTheSettings) {
  // The drive letter and the default are given in lower case here, yet the canonical name comes
  // out with a capital D.
  const PathMapper paths(DriveMap{"/inst", {{'d', "/data/d"}}, 'd'});
  EXPECT_EQ(paths.map("\\X.DAT")->canonical, "D:/X.DAT");
  EXPECT_EQ(paths.map("\\X.DAT")->location, std::filesystem::path("/data/d/X.DAT"));
  EXPECT_EQ(paths.drive_root('c'), std::filesystem::path("/inst/drives/C"));
  // The root is the drive's folder alone, so a caller can tell it apart from the full location
  // /data/d/X.DAT.
  EXPECT_EQ(paths.map("\\X.DAT")->root, std::filesystem::path("/data/d"));
}

}  // namespace
}  // namespace oquz::host
