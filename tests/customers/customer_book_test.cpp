// The customer book against agentsim, as a signed-in agent uses it.
#include <httplib.h>

#include <algorithm>
#include <mutex>

#include "customers/customer_fixture.h"
#include "customers/my_custom_controller.h"
#include "customers/pinyin_converter.h"
#include "customers/revision_my_customer_controller.h"
#include "customers/revison_detail_customer_controller.h"
#include "kit/net_activity.h"
#include "kit/tip_view.h"
#include "platform/foundation/limit_settings.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/settings.h"
#include "platform/net/answer_gate.h"
#include "platform/net/local_server.h"
#include "platform/render/renderer.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"
#include "service/data/data_base_shared_instance.h"
#include "support/failed_answers.h"
#include "support/hostile_values.h"
#include "support/log_sink_guard.h"
#include "support/wait_for.h"

namespace customertest {
namespace {

using Book = Revision_MyCustomerController;

class CustomerBookTest : public CustomerScreenTest {
 protected:
  void tapTab(const std::shared_ptr<Book>& book, int tab) {
    ASSERT_TRUE(driver.tap(book->RmObj()->viewWithTag(tab)));
    waitForAnswers();
  }
  static std::vector<std::string> namesOf(const CustomerRecords& records) {
    std::vector<std::string> names;
    for (const auto& r : records) names.push_back(r->name.value_or(""));
    return names;
  }
  static std::vector<std::string> cachedNames(int flag) {
    return namesOf(DataBaseSharedInstance::sharedInstance().getContentDataBaseIndex(flag));
  }
  // Pops the book on top and opens a new one on the cache it wrote,
  // laid out for its first frame and nothing after (requests forgotten).
  std::shared_ptr<Book> leaveAndReopenForItsFirstFrame() {
    stack()->popViewControllerAnimated(false);
    driver.settle();
    sim().clearRequests();
    auto book = std::make_shared<Book>();
    stack()->pushViewController(book, false);
    platform::ui::Application::shared().layoutIfNeeded();
    return book;
  }
  static bool inView(const std::shared_ptr<Book>& book,
                     const std::shared_ptr<platform::ui::View>& v) {
    return v->superview().get() == book->view().get();
  }
};

// Deleting changes agentsim's prospects: a suite (and an agentsim) of its own.
class ProspectDeletionTest : public CustomerBookTest {};

TEST_F(CustomerBookTest, TheBookOpensOnTheOldCustomersInLetteredSections) {
  auto book = openBook();
  ASSERT_TRUE(book);
  EXPECT_EQ(book->title(), "我的客户");
  EXPECT_EQ(sent("5074"), 1u);
  auto table = book->oldCustomerT();
  ASSERT_TRUE(inView(book, table));
  EXPECT_EQ(table->listDataArr.size(), 40u);
  // Surnames as people say them: 单 under S, 曾 under Z; the Latin name
  // under L; the equal names side by side.
  const auto& sections = table->listDataDic;
  auto has = [&](const std::string& letter, const std::string& name) {
    auto it = sections.find(letter);
    if (it == sections.end()) return false;
    auto names = namesOf(it->second);
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  EXPECT_TRUE(has("S", "单立新"));
  EXPECT_TRUE(has("Z", "曾晓东"));
  EXPECT_TRUE(has("L", "Linda Wang"));
  EXPECT_EQ(std::count(table->indexArr.begin(), table->indexArr.end(), "#"), 0);
  EXPECT_EQ(table->sectionIndexTitles(), table->indexArr);
  EXPECT_TRUE(std::is_sorted(table->indexArr.begin(), table->indexArr.end()));
  ASSERT_TRUE(table->headerViewForSection(0));
  EXPECT_TRUE(driver.isShowingText(table->indexArr[0]));
  EXPECT_EQ(cachedNames(DataBaseSharedInstance::kOldCustomers).size(), 40u);
  platform::render::writeScreenSnapshot(testing::TempDir() + "customer_book_old_customers.png");

  // A second opening shows the cache and sends nothing.
  stack()->popViewControllerAnimated(false);
  driver.settle();
  sim().clearRequests();
  auto again = openBook();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->oldCustomerT()->listDataArr.size(), 40u);
  EXPECT_TRUE(receivedCodes().empty());
}

TEST_F(CustomerBookTest, TabsFetchOnceAndRefreshFetchesAgain) {
  auto book = openBook();
  ASSERT_TRUE(book);
  tapTab(book, 2);
  EXPECT_EQ(sent("5075"), 1u);
  EXPECT_EQ(book->NCustomerT()->listDataArr.size(), 15u);
  EXPECT_EQ(book->navigationItem()->rightBarButtonItem(), book->addItem());
  {
    // The add button takes touches over the whole of a 44 × 44 target round
    // its middle; the refresh button beside it keeps out of it.
    auto add = book->addItem()->view();
    const auto middle = add->convertPoint({add->bounds().midX(), add->bounds().midY()}, nullptr);
    auto& app = platform::ui::Application::shared();
    for (double dx = -21.5; dx <= 21.5; dx += 43.0 / 6)
      for (double dy = -21.5; dy <= 21.5; dy += 43.0 / 6) {
        auto hit = app.hitTest({middle.x + dx, middle.y + dy});
        EXPECT_TRUE(hit && hit->isDescendantOf(add.get())) << dx << ", " << dy;
      }
  }
  EXPECT_TRUE(inView(book, book->NCustomerT()));
  EXPECT_FALSE(inView(book, book->oldCustomerT()));
  tapTab(book, 3);
  EXPECT_EQ(sent("5089"), 1u);
  EXPECT_FALSE(book->navigationItem()->rightBarButtonItem());
  tapTab(book, 2);
  tapTab(book, 3);
  EXPECT_EQ(sent("5075"), 1u);
  EXPECT_EQ(sent("5089"), 1u);
  ASSERT_TRUE(book->refreshBut()->superview());
  ASSERT_TRUE(driver.tap(book->refreshBut()));
  waitForAnswers();
  EXPECT_EQ(sent("5089"), 2u);
  // Only the prospects grow: the add action refuses on the other tabs.
  for (int tab : {3, 1}) {
    tapTab(book, tab);
    book->chooseWayNew(*book->refreshBut());
    EXPECT_EQ(alertMessages(),
              std::vector<std::string>{tab == 1 ? "不能增加老客户" : "不能增加目标客户"});
    dismissAlerts();
  }
  // The refresh button is on the bar only while the book is shown.
  stack()->popViewControllerAnimated(false);
  driver.settle();
  EXPECT_FALSE(book->refreshBut()->superview());
}

TEST_F(CustomerBookTest, AnEmptyAnswerShowsTheNoDataPictureAndTheTabFetchesAgain) {
  ASSERT_TRUE(sim().setList(
      {{"serviceCode", "5075"}, {"listKey", "customerList"}, {"rows", nlohmann::json::array()}}));
  auto book = openBook();
  ASSERT_TRUE(book);
  tapTab(book, 2);
  EXPECT_FALSE(inView(book, book->NCustomerT()));
  EXPECT_FALSE(book->noDataView()->isHidden());
  tapTab(book, 1);
  tapTab(book, 2);
  EXPECT_EQ(sent("5075"), 2u);
}

// The alert says what happened, and the picture shows: the empty table no
// longer covers it, whatever the ending. Over it the book says why, and its
// retry brings the book.
TEST_F(CustomerBookTest, ARefusedOrFailedListSaysWhyAndTheRetryBringsTheBook) {
  auto ways = testsupport::failedAnswers("网络异常", {"Dropped", "Unreadable", "Refused"});
  ways.push_back({"AnErrorPage", {{"fault", "html"}}, "服务器返回的数据无法读取"});
  // The book is larger than the device takes (no fault: the cap on answers'
  // bytes on the wire is set below it).
  ways.push_back({"TooLarge", nullptr, "数据过多，无法显示"});
  auto& settings = platform::Settings::shared();
  const std::string capBefore = settings.text(platform::setting::kMaxAnswerBytes);
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    if (way.fault.is_null()) {
      settings.set(platform::setting::kMaxAnswerBytes, "2048");
    } else {
      nlohmann::json fault = way.fault;
      fault["serviceCode"] = "5074";
      ASSERT_TRUE(sim().setFault(fault));
    }
    auto book = openBook();
    ASSERT_TRUE(book);
    EXPECT_FALSE(book->noDataView()->isHidden());
    EXPECT_FALSE(inView(book, book->oldCustomerT())) << "nothing covers the picture";
    EXPECT_TRUE(book->oldCustomerT()->needNetFet);
    EXPECT_FALSE(session().netTip() && session().netTip()->isShowing());
    sim().clearFaults();
    settings.set(platform::setting::kMaxAnswerBytes, capBefore);
    ASSERT_NO_FATAL_FAILURE(
        expectSaysWhyAndAsksAgain(*book, way.reason, std::vector<std::string>{way.reason}));
    EXPECT_FALSE(kit::failureState(*book).view()->isVisibleOnScreen());
    EXPECT_EQ(book->oldCustomerT()->listDataArr.size(), 40u);
    EXPECT_TRUE(inView(book, book->oldCustomerT()));
    EXPECT_TRUE(alertMessages().empty());
    // The next case opens on an empty cache again.
    DataBaseSharedInstance::sharedInstance().clearFormAllInfoWith(
        DataBaseSharedInstance::kOldCustomers);
    stack()->popViewControllerAnimated(false);
    driver.settle();
  }
}

// A refresh that fails or is refused keeps the rows the book shows, and
// says why.
TEST_F(CustomerBookTest, AFailedRefreshKeepsTheRowsShown) {
  auto book = openBook();
  ASSERT_TRUE(book);
  ASSERT_EQ(book->oldCustomerT()->listDataArr.size(), 40u);
  for (const auto& way : testsupport::failedAnswers("网络异常")) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(sim().setFault(testsupport::faultOnce(way, "5074")));
    ASSERT_TRUE(driver.tap(book->refreshBut()));
    waitForAnswers();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{way.reason});
    dismissAlerts();
    EXPECT_TRUE(inView(book, book->oldCustomerT()));
    EXPECT_TRUE(book->noDataView()->isHidden());
    EXPECT_EQ(book->oldCustomerT()->listDataArr.size(), 40u);
  }
}

