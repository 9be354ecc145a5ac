// Line-sequential text files and the registry of the open ones.
#include "host/text_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>

#include "host/path_mapper.hpp"
#include "host/runtime.hpp"

namespace oquz::host {

// Copies no more than the smaller of the two sizes, so a one-byte field gets only the first
// character and a longer field keeps its bytes after the second.
void store_status(Area field, FileStatus status) {
  std::copy_n(status.begin(), std::min(field.size(), status.size()), field.begin());
}

std::size_t TextFiles::open_count() const {
  std::lock_guard lock(mutex_);
  return open_.size();
}

void TextFiles::close_all() {
  // Works on a copy taken under the lock: close() comes back through remove(), which locks the
  // same non-recursive mutex and erases from open_. Holding the lock or walking open_ itself would
  // deadlock or upset the loop.
  std::vector<TextFile*> files;
  {
    std::lock_guard lock(mutex_);
    files = open_;
  }
  for (TextFile* file : files) (void)file->close();
}

void TextFiles::fail_staged_writes(std::string name_end) {
  std::lock_guard lock(mutex_);
  failing_staged_name_end_ = std::move(name_end);
}

void TextFiles::note_report(std::filesystem::path location) {
  std::lock_guard lock(mutex_);
  reports_.push_back(std::move(location));
}

std::vector<std::filesystem::path> TextFiles::reports() const {
  std::lock_guard lock(mutex_);
  return reports_;
}

bool TextFiles::staged_write_fails(const std::string& canonical) const {
  std::lock_guard lock(mutex_);
  const std::string& end = failing_staged_name_end_;
  // The size test comes first because the subtraction is unsigned and would wrap for a name
  // shorter than the ending.
  return !end.empty() && canonical.size() >= end.size() &&
         canonical.compare(canonical.size() - end.size(), end.size(), end) == 0;
}

void TextFiles::add(TextFile* file) {
  std::lock_guard lock(mutex_);
  if (std::find(open_.begin(), open_.end(), file) == open_.end()) open_.push_back(file);
}

void TextFiles::remove(TextFile* file) {
  std::lock_guard lock(mutex_);
  open_.erase(std::remove(open_.begin(), open_.end(), file), open_.end());
}

TextFile::TextFile(Runtime& runtime) : TextFile(runtime.text_files(), runtime.paths()) {}

// Both are kept as references, so the registry and the mapper must outlive the file; even the
// destructor's close() reaches the registry.
TextFile::TextFile(TextFiles& registry, const PathMapper& paths) : registry_(registry), paths_(paths) {}

TextFile::~TextFile() {
  if (is_open()) (void)close();
}

FileStatus TextFile::open_output(ConstArea path_field) {
  return open(std::string_view(path_field.data(), path_field.size()), Mode::output);
}
FileStatus TextFile::open_output(std::string_view path) { return open(path, Mode::output); }
FileStatus TextFile::open_input(ConstArea path_field) {
  return open(std::string_view(path_field.data(), path_field.size()), Mode::input);
}
FileStatus TextFile::open_input(std::string_view path) { return open(path, Mode::input); }
FileStatus TextFile::open_staged_output(std::string_view path) { return open(path, Mode::output, true); }

namespace {

// Removes the staged files of FINAL that processes which are gone left
// behind (a killed run): "." FINAL's name ".staged-" and a process id that
// names no live process. One of a process that still runs (its own or
// another user's) is left alone.
void remove_stale_staging(const std::filesystem::path& final_name) {
  const std::string prefix = "." + final_name.filename().string() + ".staged-";
  std::error_code error;
  // A folder that cannot be listed gives the end iterator, so the loop does nothing and the open
  // goes on.
  for (const auto& entry : std::filesystem::directory_iterator(final_name.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::string_view digits = std::string_view(name).substr(prefix.size());
    pid_t pid = 0;
    const auto [end, parsed] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    // The whole rest of the name must be a positive number: "123" passes, "123x" and "-5" do not.
    // Zero and negative values would make kill address process groups.
    if (parsed != std::errc() || end != digits.data() + digits.size() || pid <= 0) continue;
    // Signal 0 sends nothing and only tests that the process exists. A failure other than ESRCH,
    // such as EPERM for another user's process, still means it may be alive.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    std::filesystem::remove(entry.path(), ignored);
  }
}

}  // namespace

FileStatus TextFile::open(std::string_view path, Mode mode, bool staged) {
  // Tested before anything is assigned, so a refused second open leaves the names and stream of
  // the open file untouched.
  if (is_open()) return done(kFileAlreadyOpen);
  const auto mapped = paths_.map(path);
  if (!mapped) return done(kFileError);
  canonical_ = mapped->canonical;
  location_ = mapped->location;
  std::error_code ignored;
  if (mode == Mode::input) {
    if (!std::filesystem::is_regular_file(location_, ignored)) return done(kFileNotFound);
    file_ = std::fopen(location_.c_str(), "rb");
    if (file_ == nullptr) return done(kFileNotFound);
  } else {
    // The drive's folder stands for the drive itself, which always exists.
    std::filesystem::create_directories(mapped->root, ignored);
    // Needed for staged output above all: the temporary file could be created beside a folder of
    // that name, and the clash would show only at the rename in commit().
    if (std::filesystem::is_directory(location_, ignored)) return done(kFileError);
    if (staged) remove_stale_staging(location_);
    // A staged file is written beside its final name under a name of this
    // process that no final name of the record-file interface takes.
    const std::filesystem::path target =
        staged ? location_.parent_path() /
                     (std::string(".") + location_.filename().string() + ".staged-" + std::to_string(::getpid()))
               : location_;
    // Plain output empties an existing file here, at the open; staged output empties only its
    // temporary file.
    file_ = std::fopen(target.c_str(), "wb");
    if (file_ == nullptr) return done(kFileError);
    staged_ = staged;
    staging_ = staged ? target : std::filesystem::path();
  }
  mode_ = mode;
  at_end_ = false;
  registry_.add(this);
  return done(kFileOk);
}

FileStatus TextFile::write(ConstArea record) {
  if (mode_ != Mode::output) return done(kFileNotOpenOutput);
  if (staged_ && registry_.staged_write_fails(canonical_)) return done(kFileError);
  // "AB   " becomes "AB" and LF, and a record of spaces only becomes a bare LF, which read_next
  // turns back into spaces.
  std::size_t length = record.size();
  while (length > 0 && record[length - 1] == ' ') --length;
  // The stream is buffered, so a full disk may show only when the file is closed; the status of
  // close() or commit() matters as much as this one.
  if (length > 0 && std::fwrite(record.data(), 1, length, file_) != length) return done(kFileError);
  if (std::fputc('\n', file_) == EOF) return done(kFileError);
  return done(kFileOk);
}

FileStatus TextFile::read_next(Area record) {
  if (mode_ != Mode::input) return done(kFileNotOpenInput);
  if (at_end_) return done(kFileReadAfterEnd);
  std::size_t kept = 0;
  // Counts every byte of the line, kept or not. With a 5-byte area, "AB" CR gives kept 3 and total
  // 3, so the CR is dropped; "ABCDE" CR gives kept 5 and total 6, so the CR was never stored and E
  // stays.
  std::size_t total = 0;
  char last = 0;
  // An int, so that EOF stays distinct from a byte of value 0xFF.
  int c = 0;
  while ((c = std::fgetc(file_)) != EOF && c != '\n') {
    last = static_cast<char>(c);
    if (kept < record.size()) record[kept++] = last;
    ++total;
  }
  if (c == EOF && std::ferror(file_)) return done(kFileError);
  // A last line without LF has a total above zero and is returned as a record; the next call then
  // reports the end. An empty line stops at its LF and is a record of spaces.
  if (c == EOF && total == 0) {
    at_end_ = true;
    return done(kFileAtEnd);
  }
  // A CR that ends the line belongs to the line's end, not to the record.
  if (last == '\r' && kept == total) --kept;
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(kept), record.end(), ' ');
  return done(kFileOk);
}

bool TextFile::close_stream(bool sync) {
  bool ok = true;
  // fflush must come first, since fsync covers only what has left the stream's own buffer.
  if (sync) ok = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
  // fclose stands on the left of the && so that it runs even after a failed sync. The stream is
  // gone whatever it returns, so the state below is reset in both cases.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  mode_ = Mode::closed;
  registry_.remove(this);
  return ok;
}

void TextFile::remove_staging() {
  std::error_code ignored;
  if (!staging_.empty()) std::filesystem::remove(staging_, ignored);
  staging_.clear();
  staged_ = false;
}

FileStatus TextFile::close() {
  if (!is_open()) return done(kFileNotOpen);
  const bool ok = close_stream(false);
  if (staged_) remove_staging();
  return done(ok ? kFileOk : kFileError);
}

FileStatus TextFile::commit() {
  if (!is_open() || !staged_) return done(kFileNotOpen);
  bool ok = close_stream(true);
  if (ok) {
    std::error_code error;
    // Both names lie in one folder, so the rename replaces an earlier file in a single step.
    std::filesystem::rename(staging_, location_, error);
    ok = !error;
    if (ok) {
      staging_.clear();
      staged_ = false;
      // The rename itself reaches the disk with its folder.
      const int folder = ::open(location_.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
      // A folder that cannot be opened does not change the result: the file already stands under
      // its final name.
      if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
      }
    }
  }
  // The stream is closed by now, so a failed commit cannot be repeated; a second call returns "42"
  // and the records must be written again.
  if (!ok) remove_staging();
  return done(ok ? kFileOk : kFileError);
}

}  // namespace oquz::host
