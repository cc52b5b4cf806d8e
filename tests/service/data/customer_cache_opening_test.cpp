// Opening the customer cache, as its log and its callers see it: a new
// cache says it was made, one already there is opened without a word of
// failure (an old one gains its columns quietly), and what is no database,
// or a database whose companion files cannot be had, is refused once and
// read as no customers, never a crash.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/app_paths.h"
#include "service/data/data_base_shared_instance.h"
#include "support/log_sink_guard.h"

// Named, not anonymous: a unity batch compiles this file with its neighbours.
namespace customer_cache_opening_test {

constexpr int kOld = DataBaseSharedInstance::kOldCustomers;

std::filesystem::path cacheFile() {
  return platform::AppPaths::shared().documentsDir() / "mydataBase.sqlite3";
}

std::shared_ptr<Old_Prospective_CuModel> customer(int64_t id, const std::string& name) {
  auto c = Old_Prospective_CuModel::model();
  c->customerId = id;
  c->name = name;
  return c;
}

class CustomerCacheOpening : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(cacheFile());
    for (const char* ending : {"-journal", "-wal", "-shm"})
      std::filesystem::remove_all(cacheFile().string() + ending);
  }
  void TearDown() override { SetUp(); }

  // How many of the lines logged hold `text`.
  size_t logged(const std::string& text) const {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& line) {
      return line.find(text) != std::string::npos;
    }));
  }

  DataBaseSharedInstance& store = DataBaseSharedInstance::sharedInstance();
  std::vector<std::string> lines;
  testsupport::LogSinkGuard sink{[this](const std::string& line) { lines.push_back(line); }};
};

TEST_F(CustomerCacheOpening, ANewCacheSaysItWasMadeAndOneThereOpensWithoutAWord) {
  // Read before anything was kept: no customers and no failure, and no file
  // made (making it syncs the disk while the book's first frame waits).
  const auto none = store.readContent(kOld);
  EXPECT_TRUE(none.customers.empty());
  EXPECT_EQ(none.failure, DataBaseSharedInstance::CacheFailure::kNone);
  EXPECT_TRUE(store.getListContentDataBaseIndex(kOld).empty());
  EXPECT_TRUE(store.fillContent({}, kOld));
  EXPECT_FALSE(store.fillContent({customer(1, "张三")}, kOld)) << "filled from nothing";
  EXPECT_FALSE(std::filesystem::exists(cacheFile()));
  EXPECT_EQ(logged("create"), 0u);

  // The first write makes it, and says so.
  ASSERT_TRUE(store.replaceContent({customer(1, "张三")}, kOld));
  EXPECT_EQ(logged("create sqlitefile success"), 1u);
  EXPECT_EQ(logged("create oldCustomersForm success..."), 1u);
  EXPECT_EQ(logged("create prospectivesForm success..."), 1u);
  EXPECT_EQ(logged("failed"), 0u);

  // Opened again, read and written: nothing made, nothing failed.
  lines.clear();
  ASSERT_EQ(store.getContentDataBaseIndex(kOld).size(), 1u);
  ASSERT_TRUE(store.replaceContent({customer(2, "李四")}, kOld));
  EXPECT_EQ(logged("create"), 0u);
  EXPECT_EQ(logged("failed"), 0u) << (lines.empty() ? "" : lines.front());

  // A cache written before the sort keys and the mobile numbers were kept
  // gains both columns quietly.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(cacheFile().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "drop table oldCustomersForm;"
                         "create table oldCustomersForm(customerId long,name text,gender text,"
                         "certiType text,certiCode text,birthday text);"
                         "insert into oldCustomersForm values(1,'张三','F','1','','')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  lines.clear();
  ASSERT_EQ(store.getContentDataBaseIndex(kOld).size(), 1u);
  ASSERT_TRUE(store.replaceContent({customer(2, "李四")}, kOld));
  EXPECT_EQ(logged("failed"), 0u) << (lines.empty() ? "" : lines.front());
}

