// The record manager: every record file of an installation in one SQLite
// database (store.db: WAL, synchronous=FULL, a short busy timeout). A
// catalogue names each file (canonical path, record length, page size, key
// definitions); each file is a table of its own, named from its catalogue id,
// with one row per record: a record id (the insertion order of duplicates),
// a version (raised by every update, so that a change made through another
// position block shows as status 80), the record's bytes, and per key the
// joined segments as an indexed BLOB.
//
// Callers reach it through the nine-argument call (call()), which is what
// the registered entry "_BTRV" runs. The position block of a file holds only
// a handle with a generation; where the block stands on the file lives here.
// One RecordManager is one SQLite connection: make one per store in a
// process, so that the process's locks are its own and never keep it waiting
// on itself. Another process's transaction makes writes (and a begin) answer
// 84 after a short busy timeout, 85 for an open or a create; reads go on
// beside it. Not for use by several threads at once.
//
// Nothing here writes the data buffer of an open or a close (the owner name)
// anywhere: it is not read at all.
//
// A file opened in accelerated mode (-1) trades a little durability for
// speed: its writes outside a transaction are committed in groups (see
// commit_grouped_writes), so that a process killed loses at most the open
// group, never part of a write.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/area.hpp"
#include "recman/file_spec.hpp"
#include "recman/status.hpp"

namespace oquz::host {
class PathMapper;
}

namespace oquz::recman {

// A group of writes committed together holds the store's write lock for at
// most kGroupWrites writes and about kGroupHold; after a group that reached a
// bound, the next one begins only once the lock has been free for
// kGroupPause, so that a process waiting for the store (it looks again every
// millisecond) gets it: that process is delayed a little, never for long
// enough to give up.
inline constexpr std::size_t kGroupWrites = 20000;
inline constexpr std::chrono::milliseconds kGroupHold{90};
inline constexpr std::chrono::milliseconds kGroupPause{3};

// The store could not be opened or set up: an error of the installation.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A test seam: the next COUNT calls whose file matches FILE (its canonical
// path or the path's last part, any case; empty matches every call, the
// transaction operations too) and whose operation matches OPERATION (without
// its biases; none matches every operation) answer STATUS and do nothing else.
// The first LET_THROUGH matching calls run as usual before the rule acts.
struct FaultRule {
  std::string file;
  std::optional<std::uint16_t> operation;
  Status status = Status::kOk;
  int count = 1;
  int let_through = 0;
};

// What the catalogue holds of one file.
struct FileInfo {
  std::string canonical;
  FileSpec file_spec;
};

class RecordManager {
 public:
  // Opens the store; MAKE_IF_MISSING: makes it when there is none, else a
  // missing store is an error and nothing is made. Throws StoreError.
  RecordManager(const std::filesystem::path& store, const host::PathMapper& paths, bool make_if_missing = true);
  ~RecordManager();
  RecordManager(const RecordManager&) = delete;
  RecordManager& operator=(const RecordManager&) = delete;

  // The nine-argument call without its two client fields (they travel
  // unread). DATA_LENGTH is in and out.
  [[nodiscard]] Status call(std::uint16_t operation, std::span<char, kPositionBlockSize> position, Area data,
                            std::uint16_t& data_length, Area key, std::int16_t key_number);

  // The caller's transaction (begun with operation 19), not a group.
  bool in_transaction() const;
  // Writes outside a transaction through a file opened in accelerated mode
  // (-1) are committed in groups, one SQLite transaction each, not one by
  // one: a group holds the store's write lock for a bounded number of writes
  // and time, and is committed when it reaches a bound, at a create or a
  // transaction operation, before a
  // write through a file opened otherwise, at the close of an accelerated
  // file and here. A commit that fails loses the group's writes: its status
  // is answered by the call that committed or, for a group committed at a
  // call on another file, by the next grouped write or accelerated close.
  // While a file opened in accelerated mode is open, reads outside a
  // transaction go in groups too (a snapshot of the store renewed within the
  // same time bound, holding no lock), so that a report that spools does not
  // take a snapshot for each read.
  // 0, or the status of the failed commit.
  [[nodiscard]] Status commit_grouped_writes();
  // Why this process cannot write the store (a read-only file or folder),
  // or nothing when it can. Such a store is read as it stands; every write
  // (insert, update, delete, create, begin) answers 46 and is counted.
  const std::optional<std::string>& unwritable() const;
  std::uint64_t refused_writes() const;
  // The cause of the first failure of the store itself in this process (a
  // full device, an input/output error, damage), named for the user; every
  // such failure answered 2, and one inside a transaction lost the whole
  // transaction: the calls inside it answer 2 until it is ended or aborted.
  const std::optional<std::string>& failure() const;
  // Rolls back a transaction left open (the end of a run); nothing otherwise,
  // nor while the caller of the run holds the transaction.
  void abort_open_transaction();
  // HELD: the transaction open now belongs to the caller of a run (the
  // command line under CA-TRANSACTION-SWITCH "2"), which ends or aborts it
  // itself; the end of the run leaves it open.
  void set_caller_transaction(bool held);

  // For the suite's existence check, removal and the command line: files by
  // their canonical name (host::PathMapper). A file exists unless the
  // catalogue answers that it is absent: an entry that cannot be read just
  // now (busy, damaged) is never taken for a missing file, so that nobody
  // creates an empty file over it; the open that follows answers the error.
  [[nodiscard]] bool exists(std::string_view canonical);
  // The catalogue's answer for the file: 0 it is there, 12 it is not, 84
  // while another process holds the catalogue, 2 when it cannot be read.
  [[nodiscard]] Status file_status(std::string_view canonical);
  // 0 removed, 12 not in the catalogue, 84 busy, 2 other failures.
  [[nodiscard]] Status remove(std::string_view canonical);
  [[nodiscard]] std::optional<FileInfo> file_info(std::string_view canonical);
  // Every record of the file in the order of KEY_NUMBER (duplicates in
  // insertion order), until VISIT answers false. Reads in slices, so memory
  // does not grow with the file. 12, 6, 84 or 2 when it cannot.
  [[nodiscard]] Status for_each_record(std::string_view canonical, int key_number,
                                       const std::function<bool(ConstArea record)>& visit);

  void inject_fault(FaultRule rule);
  void clear_faults();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace oquz::recman
