// The customer cache of DataBaseSharedInstance.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/background.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/log.h"
#include "service/data/data_base_shared_instance.h"
#include "service/data/packed_list.h"
#include "service/data/sqlite_database.h"

namespace {

// The table of a flag; the names are fixed, never taken from outside.
std::optional<std::string_view> tableFor(int flag) {
  if (flag == DataBaseSharedInstance::kOldCustomers) return "oldCustomersForm";
  if (flag == DataBaseSharedInstance::kProspectiveCustomers) return "prospectivesForm";
  return std::nullopt;
}

// Counted on each thread for itself.
thread_local DataBaseSharedInstance::CacheRows gRows;

// Each table's list rows (customerId, name, pinY) packed into one value
// (service/data/packed_list.h), kept beside the rows: written with them in
// one transaction by replaceContent, and dropped by every other write of
// the table. A long list opens with one read of it instead of a read of
// each row; a table without it, or with one that does not match the rows'
// count, is read row by row.
constexpr const char* kPackedTable = "packedListsForm";
// Far more than the longest list packs into (about 40 bytes a customer).
constexpr int64_t kMaxPackedBytes = int64_t{256} << 20;

std::string_view textOrEmpty(const std::optional<std::string>& text) {
  return text ? std::string_view(*text) : std::string_view();
}

// A cache written before the names' sort keys (pinY) or the mobile numbers
// were kept has no column for them: it gets one, empty for the rows it
// holds (their keys are made when the book groups them; both are kept at
// the book's next write).
void addMissingColumn(SqliteDatabase& db, std::string_view table, std::string_view column) {
  auto columns = db.prepare("pragma table_info(" + std::string(table) + ")");
  if (!columns) return;
  while (columns->step() == SQLITE_ROW) {
    if (columns->columnText(1) == column) return;
  }
  db.execute("alter table " + std::string(table) + " add column " + std::string(column) + " text");
}

// Drops the table's packed list (a write that changes its rows otherwise).
bool dropPacked(SqliteDatabase& db, std::string_view table) {
  auto drop = db.prepare(std::string("delete from ") + kPackedTable + " where form = ?");
  return drop && drop->bindText(1, table) && drop->step() == SQLITE_DONE;
}

// Keeps the list, as its rows were just written, packed beside them.
bool keepPacked(SqliteDatabase& db, std::string_view table,
                const ModelList<Old_Prospective_CuModel>& list) {
  const auto rows = std::count_if(list.begin(), list.end(), [](const auto& c) { return bool(c); });
  auto keep = db.prepare(std::string("insert or replace into ") + kPackedTable +
                         "(form,rowsCount,packed) values(?,?,?)");
  return keep && keep->bindText(1, table) && keep->bindInt64(2, rows) &&
         keep->bindBlob(3, packCustomerList(list)) && keep->step() == SQLITE_DONE;
}

// The table's list rows from its packed list; no value when it has none, or
// one that is not whole, larger than any list, or of another count than
// the table's rows.
std::optional<ModelList<Old_Prospective_CuModel>> readPacked(SqliteDatabase& db,
                                                             std::string_view table) {
  auto sizes = db.prepare(std::string("select rowsCount,length(packed),(select count(*) from ") +
                          std::string(table) + ") from " + kPackedTable + " where form = ?");
  if (!sizes || !sizes->bindText(1, table) || sizes->step() != SQLITE_ROW) return std::nullopt;
  const int64_t count = sizes->columnInt64(0);
  const int64_t bytes = sizes->columnInt64(1);
  if (count < 0 || count != sizes->columnInt64(2) || bytes < 0 || bytes > kMaxPackedBytes)
    return std::nullopt;
  auto read = db.prepare(std::string("select packed from ") + kPackedTable + " where form = ?");
  if (!read || !read->bindText(1, table) || read->step() != SQLITE_ROW) return std::nullopt;
  return unpackCustomerList(read->columnBytes(0), static_cast<size_t>(count));
}

}  // namespace

DataBaseSharedInstance& DataBaseSharedInstance::sharedInstance() {
  // Made once, under the lock of the static's initialisation.
  static DataBaseSharedInstance* store =
      new DataBaseSharedInstance;  // made on first use, never destroyed
  return *store;
}

namespace {

std::filesystem::path cacheFile() {
  return platform::AppPaths::shared().documentsDir() / "mydataBase.sqlite3";
}

}  // namespace

