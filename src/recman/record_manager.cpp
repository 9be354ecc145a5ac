// The record manager over one SQLite database: the catalogue of files, one
// table per file, handles and their positions, transactions, statuses and
// the fault seam.
//
// Positions: a handle remembers the current record's id and version and, for
// every key, its key value and its place among duplicates (the record id of
// unique keys, a sequence number of duplicate keys). Get-next and
// get-previous continue from those remembered values with two probes
// ("key = ? AND seq > ?", then "key > ?"), so they keep working after the
// current record was deleted or changed, by this block or another.
// Consecutive get-next (or get-previous) calls of one block with no other
// call in between, or inside one transaction, read ahead a growing slice of
// rows, bounded in bytes; the slice is dropped at any change made through
// this connection and is never carried into a transaction begun after it.
//
// Duplicates keep insertion order: a new record's sequence is its record id,
// taken from the table's never-reused counter; an update that changes the
// value of a duplicate key gives the record a fresh sequence on that key
// from the same counter, so it goes to the end of its new duplicates.
#include "recman/record_manager.hpp"

#include <sqlite3.h>

#include <fmt/format.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "core/encoding.hpp"
#include "host/path_mapper.hpp"
#include "recman/position_block.hpp"
#include "recman/sqlite.hpp"

namespace oquz::recman {
namespace {

constexpr int kBusyTimeoutMs = 100;
constexpr int kSetupBusyTimeoutMs = 5000;
constexpr int kSetupPauseMs = 10;
constexpr std::size_t kPathFieldSize = 44;
constexpr std::size_t kReadAheadBytes = 256 * 1024;
constexpr std::size_t kReadAheadRows = 1024;
constexpr std::size_t kDumpSliceRows = 256;
// A process that finds the store held looks again every millisecond, so
// that it sees the pause between two groups of another process.
constexpr int kBusyPollMs = 1;

enum class Direction { kForward, kBackward };

// An operation number split into its operation and its biases; nullopt for
// any number this record manager does not carry out.
std::optional<Op> decode_operation(std::uint16_t number) {
  const std::uint16_t base = number % 100;
  const std::uint16_t bias = number - base;
  const bool lock_bias = bias <= 400;
  switch (base) {
    case 0: case 1: case 2: case 3: case 4: case 14: case 20: case 21: case 27:
      if (bias != 0) return std::nullopt;
      return static_cast<Op>(base);
    case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13:
      if (!lock_bias) return std::nullopt;
      return static_cast<Op>(base);
    case 19:
      if (!(bias <= 400 || (bias >= 1000 && bias <= 1400))) return std::nullopt;
      return Op::kBeginTransaction;
    default:
      return std::nullopt;
  }
}

// The operations that change the store.
bool writes_store(Op op) {
  return op == Op::kInsert || op == Op::kUpdate || op == Op::kDelete || op == Op::kCreate ||
         op == Op::kBeginTransaction;
}

// Why this process cannot write the store at STORE, when it exists and
// cannot be written: the file itself, or its folder (where the write-ahead
// log and its shared memory are made).
std::optional<std::string> unwritable_store(const std::filesystem::path& store) {
  if (::access(store.c_str(), F_OK) != 0) return std::nullopt;  // made on first use, or refused then
  if (::access(store.c_str(), W_OK) != 0) {
    return "the record store " + store.string() + " cannot be written: " + std::strerror(errno);
  }
  const std::filesystem::path folder = store.has_parent_path() ? store.parent_path() : ".";
  if (::access(folder.c_str(), W_OK) != 0) {
    return "the record store " + store.string() + " cannot be written: its folder " + folder.string() + ": " +
           std::strerror(errno);
  }
  return std::nullopt;
}

// A file path as the path of an SQLite URI.
std::string uri_path(const std::filesystem::path& file) {
  std::string out;
  for (const char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') {
      out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    } else {
      out += c;
    }
  }
  return out;
}

// The busy handler: look again every kBusyPollMs until the busy timeout
// has passed (SQLite's own handler waits longer and longer between looks).
int poll_while_busy(void*, int count) {
  if (count * kBusyPollMs >= kBusyTimeoutMs) return 0;
  sqlite3_sleep(kBusyPollMs);
  return 1;
}

// Whether a write to STORE failed for want of room: this process's file
// size limit reached by the store or its write-ahead log, or a device with
// next to no free space. SQLite does not keep the system's error of a
// failed write, so the room is looked at afterwards.
std::optional<std::string> want_of_room(const std::string& store) {
  constexpr std::uintmax_t kSlack = 64 * 1024;  // more than one page of the log
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    for (const std::string& file : {store, store + "-wal", store + "-journal"}) {
      std::error_code error;
      const std::uintmax_t size = std::filesystem::file_size(file, error);
      if (!error && size + kSlack >= limit.rlim_cur) {
        return "no space left for " + store + ": the file size limit of this process is reached";
      }
    }
  }
  const std::filesystem::path folder = std::filesystem::path(store).has_parent_path()
                                           ? std::filesystem::path(store).parent_path()
                                           : std::filesystem::path(".");
  struct statvfs device {};
  if (::statvfs(folder.c_str(), &device) == 0 &&
      static_cast<std::uintmax_t>(device.f_bavail) * device.f_frsize < 16 * kSlack) {
    return "no space left on the device holding " + store;
  }
  return std::nullopt;
}

// Why the store failed a call whose SQLite code is CODE: want of room named
// as such, damage, anything else with the system's or SQLite's own words.
std::string failure_cause(const std::string& store, int code, int error, const char* sqlite_words) {
  const int primary = code & 0xff;
  if (primary == SQLITE_FULL || error == ENOSPC) return "no space left on the device holding " + store;
  if (error == EFBIG) return "no space left for " + store + ": the file size limit of this process is reached";
  if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) {
    if (auto room = want_of_room(store)) return *room;
  }
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
    return "the record store " + store + " is damaged (" + sqlite_words + ")";
  }
  if (error != 0) return "the record store " + store + " cannot be read or written: " + std::strerror(error);
  return "the record store " + store + " failed: " + sqlite_words;
}

// One row of a file table as read.
struct Row {
  std::int64_t rid = 0;
  std::int64_t version = 0;
  std::vector<std::int64_t> dup_seqs;  // one per duplicate key, in key order
  std::string data;
};

struct KeyStatements {
  sql::Statement first, last, equal, ge, gt, le, lt, next_dup, prev_dup;
};

// A file of the catalogue with its prepared statements.
struct FileTable {
  std::int64_t id = 0;
  std::int64_t nonce = 0;
  std::string canonical;
  FileSpec file_spec;
  std::string table;            // "f<id>"
  std::vector<int> dup_index;   // per key: its place among the duplicate keys, or -1
  std::vector<std::size_t> key_lengths;
  std::size_t dup_count = 0;
  sql::Statement insert, update, erase, next_seq, set_seq;
  std::vector<KeyStatements> keys;

  std::string seq_column(std::size_t key) const {
    return dup_index[key] < 0 ? std::string("rid") : "s" + std::to_string(key);
  }
};

