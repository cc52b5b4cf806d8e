// The agent's own customer book beside the forms that ask for a person
// (保费测算, 保费预收 and the coupon gift's 新客户): a customer chosen from
// the book fills the form's person fields, what they show is what is sent,
// and an empty book or one that cannot be read says so.
#include <filesystem>
#include <fstream>

#include "customers/customers_screens.h"
#include "customers/new_customer_controller.h"
#include "kit/book_pick_list.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/background.h"
#include "premium_fixture.h"
#include "service/data/data_base_shared_instance.h"
#include "service/data/identity_card.h"
#include "support/heap_watch.h"

namespace premiumtest {
namespace {

// The book on the device: an old customer and a prospect.
struct Customer {
  const char* name;
  const char* gender;
  const char* birthday;
  const char* certiCode;
  const char* mobile;
  const char* pinY = nullptr;  // the name's sort key, as the book keeps it
};
constexpr Customer kMother = {"王芳",        "F",        "1985-03-15", "110105198503152321",
                              "13812345678", "WANG FANG"};
constexpr Customer kDaughter = {"林晓雨",      "F",          "1990-03-15", "310101199003151249",
                                "13677778888", "LIN XIAO YU"};

class PersonFromTheBook : public PremiumTrial {
 protected:
  static void SetUpTestSuite() {
    PremiumTrial::SetUpTestSuite();
    registerCustomersScreens();
  }
  void SetUp() override {
    PremiumTrial::SetUp();
    writeBook({kMother}, {kDaughter});
  }
  // The book is made anew for each test (a broken one is taken away).
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(bookFile(), ignored);
    PremiumTrial::TearDown();
  }
  static std::filesystem::path bookFile() {
    return platform::AppPaths::shared().documentsDir() / "mydataBase.sqlite3";
  }
  static void writeBook(const std::vector<Customer>& old, const std::vector<Customer>& prospects) {
    auto& cache = DataBaseSharedInstance::sharedInstance();
    for (const auto& [flag, list] :
         {std::pair{DataBaseSharedInstance::kOldCustomers, &old},
          std::pair{DataBaseSharedInstance::kProspectiveCustomers, &prospects}}) {
      cache.clearFormAllInfoWith(flag);
      ModelList<Old_Prospective_CuModel> records;
      int64_t id = flag * 1000;
      for (const auto& c : *list) {
        auto r = Old_Prospective_CuModel::model();
        r->customerId = ++id;
        r->name = c.name;
        r->gender = c.gender;
        r->birthday = c.birthday;
        r->certiType = *c.certiCode ? "1" : "";
        r->certiCode = c.certiCode;
        r->phone = c.mobile;
        if (c.pinY) r->pinY = c.pinY;
        records.push_back(r);
      }
      if (!records.empty()) {
        ASSERT_TRUE(cache.replaceContent(records, flag));
      }
    }
  }
  // Taps the form's "选择客户" and waits for the book's pick list; the
  // texts of its rows.
  std::vector<std::string> openBook(const platform::ui::ViewPtr& button,
                                    const std::shared_ptr<kit::BookPickList>& pick) {
    EXPECT_TRUE(driver.tap(button)) << driver.dump();
    EXPECT_TRUE(waitFor([&] { return !pick->reading(); }));
    driver.settle();
    std::vector<std::string> rows;
    if (auto panel = pick->panel())
      for (int i = 0; i < panel->listView()->numberOfRowsInSection(0); ++i)
        if (auto cell = panel->listView()->cellForRowAtIndexPath({0, i}))
          rows.push_back(cell->textLabel()->text());
    return rows;
  }
  // Chooses the row that names the customer, as a person taps it.
  bool chooseFromBook(const std::shared_ptr<kit::BookPickList>& pick, const Customer& c) {
    auto panel = pick->panel();
    if (!panel) return false;
    for (int i = 0; i < panel->listView()->numberOfRowsInSection(0); ++i) {
      auto cell = panel->listView()->cellForRowAtIndexPath({0, i});
      if (cell && cell->textLabel()->text().rfind(c.name, 0) == 0) {
        panel->didSelectRowAtIndexPath(*panel->listView(), {0, i});
        driver.settle();
        return !pick->panel() || pick->panel()->isHidden() || !pick->panel()->superview();
      }
    }
    return false;
  }
  // The first option of a label row's pick list.
  bool chooseFirst(KXCalculationViewController& form, size_t i) {
    reveal(form, i);
    if (!driver.tap(form.row(i))) return false;
    driver.settle();
    auto panel = form.pickList();
    if (!panel || form.newvalueList().empty()) return false;
    panel->didSelectRowAtIndexPath(*panel->listView(), {0, 0});
    driver.settle();
    return true;
  }
  static std::string ageOf(const Customer& c) {
    return std::to_string(identity_card::currentYear() - std::stoi(std::string(c.birthday, 4)));
  }
  static std::string paramSent(const json& body, const std::string& name) {
    for (const auto& p : body["cbsProductDefineVO"]["list"])
      if (p.value("paramName", "") == name) return p.value("paramValue", "");
    return "";
  }
};

TEST_F(PersonFromTheBook, TheTrialTakesTheAgeAndGenderOfTheCustomerChosen) {
  auto form = openForm(30412, "安康终身重大疾病保险");
  auto bar = form->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(bar && bar->customView());
  // The book's order across its lists: 林 (an old customer's list holds 王).
  EXPECT_EQ(openBook(bar->customView(), form->bookPick()),
            (std::vector<std::string>{"林晓雨  13677778888", "王芳  13812345678"}));
  EXPECT_FALSE(form->personL()) << "nobody's trial yet";
  ASSERT_TRUE(chooseFromBook(form->bookPick(), kDaughter));
  EXPECT_EQ(field(*form, 0)->text(), ageOf(kDaughter));
  EXPECT_EQ(label(*form, 1)->text(), "女");
  // The form says whose trial it is, above the rows it moved down.
  ASSERT_TRUE(form->personL());
  EXPECT_TRUE(driver.isShowingText("测算客户：林晓雨")) << driver.dump();
  const auto named = form->personL()->convertRect(form->personL()->bounds(), nullptr);
  const auto rows = form->scrObj()->convertRect(form->scrObj()->bounds(), nullptr);
  EXPECT_LE(named.maxY(), rows.minY());
  // The rows stay the agent's: the rest is chosen and typed as ever.
  ASSERT_TRUE(chooseFirst(*form, 2));
  ASSERT_TRUE(chooseFirst(*form, 3));
  ASSERT_TRUE(typeField(field(*form, 4), "100000"));
  sim().clearRequests();
  ASSERT_TRUE(driver.tap(form->calculateButton()));
  answers();
  const auto trials = receivedBodies("5044");
  ASSERT_EQ(trials.size(), 1u) << ::testing::PrintToString(prompts(*form));
  EXPECT_EQ(paramSent(trials[0], "age"), ageOf(kDaughter));
  EXPECT_EQ(paramSent(trials[0], "gender"), "F");
}

TEST_F(PersonFromTheBook, ThePreCollectionTakesTheHolderAndTheInsuredFromTheBook) {
  auto form = push<DepositPremiumDetailViewController>(11148, "稳盈两全保险(万能型)");
  openBook(form->holderBookBtn(), form->bookPick());
  ASSERT_TRUE(chooseFromBook(form->bookPick(), kMother));
  EXPECT_EQ(form->touBaoNameTF()->text(), kMother.name);
  EXPECT_EQ(form->touBaoCertiCodeTF()->text(), kMother.certiCode);
  EXPECT_EQ(form->touBaoMobileTF()->text(), kMother.mobile);
  ASSERT_TRUE(driver.tap(form->relationsBtn()));
  driver.settle();
  ASSERT_TRUE(form->pickList());
  form->pickList()->didSelectRowAtIndexPath(*form->pickList()->listView(), {0, 2});  // 子女
  driver.settle();
  openBook(form->insuredBookBtn(), form->bookPick());
  ASSERT_TRUE(chooseFromBook(form->bookPick(), kDaughter));
  EXPECT_EQ(form->beiBaoNameTF()->text(), kDaughter.name);
  EXPECT_EQ(form->beiBaoCertiCodeTF()->text(), kDaughter.certiCode);
  // The insured's number gives her age and gender, as typing it does.
  EXPECT_EQ(form->sexL()->text(), "女");
  EXPECT_EQ(form->ageTF()->text(), ageOf(kDaughter));
  EXPECT_TRUE(alertMessages().empty());
  // The fields stay editable: the mobile typed over is the one sent.
  ASSERT_TRUE(typeField(form->touBaoMobileTF(), "13812345679"));

  ASSERT_TRUE(choose(*form, 2, "20年"));
  ASSERT_TRUE(choose(*form, 3, "10年交"));
  pickJob(*form, 5, "0001001", "机关内勤");
  stack()->popToViewController(form, false);
  driver.settle();
  reveal(*form, 4);
  ASSERT_TRUE(typeField(field(*form, 4), "3000"));
  ASSERT_TRUE(driver.tap(form->buyBtn()));
  answers();
  auto result = onWindow<DepositPremiunResultView>();
  ASSERT_TRUE(result) << ::testing::PrintToString(alertMessages());
  ASSERT_TRUE(driver.tap(result->buyBtn()));
  answers();
  auto payment = std::dynamic_pointer_cast<ConfirmPaymentController>(topOfStack());
  ASSERT_TRUE(payment);
  ASSERT_TRUE(driver.tap(payment->bankListT()->cellForRowAtIndexPath({0, 1})));
  driver.settle();
  sim().clearRequests();
  ASSERT_TRUE(driver.tap(payment->downButton()));
  answers();
  const auto sent = receivedBodies("5085");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["holder"], json({{"realName", kMother.name},
                                     {"certiCode", kMother.certiCode},
                                     {"mobile", "13812345679"}}));
  EXPECT_EQ(sent[0]["insured"].value("realName", ""), kDaughter.name);
  EXPECT_EQ(sent[0]["insured"].value("certiCode", ""), kDaughter.certiCode);
  EXPECT_EQ(sent[0]["insured"].value("gender", ""), "F");
  EXPECT_EQ(sent[0]["insured"].value("age", ""), ageOf(kDaughter));
}

