/*
 * Reads and writes the download records, one SQL statement an operation, on a connection opened
 * for that operation and closed when it returns. The owner's operations first ask owner() for the
 * agent and stop when it is empty; those on earlier records match an empty resouceAgent instead.
 * Queries go through findWhere and writes through run, which calls the change listeners once rows
 * have changed. The owner source is shared under a mutex, while the listener map has no lock and
 * relies on being used from one thread.
 */
#include "service/data/resouce.h"

#include <sqlite3.h>

#include <map>
#include <mutex>

#include "service/data/resouce_db.h"
#include "service/data/sqlite_database.h"

namespace {

// findWhere reads these columns by position, 0 for resouceID to 7 for resouceAgent, so the order
// here and there must change together.
constexpr const char* kColumns =
    "resouceID,resouceName,resouceNumber,resouceStatus,resouceDown,isFirst,resouceType,"
    "resouceAgent";

std::mutex& ownerMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<std::string()>& ownerSource() {
  static std::function<std::string()> source;
  return source;
}

std::map<const void*, std::function<void()>>& changeListeners() {
  static std::map<const void*, std::function<void()>> listeners;
  return listeners;
}

void tellChanged() {
  // A copy: a listener may add or remove listeners.
  const auto listeners = changeListeners();
  for (const auto& [key, listener] : listeners) listener();
}

// The where text goes into the SQL as it stands, so it must be fixed text with a "?" for each
// value, and the values must come in the order of those marks.
std::optional<Resouce::List> findWhere(const std::string& where,
                                       std::initializer_list<const std::string*> values) {
  auto db = ResouceDB::dbOpen();
  if (!db) return std::nullopt;
  auto select = db->prepare(std::string("select ") + kColumns + " from Resouce where " + where);
  if (!select) return std::nullopt;
  int index = 1;
  for (const std::string* value : values) select->bindText(index++, *value);
  Resouce::List records;
  while (select->step() == SQLITE_ROW) {
    auto record = std::make_shared<Resouce>();
    record->resouceID = select->columnText(0);
    record->resouceName = select->columnText(1);
    record->resouceNumber = select->columnText(2);
    record->resouceStatus = select->columnText(3);
    record->resouceDown = select->columnText(4);
    record->isFirst = select->columnText(5);
    record->resouceType = select->columnText(6);
    record->resouceAgent = select->columnText(7);
    records.push_back(std::move(record));
  }
  return records;
}

// Runs one statement with its text values bound in order; a statement
// that changed rows is told to the listeners.
bool run(const char* sql, std::initializer_list<const std::string*> values) {
  auto db = ResouceDB::dbOpen();
  if (!db) return false;
  auto statement = db->prepare(sql);
  if (!statement) return false;
  int index = 1;
  for (const std::string* value : values) statement->bindText(index++, *value);
  // An insert, update or delete is complete after one step, and its change is committed by then,
  // so a listener that reads the store sees the new rows.
  if (statement->step() != SQLITE_DONE) return false;
  // A statement that matched no row still counts as run: true is returned, but nobody is told.
  if (db->changes() > 0) tellChanged();
  return true;
}

}  // namespace

void Resouce::setOwnerSource(std::function<std::string()> source) {
  std::lock_guard lock(ownerMutex());
  ownerSource() = std::move(source);
}

std::string Resouce::owner() {
  // The source is copied under the lock and called after it is released: the mutex is not
  // recursive, so a source that came back to owner() or setOwnerSource() would otherwise block on
  // it.
  std::function<std::string()> source;
  {
    std::lock_guard lock(ownerMutex());
    source = ownerSource();
  }
  return source ? source() : std::string();
}

void Resouce::setChangeListener(const void* key, std::function<void()> listener) {
  if (listener)
    changeListeners()[key] = std::move(listener);
  else
    changeListeners().erase(key);
}

std::optional<Resouce::List> Resouce::findAllResouce() {
  const std::string agent = owner();
  // This must stop here: an empty agent in the query would match the records of earlier versions.
  // The answer is an empty list, since no value means a failed read.
  if (agent.empty()) return List();
  return findWhere("resouceAgent = ?", {&agent});
}

std::optional<Resouce::List> Resouce::findAllResouceByResouceDown(const std::string& resouceDown) {
  const std::string agent = owner();
  if (agent.empty()) return List();
  return findWhere("resouceAgent = ? and resouceDown = ?", {&agent, &resouceDown});
}

bool Resouce::addResouce(const Resouce& r) {
  const std::string agent = owner();
  if (agent.empty()) return false;
  // The last value is the current owner, not r.resouceAgent, so whatever owner the passed record
  // names is ignored.
  return run(
      "insert into Resouce (resouceID,resouceName,resouceNumber,resouceStatus,resouceDown,"
      "isFirst,resouceType,resouceAgent) values (?,?,?,?,?,?,?,?)",
      {&r.resouceID, &r.resouceName, &r.resouceNumber, &r.resouceStatus, &r.resouceDown, &r.isFirst,
       &r.resouceType, &agent});
}

bool Resouce::updateResouce(const Resouce& r) {
  const std::string agent = owner();
  if (agent.empty()) return false;
  // The values follow the marks: six new field values, then the id and the agent that pick the
  // row.
  return run(
      "update Resouce set resouceName = ?, resouceNumber = ?, resouceStatus = ?,"
      " resouceDown = ?, isFirst = ?, resouceType = ? where resouceID = ? and resouceAgent = ?",
      {&r.resouceName, &r.resouceNumber, &r.resouceStatus, &r.resouceDown, &r.isFirst,
       &r.resouceType, &r.resouceID, &agent});
}

bool Resouce::deleteResouce(const Resouce& r) {
  const std::string agent = owner();
  if (agent.empty()) return false;
  return run("delete from Resouce where resouceID = ? and resouceAgent = ?",
             {&r.resouceID, &agent});
}

bool Resouce::deleteAllResouce() {
  const std::string agent = owner();
  if (agent.empty()) return false;
  return run("delete from Resouce where resouceDown = '0' and resouceAgent = ?", {&agent});
}

std::optional<Resouce::List> Resouce::findEarlierResouce() {
  return findWhere("resouceAgent = ''", {});
}

bool Resouce::adoptEarlierResouce(const Resouce& r, const std::string& agent) {
  // An empty agent would leave the record unowned while reporting success.
  if (agent.empty()) return false;
  // Once adopted, the row no longer has an empty resouceAgent, so a second adoption changes
  // nothing and cannot take it from its owner.
  return run("update Resouce set resouceAgent = ? where resouceID = ? and resouceAgent = ''",
             {&agent, &r.resouceID});
}

bool Resouce::deleteEarlierResouce(const Resouce& r) {
  return run("delete from Resouce where resouceID = ? and resouceAgent = ''", {&r.resouceID});
}