// The book as the server writes it, text for text: one customer's broken
// name among twenty, or a member nested past the levels, costs only
// itself; an answer cut short cannot be read, and says so.
// A server in agentsim's place that answers every "5074" with the text
// given, enciphered as a server does.
class BookServer {
 public:
  BookServer() {
    server_.routes().Post("/vek/main", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      const auto enciphered = service::SecurityString::compressAndEncryption_3DES(result_, "");
      res.set_content(service::compactJson({{"header", {{"auth", 0}, {"serviceCode", "5074"}}},
                                            {"body", {{"result", enciphered.value_or("")}}}}),
                      "application/json;charset=UTF-8");
    });
    server_.start();
    platform::Settings::shared().set(platform::setting::kServerBaseUrl, server_.url(""));
  }
  void answer(std::string text) {
    std::lock_guard lock(mutex_);
    result_ = std::move(text);
  }

 private:
  std::mutex mutex_;
  std::string result_;
  nettest::LocalServer server_;
};

TEST_F(CustomerBookTest, OneBadValueCostsOnlyItselfAndAnUnreadableBookSaysSo) {
  BookServer server;
  auto book = [](const std::string& seventh, const std::string& after = "") {
    std::string text = "{\"code\":200,\"customerList\":[";
    for (int i = 0; i < 20; ++i)
      text += std::string(i ? "," : "") + "{\"customerId\":" + std::to_string(i + 1) +
              ",\"realName\":\"" + (i == 6 ? seventh : "客户" + std::to_string(i)) + "\"" +
              (i == 6 ? after : "") + "}";
    return text + "]}";
  };
  std::string deepObjects;
  for (int i = 0; i < 500; ++i) deepObjects += "{\"a\":";
  deepObjects += "1" + std::string(500, '}');
  const std::string fffd = "\xEF\xBF\xBD";
  struct Row {
    const char* name;
    std::string text;
    std::string seventh;  // the seventh customer's name as read; "": nothing read
  };
  const Row rows[] = {
      {"LoneHigh", book(R"(王\ud800)"), "王" + fffd},
      {"LoneLow", book(R"(\udc00李)"), fffd + "李"},
      {"ObjectsPastTheLevels", book("何", ",\"x\":" + deepObjects), "何"},
      {"ArraysPastTheLevels", book("何", ",\"x\":" + testenv::nestedArrays(100000)), "何"},
      {"CutShort", book("何").substr(0, book("何").find("客户5")), ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    server.answer(row.text);
    auto shown = openBook();
    ASSERT_TRUE(shown);
    const auto table = shown->oldCustomerT();
    if (row.seventh.empty()) {
      EXPECT_EQ(alertMessages(), std::vector<std::string>{"服务器返回的数据无法读取"});
      EXPECT_TRUE(table->listDataArr.empty());
      EXPECT_FALSE(inView(shown, table));
      EXPECT_FALSE(shown->noDataView()->isHidden());
    } else {
      EXPECT_TRUE(alertMessages().empty());
      ASSERT_EQ(table->listDataArr.size(), 20u);
      EXPECT_EQ(table->listDataArr[6]->name.value_or(""), row.seventh);
      EXPECT_EQ(table->listDataArr[19]->name.value_or(""), "客户19");
      EXPECT_TRUE(inView(shown, table));
      EXPECT_TRUE(shown->noDataView()->isHidden());
    }
    dismissAlerts();
    stack()->popViewControllerAnimated(false);
    driver.settle();
    DataBaseSharedInstance::sharedInstance().clearFormAllInfoWith(
        DataBaseSharedInstance::kOldCustomers);
  }
}

// A list that holds numbers, texts, arrays, objects that name no one (`{}`)
// or a list nested 100,000 deep among its customers: what is no customer
// record is left out (never a blank row under "#"), counted in the log, and
// a list with nothing else shows the empty state without a word of failure.
TEST_F(CustomerBookTest, ElementsThatAreNoCustomerAreLeftOutAndCounted) {
  BookServer server;
  const std::string customers =
      R"({"customerId":1,"realName":"王芳"},{"customerId":2,"realName":"李伟"})";
  const std::string deep = testenv::nestedArrays(100000);
  struct Row {
    const char* name;
    std::string list;  // the elements of "customerList"
    std::vector<std::string> shown;
    size_t leftOut;
  };
  const Row rows[] = {
      {"AmongCustomers",
       R"(7,"张三",)" + customers + R"(,[1,2],null,true,)" + deep,
       {"李伟", "王芳"},
       6},
      {"NothingElse", R"(1,"x",[{"customerId":3,"realName":"赵六"}])", {}, 3},
      {"NestedDeep", deep, {}, 1},
      {"ObjectsNamingNoOne",
       R"({},)" + customers + R"(,{"customerId":null,"realName":null,"age":"30"},{"realName":""})",
       {"李伟", "王芳"},
       3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    server.answer(R"({"code":200,"customerList":[)" + row.list + "]}");
    std::mutex linesMutex;
    std::vector<std::string> lines;
    testsupport::LogSinkGuard sink([&](const std::string& line) {
      std::lock_guard lock(linesMutex);
      lines.push_back(line);
    });
    auto shown = openBook();
    ASSERT_TRUE(shown);
    sink.end();
    const auto table = shown->oldCustomerT();
    EXPECT_TRUE(alertMessages().empty());
    std::vector<std::string> names = namesOf(table->listDataArr);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, row.shown);
    size_t sectioned = 0;
    for (const auto& [letter, records] : table->listDataDic) sectioned += records.size();
    EXPECT_EQ(sectioned, row.shown.size()) << "no blank row under any letter";
    EXPECT_EQ(inView(shown, table), !row.shown.empty());
    EXPECT_EQ(shown->noDataView()->isHidden(), !row.shown.empty());
    const std::string note = "customer list 5074 ===== " + std::to_string(row.leftOut) +
                             " elements that are no customer record left out";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), note), 1) << note;
    dismissAlerts();
    stack()->popViewControllerAnimated(false);
    driver.settle();
    DataBaseSharedInstance::sharedInstance().clearFormAllInfoWith(
        DataBaseSharedInstance::kOldCustomers);
  }
}