TEST_F(PersonFromTheBook, TheCouponGiftTakesTheNameAndMobileOfTheCustomerChosen) {
  auto form = std::make_shared<NewCustomerController>();
  form->setCouponId("000123");
  stack()->pushViewController(form, false);
  driver.settle();
  // Typed, the name keeps to the kit's length of a name.
  ASSERT_TRUE(typeField(form->nameF(), std::string(60, 'a')));
  EXPECT_EQ(form->nameF()->text(), std::string(30, 'a'));
  openBook(form->bookBtn(), form->bookPick());
  ASSERT_TRUE(chooseFromBook(form->bookPick(), kDaughter));
  EXPECT_EQ(form->nameF()->text(), kDaughter.name);
  EXPECT_EQ(form->phoneF()->text(), kDaughter.mobile);
  sim().clearRequests();
  ASSERT_TRUE(driver.tap(form->handselBut()));
  answers();
  const auto sent = receivedBodies("5018");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].value("name", ""), kDaughter.name);
  EXPECT_EQ(sent[0].value("telephone", ""), kDaughter.mobile);
}

// Said where the list would be, and no list: each way the book can fail a
// form, through the gift form's button.
TEST_F(PersonFromTheBook, AnEmptyBookOrOneThatCannotBeReadSaysSo) {
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string said;
  };
  const Case cases[] = {
      {"no customer on the device nor on the server",
       [this] {
         writeBook({}, {});
         for (const char* code : {"5074", "5075"})
           ASSERT_TRUE(
               sim().setFault({{"serviceCode", code},
                               {"fault", "answer"},
                               {"times", 1},
                               {"answer", {{"code", 200}, {"customerList", json::array()}}}}));
       },
       kit::kEmptyBookText},
      {"no book on the device, and the server not reached",
       [this] {
         writeBook({}, {});
         ASSERT_TRUE(sim().setFault({{"serviceCode", "5074"}, {"fault", "drop"}, {"times", 1}}));
       },
       "网络异常"},
      {"a folder in the book's place",
       [] {
         std::filesystem::remove(bookFile());
         std::filesystem::create_directory(bookFile());
       },
       std::string(kit::kUnreadBookText) + "客户资料文件无法打开"},
      {"a damaged book",
       [] {
         std::filesystem::remove_all(bookFile());
         std::ofstream(bookFile(), std::ios::trunc) << std::string(4096, 'x');
       },
       std::string(kit::kUnreadBookText) + "客户资料已损坏，无法读取"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    auto form = std::make_shared<NewCustomerController>();
    stack()->pushViewController(form, false);
    driver.settle();
    EXPECT_TRUE(openBook(form->bookBtn(), form->bookPick()).empty());
    EXPECT_FALSE(form->bookPick()->panel());
    EXPECT_EQ(alertMessages(), std::vector<std::string>{c.said});
    dismissAlerts();
    EXPECT_TRUE(form->nameF()->text().empty());
    stack()->popViewControllerAnimated(false);
    driver.settle();
  }
}

