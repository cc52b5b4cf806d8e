#include "sim_database.h"

#include <atomic>
#include <cctype>
#include <string_view>
#include <utility>

#include "platform/foundation/log.h"
#include "service/data/sqlite_database.h"
#include "world_made.h"

namespace agentsim {

namespace {

// A statement that failed, in the log with the engine's own words: the SQL
// text only (the values are bound, and may be secrets), so that whoever reads
// a failure in a test knows which statement and why.
void logFailure(sqlite3* db, const std::string& sql) {
  platform::log("agentsim database failed",
                sql + " -- " + (db ? sqlite3_errmsg(db) : "no connection"));
}

struct StatementFree {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

bool bindAll(sqlite3_stmt* stmt, const std::vector<SqlValue>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    int rc = SQLITE_OK;
    const auto& v = values[i];
    if (std::holds_alternative<std::nullptr_t>(v))
      rc = sqlite3_bind_null(stmt, index);
    else if (auto* n = std::get_if<int64_t>(&v))
      rc = sqlite3_bind_int64(stmt, index, *n);
    else if (auto* d = std::get_if<double>(&v))
      rc = sqlite3_bind_double(stmt, index, *d);
    else {
      const auto& s = std::get<std::string>(v);
      rc = sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) return false;
  }
  return true;
}

SqlValue columnValue(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      return static_cast<int64_t>(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
      return sqlite3_column_double(stmt, column);
    case SQLITE_NULL:
      return nullptr;
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
    }
  }
}

}  // namespace

std::string textOf(const SqlValue& value) {
  if (auto* s = std::get_if<std::string>(&value)) return *s;
  if (auto* n = std::get_if<int64_t>(&value)) return std::to_string(*n);
  if (auto* d = std::get_if<double>(&value)) return std::to_string(*d);
  return {};
}

int64_t integerOf(const SqlValue& value) {
  if (auto* n = std::get_if<int64_t>(&value)) return *n;
  if (auto* d = std::get_if<double>(&value)) return static_cast<int64_t>(*d);
  if (auto* s = std::get_if<std::string>(&value)) return std::strtoll(s->c_str(), nullptr, 10);
  return 0;
}

bool isNull(const SqlValue& value) {
  return std::holds_alternative<std::nullptr_t>(value);
}

namespace {

// A SELECT or WITH query (transaction control and pragmas count as read-only
// statements too, but are never kept).
bool isQueryText(std::string_view sql) {
  const size_t start = sql.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return false;
  sql.remove_prefix(start);
  auto startsWith = [&](std::string_view word) {
    if (sql.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(sql[i])) != word[i]) return false;
    return true;
  };
  return startsWith("SELECT") || startsWith("WITH");
}

// Statements kept prepared per connection; SQL texts beyond this many are
// prepared for one use (the server's texts are a fixed set far below it).
constexpr size_t kMaxCachedStatements = 1024;

std::atomic<uint64_t> gNextDatabaseId{1};

// This thread's connection of each database it used: (database id, connection).
thread_local std::vector<std::pair<uint64_t, void*>> tConnections;

}  // namespace

// One SQLite connection, used by one thread, with its prepared statements.
struct SimDatabase::Connection {
  std::unique_ptr<SqliteDatabase> owner;
  sqlite3* db = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements;

  ~Connection() {
    for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
  }
};

std::unique_ptr<SimDatabase> SimDatabase::open(const std::filesystem::path& file) {
  std::unique_ptr<SimDatabase> db(new SimDatabase());
  db->file_ = file;
  db->id_ = gNextDatabaseId++;
  // Session keys and app tokens live here: the opener makes the file its
  // owner's alone (the journal files take the database's mode).
  if (!db->connection()) return nullptr;
  // Readers never wait for the writer, nor the writer for readers.
  if (!db->query("PRAGMA journal_mode=WAL")) return nullptr;
  if (!db->execute("CREATE TABLE IF NOT EXISTS seed_steps (name TEXT PRIMARY KEY)")) return nullptr;
  if (!db->applySeedSteps() || !readWorldMade(*db)) return nullptr;
  return db;
}

SimDatabase::SimDatabase() = default;

SimDatabase::~SimDatabase() = default;