TEST_F(CustomerBookTest, NamesWithoutALetterCloseTheListUnderHash) {
  ASSERT_TRUE(sim().setList({{"serviceCode", "5074"},
                             {"listKey", "customerList"},
                             {"rows",
                              {{{"customerId", 1}, {"realName", "张三"}},
                               {{"customerId", 2}, {"realName", "3号客户"}},
                               {{"customerId", 3}, {"realName", ""}},
                               {{"customerId", 4}, {"realName", "安然"}}}}}));
  auto book = openBook();
  ASSERT_TRUE(book);
  auto table = book->oldCustomerT();
  EXPECT_EQ(table->indexArr, (std::vector<std::string>{"A", "Z", "#"}));
  EXPECT_EQ(namesOf(table->listDataDic.at("#")), (std::vector<std::string>{"3号客户", ""}));
  // Cached as the table shows them, so that opened on its cache the book
  // groups them as they come; it shows the same sections.
  EXPECT_EQ(cachedNames(DataBaseSharedInstance::kOldCustomers),
            (std::vector<std::string>{"安然", "张三", "3号客户", ""}));
  auto again = leaveAndReopenForItsFirstFrame()->oldCustomerT();
  EXPECT_EQ(again->indexArr, table->indexArr);
  for (const auto& letter : table->indexArr)
    EXPECT_EQ(namesOf(again->listDataDic.at(letter)), namesOf(table->listDataDic.at(letter)));
}

