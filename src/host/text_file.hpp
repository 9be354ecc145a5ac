// Line-sequential text files of the record-file interface: open for output
// (FA01), open for input, write a record (FAF3), read the next record,
// close (FA80). Each operation leaves a two-character file status:
//   "00" done                      "10" end of file
//   "30" the file could not be used (refused path, I/O error)
//   "35" open for input of a file that does not exist
//   "41" open of a file already open      "42" close of a file not open
//   "46" read after the end of file was reported
//   "47" read of a file not open for input
//   "48" write to a file not open for output
// A record is written without its trailing spaces and ends with LF; a line
// read is padded with spaces into the record area (a CR before the LF is
// dropped, bytes beyond the area are skipped). A program holds its file as a
// member; the runtime's TextFiles knows which are open and closes them at
// the end of a run, and a file destroyed while open closes itself.
//
// Staged output (open_staged_output) writes a file that a reader finds whole
// or not at all: the records go to a temporary file beside the final name,
// and only commit() (a successful close, then the data synced to disk and
// the temporary file renamed over the final name) makes it appear. A close
// without commit, the end of a run that leaves the file open (a host error)
// and a file destroyed while open remove the temporary file; a killed
// process leaves at most the temporary file, never a part under the final
// name, and the next staged open of that name removes it.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/area.hpp"

namespace oquz::host {

class Runtime;
class PathMapper;
class TextFile;

using FileStatus = std::array<char, 2>;

inline constexpr FileStatus kFileOk{'0', '0'};
inline constexpr FileStatus kFileAtEnd{'1', '0'};
inline constexpr FileStatus kFileError{'3', '0'};
inline constexpr FileStatus kFileNotFound{'3', '5'};
inline constexpr FileStatus kFileAlreadyOpen{'4', '1'};
inline constexpr FileStatus kFileNotOpen{'4', '2'};
inline constexpr FileStatus kFileReadAfterEnd{'4', '6'};
inline constexpr FileStatus kFileNotOpenInput{'4', '7'};
inline constexpr FileStatus kFileNotOpenOutput{'4', '8'};

// Copies a status into a program's two-character status field.
void store_status(Area field, FileStatus status);

// The open text files of one runtime.
class TextFiles {
 public:
  TextFiles() = default;
  TextFiles(const TextFiles&) = delete;
  TextFiles& operator=(const TextFiles&) = delete;

  std::size_t open_count() const;
  // Closes every file still open (a staged file without commit).
  void close_all();
  // A test seam: every write to a staged file whose canonical name ends with
  // NAME_END fails with status "30" from now on (an empty NAME_END: none).
  void fail_staged_writes(std::string name_end);
  // The text reports opened in this runtime, in order: the report output
  // notes each one, so that the command line can say where it went.
  void note_report(std::filesystem::path location);
  std::vector<std::filesystem::path> reports() const;

 private:
  friend class TextFile;
  void add(TextFile* file);
  void remove(TextFile* file);
  bool staged_write_fails(const std::string& canonical) const;

  mutable std::mutex mutex_;
  std::vector<TextFile*> open_;
  std::string failing_staged_name_end_;
  std::vector<std::filesystem::path> reports_;
};

class TextFile {
 public:
  enum class Mode { closed, input, output };

  explicit TextFile(Runtime& runtime);
  TextFile(TextFiles& registry, const PathMapper& paths);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // The path in its original form: a space-padded field or a text.
  FileStatus open_output(ConstArea path_field);
  FileStatus open_output(std::string_view path);
  FileStatus open_output(const std::string& path) { return open_output(std::string_view(path)); }
  FileStatus open_output(const char* path) { return open_output(std::string_view(path)); }
  FileStatus open_input(ConstArea path_field);
  FileStatus open_input(std::string_view path);
  FileStatus open_input(const std::string& path) { return open_input(std::string_view(path)); }
  FileStatus open_input(const char* path) { return open_input(std::string_view(path)); }
  // Staged output to PATH (see above).
  FileStatus open_staged_output(std::string_view path);
  FileStatus write(ConstArea record);
  FileStatus read_next(Area record);
  // A staged file: closed and its temporary file removed.
  FileStatus close();
  // A staged file: closed, synced and renamed over its final name; on any
  // failure ("30") the temporary file is removed and the final name keeps
  // what it had. Any other file: "42", nothing done.
  FileStatus commit();

  bool is_open() const { return mode_ != Mode::closed; }
  bool is_staged() const { return staged_; }
  // The temporary file of a staged file while it is open.
  const std::filesystem::path& staging_location() const { return staging_; }
  Mode mode() const { return mode_; }
  FileStatus status() const { return status_; }
  // The canonical name and the location of the file last opened.
  const std::string& canonical() const { return canonical_; }
  const std::filesystem::path& location() const { return location_; }

 private:
  FileStatus open(std::string_view path, Mode mode, bool staged = false);
  FileStatus done(FileStatus status) { return status_ = status; }
  // Closes the stream; false when the close (or, with SYNC, the flush and
  // the sync to disk) failed.
  bool close_stream(bool sync);
  void remove_staging();

  TextFiles& registry_;
  const PathMapper& paths_;
  std::FILE* file_ = nullptr;
  Mode mode_ = Mode::closed;
  bool at_end_ = false;
  FileStatus status_{kFileOk};
  std::string canonical_;
  std::filesystem::path location_;
  bool staged_ = false;
  std::filesystem::path staging_;
};

}  // namespace oquz::host
