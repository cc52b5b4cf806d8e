#include "service/data/resouce.h"

#include <sqlite3.h>

#include "service/data/resouce_db.h"
#include "service/data/sqlite_database.h"

namespace {

std::optional<Resouce::List> findWhere(const char* sql, const std::string* resouceDown) {
  auto db = ResouceDB::dbOpen();
  if (!db) return std::nullopt;
  auto select = db->prepare(sql);
  if (!select) return std::nullopt;
  if (resouceDown) select->bindText(1, *resouceDown);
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
    records.push_back(std::move(record));
  }
  return records;
}

// Runs one statement with its text values bound in order.
bool run(const char* sql, std::initializer_list<const std::string*> values) {
  auto db = ResouceDB::dbOpen();
  if (!db) return false;
  auto statement = db->prepare(sql);
  if (!statement) return false;
  int index = 1;
  for (const std::string* value : values) statement->bindText(index++, *value);
  return statement->step() == SQLITE_DONE;
}

}  // namespace

std::optional<Resouce::List> Resouce::findAllResouce() {
  return findWhere("select *from Resouce", nullptr);
}

std::optional<Resouce::List> Resouce::findAllResouceByResouceDown(const std::string& resouceDown) {
  return findWhere("select *from Resouce where resouceDown = ?", &resouceDown);
}

bool Resouce::addResouce(const Resouce& r) {
  return run(
      "insert into Resouce (resouceID,resouceName,resouceNumber,resouceStatus,resouceDown,"
      "isFirst,resouceType) values (?,?,?,?,?,?,?)",
      {&r.resouceID, &r.resouceName, &r.resouceNumber, &r.resouceStatus, &r.resouceDown, &r.isFirst,
       &r.resouceType});
}

bool Resouce::updateResouce(const Resouce& r) {
  return run(
      "update Resouce set resouceName = ?, resouceNumber = ?, resouceStatus = ?,"
      " resouceDown = ?, isFirst = ?, resouceType = ? where resouceID = ?",
      {&r.resouceName, &r.resouceNumber, &r.resouceStatus, &r.resouceDown, &r.isFirst,
       &r.resouceType, &r.resouceID});
}

bool Resouce::deleteResouce(const Resouce& r) {
  return run("delete from Resouce where resouceID = ?", {&r.resouceID});
}

bool Resouce::deleteAllResouce() {
  return run("delete from Resouce where resouceDown = '0'", {});
}
