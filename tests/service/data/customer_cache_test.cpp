#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>
#include <thread>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/background.h"
#include "service/data/data_base_shared_instance.h"
#include "service/data/sqlite_database.h"
#include "support/log_sink_guard.h"

namespace {

constexpr int kOld = DataBaseSharedInstance::kOldCustomers;
constexpr int kProspective = DataBaseSharedInstance::kProspectiveCustomers;

std::shared_ptr<Old_Prospective_CuModel> customer(int64_t id, std::optional<std::string> name) {
  auto c = Old_Prospective_CuModel::model();
  c->customerId = id;
  c->name = std::move(name);
  c->gender = "F";
  c->certiType = "1";
  c->certiCode = "310104198510160082";
  c->birthday = "1985-10-16";
  c->phone = "13800000000";
  return c;
}

std::vector<std::string> names(const ModelList<Old_Prospective_CuModel>& list) {
  std::vector<std::string> out;
  for (const auto& c : list) out.push_back(c->name.value_or("(none)"));
  return out;
}

// Runs a statement on the cache file directly, as something outside the store.
void runOnCacheFile(const std::string& sql) {
  auto file = platform::AppPaths::shared().documentsDir() / "mydataBase.sqlite3";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// From now on every SQLite connection of this process kills it, as a crash
// would, once its statements have taken `steps` steps of the engine in all:
// a crash at a point the test picks rather than one the machine's speed
// picks.
long stepsLeft = 0;
void killAfterSteps(long steps) {
  stepsLeft = steps;
  sqlite3_auto_extension(
      reinterpret_cast<void (*)()>(+[](sqlite3* db, const char**, const sqlite3_api_routines*) {
        sqlite3_progress_handler(
            db, 1,
            [](void*) {
              if (--stepsLeft <= 0) raise(SIGKILL);
              return 0;
            },
            nullptr);
        return SQLITE_OK;
      }));
}

class CustomerCache : public ::testing::Test {
 protected:
  DataBaseSharedInstance& store = DataBaseSharedInstance::sharedInstance();
};

}  // namespace

TEST_F(CustomerCache, RoundTripKeepsSevenFieldsAndStoresNoNameAsEmpty) {
  store.addNewContent({customer(9007199254740993LL, std::nullopt), customer(2, "李四")}, kOld);

  auto restored = store.getContentDataBaseIndex(kOld);
  ASSERT_EQ(restored.size(), 2u);
  EXPECT_EQ(restored[0]->customerId, 9007199254740993LL);
  EXPECT_EQ(restored[0]->name, "");  // stored as the empty text
  EXPECT_EQ(restored[1]->name, "李四");
  EXPECT_EQ(restored[1]->gender, "F");
  EXPECT_EQ(restored[1]->certiType, "1");
  EXPECT_EQ(restored[1]->certiCode, "310104198510160082");
  EXPECT_EQ(restored[1]->birthday, "1985-10-16");
  EXPECT_EQ(restored[1]->phone, "13800000000");  // the forms' pick list offers it
  EXPECT_FALSE(restored[1]->email);              // only the seven columns travel
  EXPECT_TRUE(
      std::filesystem::exists(platform::AppPaths::shared().documentsDir() / "mydataBase.sqlite3"));
}

// The names' sort keys and the mobile numbers are kept beside the names; a
// cache written before they were (six columns) still loads, without keys
// or numbers, and keeps them from its next write on.
TEST_F(CustomerCache, SortKeysTravelAndAnOldCacheWithoutThemStillLoads) {
  store.clearFormAllInfoWith(kOld);  // a write makes the file
  runOnCacheFile(
      "drop table oldCustomersForm;"
      "create table oldCustomersForm(customerId long,name text,gender text,certiType text,"
      "certiCode text,birthday text);"
      "insert into oldCustomersForm values(1,'张三','F','1','310104198510160082','1985-10-16')");
  auto old = store.getContentDataBaseIndex(kOld);
  ASSERT_EQ(old.size(), 1u);
  EXPECT_EQ(old[0]->name, "张三");
  EXPECT_EQ(old[0]->birthday, "1985-10-16");
  EXPECT_FALSE(old[0]->pinY);
  EXPECT_EQ(old[0]->phone, "");

  old[0]->pinY = "ZHANGSAN";
  ASSERT_TRUE(store.replaceContent({old[0], customer(2, "李四")}, kOld));
  auto keyed = store.getContentDataBaseIndex(kOld);
  ASSERT_EQ(keyed.size(), 2u);
  EXPECT_EQ(keyed[0]->pinY, "ZHANGSAN");
  EXPECT_FALSE(keyed[1]->pinY);  // none made yet: made when grouped
  EXPECT_EQ(keyed[1]->phone, "13800000000");
}

// A table this store cannot read (something else wrote it, without the
// columns asked for) reads as no customers and a list that cannot be
// filled, rather than ending the application; a write into it fails.
TEST_F(CustomerCache, ATableWithoutTheColumnsAskedForReadsAsNone) {
  store.clearFormAllInfoWith(kOld);  // a write makes the file
  runOnCacheFile(
      "drop table oldCustomersForm;"
      "create table oldCustomersForm(customerId long,name text,pinY text);"
      "insert into oldCustomersForm values(1,'张三','ZHANGSAN')");
  EXPECT_TRUE(store.getContentDataBaseIndex(kOld).empty());
  auto rows = store.getListContentDataBaseIndex(kOld);
  EXPECT_EQ(names(rows), std::vector<std::string>{"张三"});
  EXPECT_FALSE(store.fillContent(rows, kOld));
  // Nor can it be written: the write says so and the list stays.
  EXPECT_FALSE(store.replaceContent({customer(2, "李四")}, kOld));
  EXPECT_EQ(names(store.getListContentDataBaseIndex(kOld)), std::vector<std::string>{"张三"});
}

// With something other than a database in the file's place (a folder), the
// store reads no customers and says each write failed, and leaves the
// folder as it is.
TEST_F(CustomerCache, WithNoDatabaseInItsPlaceNothingIsReadOrWritten) {
  const auto file = platform::AppPaths::shared().documentsDir() / "mydataBase.sqlite3";
  std::filesystem::remove(file);
  std::filesystem::create_directories(file);
  EXPECT_TRUE(store.getContentDataBaseIndex(kOld).empty());
  EXPECT_TRUE(store.getListContentDataBaseIndex(kOld).empty());
  EXPECT_FALSE(store.fillContent({customer(1, "张三")}, kOld));
  EXPECT_FALSE(store.replaceContent({customer(1, "张三")}, kOld));
  store.addNewContent({customer(1, "张三")}, kOld);
  store.clearFormAllInfoWith(kOld);
  EXPECT_TRUE(std::filesystem::is_directory(file));
  EXPECT_TRUE(std::filesystem::is_empty(file));
  std::filesystem::remove(file);
}

// A long list is read in two steps: what its rows show, then the rest of
// each row into the same records; a table that changed in between fills
// what still lines up and says so.
TEST_F(CustomerCache, AListReadForItsRowsIsFilledLater) {
  auto keyed = customer(2, "李四");
  keyed->pinY = "LISI";
  store.addNewContent({customer(1, "张三"), keyed}, kOld);
  auto rows = store.getListContentDataBaseIndex(kOld);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(names(rows), (std::vector<std::string>{"张三", "李四"}));
  EXPECT_EQ(rows[1]->customerId, 2);
  EXPECT_EQ(rows[1]->pinY, "LISI");
  EXPECT_FALSE(rows[1]->certiCode);
  ASSERT_TRUE(store.fillContent(rows, kOld));
  for (const auto& row : rows) {
    EXPECT_EQ(row->gender, "F");
    EXPECT_EQ(row->certiType, "1");
    EXPECT_EQ(row->certiCode, "310104198510160082");
    EXPECT_EQ(row->birthday, "1985-10-16");
  }

  struct Change {
    const char* what;
    size_t rowsAfter;
  };
  for (const auto& change : {Change{"a row more", 3}, Change{"a row fewer", 1}}) {
    SCOPED_TRACE(change.what);
    ASSERT_TRUE(store.replaceContent({customer(1, "张三"), customer(2, "李四")}, kOld));
    auto list = store.getListContentDataBaseIndex(kOld);
    ASSERT_EQ(list.size(), 2u);
    ModelList<Old_Prospective_CuModel> now;
    for (size_t i = 0; i < change.rowsAfter; ++i) now.push_back(customer(10 + i, "王五"));
    ASSERT_TRUE(store.replaceContent(now, kOld));
    EXPECT_FALSE(store.fillContent(list, kOld));
    EXPECT_EQ(list[0]->certiCode, "310104198510160082");  // the rows that line up are given
    EXPECT_EQ(list[1]->certiCode.has_value(), change.rowsAfter > 1);
  }
  EXPECT_FALSE(store.fillContent({}, 114));
  EXPECT_TRUE(store.getListContentDataBaseIndex(114).empty());
}

namespace {

// The rows of the table's packed list, -1 when it has none.
int64_t packedRows(const char* table) {
  auto db = SqliteDatabase::open(platform::AppPaths::shared().documentsDir() / "mydataBase.sqlite3",
                                 false);
  auto count = db ? db->prepare(std::string("select rowsCount from packedListsForm where form='") +
                                table + "'")
                  : nullptr;
  return count && count->step() == SQLITE_ROW ? count->columnInt64(0) : -1;
}

}  // namespace

// A replaced list is also kept packed, and the book opens on that: what its
// rows show in one read. A packed list that does not match its rows (cut
// short, longer, not a packed list, of another count, or a row written past
// it) is passed over for the rows; every other write drops it.
TEST_F(CustomerCache, TheListIsReadPackedOnlyWhileItMatchesItsRows) {
  auto keyed = customer(1, "张三");
  keyed->pinY = "ZHANGSAN";
  const ModelList<Old_Prospective_CuModel> list = {
      keyed, customer(-9007199254740993LL, std::nullopt), nullptr,
      customer(std::numeric_limits<int64_t>::max(), std::string("O'Brien\0& 孙八", 16))};
  struct Change {
    const char* what;
    const char* sql;
  };
  const Change changes[] = {
      {"as written", ""},
      {"cut short", "update packedListsForm set packed = substr(packed, 1, length(packed) - 1)"},
      {"longer", "update packedListsForm set packed = packed || x'00'"},
      {"not a packed list", "update packedListsForm set packed = x'434c310a00'"},
      {"of another count", "update packedListsForm set rowsCount = 2"},
      {"a row written past it",
       "insert into oldCustomersForm(customerId,name,pinY) values(4,'李四','LISI')"},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.what);
    ASSERT_TRUE(store.replaceContent(list, kOld));
    EXPECT_EQ(packedRows("oldCustomersForm"), 3);
    if (*change.sql) runOnCacheFile(change.sql);
    const auto rows = store.getContentDataBaseIndex(kOld);
    const auto read = store.getListContentDataBaseIndex(kOld);
    ASSERT_EQ(read.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(read[i]->customerId, rows[i]->customerId) << i;
      EXPECT_EQ(read[i]->name, rows[i]->name) << i;
      EXPECT_EQ(read[i]->pinY, rows[i]->pinY) << i;
      EXPECT_FALSE(read[i]->certiCode) << i;
    }
    EXPECT_EQ(read.size(), *change.sql == 'i' ? 4u : 3u);
    EXPECT_TRUE(store.fillContent(read, kOld));
  }
  // Any other write drops it; the other list's stays.
  ASSERT_TRUE(store.replaceContent(list, kProspective));
  for (const char* write : {"added to", "cleared"}) {
    SCOPED_TRACE(write);
    ASSERT_TRUE(store.replaceContent(list, kOld));
    if (*write == 'a')
      store.addNewContent({customer(5, "王五")}, kOld);
    else
      store.clearFormAllInfoWith(kOld);
    EXPECT_EQ(packedRows("oldCustomersForm"), -1);
    EXPECT_EQ(names(store.getListContentDataBaseIndex(kOld)),
              names(store.getContentDataBaseIndex(kOld)));
  }
  EXPECT_EQ(packedRows("prospectivesForm"), 3);
}