TEST_F(CustomerBookTest, CachedListsShowAtOnceWithoutAnyRequest) {
  auto book = openBook();
  tapTab(book, 2);
  stack()->popViewControllerAnimated(false);
  driver.settle();
  ASSERT_TRUE(sim().setFault({{"serviceCode", "*"}, {"fault", "stall"}, {"seconds", 30}}));
  sim().clearRequests();
  auto screen = std::make_shared<Book>();
  stack()->pushViewController(screen, false);
  driver.settle();
  EXPECT_EQ(screen->oldCustomerT()->listDataArr.size(), 40u);
  EXPECT_EQ(screen->NCustomerT()->listDataArr.size(), 15u);
  EXPECT_FALSE(screen->oldCustomerT()->listDataDic.empty());
  EXPECT_TRUE(receivedCodes().empty());
  sim().clearFaults();
}

// The hidden prospects are read after the first frame, or at once when
// their tab is shown before that.
TEST_F(CustomerBookTest, ProspectsShownAtOnceComeFromTheCache) {
  tapTab(openBook(), 2);
  auto screen = leaveAndReopenForItsFirstFrame();
  screen->OnclickCustomerTag(Book::kProspectTab);
  EXPECT_EQ(screen->NCustomerT()->listDataArr.size(), 15u);
  EXPECT_FALSE(screen->NCustomerT()->listDataDic.empty());
  EXPECT_TRUE(inView(screen, screen->NCustomerT()));
  driver.settle();
  EXPECT_EQ(screen->NCustomerT()->listDataArr.size(), 15u);
  EXPECT_EQ(sent("5075"), 0u);
}

