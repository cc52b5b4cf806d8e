// Builds a reference database from CSV files, one table per file:
//
//   refdata_build OUT.db TABLE=file.csv [TABLE=file.csv ...]
//
// The first line of a file names the columns (all of text type, in that
// order); every later line is one row, inserted in file order. The database
// is written next to OUT.db and renamed over it once complete.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "csv_reader.h"

namespace {

// Returns false so that a caller can report an error and give up in one expression.
bool fail(const std::string& what) {
  std::fprintf(stderr, "refdata_build: %s\n", what.c_str());
  return false;
}

// Makes any column or table name a single SQL identifier, even with spaces or keywords: a"b
// becomes "a""b".
std::string quoteName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

bool exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return true;
  // The message belongs to SQLite, so it is copied before being freed.
  std::string text = error ? error : "unknown error";
  sqlite3_free(error);
  return fail(sql + ": " + text);
}

// Creates and fills one table inside the transaction that main has opened; on false the caller
// must drop the whole database, as rows may already be inserted.
bool addTable(sqlite3* db, const std::string& table, const std::filesystem::path& csvFile) {
  std::ifstream in(csvFile, std::ios::binary);
  if (!in) return fail("cannot read " + csvFile.string());
  std::stringstream text;
  text << in.rdbuf();
  auto rows = parseCsv(text.str());
  if (!rows || rows->empty()) return fail("no header line in " + csvFile.string());

  const CsvRow& header = rows->front();
  std::string create = "create table " + quoteName(table) + " (";
  std::string insert = "insert into " + quoteName(table) + " values (";
  // Both statements grow together, so placeholder positions match the column order. A header
  // id,name gives ("id" text, "name" text) and values (?,?).
  for (size_t i = 0; i < header.size(); ++i) {
    if (!header[i] || header[i]->empty()) return fail("empty column name in " + csvFile.string());
    create += (i ? ", " : "") + quoteName(*header[i]) + " text";
    insert += i ? ",?" : "?";
  }
  if (!exec(db, create + ")")) return false;

  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &statement, nullptr) != SQLITE_OK)
    return fail("cannot prepare the insert into " + table);
  bool ok = true;
  for (size_t r = 1; r < rows->size() && ok; ++r) {
    const CsvRow& row = (*rows)[r];
    // A blank line parses as one field without a value, so it ends the build here when the header
    // has two or more columns.
    if (row.size() != header.size()) {
      ok =
          fail(csvFile.string() + ": line " + std::to_string(r + 1) + " has " +
               std::to_string(row.size()) + " fields, the header " + std::to_string(header.size()));
      break;
    }
    // A stepped statement must be reset before it takes new bindings; on the first row this
    // changes nothing.
    sqlite3_reset(statement);
    for (size_t i = 0; i < row.size(); ++i) {
      // Parameters count from 1, hence i + 1. A quoted empty field is stored as empty text, an
      // unquoted one as NULL.
      if (row[i])
        sqlite3_bind_text(statement, int(i + 1), row[i]->data(), int(row[i]->size()),
                          SQLITE_TRANSIENT);
      else
        sqlite3_bind_null(statement, int(i + 1));
    }
    if (sqlite3_step(statement) != SQLITE_DONE) ok = fail("insert failed: " + table);
  }
  // Reached after failures too, because sqlite3_close refuses to close a connection that still has
  // statements.
  sqlite3_finalize(statement);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: refdata_build OUT.db TABLE=file.csv [TABLE=file.csv ...]\n");
    return 2;
  }
  std::filesystem::path out = argv[1];
  std::filesystem::path partial = out;
  partial += ".partial";
  std::error_code ec;
  // Tables left by an interrupted run would make create table fail.
  std::filesystem::remove(partial, ec);

  sqlite3* db = nullptr;
  // One transaction spans all the tables, so the inserts don't each commit separately.
  bool ok = sqlite3_open(partial.c_str(), &db) == SQLITE_OK && exec(db, "begin");
  for (int i = 2; i < argc && ok; ++i) {
    std::string arg = argv[i];
    // Splits at the first '=', so the path may contain more: T=a=b.csv reads a=b.csv into T.
    auto eq = arg.find('=');
    if (eq == std::string::npos || eq == 0)
      ok = fail("expected TABLE=file.csv, got " + arg);
    else
      ok = addTable(db, arg.substr(0, eq), arg.substr(eq + 1));
  }
  ok = ok && exec(db, "commit");
  // Closed on every path, and before the file is renamed or removed; a transaction still open is
  // rolled back.
  sqlite3_close(db);
  if (ok) std::filesystem::rename(partial, out, ec);
  // Either a failed build or a failed rename ends here, with the partial file removed and any
  // earlier OUT.db left in place.
  if (!ok || ec) {
    std::filesystem::remove(partial, ec);
    return 1;
  }
  return 0;
}