namespace {

// The SQLite engine's steps (its program's instructions) that the store's
// connection takes while a call runs: the work a read costs, whatever the
// machine's speed. The store keeps its connection, so the cache is made
// anew, its connection with it, once the counter is there.
std::atomic<long> engineSteps{0};
int countStep(void*) {
  ++engineSteps;
  return 0;
}
int countSteps(sqlite3* db, const char**, const sqlite3_api_routines*) {
  sqlite3_progress_handler(db, 1, countStep, nullptr);
  return SQLITE_OK;
}
struct EngineSteps {
  EngineSteps() {
    const auto file = platform::AppPaths::shared().documentsDir() / "mydataBase.sqlite3";
    for (const char* ending : {"", "-journal", "-wal", "-shm"})
      std::filesystem::remove(file.string() + ending);
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(countSteps));
  }
  ~EngineSteps() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(countSteps)); }
  template <class F>
  long of(F fn) {
    engineSteps = 0;
    fn();
    return engineSteps;
  }
};

}  // namespace

// A long list kept packed opens on one read of it: a small part of the
// engine's work of reading it row by row, for the same list.
TEST_F(CustomerCache, ALongListKeptPackedOpensOnOneReadOfIt) {
  EngineSteps steps;
  ModelList<Old_Prospective_CuModel> list;
  for (int i = 0; i < 2000; ++i) list.push_back(customer(i, "客户" + std::to_string(i)));
  ASSERT_TRUE(store.replaceContent(list, kOld));
  ModelList<Old_Prospective_CuModel> packed, byRows;
  const long packedSteps = steps.of([&] { packed = store.getListContentDataBaseIndex(kOld); });
  runOnCacheFile("delete from packedListsForm");
  const long rowSteps = steps.of([&] { byRows = store.getListContentDataBaseIndex(kOld); });
  EXPECT_EQ(names(packed), names(byRows));
  EXPECT_EQ(packed.size(), 2000u);
  EXPECT_LT(packedSteps * 10, rowSteps)
      << packedSteps << " steps packed, " << rowSteps << " row by row";
}

