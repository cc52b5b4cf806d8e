#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "service/data/customer_models.h"
#include "service/data/reference_models.h"

class SqliteDatabase;

template <class T>
using ModelList = std::vector<std::shared_ptr<T>>;

// The application's local data: the cache of the two customer lists in
// "Documents/mydataBase.sqlite3", and the readers of the read-only reference
// databases "dorv.db" and "dorv_top_job.db". One object for the process;
// used on the main thread, except the customer cache, which any thread may
// read and write (each thread through a connection of its own, and SQLite's
// locks order the writes; a read never waits for a write).
class DataBaseSharedInstance {
 public:
  // Flags of the two cached lists.
  static constexpr int kOldCustomers = 112;          // oldCustomersForm
  static constexpr int kProspectiveCustomers = 113;  // prospectivesForm

  static DataBaseSharedInstance& sharedInstance();

  // Customer cache. Any other flag does nothing (reads give an empty list).
  // Only customerId, name, gender, certiType, certiCode, birthday, the
  // mobile number (phone) and the name's sort key pinY travel; a text without value is stored as ""
  // and reads back as "" (pinY as no value, to be made again).

  // Posted (platform::NotificationCenter, on the main loop, whichever
  // thread wrote) once a write has changed the book: a list replaced, rows
  // added, a list cleared. What shows the book reads it again.
  static constexpr const char* kBookChangedNotification = "CustomerBookChanged";

  // Whether the book can be read on the main thread without waiting: a
  // cache written before the book's indexes were kept has them built off
  // the main thread, and bookReady() is false until then
  // (kBookChangedNotification is posted at the end). A read off the main
  // thread builds them itself when they are missing; one on it never does.
  // Main thread.
  bool bookReady();
  bool bookIndexing() const { return indexing_; }

  // Deletes every row of the flag's table.
  void clearFormAllInfoWith(int flag);
  // How many times a table has been cleared: a list answered before a
  // clearing (a sign-out) is not written after it (replaceContent).
  uint64_t clearings() const { return clearings_; }
  // Appends one row per record, in list order; a row that fails is logged
  // and the others are still written.
  void addNewContent(const ModelList<Old_Prospective_CuModel>& list, int flag);
  // Replaces the whole list in one transaction: when any row fails, the
  // table keeps the list it held before. False on failure. With
  // unlessClearedSince (a value of clearings()), nothing is written when a
  // table has been cleared since, nor once the process's end has begun (a
  // write begun before it is waited for: platform::StoreWrite).
  bool replaceContent(const ModelList<Old_Prospective_CuModel>& list, int flag,
                      std::optional<uint64_t> unlessClearedSince = std::nullopt);
  // One new record per row, in table order; empty for an unreadable table.
  ModelList<Old_Prospective_CuModel> getContentDataBaseIndex(int flag);
  // The same, saying when the cache could not be read, and how: its file
  // could not be opened (something else in its place, a locked folder), or
  // the table could not be read (a damaged file).
  enum class CacheFailure { kNone, kUnopened, kUnreadable };
  struct CacheRead {
    ModelList<Old_Prospective_CuModel> customers;
    CacheFailure failure = CacheFailure::kNone;
  };
  CacheRead readContent(int flag);
  // The same records holding only what a list row shows (customerId, name
  // and pinY): a long list shows sooner, and fillContent adds the rest.
  ModelList<Old_Prospective_CuModel> getListContentDataBaseIndex(int flag);
  // Gives the records read by getListContentDataBaseIndex, in that order,
  // the rest of their rows (gender, certiType, certiCode, birthday, phone). False
  // when the table no longer has one row per record (the rows it has are
  // still given) or cannot be read.
  bool fillContent(const ModelList<Old_Prospective_CuModel>& list, int flag);
  // The two lists as the book shows them, one list in one order: the rows
  // whose name's sort key (pinY) starts with a letter, A to Z by the key
  // (among equal keys the old customers first, each list in table order),
  // then every other row, the old customers first, in table order. Read a
  // window at a time from the cache itself (its keys are indexed), so that
  // a list of any length shows its first rows at once and holds only what
  // it shows.
  struct BookRow {
    int flag = 0;       // the list the row is in
    int64_t rowId = 0;  // the row there
  };
  // A row's place in the book's order: a lettered row by its key, its list
  // and its row there; another by its list and its row.
  struct BookKey {
    bool lettered = true;
    std::string key;  // a lettered row's pinY
    int flag = 0;
    int64_t rowId = 0;
  };
  // A window is read from the place of the row that starts it, never
  // counted from the book's start: the outline marks every so many rows.
  static constexpr size_t kBookMarkRows = 48;
  struct BookOutline {
    size_t rows = 0;
    size_t lettered = 0;  // the rows of a key with a letter, first in the order
    // The book's sections: each letter ('#' for the rest) with its first row.
    std::vector<std::pair<char, size_t>> sections;
    // The places of the rows 0, kBookMarkRows, 2 * kBookMarkRows...
    std::vector<BookKey> marks;
    CacheFailure failure = CacheFailure::kNone;
  };
  BookOutline readBookOutline();
  struct BookEntry {
    BookRow row;
    std::shared_ptr<Old_Prospective_CuModel> customer;
  };
  // The rows [first, first + count) of the book as outlined, each a new
  // record, read by key from the mark before them: the same work at any
  // depth. Fewer when the book holds fewer (or has changed since).
  std::vector<BookEntry> readBookRows(const BookOutline& outline, size_t first, size_t count);
  // One row as a new record; none when it is no longer there.
  std::shared_ptr<Old_Prospective_CuModel> readBookRow(BookRow row);
  // Each row's name and mobile in the book's order, until `visit` says
  // false; false when the book cannot be read.
  bool walkBook(const std::function<bool(BookRow, const std::string& name,
                                         const std::string& mobile)>& visit);