// From its cache the book shows the names first and reads the rest of each
// row after the first frame; a customer tapped before that still takes the
// whole row to the detail's request.
TEST_F(CustomerBookTest, ACachedCustomerTappedAtOnceTakesItsWholeRowToTheDetail) {
  openBook();  // fills the cache
  auto screen = leaveAndReopenForItsFirstFrame();
  auto table = screen->oldCustomerT();
  const auto record = table->recordAt({0, 0});
  ASSERT_TRUE(record);
  std::shared_ptr<Old_Prospective_CuModel> cached;
  for (const auto& row : DataBaseSharedInstance::sharedInstance().getContentDataBaseIndex(
           DataBaseSharedInstance::kOldCustomers))
    if (row->customerId == record->customerId) cached = row;
  ASSERT_TRUE(cached);
  ASSERT_FALSE(cached->certiCode.value_or("").empty());
  screen->RC_table(*table, platform::ui::IndexPath{0, 0});
  waitForAnswers();
  const auto bodies = receivedBodies("5096");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["realName"], cached->name.value_or(""));
  EXPECT_EQ(bodies[0]["gender"], cached->gender.value_or(""));
  EXPECT_EQ(bodies[0]["certiType"], cached->certiType.value_or(""));
  EXPECT_EQ(bodies[0]["certiCode"], *cached->certiCode);
  EXPECT_EQ(bodies[0]["birthday"], cached->birthday.value_or(""));
}