struct Position {
  enum class State { kNone, kCurrent, kDeleted };
  State state = State::kNone;
  std::int64_t rid = 0;
  std::int64_t version = 0;
  std::vector<std::string> keys;
  std::vector<std::int64_t> seqs;
  // A row of the read-ahead whose key values are not yet taken into KEYS;
  // taken before the read-ahead is refilled or the keys are needed.
  const Row* unsettled = nullptr;
};

struct ReadAhead {
  int path = -1;
  Direction direction = Direction::kForward;
  std::uint64_t call = 0;
  std::int64_t changes = 0;
  std::uint64_t epoch = 0;
  std::uint64_t transaction = 0;  // the transaction it was read in, if any
  std::vector<Row> rows;
  std::size_t next = 0;
  std::size_t count = 0;
  int streak = 0;
  void drop() { count = next = 0; }
};

struct Handle {
  std::shared_ptr<FileTable> file;
  std::int64_t file_id = 0;
  std::int64_t nonce = 0;
  std::string canonical;
  std::uint64_t epoch = 0;  // when FILE was last found in the catalogue
  bool read_only = false;
  bool accelerated = false;  // opened in mode -1: its writes outside a transaction are grouped
  Position position;
  ReadAhead ahead;
};

struct Slot {
  std::uint64_t generation = 1;
  std::unique_ptr<Handle> handle;
};

}  // namespace

struct RecordManager::Impl {
  const host::PathMapper& paths;
  std::string store_name;
  sqlite3* db = nullptr;
  std::uint64_t instance = 0;
  std::uint64_t epoch = 1;  // raised when files may have vanished
  std::uint64_t calls = 0;
  bool in_txn = false;
  bool caller_txn = false;  // the open transaction is the caller's, not the run's
  // The open group outside a transaction: one SQLite transaction that is
  // not the caller's, for the writes through accelerated files or the reads
  // while one is open.
  struct Group {
    bool open = false;
    // A group of writes holds the store's write lock; a group of reads only
    // a snapshot, while a file opened in accelerated mode is open (a report
    // that spools), so that its reads do not each take one of their own.
    bool writing = false;
    std::size_t writes = 0;
    std::chrono::steady_clock::time_point began{};
    // When the last group that reached a bound was committed.
    std::optional<std::chrono::steady_clock::time_point> bound_reached;
    // A commit that failed at a call that was not a grouped write: the
    // group's writes are lost, which the next grouped write or close tells.
    Status failure = Status::kOk;
  } group;
  // Why the store cannot be written by this process, when it cannot; every
  // write then answers 46 and is counted.
  std::optional<std::string> unwritable;
  std::uint64_t refused_writes = 0;
  // The cause of the first failure of the store itself (a full device, an
  // input/output error, damage), when there was one: every such failure
  // answers 2.
  std::optional<std::string> failure;
  // A transaction whose changes the store has lost (a failed write made it
  // roll back): every call inside it answers DOOMED_STATUS, so that nothing
  // of the run is written outside it, until the caller ends or aborts it.
  bool doomed = false;
  Status doomed_status = Status::kIoError;
  std::uint64_t transactions = 0;  // transactions and groups begun, the current one's number
  std::vector<Slot> slots;
  std::vector<std::uint32_t> free_slots;
  std::map<std::int64_t, std::shared_ptr<FileTable>> files;
  std::vector<FaultRule> faults;
  sql::Statement catalogue_by_path, catalogue_by_id;
  // The handle bytes of the last block looked up, and its handle.
  static constexpr std::size_t kHandleBytes = PositionBlockLayout::kFree.offset;
  std::array<char, kHandleBytes> last_block{};
  Handle* last_handle = nullptr;

  Impl(const host::PathMapper& p, std::string store) : paths(p), store_name(std::move(store)) {}
  ~Impl() {
    files.clear();
    slots.clear();
    catalogue_by_path = sql::Statement();
    catalogue_by_id = sql::Statement();
    if (db != nullptr) {
      if (in_txn) sql::exec(db, "ROLLBACK");
      if (group.open) sql::exec(db, "COMMIT");
      sqlite3_close_v2(db);
    }
  }

  std::int64_t total_changes() const { return sqlite3_total_changes64(db); }

  void invalidate_files() {
    ++epoch;
    files.clear();
  }

  // After a failed statement: a transaction that SQLite rolled back by itself
  // has lost its changes; it stays open, doomed, until the caller ends or
  // aborts it. A group of writes that SQLite rolled back is over.
  void note_failure(Status status = Status::kIoError) {
    if (group.open && sqlite3_get_autocommit(db) != 0) {
      group.open = false;
      after_rollback();
    }
    if (in_txn && !doomed && sqlite3_get_autocommit(db) != 0) doom(status);
  }

  void doom(Status status) {
    if (sqlite3_get_autocommit(db) == 0) sql::exec(db, "ROLLBACK");
    doomed = true;
    doomed_status = status;
    after_rollback();
  }

  // The status of a failed SQLite call: BUSY while another process holds
  // the store, 5 for a key that exists, 2 for a failure of the store itself,
  // whose cause is kept; such a failure inside a transaction dooms it, so
  // that a run never keeps part of its changes.
  Status failed(int code, Status busy) {
    switch (code & 0xff) {
      case SQLITE_BUSY: case SQLITE_LOCKED: return busy;
      case SQLITE_CONSTRAINT: return Status::kDuplicateKey;
      default: break;
    }
    if (!failure) failure = failure_cause(store_name, code, sqlite3_system_errno(db), sqlite3_errstr(code));
    if (group.open && sqlite3_get_autocommit(db) != 0) {
      // SQLite ended the group's transaction with the failure.
      group.open = false;
      after_rollback();
    }
    if (in_txn && !doomed) doom(Status::kIoError);
    return Status::kIoError;
  }

  // ---- groups of writes --------------------------------------------------

  bool in_sql_transaction() const { return in_txn || group.open; }

  std::size_t accelerated_handles = 0;  // files open in accelerated mode

  Status begin_group(bool writing) {
    if (writing && group.bound_reached) {
      const auto free_for = std::chrono::steady_clock::now() - *group.bound_reached;
      if (free_for < kGroupPause) std::this_thread::sleep_for(kGroupPause - free_for);
      group.bound_reached.reset();
    }
    if (const int rc = sql::exec(db, writing ? "BEGIN IMMEDIATE" : "BEGIN"); rc != SQLITE_OK)
      return failed(rc, Status::kRecordLocked);
    group.open = true;
    group.writing = writing;
    ++transactions;
    group.writes = 0;
    group.began = std::chrono::steady_clock::now();
    return Status::kOk;
  }

  // Commits the open group; BOUND when it ends for having reached a bound.
  Status end_group(bool bound) {
    if (!group.open) return Status::kOk;
    group.open = false;
    const int rc = sql::exec(db, "COMMIT");
    if (bound && group.writing) group.bound_reached = std::chrono::steady_clock::now();
    if (rc == SQLITE_OK) return Status::kOk;
    if (sqlite3_get_autocommit(db) == 0) sql::exec(db, "ROLLBACK");
    after_rollback();
    return failed(rc, Status::kRecordLocked);
  }

