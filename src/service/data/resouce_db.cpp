#include "service/data/resouce_db.h"

#include <sqlite3.h>

#include <mutex>
#include <string>
#include <string_view>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/atomic_file.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/local_place.h"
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

// What stands in the store's place or a journal's and is no file SQLite may
// be handed (a FIFO, a link, a folder, or a folder on the way that is
// none), looked at without opening it, or a file that is no database (its
// first bytes are not SQLite's): why, or "" when nothing is wrong.
std::string whyNoStore(const std::filesystem::path& file) {
  bool there = false;
  for (const char* ending : {"", "-journal", "-wal", "-shm"}) {
    const std::filesystem::path name = file.string() + ending;
    const auto place = platform::placeOfLocalFile(name, false);
    if (!place.reached()) {
      if (place.missing) return {};
      return name.string() + " (" + place.why + ")";
    }
    const auto entry = platform::localEntryAt(place.folder.get(), place.name);
    if (!entry.missing() && !entry.regular()) return name.string() + " (" + entry.why + ")";
    if (name == file) there = entry.regular() && entry.size > 0;
  }
  if (!there) return {};
  static constexpr std::string_view kHeader{"SQLite format 3\0", 16};
  const auto head =
      platform::readLocalFile(file, kHeader.size(), platform::LocalFileBound::kReadHead);
  if (head.read() && head.bytes != kHeader) return file.string() + " (not a database)";
  return {};
}

// The records are asked for at every change of every view: a store refused
// is logged once while it stays refused for the same reason, not at every
// question.
bool refusedStore(const std::filesystem::path& file) {
  static std::mutex mutex;
  static std::string said;
  const std::string why = whyNoStore(file);
  std::lock_guard lock(mutex);
  if (!why.empty() && why != said) platform::log("download records refused", why);
  said = why;
  return !why.empty();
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
  if (refusedStore(file) || !copyFromResourcesWhenMissing(file)) return nullptr;
  auto db = SqliteDatabase::open(file, false);
  if (db && !ensureOwnerColumn(*db)) return nullptr;
  return db;
}
