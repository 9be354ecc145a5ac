// The record manager against plain SQLite on the same tables: a full scan by
// get-next, a scan across one key value with many duplicates, random
// get-equal, and inserts in one transaction. Sizes (defaults in brackets)
// come from the environment: OQUZ_BENCH_RECORDS [1000000] records of 200
// bytes, OQUZ_BENCH_DUPLICATES [100000], OQUZ_BENCH_LOOKUPS [100000],
// OQUZ_BENCH_INSERTS [100000]; OQUZ_BENCH_DIR names the folder for the store
// (a fresh temporary one by default).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/encoding.hpp"
#include "host/path_mapper.hpp"
#include "recman/record_manager.hpp"

namespace {

using oquz::Area;
using oquz::ConstArea;
using oquz::recman::Op;
using oquz::recman::RecordManager;
using oquz::recman::Status;

// A bench record is 14 bytes of keys followed by 186 bytes of filler.
constexpr std::uint16_t kRecordLength = 200;
constexpr std::size_t kKeyLength = 10;  // key 0: bytes 1-10, unique
constexpr std::size_t kDupLength = 4;   // key 1: bytes 11-14, duplicates

std::size_t setting(const char* name, std::size_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

// This is the highest resident size the process has ever reached and it does not fall again. A
// difference of two readings shows only growth beyond all earlier peaks.
long max_rss_kb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Builds the 48 bytes that describe a file to the create operation: 16 for the file as a whole,
// then 16 for each of the two keys. Bytes not written here keep the character '0'.
std::string file_spec() {
  std::string s(48, '0');
  const Area a(s);
  oquz::core::write_u16(a.subspan(0, 2), kRecordLength);
  oquz::core::write_u16(a.subspan(2, 2), 4096);
  // The number of keys; it must agree with the key blocks that follow at offsets 16 and 32.
  oquz::core::write_u16(a.subspan(4, 2), 2);
  oquz::core::write_u16(a.subspan(10, 2), 32);
  // Key positions count from 1: key 0 starts at byte 1, and key 1 right behind it at byte 11.
  oquz::core::write_u16(a.subspan(16, 2), 1);
  oquz::core::write_u16(a.subspan(18, 2), kKeyLength);
  oquz::core::write_u16(a.subspan(20, 2), 2);
  oquz::core::write_u16(a.subspan(32, 2), kKeyLength + 1);
  oquz::core::write_u16(a.subspan(34, 2), kDupLength);
  oquz::core::write_u16(a.subspan(36, 2), 3);
  return s;
}

// The number is padded to ten digits, so the order of the keys as text is the order of the
// numbers: record(7, "EVEN") begins "0000000007EVEN". The number must stay below 10000000000 and
// dup must have four characters, or the head would no longer be 14 bytes and the record no longer
// 200.
std::string record(std::size_t n, const char* dup) {
  char head[32];
  std::snprintf(head, sizeof head, "%010zu%.4s", n, dup);
  std::string r(kRecordLength, 'x');
  r.replace(0, kKeyLength + kDupLength, head);
  return r;
}

std::string path_field(const std::string& path) {
  std::string f = path;
  // Pads a short path with spaces to 44 characters; a longer one would be cut.
  f.resize(44, ' ');
  return f;
}

// The store with its files, made once for the whole run.
class Store {
 public:
  Store()
      : records_(setting("OQUZ_BENCH_RECORDS", 1'000'000)),
        duplicates_(setting("OQUZ_BENCH_DUPLICATES", 100'000)),
        lookups_(setting("OQUZ_BENCH_LOOKUPS", 100'000)),
        inserts_(setting("OQUZ_BENCH_INSERTS", 100'000)) {
    if (const char* dir = std::getenv("OQUZ_BENCH_DIR"); dir != nullptr && *dir != '\0') {
      root_ = dir;
    } else {
      std::string pattern = (std::filesystem::temp_directory_path() / "oquz-bench-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
      root_ = pattern;
      // Only a folder made here is deleted by the destructor; one named by the caller stays, with
      // the store in it.
      owned_ = true;
    }
    // A store left by an earlier run in the same folder would bring its old files along, so each
    // run starts without one.
    std::filesystem::remove(root_ / "store.db");
    paths_ = std::make_unique<oquz::host::PathMapper>(oquz::host::DriveMap{root_, {}});
    manager_ = std::make_unique<RecordManager>(root_ / "store.db", *paths_);
    fill("C:/SCAN.DAT", records_, [](std::size_t n) { return record(n, n % 2 ? "ODD " : "EVEN"); });
    // One record sorts before the duplicates and one after them. With 3 duplicates the keys are
    // AAAA, SAME, SAME, SAME, ZZZZ, so a scan has to stop because the key changes and not because
    // the file ends.
    fill("C:/DUPS.DAT", duplicates_ + 2, [this](std::size_t n) {
      return record(n, n == 0 ? "AAAA" : n == duplicates_ + 1 ? "ZZZZ" : "SAME");
    });
    // A second connection to the same database file: both sides of each comparison work on the
    // very tables the record manager made.
    if (sqlite3_open((root_ / "store.db").c_str(), &plain_) != SQLITE_OK) throw std::runtime_error("sqlite open");
  }
  ~Store() {
    // Both users of the database are closed before its folder is removed.
    sqlite3_close(plain_);
    manager_.reset();
    if (owned_) std::filesystem::remove_all(root_);
  }

  RecordManager& rm() { return *manager_; }
  sqlite3* plain() { return plain_; }
  std::size_t records() const { return records_; }
  std::size_t duplicates() const { return duplicates_; }
  std::size_t lookups() const { return lookups_; }
  std::size_t inserts() const { return inserts_; }

  // The length is taken from the size of data, so callers size that buffer to the record before
  // the call. The key number defaults to 0, the unique key.
  Status call(Op op, std::array<char, 128>& block, std::string& data, std::string& key, std::int16_t key_number = 0) {
    std::uint16_t length = static_cast<std::uint16_t>(data.size());
    return manager_->call(static_cast<std::uint16_t>(op), block, Area(data), length, Area(key), key_number);
  }

  void open(std::array<char, 128>& block, const std::string& path) {
    std::string owner = "BENCH    ";
    std::string key = path_field(path);
    // For an open, the data buffer carries the owner name and the key buffer carries the padded
    // path.
    if (call(Op::kOpen, block, owner, key) != Status::kOk) throw std::runtime_error("open failed");
  }

  void create(const std::string& path) {
    std::array<char, 128> block{};
    std::string s = file_spec();
    std::string key = path_field(path);
    // Passes key number 0. The insert benchmarks create the same path again in each iteration and
    // rely on kOk although the file is already there.
    if (call(Op::kCreate, block, s, key) != Status::kOk) throw std::runtime_error("create failed");
  }

  // The table of a file, named as the record manager names it.
  std::string table(const std::string& path) {
    sqlite3_stmt* st = nullptr;
    // The path is compared exactly, without padding, so callers must spell it as the catalogue
    // holds it.
    sqlite3_prepare_v2(plain_, "SELECT id FROM catalogue WHERE path = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, path.c_str(), -1, SQLITE_TRANSIENT);
    std::string name;
    if (sqlite3_step(st) == SQLITE_ROW) {
      char text[32];
      // A file with the id 12 lives in the table "f12". A path that is not in the catalogue leaves
      // the name empty.
      std::snprintf(text, sizeof text, "f%lld", static_cast<long long>(sqlite3_column_int64(st, 0)));
      name = text;
    }
    sqlite3_finalize(st);
    return name;
  }

  template <typename Make>
  void fill(const std::string& path, std::size_t count, Make make) {
    // Makes the file, then inserts what make(n) returns for n from 0 to count - 1, all in one
    // transaction, so the store commits once and not for every record.
    create(path);
    std::array<char, 128> block{};
    open(block, path);
    std::array<char, 128> none{};
    std::string empty;
    call(Op::kBeginTransaction, none, empty, empty);
    for (std::size_t n = 0; n < count; ++n) {
      std::string r = make(n);
      // Data and key are separate writable buffers in the call, hence the copy. The key buffer may
      // be the whole record, as key 0 stands at its front.
      std::string k = r;
      if (call(Op::kInsert, block, r, k) != Status::kOk) throw std::runtime_error("insert failed");
    }
    call(Op::kEndTransaction, none, empty, empty);
  }

 private:
  std::size_t records_, duplicates_, lookups_, inserts_;
  std::filesystem::path root_;
  bool owned_ = false;
  // Declared before the manager built on it, so it is also destroyed after it.
  std::unique_ptr<oquz::host::PathMapper> paths_;
  std::unique_ptr<RecordManager> manager_;
  sqlite3* plain_ = nullptr;
};

Store& store() {
  // Built on first use. Each benchmark calls store() before its timed loop, so filling the files
  // is not measured.
  static Store instance;
  return instance;
}

// The caller owns the statement and must finalize it.
sqlite3_stmt* prepare(const std::string& text) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(store().plain(), text.c_str(), -1, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(store().plain()));
  return st;
}

// Copies a row's record out, as a caller's buffer would receive it.
void take(sqlite3_stmt* st, std::string& buffer) {
  // Column 2 must be the record's data, so the queries that end up here all select rid, ver, data
  // in that order. SQLite's pointer is good only until the statement is stepped or reset, which is
  // why the bytes are copied out at once.
  const void* data = sqlite3_column_blob(st, 2);
  buffer.assign(static_cast<const char*>(data), static_cast<std::size_t>(sqlite3_column_bytes(st, 2)));
}

void BM_FullScan_RecordManager(benchmark::State& state) {
  Store& s = store();
  std::array<char, 128> block{};
  s.open(block, "C:/SCAN.DAT");
  // Read after the open and before the first iteration, so the growth reported belongs to the
  // scans.
  const long rss = max_rss_kb();
  std::size_t seen = 0;
  for (auto _ : state) {
    std::string data(kRecordLength, ' ');
    std::string key(kKeyLength, ' ');
    seen = 0;
    // The first call settles the position in the block, and each get-next goes on from there. The
    // loop ends on any status but kOk, so an error also ends it, and the count below tells the two
    // apart.
    for (Status st = s.call(Op::kGetFirst, block, data, key); st == Status::kOk;
         st = s.call(Op::kGetNext, block, data, key))
      ++seen;
  }
  // Keeps a scan that broke off early from being reported as a fast one.
  if (seen != s.records()) state.SkipWithError("scan saw a wrong count");
  state.counters["records"] = static_cast<double>(seen);
  state.counters["rss_growth_kb"] = static_cast<double>(max_rss_kb() - rss);
}

// Steps one statement through all its rows, as a plain SQLite scan would.
void plain_scan(benchmark::State& state, const std::string& text, const char* value, std::size_t expected) {
  // Prepared once, outside the timed loop; what is measured is stepping and copying.
  sqlite3_stmt* st = prepare(text);
  std::size_t seen = 0;
  for (auto _ : state) {
    std::string data;
    seen = 0;
    // A null value means that the query has no parameter. SQLITE_STATIC lets SQLite read the
    // caller's bytes in place, so they must outlive the scan, as the string literals passed here
    // do.
    if (value != nullptr) sqlite3_bind_blob(st, 1, value, static_cast<int>(std::strlen(value)), SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW) {
      take(st, data);
      ++seen;
    }
    // Makes the statement ready to run again from its first row in the next iteration.
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  if (seen != expected) state.SkipWithError("scan saw a wrong count");
  state.counters["records"] = static_cast<double>(seen);
}

void BM_FullScan_PlainSqlite(benchmark::State& state) {
  Store& s = store();
  // Ordering by k0 gives the rows in the order of key 0, which the record manager's scan follows.
  plain_scan(state, "SELECT rid, ver, data FROM " + s.table("C:/SCAN.DAT") + " ORDER BY k0, rid", nullptr, s.records());
}

void BM_DuplicateScan_RecordManager(benchmark::State& state) {
  Store& s = store();
  std::array<char, 128> block{};
  s.open(block, "C:/DUPS.DAT");
  std::size_t seen = 0;
  for (auto _ : state) {
    std::string data(kRecordLength, ' ');
    std::string key = "SAME";
    seen = 0;
    // Get-equal finds the first record with the key, and each get-next writes the key it reached
    // into the key buffer. At ZZZZ the comparison fails and the loop ends with only the duplicates
    // counted.
    for (Status st = s.call(Op::kGetEqual, block, data, key, 1); st == Status::kOk && key == "SAME";
         st = s.call(Op::kGetNext, block, data, key, 1))
      ++seen;
  }
  if (seen != s.duplicates()) state.SkipWithError("scan saw a wrong count");
  state.counters["records"] = static_cast<double>(seen);
}

void BM_DuplicateScan_PlainSqlite(benchmark::State& state) {
  Store& s = store();
  // k1 is the column of key 1. The order is by s1, the column that the plain insert below fills
  // with the rid.
  plain_scan(state, "SELECT rid, ver, data FROM " + s.table("C:/DUPS.DAT") + " WHERE k1 = ?1 ORDER BY s1", "SAME",
             s.duplicates());
}

std::vector<std::string> lookup_keys() {
  // The fixed seed gives the same keys in the same order to both lookup benchmarks.
  std::mt19937_64 random(7);
  std::vector<std::string> keys;
  keys.reserve(store().lookups());
  for (std::size_t i = 0; i < store().lookups(); ++i) {
    char text[32];
    // Taking the remainder by the number of records keeps each key within the file: 42 becomes
    // "0000000042", which record(42, ...) wrote. It needs at least one record.
    std::snprintf(text, sizeof text, "%010zu", static_cast<std::size_t>(random() % store().records()));
    keys.emplace_back(text);
  }
  return keys;
}

void BM_RandomGetEqual_RecordManager(benchmark::State& state) {
  Store& s = store();
  std::array<char, 128> block{};
  s.open(block, "C:/SCAN.DAT");
  const std::vector<std::string> keys = lookup_keys();
  std::string data(kRecordLength, ' ');
  for (auto _ : state) {
    for (const std::string& k : keys) {
      // A fresh copy each time, since the call takes the key as a writable buffer and the list has
      // to serve every iteration unchanged.
      std::string key = k;
      if (s.call(Op::kGetEqual, block, data, key) != Status::kOk) state.SkipWithError("lookup failed");
    }
  }
  state.counters["lookups"] = static_cast<double>(keys.size());
}

void BM_RandomGetEqual_PlainSqlite(benchmark::State& state) {
  Store& s = store();
  sqlite3_stmt* st = prepare("SELECT rid, ver, data FROM " + s.table("C:/SCAN.DAT") + " WHERE k0 = ?1");
  const std::vector<std::string> keys = lookup_keys();
  std::string data;
  for (auto _ : state) {
    for (const std::string& k : keys) {
      // No copy is made by the bind; k stays alive through the step and the reset.
      sqlite3_bind_blob(st, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
      if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("lookup failed");
      // Must come before the reset, which ends the life of the row's data.
      take(st, data);
      sqlite3_reset(st);
    }
  }
  sqlite3_finalize(st);
  state.counters["lookups"] = static_cast<double>(keys.size());
}

void BM_InsertInOneTransaction_RecordManager(benchmark::State& state) {
  Store& s = store();
  std::array<char, 128> none{};
  std::string empty;
  for (auto _ : state) {
    // Making and opening the file is kept out of the time; the transaction's begin and end are
    // within it, so the cost of the commit counts.
    state.PauseTiming();
    s.create("C:/INSERT.DAT");
    std::array<char, 128> block{};
    s.open(block, "C:/INSERT.DAT");
    state.ResumeTiming();
    s.call(Op::kBeginTransaction, none, empty, empty);
    for (std::size_t n = 0; n < s.inserts(); ++n) {
      // 7919 is prime, so unless the number of inserts is a multiple of it each key occurs exactly
      // once, but out of order: with 100000 inserts n = 1 gives 7919 and n = 13 gives 2947. One
      // record in three gets DUPB.
      std::string r = record(n * 7919 % s.inserts(), n % 3 ? "DUPA" : "DUPB");
      std::string k = r;
      if (s.call(Op::kInsert, block, r, k) != Status::kOk) state.SkipWithError("insert failed");
    }
    s.call(Op::kEndTransaction, none, empty, empty);
  }
  state.counters["inserts"] = static_cast<double>(s.inserts());
}

void BM_InsertInOneTransaction_PlainSqlite(benchmark::State& state) {
  Store& s = store();
  for (auto _ : state) {
    state.PauseTiming();
    s.create("C:/INSERT.DAT");
    // The record manager makes the table, so both sides insert into the same layout. The name is
    // looked up again in every iteration because the file has just been created anew. Parameter 1
    // fills both rid and s1.
    sqlite3_stmt* st = prepare("INSERT INTO " + s.table("C:/INSERT.DAT") +
                               " (rid, ver, data, k0, k1, s1) VALUES (?1, 1, ?2, ?3, ?4, ?1)");
    state.ResumeTiming();
    // Takes the write lock at the start and not at the first insert.
    sqlite3_exec(s.plain(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (std::size_t n = 0; n < s.inserts(); ++n) {
      const std::string r = record(n * 7919 % s.inserts(), n % 3 ? "DUPA" : "DUPB");
      sqlite3_bind_int64(st, 1, static_cast<sqlite3_int64>(n + 1));
      sqlite3_bind_blob(st, 2, r.data(), kRecordLength, SQLITE_STATIC);
      sqlite3_bind_blob(st, 3, r.data(), kKeyLength, SQLITE_STATIC);
      // Bytes 11 to 14 of the record, the same ones that file_spec declares as key 1.
      sqlite3_bind_blob(st, 4, r.data() + kKeyLength, kDupLength, SQLITE_STATIC);
      if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("insert failed");
      sqlite3_reset(st);
    }
    sqlite3_exec(s.plain(), "COMMIT", nullptr, nullptr, nullptr);
    state.PauseTiming();
    sqlite3_finalize(st);
    state.ResumeTiming();
  }
  state.counters["inserts"] = static_cast<double>(s.inserts());
}

// The number of iterations is fixed and equal within each pair, so both sides are measured over
// the same amount of work.
BENCHMARK(BM_FullScan_RecordManager)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FullScan_PlainSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DuplicateScan_RecordManager)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DuplicateScan_PlainSqlite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RandomGetEqual_RecordManager)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RandomGetEqual_PlainSqlite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_InsertInOneTransaction_RecordManager)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertInOneTransaction_PlainSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
