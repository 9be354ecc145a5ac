// The text print file's name, built from the user's folder, the option title
// and the moment of the run.
#include "report/text_file_name.hpp"

#include <algorithm>
#include <string>

namespace oquz::report {

namespace {

// 0-based offsets in the 200-character name.
constexpr std::size_t kFolderEnd = 23;       // drive, ":", "\TARQ\TEXTOS\", user code
constexpr std::size_t kTitleStart = 24;      // after the "\" at offset 23
constexpr std::size_t kTitleChars = 61;
constexpr std::size_t kCleanedEnd = 66;      // the first 42 title characters
constexpr std::size_t kStampSearchEnd = 100;  // the stamp begins at most here

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_control(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7f;
}

// Every character of the title that could change the folder becomes "_".
// A dot is replaced when a neighbour in the original title is a dot too.
void make_folder_safe(std::span<char> title) {
  const std::string original(title.begin(), title.end());
  for (std::size_t i = 0; i < title.size(); ++i) {
    const char c = original[i];
    const bool dot_run =
        c == '.' && ((i > 0 && original[i - 1] == '.') || (i + 1 < original.size() && original[i + 1] == '.'));
    if (c == '\\' || c == '/' || c == ':' || is_control(c) || dot_run) title[i] = '_';
  }
}

}  // namespace

bool valid_report_owner(char drive, ConstArea user_code) {
  const bool letter = (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
  return letter && user_code.size() == 8 && std::all_of(user_code.begin(), user_code.end(), is_digit);
}

std::array<char, kPrintStampSize> print_stamp(const host::Digits8& date, const host::Digits8& time) {
  std::array<char, kPrintStampSize> s;
  s.fill(' ');
  const std::string_view d(date.data(), date.size());
  const std::string_view t(time.data(), time.size());
  // "_DD_MM_YYYY_HH_MM_SS_CC": the date's day, month and year, then the
  // time's four pairs, each after an underscore.
  const std::array<std::string_view, 7> parts{d.substr(6, 2), d.substr(4, 2), d.substr(0, 4), t.substr(0, 2),
                                              t.substr(2, 2), t.substr(4, 2), t.substr(6, 2)};
  auto out = s.begin();
  for (const std::string_view part : parts) {
    *out++ = '_';
    out = std::copy(part.begin(), part.end(), out);
  }
  return s;
}

void write_report_folder(TextFilePath& path, char drive, ConstArea user_code) {
  path.fill(' ');
  path[0] = drive;
  constexpr std::string_view kTree = ":\\TARQ\\TEXTOS\\";
  std::copy(kTree.begin(), kTree.end(), path.begin() + 1);
  std::copy_n(user_code.begin(), std::min<std::size_t>(user_code.size(), 8), path.begin() + 15);
}

void complete_text_file_name(TextFilePath& path, ConstArea title, const std::array<char, kPrintStampSize>& stamp) {
  path[kFolderEnd] = '\\';
  const std::size_t n = std::min(title.size(), kTitleChars);
  std::copy_n(title.begin(), n, path.begin() + kTitleStart);
  make_folder_safe(std::span<char>(path).subspan(kTitleStart, kTitleChars));

  // The documented cleaning, over the front of the name (which holds none of
  // these characters) and the first 42 title characters.
  for (std::size_t p = 0; p < kCleanedEnd; ++p) {
    char& c = path[p];
    if (c == ' ' && path[p + 1] != ' ' && path[p + 2] != ' ') c = '_';
    if (c == '.' || c == '/') c = '_';
  }

  // The stamp goes to the first run of three spaces: right after the title,
  // or over whatever follows such a run inside it.
  for (std::size_t p = 0; p < kStampSearchEnd; ++p) {
    if (path[p] == ' ' && path[p + 1] == ' ' && path[p + 2] == ' ') {
      std::copy(stamp.begin(), stamp.end(), path.begin() + p);
      break;
    }
  }
}

std::string_view text_file_name(const TextFilePath& path) {
  std::string_view name(path.data(), path.size());
  const auto last = name.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : name.substr(0, last + 1);
}

}  // namespace oquz::report
