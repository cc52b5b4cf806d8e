// The customer book of the largest real size: the answer is read, turned
// into rows, grouped and cached on the answer reader's thread, and the
// main loop only shows the result.
#include <pthread.h>
#include <sqlite3.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <future>
#include <mutex>

#include "customers/customer_book_list.h"
#include "customers/customer_fixture.h"
#include "customers/revision_my_customer_controller.h"
#include "kit/net_activity.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/background.h"
#include "platform/foundation/limit_settings.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/work_in_flight.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"
#include "service/data/data_base_shared_instance.h"
#include "service/request/answer_worker.h"
#include "support/heap_watch.h"

namespace customertest {
namespace {

using Book = Revision_MyCustomerController;

// The main thread's CPU time while the book loads stays under this share of
// the reader's.
constexpr double kMainShareBound = 300;

// Holds the answer reader's thread until opened (at the latest when it goes):
// answers that come meanwhile wait to be read. The reader may still be at
// earlier work (freeing a long answer read before): the gate holds it only
// once it has taken the gate, and until then the gate itself is what waits
// to be read.
class ReaderGate {
 public:
  ReaderGate() {
    auto opened = opened_.get_future().share();
    auto taken = std::make_shared<std::promise<void>>();
    auto held = taken->get_future();
    readAnswerOffMainThread(
        [opened, taken] {
          taken->set_value();
          opened.wait();
          return AnswerReading{};
        },
        [](AnswerReading&) {});
    holds_ = held.wait_for(std::chrono::seconds(300)) == std::future_status::ready;
  }
  ~ReaderGate() { open(); }
  // Whether the reader is held here (it took the gate).
  bool holds() const { return holds_; }
  void open() {
    if (!std::exchange(open_, true)) opened_.set_value();
  }

