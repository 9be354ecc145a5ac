// SQLite's own check of a store file, for the tests that kill a process in
// the middle of a transaction.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace oquz::testing {

// The first line PRAGMA integrity_check answers for the database at PATH
// ("ok" when it is whole), or what went wrong opening it.
inline std::string integrity_check(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  std::string answer = "cannot open";
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    answer = "cannot check";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
      answer = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    }
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  return answer;
}

// The records of the store's file whose canonical name ends with NAME_END
// (the change log "VOLKERA.DAT"), in the order they were written, read from
// the database at PATH; empty when there is no such file.
inline std::vector<std::string> stored_records(const std::filesystem::path& path, const std::string& name_end) {
  std::vector<std::string> records;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* find = nullptr;
    std::string table;
    if (sqlite3_prepare_v2(db, "SELECT id FROM catalogue WHERE path LIKE '%' || ?", -1, &find, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(find, 1, name_end.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(find) == SQLITE_ROW) table = "f" + std::to_string(sqlite3_column_int64(find, 0));
    }
    sqlite3_finalize(find);
    sqlite3_stmt* read = nullptr;
    if (!table.empty() &&
        sqlite3_prepare_v2(db, ("SELECT data FROM " + table + " ORDER BY rid").c_str(), -1, &read, nullptr) == SQLITE_OK) {
      while (sqlite3_step(read) == SQLITE_ROW) {
        records.emplace_back(static_cast<const char*>(sqlite3_column_blob(read, 0)),
                             static_cast<std::size_t>(sqlite3_column_bytes(read, 0)));
      }
    }
    sqlite3_finalize(read);
  }
  sqlite3_close(db);
  return records;
}

}  // namespace oquz::testing