namespace {

// The cache's connection of the calling thread, opened and set up once and
// kept from one call to the next, as long as the file in the cache's place
// is the one it opened and the tables are as it left them. A process made by
// a fork leaves its parent's connection alone (closing it would end the
// parent's log of writes) and opens its own.
struct KeptConnection {
  std::filesystem::path file;
  dev_t device = 0;
  ino_t inode = 0;
  pid_t process = 0;
  int64_t schema = -1;  // the tables' version its set-up left
  std::unique_ptr<SqliteDatabase> db;
};
thread_local KeptConnection gKept;

// The cache file this process opened last, on any thread.
struct OpenedFile {
  std::filesystem::path file;
  dev_t device = 0;
  ino_t inode = 0;
};
std::mutex gOpening;
std::optional<OpenedFile> gLastOpened;

void dropKept() {
  if (gKept.process != ::getpid()) (void)gKept.db.release();
  gKept = {};
}

int64_t schemaVersion(SqliteDatabase& db) {
  auto version = db.prepare("pragma schema_version");
  return version && version->step() == SQLITE_ROW ? version->columnInt64(0) : -1;
}

// The tables, their columns and the keys' index, made where missing.
void setUpTables(SqliteDatabase& db, bool existed) {
  for (std::string_view table : {"oldCustomersForm", "prospectivesForm"}) {
    bool created = db.execute("create table if not exists " + std::string(table) +
                              "(customerId long,name text,gender text,certiType text,"
                              "certiCode text,birthday text,pinY text,mobile text)");
    if (!existed) {
      platform::log("create " + std::string(table) + (created ? " success..." : " fail....."));
    } else {
      addMissingColumn(db, table, "pinY");
      addMissingColumn(db, table, "mobile");
    }
    // The book reads its rows in the order of their keys, a window at a time.
    db.execute("create index if not exists " + std::string(table) + "Key on " + std::string(table) +
               "(pinY)");
  }
  db.execute(std::string("create table if not exists ") + kPackedTable +
             "(form text primary key,rowsCount integer,packed blob)");
}

}  // namespace

DataBaseSharedInstance::CacheOpen DataBaseSharedInstance::openCache(bool makeMissing) {
  const auto file = cacheFile();
  const auto there =
      platform::openLocalFile(file, platform::LocalAccess::kRead, platform::kMaxDatabaseBytes);
  struct stat st {};
  const bool existed = there.opened() && ::fstat(there.fd.get(), &st) == 0;
  if (gKept.db && (!existed || gKept.process != ::getpid() || gKept.file != file ||
                   gKept.device != st.st_dev || gKept.inode != st.st_ino))
    dropKept();
  if (there.missing && !makeMissing) return {nullptr, true};
  // Something in its place that is no database is left: refused (logged).
  if (!there.opened() && !there.missing) return {};
  if (gKept.db) {
    // What lies beside it is checked as at an opening.
    if (!SqliteDatabase::companionsFit(file)) {
      dropKept();
      return {};
    }
    // Changed by something else since: set up again.
    if (schemaVersion(*gKept.db) != gKept.schema) {
      setUpTables(*gKept.db, true);
      gKept.schema = schemaVersion(*gKept.db);
    }
    return {gKept.db.get(), false};
  }
  // One opening at a time: a log of writes left by a file this process had
  // open, which something has since removed or put another in the place of,
  // is that file's, and goes before SQLite reads its pages into the new one.
  std::lock_guard opening(gOpening);
  if (gLastOpened && gLastOpened->file == file &&
      (!existed || gLastOpened->device != st.st_dev || gLastOpened->inode != st.st_ino)) {
    std::error_code ignored;
    for (const char* ending : {"-wal", "-shm"})
      std::filesystem::remove(file.string() + ending, ignored);
  }
  auto db = SqliteDatabase::open(file, true);
  if (!db) return {};
  if (!existed) platform::log("create sqlitefile success");
  // Its log of writes beside it: a read never waits for a write on another
  // thread (the book's answer cached while the book is read), and a write
  // commits without waiting for the disk (a cache lost with the power is
  // asked for again).
  db->execute("pragma journal_mode=wal");
  db->execute("pragma synchronous=normal");
  setUpTables(*db, existed);
  struct stat made {};
  const auto opened =
      platform::openLocalFile(file, platform::LocalAccess::kRead, platform::kMaxDatabaseBytes);
  if (opened.opened() && ::fstat(opened.fd.get(), &made) == 0) {
    gLastOpened = {.file = file, .device = made.st_dev, .inode = made.st_ino};
    gKept = {.file = file,
             .device = made.st_dev,
             .inode = made.st_ino,
             .process = ::getpid(),
             .schema = schemaVersion(*db),
             .db = std::move(db)};
    return {gKept.db.get(), false};
  }
  return {};
}

