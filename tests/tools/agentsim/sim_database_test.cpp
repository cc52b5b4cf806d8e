// The server's database answers a read asked again from memory: every read
// still sees the writes that ended before it, on any thread, and never what a
// rolled-back transaction wrote.
#include "sim_database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "clock_dated_days.h"
#include "first_premium_payments.h"
#include "inquiry_data.h"
#include "person_favourites.h"
#include "precollect_sales.h"
#include "problem_cases.h"
#include "services/services.h"
#include "sim_clock.h"
#include "support/log_sink_guard.h"
#include "support/test_env.h"

// The seeds draw the demo attachments with Cairo and Pango, whose libraries
// keep their tables for the life of the process: the program's leak rules.
#include "platform/foundation/library_leak_rules.h"

namespace agentsim {
namespace {

class SimDatabaseReads : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    db_ = SimDatabase::open(testenv::freshDir("sim_database_reads") / "sim.db").release();
    if (db_) db_->execute("CREATE TABLE things (name TEXT PRIMARY KEY, n INTEGER NOT NULL)");
  }
  static void TearDownTestSuite() {
    delete db_;
    db_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(db_);
    ASSERT_TRUE(db_->execute("DELETE FROM things"));
    ASSERT_TRUE(db_->execute("INSERT INTO things (name, n) VALUES ('a', 1)"));
  }
  // The n of 'a'; -1 when there is no such row.
  static int64_t valueOfA() {
    auto row = db_->queryRow("SELECT n FROM things WHERE name = ?", {std::string("a")});
    return row ? integerOf((*row)[0]) : -1;
  }

  static SimDatabase* db_;
};

SimDatabase* SimDatabaseReads::db_ = nullptr;

TEST_F(SimDatabaseReads, AReadAfterAWriteSeesIt) {
  struct Case {
    const char* name;
    std::function<bool()> write;
    int64_t expected;
  };
  const Case cases[] = {
      {"update", [] { return db_->execute("UPDATE things SET n = 2 WHERE name = 'a'"); }, 2},
      {"delete", [] { return db_->execute("DELETE FROM things WHERE name = 'a'"); }, -1},
      {"committed transaction",
       [] {
         return db_->transaction([] {
           const bool wrote = db_->execute("UPDATE things SET n = 3 WHERE name = 'a'");
           // Another thread still reads the value before the transaction.
           std::thread([] { EXPECT_EQ(valueOfA(), 1); }).join();
           return wrote;
         });
       },
       3},
      {"rolled-back transaction",
       [] {
         db_->transaction([] {
           // Inside, the transaction reads its own write.
           const bool wrote = db_->execute("UPDATE things SET n = 4 WHERE name = 'a'");
           EXPECT_EQ(valueOfA(), 4);
           return !wrote;
         });
         return true;
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    EXPECT_EQ(valueOfA(), 1);  // asked once, so that it is kept
    EXPECT_EQ(valueOfA(), 1);
    ASSERT_TRUE(c.write());
    EXPECT_EQ(valueOfA(), c.expected);
  }
}

TEST_F(SimDatabaseReads, AWriteOnOneThreadIsSeenByReadsOnEveryOther) {
  // Each thread has its own connection; a reader that kept the old value
  // sees the new one once the writer's statement has returned.
  EXPECT_EQ(valueOfA(), 1);
  std::thread([] { EXPECT_EQ(valueOfA(), 1); }).join();
  std::thread([] { ASSERT_TRUE(db_->execute("UPDATE things SET n = 2 WHERE name = 'a'")); }).join();
  EXPECT_EQ(valueOfA(), 2);
  std::thread([] { EXPECT_EQ(valueOfA(), 2); }).join();

  // Readers racing a writer never see a value older than the last write
  // that had returned when they asked.
  constexpr int64_t kWrites = 300;
  std::atomic<int64_t> written{2};
  std::atomic<bool> done{false};
  std::atomic<int> stale{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      while (!done) {
        const int64_t before = written.load();
        if (valueOfA() < before) ++stale;
      }
    });
  }
  for (int64_t n = 3; n <= kWrites; ++n) {
    ASSERT_TRUE(db_->execute("UPDATE things SET n = ? WHERE name = 'a'", {n}));
    written = n;
  }
  done = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(stale.load(), 0);
  EXPECT_EQ(valueOfA(), kWrites);
}