// Bytes of something else in the cache's place, or a folder where SQLite
// keeps a companion file: no customers, every write refused, no crash, and
// what is there is left as it is.
TEST_F(CustomerCacheOpening, WhatCannotBeOpenedAsTheCacheReadsAsNone) {
  using Failure = DataBaseSharedInstance::CacheFailure;
  struct Row {
    const char* name;
    std::string other;  // what takes a place beside or of the cache
    bool folder;
    Failure failure;  // as a read says it
  };
  const Row rows[] = {
      {"OtherBytes", "", false, Failure::kUnreadable},
      {"AFolderForItsJournal", "-journal", true, Failure::kUnopened},
      {"AFolderForItsLog", "-wal", true, Failure::kUnopened},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    const std::filesystem::path place = cacheFile().string() + row.other;
    if (row.folder) {
      ASSERT_TRUE(store.replaceContent({customer(1, "张三")}, kOld));
      // The log of writes is there while the store's connection is open.
      std::filesystem::remove(place);
      std::filesystem::create_directories(place);
    } else {
      std::filesystem::create_directories(place.parent_path());
      std::ofstream(place, std::ios::binary) << std::string(8192, 'x');
    }
    const auto read = store.readContent(kOld);
    EXPECT_TRUE(read.customers.empty());
    EXPECT_EQ(read.failure, row.failure);
    EXPECT_TRUE(store.getListContentDataBaseIndex(kOld).empty());
    EXPECT_FALSE(store.fillContent({}, kOld)) << "nothing read, yet filled";
    EXPECT_FALSE(store.replaceContent({customer(2, "李四")}, kOld));
    EXPECT_EQ(row.folder, std::filesystem::is_directory(place));
    if (!row.folder) {
      EXPECT_EQ(std::filesystem::file_size(place), 8192u);
    }
  }
}

// A folder in the cache's place is refused once a read: the refusal is said
// once, not again by each step that finds it.
TEST_F(CustomerCacheOpening, AFolderInItsPlaceIsRefusedOnceARead) {
  std::filesystem::create_directories(cacheFile());
  EXPECT_TRUE(store.getContentDataBaseIndex(kOld).empty());
  EXPECT_EQ(logged("mydataBase.sqlite3"), 1u);
}

// Runs statements on the cache file directly, as something outside the
// store.
void runOnCacheFile(const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(cacheFile().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

std::vector<int64_t> ids(const ModelList<Old_Prospective_CuModel>& list) {
  std::vector<int64_t> out;
  for (const auto& c : list) out.push_back(c->customerId);
  return out;
}

// A row the file refuses: an added list keeps the rest of its rows and the
// log says so once a refused row; a replacing list stops at the first,
// says so once, and the list before it stays whole. A table that cannot
// take the rows at all is said to have failed too.
TEST_F(CustomerCacheOpening, ARefusedRowIsSaidAndAReplaceStopsAtIt) {
  ASSERT_TRUE(store.replaceContent({customer(1, "张三")}, kOld));
  runOnCacheFile(
      "create trigger refused before insert on oldCustomersForm "
      "when new.customerId in (3, 4) begin select raise(abort, 'refused'); end");
  lines.clear();
  store.addNewContent({customer(2, "李四"), customer(3, "王五"), customer(5, "赵六")}, kOld);
  EXPECT_EQ(ids(store.getContentDataBaseIndex(kOld)), (std::vector<int64_t>{1, 2, 5}));
  EXPECT_EQ(logged("CustomersForm finish woring"), 1u);

  lines.clear();
  EXPECT_FALSE(
      store.replaceContent({customer(6, "孙七"), customer(3, "王五"), customer(4, "周八")}, kOld));
  EXPECT_EQ(ids(store.getContentDataBaseIndex(kOld)), (std::vector<int64_t>{1, 2, 5}));
  EXPECT_EQ(logged("CustomersForm finish woring"), 1u) << "the replace went on past its failure";
  EXPECT_EQ(logged("replace CustomersForm failed, the cached list is kept"), 1u);

  runOnCacheFile(
      "drop table oldCustomersForm;"
      "create table oldCustomersForm(customerId long,name text,pinY text)");
  lines.clear();
  EXPECT_FALSE(store.replaceContent({customer(7, "吴九")}, kOld));
  EXPECT_EQ(logged("insert CustomersForm fail error:"), 1u);
  EXPECT_EQ(store.readContent(kOld).failure, DataBaseSharedInstance::CacheFailure::kUnreadable);
}

// A list the store keeps no table for is neither read nor written: the two
// lists it does keep stay as they were.
TEST_F(CustomerCacheOpening, AListOfNoTableIsNeitherReadNorWritten) {
  ASSERT_TRUE(store.replaceContent({customer(1, "张三")}, kOld));
  constexpr int kNoTable = 7;
  store.addNewContent({customer(2, "李四")}, kNoTable);
  EXPECT_FALSE(store.replaceContent({customer(3, "王五")}, kNoTable));
  store.clearFormAllInfoWith(kNoTable);
  const auto read = store.readContent(kNoTable);
  EXPECT_TRUE(read.customers.empty());
  EXPECT_EQ(read.failure, DataBaseSharedInstance::CacheFailure::kNone) << "no failure of the cache";
  EXPECT_TRUE(store.getListContentDataBaseIndex(kNoTable).empty());
  EXPECT_EQ(ids(store.getContentDataBaseIndex(kOld)), std::vector<int64_t>{1});
  EXPECT_TRUE(store.getContentDataBaseIndex(DataBaseSharedInstance::kProspectiveCustomers).empty());
}

// Connections opened from here on, counted while it lasts.
struct OpenedConnections {
  static inline std::atomic<int> count{0};
  static int counted(sqlite3*, const char**, const sqlite3_api_routines*) {
    ++count;
    return SQLITE_OK;
  }
  OpenedConnections() {
    count = 0;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(counted));
  }
  ~OpenedConnections() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(counted)); }
};