SqliteDatabase* DataBaseSharedInstance::openDataBase() {
  return openCache(true).db;
}

DataBaseSharedInstance::CacheOpen DataBaseSharedInstance::openToRead() {
  return openCache(false);
}

void DataBaseSharedInstance::clearFormAllInfoWith(int flag) {
  auto table = tableFor(flag);
  if (!table) return;
  // Counted first: a write that checks the count after taking the file's
  // lock either saw it or comes before this deletion.
  ++clearings_;
  auto db = openDataBase();
  bool ok = db && db->execute("begin immediate");
  ok = ok && db->execute("delete from " + std::string(*table)) && dropPacked(*db, *table);
  ok = ok && db->execute("commit");
  if (db && !ok) db->execute("rollback");
  platform::log(ok ? "delete CustomersForm success......" : "delete CustomersForm fail........");
}

bool DataBaseSharedInstance::insertRows(SqliteDatabase& db,
                                        const ModelList<Old_Prospective_CuModel>& list, int flag,
                                        bool stopAtFailure) {
  auto table = tableFor(flag);
  if (!table) return false;
  auto insert = db.prepare("insert into " + std::string(*table) +
                           " (customerId,name,gender,certiType,certiCode,birthday,pinY,mobile)"
                           " values(?,?,?,?,?,?,?,?)");
  if (!insert) {
    platform::log("insert CustomersForm fail error:" + std::to_string(db.errorCode()) + "...");
    return false;
  }
  bool all = true;
  for (const auto& customer : list) {
    if (!customer) continue;
    insert->reset();
    insert->bindInt64(1, customer->customerId);
    insert->bindText(2, textOrEmpty(customer->name));
    insert->bindText(3, textOrEmpty(customer->gender));
    insert->bindText(4, textOrEmpty(customer->certiType));
    insert->bindText(5, textOrEmpty(customer->certiCode));
    insert->bindText(6, textOrEmpty(customer->birthday));
    insert->bindText(7, textOrEmpty(customer->pinY));
    insert->bindText(8, textOrEmpty(customer->phone));
    ++gRows.written;
    if (insert->step() != SQLITE_DONE) {
      platform::log("CustomersForm finish woring ______________");
      all = false;
      if (stopAtFailure) return false;
    }
  }
  return all;
}

void DataBaseSharedInstance::addNewContent(const ModelList<Old_Prospective_CuModel>& list,
                                           int flag) {
  if (!tableFor(flag)) return;
  auto db = openDataBase();
  if (!db) return;
  // One transaction for the whole list: one write to the file, not one a row.
  bool inTransaction = db->execute("begin");
  dropPacked(*db, *tableFor(flag));
  insertRows(*db, list, flag, false);
  if (inTransaction) db->execute("commit");
}

bool DataBaseSharedInstance::replaceContent(const ModelList<Old_Prospective_CuModel>& list,
                                            int flag, std::optional<uint64_t> unlessClearedSince) {
  auto table = tableFor(flag);
  if (!table) return false;
  // Made on the thread that reads the list: the process's end waits for the
  // write once it has begun, and none begins after the end has.
  platform::StoreWrite write;
  if (!write.begun()) {
    platform::log("CustomersForm not written: the application ends");
    return false;
  }
  auto db = openDataBase();
  if (!db || !db->execute("begin immediate")) return false;
  if (unlessClearedSince && *unlessClearedSince != clearings_) {
    db->execute("rollback");
    platform::log("CustomersForm cleared since the list was asked for: not written");
    return false;
  }
  bool ok = db->execute("delete from " + std::string(*table)) &&
            insertRows(*db, list, flag, true) && keepPacked(*db, *table, list);
  if (ok && db->execute("commit")) return true;
  db->execute("rollback");
  platform::log("replace CustomersForm failed, the cached list is kept");
  return false;
}

namespace {

// Reads the rows of a flag's table, in table order, with each of the
// columns; false when the table cannot be read.
template <class Row>
bool readCacheRows(SqliteDatabase* db, int flag, std::string_view columns, Row&& row) {
  auto table = tableFor(flag);
  if (!table || !db) return false;
  auto select = db->prepare("select " + std::string(columns) + " from " + std::string(*table));
  if (!select) return false;
  while (select->step() == SQLITE_ROW) {
    ++gRows.read;
    if (!row(*select)) break;
  }
  return true;
}

void readListColumns(Old_Prospective_CuModel& customer, const SqliteStatement& select) {
  customer.customerId = select.columnInt64(0);
  customer.name = select.columnText(1);
  if (auto key = select.columnText(2); !key.empty()) customer.pinY = std::move(key);
}

void readOtherColumns(Old_Prospective_CuModel& customer, const SqliteStatement& select, int first) {
  customer.gender = select.columnText(first);
  customer.certiType = select.columnText(first + 1);
  customer.certiCode = select.columnText(first + 2);
  customer.birthday = select.columnText(first + 3);
  customer.phone = select.columnText(first + 4);
}

}  // namespace

