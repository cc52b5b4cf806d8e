// The customer cache of DataBaseSharedInstance.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/background.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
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

// The part of the book a row is in (1 the A to Z part of lettered keys, 0
// the rest), as its list's parts' index holds it: the rest is read over it
// in the order of its rows. Written the same in the index and in a read.
constexpr const char* kPartOfBook = "ifnull(pinY >= 'A' and pinY < '[', 0)";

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

void DataBaseSharedInstance::bookChanged() {
  // Said on the main loop, whichever thread wrote.
  platform::RunLoop::main().post(
      [] { platform::NotificationCenter::defaultCenter().post(kBookChangedNotification); });
}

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
    // Through the opener: what is no regular file there is left, and
    // refused when the file is opened.
    for (const char* ending : {"-wal", "-shm"}) platform::removeLocalFile(file.string() + ending);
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
  // A cache written before the book's indexes were kept gets them on its
  // first opening off the main thread, since a long book takes a while
  // (bookReady has them built so before the book reads it on the main thread).
  if (!existed || !platform::RunLoop::main().isMainThread()) buildBookIndexes(*db);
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

namespace {

// The book's indexes: a list reads its rows in the order of their keys, a
// window at a time, and the rest in the order of their rows.
struct BookIndex {
  std::string_view suffix;
  std::string_view expression;
};
constexpr BookIndex kBookIndexes[] = {{"Key", "pinY"}, {"Part", kPartOfBook}};

std::string indexName(std::string_view table, const BookIndex& index) {
  return std::string(table) + std::string(index.suffix);
}

bool hasIndex(SqliteDatabase& db, const std::string& name) {
  auto found = db.prepare("select 1 from sqlite_master where type = 'index' and name = ?");
  // What cannot be asked is left for the reads to find.
  return !found || !found->bindText(1, name) || found->step() == SQLITE_ROW;
}

}  // namespace

bool DataBaseSharedInstance::hasBookIndexes(SqliteDatabase& db) {
  for (std::string_view table : {"oldCustomersForm", "prospectivesForm"})
    for (const auto& index : kBookIndexes)
      if (!hasIndex(db, indexName(table, index))) return false;
  return true;
}

void DataBaseSharedInstance::buildBookIndexes(SqliteDatabase& db) {
  for (std::string_view table : {"oldCustomersForm", "prospectivesForm"})
    for (const auto& index : kBookIndexes) {
      const std::string name = indexName(table, index);
      if (hasIndex(db, name)) continue;
      // Counted as the rows whose keys it sets out to index, whether or not
      // it gets the file (a build that waits for it is work all the same).
      auto rows = db.prepare("select count(*) from " + std::string(table));
      if (rows && rows->step() == SQLITE_ROW)
        gRows.indexed += static_cast<uint64_t>(rows->columnInt64(0));
      rows.reset();
      db.execute("create index if not exists " + name + " on " + std::string(table) + "(" +
                 std::string(index.expression) + ")");
    }
}

void DataBaseSharedInstance::indexBookOffMainThread() {
  // Once at a time; after a build that failed, the book goes on without.
  if (indexing_ || indexingFailed_) return;
  indexing_ = true;
  platform::runInBackground<bool>(
      [this] {
        platform::StoreWrite write;
        if (!write.begun()) return true;  // the next run builds them
        // Off the main thread; built here too, since this thread may keep
        // a connection it opened before.
        auto db = openDataBase();
        if (db) buildBookIndexes(*db);
        return db && hasBookIndexes(*db);
      },
      [this](bool built) {
        indexing_ = false;
        indexingFailed_ = !built;
        platform::NotificationCenter::defaultCenter().post(kBookChangedNotification);
      });
}

