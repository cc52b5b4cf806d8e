#include "sim_database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace agentsim {

namespace {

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

std::unique_ptr<SimDatabase> SimDatabase::open(const std::filesystem::path& file) {
  std::unique_ptr<SimDatabase> db(new SimDatabase());
  db->file_ = file;
  // Session keys and app tokens live here: only the owner may read it (the
  // journal files take the database's mode).
  if (file != ":memory:") {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    ::fchmod(fd, 0600);
    ::close(fd);
  }
  if (sqlite3_open_v2(file.c_str(), &db->db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    return nullptr;
  }
  sqlite3_busy_timeout(db->db_, 2000);
  if (!db->execute("CREATE TABLE IF NOT EXISTS seed_steps (name TEXT PRIMARY KEY)")) return nullptr;
  if (!db->applySeedSteps()) return nullptr;
  return db;
}

SimDatabase::~SimDatabase() {
  if (db_) sqlite3_close(db_);
}

std::optional<std::vector<SqlRow>> SimDatabase::run(const std::string& sql,
                                                    const std::vector<SqlValue>& values) {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) return std::nullopt;
  std::unique_ptr<sqlite3_stmt, StatementFree> stmt(raw);
  if (!bindAll(raw, values)) return std::nullopt;
  std::vector<SqlRow> rows;
  for (;;) {
    const int rc = sqlite3_step(raw);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return std::nullopt;
    SqlRow row;
    for (int c = 0; c < sqlite3_column_count(raw); ++c) row.push_back(columnValue(raw, c));
    rows.push_back(std::move(row));
  }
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

bool SimDatabase::transaction(const std::function<bool()>& work) {
  std::lock_guard lock(mutex_);
  if (!execute("BEGIN")) return false;
  if (work() && execute("COMMIT")) return true;
  execute("ROLLBACK");
  return false;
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
