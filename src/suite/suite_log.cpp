// The suite's buffered process and error logs.
#include "suite/suite_log.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "core/encoding.hpp"

namespace oquz::suite {
namespace {

constexpr std::size_t kFlushBound = 1 << 20;

// Appends LINES to FILE; the system's error number when the file could not
// be opened or written, else 0. The lines are dropped either way: a log
// that cannot be written must not hold up the run.
int append(const std::filesystem::path& file, std::vector<std::string>& lines) {
  if (lines.empty()) return 0;
  std::FILE* out = std::fopen(file.c_str(), "ab");
  int error = out == nullptr ? errno : 0;
  if (out != nullptr) {
    for (const std::string& line : lines) {
      if (error == 0 && (std::fwrite(line.data(), 1, line.size(), out) != line.size() || std::fputc('\n', out) == EOF)) {
        error = errno;
      }
    }
    if (std::fclose(out) != 0 && error == 0) error = errno;
  }
  lines.clear();
  return error;
}

}  // namespace

SuiteLog::SuiteLog(std::filesystem::path log_folder) : folder_(std::move(log_folder)) {}

void SuiteLog::write(Kind kind, std::vector<std::string>& lines) {
  const int error = append(file(kind), lines);
  if (error == 0) return;
  // Told once per log and process, with the cause; the run's own result
  // stands.
  bool& told = kind == Kind::kProcess ? process_told_ : errors_told_;
  if (told) return;
  told = true;
  std::fprintf(stderr, "oquz: the %s %s cannot be written: %s; its lines of this run are lost\n",
               kind == Kind::kProcess ? "process log" : "error log", core::terminal_safe(file(kind).string()).c_str(),
               std::strerror(error));
}

SuiteLog::~SuiteLog() { flush(); }

std::filesystem::path SuiteLog::file(Kind kind) const {
  return folder_ / (kind == Kind::kProcess ? "process.log" : "errors.log");
}

void SuiteLog::add(Kind kind, std::string line) {
  std::lock_guard lock(mutex_);
  pending_bytes_ += line.size() + 1;
  if (kind == Kind::kError) ++errors_added_;
  (kind == Kind::kProcess ? process_ : errors_).push_back(std::move(line));
  if (pending_bytes_ > kFlushBound) flush_locked();
}

void SuiteLog::flush() {
  std::lock_guard lock(mutex_);
  flush_locked();
}

void SuiteLog::flush_locked() {
  if (process_.empty() && errors_.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  write(Kind::kProcess, process_);
  write(Kind::kError, errors_);
  pending_bytes_ = 0;
}

std::size_t SuiteLog::pending() const {
  std::lock_guard lock(mutex_);
  return process_.size() + errors_.size();
}

std::size_t SuiteLog::errors_added() const {
  std::lock_guard lock(mutex_);
  return errors_added_;
}

std::string printable_line(ConstArea bytes, bool trim) {
  std::size_t end = bytes.size();
  while (trim && end > 0 && bytes[end - 1] == ' ') --end;
  std::string out;
  out.reserve(end);
  for (std::size_t i = 0; i < end; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
    } else {
      out += fmt::format("\\x{:02X}", byte);
    }
  }
  return out;
}

std::optional<std::string> parse_printable_line(std::string_view line) {
  std::string bytes;
  bytes.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\') {
      bytes += line[i];
    } else if (i + 1 < line.size() && line[i + 1] == '\\') {
      bytes += '\\';
      ++i;
    } else if (i + 3 < line.size() && line[i + 1] == 'x') {
      const auto byte = decode_hex(line.substr(i + 2, 2));
      if (!byte) return std::nullopt;
      bytes += *byte;
      i += 3;
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

std::string encode_hex(ConstArea bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) out += fmt::format("{:02X}", static_cast<unsigned char>(c));
  return out;
}

std::optional<std::string> decode_hex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
    if (error != std::errc() || end != hex.data() + i + 2) return std::nullopt;
    bytes.push_back(static_cast<char>(value));
  }
  return bytes;
}

}  // namespace oquz::suite
