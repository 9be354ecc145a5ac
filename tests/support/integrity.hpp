// SQLite's own check of a store file, for the tests that kill a process in
// the middle of a transaction.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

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

}  // namespace oquz::testing