// A new device, or one another agent has signed out of, holds no book for
// the agent: the pick list fetches the book's lists as the book does, into
// the device's book, and shows the agent's customers; opened again, it reads
// them from there.
TEST_F(PersonFromTheBook, ANewDeviceFetchesTheBookIntoItsOneStore) {
  writeBook({}, {});
  auto form = std::make_shared<NewCustomerController>();
  stack()->pushViewController(form, false);
  driver.settle();
  sim().clearRequests();
  const auto rows = openBook(form->bookBtn(), form->bookPick());
  EXPECT_TRUE(alertMessages().empty()) << ::testing::PrintToString(alertMessages());
  ASSERT_TRUE(form->bookPick()->panel()) << "the agent's customers on the server";
  EXPECT_EQ(receivedBodies("5074").size(), 1u);
  EXPECT_EQ(receivedBodies("5075").size(), 1u);
  auto& cache = DataBaseSharedInstance::sharedInstance();
  const size_t stored =
      cache.getContentDataBaseIndex(DataBaseSharedInstance::kOldCustomers).size() +
      cache.getContentDataBaseIndex(DataBaseSharedInstance::kProspectiveCustomers).size();
  ASSERT_GT(stored, 0u) << "the device's book holds them now";
  EXPECT_EQ(form->bookPick()->bookRows(), stored);
  ASSERT_FALSE(rows.empty());
  form->bookPick()->panel()->dismiss();
  driver.settle();
  sim().clearRequests();
  openBook(form->bookBtn(), form->bookPick());
  EXPECT_TRUE(form->bookPick()->panel());
  EXPECT_TRUE(receivedBodies("5074").empty() && receivedBodies("5075").empty());
}

