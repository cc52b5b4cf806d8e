#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "read_cache.h"
#include "sql_values.h"

namespace agentsim {

// What a read for one thing found: the thing, nothing (there is none), or a
// failure to read. A caller answers a failure as a failure ("系统繁忙…"),
// never as "there is none".
template <typename T>
struct Found {
  std::optional<T> value;
  bool readFailed = false;

  static Found failed() { return {std::nullopt, true}; }
  explicit operator bool() const { return value.has_value(); }
  T& operator*() { return *value; }
  const T& operator*() const { return *value; }
  T* operator->() { return &*value; }
  const T* operator->() const { return &*value; }
};

// The demo database in WAL mode: each thread has its own SQLite connection
// with its statements prepared once; writers take turns, readers never wait,
// and a read asked again before the next write is answered from memory.
// Every statement binds its values; none is built from request text.
class SimDatabase {
 public:
  // Opens (creating when missing) the file and applies the seed steps that
  // it has not had yet. No value when the file cannot be opened.
  static std::unique_ptr<SimDatabase> open(const std::filesystem::path& file);
  ~SimDatabase();
  SimDatabase(const SimDatabase&) = delete;
  SimDatabase& operator=(const SimDatabase&) = delete;

  // Runs one statement; false on failure.
  bool execute(const std::string& sql, const std::vector<SqlValue>& values = {});
  // Runs a query; no value on failure.
  std::optional<std::vector<SqlRow>> query(const std::string& sql,
                                           const std::vector<SqlValue>& values = {});
  // The first row of a query, if any.
  std::optional<SqlRow> queryRow(const std::string& sql, const std::vector<SqlValue>& values = {});
  // The first row of a query, none, or a failure to read it.
  Found<SqlRow> queryOne(const std::string& sql, const std::vector<SqlValue>& values = {});
  // Runs work inside one transaction, committed when it returns true.
  bool transaction(const std::function<bool()>& work);

  const std::filesystem::path& file() const { return file_; }

 private:
  struct Connection;

  SimDatabase();
  bool applySeedSteps();
  std::optional<std::vector<SqlRow>> run(const std::string& sql,
                                         const std::vector<SqlValue>& values);
  // This thread's connection, opened on first use; null when it cannot open.
  Connection* connection();

  std::filesystem::path file_;
  uint64_t id_ = 0;
  std::mutex connectionsMutex_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::recursive_mutex writeMutex_;
  ReadCache readCache_;
};

std::string textOf(const SqlValue& value);
int64_t integerOf(const SqlValue& value);
bool isNull(const SqlValue& value);

// One step that creates and fills tables; each runs once per database, in
// the order of seedSteps(). Later services add their own steps at the end.
struct SeedStep {
  const char* name;
  std::function<bool(SimDatabase&)> apply;
};
const std::vector<SeedStep>& seedSteps();

}  // namespace agentsim