TEST_F(SimDatabaseReads, EachSetOfValuesHasItsOwnRows) {
  // Values that would print alike are told apart by their types and lengths.
  struct Case {
    std::vector<SqlValue> values;
    std::string expected;
  };
  const Case cases[] = {
      {{std::string("ab"), std::string("c")}, "text:ab|text:c"},
      {{std::string("a"), std::string("bc")}, "text:a|text:bc"},
      {{int64_t{1}, std::string("1")}, "integer:1|text:1"},
      {{std::string("1"), int64_t{1}}, "text:1|integer:1"},
      {{1.0, nullptr}, "real:1.0|null:"},
      {{nullptr, std::string("")}, "null:|text:"},
  };
  const std::string sql =
      "SELECT typeof(?1) || ':' || COALESCE(?1, '') || '|' || typeof(?2) || ':' || "
      "COALESCE(?2, '')";
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.expected);
      auto row = db_->queryRow(sql, c.values);
      ASSERT_TRUE(row);
      EXPECT_EQ(textOf((*row)[0]), c.expected);
    }
  }
}

// A statement that fails says so in the log: its SQL text and the engine's
// own words, never the values bound to it.
TEST_F(SimDatabaseReads, AFailedStatementIsLoggedWithTheEnginesWordsAndNoValue) {
  ASSERT_TRUE(db_->execute("INSERT INTO things (name, n) VALUES (?, 1)", {std::string("taken-7")}));
  struct Case {
    std::string sql;
    std::vector<SqlValue> values;
    const char* words;
  };
  const Case cases[] = {
      {"SELECT n FROM nowhere WHERE name = ?", {std::string("secret-1")}, "no such table: nowhere"},
      {"INSERT INTO things (name, n) VALUES (?, 2)",
       {std::string("taken-7")},
       "UNIQUE constraint failed: things.name"},
      {"INSERT INTO things (name, n) VALUES (?, NULL)",
       {std::string("secret-2")},
       "NOT NULL constraint failed: things.n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    std::vector<std::string> lines;
    testsupport::LogSinkGuard guard([&](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(db_->query(c.sql, c.values));
    guard.end();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.sql), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.words), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find(std::get<std::string>(c.values[0])), std::string::npos) << lines[0];
  }
}

