// The path mapper: a path of the original form becomes one canonical name
// (drive letter, forward slashes, upper case) and one location under the
// installation. The text of a field ends at its trailing spaces. Refused:
// a blank path, control characters, UNC paths ("\\SERVER\..."), a colon
// anywhere but after the drive letter, and a ".." that climbs above the
// drive's root.
#include "host/path_mapper.hpp"

#include <utility>
#include <vector>

#include "core/encoding.hpp"

namespace oquz::host {
namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_separator(char c) { return c == '\\' || c == '/'; }
bool is_control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

}  // namespace

PathMapper::PathMapper(DriveMap map) : map_(std::move(map)) {
  std::map<char, std::filesystem::path> drives;
  for (auto& [letter, folder] : map_.drives) drives[core::upper_ascii(letter)] = std::move(folder);
  map_.drives = std::move(drives);
  map_.default_drive = core::upper_ascii(map_.default_drive);
  if (!is_letter(map_.default_drive)) map_.default_drive = 'C';
}

std::filesystem::path PathMapper::drive_root(char letter) const {
  const char drive = core::upper_ascii(letter);
  if (auto it = map_.drives.find(drive); it != map_.drives.end()) return it->second;
  return map_.installation_root / "drives" / std::string(1, drive);
}

std::optional<MappedPath> PathMapper::map(ConstArea field) const {
  return map(std::string_view(field.data(), field.size()));
}

std::optional<MappedPath> PathMapper::map(std::string_view path) const {
  while (!path.empty() && path.back() == ' ') path.remove_suffix(1);
  if (path.empty()) return std::nullopt;
  for (char c : path)
    if (is_control(c)) return std::nullopt;
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) return std::nullopt;

  char drive = map_.default_drive;
  if (path.size() >= 2 && path[1] == ':') {
    if (!is_letter(path[0])) return std::nullopt;
    drive = core::upper_ascii(path[0]);
    path.remove_prefix(2);
  }

  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !is_separator(path[end])) ++end;
    const std::string_view part = path.substr(start, end - start);
    if (part.find(':') != std::string_view::npos) return std::nullopt;
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      std::string name(part);
      for (char& c : name) c = core::upper_ascii(c);
      parts.push_back(std::move(name));
    }
    start = end + 1;
  }

  MappedPath mapped;
  mapped.root = drive_root(drive);
  mapped.location = mapped.root;
  mapped.canonical = std::string(1, drive) + ":/";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) mapped.canonical += '/';
    mapped.canonical += parts[i];
    mapped.location /= parts[i];
  }
  return mapped;
}

}  // namespace oquz::host
