// The path mapper: every path of the original form (drive letter,
// backslashes, space-padded fields of 42 or 44 characters) becomes one path
// under the installation. Drive letters map to the folders the settings name;
// a ".." that climbs above a mapped root, control characters and UNC paths
// are refused. Record-file names compare case-insensitively, through their
// upper-cased canonical form.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/area.hpp"

namespace oquz::host {

struct DriveMap {
  std::filesystem::path installation_root;
  // Drive letter (upper case) to folder; a letter not named here maps to
  // <installation_root>/drives/<letter>.
  std::map<char, std::filesystem::path> drives;
  // The drive of a path that names none ("\PARAMS.DAT").
  char default_drive = 'C';
};

struct MappedPath {
  std::string canonical;             // upper-cased, forward slashes, drive-qualified ("C:/OQUZ/FILE.DAT")
  std::filesystem::path location;    // where it lands under the installation
  std::filesystem::path root;        // the folder its drive letter maps to
};

class PathMapper {
 public:
  explicit PathMapper(DriveMap map);

  // The field's text up to its trailing spaces (never beyond the field).
  // nullopt when refused or blank.
  std::optional<MappedPath> map(ConstArea field) const;
  std::optional<MappedPath> map(std::string_view path) const;
  std::optional<MappedPath> map(const std::string& path) const { return map(std::string_view(path)); }
  std::optional<MappedPath> map(const char* path) const { return map(std::string_view(path)); }

  const DriveMap& drive_map() const { return map_; }
  // The folder a drive letter (either case) maps to.
  std::filesystem::path drive_root(char letter) const;

 private:
  DriveMap map_;
};

}  // namespace oquz::host