ModelList<Old_Prospective_CuModel> DataBaseSharedInstance::getContentDataBaseIndex(int flag) {
  auto read = readContent(flag);
  return read.failure == CacheFailure::kNone ? std::move(read.customers)
                                             : ModelList<Old_Prospective_CuModel>();
}

DataBaseSharedInstance::CacheRead DataBaseSharedInstance::readContent(int flag) {
  CacheRead read;
  if (!tableFor(flag)) return read;
  auto [db, missing] = openToRead();
  if (!db) {
    if (!missing) read.failure = CacheFailure::kUnopened;
    return read;
  }
  if (!readCacheRows(db, flag, "customerId,name,pinY,gender,certiType,certiCode,birthday,mobile",
                     [&](const SqliteStatement& select) {
                       auto customer = Old_Prospective_CuModel::model();
                       readListColumns(*customer, select);
                       readOtherColumns(*customer, select, 3);
                       read.customers.push_back(std::move(customer));
                       return true;
                     })) {
    read.customers.clear();
    read.failure = CacheFailure::kUnreadable;
  }
  return read;
}

ModelList<Old_Prospective_CuModel> DataBaseSharedInstance::getListContentDataBaseIndex(int flag) {
  ModelList<Old_Prospective_CuModel> customers;
  const auto table = tableFor(flag);
  if (!table) return customers;
  auto db = openToRead().db;
  if (!db) return customers;
  if (auto packed = readPacked(*db, *table)) {
    gRows.read += packed->size();
    return std::move(*packed);
  }
  readCacheRows(db, flag, "customerId,name,pinY", [&](const SqliteStatement& select) {
    auto customer = Old_Prospective_CuModel::model();
    readListColumns(*customer, select);
    customers.push_back(std::move(customer));
    return true;
  });
  return customers;
}

DataBaseSharedInstance::CacheRows DataBaseSharedInstance::cacheRowsOnThisThread() {
  return gRows;
}

bool DataBaseSharedInstance::fillContent(const ModelList<Old_Prospective_CuModel>& list, int flag) {
  if (!tableFor(flag)) return false;
  auto [db, missing] = openToRead();
  if (missing) return list.empty();
  size_t row = 0;
  bool overlong = false;
  bool read = readCacheRows(db, flag, "gender,certiType,certiCode,birthday,mobile",
                            [&](const SqliteStatement& select) {
                              if (row == list.size()) {
                                overlong = true;
                                return false;
                              }
                              if (const auto& customer = list[row++])
                                readOtherColumns(*customer, select, 0);
                              return true;
                            });
  return read && row == list.size() && !overlong;
}

namespace {

// A row's key starts with a letter: its row comes in the book's A to Z part.
constexpr const char* kLettered = "pinY >= 'A' and pinY < '['";
constexpr const char* kBookColumns =
    "rowid,customerId,name,pinY,gender,certiType,certiCode,birthday,mobile";

// Both lists' rows of a part of the book (where), in its order (orderBy, by
// the columns' places: 1 the list, 2 the row, 5 the key).
std::string bookPart(std::string_view columns, std::string_view where, std::string_view orderBy) {
  std::string sql;
  for (int flag :
       {DataBaseSharedInstance::kOldCustomers, DataBaseSharedInstance::kProspectiveCustomers}) {
    if (!sql.empty()) sql += " union all ";
    sql += "select " + std::to_string(flag) + "," + std::string(columns) + " from " +
           std::string(*tableFor(flag)) + " where " + std::string(where);
  }
  return sql + " order by " + std::string(orderBy);
}

// A row without a name is no one a list can show.
constexpr const char* kNamed = "name <> ''";

std::string lettered() {
  return std::string(kNamed) + " and " + kLettered;
}
std::string unlettered() {
  return std::string(kNamed) + " and (pinY is null or not (" + kLettered + "))";
}

DataBaseSharedInstance::BookEntry bookEntry(const SqliteStatement& select) {
  DataBaseSharedInstance::BookEntry entry;
  entry.row = {static_cast<int>(select.columnInt64(0)), select.columnInt64(1)};
  entry.customer = Old_Prospective_CuModel::model();
  auto& customer = *entry.customer;
  customer.customerId = select.columnInt64(2);
  customer.name = select.columnText(3);
  if (auto key = select.columnText(4); !key.empty()) customer.pinY = std::move(key);
  customer.gender = select.columnText(5);
  customer.certiType = select.columnText(6);
  customer.certiCode = select.columnText(7);
  customer.birthday = select.columnText(8);
  customer.phone = select.columnText(9);
  return entry;
}

}  // namespace

