// The suite's buffered process and error logs.
#include "suite/suite_log.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "core/encoding.hpp"

namespace oquz::suite {
namespace {

// Counted in bytes over both logs together (1,048,576), and tested after a line is added, so the
// buffers can pass it by the last line.
constexpr std::size_t kFlushBound = 1 << 20;

// Appends TEXT to FILE; the system's error number when the file could not
// be opened or written, else 0. The text is dropped either way: a log that
// cannot be written must not hold up the run.
int append(const std::filesystem::path& file, std::string& text) {
  if (text.empty()) return 0;
  std::FILE* out = std::fopen(file.c_str(), "ab");
  int error = out == nullptr ? errno : 0;
  if (out != nullptr) {
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) error = errno;
    // Buffered bytes may reach the disk only at the close, so a full device can show up here
    // first. An earlier write error is kept as the cause.
    if (std::fclose(out) != 0 && error == 0) error = errno;
  }
  text.clear();
  return error;
}

}  // namespace

SuiteLog::SuiteLog(std::filesystem::path log_folder) : folder_(std::move(log_folder)) {}

// Runs with mutex_ held, through flush_locked(), which also guards the two told flags. An empty
// text counts as success.
void SuiteLog::write(Kind kind, std::string& text) {
  const int error = append(file(kind), text);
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

// Writes the lines added since the last flush.
SuiteLog::~SuiteLog() { flush(); }

std::filesystem::path SuiteLog::file(Kind kind) const {
  return folder_ / (kind == Kind::kProcess ? "process.log" : "errors.log");
}

// Only stores the flag: add() and add_record() do not consult it, so a caller has to ask
// keeps_process_lines() first.
void SuiteLog::keep_process_lines(bool keep) {
  std::lock_guard lock(mutex_);
  keep_process_lines_ = keep;
}

bool SuiteLog::keeps_process_lines() const {
  std::lock_guard lock(mutex_);
  return keep_process_lines_;
}

void SuiteLog::add(Kind kind, std::string line) {
  std::lock_guard lock(mutex_);
  if (kind == Kind::kError) ++errors_added_;
  Pending& pending = kind == Kind::kProcess ? process_ : errors_;
  pending.text += line;
  pending.text += '\n';
  ++pending.lines;
  // flush_locked() and not flush(): mutex_ is held here and cannot be locked twice by one thread.
  if (process_.text.size() + errors_.text.size() > kFlushBound) flush_locked();
}

// The record's line feeds become \x0A, so it stays on one line; PREFIX is copied unescaped.
void SuiteLog::add_record(Kind kind, std::string_view prefix, ConstArea record) {
  std::lock_guard lock(mutex_);
  if (kind == Kind::kError) ++errors_added_;
  Pending& pending = kind == Kind::kProcess ? process_ : errors_;
  pending.text += prefix;
  append_printable(pending.text, record, false);
  pending.text += '\n';
  ++pending.lines;
  if (process_.text.size() + errors_.text.size() > kFlushBound) flush_locked();
}

void SuiteLog::flush() {
  std::lock_guard lock(mutex_);
  flush_locked();
}

void SuiteLog::flush_locked() {
  // With nothing buffered, not even the folder is created.
  if (process_.lines == 0 && errors_.lines == 0) return;
  std::error_code error;
  // A failure here is not reported by itself; opening the log then fails and write() tells the
  // cause.
  std::filesystem::create_directories(folder_, error);
  write(Kind::kProcess, process_.text);
  write(Kind::kError, errors_.text);
  // Reset even after a failed write, because append() has emptied the texts by then.
  process_.lines = errors_.lines = 0;
}

std::size_t SuiteLog::pending() const {
  std::lock_guard lock(mutex_);
  return process_.lines + errors_.lines;
}

std::size_t SuiteLog::errors_added() const {
  std::lock_guard lock(mutex_);
  return errors_added_;
}

std::string printable_line(ConstArea bytes, bool trim) {
  std::string out;
  append_printable(out, bytes, trim);
  return out;
}

void append_printable(std::string& out, ConstArea bytes, bool trim) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::size_t end = bytes.size();
  while (trim && end > 0 && bytes[end - 1] == ' ') --end;
  out.reserve(out.size() + end + 8);
  // Runs of printable bytes are copied whole; a backslash and every other
  // byte are written out one by one.
  std::size_t plain = 0;
  // plain is the start of the run not yet copied. For the bytes A, 0x01, B, the stop at i = 1
  // copies "A", writes \x01 and sets plain to 2; the append after the loop adds "B".
  for (std::size_t i = 0; i < end; ++i) {
    // Where char is signed, a byte such as 0xE9 would be negative and give a wrong digit index
    // without this cast.
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') continue;
    out.append(bytes.data() + plain, i - plain);
    if (byte == '\\') {
      out += "\\\\";
    } else {
      const char escaped[] = {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
      out.append(escaped, sizeof escaped);
    }
    plain = i + 1;
  }
  out.append(bytes.data() + plain, end - plain);
}

std::optional<std::string> parse_printable_line(std::string_view line) {
  std::string bytes;
  bytes.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\') {
      bytes += line[i];
    } else if (i + 1 < line.size() && line[i + 1] == '\\') {
      bytes += '\\';
      // Skips the second backslash so that it cannot open another escape: \\x41 gives the four
      // characters \x41, not "A".
      ++i;
    } else if (i + 3 < line.size() && line[i + 1] == 'x') {
      const auto byte = decode_hex(line.substr(i + 2, 2));
      if (!byte) return std::nullopt;
      bytes += *byte;
      // Three here and one from the loop pass the four characters of \xNN.
      i += 3;
    } else {
      // Also reached by an escape cut short at the end of the line, such as \x4.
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
  // The value of a hexadecimal digit (either case), or -1.
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  // Empty text passes and gives an empty string, not nullopt.
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes(hex.size() / 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = digit(hex[2 * i]);
    const int low = digit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // For "4a", high is 4 and low is 10: 64 + 10 = 74, the byte 0x4A.
    bytes[i] = static_cast<char>(high << 4 | low);
  }
  return bytes;
}

}  // namespace oquz::suite