 private:
  std::promise<void> opened_;
  bool open_ = false;
  bool holds_ = false;
};

// The book's old customers as agentsim makes them up: real-shaped rows
// (about 370 bytes of text each), all in one answer.
class LongBookTest : public CustomerScreenTest {
 protected:
  // agentsim, under the sanitizers, takes longer than a screen test's
  // request time-out to write 100,000 customers.
  void SetUp() override {
    CustomerScreenTest::SetUp();
    auto& settings = platform::Settings::shared();
    timeoutBefore_ = settings.text(platform::setting::kRequestTimeout);
    deadlineBefore_ = settings.text(platform::setting::kRequestDeadline);
    settings.set(platform::setting::kRequestTimeout, "300");
    settings.set(platform::setting::kRequestDeadline, "300");
  }
  void TearDown() override {
    auto& settings = platform::Settings::shared();
    settings.set(platform::setting::kRequestTimeout, timeoutBefore_);
    settings.set(platform::setting::kRequestDeadline, deadlineBefore_);
    platform::beginProcessWork();  // a test that ended the run half-way
    CustomerScreenTest::TearDown();
  }
  static void scriptBook(size_t customers) {
    ASSERT_TRUE(sim().setList({{"serviceCode", "5074"},
                               {"listKey", "customerList"},
                               {"pageSize", customers},
                               {"totalCount", customers},
                               {"rowShape", "customer"}}));
  }
  static size_t cachedCount() {
    return DataBaseSharedInstance::sharedInstance()
        .getListContentDataBaseIndex(DataBaseSharedInstance::kOldCustomers)
        .size();
  }
  std::string timeoutBefore_, deadlineBefore_;
  // A ceiling, not a bound: the reader takes about 90 s under the sanitizers
  // on an idle machine and longer on a loaded one, so it gets the request
  // deadline's 300 s before the test gives up.
  void waitForReader() {
    ASSERT_TRUE(waitFor(
        [] { return answersWaitingToBeRead() == 0 && platform::workInFlight() == 0; }, 300));
    waitForAnswers();
  }
};

// 100,000 customers (6.5 MB on the wire, 37 MB of text) load, are grouped
// and cached; the main thread makes, orders, transliterates, reads from the
// cache and writes to it none of their records (the work is counted on the
// thread that does it, record by record, wherever it is done).
TEST_F(LongBookTest, AHundredThousandCustomersLoadWithoutHoldingTheMainLoop) {
  constexpr size_t kCustomers = 100000;
  scriptBook(kCustomers);
  const CustomerBookWork before = customerBookWorkOnThisThread();
  std::shared_ptr<Book> book;
  {
    ReaderGate gate;
    ASSERT_TRUE(gate.holds());
    book = openScreen<Book>("Revision_MyCustomerController");
    ASSERT_TRUE(book);
    // Held at the reader, the answer has shown nothing and cached nothing.
    ASSERT_TRUE(waitFor([] { return answersWaitingToBeRead() == 1; }, 300));
    driver.settle();
    EXPECT_TRUE(book->oldCustomerT()->listDataArr.empty());
    EXPECT_EQ(cachedCount(), 0u);
  }
  waitForReader();
  // Taken before the test reads the cache on this thread itself.
  const CustomerBookWork after = customerBookWorkOnThisThread();
  const struct {
    const char* what;
    uint64_t done;
  } onMainThread[] = {
      {"records made", after.made - before.made},
      {"names ordered", after.ordered - before.ordered},
      {"names transliterated", after.transliterated - before.transliterated},
      {"cache rows read", after.cacheRowsRead - before.cacheRowsRead},
      {"cache rows written", after.cacheRowsWritten - before.cacheRowsWritten},
  };
  for (const auto& work : onMainThread)
    EXPECT_EQ(work.done, 0u) << work.what << " on the main thread";
  EXPECT_EQ(sent("5074"), 1u);
  const auto table = book->oldCustomerT();
  ASSERT_EQ(table->listDataArr.size(), kCustomers);
  size_t sectioned = 0;
  for (const auto& [letter, rows] : table->listDataDic) sectioned += rows.size();
  EXPECT_EQ(sectioned, kCustomers);
  EXPECT_EQ(table->indexArr.front(), "C");
  ASSERT_TRUE(table->listDataDic.count("S"));
  EXPECT_EQ(table->listDataDic.at("S").front()->name->rfind("单", 0), 0u) << "单 reads Shan";
  EXPECT_EQ(cachedCount(), kCustomers);
  EXPECT_TRUE(alertMessages().empty());
}

// CPU time a thread has used so far, in seconds.
double cpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The main thread's own CPU time while 100,000 customers load, against the
// reader's: any pass over the rows on the main thread, by whatever key or
// function, shows in it. The main thread waits outside its loop while the
// reader works, which costs it nothing; its share is what it spends from
// the reading's start until the rows are shown: the result handed over,
// and the book laid out and settled with them (a pass put off to a later
// turn of the loop counts too).
TEST_F(LongBookTest, TheMainThreadSpendsAFractionOfTheReadersTimeOnAHundredThousandCustomers) {
  constexpr size_t kCustomers = 100000;
  scriptBook(kCustomers);
  // The reader held until opened, so that the book's answer waits for it.
  std::promise<void> open;
  auto opened = open.get_future().share();
  auto took = std::make_shared<std::promise<void>>();
  auto taken = took->get_future();
  readAnswerOffMainThread(
      [opened, took] {
        took->set_value();
        opened.wait();
        return AnswerReading{};
      },
      [](AnswerReading&) {});
  ASSERT_EQ(taken.wait_for(std::chrono::seconds(300)), std::future_status::ready);
  auto book = openScreen<Book>("Revision_MyCustomerController");
  ASSERT_TRUE(book);
  ASSERT_TRUE(waitFor([] { return answersWaitingToBeRead() == 1; }, 300));
  driver.settle();
  // Read after the book's answer, on the thread that read it: once it runs,
  // the book's reading is done, and that thread's CPU time so far is (at
  // least) what the reading took.
  auto readerSpent = std::make_shared<double>(0);
  auto marked = std::make_shared<std::promise<void>>();
  auto bookRead = marked->get_future();
  readAnswerOffMainThread(
      [marked, readerSpent] {
        clockid_t clock{};
        pthread_getcpuclockid(pthread_self(), &clock);
        *readerSpent = cpuSeconds(clock);
        marked->set_value();
        return AnswerReading{};
      },
      [](AnswerReading&) {});
  const double mainBefore = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  open.set_value();
  ASSERT_EQ(bookRead.wait_for(std::chrono::seconds(300)), std::future_status::ready);
  waitForReader();
  driver.settle();
  const double mainSpent = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainBefore;
  ASSERT_EQ(book->oldCustomerT()->listDataArr.size(), kCustomers);
  RecordProperty("mainMilliseconds", static_cast<int>(mainSpent * 1000));
  RecordProperty("readerMilliseconds", static_cast<int>(*readerSpent * 1000));
  EXPECT_LT(mainSpent, *readerSpent / kMainShareBound)
      << "main " << mainSpent << " s, reader " << *readerSpent << " s";
}

// Quitting while the book's answer is read: the reading stops at its first
// customer once the application's end has begun (the reader holds the
// answer until then), nothing is cached and nothing said; a later run
// reads it whole.
TEST_F(LongBookTest, QuittingWhileTheBookIsReadReadsNoMoreCustomers) {
  constexpr size_t kCustomers = 500;
  scriptBook(kCustomers);
  waitForReader();  // nothing else is read meanwhile
  DataBaseSharedInstance::sharedInstance().clearFormAllInfoWith(
      DataBaseSharedInstance::kOldCustomers);
  const uint64_t before = customerRecordsReadInProcess();
  {
    ReaderGate gate;
    ASSERT_TRUE(gate.holds());
    auto book = openScreen<Book>("Revision_MyCustomerController");
    ASSERT_TRUE(book);
    ASSERT_TRUE(waitFor([] { return answersWaitingToBeRead() == 1; }, 300));
    platform::beginProcessEnd();
  }
  waitForReader();
  EXPECT_EQ(customerRecordsReadInProcess() - before, 0u);
  EXPECT_EQ(cachedCount(), 0u);
  EXPECT_TRUE(alertMessages().empty()) << "a reading stopped by the end is no failure";
  stack()->popViewControllerAnimated(false);
  driver.settle();

  platform::beginProcessWork();
  auto book = openScreen<Book>("Revision_MyCustomerController");
  ASSERT_TRUE(book);
  waitForReader();
  EXPECT_EQ(customerRecordsReadInProcess() - before, kCustomers);
  EXPECT_EQ(cachedCount(), kCustomers);
}

// What the server answered is kept once its answer has come, whether the
// book is still open or not; a list answered before the cache was cleared
// (as a sign-out clears it) is never written after it.
TEST_F(LongBookTest, AnAnswerReadAfterTheBookLeftIsCachedUnlessTheCacheWasClearedSince) {
  constexpr size_t kCustomers = 3000;
  scriptBook(kCustomers);
  struct Row {
    const char* name;
    bool clear;
    size_t cached;
  };
  for (const Row& row : {Row{"Left", false, kCustomers}, Row{"LeftAndCleared", true, 0}}) {
    SCOPED_TRACE(row.name);
    auto& cache = DataBaseSharedInstance::sharedInstance();
    cache.clearFormAllInfoWith(DataBaseSharedInstance::kOldCustomers);
    std::weak_ptr<Book> left;
    {
      ReaderGate gate;
      ASSERT_TRUE(gate.holds());
      ASSERT_TRUE(gate.holds());
      auto book = openScreen<Book>("Revision_MyCustomerController");
      ASSERT_TRUE(book);
      left = book;
      ASSERT_TRUE(waitFor([] { return answersWaitingToBeRead() == 1; }, 300));
      stack()->popViewControllerAnimated(false);
      driver.settle();
      if (row.clear) cache.clearFormAllInfoWith(DataBaseSharedInstance::kOldCustomers);
      EXPECT_TRUE(book->oldCustomerT()->listDataArr.empty());
    }
    waitForReader();
    EXPECT_TRUE(left.expired()) << "the book is freed";
    EXPECT_EQ(cachedCount(), row.cached);
    EXPECT_TRUE(alertMessages().empty());
  }
}

// Holds every SQLite statement run off the main thread, on the connections
// opened from its making on, until it is opened (at the latest when it
// goes): the book's index build, where nothing else reads the cache off it.
class BuildGate {
 public:
  BuildGate() {
    {
      std::lock_guard lock(state().mutex);
      state().held = state().open = false;
    }
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&install));
  }
  ~BuildGate() {
    open();
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&install));
  }
  // Whether a statement off the main thread is held (within a ceiling).
  bool waitUntilHeld() {
    std::unique_lock lock(state().mutex);
    return state().changed.wait_for(lock, std::chrono::seconds(120), [] { return state().held; });
  }
  void open() {
    std::lock_guard lock(state().mutex);
    state().open = true;
    state().changed.notify_all();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool open = false;
  };
  static State& state() {
    static auto* shared = new State;
    return *shared;
  }
  static int install(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_progress_handler(db, 100, &step, nullptr);
    return SQLITE_OK;
  }
  static int step(void*) {
    if (platform::RunLoop::main().isMainThread()) return 0;
    std::unique_lock lock(state().mutex);
    state().held = true;
    state().changed.notify_all();
    state().changed.wait(lock, [] { return state().open; });
    return 0;
  }
};

