// What the benchmark programs share: sizes from the environment and the
// folder their installations are made in.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace oquz::bench {

// The number in the environment variable NAME, or FALLBACK when it is unset
// or empty.
inline std::size_t setting(const char* name, std::size_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

// OQUZ_BENCH_DIR, or a fresh temporary folder named after KIND, made once.
inline std::filesystem::path bench_folder(const std::string& kind) {
  static const std::filesystem::path folder = [&kind] {
    if (const char* dir = std::getenv("OQUZ_BENCH_DIR"); dir != nullptr && *dir != '\0') return std::filesystem::path(dir);
    std::string pattern = (std::filesystem::temp_directory_path() / ("oquz-" + kind + "-bench-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return std::filesystem::path(pattern);
  }();
  return folder;
}

}  // namespace oquz::bench