// Customers added to the book while its pick list is open show in their
// places, the rows after them moved on, and a new letter joins the index:
// the list reads the book again when the book's store says it changed, as
// it does for a list written off the main thread by the book's own reader.
TEST_F(PersonFromTheBook, CustomersAddedWhileTheListIsOpenShowInTheirPlaces) {
  constexpr Customer kFirst = {"安琪", "F", "1992-05-01", "", "13700001111", "AN QI"};
  constexpr Customer kUnkeyed = {"1号客户", "", "", "", "13900002222"};
  auto form = std::make_shared<NewCustomerController>();
  stack()->pushViewController(form, false);
  driver.settle();
  auto pick = form->bookPick();
  ASSERT_EQ(openBook(form->bookBtn(), pick),
            (std::vector<std::string>{"林晓雨  13677778888", "王芳  13812345678"}));
  auto record = [](const Customer& c, int64_t id) {
    auto r = Old_Prospective_CuModel::model();
    r->customerId = id;
    r->name = c.name;
    r->gender = c.gender;
    r->phone = c.mobile;
    if (c.pinY) r->pinY = c.pinY;
    return r;
  };
  auto& cache = DataBaseSharedInstance::sharedInstance();
  // A prospect added where the list runs, and the old customers written
  // anew off the main thread with one more.
  cache.addNewContent({record(kFirst, 7)}, DataBaseSharedInstance::kProspectiveCustomers);
  ASSERT_TRUE(waitFor([&] { return pick->bookRows() == 3 && !pick->refreshing(); }));
  bool written = false;
  platform::runInBackground<bool>(
      [&] {
        return cache.replaceContent({record(kMother, 1), record(kUnkeyed, 2)},
                                    DataBaseSharedInstance::kOldCustomers);
      },
      [&](bool ok) { written = ok; });
  ASSERT_TRUE(waitFor([&] { return written && pick->bookRows() == 4 && !pick->refreshing(); }));
  driver.settle();
  auto panel = pick->panel();
  ASSERT_TRUE(panel && panel->superview());
  // Every row, each scrolled into the list's two rows' room as a person
  // scrolls to it.
  std::vector<std::string> rows;
  auto list = panel->listView();
  for (int i = 0; i < list->numberOfRowsInSection(0); ++i) {
    list->scrollToRowAtIndexPath({0, i}, platform::ui::TableViewScrollPosition::Top, false);
    driver.settle();
    if (auto cell = list->cellForRowAtIndexPath({0, i})) rows.push_back(cell->textLabel()->text());
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"安琪  13700001111", "林晓雨  13677778888",
                                            "王芳  13812345678", "1号客户  13900002222"}));
  std::string letters;
  for (const auto& v : pick->indexView()->subviews())
    if (auto button = std::dynamic_pointer_cast<platform::ui::Button>(v))
      letters += button->currentTitle();
  EXPECT_EQ(letters, "ALW#");
  EXPECT_TRUE(pick->indexView()->superview());
  ASSERT_TRUE(chooseFromBook(pick, kUnkeyed));
  EXPECT_EQ(form->phoneF()->text(), kUnkeyed.mobile);
  EXPECT_TRUE(alertMessages().empty()) << ::testing::PrintToString(alertMessages());
}