// The book's order over both lists, read a window at a time: the names
// with a lettered key A to Z (an old customer before a prospect of the same
// key), then the rest, the old customers first; a row without a name is
// left out. Every window, across the two parts and past the end, is the
// same slice of that order, and a walk visits it whole.
TEST_F(CustomerCache, TheBookReadsBothListsInItsOrderAWindowAtATime) {
  auto keyed = [](int64_t id, std::optional<std::string> name, const char* key) {
    auto c = customer(id, std::move(name));
    if (*key) c->pinY = key;
    return c;
  };
  // Each list's rows placed so that an order by row before list shows.
  ASSERT_TRUE(store.replaceContent(
      {keyed(1, "李", "LI"), keyed(2, "王芳", "WANG FANG"), keyed(3, std::nullopt, "A"),
       keyed(4, "张", "ZHANG"), keyed(5, "1号", "")},
      kOld));
  ASSERT_TRUE(store.replaceContent({keyed(6, "王二", "WANG FANG"), keyed(7, "2号", ""),
                                    keyed(8, "林", "LIN"), keyed(9, "3号", "#3")},
                                   kProspective));
  const std::vector<std::string> order = {"李", "林", "王芳", "王二", "张", "1号", "2号", "3号"};
  const auto outline = store.readBookOutline();
  ASSERT_EQ(outline.failure, DataBaseSharedInstance::CacheFailure::kNone);
  EXPECT_EQ(outline.rows, order.size());
  EXPECT_EQ(outline.lettered, 5u);
  EXPECT_EQ(outline.sections,
            (std::vector<std::pair<char, size_t>>{{'L', 0}, {'W', 2}, {'Z', 4}, {'#', 5}}));
  for (size_t first = 0; first <= order.size() + 1; ++first)
    for (size_t count = 1; count <= 4; ++count) {
      SCOPED_TRACE(std::to_string(first) + "+" + std::to_string(count));
      std::vector<std::string> read;
      for (const auto& entry : store.readBookRows(outline, first, count))
        read.push_back(entry.customer->name.value_or(""));
      const size_t from = std::min(first, order.size());
      EXPECT_EQ(read,
                std::vector<std::string>(order.begin() + from,
                                         order.begin() + std::min(from + count, order.size())));
    }
  // A row read again by its place, as a search's hit is.
  const auto third = store.readBookRows(outline, 2, 1);
  ASSERT_EQ(third.size(), 1u);
  EXPECT_EQ(store.readBookRow(third[0].row)->name, "王芳");
  std::vector<std::string> walked;
  EXPECT_TRUE(store.walkBook(
      [&](DataBaseSharedInstance::BookRow row, const std::string& name, const std::string& mobile) {
        EXPECT_EQ(mobile, "13800000000");
        EXPECT_EQ(store.readBookRow(row)->name, name);
        walked.push_back(name);
        return true;
      }));
  EXPECT_EQ(walked, order);
}

