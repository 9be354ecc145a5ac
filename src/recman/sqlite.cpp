// The thin SQLite layer: prepared statements with bound parameters.
#include "recman/sqlite.hpp"

#include <utility>

namespace oquz::recman::sql {

// Wraps one SQLite prepared statement as a movable owner of its handle. The constructor prepares
// it, and callers then bind values, step and read columns before reset() readies it for the next
// use. A failed prepare leaves a null handle and keeps SQLite's code for the caller to examine.
// Blob and text columns come back as views into SQLite's memory, so they must be used or copied
// before the next step or reset.
Statement::Statement(sqlite3* db, std::string_view text) {
  prepare_code_ = sqlite3_prepare_v3(db, text.data(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                                     &stmt_, nullptr);
  if (prepare_code_ != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), prepare_code_(other.prepare_code_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  // Without this check a self-move would finalize the handle and then store the dead pointer
  // again.
  if (this != &other) {
    sqlite3_finalize(stmt_);
    stmt_ = std::exchange(other.stmt_, nullptr);
    prepare_code_ = other.prepare_code_;
  }
  return *this;
}

void Statement::bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }

void Statement::bind(int index, ConstArea bytes) {
  // SQLite binds NULL for a null pointer, so an empty area passes this address with length 0
  // instead. It is static because SQLITE_STATIC makes SQLite keep the pointer after the call.
  static const char kEmpty = 0;
  sqlite3_bind_blob(stmt_, index, bytes.empty() ? &kEmpty : bytes.data(), static_cast<int>(bytes.size()),
                    SQLITE_STATIC);
}

void Statement::bind_text(int index, std::string_view text) {
  sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void Statement::bind_null(int index) { sqlite3_bind_null(stmt_, index); }

int Statement::step() { return sqlite3_step(stmt_); }

void Statement::reset() {
  if (stmt_ != nullptr) {
    sqlite3_reset(stmt_);
    // A reset alone keeps the bindings; clearing them also drops the pointers to callers' uncopied
    // bytes.
    sqlite3_clear_bindings(stmt_);
  }
}

std::int64_t Statement::int64(int column) const { return sqlite3_column_int64(stmt_, column); }

ConstArea Statement::blob(int column) const {
  // The pointer is fetched before the size, the order SQLite advises. NULL and a zero-length BLOB
  // both give a null pointer, and so an empty area.
  const void* data = sqlite3_column_blob(stmt_, column);
  const int size = sqlite3_column_bytes(stmt_, column);
  return ConstArea(static_cast<const char*>(data), data == nullptr ? 0 : static_cast<std::size_t>(size));
}

std::string_view Statement::text(int column) const {
  const unsigned char* data = sqlite3_column_text(stmt_, column);
  const int size = sqlite3_column_bytes(stmt_, column);
  return data == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
}

int exec(sqlite3* db, const char* text) { return sqlite3_exec(db, text, nullptr, nullptr, nullptr); }

}  // namespace oquz::recman::sql