  // The customer cache's rows read and written on the calling thread so far.
  struct CacheRows {
    uint64_t read = 0;
    uint64_t written = 0;
    uint64_t indexed = 0;  // rows whose keys a build of a book index set out to index
  };
  static CacheRows cacheRowsOnThisThread();

  // Reference databases: the copy under Documents is preferred over the
  // resource; no value when neither file exists; a table that cannot be
  // read gives an empty list.

  // Every occupation of T_TOP_JOB ("dorv_top_job.db").
  std::optional<ModelList<JobModel>> getAllKindsJob();
  // Loads the whole area tree KX_T_NEW_AREA ("dorv.db") into areaArr.
  void allArenInformation();
  // The areas whose parent is parentId, or the provinces (level "1") for no
  // value, in table order; loads the tree first when it is not held yet.
  std::optional<ModelList<AddressModel>> getAllAreaWithParentId(
      const std::optional<std::string>& parentId);
  std::optional<ModelList<AccountTypeModel>> getAllAccountTypeModels();
  std::optional<ModelList<BankAccountModel>> getAllBankAccountModels();
  // Every bank payment area of KX_T_PAY_AREA, read anew on each call.
  std::optional<ModelList<AreaModel>> getAllAreaModels();
  // The payment areas whose parent is parentId, or those of class "1".
  std::optional<ModelList<AreaModel>> getAllBankAreaWithParentId(
      const std::optional<std::string>& parentId);
  // The first payment area with that id; none for no value or "".
  std::shared_ptr<AreaModel> getBankAreaWithId(const std::optional<std::string>& areaId);

  // The area tree once loaded (no value before).
  const std::optional<ModelList<AddressModel>>& areaArr() const { return areaArr_; }
  void setAreaArr(std::optional<ModelList<AddressModel>> areas) { areaArr_ = std::move(areas); }

 private:
  DataBaseSharedInstance() = default;
  // How a read finds the cache file: the calling thread's connection, kept
  // for its next call.
  struct CacheOpen {
    SqliteDatabase* db = nullptr;
    bool missing = false;  // no file yet: nothing cached, nothing wrong
  };
  // Opens the cache file (made when missing, with both tables).
  SqliteDatabase* openDataBase();
  // Opens it to read: a missing file is left missing, since making it
  // syncs the disk, which the screen reading it would wait for.
  CacheOpen openToRead();
  CacheOpen openCache(bool makeMissing);
  static void bookChanged();
  static bool hasBookIndexes(SqliteDatabase& db);
  // Builds the indexes missing, on the calling thread (counted in its CacheRows::indexed).
  static void buildBookIndexes(SqliteDatabase& db);
  void indexBookOffMainThread();
  bool insertRows(SqliteDatabase& db, const ModelList<Old_Prospective_CuModel>& list, int flag,
                  bool stopAtFailure);

  std::optional<ModelList<AddressModel>> areaArr_;
  std::atomic<uint64_t> clearings_{0};
  // Main thread: the book's indexes are being built off it; a build failed.
  bool indexing_ = false;
  bool indexingFailed_ = false;
};