  bool group_due() const {
    return group.open && ((group.writing && group.writes >= kGroupWrites) ||
                          std::chrono::steady_clock::now() - group.began >= kGroupHold);
  }

  // Before every call: a group whose time is up is committed, and so is any
  // group before a create or a transaction operation, so that those run as
  // they always do. Opens (a look-up program opens its file at every call)
  // and reads go on inside a group of writes or of reads.
  void settle_group(bool record_operation) {
    if (!group.open) return;
    if (record_operation && !group_due()) return;
    const Status status = end_group(record_operation);
    if (status != Status::kOk) group.failure = status;
  }

  // The failure of a group committed at another call, told once.
  Status take_group_failure() { return std::exchange(group.failure, Status::kOk); }

  // A rolled-back transaction may have made the current record of any block
  // (and the record ids it took are given out again): no block may update or
  // delete its current record without reading it again, so each answers 80
  // (a version no record has). Scans go on from the remembered keys.
  void after_rollback() {
    invalidate_files();
    for (Slot& slot : slots)
      if (slot.handle && slot.handle->position.state == Position::State::kCurrent) slot.handle->position.version = 0;
  }

  // ---- faults ----------------------------------------------------------

  std::optional<Status> take_fault(std::string_view canonical, Op op) {
    if (faults.empty()) return std::nullopt;
    for (auto it = faults.begin(); it != faults.end(); ++it) {
      if (it->operation && *it->operation != static_cast<std::uint16_t>(op)) continue;
      if (!it->file.empty()) {
        const std::string wanted = core::upper_ascii(it->file);
        const std::size_t slash = canonical.rfind('/');
        const std::string_view last = slash == std::string_view::npos ? canonical : canonical.substr(slash + 1);
        if (canonical.empty() || (wanted != canonical && wanted != last)) continue;
      }
      if (it->let_through > 0) {
        --it->let_through;
        return std::nullopt;
      }
      const Status status = it->status;
      if (--it->count <= 0) faults.erase(it);
      return status;
    }
    return std::nullopt;
  }

  // ---- catalogue -------------------------------------------------------

  std::shared_ptr<FileTable> build_table(std::int64_t id, std::int64_t nonce, std::string canonical, FileSpec file_spec) {
    auto file = std::make_shared<FileTable>();
    file->id = id;
    file->nonce = nonce;
    file->canonical = std::move(canonical);
    file->file_spec = std::move(file_spec);
    file->table = "f" + std::to_string(id);
    for (const KeyDefinition& key : file->file_spec.keys) {
      file->dup_index.push_back(key.duplicates ? static_cast<int>(file->dup_count++) : -1);
      file->key_lengths.push_back(key.length());
    }
    if (!prepare(*file)) return nullptr;
    return file;
  }

  // A file row of the catalogue; false with STATUS when it cannot be read.
  bool read_file_row(sql::Statement& st, std::shared_ptr<FileTable>& out, Status& status) {
    const std::int64_t id = st.int64(0);
    if (auto it = files.find(id); it != files.end() && it->second->nonce == st.int64(1)) {
      out = it->second;
      return true;
    }
    FileSpec file_spec;
    file_spec.record_length = static_cast<std::uint16_t>(st.int64(3));
    file_spec.page_size = static_cast<std::uint16_t>(st.int64(4));
    file_spec.file_flags = static_cast<std::uint16_t>(st.int64(5));
    auto keys = keys_from_text(st.text(6), file_spec.record_length);
    if (!keys) {
      status = Status::kIoError;
      return false;
    }
    file_spec.keys = std::move(*keys);
    auto file = build_table(id, st.int64(1), std::string(st.text(2)), std::move(file_spec));
    if (!file) {
      status = Status::kIoError;
      return false;
    }
    files[id] = file;
    out = file;
    return true;
  }

  // The catalogue entry of CANONICAL: 0 with FILE, 12 when absent, 84 or 2.
  Status find_file(std::string_view canonical, std::shared_ptr<FileTable>& file, Status busy) {
    sql::Use use(catalogue_by_path);
    use->bind_text(1, canonical);
    const int rc = use->step();
    if (rc == SQLITE_DONE) return Status::kFileNotFound;
    if (rc != SQLITE_ROW) return failed(rc, busy);
    Status status = Status::kOk;
    if (!read_file_row(*use, file, status)) return status;
    return Status::kOk;
  }

  // The file a handle was opened on, if still in the catalogue (3006 if not).
  Status refresh(Handle& handle) {
    if (handle.epoch == epoch && handle.file) return Status::kOk;
    handle.ahead.drop();
    sql::Use use(catalogue_by_id);
    use->bind(1, handle.file_id);
    const int rc = use->step();
    if (rc == SQLITE_DONE || (rc == SQLITE_ROW && use->int64(1) != handle.nonce)) {
      handle.file.reset();
      return Status::kLostFile;
    }
    if (rc != SQLITE_ROW) return failed(rc, Status::kRecordLocked);
    Status status = Status::kOk;
    std::shared_ptr<FileTable> file;
    if (!read_file_row(*use, file, status)) return status;
    handle.file = std::move(file);
    handle.epoch = epoch;
    return Status::kOk;
  }

  // A statement on a file table failed: 3006 when the file has vanished
  // under it (re-created or removed by another process), else the mapping.
  Status table_failure(Handle* handle, int rc) {
    note_failure();
    const int primary = rc & 0xff;
    if ((primary == SQLITE_ERROR || primary == SQLITE_SCHEMA) && handle != nullptr) {
      invalidate_files();
      handle->epoch = 0;
      const Status status = refresh(*handle);
      if (status != Status::kOk) return status;
    }
    return failed(rc, Status::kRecordLocked);
  }

  // ---- statements of a file table --------------------------------------

  std::string select_list(const FileTable& f) const {
    std::string cols = "rid, ver, data";
    for (std::size_t k = 0; k < f.file_spec.keys.size(); ++k)
      if (f.dup_index[k] >= 0) cols += ", s" + std::to_string(k);
    return cols;
  }