// A payment code whose write fails is no code sent: the request is answered
// as a failure (no application, no refusal to show), and no second code
// reaches the outbox.
TEST_F(SimDatabaseReads, AFailedWriteOfAPaymentCodeIsAFailure) {
  const nlohmann::json application = {
      {"holder", {{"certiCode", "110101199001011234"}, {"realName", "写失败"}}},
      {"insured", {{"realName", "写失败"}}},
      {"products", nlohmann::json::array({{{"productId", "11149"}}})},
      {"policy", {{"bankAccount", "6217995800099990000"}}}};
  const auto first = recordPendingPayment(*db_, 1024, application, 100000, "13900009999");
  ASSERT_TRUE(first.policyId) << first.refusal;
  auto outbox = [&] {
    auto row =
        db_->queryRow("SELECT COUNT(*) FROM sms_outbox WHERE policy_id = ?", {*first.policyId});
    return row ? integerOf((*row)[0]) : -1;
  };
  ASSERT_EQ(outbox(), 1);
  // The same application asked again rewrites its row: that write fails.
  ASSERT_TRUE(
      db_->execute("CREATE TRIGGER refuse_code_update BEFORE UPDATE ON payment_applications"
                   " BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
  const auto again = recordPendingPayment(*db_, 1024, application, 100000, "13900009999");
  EXPECT_FALSE(again.policyId) << "answered as a code sent";
  EXPECT_EQ(again.refusal, "") << "a failure, not a refusal the agent could mend";
  EXPECT_EQ(outbox(), 1);
  ASSERT_TRUE(db_->execute("DROP TRIGGER refuse_code_update"));
}

// A list whose rows cannot be read is answered as a failure, never as an
// empty list or a count of 0 that would tell the agent she has nothing: each
// code's table is moved away (its statements then fail), and then back.
TEST_F(SimDatabaseReads, AListThatCannotBeReadIsAFailureNotAnEmptyList) {
  // One of agent01's applications with its problem items, and a library
  // document with attachments.
  const auto item = db_->queryRow(
      "SELECT p.send_code, p.item_id FROM problem_items p JOIN applications a"
      " ON a.send_code = p.send_code WHERE a.writer_id = 1024 ORDER BY p.send_code LIMIT 1");
  const auto document = db_->queryRow("SELECT docs_id FROM library_attachments LIMIT 1");
  // One of agent01's pre-collected sales, an application to be underwritten,
  // a policy with payments of source "10000", and a coupon kind with stock.
  const auto sales = salesOf(*db_, 1024);
  ASSERT_TRUE(sales && !sales->empty());
  const Sale& sale = sales->back();
  const auto underwritten = db_->queryRow(
      "SELECT policy_id FROM insurance_applications WHERE agent_id = 1024 ORDER BY policy_id"
      " LIMIT 1");
  const auto paid = db_->queryRow(
      "SELECT policy_code FROM payment_policies WHERE writer_id = 1024 AND source_id = '10000'"
      " ORDER BY policy_code LIMIT 1");
  const auto coupon = db_->queryRow(
      "SELECT CAST(agent_coupon_id AS INTEGER) FROM agent_coupons WHERE agent_id = 1024"
      " AND count > 0 ORDER BY agent_coupon_id LIMIT 1");
  ASSERT_TRUE(item && document && underwritten && paid && coupon);
  const std::string sendCode = textOf((*item)[0]);
  const nlohmann::json gift = {
      {"couponId", integerOf((*coupon)[0])}, {"name", "陈静"}, {"telephone", "13800138000"}};
  struct Case {
    const char* code;
    nlohmann::json body;
    const char* table;
  };
  const Case cases[] = {
      {"5074", nlohmann::json::object(), "customers"},
      {"5081", {{"certiCode", "440106199201071865"}}, "bank_items"},
      {"5012", {{"productTypeId", "1"}}, "products"},
      {"5071", {{"problemStatus", "2"}}, "problem_cases"},
      {"5042", nlohmann::json::object(), "calc_products"},
      {"5080", nlohmann::json::object(), "calc_products"},
      {"5036", {{"pageNo", "1"}, {"messageType", "003"}}, "messages"},
      {"5037", {{"pageNo", "1"}}, "messages"},
      {"5082", {{"typeId", 1}}, "insurance_applications"},
      {"5060", {{"inputStr", "李伟"}}, "return_visits"},
      {"5062", {{"pageNo", "1"}}, "visit_bookings"},
      {"5054", {{"docsType", "21"}, {"pageNo", "1"}}, "library_documents"},
      {"5057", {{"pageNo", "1"}}, "library_favourites"},
      {"5019", nlohmann::json::object(), "promotions"},
      {"5066", {{"agentCode", "A0001"}, {"isPerson", "1"}, {"pageNO", "1"}}, "payment_policies"},
      {"5008", {{"pageNo", "1"}}, "people"},
      {"5052", {{"pageNo", "1"}}, "people"},
      {"5025", {{"customerId", "660001"}, {"pageNo", "1"}}, "person_favourites"},
      {"5098", nlohmann::json::object(), "payment_applications"},
      {"5098", nlohmann::json::object(), "precollect_applications"},
      {"5082", {{"typeId", 3}}, "precollect_applications"},
      {"5058", {{"userAgentCode", "A0001"}, {"isPersonal", "1"}, {"pageNo", "1"}}, "applications"},
      {"5058",
       {{"userAgentCode", "A0001"}, {"isPersonal", "1"}, {"pageNo", "1"}},
       "payment_applications"},
      {"5067", {{"sendCode", sendCode}}, "problem_items"},
      {"5068", {{"sendCode", sendCode}, {"itemId", textOf((*item)[1])}}, "problem_items"},
      {"5013", {{"productId", "1001"}, {"pageNo", "1"}}, "product_customers"},
      {"5027", {{"productId", "1001"}}, "product_customers"},
      {"5055", {{"docsId", textOf((*document)[0])}}, "library_attachments"},
      {"5035", {{"messageTypeId", "001"}}, "messages"},
      {"5035", {{"messageTypeId", "006"}}, "messages"},
      {"5065", nlohmann::json::object(), "messages"},
      // One thing looked up by its number: a place that cannot be read is a
      // failure, never "not found" (nor found by the places after it).
      {"5083", {{"policyId", integerOf((*underwritten)[0])}}, "insurance_applications"},
      {"5083", {{"policyId", sale.policyId}}, "precollect_applications"},
      {"5059", {{"sendCode", sendCode}}, "applications"},
      {"5059", {{"sendCode", sale.sendCode}}, "precollect_applications"},
      {"5067", {{"sendCode", sendCode}}, "applications"},
      {"5064", {{"policyCode", textOf((*paid)[0])}}, "payment_policies"},
      {"5049", {{"policyCode", textOf((*paid)[0])}}, "payment_policies"},
      // A coupon's counts: a stock read as 0 given would hand out past it.
      {"5017", nlohmann::json::object(), "coupon_hand_outs"},
      {"5018", gift, "coupon_hand_outs"},
      {"5018", gift, "agent_coupons"},
  };
  // An answer's code, sent as a number or as its text.
  auto codeOf = [](const nlohmann::json& answer) {
    const auto& code = answer.value("code", nlohmann::json(0));
    return code.is_string() ? std::stoi(code.get<std::string>()) : code.get<int>();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ServiceCall call;
    call.serviceCode = c.code;
    call.body = c.body;
    call.body["userId"] = "1024";
    call.body["password"] = "123456";
    call.boundAgentId = 1024;
    const std::string table = c.table;
    ASSERT_TRUE(db_->execute("ALTER TABLE " + table + " RENAME TO " + table + "_away"));
    const auto failed = findService(c.code)->handler(*db_, call);
    ASSERT_TRUE(db_->execute("ALTER TABLE " + table + "_away RENAME TO " + table));
    EXPECT_EQ(codeOf(failed), 201) << failed;
    EXPECT_EQ(failed.value("message", ""), kReadFailed);
    EXPECT_EQ(codeOf(findService(c.code)->handler(*db_, call)), 200);
  }
}

// The promotions as agent01's "5019" lists them: {promotionsId: endDate}.
std::map<int64_t, std::string> promotionEndDates(SimDatabase& db) {
  ServiceCall call;
  call.serviceCode = "5019";
  call.body = {{"userId", "1024"}, {"password", "123456"}};
  call.boundAgentId = 1024;
  const auto answer = findService("5019")->handler(db, call);
  std::map<int64_t, std::string> ends;
  for (const auto& promotion : answer.value("promotionsList", nlohmann::json::array()))
    ends[promotion["promotionsId"].get<int64_t>()] = promotion["endDate"].get<std::string>();
  return ends;
}

// A database an older agentsim made kept the days of its demo rows as they
// were the day it was made. Opened by this one, they lie as far before today
// as they did then, and keep those days as the clock moves on (the world is
// dated from that opening); what is still to come (a notice's deadline, the
// promotions, ended by then) lies ahead of the clock.
TEST(OlderDatabaseDays, KeepTheirDaysOnceOpened) {
  ASSERT_TRUE(setSimClock(1804708800));  // 2027-03-10 12:00 UTC
  const auto file = testenv::freshDir("sim_database_days") / "sim.db";
  std::string sendCode;
  {
    auto older = SimDatabase::open(file);
    ASSERT_TRUE(older);
    // The days as an older agentsim wrote them out, without the last step.
    ASSERT_TRUE(older->execute(
        "UPDATE person_favourites SET collected_time = ? WHERE user_id = 660001 AND position = 0",
        {simDayText(11)}));
    // An application of agent01's that was accepted: its days of applying
    // and of acceptance.
    auto row = older->queryRow(
        "SELECT send_code, members FROM applications WHERE (writer_id = 1024 OR serving_id ="
        " 1024) AND members LIKE '%已承保%' ORDER BY send_code");
    ASSERT_TRUE(row);
    sendCode = textOf((*row)[0]);
    auto members = nlohmann::json::parse(textOf((*row)[1]));
    members["applyDate"] = simDayText(30);
    members["acceptDate"] = simDayText(25);
    ASSERT_TRUE(
        older->execute("UPDATE applications SET apply_day = ?, members = ? WHERE"
                       " send_code = ?",
                       {simDayText(30, "%Y%m%d"), members.dump(), sendCode}));
    auto notice = findProblemCase(*older, "TJ2026120003");
    ASSERT_TRUE(notice);
    for (auto& infoRow : notice->members["infoRowVOs"])
      if (infoRow["rowName"] == "截止日期") infoRow["rowValue"] = simDayText(-15);
    ASSERT_TRUE(older->execute("UPDATE problem_cases SET members = ? WHERE notice_code = ?",
                               {notice->members.dump(), std::string("TJ2026120003")}));
    ASSERT_TRUE(older->execute("UPDATE promotions SET end_date = ?", {simDayText(200)}));
    ASSERT_TRUE(older->execute("DELETE FROM seed_steps WHERE name = 'clock_dated_days'"));
  }
  // Dated from the opening: the past keeps the days it had then.
  ASSERT_TRUE(setSimClock(1804708800));
  auto db = SimDatabase::open(file);
  ASSERT_TRUE(db);
  const std::string collected = simDayText(11), applied = simDayText(30), accepted = simDayText(25),
                    appliedDay = simDayText(30, "%Y%m%d");
  for (const double movedOn : {0.0, 40 * 86400.0, 400 * 86400.0}) {
    SCOPED_TRACE(movedOn);
    ASSERT_TRUE(setSimClock(1804708800 + movedOn));
    const auto favourites = favouritesPage(*db, 660001, 1, 10);
    ASSERT_TRUE(favourites && !favourites->empty());
    EXPECT_EQ((*favourites)[0]["collectedTime"], collected);
    const auto application = applicationFor(*db, 1024, sendCode);
    ASSERT_TRUE(application);
    EXPECT_EQ(application->members["applyDate"], applied);
    EXPECT_EQ(application->members["acceptDate"], accepted);
    EXPECT_EQ(application->applyDay, appliedDay);
    const auto notice = findProblemCase(*db, "TJ2026120003");
    ASSERT_TRUE(notice);
    std::string deadline;
    for (const auto& infoRow : notice->members["infoRowVOs"])
      if (infoRow["rowName"] == "截止日期") deadline = infoRow["rowValue"];
    EXPECT_EQ(deadline, simDayText(-15));
    const auto promotionEnds = promotionEndDates(*db);
    EXPECT_EQ(promotionEnds.size(), 3u);
    for (const auto& [id, endDate] : promotionEnds)
      EXPECT_GT(endDate, simDayText(0)) << "promotion " << id << " has ended";
  }
}

// The step that keeps an older database's days is done only once every day
// is kept: a day it cannot write, or a table it cannot read, fails the step
// (it runs again at the next opening) instead of leaving that day undated
// for good.
TEST(OlderDatabaseDays, AStepThatCannotReadOrWriteADayIsNotDone) {
  ASSERT_TRUE(setSimClock(1804708800));  // 2027-03-10 12:00 UTC
  const auto file = testenv::freshDir("sim_database_days_refused") / "sim.db";
  auto db = SimDatabase::open(file);
  ASSERT_TRUE(db);
  // A day as an older agentsim wrote it out, which the step rewrites.
  ASSERT_TRUE(
      db->execute("UPDATE applications SET apply_day = ? WHERE rowid = (SELECT"
                  " MIN(rowid) FROM applications)",
                  {simDayText(30, "%Y%m%d")}));
  ASSERT_TRUE(
      db->execute("CREATE TRIGGER refuse_days BEFORE UPDATE OF apply_day ON applications"
                  " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  EXPECT_FALSE(seedClockDatedDays(*db)) << "a day it could not write";
  ASSERT_TRUE(db->execute("DROP TRIGGER refuse_days"));
  ASSERT_TRUE(db->execute("ALTER TABLE gift_orders RENAME TO gift_orders_away"));
  EXPECT_FALSE(seedClockDatedDays(*db)) << "a table it could not read";
  ASSERT_TRUE(db->execute("ALTER TABLE gift_orders_away RENAME TO gift_orders"));
  EXPECT_TRUE(seedClockDatedDays(*db));
}

}  // namespace
}  // namespace agentsim
