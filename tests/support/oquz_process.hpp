// The built oquz as a process of its own, for the command-line tests where
// harm comes from processes: a run through the shell with its output, two
// runs released at the same moment, and the helpers to build and read
// records in their loads and dumps.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace oquz::testing {

// The oquz under test (OQUZ_BINARY, set by the test build).
inline std::string oquz_binary() {
  const char* path = std::getenv("OQUZ_BINARY");
  if (path == nullptr) throw std::runtime_error("OQUZ_BINARY is not set");
  return path;
}

// Runs oquz with ARGS, standard input from INPUT; its exit status and output.
inline std::pair<int, std::string> oquz(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                                        const std::string& input = "") {
  const std::filesystem::path in = scratch / "in", out = scratch / "out";
  std::ofstream(in, std::ios::binary) << input;
  std::string command = "env -u OQUZ_HOME '" + oquz_binary() + "'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += " <'" + in.string() + "' >'" + out.string() + "' 2>/dev/null";
  const int raw = std::system(command.c_str());
  std::ifstream read(out, std::ios::binary);
  std::stringstream text;
  text << read.rdbuf();
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

// Runs oquz with ARGS; its exit status and standard error.
inline std::pair<int, std::string> oquz_errors(const std::vector<std::string>& args,
                                               const std::filesystem::path& scratch) {
  const std::filesystem::path err = scratch / "err";
  std::string command = "env -u OQUZ_HOME '" + oquz_binary() + "'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += " </dev/null >/dev/null 2>'" + err.string() + "'";
  const int raw = std::system(command.c_str());
  std::ifstream read(err, std::ios::binary);
  std::stringstream text;
  text << read.rdbuf();
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

// Starts oquz with ARGS in a child process that waits until the write end
// of the pipe START is closed everywhere before it runs, output to
// /dev/null; its process id.
inline pid_t start_oquz(const std::vector<std::string>& args, const int (&start)[2]) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  ::close(start[1]);
  char c;
  (void)!::read(start[0], &c, 1);
  std::vector<char*> argv;
  const std::string program = oquz_binary();
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  (void)!std::freopen("/dev/null", "w", stdout);
  (void)!std::freopen("/dev/null", "w", stderr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

// The exit status of child process CHILD, or -1 when it did not exit.
inline int exit_status(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Two oquz runs with the same ARGS, released together; their exit statuses.
inline std::pair<int, int> oquz_twice_at_once(const std::vector<std::string>& args) {
  int start[2];
  if (::pipe(start) != 0) throw std::runtime_error("pipe failed");
  const pid_t first = start_oquz(args, start);
  const pid_t second = start_oquz(args, start);
  ::close(start[0]);
  ::close(start[1]);  // both read the end of the pipe at once
  const int first_status = exit_status(first);
  return {first_status, exit_status(second)};
}

inline int lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

inline std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// A packed unsigned or signed number of BYTES bytes.
inline std::string packed(long long value, std::size_t bytes, bool is_signed) {
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  digits.insert(0, bytes * 2 - 1 - digits.size(), '0');
  std::string out;
  for (std::size_t i = 0; i < bytes; ++i) {
    const int high = digits[2 * i] - '0';
    const int low = i + 1 < bytes ? digits[2 * i + 1] - '0' : (is_signed ? (negative ? 0xD : 0xC) : 0xF);
    out += static_cast<char>(high << 4 | low);
  }
  return out;
}

inline std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace oquz::testing