DataBaseSharedInstance::BookOutline DataBaseSharedInstance::readBookOutline() {
  BookOutline outline;
  auto db = openDataBase();
  if (!db) {
    outline.failure = CacheFailure::kUnopened;
    return outline;
  }
  // Counted, not read: the letters' counts come from the keys' index.
  std::map<char, size_t> letters;
  for (int flag : {kOldCustomers, kProspectiveCustomers}) {
    const std::string table(*tableFor(flag));
    auto count = db->prepare("select count(*) from " + table + " where " + kNamed);
    auto byLetter = db->prepare("select substr(pinY,1,1),count(*) from " + table + " where " +
                                lettered() + " group by 1");
    if (!count || !byLetter || count->step() != SQLITE_ROW) {
      outline = {};
      outline.failure = CacheFailure::kUnreadable;
      return outline;
    }
    outline.rows += static_cast<size_t>(count->columnInt64(0));
    int step = SQLITE_ROW;
    while ((step = byLetter->step()) == SQLITE_ROW) {
      const std::string letter = byLetter->columnText(0);
      const auto rows = static_cast<size_t>(byLetter->columnInt64(1));
      if (letter.size() == 1) letters[letter[0]] += rows;
      outline.lettered += rows;
    }
    if (step != SQLITE_DONE) {
      outline = {};
      outline.failure = CacheFailure::kUnreadable;
      return outline;
    }
  }
  size_t first = 0;
  for (const auto& [letter, rows] : letters) {
    outline.sections.emplace_back(letter, first);
    first += rows;
  }
  if (outline.rows > outline.lettered) outline.sections.emplace_back('#', outline.lettered);
  return outline;
}

std::vector<DataBaseSharedInstance::BookEntry> DataBaseSharedInstance::readBookRows(
    const BookOutline& outline, size_t first, size_t count) {
  std::vector<BookEntry> entries;
  auto db = openDataBase();
  if (!db || count == 0) return entries;
  // A window may start in the A to Z part and end in the rest.
  auto readPart = [&](const std::string& where, std::string_view orderBy, size_t from,
                      size_t rows) {
    auto select = db->prepare(bookPart(kBookColumns, where, orderBy) + " limit ? offset ?");
    if (!select || !select->bindInt64(1, static_cast<int64_t>(rows)) ||
        !select->bindInt64(2, static_cast<int64_t>(from)))
      return;
    while (entries.size() < count && select->step() == SQLITE_ROW) {
      ++gRows.read;
      entries.push_back(bookEntry(*select));
    }
  };
  if (first < outline.lettered)
    readPart(lettered(), "5,1,2", first, std::min(count, outline.lettered - first));
  if (entries.size() < count) {
    const size_t from = first + entries.size() - std::min(first + entries.size(), outline.lettered);
    readPart(unlettered(), "1,2", from, count - entries.size());
  }
  return entries;
}

std::shared_ptr<Old_Prospective_CuModel> DataBaseSharedInstance::readBookRow(BookRow row) {
  auto table = tableFor(row.flag);
  auto db = table ? openDataBase() : nullptr;
  if (!db) return nullptr;
  auto select = db->prepare("select " + std::to_string(row.flag) + "," + kBookColumns + " from " +
                            std::string(*table) + " where rowid = ?");
  if (!select || !select->bindInt64(1, row.rowId) || select->step() != SQLITE_ROW) return nullptr;
  ++gRows.read;
  return bookEntry(*select).customer;
}

bool DataBaseSharedInstance::walkBook(
    const std::function<bool(BookRow, const std::string&, const std::string&)>& visit) {
  auto db = openDataBase();
  if (!db) return false;
  for (const auto& [where, orderBy] :
       {std::pair{lettered(), "5,1,2"}, std::pair{unlettered(), "1,2"}}) {
    auto select = db->prepare(bookPart("rowid,name,mobile,pinY", where, orderBy));
    if (!select) return false;
    int step = SQLITE_ROW;
    while ((step = select->step()) == SQLITE_ROW) {
      ++gRows.read;
      if (!visit({static_cast<int>(select->columnInt64(0)), select->columnInt64(1)},
                 select->columnText(2), select->columnText(3)))
        return true;
    }
    if (step != SQLITE_DONE) return false;
  }
  return true;
}