// A cache written before the book's indexes were kept (100,000 customers):
// 我的客户 opened on it has them built off the main thread, under the
// book's wait, and shows the cached customers once they are in. The build
// is held at a writer of the file's own while the wait is looked at. The
// main thread indexes none of the rows, and nothing is asked of the server.
TEST_F(LongBookTest, AnOldCacheIsIndexedOffTheMainThreadUnderTheBooksWait) {
  constexpr int kCustomers = 100000;
  const auto file = platform::AppPaths::shared().documentsDir() / "mydataBase.sqlite3";
  for (const char* ending : {"", "-journal", "-wal", "-shm"})
    std::filesystem::remove(file.string() + ending);
  auto run = [](sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  };
  sqlite3* old = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &old), SQLITE_OK);
  for (const char* table : {"oldCustomersForm", "prospectivesForm"})
    ASSERT_TRUE(run(old, (std::string("create table ") + table +
                          "(customerId long,name text,gender text,certiType text,"
                          "certiCode text,birthday text,pinY text,mobile text)")
                             .c_str()));
  auto prepare = [&old](const char* sql) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(old, sql, -1, &statement, nullptr), SQLITE_OK) << sql;
    return statement;
  };
  ASSERT_TRUE(run(old, "begin"));
  sqlite3_stmt* insert =
      prepare("insert into oldCustomersForm(customerId,name,pinY,mobile) values(?,?,?,?)");
  ASSERT_TRUE(insert);
  for (int i = 0; i < kCustomers; ++i) {
    const std::string name = "客户" + std::to_string(i);
    const std::string key = std::string(1, static_cast<char>('A' + i % 26)) + " KE HU";
    sqlite3_bind_int64(insert, 1, i + 1);
    sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, "13900000000", -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  ASSERT_TRUE(run(old, "commit"));

  auto& cache = DataBaseSharedInstance::sharedInstance();
  const auto before = DataBaseSharedInstance::cacheRowsOnThisThread();
  std::shared_ptr<Book> book;
  {
    BuildGate gate;
    book = openScreen<Book>("Revision_MyCustomerController");
    ASSERT_TRUE(book);
    ASSERT_TRUE(gate.waitUntilHeld()) << "no build off the main thread";
    platform::RunLoop::main().runFor(1);
    driver.settle();
    EXPECT_TRUE(book->waitingForIndexes());
    EXPECT_TRUE(cache.bookIndexing());
    EXPECT_TRUE(session().netTip() && session().netTip()->isShowing()) << "the book's wait";
    EXPECT_TRUE(book->oldCustomerT()->listDataArr.empty());
  }

  ASSERT_TRUE(waitFor([&] { return !book->waitingForIndexes(); }, 300));
  driver.settle();
  EXPECT_EQ(book->oldCustomerT()->listDataArr.size(), static_cast<size_t>(kCustomers));
  EXPECT_FALSE(session().netTip() && session().netTip()->isShowing());
  EXPECT_EQ(DataBaseSharedInstance::cacheRowsOnThisThread().indexed - before.indexed, 0u)
      << "rows indexed on the main thread";
  sqlite3_stmt* indexes = prepare(
      "select count(*) from sqlite_master where type = 'index' and "
      "(name like '%Key' or name like '%Part')");
  ASSERT_TRUE(indexes);
  ASSERT_EQ(sqlite3_step(indexes), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(indexes, 0), 4) << "each list's keys' and parts' index";
  sqlite3_finalize(indexes);
  sqlite3_close(old);
  EXPECT_EQ(sent("5074"), 0u) << "the cache held the book";
  EXPECT_TRUE(alertMessages().empty());
}