TEST_F(ProspectDeletionTest, DeletingAProspectRewritesTheCacheOrBringsItBack) {
  auto book = openBook();
  tapTab(book, 2);
  auto table = book->NCustomerT();
  auto swipeDelete = [&](const platform::ui::IndexPath& path) {
    auto cell = table->cellForRowAtIndexPath(path);
    ASSERT_TRUE(cell);
    driver.drag(cell, -80, 0);
    ASSERT_TRUE(table->deleteConfirmationButton());
    EXPECT_EQ(table->deleteConfirmationButton()->currentTitle(), "删除");
    ASSERT_TRUE(driver.tap(table->deleteConfirmationButton()));
  };
  const auto first = table->recordAt({0, 0});
  ASSERT_TRUE(first);
  swipeDelete({0, 0});
  settleRequests();
  // The toast (it may have hidden again by now) lies on the book's view.
  std::shared_ptr<TipView> toast;
  for (const auto& child : book->view()->subviews())
    if (auto tip = std::dynamic_pointer_cast<TipView>(child)) toast = tip;
  ASSERT_TRUE(toast);
  bool saysDeleted = false;
  for (const auto& child : toast->subviews()) {
    auto label = std::dynamic_pointer_cast<platform::ui::Label>(child);
    saysDeleted |= label && label->text() == "删除客户成功";
  }
  EXPECT_TRUE(saysDeleted);
  // 100 points above the bottom of the book's view.
  EXPECT_EQ(toast->center().y, book->view()->frame().height() - 100);
  const auto body = receivedBodies("5078").at(0);
  EXPECT_TRUE(body["customerId"].is_number_integer());
  EXPECT_EQ(cachedNames(DataBaseSharedInstance::kProspectiveCustomers).size(), 14u);

  // A refused or failed deletion brings the customer back; the cache keeps it.
  const std::vector<std::pair<nlohmann::json, std::string>> failures = {
      {{{"serviceCode", "5078"}, {"fault", "refuse"}, {"message", "不能删除"}}, "不能删除"},
      {{{"serviceCode", "5078"}, {"fault", "drop"}}, "网络异常"}};
  for (const auto& [fault, alert] : failures) {
    SCOPED_TRACE(alert);
    ASSERT_TRUE(sim().setFault(fault));
    const auto second = table->recordAt({0, 0});
    swipeDelete({0, 0});
    settleRequests();
    driver.settle();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{alert});
    dismissAlerts();
    EXPECT_NE(std::find(table->listDataArr.begin(), table->listDataArr.end(), second),
              table->listDataArr.end());
    EXPECT_EQ(table->listDataArr.size(), 14u);
    EXPECT_EQ(cachedNames(DataBaseSharedInstance::kProspectiveCustomers).size(), 14u);
    sim().clearFaults();
  }
  // Only the prospects can be deleted.
  EXPECT_FALSE(book->oldCustomerT()->canEditRowAtIndexPath(*book->oldCustomerT(), {0, 0}));
}

// A deletion the server takes after the book was left: the work is the
// sign-in's, so the cache forgets her all the same, and she stays deleted
// when the book opens again. A suite (and an agentsim) of its own.
class LeftBookDeletionTest : public CustomerBookTest {};

TEST_F(LeftBookDeletionTest, ADeletionAnsweredAfterTheBookWasLeftStillLeavesTheCache) {
  auto book = openBook();
  tapTab(book, 2);
  auto table = book->NCustomerT();
  const auto amy = table->recordAt({0, 0});
  ASSERT_TRUE(amy);
  ASSERT_EQ(amy->name.value_or(""), "艾米");
  ASSERT_EQ(cachedNames(DataBaseSharedInstance::kProspectiveCustomers).size(), 15u);
  {
    auto gate = platform::AnswerGate::forServiceCode("5078");
    auto cell = table->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    driver.drag(cell, -80, 0);
    ASSERT_TRUE(table->deleteConfirmationButton());
    ASSERT_TRUE(driver.tap(table->deleteConfirmationButton()));
    driver.settle();
    ASSERT_TRUE(testsupport::waitFor([&] { return gate.holding() == 1; }));
    // The book is left while the server's answer is held.
    stack()->popViewControllerAnimated(false);
    driver.settle();
    book.reset();
    table.reset();
    gate.open();
    settleRequests();
  }
  EXPECT_TRUE(alertMessages().empty());
  const auto cached = cachedNames(DataBaseSharedInstance::kProspectiveCustomers);
  EXPECT_EQ(cached.size(), 14u);
  EXPECT_EQ(std::find(cached.begin(), cached.end(), "艾米"), cached.end());

  // Back in the book, her row is gone from what it shows.
  sim().clearRequests();
  auto again = std::make_shared<Book>();
  stack()->pushViewController(again, false);
  waitForAnswers();
  tapTab(again, 2);
  const auto shown = namesOf(again->NCustomerT()->listDataArr);
  EXPECT_EQ(shown.size(), 14u);
  EXPECT_EQ(std::find(shown.begin(), shown.end(), "艾米"), shown.end());
}