SimDatabase::Connection* SimDatabase::connection() {
  for (const auto& [id, conn] : tConnections)
    if (id == id_) return static_cast<Connection*>(conn);
  std::lock_guard lock(connectionsMutex_);
  auto conn = std::make_unique<Connection>();
  // Opened as the application opens its databases: a regular file, no link
  // followed, made 0600 when missing.
  conn->owner = SqliteDatabase::open(file_, /*create=*/true);
  if (!conn->owner) return nullptr;
  conn->db = conn->owner->handle();
  sqlite3_busy_timeout(conn->db, 5000);
  // In WAL mode a commit survives the process being killed; only a power
  // loss may take the last ones.
  sqlite3_exec(conn->db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  connections_.push_back(std::move(conn));
  Connection* out = connections_.back().get();
  tConnections.emplace_back(id_, out);
  return out;
}

std::optional<std::vector<SqlRow>> SimDatabase::run(const std::string& sql,
                                                    const std::vector<SqlValue>& values) {
  Connection* conn = connection();
  if (!conn) {
    logFailure(nullptr, sql);
    return std::nullopt;
  }
  sqlite3_stmt* stmt = nullptr;
  bool cached = false;
  if (auto it = conn->statements.find(sql); it != conn->statements.end()) {
    stmt = it->second;
    cached = true;
  } else {
    if (sqlite3_prepare_v3(conn->db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK) {
      logFailure(conn->db, sql);
      sqlite3_finalize(stmt);
      return std::nullopt;
    }
    if (conn->statements.size() < kMaxCachedStatements) {
      conn->statements.emplace(sql, stmt);
      cached = true;
    }
  }
  std::unique_ptr<sqlite3_stmt, StatementFree> owned(cached ? nullptr : stmt);

  // A query outside a transaction may be answered by the rows of the same
  // query before the last write; inside one it sees the transaction's own
  // writes, so it asks the database.
  const bool readOnly = sqlite3_stmt_readonly(stmt);
  std::optional<std::string> cacheKey;
  uint64_t readAt = 0;
  if (readOnly && isQueryText(sql) && sqlite3_get_autocommit(conn->db)) {
    cacheKey = ReadCache::keyOf(sql, values);
    if (cacheKey) {
      if (auto kept = readCache_.find(*cacheKey)) return *kept;
      readAt = readCache_.generation();
    }
  }
  // Once a write has ended, the kept reads are gone.
  struct ForgetReads {
    ReadCache* cache;
    ~ForgetReads() {
      if (cache) cache->invalidate();
    }
  } forget{readOnly ? nullptr : &readCache_};
  // After use the statement is reset for the next caller, its values unbound.
  struct Reset {
    sqlite3_stmt* s;
    ~Reset() {
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
    }
  } reset{stmt};

  // One writer at a time; readers go on without waiting.
  std::unique_lock<std::recursive_mutex> writeLock(writeMutex_, std::defer_lock);
  if (!readOnly) writeLock.lock();
  if (!bindAll(stmt, values)) {
    logFailure(conn->db, sql);
    return std::nullopt;
  }
  std::vector<SqlRow> rows;
  const int columns = sqlite3_column_count(stmt);
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      logFailure(conn->db, sql);
      return std::nullopt;
    }
    SqlRow row;
    row.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) row.push_back(columnValue(stmt, c));
    rows.push_back(std::move(row));
  }
  if (cacheKey) readCache_.store(std::move(*cacheKey), rows, readAt);
  return rows;
}

bool SimDatabase::execute(const std::string& sql, const std::vector<SqlValue>& values) {
  return run(sql, values).has_value();
}

std::optional<std::vector<SqlRow>> SimDatabase::query(const std::string& sql,
                                                      const std::vector<SqlValue>& values) {
  return run(sql, values);
}

std::optional<SqlRow> SimDatabase::queryRow(const std::string& sql,
                                            const std::vector<SqlValue>& values) {
  auto rows = run(sql, values);
  if (!rows || rows->empty()) return std::nullopt;
  return std::move(rows->front());
}

Found<SqlRow> SimDatabase::queryOne(const std::string& sql, const std::vector<SqlValue>& values) {
  auto rows = run(sql, values);
  if (!rows) return Found<SqlRow>::failed();
  if (rows->empty()) return {};
  return {std::move(rows->front()), false};
}

bool SimDatabase::transaction(const std::function<bool()>& work) {
  std::lock_guard lock(writeMutex_);
  if (!execute("BEGIN IMMEDIATE")) return false;
  // Reads kept while the transaction ran saw the state before it.
  const bool committed = work() && execute("COMMIT");
  if (!committed) execute("ROLLBACK");
  readCache_.invalidate();
  return committed;
}

bool SimDatabase::applySeedSteps() {
  for (const auto& step : seedSteps()) {
    if (queryRow("SELECT 1 FROM seed_steps WHERE name = ?", {std::string(step.name)})) continue;
    const bool ok = transaction([&] {
      return step.apply(*this) &&
             execute("INSERT INTO seed_steps (name) VALUES (?)", {std::string(step.name)});
    });
    if (!ok) return false;
  }
  return true;
}

}  // namespace agentsim