// A window deep in a long book is read by its rows' keys from the place
// the outline marked before it, over the lists' indexes: the engine steps
// through as many rows for the last window of 100,000 as for the first (an
// offset steps through every row before it), and as many inside a run of
// rows sharing one key, or past the A to Z part. Each window is the slice
// of the book's order it names.
TEST_F(CustomerCache, AWindowDeepInALongBookCostsWhatTheFirstDoes) {
  EngineSteps engine;
  constexpr int kRows = 100000;
  constexpr int kUnkeyed = 100;  // the prospects' last rows, after the A to Z part
  struct Row {
    std::string key;
    int flag;
    int place;  // in its list
    std::string name;
  };
  std::vector<Row> order;
  ModelList<Old_Prospective_CuModel> lists[2];
  char key[32];
  for (int i = 0; i < kRows; ++i) {
    const int list = i < 60000 ? 0 : 1;
    // A third of the old customers share one key; the rest run A to Z.
    if (i >= kRows - kUnkeyed)
      key[0] = '\0';
    else if (list == 0 && i % 3 == 0)
      std::snprintf(key, sizeof key, "WANG FANG");
    else
      std::snprintf(key, sizeof key, "%c KE HU %06d", 'A' + i % 26, i);
    auto c = customer(i, "客户" + std::to_string(i));
    if (key[0]) c->pinY = key;
    order.push_back(
        {key, list ? kProspective : kOld, static_cast<int>(lists[list].size()), *c->name});
    lists[list].push_back(std::move(c));
  }
  ASSERT_TRUE(store.replaceContent(lists[0], kOld));
  ASSERT_TRUE(store.replaceContent(lists[1], kProspective));
  std::stable_sort(order.begin(), order.end(), [](const Row& a, const Row& b) {
    const bool al = !a.key.empty(), bl = !b.key.empty();
    if (al != bl) return al;
    if (al && a.key != b.key) return a.key < b.key;
    return std::pair(a.flag, a.place) < std::pair(b.flag, b.place);
  });
  const auto outline = store.readBookOutline();
  ASSERT_EQ(outline.rows, static_cast<size_t>(kRows));
  ASSERT_EQ(outline.lettered, static_cast<size_t>(kRows - kUnkeyed));
  const auto w =
      std::find_if(order.begin(), order.end(), [](const Row& r) { return r.key == "WANG FANG"; }) -
      order.begin();
  constexpr size_t kWindow = DataBaseSharedInstance::kBookMarkRows;
  auto windowSteps = [&](size_t first) {
    std::vector<DataBaseSharedInstance::BookEntry> read;
    const long steps = engine.of([&] { read = store.readBookRows(outline, first, kWindow); });
    std::vector<std::string> names, expected;
    for (const auto& entry : read) names.push_back(entry.customer->name.value_or(""));
    for (size_t i = first; i < std::min(order.size(), first + kWindow); ++i)
      expected.push_back(order[i].name);
    EXPECT_EQ(names, expected) << "the window from " << first;
    return steps;
  };
  const long start = windowSteps(0);
  const struct {
    const char* where;
    size_t first;
  } deep[] = {
      {"at the end, past the A to Z part", kRows - kWindow},
      {"across the end of the A to Z part", kRows - kUnkeyed - kWindow / 2},
      {"inside a run of one key", static_cast<size_t>(w) + 200 * kWindow + 7},
      {"the last of the A to Z part", kRows - kUnkeyed - kWindow},
  };
  for (const auto& d : deep) {
    SCOPED_TRACE(d.where);
    const long steps = windowSteps(d.first);
    EXPECT_LT(steps, 3 * start) << steps << " steps, " << start << " for the first window";
  }
}