TEST_F(CustomerBookTest, ANewProspectShowsUnderItsLetterAndInTheCache) {
  auto book = openBook();
  tapTab(book, 2);
  auto added = Old_Prospective_CuModel::model();
  added->name = "曾小贤";
  added->customerId = 990001;
  platform::NotificationCenter::defaultCenter().post(Book::kAddedNotification, added);
  driver.settle();
  auto table = book->NCustomerT();
  const auto& z = table->listDataDic.at("Z");
  EXPECT_NE(std::find(z.begin(), z.end(), added), z.end());
  auto cached = cachedNames(DataBaseSharedInstance::kProspectiveCustomers);
  EXPECT_EQ(cached.size(), 16u);
  EXPECT_EQ(cached.back(), "曾小贤");
}

TEST_F(CustomerBookTest, ATapOpensTheDetailWithTheTabsCodeAndFlag) {
  auto book = openBook();
  tapTab(book, 3);
  auto record = book->goalCustomerT()->recordAt({0, 0});
  ASSERT_TRUE(driver.tap(book->goalCustomerT()->cellForRowAtIndexPath({0, 0})));
  driver.settle();
  auto detail = std::dynamic_pointer_cast<Revison_DetailCustomerController>(topOfStack());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->typeFlag(), 3);
  EXPECT_EQ(detail->customer(), record);
}