  bool prepare(FileTable& f) {
    const std::string cols = select_list(f);
    const std::string& t = f.table;
    const std::string counter = "(SELECT coalesce((SELECT seq FROM sqlite_sequence WHERE name = '" + t + "'), 0) + 1)";
    std::string names = "rid, ver, data";
    std::string values = counter + ", 1, ?1";
    std::string sets = "ver = ver + 1, data = ?1";
    for (std::size_t k = 0; k < f.file_spec.keys.size(); ++k) {
      const std::string n = std::to_string(k);
      const std::string p = std::to_string(k + 2);
      names += ", k" + n;
      values += ", ?" + p;
      sets += ", k" + n + " = ?" + p;
    }
    const std::size_t key_params = f.file_spec.keys.size() + 1;
    std::size_t param = key_params + 1;
    for (std::size_t k = 0; k < f.file_spec.keys.size(); ++k) {
      if (f.dup_index[k] < 0) continue;
      const std::string n = std::to_string(k);
      names += ", s" + n;
      values += ", " + counter;
      sets += ", s" + n + " = coalesce(?" + std::to_string(param++) + ", s" + n + ")";
    }
    const std::string rid_param = std::to_string(param);
    const std::string ver_param = std::to_string(param + 1);
    f.insert = sql::Statement(db, "INSERT INTO " + t + " (" + names + ") VALUES (" + values + ")");
    f.update = sql::Statement(db, "UPDATE " + t + " SET " + sets + " WHERE rid = ?" + rid_param + " AND ver = ?" + ver_param);
    f.erase = sql::Statement(db, "DELETE FROM " + t + " WHERE rid = ?1 AND ver = ?2");
    f.next_seq = sql::Statement(db, "SELECT " + counter);
    f.set_seq = sql::Statement(db, "UPDATE sqlite_sequence SET seq = ?1 WHERE name = '" + t + "'");
    bool ok = f.insert.ok() && f.update.ok() && f.erase.ok() && f.next_seq.ok() && f.set_seq.ok();
    f.keys.resize(f.file_spec.keys.size());
    for (std::size_t k = 0; k < f.file_spec.keys.size(); ++k) {
      const std::string key = "k" + std::to_string(k);
      const std::string seq = f.seq_column(k);
      const std::string from = "SELECT " + cols + " FROM " + t;
      const std::string up = " ORDER BY " + key + ", " + seq + " LIMIT ?1";
      const std::string down = " ORDER BY " + key + " DESC, " + seq + " DESC LIMIT ?1";
      KeyStatements& s = f.keys[k];
      s.first = sql::Statement(db, from + up);
      s.last = sql::Statement(db, from + down);
      s.equal = sql::Statement(db, from + " WHERE " + key + " = ?2 ORDER BY " + seq + " LIMIT ?1");
      s.ge = sql::Statement(db, from + " WHERE " + key + " >= ?2" + up);
      s.gt = sql::Statement(db, from + " WHERE " + key + " > ?2" + up);
      s.le = sql::Statement(db, from + " WHERE " + key + " <= ?2" + down);
      s.lt = sql::Statement(db, from + " WHERE " + key + " < ?2" + down);
      ok = ok && s.first.ok() && s.last.ok() && s.equal.ok() && s.ge.ok() && s.gt.ok() && s.le.ok() && s.lt.ok();
      if (f.dup_index[k] >= 0) {
        s.next_dup = sql::Statement(db, from + " WHERE " + key + " = ?2 AND " + seq + " > ?3 ORDER BY " + seq + " LIMIT ?1");
        s.prev_dup =
            sql::Statement(db, from + " WHERE " + key + " = ?2 AND " + seq + " < ?3 ORDER BY " + seq + " DESC LIMIT ?1");
        ok = ok && s.next_dup.ok() && s.prev_dup.ok();
      }
    }
    return ok;
  }

  // Runs a bound query and appends its rows to OUT from index COUNT on;
  // the SQLite code (SQLITE_DONE when all went well).
  int fetch(const FileTable& f, sql::Statement& st, std::vector<Row>& out, std::size_t& count) {
    sql::Use use(st);
    int rc;
    while ((rc = use->step()) == SQLITE_ROW) {
      if (out.size() <= count) out.resize(count + 1);
      Row& row = out[count];
      row.rid = use->int64(0);
      row.version = use->int64(1);
      const ConstArea data = use->blob(2);
      if (data.size() != f.file_spec.record_length) return SQLITE_CORRUPT;
      row.data.assign(data.data(), data.size());
      if (row.dup_seqs.size() != f.dup_count) row.dup_seqs.resize(f.dup_count);
      for (std::size_t j = 0; j < f.dup_count; ++j) row.dup_seqs[j] = use->int64(static_cast<int>(3 + j));
      ++count;
    }
    return rc;
  }

  // The rows after (or before) the remembered place on key PATH: first the
  // rest of its duplicates, then the following key values.
  int fetch_from(FileTable& f, std::size_t path, const Position& pos, Direction dir, std::size_t limit,
                 std::vector<Row>& out, std::size_t& count) {
    KeyStatements& s = f.keys[path];
    const ConstArea key(pos.keys[path]);
    if (f.dup_index[path] >= 0) {
      sql::Statement& dup = dir == Direction::kForward ? s.next_dup : s.prev_dup;
      dup.bind(1, static_cast<std::int64_t>(limit));
      dup.bind(2, key);
      dup.bind(3, pos.seqs[path]);
      const int rc = fetch(f, dup, out, count);
      if (rc != SQLITE_DONE || count >= limit) return rc;
    }
    sql::Statement& beyond = dir == Direction::kForward ? s.gt : s.lt;
    beyond.bind(1, static_cast<std::int64_t>(limit - count));
    beyond.bind(2, key);
    return fetch(f, beyond, out, count);
  }

  void set_position(const FileTable& f, Position& pos, const Row& row, bool lazy = false) {
    pos.state = Position::State::kCurrent;
    pos.rid = row.rid;
    pos.version = row.version;
    pos.seqs.resize(f.file_spec.keys.size());
    for (std::size_t k = 0; k < f.file_spec.keys.size(); ++k)
      pos.seqs[k] = f.dup_index[k] < 0 ? row.rid : row.dup_seqs[static_cast<std::size_t>(f.dup_index[k])];
    pos.unsettled = &row;
    if (!lazy) settle(f, pos);
  }

  static void settle(const FileTable& f, Position& pos) {
    if (pos.unsettled == nullptr) return;
    pos.keys.resize(f.file_spec.keys.size());
    for (std::size_t k = 0; k < f.file_spec.keys.size(); ++k) f.file_spec.keys[k].extract(ConstArea(pos.unsettled->data), pos.keys[k]);
    pos.unsettled = nullptr;
  }

  // ---- handles ---------------------------------------------------------

  // The handle a block names. The block of the previous call is remembered
  // by its bytes, so that a scan does not decode it at every call.
  Handle* lookup(std::span<const char, kPositionBlockSize> block) {
    if (last_handle != nullptr && std::equal(block.begin(), block.begin() + kHandleBytes, last_block.begin()))
      return last_handle;
    const auto ref = read_position_block(block);
    if (!ref || ref->instance != instance || ref->slot >= slots.size()) return nullptr;
    Slot& slot = slots[ref->slot];
    if (!slot.handle || slot.generation != ref->generation) return nullptr;
    std::copy(block.begin(), block.begin() + kHandleBytes, last_block.begin());
    last_handle = slot.handle.get();
    return last_handle;
  }

  void release(std::span<char, kPositionBlockSize> block) {
    if (const auto ref = read_position_block(block); ref && lookup(block) != nullptr) {
      Slot& slot = slots[ref->slot];
      if (slot.handle->accelerated) --accelerated_handles;
      slot.handle.reset();
      ++slot.generation;
      free_slots.push_back(ref->slot);
      last_handle = nullptr;
    }
    clear_position_block(block);
  }

  void issue(std::span<char, kPositionBlockSize> block, std::unique_ptr<Handle> handle) {
    std::uint32_t index;
    if (!free_slots.empty()) {
      index = free_slots.back();
      free_slots.pop_back();
    } else {
      index = static_cast<std::uint32_t>(slots.size());
      slots.emplace_back();
    }
    slots[index].handle = std::move(handle);
    write_position_block(block, HandleRef{instance, index, slots[index].generation});
  }

