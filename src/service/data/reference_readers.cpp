// The reference-database readers of DataBaseSharedInstance.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/log.h"
#include "service/data/data_base_shared_instance.h"
#include "service/data/resource_files.h"
#include "service/data/sqlite_database.h"

namespace {

constexpr const char* kAreaDatabase = "dorv.db";
constexpr const char* kJobDatabase = "dorv_top_job.db";

// The file of a reference database, with the log lines the readers write.
std::optional<std::filesystem::path> locate(const char* name, const char* foundCopyLine) {
  auto file = referenceDatabase(name);
  if (!file) {
    // Compared as text, since name is a pointer and equal pointers are not assured. Only a missing
    // area database is logged here; for the job database the caller just gets no value.
    if (std::string_view(name) == kAreaDatabase)
      platform::log("not find the address database.........");
    return std::nullopt;
  }
  // The parent folder tells which place referenceDatabase took the file from: a copy directly
  // under Documents is logged, a bundled resource is not.
  if (file->parent_path() == platform::AppPaths::shared().documentsDir())
    platform::log(foundCopyLine);
  return file;
}

// The fields that columns 0, 1, 2, ... of a table fill.
template <class Model>
using Columns = std::vector<std::string Model::*>;

// Every row of the table, columns by position, one new model a row. An
// unreadable file or table gives an empty list.
template <class Model>
ModelList<Model> readTable(const std::filesystem::path& file, const char* table,
                           const Columns<Model>& columns) {
  ModelList<Model> rows;
  auto db = SqliteDatabase::openReadOnly(file);
  if (!db) return rows;
  // A table name cannot be bound as a parameter, so it is joined into the text and must be a fixed
  // name from the code. "select *" yields the columns in the table's own order, which the order of
  // the member pointers has to follow.
  auto select = db->prepare(std::string("select *from ") + table);
  if (!select) return rows;
  while (select->step() == SQLITE_ROW) {
    auto row = Model::model();
    // columnText gives "" for a column past the end, so a table with fewer columns leaves the last
    // fields empty; columns beyond the list are ignored.
    for (size_t i = 0; i < columns.size(); ++i)
      (*row).*columns[i] = select->columnText(static_cast<int>(i));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Keeps two outcomes apart: no value when the database file is not found, an empty list when it is
// found but cannot be opened or queried.
template <class Model>
std::optional<ModelList<Model>> readAreaDatabaseTable(const char* table,
                                                      const Columns<Model>& columns) {
  auto file = locate(kAreaDatabase, "find the address database success........");
  if (!file) return std::nullopt;
  return readTable<Model>(*file, table, columns);
}

}  // namespace

std::optional<ModelList<JobModel>> DataBaseSharedInstance::getAllKindsJob() {
  auto file = locate(kJobDatabase, "find the job database success........");
  if (!file) return std::nullopt;
  return readTable<JobModel>(
      *file, "T_TOP_JOB",
      {&JobModel::jobCode, &JobModel::jobName, &JobModel::jobMinAge, &JobModel::jobMaxAge});
}

void DataBaseSharedInstance::allArenInformation() {
  auto areas = readAreaDatabaseTable<AddressModel>(
      "KX_T_NEW_AREA", {&AddressModel::addParentId, &AddressModel::addAreaId,
                        &AddressModel::addName, &AddressModel::addLevel});
  // areaArr_ is replaced only when the file was found. An empty list from an unreadable table
  // counts as a value too, and is then kept.
  if (areas) areaArr_ = std::move(areas);
}

std::optional<ModelList<AddressModel>> DataBaseSharedInstance::getAllAreaWithParentId(
    const std::optional<std::string>& parentId) {
  // The area table is read on first need and kept in areaArr_ for later calls; while it has no
  // value, each call tries again.
  if (!areaArr_) allArenInformation();
  if (!areaArr_) {
    platform::log("areaArr is nil.......");
    return std::nullopt;
  }
  ModelList<AddressModel> matches;
  for (const auto& area : *areaArr_) {
    // Without a parentId the provinces match by level "1"; with "" the rows whose addParentId is
    // "" match instead. The matches share their models with areaArr_, so a field a caller sets on
    // one is still set at the next call.
    if (parentId ? area->addParentId == *parentId : area->addLevel == "1") matches.push_back(area);
  }
  return matches;
}

std::optional<ModelList<AccountTypeModel>> DataBaseSharedInstance::getAllAccountTypeModels() {
  return readAreaDatabaseTable<AccountTypeModel>(
      "T_SC_ACCOUNT_TYPE",
      {&AccountTypeModel::accountType_code, &AccountTypeModel::accountType_description,
       &AccountTypeModel::accountType_type});
}

std::optional<ModelList<BankAccountModel>> DataBaseSharedInstance::getAllBankAccountModels() {
  return readAreaDatabaseTable<BankAccountModel>(
      "T_SC_BANK",
      {&BankAccountModel::bankAccount_code, &BankAccountModel::bankAccount_description,
       &BankAccountModel::bankAccount_startPoint, &BankAccountModel::bankAccount_endPoint,
       &BankAccountModel::bankAccount_bankCode, &BankAccountModel::bankAccount_limited});
}

// The pointers skip area_parentName, so the second column lands in area_areaID. A pointer added in
// the middle would shift every later column into the wrong field.
std::optional<ModelList<AreaModel>> DataBaseSharedInstance::getAllAreaModels() {
  return readAreaDatabaseTable<AreaModel>(
      "KX_T_PAY_AREA",
      {&AreaModel::area_parentID, &AreaModel::area_areaID, &AreaModel::area_classID,
       &AreaModel::area_areaType, &AreaModel::area_areaName, &AreaModel::area_zip,
       &AreaModel::area_phoneCode, &AreaModel::area_bankArea, &AreaModel::area_insertTime,
       &AreaModel::area_updateTime});
}

std::optional<ModelList<AreaModel>> DataBaseSharedInstance::getAllBankAreaWithParentId(
    const std::optional<std::string>& parentId) {
  // The table is read anew at each call and nothing is kept, so the models belong to this call
  // alone and can be moved into the result below.
  auto all = getAllAreaModels();
  if (!all) {
    platform::log("areaArr is nil.......");
    return std::nullopt;
  }
  ModelList<AreaModel> matches;
  for (auto& area : *all) {
    if (parentId ? area->area_parentID == *parentId : area->area_classID == "1")
      matches.push_back(std::move(area));
  }
  return matches;
}

std::shared_ptr<AreaModel> DataBaseSharedInstance::getBankAreaWithId(
    const std::optional<std::string>& areaId) {
  // A missing or empty id is answered before the database is looked for, so it costs no read and
  // logs nothing.
  if (!areaId || areaId->empty()) return nullptr;
  auto all = getAllAreaModels();
  if (!all) {
    platform::log("areaArr is nil.......");
    return nullptr;
  }
  for (auto& area : *all) {
    // The first match in the order read wins; a later row with the same id is not reached.
    if (area->area_areaID == *areaId) return area;
  }
  return nullptr;
}