bool DataBaseSharedInstance::bookReady() {
  if (!indexing_) {
    auto db = openToRead().db;
    if (db && !hasBookIndexes(*db)) indexBookOffMainThread();
  }
  return !indexing_;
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
  if (ok) bookChanged();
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
  bookChanged();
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
  if (ok && db->execute("commit")) {
    bookChanged();
    return true;
  }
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

constexpr const char* kBookColumns =
    "rowid,customerId,name,pinY,gender,certiType,certiCode,birthday,mobile";
// The place of a row's columns in a book statement: its list, its row there, its key.
constexpr int kListColumn = 0;
constexpr int kRowColumn = 1;
constexpr int kKeyColumn = 4;

// A row without a name is no one a list can show.
constexpr const char* kNamed = "name <> ''";

// The book's lists, in the order the book puts rows of one key.
constexpr int kBookLists[] = {DataBaseSharedInstance::kOldCustomers,
                              DataBaseSharedInstance::kProspectiveCustomers};
constexpr int64_t kFirstRow = std::numeric_limits<int64_t>::min();

// The book's first place: the first row of the key "A" (no lettered key is
// smaller), in any list.
const DataBaseSharedInstance::BookKey kBookStart{true, "A", 0, kFirstRow};

// A row's key starts with a letter (pinY >= 'A' and pinY < '['): its row
// comes in the book's A to Z part.
bool isLettered(std::string_view key) {
  return !key.empty() && key[0] >= 'A' && key[0] <= 'Z';
}

// One list's rows from a place in the book on, in the book's order: the
// rows of each of its statements in turn, stepped as they are taken.
class ListRows {
 public:
  // A statement that could not be made fails the rows.
  void add(std::unique_ptr<SqliteStatement> part) {
    if (!part) failed_ = true;
    parts_.push_back(std::move(part));
  }
  // Steps to the next row; false at the end, or once failed().
  bool next() {
    while (!failed_ && at_ < parts_.size()) {
      const int step = parts_[at_]->step();
      if (step == SQLITE_ROW) return true;
      if (step != SQLITE_DONE) failed_ = true;
      ++at_;
    }
    return false;
  }
  const SqliteStatement& row() const { return *parts_[at_]; }
  bool failed() const { return failed_; }

 private:
  std::vector<std::unique_ptr<SqliteStatement>> parts_;
  size_t at_ = 0;
  bool failed_ = false;
};

std::unique_ptr<SqliteStatement> bookSelect(SqliteDatabase& db, int flag, std::string_view where,
                                            std::string_view orderBy) {
  return db.prepare("select " + std::to_string(flag) + "," + kBookColumns + " from " +
                    std::string(*tableFor(flag)) + " where " + kNamed + " and " +
                    std::string(where) + " order by " + std::string(orderBy));
}

// Visits the book's rows from the place `from` on (its own row first), in
// the book's order, until `visit` says false. Each list is read from that
// place over its indexes (its keys', its parts'), a row ahead of what is
// taken: a window deep in the book costs what one at its start does. False
// when the book cannot be read.
bool walkFrom(SqliteDatabase& db, const DataBaseSharedInstance::BookKey& from,
              const std::function<bool(const SqliteStatement&)>& visit) {
  if (from.lettered) {
    ListRows lists[std::size(kBookLists)];
    for (size_t i = 0; i < std::size(kBookLists); ++i) {
      const int flag = kBookLists[i];
      // The rows of the place's own key: in its list from its row on, in a
      // later list all of them, in an earlier one none.
      if (flag >= from.flag) {
        auto same = bookSelect(db, flag, "pinY = ? and rowid >= ?", "rowid");
        if (same && !(same->bindText(1, from.key) &&
                      same->bindInt64(2, flag == from.flag ? from.rowId : kFirstRow)))
          same.reset();
        lists[i].add(std::move(same));
      }
      auto later = bookSelect(db, flag, "pinY > ? and pinY < '['", "pinY,rowid");
      if (later && !later->bindText(1, from.key)) later.reset();
      lists[i].add(std::move(later));
    }
    bool has[] = {lists[0].next(), lists[1].next()};
    while (has[0] || has[1]) {
      // The smaller key first; of equal keys, the earlier list's row.
      const size_t i =
          !has[0]                                                                           ? 1
          : !has[1]                                                                         ? 0
          : lists[1].row().columnBytes(kKeyColumn) < lists[0].row().columnBytes(kKeyColumn) ? 1
                                                                                            : 0;
      if (!visit(lists[i].row())) return true;
      has[i] = lists[i].next();
    }
    if (lists[0].failed() || lists[1].failed()) return false;
  }
  // The rest: the earlier list first, each in the order of its rows.
  for (int flag : kBookLists) {
    if (!from.lettered && flag < from.flag) continue;
    ListRows rest;
    auto part = bookSelect(db, flag, std::string(kPartOfBook) + " = 0 and rowid >= ?", "rowid");
    if (part && !part->bindInt64(1, !from.lettered && flag == from.flag ? from.rowId : kFirstRow))
      part.reset();
    rest.add(std::move(part));
    while (rest.next())
      if (!visit(rest.row())) return true;
    if (rest.failed()) return false;
  }
  return true;
}

DataBaseSharedInstance::BookEntry bookEntry(const SqliteStatement& select) {
  DataBaseSharedInstance::BookEntry entry;
  entry.row = {static_cast<int>(select.columnInt64(kListColumn)), select.columnInt64(kRowColumn)};
  entry.customer = Old_Prospective_CuModel::model();
  auto& customer = *entry.customer;
  customer.customerId = select.columnInt64(2);
  customer.name = select.columnText(3);
  if (auto key = select.columnText(kKeyColumn); !key.empty()) customer.pinY = std::move(key);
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
  // The keys walked once in the book's order: the letters' counts, and the
  // place of every kBookMarkRows-th row, where a window is read from.
  std::map<char, size_t> letters;
  const bool read = walkFrom(*db, kBookStart, [&](const SqliteStatement& row) {
    const std::string_view key = row.columnBytes(kKeyColumn);
    const bool keyed = isLettered(key);
    if (outline.rows % kBookMarkRows == 0)
      outline.marks.push_back({keyed, keyed ? std::string(key) : std::string(),
                               static_cast<int>(row.columnInt64(kListColumn)),
                               row.columnInt64(kRowColumn)});
    if (keyed) {
      ++letters[key[0]];
      ++outline.lettered;
    }
    ++outline.rows;
    return true;
  });
  if (!read) {
    outline = {};
    outline.failure = CacheFailure::kUnreadable;
    return outline;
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
  const size_t mark = first / kBookMarkRows;
  if (count == 0 || mark >= outline.marks.size()) return entries;
  auto db = openDataBase();
  if (!db) return entries;
  // Read by key from the nearest place marked before it, never counted
  // from the book's start.
  size_t skip = first % kBookMarkRows;
  walkFrom(*db, outline.marks[mark], [&](const SqliteStatement& row) {
    if (skip > 0) {
      --skip;
      return true;
    }
    ++gRows.read;
    entries.push_back(bookEntry(row));
    return entries.size() < count;
  });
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
  return walkFrom(*db, kBookStart, [&](const SqliteStatement& row) {
    ++gRows.read;
    return visit({static_cast<int>(row.columnInt64(kListColumn)), row.columnInt64(kRowColumn)},
                 row.columnText(3), row.columnText(9));
  });
}