TEST_F(CustomerCache, TheTwoListsAreKeptApart) {
  store.addNewContent({customer(1, "张三"), customer(1, "张三")}, kOld);
  store.addNewContent({customer(3, "王五")}, kProspective);
  EXPECT_EQ(names(store.getContentDataBaseIndex(kOld)), (std::vector<std::string>{"张三", "张三"}));

  store.clearFormAllInfoWith(kOld);
  EXPECT_TRUE(store.getContentDataBaseIndex(kOld).empty());
  EXPECT_EQ(names(store.getContentDataBaseIndex(kProspective)), std::vector<std::string>{"王五"});

  // Any other flag touches no table.
  store.addNewContent({customer(4, "赵六")}, 114);
  store.clearFormAllInfoWith(114);
  EXPECT_TRUE(store.getContentDataBaseIndex(114).empty());
  EXPECT_EQ(store.getContentDataBaseIndex(kProspective).size(), 1u);
}

TEST_F(CustomerCache, ReplaceSwapsTheWholeList) {
  store.addNewContent({customer(1, "张三"), customer(2, "李四")}, kProspective);
  ASSERT_TRUE(
      store.replaceContent({customer(5, "钱七"), customer(6, "O'Brien & 孙八")}, kProspective));
  EXPECT_EQ(names(store.getContentDataBaseIndex(kProspective)),
            (std::vector<std::string>{"钱七", "O'Brien & 孙八"}));
  EXPECT_FALSE(store.replaceContent({customer(7, "周九")}, 114));
}

