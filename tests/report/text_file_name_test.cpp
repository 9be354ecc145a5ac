// The text print file's name: the user's folder, the cleaned title and the
// moment of the run; no title can lead the file out of the user's folder.
#include "report/text_file_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace oquz::report {
namespace {

const host::Digits8 kDate{'2', '0', '2', '3', '0', '1', '2', '0'};
const host::Digits8 kTime{'1', '4', '0', '5', '0', '9', '3', '7'};
constexpr std::string_view kStamp = "_20_01_2023_14_05_09_37";

std::string name_for(std::string title, char drive = 'D', std::string user = "00001234") {
  title.resize(100, ' ');
  TextFilePath path;
  write_report_folder(path, drive, user);
  complete_text_file_name(path, title, print_stamp(kDate, kTime));
  return std::string(text_file_name(path));
}

TEST(TextFileName, StampFromTheMomentOfTheRun) {
  const auto stamp = print_stamp(kDate, kTime);
  EXPECT_EQ(std::string(stamp.data(), stamp.size()), std::string(kStamp) + "   ");
}

TEST(TextFileName, FolderBeforeTheTitle) {
  TextFilePath path;
  write_report_folder(path, 'D', std::string("00001234"));
  EXPECT_EQ(text_file_name(path), "D:\\TARQ\\TEXTOS\\00001234");
}

TEST(TextFileName, TitlesAsDocumented) {
  struct Case {
    std::string title;
    std::string name;  // after "D:\TARQ\TEXTOS\00001234\"
  };
  const std::string long61(61, 'A');
  const Case cases[] = {
      {"LISTADO DE CAJA 2023/01", "LISTADO_DE_CAJA_2023_01" + std::string(kStamp)},
      // The space before a one-letter word stays.
      {"PAGO A CLIENTES", "PAGO A_CLIENTES" + std::string(kStamp)},
      // Four spaces: the fourth becomes "_", the stamp goes over the first.
      {"AB    CD EF", "AB" + std::string(kStamp)},
      // A title of spaces only: the stamp directly after the folder.
      {"", std::string(kStamp)},
      // 61 characters: the stamp after the 61st, nothing of the title lost.
      {long61 + "XYZ", long61 + std::string(kStamp)},
      // After the 42nd character a single "." stays as it came.
      {std::string(42, 'B') + "C.D", std::string(42, 'B') + "C.D" + std::string(kStamp)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(name_for(c.title), "D:\\TARQ\\TEXTOS\\00001234\\" + c.name) << "title '" << c.title << "'";
  }
}

TEST(TextFileName, NothingInTheTitleLeavesTheUsersFolder) {
  const std::string front(42, 'B');  // past the part the documented cleaning covers
  struct Case {
    std::string tail;
    std::string cleaned;
  };
  const Case cases[] = {
      {"X/Y", "X_Y"},    {"X\\Y", "X_Y"},   {"C:Y", "C_Y"},     {"..\\..\\Y", "______Y"},
      {"X..Y", "X__Y"},  {"X...Y", "X___Y"}, {"X\tY", "X_Y"},   {"X\nY", "X_Y"},
      {"X\x7fY", "X_Y"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(name_for(front + c.tail), "D:\\TARQ\\TEXTOS\\00001234\\" + front + c.cleaned + std::string(kStamp))
        << "tail '" << c.tail << "'";
  }
  // Within the first 42 characters as well.
  EXPECT_EQ(name_for("..\\X:Y"), "D:\\TARQ\\TEXTOS\\00001234\\___X_Y" + std::string(kStamp));
}

TEST(TextFileName, OwnerOfTheFolder) {
  struct Case {
    char drive;
    std::string user;
    bool valid;
  };
  const Case cases[] = {
      {'D', "00001234", true}, {'d', "12345678", true}, {'D', "0000123 ", false}, {'D', "0000/234", false},
      {'D', "..\\12345", false}, {'1', "00001234", false}, {'\\', "00001234", false}, {' ', "00001234", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(valid_report_owner(c.drive, c.user), c.valid) << c.drive << " " << c.user;
  }
}

}  // namespace
}  // namespace oquz::report
