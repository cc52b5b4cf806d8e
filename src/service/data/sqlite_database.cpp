#include "service/data/sqlite_database.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include "platform/foundation/local_file.h"
#include "platform/foundation/log.h"

SqliteStatement::~SqliteStatement() {
  sqlite3_finalize(statement_);
}

bool SqliteStatement::bindText(int index, std::string_view text) {
  return sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                           SQLITE_TRANSIENT) == SQLITE_OK;
}

bool SqliteStatement::bindBlob(int index, std::string_view bytes) {
  return sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT) ==
         SQLITE_OK;
}

bool SqliteStatement::bindInt64(int index, int64_t value) {
  return sqlite3_bind_int64(statement_, index, value) == SQLITE_OK;
}

int SqliteStatement::step() {
  return sqlite3_step(statement_);
}

void SqliteStatement::reset() {
  sqlite3_reset(statement_);
}

int SqliteStatement::columnCount() const {
  return sqlite3_column_count(statement_);
}

std::string SqliteStatement::columnText(int index) const {
  if (index < 0 || index >= columnCount()) return {};
  const unsigned char* text = sqlite3_column_text(statement_, index);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<size_t>(sqlite3_column_bytes(statement_, index)));
}

int64_t SqliteStatement::columnInt64(int index) const {
  return sqlite3_column_int64(statement_, index);
}

std::string_view SqliteStatement::columnBytes(int index) const {
  if (index < 0 || index >= columnCount()) return {};
  const void* bytes = sqlite3_column_blob(statement_, index);
  if (!bytes) return {};
  return std::string_view(static_cast<const char*>(bytes),
                          static_cast<size_t>(sqlite3_column_bytes(statement_, index)));
}

namespace {

constexpr int kBusyWaitMilliseconds = 10000;

// What SQLite keeps beside a database while it writes: its name with these
// endings.
constexpr const char* kCompanionEndings[] = {"-journal", "-wal", "-shm"};

// Whether SQLite may be handed the file: it goes through the opener first (a
// regular file of a database's size, no link on its way under the data
// folder, nothing that waits), made when asked; and what lies beside it
// under a companion's name is a regular file too. Databases hold personal
// data: a new file is made 0600 before SQLite opens it (its journals follow
// the file's mode), an existing one loses the group's and others' rights.
bool fitForSqlite(const std::filesystem::path& file, int flags) {
  const bool create = (flags & SQLITE_OPEN_CREATE) != 0;
  const platform::LocalOpen opened = platform::openLocalFile(
      file, create ? platform::LocalAccess::kReadWrite : platform::LocalAccess::kRead,
      platform::kMaxDatabaseBytes);
  if (!opened.opened()) return false;
  struct stat st {};
  if ((flags & SQLITE_OPEN_READWRITE) && ::fstat(opened.fd.get(), &st) == 0 &&
      (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    ::fchmod(opened.fd.get(), st.st_mode & 0700);
  return SqliteDatabase::companionsFit(file);
}

// SQL names files too: ATTACH opens (or makes) a database by its name, and
// VACUUM INTO writes one, both past the opener. SQLite asks leave for each
// as an attach; it is refused, and so the statement fails.
int refuseAttach(void*, int action, const char*, const char*, const char*, const char*) {
  return action == SQLITE_ATTACH ? SQLITE_DENY : SQLITE_OK;
}

}  // namespace

bool SqliteDatabase::companionsFit(const std::filesystem::path& file) {
  for (const char* ending : kCompanionEndings) {
    const auto companion = platform::openLocalFile(
        file.string() + ending, platform::LocalAccess::kRead, platform::kMaxDatabaseBytes);
    if (!companion.opened() && !companion.missing) return false;
  }
  return true;
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::openWithFlags(const std::filesystem::path& file,
                                                              int flags) {
  // Only a regular file is a database: a FIFO in its place would hold its
  // first read for good, a device would answer without end, a link would
  // lead out of the folder. Refused (logged once, by the opener, with why),
  // and left as it is.
  if (!fitForSqlite(file, flags)) return nullptr;
  sqlite3* db = nullptr;
  // A connection serves one thread at a time: SQLite's own locking of
  // every call is left out. A link swapped in since is not followed either.
  int rc = sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                           nullptr);
  if (rc != SQLITE_OK) {
    platform::log("sqlite open failed", file.string() + ": " + sqlite3_errstr(rc));
    sqlite3_close(db);
    return nullptr;
  }
  // Another connection (a cache written off the main thread) may hold the
  // file for a moment: wait for it rather than fail.
  sqlite3_busy_timeout(db, kBusyWaitMilliseconds);
  sqlite3_set_authorizer(db, refuseAttach, nullptr);
  return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db));
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const std::filesystem::path& file,
                                                     bool create) {
  return openWithFlags(file, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::openReadOnly(const std::filesystem::path& file) {
  return openWithFlags(file, SQLITE_OPEN_READONLY);
}

SqliteDatabase::~SqliteDatabase() {
  sqlite3_close(db_);
}

int SqliteDatabase::changes() const {
  return sqlite3_changes(db_);
}

bool SqliteDatabase::execute(std::string_view sql) {
  char* error = nullptr;
  int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    platform::log("sqlite statement failed", std::string(sql) + ": " + (error ? error : ""));
  }
  sqlite3_free(error);
  return rc == SQLITE_OK;
}

std::unique_ptr<SqliteStatement> SqliteDatabase::prepare(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
  if (rc != SQLITE_OK || !statement) {
    platform::log("sqlite prepare failed", std::string(sql) + ": " + sqlite3_errmsg(db_));
    sqlite3_finalize(statement);
    return nullptr;
  }
  return std::make_unique<SqliteStatement>(statement);
}

int SqliteDatabase::errorCode() const {
  return sqlite3_errcode(db_);
}
std::string SqliteDatabase::errorMessage() const {
  return sqlite3_errmsg(db_);
}