// A search typed over the list finds its hits in the book as it changes,
// and a book emptied while the list shows (as clearing it at a sign-out
// does) takes the list away without a word.
TEST_F(PersonFromTheBook, ASearchFollowsTheBookAndAnEmptiedBookTakesTheListAway) {
  constexpr Customer kCousin = {"林小夏", "F", "1995-07-01", "", "13700002222", "LIN XIAO XIA"};
  auto form = std::make_shared<NewCustomerController>();
  stack()->pushViewController(form, false);
  driver.settle();
  auto pick = form->bookPick();
  ASSERT_EQ(openBook(form->bookBtn(), pick).size(), 2u);
  pick->searchField()->setText("");
  ASSERT_TRUE(driver.typeInto(pick->searchField(), "lx"));
  ASSERT_TRUE(waitFor([&] { return !pick->searching(); }));
  ASSERT_EQ(pick->shownRows(), 1u);
  auto r = Old_Prospective_CuModel::model();
  r->customerId = 9;
  r->name = kCousin.name;
  r->phone = kCousin.mobile;
  r->pinY = kCousin.pinY;
  auto& cache = DataBaseSharedInstance::sharedInstance();
  cache.addNewContent({r}, DataBaseSharedInstance::kProspectiveCustomers);
  ASSERT_TRUE(waitFor([&] { return pick->bookRows() == 3 && !pick->refreshing(); }));
  ASSERT_TRUE(waitFor([&] { return !pick->searching(); }));
  driver.settle();
  std::vector<std::string> hits;
  for (int i = 0; i < static_cast<int>(pick->shownRows()); ++i)
    if (auto person = pick->shownAt(i)) hits.push_back(person->name);
  EXPECT_EQ(hits, (std::vector<std::string>{kCousin.name, kDaughter.name}));
  EXPECT_TRUE(pick->indexView()->isHidden()) << "the index is the book's, not the hits'";

  for (int flag :
       {DataBaseSharedInstance::kOldCustomers, DataBaseSharedInstance::kProspectiveCustomers})
    cache.clearFormAllInfoWith(flag);
  ASSERT_TRUE(waitFor([&] { return pick->bookRows() == 0 && !pick->refreshing(); }));
  driver.settle();
  auto panel = pick->panel();
  EXPECT_TRUE(!panel || !panel->superview()) << "a list of nobody stays";
  EXPECT_TRUE(alertMessages().empty()) << ::testing::PrintToString(alertMessages());
}

