#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement; finalised when it goes away. Values are always
// bound as parameters, never written into the statement text.
class SqliteStatement {
 public:
  explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Parameters count from 1.
  bool bindText(int index, std::string_view text);
  bool bindInt64(int index, int64_t value);
  bool bindBlob(int index, std::string_view bytes);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step();
  // Makes the statement ready to run again; the values bound stay bound
  // until bound anew (a statement run once a row binds each of them).
  void reset();

  int columnCount() const;
  // A column as UTF-8 text; NULL and a column past the end read as "".
  std::string columnText(int index) const;
  int64_t columnInt64(int index) const;
  // A column's bytes as they are stored (a blob's, or a text's), valid until
  // the next step or reset; NULL and a column past the end read as none.
  std::string_view columnBytes(int index) const;

 private:
  sqlite3_stmt* statement_;
};

// An open SQLite database file; closed when it goes away.
class SqliteDatabase {
 public:
  // Opens an existing file for reading and writing, or (create) makes it.
  // No database when it cannot be opened.
  static std::unique_ptr<SqliteDatabase> open(const std::filesystem::path& file, bool create);
  static std::unique_ptr<SqliteDatabase> openReadOnly(const std::filesystem::path& file);
  // Whether what lies beside the file under the names SQLite keeps its
  // journal, log and shared memory in is a regular file, or nothing: an
  // open connection checks it again before it is used anew.
  static bool companionsFit(const std::filesystem::path& file);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // Runs statements without parameters; false (and the reason logged) on
  // failure.
  bool execute(std::string_view sql);
  // No statement (and the reason logged) when it cannot be prepared.
  std::unique_ptr<SqliteStatement> prepare(std::string_view sql);
  int errorCode() const;
  // Rows the last statement inserted, updated or deleted.
  int changes() const;
  std::string errorMessage() const;
  // The connection itself, for a caller that keeps its own statements; it
  // stays this object's to close.
  sqlite3* handle() const { return db_; }

 private:
  static std::unique_ptr<SqliteDatabase> openWithFlags(const std::filesystem::path& file,
                                                       int flags);
  explicit SqliteDatabase(sqlite3* db) : db_(db) {}
  sqlite3* db_;
};