// The search icon searches the book's own tabs as a person types: by part
// of a name, by the pinyin initials (in either case) and by part of the
// mobile; a search that finds nobody says so, another tab searches again, a
// hit opens its customer as the tab does, and closing the field brings the
// tab's whole list back.
TEST_F(CustomerBookTest, TheSearchIconSearchesTheBooksOwnTabsAsAPersonTypes) {
  auto book = openBook();
  tapTab(book, 2);
  tapTab(book, 1);
  ASSERT_TRUE(driver.tap(book->searchBut()));
  driver.settle();
  EXPECT_EQ(topOfStack(), book) << "the book's own search, not another list";
  auto field = book->searchField();
  ASSERT_TRUE(field && inView(book, field));
  EXPECT_TRUE(field->isEditing());
  auto search = [&](const std::string& text) {
    field->setText("");
    EXPECT_TRUE(driver.typeInto(field, text));
    EXPECT_TRUE(waitFor([&] { return !book->searching(); }));
    driver.settle();
    return namesOf(book->searchT()->listDataArr);
  };
  auto holds = [](const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  const struct {
    int tab;
    const std::shared_ptr<Revision_CustomerTable>& table;
  } tabs[] = {{1, book->oldCustomerT()}, {2, book->NCustomerT()}, {3, book->goalCustomerT()}};
  for (const auto& t : tabs) {
    SCOPED_TRACE(t.tab);
    if (t.tab != 1) tapTab(book, t.tab);
    ASSERT_FALSE(t.table->listDataArr.empty());
    const auto person =
        *std::find_if(t.table->listDataArr.begin(), t.table->listDataArr.end(),
                      [](const auto& r) { return r->name.value_or("").size() >= 6 && r->phone; });
    const std::string name = *person->name;
    const std::string mobile = *person->phone;
    std::string initials;
    for (size_t i = 0; i < name.size(); i += 3)
      initials += static_cast<char>(std::tolower(PinyinConverter::sectionLetter(
          name.substr(i, 3),
          i == 0 ? PinyinConverter::Reading::kName : PinyinConverter::Reading::kDefault)));
    for (const std::string& typed : {name.substr(0, 6), initials, mobile.substr(2)}) {
      SCOPED_TRACE(typed);
      const auto names = search(typed);
      EXPECT_TRUE(holds(names, name)) << ::testing::PrintToString(names);
      EXPECT_LT(names.size(), t.table->listDataArr.size()) << "only the hits";
      EXPECT_TRUE(inView(book, book->searchT()));
      EXPECT_FALSE(book->noHitL()->superview());
    }
    EXPECT_TRUE(search("没有这个人").empty());
    ASSERT_TRUE(book->noHitL()->superview()) << "a search without hits says so";
    EXPECT_EQ(book->noHitL()->text(), Revision_MyCustomerController::kNoHitText);
    EXPECT_EQ(book->searchT()->numberOfRowsInSection(0), 0);
  }
  // A prospect's name typed on the old customers' tab is no old customer;
  // the prospects' tab then finds her.
  const std::string prospect = book->NCustomerT()->listDataArr.front()->name.value_or("");
  tapTab(book, 1);
  if (!holds(namesOf(book->oldCustomerT()->listDataArr), prospect)) {
    EXPECT_FALSE(holds(search(prospect), prospect));
  }
  tapTab(book, 2);
  ASSERT_TRUE(waitFor([&] { return !book->searching(); }));
  driver.settle();
  EXPECT_TRUE(holds(namesOf(book->searchT()->listDataArr), prospect));
  // A hit opens its customer as the tab's row does.
  auto hit = book->searchT()->recordAt({0, 0});
  ASSERT_TRUE(hit);
  ASSERT_TRUE(driver.tap(book->searchT()->cellForRowAtIndexPath({0, 0})));
  driver.settle();
  auto detail = std::dynamic_pointer_cast<Revison_DetailCustomerController>(topOfStack());
  ASSERT_TRUE(detail) << driver.dump();
  EXPECT_EQ(detail->typeFlag(), 2);
  EXPECT_EQ(detail->customer()->customerId, hit->customerId);
  stack()->popViewControllerAnimated(false);
  waitForAnswers();
  // The older list of online-registered people keeps its own search, beside the book's.
  ASSERT_TRUE(book->olderBut() && inView(book, book->olderBut()));
  EXPECT_LE(field->frame().maxX(), book->olderBut()->frame().minX());
  ASSERT_TRUE(driver.tap(book->olderBut()));
  waitForAnswers();
  EXPECT_TRUE(std::dynamic_pointer_cast<MyCustomController>(topOfStack())) << driver.dump();
  stack()->popViewControllerAnimated(false);
  waitForAnswers();
  // Closed, the tab's whole list is back.
  ASSERT_TRUE(driver.tap(book->searchBut()));
  driver.settle();
  EXPECT_FALSE(field->superview());
  EXPECT_FALSE(book->searchT()->superview());
  EXPECT_FALSE(book->noHitL()->superview());
  EXPECT_TRUE(inView(book, book->NCustomerT()));
}

struct Picked : Revision_MyCustomerControllerDelegate {
  void didSelected_ReturnInformation(const std::shared_ptr<Old_Prospective_CuModel>& c) override {
    customer = c;
  }
  std::shared_ptr<Old_Prospective_CuModel> customer;
};

TEST_F(CustomerBookTest, PickerModeReturnsATargetAndGoesBack) {
  auto below = topOfStack();
  auto picker = std::make_shared<Book>();
  auto receiver = std::make_shared<Picked>();
  picker->setNeedReturnInfo(true);
  picker->setDelegate(receiver);
  stack()->pushViewController(picker, false);
  waitForAnswers();
  EXPECT_EQ(sent("5089"), 1u);
  EXPECT_EQ(sent("5074"), 0u);
  EXPECT_TRUE(picker->RmObj()->isHidden());
  EXPECT_EQ(picker->goalCustomerT()->frame().y(), 0);
  auto record = picker->goalCustomerT()->recordAt({0, 0});
  ASSERT_TRUE(driver.tap(picker->goalCustomerT()->cellForRowAtIndexPath({0, 0})));
  driver.settle();
  EXPECT_EQ(receiver->customer, record);
  EXPECT_EQ(topOfStack(), below);
}

}  // namespace
}  // namespace customertest