// A prospect known by name and mobile alone (no ID number, birthday or
// gender) is offered as any other, and fills the gift form.
TEST_F(PersonFromTheBook, APersonKnownByNameAndMobileAloneIsOffered) {
  constexpr Customer kOnlyMobile = {"赵敏", "", "", "", "13900001111", "ZHAO MIN"};
  constexpr Customer kUnkeyed = {"1号客户", "", "", "", "13900002222"};
  writeBook({kMother, kUnkeyed}, {kDaughter, kOnlyMobile});
  auto form = std::make_shared<NewCustomerController>();
  stack()->pushViewController(form, false);
  driver.settle();
  const auto rows = openBook(form->bookBtn(), form->bookPick());
  // Offered in the book's order: A to Z, then a name without a letter.
  EXPECT_EQ(rows, (std::vector<std::string>{"林晓雨  13677778888", "王芳  13812345678",
                                            "赵敏  13900001111", "1号客户  13900002222"}));
  ASSERT_TRUE(chooseFromBook(form->bookPick(), kOnlyMobile));
  EXPECT_EQ(form->nameF()->text(), kOnlyMobile.name);
  EXPECT_EQ(form->phoneF()->text(), kOnlyMobile.mobile);
}

// The pick list searches the book as the book's own search does, as the
// agent types: pinyin initials, a part of the name, a part of the mobile; a
// search without hits says so; a hit chosen fills the form.
TEST_F(PersonFromTheBook, ThePickListSearchesTheBookAsTheBookDoes) {
  constexpr Customer kOnlyMobile = {"赵敏", "", "", "", "13900001111", "ZHAO MIN"};
  writeBook({kMother}, {kDaughter, kOnlyMobile});
  auto form = std::make_shared<NewCustomerController>();
  stack()->pushViewController(form, false);
  driver.settle();
  ASSERT_EQ(openBook(form->bookBtn(), form->bookPick()).size(), 3u);
  auto pick = form->bookPick();
  auto field = pick->searchField();
  ASSERT_TRUE(field && field->superview());
  // Over the rows, inside the panel, clear of the title.
  const auto panelBounds = pick->panel()->bounds();
  EXPECT_LE(field->frame().maxY(), pick->panel()->listView()->frame().minY());
  EXPECT_GE(field->frame().minY(), pick->panel()->titleView()->frame().maxY());
  EXPECT_TRUE(panelBounds.contains(field->frame())) << "the field is cut";
  auto shown = [&](const std::string& typed) {
    field->setText("");
    EXPECT_TRUE(driver.typeInto(field, typed));
    EXPECT_TRUE(waitFor([&] { return !pick->searching(); }));
    driver.settle();
    std::vector<std::string> rows;
    auto list = pick->panel()->listView();
    for (int i = 0; i < list->numberOfRowsInSection(0); ++i)
      if (auto cell = list->cellForRowAtIndexPath({0, i}))
        rows.push_back(cell->textLabel()->text());
    return rows;
  };
  const struct {
    std::string typed;
    std::vector<std::string> rows;
  } searches[] = {
      {"lxy", {"林晓雨  13677778888"}},
      {"ZM", {"赵敏  13900001111"}},
      {"王", {"王芳  13812345678"}},
      {"0000111", {"赵敏  13900001111"}},
      {"没有这个人", {}},
  };
  for (const auto& s : searches) {
    SCOPED_TRACE(s.typed);
    EXPECT_EQ(shown(s.typed), s.rows);
    EXPECT_EQ(pick->noHitL()->isHidden(), !s.rows.empty()) << "a search without hits says so";
  }
  EXPECT_EQ(shown("zm").size(), 1u);
  auto panel = pick->panel();
  panel->didSelectRowAtIndexPath(*panel->listView(), {0, 0});
  driver.settle();
  EXPECT_EQ(form->nameF()->text(), kOnlyMobile.name);
  EXPECT_EQ(form->phoneF()->text(), kOnlyMobile.mobile);
}