TEST_F(CustomerCache, FailedReplaceLeavesTheOldList) {
  store.replaceContent({customer(1, "张三"), customer(2, "李四")}, kOld);
  // The file refuses one of the new rows halfway through the list.
  runOnCacheFile(
      "create trigger refuse before insert on oldCustomersForm when new.name = 'refused' "
      "begin select raise(abort, 'refused'); end");

  EXPECT_FALSE(store.replaceContent(
      {customer(5, "钱七"), customer(6, "refused"), customer(7, "周九")}, kOld));
  EXPECT_EQ(names(store.getContentDataBaseIndex(kOld)), (std::vector<std::string>{"张三", "李四"}));

  // Adding keeps the rows that could be written.
  store.addNewContent({customer(8, "吴十"), customer(6, "refused"), customer(9, "郑一")}, kOld);
  EXPECT_EQ(names(store.getContentDataBaseIndex(kOld)),
            (std::vector<std::string>{"张三", "李四", "吴十", "郑一"}));
}

// A clear is one write: one the file refuses halfway (its packed list
// cannot go) leaves the whole list, rows and packed list, and the log says
// it failed; once the file lets it, the list is gone and the log says so.
TEST_F(CustomerCache, AClearIsWholeOrNotAtAllAndTheLogSaysWhich) {
  const std::vector<std::string> both{"张三", "李四"};
  ASSERT_TRUE(store.replaceContent({customer(1, "张三"), customer(2, "李四")}, kOld));
  runOnCacheFile(
      "create trigger kept before delete on packedListsForm begin select raise(abort, 'kept'); "
      "end");
  std::vector<std::string> lines;
  testsupport::LogSinkGuard sink([&lines](const std::string& line) { lines.push_back(line); });
  auto logged = [&lines](const char* text) {
    return std::any_of(lines.begin(), lines.end(), [text](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  };
  store.clearFormAllInfoWith(kOld);
  EXPECT_EQ(names(store.getContentDataBaseIndex(kOld)), both);
  EXPECT_EQ(names(store.getListContentDataBaseIndex(kOld)), both);
  EXPECT_EQ(packedRows("oldCustomersForm"), 2);
  EXPECT_TRUE(logged("delete CustomersForm fail"));
  EXPECT_FALSE(logged("delete CustomersForm success"));

  lines.clear();
  runOnCacheFile("drop trigger kept");
  store.clearFormAllInfoWith(kOld);
  EXPECT_TRUE(store.getContentDataBaseIndex(kOld).empty());
  EXPECT_TRUE(store.getListContentDataBaseIndex(kOld).empty());
  EXPECT_TRUE(logged("delete CustomersForm success"));
  EXPECT_FALSE(logged("delete CustomersForm fail"));
}

namespace {

unsigned modeOf(const std::filesystem::path& file) {
  return static_cast<unsigned>(std::filesystem::status(file).permissions()) & 0777u;
}

}  // namespace

// Databases hold identity numbers and phones: a new one is its owner's
// alone, and one an earlier build left readable is tightened when opened.
// A write of the book asked for once the process's end has begun is not
// begun (the end waits only for writes begun before it): it says it failed,
// and the book on disk is the one written before.
TEST_F(CustomerCache, ABookWriteAskedForAfterTheEndBeganIsNotBegun) {
  ASSERT_TRUE(store.replaceContent({customer(1, "张三"), customer(2, "李四")}, kOld));
  std::vector<std::string> lines;
  testsupport::LogSinkGuard sink([&lines](const std::string& line) { lines.push_back(line); });
  platform::beginProcessEnd();
  const bool written = store.replaceContent({customer(3, "王五")}, kOld);
  const int inProgress = platform::storeWritesInProgress();
  platform::beginProcessWork();
  sink.end();
  EXPECT_FALSE(written) << "a write began after the end";
  EXPECT_EQ(lines, std::vector<std::string>{"CustomersForm not written: the application ends"});
  EXPECT_EQ(inProgress, 0);
  EXPECT_EQ(names(store.getContentDataBaseIndex(kOld)), (std::vector<std::string>{"张三", "李四"}));
}

TEST(SqliteDatabaseTest, DatabasesAreTheOwnersAlone) {
  const auto dir = platform::AppPaths::shared().documentsDir() / "modes";
  std::filesystem::create_directories(dir);
  const auto fresh = dir / "fresh.sqlite";
  std::filesystem::remove(fresh);
  auto db = SqliteDatabase::open(fresh, true);
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->execute("create table t(x text)"));
  EXPECT_EQ(modeOf(fresh), 0600u);

  const auto old = dir / "old.sqlite";
  std::filesystem::remove(old);
  SqliteDatabase::open(old, true).reset();
  std::filesystem::permissions(old, std::filesystem::perms(0644));
  ASSERT_EQ(modeOf(old), 0644u);
  ASSERT_TRUE(SqliteDatabase::open(old, false));
  EXPECT_EQ(modeOf(old), 0600u);
}

// SQL that names a file (ATTACH, VACUUM INTO) reaches none: the statement
// fails and nothing is made or written by that name, on a connection of the
// application or of a caller keeping its own statements; the database goes
// on serving.
TEST(SqliteDatabaseTest, SqlThatNamesAFileReachesNone) {
  const auto dir = platform::AppPaths::shared().documentsDir() / "named-by-sql";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto db = SqliteDatabase::open(dir / "own.sqlite", true);
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->execute("create table t(x text); insert into t values('kept')"));
  const auto other = dir / "other.sqlite";
  SqliteDatabase::open(other, true).reset();
  const std::string made = (dir / "made.sqlite").string();
  const std::string statements[] = {
      "ATTACH DATABASE '" + made + "' AS x",
      "attach '" + other.string() + "' as y",
      "VACUUM INTO '" + made + "'",
      "vacuum main into '" + made + "'",
  };
  for (const auto& sql : statements) {
    SCOPED_TRACE(sql);
    EXPECT_FALSE(db->execute(sql));
    EXPECT_FALSE(db->prepare(sql) && db->prepare(sql)->step() == SQLITE_DONE);
    char* error = nullptr;
    EXPECT_NE(sqlite3_exec(db->handle(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK);
    sqlite3_free(error);
    EXPECT_FALSE(std::filesystem::exists(made));
  }
  auto count = db->prepare("select count(*) from pragma_database_list");
  ASSERT_TRUE(count && count->step() == SQLITE_ROW);
  EXPECT_EQ(count->columnInt64(0), 1) << "a database was attached";
  auto row = db->prepare("select x from t");
  ASSERT_TRUE(row && row->step() == SQLITE_ROW);
  EXPECT_EQ(row->columnText(0), "kept");
}

// A database's name that leads to no regular file (a FIFO nobody writes,
// a device, a folder) is refused at once and left as it is, whether it is
// to be made or only opened.
TEST(SqliteDatabaseTest, WhatIsNotARegularFileIsRefusedAndLeftAsItIs) {
  const auto dir = platform::AppPaths::shared().documentsDir() / "not-files";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  ASSERT_EQ(::mkfifo((dir / "fifo.sqlite").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero.sqlite");
  std::filesystem::create_directory(dir / "folder.sqlite");
  for (const char* name : {"fifo.sqlite", "zero.sqlite", "folder.sqlite"}) {
    SCOPED_TRACE(name);
    const auto file = dir / name;
    const auto kind = std::filesystem::symlink_status(file).type();
    for (bool create : {false, true}) EXPECT_FALSE(SqliteDatabase::open(file, create));
    EXPECT_EQ(std::filesystem::symlink_status(file).type(), kind);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "fifo.sqlite-journal"));
}

// The process ends at any moment of a rewrite (killed outright, the hardest
// way to quit): the cache afterwards holds one whole list, the old or the
// new, never a part of either.
TEST_F(CustomerCache, AProcessKilledDuringARewriteLeavesOneWholeList) {
  constexpr int kCount = 400;
  ModelList<Old_Prospective_CuModel> first, second;
  for (int i = 0; i < kCount; ++i) {
    first.push_back(customer(i, "甲" + std::to_string(i)));
    second.push_back(customer(10000 + i, "乙" + std::to_string(i)));
  }
  ASSERT_TRUE(store.replaceContent(first, kOld));
  // The child is killed after so many steps of SQLite's engine: early in the
  // first rewrite, later in it, and in later rewrites.
  for (long steps : {1L, 300L, 3000L, 30000L, 120000L}) {
    SCOPED_TRACE(steps);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      killAfterSteps(steps);
      // Rewrites until it is killed, one list and then the other.
      for (int round = 0;; ++round) store.replaceContent(round % 2 ? first : second, kOld);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    const auto kept = store.getContentDataBaseIndex(kOld);
    ASSERT_EQ(kept.size(), size_t(kCount));
    const int64_t base = kept.front()->customerId;
    ASSERT_TRUE(base == 0 || base == 10000);
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(kept[i]->customerId, base + i);
  }
}

namespace {

// A write held part-way: from now on every SQLite connection of this
// process stops, once it has changed `rows` rows, inside the statement it
// runs until the gate is opened (its transaction open, part of its rows
// written). For a child process that quits meanwhile.
struct WriteGate {
  std::mutex mutex;
  std::condition_variable changed;
  int rows = 0;
  bool held = false;
  bool open = false;

  void holdAt(int rowsChanged) {
    rows = rowsChanged;
    sqlite3_auto_extension(
        reinterpret_cast<void (*)()>(+[](sqlite3* db, const char**, const sqlite3_api_routines*) {
          sqlite3_progress_handler(db, 100, &WriteGate::step, db);
          return SQLITE_OK;
        }));
  }
  static int step(void* db) {
    auto& gate = shared();
    if (sqlite3_total_changes(static_cast<sqlite3*>(db)) < gate.rows) return 0;
    std::unique_lock lock(gate.mutex);
    gate.held = true;
    gate.changed.notify_all();
    gate.changed.wait(lock, [&gate] { return gate.open; });
    return 0;
  }
  bool waitUntilHeld() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::minutes(5), [this] { return held; });
  }
  void letOn() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
  static WriteGate& shared() {
    static auto* gate = new WriteGate;
    return *gate;
  }
};

std::vector<int64_t> idsOf(const ModelList<Old_Prospective_CuModel>& list) {
  std::vector<int64_t> ids;
  for (const auto& c : list) ids.push_back(c->customerId);
  return ids;
}

}  // namespace

// Quitting while a book of 100,000 customers is written off the main thread
// (held half-way through its rows, its transaction open), in a process of
// its own that ends as the application ends (the end of the process's work,
// then the process exits under whatever it let go). An end that waits for
// the write, which goes on only once the end waits for it, leaves the new
// book whole; an end whose bound passes first lets the write go, and the
// next start reads the old book whole. Both of its reads find one whole
// book: all the rows, and the list the book opens on.
TEST_F(CustomerCache, QuittingDuringTheWriteOfALongBookLeavesOneWholeBook) {
  constexpr int kOldCount = 1000;
  constexpr int kNewCount = 100000;
  ModelList<Old_Prospective_CuModel> old, fresh;
  for (int i = 0; i < kOldCount; ++i) old.push_back(customer(i, "甲" + std::to_string(i)));
  for (int i = 0; i < kNewCount; ++i) {
    fresh.push_back(customer(200000 + i, "乙" + std::to_string(i)));
    fresh.back()->pinY = "YI" + std::to_string(i);
  }
  struct Row {
    const char* what;
    bool letOnWhenTheEndWaits;
    double storeSeconds;  // the end's bound for store writes
    const ModelList<Old_Prospective_CuModel>* kept;
  };
  for (const Row& row : {Row{"the end waits for the write", true, 600, &fresh},
                         Row{"the write outlasts the end", false, 0.6, &old}}) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(store.replaceContent(old, kOld));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::beginProcessWork();
      auto& gate = WriteGate::shared();
      gate.holdAt(kNewCount / 2);
      platform::runInBackground([&fresh, this] { store.replaceContent(fresh, kOld); });
      if (!gate.waitUntilHeld()) _exit(3);
      std::atomic<bool> ended{false};
      if (row.letOnWhenTheEndWaits) {
        std::thread([&gate, &ended] {
          while (!platform::processEndWaitsForStoreWrites() && !ended) std::this_thread::yield();
          if (!ended) gate.letOn();
        }).detach();
      }
      platform::endProcessWork(row.storeSeconds, 0.05);
      ended = true;
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const auto expected = idsOf(*row.kept);
    const auto rows = store.getContentDataBaseIndex(kOld);
    EXPECT_EQ(rows.size(), expected.size());
    EXPECT_TRUE(idsOf(rows) == expected) << "the rows are not the whole book";
    const auto list = store.getListContentDataBaseIndex(kOld);
    EXPECT_EQ(list.size(), expected.size());
    EXPECT_TRUE(idsOf(list) == expected) << "the list is not the whole book";
    if (!list.empty()) {
      EXPECT_EQ(list.back()->name, row.kept->back()->name);
    }
  }
}
