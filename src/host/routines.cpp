// The host's library routines: upper-casing and directory creation.
#include "host/routines.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/encoding.hpp"
#include "host/path_mapper.hpp"

namespace oquz::host {

std::int32_t to_upper(Area field, std::uint16_t length) {
  // A LENGTH beyond the field is cut to it: 50 on a 42-byte field touches 42 bytes.
  const std::size_t count = std::min<std::size_t>(length, field.size());
  for (char& c : field.first(count)) c = core::upper_ascii(c);
  return 0;
}

std::uint16_t create_dir(const PathMapper& paths, ConstArea path_field) {
  const auto mapped = paths.map(path_field);
  if (!mapped) return kDirRefused;
  std::error_code error;
  // A failed query also answers false here and goes on to the creation.
  if (std::filesystem::is_directory(mapped->location, error)) return kDirExists;
  std::filesystem::create_directories(mapped->location, error);
  // The folder itself is asked for again, because create_directories also returns false when it
  // appeared in the meantime.
  if (error || !std::filesystem::is_directory(mapped->location, error)) return kDirFailed;
  return kDirMade;
}

}  // namespace oquz::host