// The book's A-Z index beside the pick list: a letter for each section the
// book holds, a tap taking the list to that section's first row; a search
// shows its hits without it.
TEST_F(PersonFromTheBook, TheIndexTakesTheListToALetter) {
  std::vector<std::string> names, keys, mobiles;
  for (char c = 'A'; c <= 'T'; ++c) {
    names.push_back(std::string("客户") + c);
    keys.push_back(std::string(1, c) + " KE HU");
    mobiles.push_back("1390000" + std::to_string(1000 + (c - 'A')));
  }
  std::vector<Customer> book;
  for (size_t i = 0; i < names.size(); ++i)
    book.push_back({names[i].c_str(), "", "", "", mobiles[i].c_str(), keys[i].c_str()});
  // Half old customers, half prospects: one index over both.
  writeBook(std::vector<Customer>(book.begin() + 10, book.end()),
            std::vector<Customer>(book.begin(), book.begin() + 10));
  auto form = std::make_shared<NewCustomerController>();
  stack()->pushViewController(form, false);
  driver.settle();
  ASSERT_EQ(openBook(form->bookBtn(), form->bookPick()).size() > 0, true);
  auto pick = form->bookPick();
  auto index = pick->indexView();
  ASSERT_TRUE(index && index->superview() && !index->isHidden());
  std::string letters;
  for (const auto& v : index->subviews())
    if (auto button = std::dynamic_pointer_cast<platform::ui::Button>(v))
      letters += button->currentTitle();
  EXPECT_EQ(letters, "ABCDEFGHIJKLMNOPQRST");
  auto list = pick->panel()->listView();
  EXPECT_LE(list->frame().maxX(), index->frame().minX()) << "the rows run under the index";
  ASSERT_TRUE(driver.tap(index->subviews()[5]));  // F
  driver.settle();
  auto first = list->cellForRowAtIndexPath({0, 5});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->textLabel()->text(), "客户F  13900001005");
  EXPECT_NEAR(list->contentOffset().y, 5 * kit::BookPickList::kRowHeight, 0.5);
  pick->searchField()->setText("");
  ASSERT_TRUE(driver.typeInto(pick->searchField(), "khp"));
  ASSERT_TRUE(waitFor([&] { return !pick->searching(); }));
  driver.settle();
  EXPECT_TRUE(index->isHidden()) << "the index is the book's, not the hits'";
  EXPECT_EQ(list->numberOfRowsInSection(0), 1);
}