// A book of 150,000 customers whose rows repeat (its empty and repeated
// fields pack some twenty to one: about 51 MB of text in a few MB on the
// wire) is read whole by the book's own reader, names cut across the
// reading's pieces included.
TEST(LongBook, ABookWhoseRowsRepeatIsReadWhateverItPacksTo) {
  constexpr size_t kCustomers = 150000;
  const std::string row =
      R"({"age":"38","birthday":"1988-04-12","certiCode":"","certiType":"身份证",)"
      R"("customerId":880001,"gender":"女","realName":"王芳","contectTel":"",)"
      R"("email":"","address":"上海市浦东新区张江路","job":"教师","companyName":"",)"
      R"("dividendFee":"0.00","survivalFee":"0.00","transSurvFee":"0.00",)"
      R"("userName":"13800000000","classify":"1"},)";
  std::string text = R"({"code":200,"customerList":[)";
  text.reserve(row.size() * kCustomers + 64);
  for (size_t i = 0; i < kCustomers; ++i) text += row;
  text.back() = ']';
  text += "}";
  const auto result = service::SecurityString::compressAndEncryption_3DES(text, "");
  ASSERT_TRUE(result);
  const std::string body = service::compactJson(
      {{"header", {{"auth", 0}, {"serviceCode", "5089"}}}, {"body", {{"result", *result}}}});
  EXPECT_GT(text.size(), 12 * body.size()) << "it packs past twelve to one";
  const size_t textBytes = text.size();
  std::string().swap(text);
  // The targets' list (5089) is cached nowhere: only the reading counts.
  const auto reader = customerListReading(5089, 0, 0)();
  testsupport::HeapWatch heap(size_t{1} << 30);
  auto reading = readAnswer(body, "", "5089", "", AnswerBounds::fromSettings(), reader.get());
  ASSERT_EQ(reading.kind, AnswerReading::Kind::kDecoded);
  auto grouped = std::any_cast<std::shared_ptr<GroupedCustomers>>(reader->finish(reading.answer));
  const size_t peak = heap.peakGrowth();
  ASSERT_TRUE(grouped);
  EXPECT_EQ(grouped->list.size(), kCustomers);
  EXPECT_EQ(grouped->list.back()->name.value_or(""), "王芳");
  EXPECT_EQ(grouped->list.back()->address.value_or(""), "上海市浦东新区张江路");
  EXPECT_EQ(grouped->sections["W"].size(), kCustomers);
  std::printf("book of %zu customers: %zu bytes of text, %zu on the wire, heap grew %zu MB\n",
              kCustomers, textBytes, body.size(), peak >> 20);
  // The rows' records, never the text (which the whole reading once held
  // twice over, beside them).
  EXPECT_LT(peak, size_t{512} << 20);
}

}  // namespace
}  // namespace customertest