  // ---- writes that take several statements -----------------------------

  // Outside a transaction a scope of its own (taking the write lock at once,
  // so that it never fails half-way for a lock); inside, a savepoint.
  int begin_scope() { return sql::exec(db, in_sql_transaction() ? "SAVEPOINT rm_scope" : "BEGIN IMMEDIATE"); }
  int commit_scope() {
    const int rc = sql::exec(db, in_sql_transaction() ? "RELEASE rm_scope" : "COMMIT");
    if (rc != SQLITE_OK) rollback_scope();
    return rc;
  }
  void rollback_scope() {
    if (in_sql_transaction()) {
      sql::exec(db, "ROLLBACK TO rm_scope");
      sql::exec(db, "RELEASE rm_scope");
    } else if (sqlite3_get_autocommit(db) == 0) {
      sql::exec(db, "ROLLBACK");
    }
    note_failure();
    invalidate_files();
  }

  int exec_bound(const std::string& text, const std::function<void(sql::Statement&)>& bind) {
    sql::Statement st(db, text);
    if (!st.ok()) return st.prepare_code();
    bind(st);
    const int rc = st.step();
    st.reset();
    return rc;
  }

  // Drops a file's table and catalogue row; the SQLite code.
  int drop_file(std::int64_t id) {
    const std::string t = "f" + std::to_string(id);
    int rc = sql::exec(db, ("DROP TABLE IF EXISTS " + t).c_str());
    if (rc != SQLITE_OK) return rc;
    rc = exec_bound("DELETE FROM sqlite_sequence WHERE name = ?1", [&](sql::Statement& st) { st.bind_text(1, t); });
    if (rc != SQLITE_DONE) return rc;
    rc = exec_bound("DELETE FROM catalogue WHERE id = ?1", [&](sql::Statement& st) { st.bind(1, id); });
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  int create_file(const std::string& canonical, const FileSpec& file_spec, std::int64_t nonce) {
    int rc = exec_bound(
        "INSERT INTO catalogue (path, nonce, record_length, page_size, file_flags, keys) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
        [&](sql::Statement& st) {
          st.bind_text(1, canonical);
          st.bind(2, nonce);
          st.bind(3, file_spec.record_length);
          st.bind(4, file_spec.page_size);
          st.bind(5, file_spec.file_flags);
          st.bind_text(6, keys_to_text(file_spec.keys));
        });
    if (rc != SQLITE_DONE) return rc;
    const std::int64_t id = sqlite3_last_insert_rowid(db);
    const std::string t = "f" + std::to_string(id);
    std::string ddl = "CREATE TABLE " + t + " (rid INTEGER PRIMARY KEY AUTOINCREMENT, ver INTEGER NOT NULL, data BLOB NOT NULL";
    for (std::size_t k = 0; k < file_spec.keys.size(); ++k) {
      ddl += ", k" + std::to_string(k) + " BLOB NOT NULL";
      if (file_spec.keys[k].duplicates) ddl += ", s" + std::to_string(k) + " INTEGER NOT NULL";
    }
    ddl += ");";
    for (std::size_t k = 0; k < file_spec.keys.size(); ++k) {
      const std::string n = std::to_string(k);
      if (file_spec.keys[k].duplicates)
        ddl += "CREATE INDEX " + t + "_k" + n + " ON " + t + " (k" + n + ", s" + n + ");";
      else
        ddl += "CREATE UNIQUE INDEX " + t + "_k" + n + " ON " + t + " (k" + n + ");";
    }
    return sql::exec(db, ddl.c_str());
  }

  // ---- operations ------------------------------------------------------

  Status open(std::span<char, kPositionBlockSize> block, Area key, std::int16_t mode) {
    const auto mapped = paths.map(ConstArea(key.data(), std::min(key.size(), kPathFieldSize)));
    if (!mapped) return Status::kBadFileName;
    if (auto fault = take_fault(mapped->canonical, Op::kOpen)) return *fault;
    if (mode != kOpenNormal && mode != kOpenAccelerated && mode != kOpenReadOnly) return Status::kBadKeyNumber;
    release(block);
    std::shared_ptr<FileTable> file;
    if (const Status status = find_file(mapped->canonical, file, Status::kFileLocked); status != Status::kOk) {
      note_failure();
      return status;
    }
    auto handle = std::make_unique<Handle>();
    handle->file = file;
    handle->file_id = file->id;
    handle->nonce = file->nonce;
    handle->canonical = file->canonical;
    handle->epoch = epoch;
    handle->read_only = mode == kOpenReadOnly;
    handle->accelerated = mode == kOpenAccelerated;
    if (handle->accelerated) ++accelerated_handles;
    issue(block, std::move(handle));
    return Status::kOk;
  }

  Status create(Area data, std::uint16_t data_length, Area key, std::int16_t key_number) {
    const auto mapped = paths.map(ConstArea(key.data(), std::min(key.size(), kPathFieldSize)));
    if (!mapped) return Status::kBadFileName;
    if (auto fault = take_fault(mapped->canonical, Op::kCreate)) return *fault;
    if (data_length > data.size()) return Status::kBufferTooShort;
    if (key_number != 0 && key_number != -1) return Status::kBadKeyNumber;
    FileSpec file_spec;
    if (const Status status = parse_create_spec(ConstArea(data.data(), data_length), file_spec); status != Status::kOk)
      return status;

    if (const int rc = begin_scope(); rc != SQLITE_OK) {
      note_failure();
      return failed(rc, Status::kFileLocked);
    }
    std::shared_ptr<FileTable> existing;
    Status status = find_file(mapped->canonical, existing, Status::kFileLocked);
    int rc = SQLITE_OK;
    if (status == Status::kOk) {
      if (key_number == -1) {
        rollback_scope();
        return Status::kFileExists;
      }
      rc = drop_file(existing->id);
    } else if (status != Status::kFileNotFound) {
      rollback_scope();
      return status;
    }
    std::random_device random;
    const std::int64_t nonce = (static_cast<std::int64_t>(random()) << 31) ^ random();
    if (rc == SQLITE_OK) rc = create_file(mapped->canonical, file_spec, nonce);
    if (rc == SQLITE_OK) rc = commit_scope();
    else rollback_scope();
    if (rc != SQLITE_OK) return failed(rc, Status::kFileLocked);
    invalidate_files();
    return Status::kOk;
  }

  // The checks every record operation shares.
  Status check_path(const Handle& h, std::int16_t key_number) const {
    if (key_number < 0 || static_cast<std::size_t>(key_number) >= h.file->file_spec.keys.size())
      return Status::kBadKeyNumber;
    return Status::kOk;
  }

  Status check_buffers(const Handle& h, std::size_t path, Area data, std::uint16_t data_length, Area key,
                       bool exact_length) const {
    const std::uint16_t record_length = h.file->file_spec.record_length;
    if (data_length > data.size()) return Status::kBufferTooShort;
    if (exact_length ? data_length != record_length : data_length < record_length) return Status::kBufferTooShort;
    if (key.size() < h.file->key_lengths[path]) return Status::kKeyBufferTooShort;
    return Status::kOk;
  }

  // Hands ROW to the caller and makes it current. A row of the read-ahead
  // stays there until its keys are needed (LAZY).
  Status deliver(Handle& h, std::size_t path, const Row& row, Area data, std::uint16_t& data_length, Area key,
                 bool lazy = false) {
    const FileTable& f = *h.file;
    std::copy(row.data.begin(), row.data.end(), data.begin());
    data_length = f.file_spec.record_length;
    char* out = key.data();
    for (const KeySegment& segment : f.file_spec.keys[path].segments)
      out = std::copy_n(row.data.data() + segment.position - 1, segment.length, out);
    set_position(f, h.position, row, lazy);
    return Status::kOk;
  }

  Status get(Handle& h, Op op, std::size_t path, Area data, std::uint16_t& data_length, Area key) {
    h.ahead.drop();
    FileTable& f = *h.file;
    KeyStatements& s = f.keys[path];
    sql::Statement* st = nullptr;
    switch (op) {
      case Op::kGetEqual: st = &s.equal; break;
      case Op::kGetGreater: st = &s.gt; break;
      case Op::kGetGreaterOrEqual: st = &s.ge; break;
      case Op::kGetLess: st = &s.lt; break;
      case Op::kGetLessOrEqual: st = &s.le; break;
      case Op::kGetFirst: st = &s.first; break;
      default: st = &s.last; break;
    }
    st->bind(1, std::int64_t{1});
    if (op != Op::kGetFirst && op != Op::kGetLast)
      st->bind(2, ConstArea(key.data(), f.key_lengths[path]));
    std::vector<Row>& rows = h.ahead.rows;
    std::size_t count = 0;
    if (const int rc = fetch(f, *st, rows, count); rc != SQLITE_DONE) return table_failure(&h, rc);
    if (count == 0) {
      h.position.state = Position::State::kNone;
      return op == Op::kGetEqual ? Status::kNotFound : Status::kEndOfFile;
    }
    return deliver(h, path, rows[0], data, data_length, key);
  }

  Status step(Handle& h, Direction dir, std::size_t path, Area data, std::uint16_t& data_length, Area key) {
    if (h.position.state == Position::State::kNone) return Status::kNoCurrentRecord;
    ReadAhead& ra = h.ahead;
    // Rows read ahead stay good for as long as nobody else can change them:
    // inside the transaction or group they were read in (it holds the
    // store's write lock, or one snapshot of it), or until the block's very
    // next call outside one.
    const std::uint64_t transaction_now = in_sql_transaction() ? transactions : 0;
    const bool same_scan = ra.path == static_cast<int>(path) && ra.direction == dir && ra.epoch == epoch &&
                           ra.changes == total_changes() && ra.transaction == transaction_now &&
                           (in_sql_transaction() || ra.call + 1 == calls);
    if (!same_scan || ra.next >= ra.count) {
      ra.streak = same_scan ? std::min(ra.streak + 1, 16) : 0;
      const std::size_t by_bytes = std::max<std::size_t>(1, kReadAheadBytes / h.file->file_spec.record_length);
      const std::size_t limit = std::min({kReadAheadRows, by_bytes, std::size_t{1} << std::min(ra.streak, 10)});
      settle(*h.file, h.position);
      ra.drop();
      std::size_t count = 0;
      if (const int rc = fetch_from(*h.file, path, h.position, dir, limit, ra.rows, count); rc != SQLITE_DONE) {
        ra.drop();
        return table_failure(&h, rc);
      }
      if (count == 0) return Status::kEndOfFile;
      ra.count = count;
      ra.path = static_cast<int>(path);
      ra.direction = dir;
      ra.epoch = epoch;
      ra.changes = total_changes();
      ra.transaction = transaction_now;
    }
    ra.call = calls;
    return deliver(h, path, ra.rows[ra.next++], data, data_length, key, /*lazy=*/true);
  }

  void bind_keys(sql::Statement& st, const FileTable& f, ConstArea record, std::vector<std::string>& keys) {
    keys.resize(f.file_spec.keys.size());
    st.bind(1, record);
    for (std::size_t k = 0; k < f.file_spec.keys.size(); ++k) {
      f.file_spec.keys[k].extract(record, keys[k]);
      st.bind(static_cast<int>(k + 2), ConstArea(keys[k]));
    }
  }

  Status insert(Handle& h, std::size_t path, Area data, Area key) {
    FileTable& f = *h.file;
    const ConstArea record(data.data(), f.file_spec.record_length);
    std::vector<std::string> keys;
    int rc;
    {
      sql::Use use(f.insert);
      bind_keys(*use, f, record, keys);
      rc = use->step();
    }
    if (rc != SQLITE_DONE) return table_failure(&h, rc);
    Position& pos = h.position;
    pos.state = Position::State::kCurrent;
    pos.rid = sqlite3_last_insert_rowid(db);
    pos.version = 1;
    pos.keys = std::move(keys);
    pos.seqs.assign(f.file_spec.keys.size(), pos.rid);
    std::copy(pos.keys[path].begin(), pos.keys[path].end(), key.begin());
    return Status::kOk;
  }

  Status update(Handle& h, std::size_t path, Area data, Area key) {
    FileTable& f = *h.file;
    Position& pos = h.position;
    if (pos.state != Position::State::kCurrent) return Status::kNoCurrentRecord;
    const ConstArea record(data.data(), f.file_spec.record_length);
    std::vector<std::string> keys(f.file_spec.keys.size());
    bool dup_changed = false;
    for (std::size_t k = 0; k < f.file_spec.keys.size(); ++k) {
      f.file_spec.keys[k].extract(record, keys[k]);
      if (keys[k] == pos.keys[k]) continue;
      if (!f.file_spec.keys[k].modifiable) return Status::kKeyNotModifiable;
      dup_changed = dup_changed || f.dup_index[k] >= 0;
    }
    if (dup_changed && begin_scope() != SQLITE_OK) {
      note_failure();
      return Status::kRecordLocked;
    }
    std::int64_t seq = 0;
    int rc = SQLITE_OK;
    if (dup_changed) {
      sql::Use next(f.next_seq);
      rc = next->step();
      if (rc == SQLITE_ROW) seq = next->int64(0);
      sql::Use set(f.set_seq);
      set->bind(1, seq);
      if (rc == SQLITE_ROW) rc = set->step();
    }
    int changed = 0;
    if (rc == SQLITE_OK || rc == SQLITE_DONE) {
      sql::Use use(f.update);
      use->bind(1, record);
      for (std::size_t k = 0; k < f.file_spec.keys.size(); ++k) use->bind(static_cast<int>(k + 2), ConstArea(keys[k]));
      int param = static_cast<int>(f.file_spec.keys.size()) + 2;
      for (std::size_t k = 0; k < f.file_spec.keys.size(); ++k) {
        if (f.dup_index[k] < 0) continue;
        if (keys[k] != pos.keys[k]) use->bind(param, seq);
        ++param;
      }
      use->bind(param, pos.rid);
      use->bind(param + 1, pos.version);
      rc = use->step();
      changed = sqlite3_changes(db);
    }
    if (rc == SQLITE_DONE && changed == 1 && dup_changed) rc = commit_scope() == SQLITE_OK ? SQLITE_DONE : SQLITE_BUSY;
    else if (dup_changed) rollback_scope();
    if (rc != SQLITE_DONE) return table_failure(&h, rc);
    if (changed != 1) return Status::kRecordChanged;
    for (std::size_t k = 0; k < f.file_spec.keys.size(); ++k)
      if (f.dup_index[k] >= 0 && keys[k] != pos.keys[k]) pos.seqs[k] = seq;
    pos.keys = std::move(keys);
    ++pos.version;
    std::copy(pos.keys[path].begin(), pos.keys[path].end(), key.begin());
    return Status::kOk;
  }

  Status erase(Handle& h) {
    Position& pos = h.position;
    if (pos.state != Position::State::kCurrent) return Status::kNoCurrentRecord;
    int rc;
    {
      sql::Use use(h.file->erase);
      use->bind(1, pos.rid);
      use->bind(2, pos.version);
      rc = use->step();
    }
    if (rc != SQLITE_DONE) return table_failure(&h, rc);
    if (sqlite3_changes(db) != 1) return Status::kRecordChanged;
    pos.state = Position::State::kDeleted;
    return Status::kOk;
  }

  Status transaction(Op op) {
    if (auto fault = take_fault({}, op)) return *fault;
    if (op == Op::kBeginTransaction) {
      if (in_txn) return Status::kTransactionActive;
      const int rc = sql::exec(db, "BEGIN IMMEDIATE");
      if (rc != SQLITE_OK) return failed(rc, Status::kRecordLocked);
      in_txn = true;
      ++transactions;
      return Status::kOk;
    }
    if (!in_txn) return Status::kNoTransaction;
    if (op == Op::kEndTransaction) {
      // A doomed transaction ends as it was lost: nothing of it is kept.
      if (doomed) {
        in_txn = doomed = false;
        return doomed_status;
      }
      const int rc = sql::exec(db, "COMMIT");
      if (rc == SQLITE_OK) {
        in_txn = false;
        return Status::kOk;
      }
      note_failure();
      const Status status = failed(rc, Status::kRecordLocked);
      if (doomed) in_txn = doomed = false;  // rolled back: over, nothing kept
      return status;
    }
    abort_transaction();
    return Status::kOk;
  }

  void abort_transaction() {
    if (!in_txn) return;
    if (sqlite3_get_autocommit(db) == 0) sql::exec(db, "ROLLBACK");
    in_txn = doomed = false;
    after_rollback();
  }

  // A write: inside the caller's transaction, part of it; through an
  // accelerated file, part of the open group (begun if need be, committed
  // when it reaches a bound); otherwise committed by itself, after the
  // writes grouped before it.
  template <class Write>
  Status write(Handle& h, Write&& do_write) {
    if (in_txn) return do_write();
    if (!h.accelerated) {
      if (const Status status = end_group(false); status != Status::kOk) return status;
      return do_write();
    }
    if (const Status earlier = take_group_failure(); earlier != Status::kOk) return earlier;
    if (group.open && !group.writing) {
      if (const Status status = end_group(false); status != Status::kOk) return status;
    }
    if (!group.open) {
      if (const Status status = begin_group(true); status != Status::kOk) return status;
    }
    const Status status = do_write();
    ++group.writes;
    if (group.writes >= kGroupWrites) {
      if (const Status committed = end_group(true); committed != Status::kOk) return committed;
    }
    return status;
  }

  Status record_op(Op op, std::span<char, kPositionBlockSize> block, Area data, std::uint16_t& data_length, Area key,
                   std::int16_t key_number) {
    Handle* h = lookup(block);
    if (auto fault = take_fault(h != nullptr ? std::string_view(h->canonical) : std::string_view(), op))
      return *fault;
    if (h == nullptr) return Status::kNotOpen;
    if (op != Op::kGetNext && op != Op::kGetPrevious && h->file) settle(*h->file, h->position);
    if (op == Op::kClose) {
      const bool accelerated = h->accelerated;
      release(block);
      if (!accelerated) return Status::kOk;
      // The writes grouped so far are committed at the close.
      const Status status = end_group(false);
      const Status earlier = take_group_failure();
      return status != Status::kOk ? status : earlier;
    }
    if (op == Op::kUnlock) return Status::kOk;
    if (const Status status = refresh(*h); status != Status::kOk) return status;
    if (op == Op::kDelete) {
      h->ahead.drop();
      if (h->read_only) return Status::kReadOnly;
      return write(*h, [&] { return erase(*h); });
    }
    if (const Status status = check_path(*h, key_number); status != Status::kOk) return status;
    const auto path = static_cast<std::size_t>(key_number);
    const bool writes = op == Op::kInsert || op == Op::kUpdate;
    if (writes && h->read_only) return Status::kReadOnly;
    if (const Status status = check_buffers(*h, path, data, data_length, key, writes); status != Status::kOk)
      return status;
    // A read of a report that spools goes inside a group, begun if need be.
    if (!writes && !in_txn && !group.open && accelerated_handles > 0) (void)begin_group(false);
    switch (op) {
      case Op::kInsert: h->ahead.drop(); return write(*h, [&] { return insert(*h, path, data, key); });
      case Op::kUpdate: h->ahead.drop(); return write(*h, [&] { return update(*h, path, data, key); });
      case Op::kGetNext: return step(*h, Direction::kForward, path, data, data_length, key);
      case Op::kGetPrevious: return step(*h, Direction::kBackward, path, data, data_length, key);
      default: return get(*h, op, path, data, data_length, key);
    }
  }
};

RecordManager::RecordManager(const std::filesystem::path& store, const host::PathMapper& paths,
                             bool make_if_missing)
    : impl_(std::make_unique<Impl>(paths, store.string())) {
  Impl& m = *impl_;
  m.unwritable = unwritable_store(store);
  if (m.unwritable) {
    // Read as it stands, without the shared-memory and log files beside it
    // that a writable folder would otherwise get from a reader: left behind,
    // they would keep the store unwritable once its permissions are restored.
    // A write-ahead log that another process left with content is read with
    // it (that process made the files beside it).
    std::error_code error;
    const bool log_in_use = std::filesystem::file_size(store.string() + "-wal", error) > 0 && !error;
    const std::string uri = "file:" + uri_path(store) + (log_in_use ? "?mode=ro" : "?mode=ro&immutable=1");
    if (sqlite3_open_v2(uri.c_str(), &m.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
      throw StoreError("the record store " + store.string() + " cannot be opened: " + sqlite3_errmsg(m.db));
    sqlite3_extended_result_codes(m.db, 1);
  } else {
    const int create = make_if_missing ? SQLITE_OPEN_CREATE : 0;
    if (sqlite3_open_v2(store.c_str(), &m.db, SQLITE_OPEN_READWRITE | create | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
      throw StoreError("the record store " + store.string() + " cannot be opened: " + sqlite3_errmsg(m.db));
    sqlite3_extended_result_codes(m.db, 1);
    sqlite3_busy_timeout(m.db, kSetupBusyTimeoutMs);
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        // 16 MiB of pages kept by the connection (SQLite's own default is
        // 2 MiB), and the log copied into the store every 8192 pages (not
        // 1000): the keys of a large file's indexes stay in memory, and are
        // copied less often, while a load or a report's groups write them
        // again and again.
        "PRAGMA cache_size=-16384;"
        "PRAGMA wal_autocheckpoint=8192;"
        "CREATE TABLE IF NOT EXISTS catalogue ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT, path TEXT NOT NULL UNIQUE, nonce INTEGER NOT NULL,"
        " record_length INTEGER NOT NULL, page_size INTEGER NOT NULL, file_flags INTEGER NOT NULL,"
        " keys TEXT NOT NULL);";
    // The change to write-ahead logging does not wait on another process
    // that makes or opens the store at the same moment: it is tried again,
    // for as long as the setup's busy timeout.
    int rc = sql::exec(m.db, setup);
    for (int waited = 0; (rc & 0xff) == SQLITE_BUSY && waited < kSetupBusyTimeoutMs; waited += kSetupPauseMs) {
      sqlite3_sleep(kSetupPauseMs);
      rc = sql::exec(m.db, setup);
    }
    if (rc != SQLITE_OK) {
      throw StoreError(failure_cause(store.string(), rc, sqlite3_system_errno(m.db), sqlite3_errmsg(m.db)) +
                       "; it cannot be set up");
    }
  }
  sqlite3_busy_handler(m.db, poll_while_busy, nullptr);
  const std::string columns = "SELECT id, nonce, path, record_length, page_size, file_flags, keys FROM catalogue";
  m.catalogue_by_path = sql::Statement(m.db, columns + " WHERE path = ?1");
  m.catalogue_by_id = sql::Statement(m.db, columns + " WHERE id = ?1");
  if (!m.catalogue_by_path.ok() || !m.catalogue_by_id.ok())
    throw StoreError("the record store " + store.string() + " has no usable catalogue");
  std::random_device random;
  m.instance = (std::uint64_t{random()} << 32) | random();
}

RecordManager::~RecordManager() = default;

Status RecordManager::call(std::uint16_t operation, std::span<char, kPositionBlockSize> position, Area data,
                           std::uint16_t& data_length, Area key, std::int16_t key_number) {
  Impl& m = *impl_;
  ++m.calls;
  const auto op = decode_operation(operation);
  if (!op) return Status::kInvalidOperation;
  if (m.unwritable && writes_store(*op)) {
    ++m.refused_writes;
    return Status::kReadOnly;
  }
  if (m.doomed && *op != Op::kEndTransaction && *op != Op::kAbortTransaction && *op != Op::kBeginTransaction &&
      *op != Op::kClose && *op != Op::kUnlock) {
    return m.doomed_status;
  }
  m.settle_group(*op != Op::kCreate && *op != Op::kBeginTransaction &&
                 *op != Op::kEndTransaction && *op != Op::kAbortTransaction);
  switch (*op) {
    case Op::kOpen: return m.open(position, key, key_number);
    case Op::kCreate: return m.create(data, data_length, key, key_number);
    case Op::kBeginTransaction:
    case Op::kEndTransaction:
    case Op::kAbortTransaction: return m.transaction(*op);
    default: return m.record_op(*op, position, data, data_length, key, key_number);
  }
}

bool RecordManager::in_transaction() const { return impl_->in_txn; }

Status RecordManager::commit_grouped_writes() {
  const Status status = impl_->end_group(false);
  const Status earlier = impl_->take_group_failure();
  return status != Status::kOk ? status : earlier;
}

const std::optional<std::string>& RecordManager::unwritable() const { return impl_->unwritable; }

std::uint64_t RecordManager::refused_writes() const { return impl_->refused_writes; }

const std::optional<std::string>& RecordManager::failure() const { return impl_->failure; }

void RecordManager::abort_open_transaction() {
  if (!impl_->caller_txn) impl_->abort_transaction();
}

void RecordManager::set_caller_transaction(bool held) { impl_->caller_txn = held; }

bool RecordManager::exists(std::string_view canonical) { return file_status(canonical) != Status::kFileNotFound; }

Status RecordManager::file_status(std::string_view canonical) {
  std::shared_ptr<FileTable> file;
  return impl_->find_file(canonical, file, Status::kRecordLocked);
}

std::optional<FileInfo> RecordManager::file_info(std::string_view canonical) {
  std::shared_ptr<FileTable> file;
  if (impl_->find_file(canonical, file, Status::kRecordLocked) != Status::kOk) return std::nullopt;
  return FileInfo{file->canonical, file->file_spec};
}

Status RecordManager::remove(std::string_view canonical) {
  Impl& m = *impl_;
  if (m.unwritable) {
    ++m.refused_writes;
    return Status::kIoError;
  }
  if (const Status status = m.end_group(false); status != Status::kOk) return status;
  if (const int rc = m.begin_scope(); rc != SQLITE_OK) {
    m.note_failure();
    return m.failed(rc, Status::kRecordLocked);
  }
  std::shared_ptr<FileTable> file;
  const Status status = m.find_file(canonical, file, Status::kRecordLocked);
  if (status != Status::kOk) {
    m.rollback_scope();
    return status;
  }
  int rc = m.drop_file(file->id);
  file.reset();
  if (rc == SQLITE_OK) rc = m.commit_scope();
  else m.rollback_scope();
  if (rc != SQLITE_OK) return m.failed(rc, Status::kRecordLocked);
  m.invalidate_files();
  return Status::kOk;
}

Status RecordManager::for_each_record(std::string_view canonical, int key_number,
                                      const std::function<bool(ConstArea record)>& visit) {
  Impl& m = *impl_;
  std::shared_ptr<FileTable> file;
  if (const Status status = m.find_file(canonical, file, Status::kRecordLocked); status != Status::kOk) return status;
  if (key_number < 0 || static_cast<std::size_t>(key_number) >= file->file_spec.keys.size()) return Status::kBadKeyNumber;
  const auto path = static_cast<std::size_t>(key_number);
  std::vector<Row> rows;
  Position pos;
  bool first = true;
  while (true) {
    std::size_t count = 0;
    int rc;
    if (first) {
      sql::Statement& st = file->keys[path].first;
      st.bind(1, static_cast<std::int64_t>(kDumpSliceRows));
      rc = m.fetch(*file, st, rows, count);
    } else {
      rc = m.fetch_from(*file, path, pos, Direction::kForward, kDumpSliceRows, rows, count);
    }
    if (rc != SQLITE_DONE) return m.failed(rc, Status::kRecordLocked);
    for (std::size_t i = 0; i < count; ++i)
      if (!visit(ConstArea(rows[i].data))) return Status::kOk;
    if (count < kDumpSliceRows) return Status::kOk;
    m.set_position(*file, pos, rows[count - 1]);
    first = false;
  }
}

void RecordManager::inject_fault(FaultRule rule) {
  if (rule.count > 0) impl_->faults.push_back(std::move(rule));
}

void RecordManager::clear_faults() { impl_->faults.clear(); }

}  // namespace oquz::recman