// A book of 100,000 customers: the pick list opens on the device's one
// store, reading its first window of rows and counting the rest; its first
// frame reads no row on the main thread, and however far it is taken it
// holds one window of rows, never the book, in the book's order.
TEST_F(PersonFromTheBook, AHundredThousandCustomersShowAtOnceFromTheOneStore) {
  constexpr int kCustomers = 100000;
  using kit::BookPickList;
  {
    // Customer i under the letter 'A' + i % 26: sorted, each letter's rows
    // in the order of i.
    ModelList<Old_Prospective_CuModel> records;
    records.reserve(kCustomers);
    char key[32];
    for (int i = 0; i < kCustomers; ++i) {
      auto r = Old_Prospective_CuModel::model();
      r->customerId = i + 1;
      r->name = "客户" + std::to_string(i);
      std::snprintf(key, sizeof key, "%c KE HU %06d", 'A' + i % 26, i);
      r->pinY = key;
      r->gender = i % 2 ? "F" : "M";
      r->phone = std::to_string(13900000000LL + i);
      records.push_back(std::move(r));
    }
    ASSERT_TRUE(DataBaseSharedInstance::sharedInstance().replaceContent(
        records, DataBaseSharedInstance::kOldCustomers));
  }
  // Opening reads a window of rows, wherever it is done.
  auto rowsRead = [] { return DataBaseSharedInstance::cacheRowsOnThisThread().read; };
  const uint64_t beforeOpening = rowsRead();
  const auto opened = kit::readCustomerBook();
  EXPECT_EQ(rowsRead() - beforeOpening, BookPickList::kWindowRows) << "the book's rows read";
  EXPECT_EQ(opened.outline.rows, kCustomers + 1u) << "and the prospect";

  auto form = std::make_shared<NewCustomerController>();
  stack()->pushViewController(form, false);
  driver.settle();
  const size_t heldBefore = testsupport::HeapWatch::heldNow();
  const uint64_t before = rowsRead();
  const auto rows = openBook(form->bookBtn(), form->bookPick());
  auto pick = form->bookPick();
  ASSERT_TRUE(pick->panel()) << ::testing::PrintToString(alertMessages());
  EXPECT_EQ(rowsRead() - before, 0u) << "rows read on the main thread for the first frame";
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), "客户0  13900000000");
  EXPECT_EQ(pick->bookRows(), kCustomers + 1u);
  // Held against the rows shown: a window of rows and the panel's views.
  // The whole book held once more came to some 78 MiB.
  auto held = [&] { return testsupport::HeapWatch::heldNow() - heldBefore; };
  EXPECT_LT(held(), size_t{2} << 20);

  // The last letter's section, read as it is shown: after every row but
  // its own 3,846, the prospect (林, under L) among them.
  const auto z = pick->firstRowOf('Z');
  ASSERT_TRUE(z);
  EXPECT_EQ(*z, kCustomers + 1u - 3846);
  const uint64_t beforeJump = rowsRead();
  pick->jumpTo('Z');
  driver.settle();
  auto list = pick->panel()->listView();
  auto cell = list->cellForRowAtIndexPath({0, static_cast<int>(*z)});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->textLabel()->text(), "客户25  13900000025");
  EXPECT_LE(rowsRead() - beforeJump, 2 * BookPickList::kWindowRows);
  EXPECT_LE(pick->rowsHeld(), BookPickList::kWindowRows);
  EXPECT_LT(held(), size_t{2} << 20);
  // The prospect ends L's section ("L KE HU" comes before "LIN").
  const auto m = pick->firstRowOf('M');
  ASSERT_TRUE(m);
  const auto last = pick->shownAt(static_cast<int>(*m) - 1);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->name, kDaughter.name);
  EXPECT_LE(pick->rowsHeld(), BookPickList::kWindowRows);
}

TEST(BookPersonAge, CountedAsTheFormsCountAnAge) {
  const std::string year = std::to_string(identity_card::currentYear());
  auto person = [](std::string gender, std::string birthday, std::string certiCode) {
    kit::BookPerson p;
    p.gender = std::move(gender);
    p.birthday = std::move(birthday);
    p.certiCode = std::move(certiCode);
    return p;
  };
  struct Row {
    kit::BookPerson person;
    std::string age, sex;
  };
  const Row rows[] = {
      {person("F", "1990-03-15", ""), std::to_string(identity_card::currentYear() - 1990), "女"},
      {person("M", "", "110105198503152321"), std::to_string(identity_card::currentYear() - 1985),
       "男"},
      {person("", "", "110105198503152320"), "", ""},  // a wrong check digit
      {person("", year + "-01-01", ""), "0", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.person.birthday + r.person.certiCode);
    EXPECT_EQ(r.person.ageText(), r.age);
    EXPECT_EQ(r.person.sexText(), r.sex);
  }
}

}  // namespace
}  // namespace premiumtest
