// A thin layer over the SQLite C interface: a prepared statement that is
// reset whenever its user is done with it (so that no read stays open
// between calls), with bound parameters only.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/area.hpp"

namespace oquz::recman::sql {

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, std::string_view text);  // prepared; ok() tells
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  int prepare_code() const { return prepare_code_; }

  void bind(int index, std::int64_t value);
  // As a BLOB (an empty one is still a BLOB), not copied: BYTES must stay
  // until the statement is reset.
  void bind(int index, ConstArea bytes);
  void bind_text(int index, std::string_view text);  // copied
  void bind_null(int index);

  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step();
  void reset();

  std::int64_t int64(int column) const;
  ConstArea blob(int column) const;
  std::string_view text(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int prepare_code_ = SQLITE_OK;
};

// Resets a statement when the scope ends.
class Use {
 public:
  explicit Use(Statement& statement) : statement_(statement) {}
  ~Use() { statement_.reset(); }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  Statement* operator->() { return &statement_; }
  Statement& operator*() { return statement_; }

 private:
  Statement& statement_;
};

// Runs statements without results; the SQLite result code.
int exec(sqlite3* db, const char* text);

}  // namespace oquz::recman::sql
