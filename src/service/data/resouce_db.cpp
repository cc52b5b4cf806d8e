#include "service/data/resouce_db.h"

#include <sqlite3.h>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/atomic_file.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/log.h"
#include "service/data/resource_files.h"
#include "service/data/sqlite_database.h"

namespace {

constexpr const char* kFileName = "resouce.sqlite";

// Copies the shipped database under Documents when it is not there yet.
// False when something in its place is no database: it is left, and its
// refusal was logged.
bool copyFromResourcesWhenMissing(const std::filesystem::path& file) {
  const auto there =
      platform::openLocalFile(file, platform::LocalAccess::kRead, platform::kMaxDatabaseBytes);
  if (!there.missing) return there.opened();
  auto shipped = bundledResource(kFileName);
  if (!shipped) {
    platform::log("resouce database missing from the resources");
    return true;
  }
  auto bytes = platform::readFile(*shipped);
  if (!bytes || !platform::writeFileAtomically(file, *bytes)) {
    platform::log("copy resouce database failed", file.string());
  }
  return true;
}

// The table of earlier versions has no owner column: it gains one, every
// row kept and naming no agent ("").
bool ensureOwnerColumn(SqliteDatabase& db) {
  auto columns = db.prepare("pragma table_info(Resouce)");
  if (!columns) return false;
  bool any = false;
  while (columns->step() == SQLITE_ROW) {
    any = true;
    if (columns->columnText(1) == "resouceAgent") return true;
  }
  columns.reset();
  if (!any) return false;  // no table at all
  if (db.execute("alter table Resouce add column resouceAgent text not null default ''"))
    return true;
  platform::log("resouce database", "could not add the owner column: " + db.errorMessage());
  return false;
}

}  // namespace

std::unique_ptr<SqliteDatabase> ResouceDB::dbOpen() {
  auto file = platform::AppPaths::shared().documentsDir() / kFileName;
  if (!copyFromResourcesWhenMissing(file)) return nullptr;
  auto db = SqliteDatabase::open(file, false);
  if (db && !ensureOwnerColumn(*db)) return nullptr;
  return db;
}
