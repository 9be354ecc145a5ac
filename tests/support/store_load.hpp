// Load for the process tests, as a busy machine puts it on a store: child
// processes that commit small transactions to databases of their own
// without pause, so that every disk sync of the machine is slow, and a child
// that holds a store's write lock for most of every period, as a long
// posting run would. Each child runs until its object goes.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace oquz::testing {

// COUNT processes, each committing one-row transactions to a database of
// its own in FOLDER with full syncs, as fast as it can.
class SyncingNeighbours {
 public:
  SyncingNeighbours(const std::filesystem::path& folder, int count) {
    for (int i = 0; i < count; ++i) {
      const std::string file = (folder / ("neighbour-" + std::to_string(i) + ".db")).string();
      children_.push_back(std::make_unique<Child>([file](Child&) {
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return false;
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE IF NOT EXISTS t (v);",
                     nullptr, nullptr, nullptr);
        for (;;) sqlite3_exec(db, "INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr);
      }));
    }
  }

 private:
  std::vector<std::unique_ptr<Child>> children_;
};

// A process that, in every PERIOD, holds the write lock of the store at
// STORE for HOLD (an immediate transaction that writes nothing), waiting for
// its turn like any other writer.
class WriteLockHolder {
 public:
  WriteLockHolder(const std::filesystem::path& store, std::chrono::milliseconds hold,
                  std::chrono::milliseconds period)
      : child_([file = store.string(), hold, period](Child& self) {
          sqlite3* db = nullptr;
          if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return false;
          sqlite3_busy_timeout(db, 60'000);
          bool told = false;
          for (;;) {
            if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
              if (!told) self.tell_parent();  // it holds the lock the first time
              told = true;
              ::usleep(static_cast<useconds_t>(hold.count() * 1000));
              sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            }
            ::usleep(static_cast<useconds_t>((period - hold).count() * 1000));
          }
        }) {
    child_.wait_for_child();
  }

 private:
  Child child_;
};

}  // namespace oquz::testing