// The book reads the cache on the main thread while its answer is written
// on another. A thread opens and sets up the cache once and keeps it for
// its reads and writes (until the file in its place is another); a read
// takes the list as it was while a write is under way, even one holding
// the file for itself, rather than waiting for it to end.
TEST_F(CustomerCacheOpening, AThreadOpensTheCacheOnceAndAReadNeverWaitsForAWrite) {
  OpenedConnections opened;
  ASSERT_TRUE(store.replaceContent({customer(1, "张三")}, kOld));
  ASSERT_EQ(ids(store.getContentDataBaseIndex(kOld)), std::vector<int64_t>{1});
  const auto outline = store.readBookOutline();
  EXPECT_EQ(store.readBookRows(outline, 0, 5).size(), 1u);
  ASSERT_TRUE(store.replaceContent({customer(2, "李四")}, kOld));
  EXPECT_EQ(opened.count, 1) << "opened and set up again by a call";

  // A write of another thread, held open with the file taken for itself.
  std::thread([&] { EXPECT_TRUE(store.replaceContent({customer(3, "王五")}, kOld)); }).join();
  EXPECT_EQ(opened.count, 2) << "the other thread's own connection";
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(cacheFile().c_str(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "begin exclusive; delete from oldCustomersForm", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  const auto read = store.readContent(kOld);
  EXPECT_EQ(read.failure, DataBaseSharedInstance::CacheFailure::kNone);
  EXPECT_EQ(ids(read.customers), std::vector<int64_t>{3}) << "the list before the write";
  EXPECT_EQ(store.readBookOutline().rows, 1u);
  sqlite3_exec(writer, "commit", nullptr, nullptr, nullptr);
  sqlite3_close(writer);
  EXPECT_TRUE(store.getContentDataBaseIndex(kOld).empty()) << "the write, once it ended";

  // Another file in its place is opened anew.
  SetUp();
  ASSERT_TRUE(store.replaceContent({customer(4, "赵六")}, kOld));
  EXPECT_EQ(ids(store.getContentDataBaseIndex(kOld)), std::vector<int64_t>{4});
  EXPECT_EQ(opened.count, 4) << "the outside writer's, and the new file's";

  // Bytes of something else put in its place while its log of writes is
  // there (another thread's connection keeps it): the log was the old
  // file's, and lends the new one none of its pages.
  std::mutex held;
  std::condition_variable turn;
  int step = 0;
  std::thread other([&] {
    EXPECT_EQ(ids(store.getContentDataBaseIndex(kOld)), std::vector<int64_t>{4});
    std::unique_lock lock(held);
    step = 1;
    turn.notify_all();
    turn.wait(lock, [&] { return step == 2; });
  });
  {
    std::unique_lock lock(held);
    turn.wait(lock, [&] { return step == 1; });
  }
  ASSERT_TRUE(std::filesystem::exists(cacheFile().string() + "-wal"));
  std::filesystem::remove(cacheFile());
  std::ofstream(cacheFile(), std::ios::binary) << std::string(8192, 'x');
  const auto damaged = store.readContent(kOld);
  EXPECT_TRUE(damaged.customers.empty());
  EXPECT_EQ(damaged.failure, DataBaseSharedInstance::CacheFailure::kUnreadable);
  {
    std::lock_guard lock(held);
    step = 2;
  }
  turn.notify_all();
  other.join();
}

}  // namespace customer_cache_opening_test
