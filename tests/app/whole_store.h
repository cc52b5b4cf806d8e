#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "service/data/sqlite_database.h"

namespace apptest {

// The rows of a table of a store, -1 when the store is not whole or has no
// such table. Opened as the application opens it on its next start.
inline int64_t rowsOfWholeStore(const std::filesystem::path& file, const std::string& table) {
  if (!std::filesystem::exists(file)) return -1;
  auto db = SqliteDatabase::open(file, false);
  if (!db) return -1;
  auto check = db->prepare("PRAGMA integrity_check");
  if (!check || check->step() != 100 /* SQLITE_ROW */ || check->columnText(0) != "ok") return -1;
  auto count = db->prepare("SELECT COUNT(*) FROM " + table);
  if (!count || count->step() != 100) return -1;
  return count->columnInt64(0);
}

}  // namespace apptest
