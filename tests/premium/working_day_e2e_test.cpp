// An agent's working day against agentsim, walked as a person does it on
// the screens: a customer added to the book (a mistyped ID number first),
// found there, insured on a pre-collection, its premium paid, the
// application looked for in the application management, the pre-collection
// list and the underwriting progress, a coupon given to her, chosen from
// the book, looked for in the wallet and the hand-out records, a premium
// trial run for her from the book; then the agent's commission, team,
// messages and news, and 注销 before the next agent signs in on the same
// device and finds nothing of the first's. Each screen is checked against
// the ones before it: what one screen wrote, every screen that shows it
// names alike.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <ctime>

#include "account/account_screens.h"
#include "account/login_view_controller.h"
#include "account/more_view_controller.h"
#include "account/sign_in_steps.h"
#include "account/top_user_info_view.h"
#include "customers/customers_screens.h"
#include "customers/new_customer_controller.h"
#include "customers/revision_add_customer_controller.h"
#include "customers/revision_my_customer_controller.h"
#include "kit/book_pick_list.h"
#include "kit/common_cell.h"
#include "kit/public_option_button_controller.h"
#include "manage/commission_list_cell.h"
#include "manage/manage_screens.h"
#include "manage/my_performance_controller.h"
#include "manage/my_team_controller.h"
#include "manage/revision_commission_detail_controller.h"
#include "manage/revision_commission_list_controller.h"
#include "messages/information_list_view_controllers.h"
#include "messages/mess_age_detail_view_controller.h"
#include "messages/mess_age_view_controller.h"
#include "messages/message_category_view_controllers.h"
#include "messages/message_list_support.h"
#include "messages/messages_screens.h"
#include "messages/my_information_list_detail_view_controller.h"
#include "messages/my_information_list_table_view_cell.h"
#include "messages/my_information_view_controller.h"
#include "messages/virelan_pen_view_controller.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/run_loop.h"
#include "policy/cheng_bao_status_view_controller.h"
#include "policy/cheng_bao_tabke_view_controller.h"
#include "policy/inquiry_list.h"
#include "policy/insurance_management_view_controller.h"
#include "policy/policy_screens.h"
#include "premium/deposit_premium_policy_list_table_view_cell.h"
#include "premium/deposit_premiun_result_view.h"
#include "premium/pay_success_view_controller.h"
#include "premium_fixture.h"
#include "products/coupon_cell.h"
#include "products/coupon_view.h"
#include "products/coupon_view_controller.h"
#include "products/get_records_controller.h"
#include "products/products_screens.h"
#include "products/purchase_records_controller.h"
#include "service/codec/json_values.h"
#include "service/data/data_base_shared_instance.h"
#include "service/data/identity_card.h"
#include "service/records/coupon_records.h"
#include "support/test_env.h"

namespace premiumtest {
namespace {

// The customer of the day: born 1990-03-15 in Shanghai's Huangpu.
constexpr const char* kName = "林晓雨";
constexpr const char* kMobile = "13677778888";
constexpr const char* kId = "310101199003151249";
constexpr const char* kMistypedId = "310101199003151246";  // its check digit wrong
constexpr const char* kBirthday = "1990-03-15";
// Her mother 王芳 pays from her card the bank knows.
constexpr const char* kHolder = "王芳";
constexpr const char* kHolderId = "110105198503152321";
constexpr const char* kHolderMobile = "13812345678";

class WorkingDay : public PremiumTrial {
 protected:
  static void SetUpTestSuite() {
    PremiumTrial::SetUpTestSuite();
    registerCustomersScreens();
    registerPolicyScreens();
    registerProductsScreens();
    registerManageScreens();
    registerMessagesScreens();
    registerAccountScreens();
  }
  // The device's clock reads the server's day, as a phone's does: every date
  // the screens count (a year shown, an age) is the server's, whatever the
  // day of the run.
  void SetUp() override {
    PremiumTrial::SetUp();
    const double serverNow = sim().now();
    ASSERT_GT(serverNow, 0);
    testenv::clock().set(serverNow);
  }
  std::shared_ptr<platform::ui::TextField> bookField(Revision_AddCustomerController& form,
                                                     int row) {
    auto cell =
        std::dynamic_pointer_cast<CommonCell>(form.myTable()->cellForRowAtIndexPath({0, row}));
    return cell ? cell->rightField() : nullptr;
  }
  template <class T>
  std::shared_ptr<T> top() {
    return std::dynamic_pointer_cast<T>(topOfStack());
  }
  // A gift coupon's counts in the wallet's list: left, and handed out.
  static std::pair<int, int> giftCounts(const CouponViewController& wallet, const char* name) {
    for (const auto& entry : wallet.GiftObj()->ObjectArray()) {
      const auto& coupon = std::any_cast<const std::shared_ptr<CouponVO>&>(entry);
      if (coupon->couponName == name)
        return {std::stoi(coupon->count.value_or("0")), std::stoi(coupon->sentCount.value_or("0"))};
    }
    return {-1, -1};
  }
  // The pick list's rows as it shows them, read from the book.
  static std::vector<kit::BookPerson> pickPeople(kit::BookPickList& pick) {
    std::vector<kit::BookPerson> people;
    for (size_t i = 0; i < pick.shownRows(); ++i)
      people.push_back(pick.shownAt(static_cast<int>(i)).value_or(kit::BookPerson{}));
    return people;
  }
  // Chooses the book's row that names the person, as a person taps it.
  bool pickFromBook(kit::BookPickList& pick, const std::string& name) {
    auto panel = pick.panel();
    if (!panel) return false;
    const auto people = pickPeople(pick);
    for (size_t i = 0; i < people.size(); ++i)
      if (people[i].name == name) {
        panel->didSelectRowAtIndexPath(*panel->listView(), {0, static_cast<int>(i)});
        driver.settle();
        return true;
      }
    return false;
  }
  static std::string yearsSince(const std::string& birthday) {
    return std::to_string(identity_card::currentYear() - std::stoi(birthday.substr(0, 4)));
  }
  static std::string paramSent(const json& body, const std::string& name) {
    for (const auto& p : body["cbsProductDefineVO"]["list"])
      if (p.value("paramName", "") == name) return p.value("paramValue", "");
    return "";
  }
  // 闪购 of 稳盈 for her, her mother the holder (子女), as a person fills it;
  // null when a step could not be taken.
  std::shared_ptr<DepositPremiumDetailViewController> saleForHer() {
    auto precollect = push<DepositPremiumDetailViewController>(11148, "稳盈两全保险(万能型)");
    if (!precollect || !typeField(precollect->touBaoNameTF(), kHolder) ||
        !typeField(precollect->touBaoCertiCodeTF(), kHolderId) ||
        !typeField(precollect->touBaoMobileTF(), kHolderMobile) ||
        !driver.tap(precollect->relationsBtn()))
      return nullptr;
    driver.settle();
    if (!precollect->pickList()) return nullptr;
    precollect->pickList()->didSelectRowAtIndexPath(*precollect->pickList()->listView(),
                                                    {0, 2});  // 子女
    driver.settle();
    if (!typeField(precollect->beiBaoNameTF(), kName) ||
        !typeField(precollect->beiBaoCertiCodeTF(), kId))
      return nullptr;
    return precollect;
  }
  // The sale's terms: twenty years' cover, the charge, her job and the
  // premium typed.
  bool chooseTerms(DepositPremiumDetailViewController& precollect, const std::string& charge,
                   const std::string& premium) {
    if (!choose(precollect, 2, "20年") || !choose(precollect, 3, charge)) return false;
    pickJob(precollect, 5, "0001001", "机关内勤");
    stack()->popToViewController(precollect.sharedAs<DepositPremiumDetailViewController>(), false);
    driver.settle();
    reveal(precollect, 4);
    return typeField(field(precollect, 4), premium);
  }
  // 投保管理 opened from the root on its tab (1 to 5); null when it did not.
  std::shared_ptr<InsuranceManagementViewController> managementAt(int tab) {
    stack()->popToRootViewControllerAnimated(false);
    driver.settle();
    auto management =
        openScreen<InsuranceManagementViewController>("InsuranceManagementViewController");
    answers();
    if (!management || !driver.tap(management->TopObj()->viewWithTag(tab))) return nullptr;
    answers();
    return management;
  }
  // The server's month now ("yyyy-MM").
  std::string serverMonth() {
    const auto now = static_cast<std::time_t>(sim().now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m", &local);
    return text;
  }
  // The payout history's year drop-down, as a person picks a year in it.
  bool chooseYear(Revision_CommissionListController& payouts, int year) {
    if (!driver.tap(payouts.yearButton())) return false;
    driver.settle();
    const auto& years = payouts.yearDrop()->list();
    const auto at = std::find(years.begin(), years.end(), std::to_string(year));
    if (at == years.end()) return false;
    payouts.yearDrop()->table()->scrollToRowAtIndexPath({0, static_cast<int>(at - years.begin())},
                                                        platform::ui::TableViewScrollPosition::Top,
                                                        false);
    driver.settle();
    const bool tapped = driver.tapText(std::to_string(year));
    answers();
    return tapped;
  }
  // Scrolls the row into sight and taps it.
  bool tapRow(platform::ui::TableView& table, int row) {
    table.scrollToRowAtIndexPath({0, row}, platform::ui::TableViewScrollPosition::Top, false);
    driver.settle();
    const bool tapped = driver.tap(table.cellForRowAtIndexPath({0, row}));
    answers();
    return tapped;
  }
  // A month premium as the team rows show it ("%0.1f"), in tenths.
  static int64_t tenths(const std::string& shown) {
    return shown.empty() ? -1 : std::llround(std::stod(shown) * 10);
  }
  static int64_t levelTenths(const MyTeamController& level) {
    int64_t sum = 0;
    for (const auto& row : level.dataArr()) sum += tenths(row.teamMonthPrem);
    return sum;
  }
  static std::vector<std::string> namesOf(const MyTeamController& level) {
    std::vector<std::string> names;
    for (const auto& row : level.dataArr()) names.push_back(row.teamAgentName);
    return names;
  }
  // The hub's badge on a tile ("" when hidden).
  static std::string badgeOf(VirelanPenViewController& hub, const std::string& tile) {
    const auto& tiles = hub.moduleObj();
    for (size_t i = 0; i < tiles.size(); ++i) {
      if (tiles[i].title != tile) continue;
      const auto position = static_cast<int64_t>(i) + 1;
      auto badge =
          hub.ButObj()->viewWithTag(position + publicOptionButtonController::kBadgeTagOffset);
      if (!badge || badge->isHidden()) return "";
      auto label = std::dynamic_pointer_cast<platform::ui::Label>(
          badge->viewWithTag(position + publicOptionButtonController::kBadgeLabelTagOffset));
      return label ? label->text() : "?";
    }
    return "no tile " + tile;
  }
  bool tapTile(VirelanPenViewController& hub, const std::string& tile) {
    const auto& tiles = hub.moduleObj();
    for (size_t i = 0; i < tiles.size(); ++i)
      if (tiles[i].title == tile) {
        const bool tapped = driver.tap(hub.ButObj()->viewWithTag(static_cast<int64_t>(i) + 1));
        answers();
        return tapped;
      }
    return false;
  }
  // The texts of the messages of the list on top, kept as seen.
  std::vector<std::string> listedMessages() {
    std::vector<std::string> texts;
    if (auto list = top<MessAgeViewController>())
      for (size_t i = 0; i < message_list::messageCount(*list->messObj()); ++i)
        if (auto m = message_list::messageAt(*list->messObj(), i))
          texts.push_back(m->content.value_or(""));
    return texts;
  }
  // From the hub: a tile, a category, the messages at those places opened
  // and left again, back to the hub (which asks its counts again). The
  // messages the list holds.
  size_t readMessages(const std::shared_ptr<VirelanPenViewController>& hub, const std::string& tile,
                      const std::string& category, const std::vector<int>& places) {
    if (!tapTile(*hub, tile) || !driver.tapText(category)) return 0;
    answers();
    auto list = top<MessAgeViewController>();
    if (!list) return 0;
    lastListed = listedMessages();
    for (int place : places) {
      auto table = list->messObj()->tableClass()->tableObj();
      if (!driver.tap(table->cellForRowAtIndexPath({0, place * 2}))) return 0;
      answers();
      if (!top<MessAgeDetailViewController>()) return 0;
      stack()->popViewControllerAnimated(false);
      answers();
    }
    stack()->popToViewController(hub, false);
    answers();
    return lastListed.size();
  }
  std::vector<std::string> lastListed;
  // Whether any row of a list names the text in one of its members.
  static bool names(const json& rows, const std::string& text) {
    for (const auto& row : rows)
      for (const auto& [key, value] : row.items())
        if (service::textValue(value) == text) return true;
    return false;
  }
  // The day of a record's "赠送时间:yyyy-MM-dd" or "失效时间:yyyy-MM-dd".
  static std::chrono::sys_days dayOf(const std::string& captioned) {
    const auto at = captioned.find(':');
    int y = 0, m = 0, d = 0;
    if (at == std::string::npos ||
        std::sscanf(captioned.c_str() + at + 1, "%d-%d-%d", &y, &m, &d) != 3)
      return {};
    return std::chrono::year_month_day(std::chrono::year(y), std::chrono::month(m),
                                       std::chrono::day(d));
  }
  // agent01, signed in as every test starts, 注销 from 更多; the next agent
  // signs in on the same device.
  void nextAgentOnTheSameDevice(const char* user, const char* secret) {
    stack()->popToRootViewControllerAnimated(false);
    driver.settle();
    auto more = openScreen<MoreViewController>("MoreViewController");
    ASSERT_TRUE(more);
    const auto signInBefore = host->signIn;
    ASSERT_TRUE(driver.tap(driver.findByText("注销"))) << driver.dump();
    ASSERT_TRUE(waitFor([&] { return host->signIn && host->signIn != signInBefore; }))
        << ::testing::PrintToString(alertMessages());
    answers();
    signinsteps::typeCredentials(driver, user, secret);
    signinsteps::tapSignIn(driver);
    ASSERT_TRUE(waitFor([&] { return session().alreadyLanded(); }))
        << ::testing::PrintToString(alertMessages());
    answers();
    stack()->popToRootViewControllerAnimated(false);
    driver.settle();
  }
  // Taps a form's 选择客户 and waits for the book's pick list.
  std::shared_ptr<PopoverListPanel> openPickList(const platform::ui::ViewPtr& button,
                                                 kit::BookPickList& pick) {
    if (!driver.tap(button)) return nullptr;
    waitFor([&] { return !pick.reading(); });
    answers();
    return pick.panel();
  }
  static std::vector<std::string> pickNames(kit::BookPickList& pick) {
    std::vector<std::string> names;
    for (const auto& person : pickPeople(pick)) names.push_back(person.name);
    return names;
  }
  // The book's search as the agent types it: the names it found.
  std::vector<std::string> searchBook(Revision_MyCustomerController& book,
                                      const std::string& text) {
    book.searchField()->setText("");
    if (!driver.typeInto(book.searchField(), text)) return {"(not typed)"};
    waitFor([&] { return !book.searching(); });
    driver.settle();
    std::vector<std::string> names;
    for (const auto& r : book.searchT()->listDataArr) names.push_back(r->name.value_or(""));
    return names;
  }
};

TEST_F(WorkingDay, WhatOneScreenWritesEveryScreenThatShowsItAgrees) {
  auto& cache = DataBaseSharedInstance::sharedInstance();
  cache.clearFormAllInfoWith(DataBaseSharedInstance::kProspectiveCustomers);
  // The header's month premium before the day's sale, and the month it is of.
  auto morningHeader = TopUserInfoView::init();
  ASSERT_TRUE(waitFor([&] { return !morningHeader->monthPremL()->text().empty(); }));
  const int64_t premBefore = std::stoll(morningHeader->monthPremL()->text());
  const std::string monthBefore = serverMonth();

  // 1. 新增客户, the ID number typed wrong first: said at once, never saved.
  auto book = openScreen<Revision_MyCustomerController>("Revision_MyCustomerController");
  answers();
  ASSERT_TRUE(book);
  ASSERT_TRUE(driver.tap(book->RmObj()->viewWithTag(2)));
  answers();
  const size_t prospectsBefore = book->NCustomerT()->listDataArr.size();
  auto add = book->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(add && driver.tap(add->customView()));
  driver.settle();
  auto form = top<Revision_AddCustomerController>();
  ASSERT_TRUE(form);
  ASSERT_TRUE(typeField(bookField(*form, 0), kName));
  ASSERT_TRUE(driver.tap(form->myTable()->cellForRowAtIndexPath({0, 1})));
  driver.settle();
  ASSERT_TRUE(driver.tapText("女"));
  driver.settle();
  ASSERT_TRUE(typeField(bookField(*form, 2), kMobile));
  ASSERT_TRUE(typeField(bookField(*form, 6), kMistypedId));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"证件号码有误"});
  dismissAlerts();
  ASSERT_TRUE(driver.tap(form->myTable()->cellForRowAtIndexPath({0, 7})));
  driver.settle();
  form->QRDatepickerDidSelected(kBirthday);
  form->QRD_dayPicker()->QRDatepicker_Hidden();
  driver.settle();
  dismissAlerts();
  ASSERT_TRUE(driver.tap(form->confirmBut()));
  answers();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"证件号码有误"});
  dismissAlerts();
  EXPECT_TRUE(receivedBodies("5077").empty()) << "a wrong check digit is never saved";
  ASSERT_TRUE(typeField(bookField(*form, 6), kId));
  EXPECT_TRUE(alertMessages().empty());
  ASSERT_TRUE(driver.tap(form->confirmBut()));
  answers();
  ASSERT_EQ(topOfStack(), book);
  ASSERT_EQ(receivedBodies("5077").size(), 1u);
  EXPECT_EQ(receivedBodies("5077")[0].value("certiCode", ""), kId);

  // 2. Found in the book under her letter.
  const auto& prospects = book->NCustomerT();
  EXPECT_EQ(prospects->listDataArr.size(), prospectsBefore + 1);
  ASSERT_TRUE(prospects->listDataDic.count("L"));
  const auto& l = prospects->listDataDic.at("L");
  EXPECT_TRUE(std::any_of(l.begin(), l.end(), [](const auto& r) { return r->name == kName; }));
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();

  // 3. 闪购: her mother insures her; the premium trial accepts it.
  auto precollect = saleForHer();
  ASSERT_TRUE(precollect) << driver.dump();
  ASSERT_EQ(precollect->relation(), "子女");
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_EQ(precollect->sexL()->text(), "女") << "read from her ID number";
  const std::string saleAge = precollect->ageTF()->text();
  ASSERT_FALSE(saleAge.empty());
  ASSERT_TRUE(chooseTerms(*precollect, "10年交", "3000"));
  ASSERT_TRUE(driver.tap(precollect->buyBtn()));
  answers();
  EXPECT_TRUE(alertMessages().empty());
  auto result = onWindow<DepositPremiunResultView>();
  ASSERT_TRUE(result) << driver.dump();
  ASSERT_TRUE(driver.tap(result->buyBtn()));
  answers();

  // 4. The first premium from her mother's card, with the code sent.
  auto payment = top<ConfirmPaymentController>();
  ASSERT_TRUE(payment) << driver.dump();
  ASSERT_TRUE(driver.tap(payment->bankListT()->cellForRowAtIndexPath({0, 1})));
  driver.settle();
  ASSERT_TRUE(driver.tap(payment->downButton()));
  answers();
  ASSERT_TRUE(payment->policyId());
  const auto sent = sim().sentCodes();
  ASSERT_TRUE(sent.is_array() && !sent.empty());
  ASSERT_TRUE(typeField(payment->verificationField(), sent.back().value("code", "")));
  if (!payment->checkBut()->isSelected()) {
    ASSERT_TRUE(driver.tap(payment->checkBut()));
  }
  ASSERT_TRUE(driver.tap(payment->bottomBut()));
  answers();
  auto paid = top<PaySuccessViewController>();
  ASSERT_TRUE(paid && paid->isSuccess()) << driver.dump();
  EXPECT_EQ(paid->titleL()->text(), "交易成功");
  EXPECT_EQ(paid->moneyL()->text(), "3000元");

  // 5. 预收列表: the newest card is hers, prepaid, under one number.
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  auto list =
      openScreen<DepositPremiumPolicyListViewController>("DepositPremiumPolicyListViewController");
  answers();
  ASSERT_TRUE(list);
  auto card = std::dynamic_pointer_cast<DepositPremiumPolicyListTableViewCell>(
      list->tableV()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(card);
  EXPECT_EQ(card->nameL()->text(), kHolder);
  EXPECT_EQ(card->insuredL()->text(), kName);
  EXPECT_EQ(card->statusL()->text(), "已预交");
  EXPECT_EQ(card->AllMoney()->text(), "3000.00");
  const std::string number = card->productType()->text();
  ASSERT_FALSE(number.empty());
  size_t prepaidListed = 0;
  for (const auto& policy : list->resouceArr())
    prepaidListed += policy.value("stateDesc", "") == "已预交";

  // 6. 投保管理 → 已预交 holds it, and as many as the list has prepaid.
  auto management = managementAt(4);
  ASSERT_TRUE(management) << driver.dump();
  const auto& prepaid = management->proposal()->proposalArr();
  EXPECT_EQ(prepaid.size(), prepaidListed) << "投保管理 and 预收列表 agree";
  bool managed = false;
  for (const auto& row : prepaid)
    managed |= row.value("realName", "") == kHolder && row.value("premSum", "") == "3000.00" &&
               row.value("state", "") == "已预交";
  EXPECT_TRUE(managed) << prepaid.dump();

  // 7. 承保进度: the newest of her agent's own business, the same number.
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  auto search = openScreen<ChengBaoStatusViewController>("ChengBaoStatusViewController");
  driver.settle();
  ASSERT_TRUE(driver.tap(driver.findByOutlet("searchBtn")));
  answers();
  auto progress = top<ChengBaoTabkeViewController>();
  ASSERT_TRUE(progress) << driver.dump();
  const auto& newest = inquiry::rowAt(*progress->classObj(), 0);
  EXPECT_EQ(newest.value("sendCode", ""), number);
  EXPECT_EQ(newest.value("holderName", ""), kHolder);
  EXPECT_EQ(newest.value("insuredName", ""), kName);
  EXPECT_EQ(newest.value("acceptStatus", ""), "已预交");

  // 8. A coupon for her: 新客户 from the wallet, she is chosen from the book
  // as the form's name and mobile; the wallet counts it and the hand-out
  // records name her, with the day it runs out.
  constexpr const char* kCoupon = "畅行意外险体验卡";
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  auto wallet = openScreen<CouponViewController>("CouponViewController");
  answers();
  ASSERT_TRUE(wallet && wallet->GiftObj()->tableClass());
  const auto [left, given] = giftCounts(*wallet, kCoupon);
  ASSERT_GT(left, 0);
  auto coupon = driver.find<CouponCell>(
      [](const CouponCell& c) { return c.couponNamelabel->text() == kCoupon; });
  ASSERT_TRUE(coupon && driver.tap(coupon->bgButton)) << driver.dump();
  driver.settle();
  ASSERT_TRUE(driver.tap(wallet->couponObj()->panel()->viewWithTag(3)));  // 新客户
  driver.settle();
  auto gift = top<NewCustomerController>();
  ASSERT_TRUE(gift) << driver.dump();
  ASSERT_TRUE(driver.tap(gift->bookBtn()));
  ASSERT_TRUE(waitFor([&] { return !gift->bookPick()->reading(); }));
  driver.settle();
  auto pickList = gift->bookPick()->panel();
  ASSERT_TRUE(pickList) << ::testing::PrintToString(alertMessages());
  // Her row names her mobile number as she was added with it.
  std::vector<std::string> rows;
  for (const auto& person : pickPeople(*gift->bookPick()))
    rows.push_back(kit::BookPickList::rowText(person));
  const auto hers = std::find(rows.begin(), rows.end(), std::string(kName) + "  " + kMobile);
  ASSERT_NE(hers, rows.end()) << ::testing::PrintToString(rows);
  pickList->didSelectRowAtIndexPath(*pickList->listView(),
                                    {0, static_cast<int>(hers - rows.begin())});
  driver.settle();
  EXPECT_EQ(gift->nameF()->text(), kName);
  EXPECT_EQ(gift->phoneF()->text(), kMobile);
  ASSERT_TRUE(driver.tap(gift->handselBut()));
  answers();
  answers();
  dismissAlerts();
  ASSERT_EQ(topOfStack(), wallet);
  ASSERT_EQ(receivedBodies("5018").size(), 1u);
  EXPECT_EQ(receivedBodies("5018")[0].value("name", ""), kName);
  EXPECT_EQ(receivedBodies("5018")[0].value("telephone", ""), kMobile);
  const std::string counted =
      "还剩" + std::to_string(left - 1) + "张 已赠送" + std::to_string(given + 1) + "张";
  EXPECT_TRUE(driver.isShowingText(counted)) << driver.dump();
  // Opened again, the wallet reads the same counts from the server.
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  wallet = openScreen<CouponViewController>("CouponViewController");
  answers();
  ASSERT_TRUE(wallet);
  EXPECT_EQ(giftCounts(*wallet, kCoupon), std::make_pair(left - 1, given + 1));
  EXPECT_TRUE(driver.isShowingText(counted));
  ASSERT_TRUE(driver.tap(wallet->navigationItem()->rightBarButtonItem()->customView()));
  answers();
  auto purchases = top<PurchaseRecordsController>();
  ASSERT_TRUE(purchases) << driver.dump();
  ASSERT_TRUE(driver.tap(purchases->navigationItem()->rightBarButtonItem()->customView()));
  answers();
  auto handOuts = top<GetRecordsController>();
  ASSERT_TRUE(handOuts) << driver.dump();
  ASSERT_TRUE(driver.tapText("未激活"));
  answers();
  ASSERT_FALSE(handOuts->inactiveDataArr().empty());
  const auto& record = handOuts->inactiveDataArr()[0];
  EXPECT_EQ(record.GetSendToName, kName);
  EXPECT_TRUE(driver.isShowingText("136****8888"));
  ASSERT_TRUE(record.GetEndTime) << "a hand-out says when it runs out";
  EXPECT_TRUE(driver.isShowingText(*record.GetEndTime));
  EXPECT_EQ(dayOf(*record.GetEndTime) - dayOf(record.GetSendTime), std::chrono::days(90));

  // 9. 保费测算 for her, chosen from the book: the age and sex the book
  // holds from her birth date and sex, the age the sale counted; the trial
  // is asked with them and its result shown.
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  auto trial = openForm(30412, "安康终身重大疾病保险");
  auto chooser = trial->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(chooser && driver.tap(chooser->customView()));
  ASSERT_TRUE(waitFor([&] { return !trial->bookPick()->reading(); }));
  driver.settle();
  ASSERT_TRUE(pickFromBook(*trial->bookPick(), kName));
  EXPECT_EQ(field(*trial, 0)->text(), saleAge) << "the trial and the sale count one age";
  EXPECT_EQ(field(*trial, 0)->text(), yearsSince(kBirthday));
  EXPECT_EQ(label(*trial, 1)->text(), "女");
  ASSERT_TRUE(choose(*trial, 2, "30年"));
  ASSERT_TRUE(choose(*trial, 3, "20年交"));
  ASSERT_TRUE(typeField(field(*trial, 4), "100000"));
  const size_t triedBefore = receivedBodies("5044").size();
  ASSERT_TRUE(driver.tap(trial->calculateButton()));
  answers();
  const auto trials = receivedBodies("5044");
  ASSERT_EQ(trials.size(), triedBefore + 1) << ::testing::PrintToString(prompts(*trial));
  EXPECT_EQ(paramSent(trials.back(), "age"), saleAge);
  EXPECT_EQ(paramSent(trials.back(), "gender"), "F");
  auto priced = popup();
  ASSERT_TRUE(priced && trial->cbsPremResponseObj()) << driver.dump();
  EXPECT_GT(trial->cbsPremResponseObj()->premium, 0);
  ASSERT_TRUE(driver.tap(priced->resultObj()->closeButton()));
  driver.settle();

  // 10. 佣金管理: last month's figures are the newest payout card's, and
  // that card's page names them too.
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  auto commission = openScreen<MyPerformanceController>("MyPerformanceController");
  answers();
  ASSERT_TRUE(commission);
  const std::string payable = commission->shouldCommL()->text();
  const std::string paidOut = commission->actualCommL()->text();
  ASSERT_FALSE(payable.empty() || paidOut.empty());
  ASSERT_TRUE(driver.tap(commission->historyRow()));
  answers();
  auto payouts = top<Revision_CommissionListController>();
  ASSERT_TRUE(payouts) << driver.dump();
  if (payouts->listDataArr().empty()) {  // January: last month was paid last year
    ASSERT_TRUE(chooseYear(*payouts, std::stoi(payouts->currentSelectedYear()) - 1));
  }
  ASSERT_FALSE(payouts->listDataArr().empty());
  auto lastPaid = std::dynamic_pointer_cast<CommissionListCell>(
      payouts->myList()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(lastPaid);
  EXPECT_EQ(lastPaid->shouldCommL()->text(), payable) << "上月应发 and its payout card";
  EXPECT_EQ(lastPaid->actualCommL()->text(), paidOut) << "上月实发 and its payout card";
  ASSERT_TRUE(driver.tap(lastPaid));
  driver.settle();
  auto payoutPage = top<Revision_CommissionDetailController>();
  ASSERT_TRUE(payoutPage) << driver.dump();
  ASSERT_TRUE(waitFor([&] { return !payoutPage->commissDetaWeb()->isLoading(); }));
  driver.settle();
  const std::string pageText =
      payoutPage->commissDetaWeb()->stringByEvaluatingJavaScript("document.body.innerText");
  EXPECT_NE(pageText.find(payable), std::string::npos) << pageText;
  EXPECT_NE(pageText.find(paidOut), std::string::npos) << pageText;

  // 11. 我的团队: as many rows as the count, a team's month premium is what
  // its level lists, and a member row opens that member's commission.
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  auto team = openScreen<MyTeamController>("MyTeamController");
  answers();
  ASSERT_TRUE(team && !team->dataArr().empty());
  for (int pulls = 0; pulls < 5 && team->hasMore(); ++pulls) pullPastEnd(team->myTable(), 100, 2);
  EXPECT_EQ(static_cast<int64_t>(team->dataArr().size()), team->totalNumber());
  const int64_t agent01TeamTenths = levelTenths(*team);
  const auto subTeam = std::find_if(team->dataArr().begin(), team->dataArr().end(),
                                    [](const TeamModel& row) { return row.teamLeaf == "0"; });
  ASSERT_NE(subTeam, team->dataArr().end());
  const TeamModel teamRow = *subTeam;
  ASSERT_TRUE(tapRow(*team->myTable(), static_cast<int>(subTeam - team->dataArr().begin())));
  answers();
  auto level = top<MyTeamController>();
  ASSERT_TRUE(level && level != team);
  EXPECT_EQ(tenths(teamRow.teamMonthPrem), levelTenths(*level))
      << teamRow.teamAgentName << " and the rows of its level";
  const std::vector<std::string> teamLevelNames = namesOf(*level);
  const auto member = std::find_if(level->dataArr().begin(), level->dataArr().end(),
                                   [](const TeamModel& row) { return row.teamLeaf == "1"; });
  ASSERT_NE(member, level->dataArr().end());
  const std::string memberId = member->teamAgentId;
  ASSERT_TRUE(tapRow(*level->myTable(), static_cast<int>(member - level->dataArr().begin())));
  answers();
  auto memberPage = top<MyPerformanceController>();
  ASSERT_TRUE(memberPage && memberPage->isTeam()) << driver.dump();
  EXPECT_EQ(memberPage->title(), "队员佣金");
  ASSERT_FALSE(receivedBodies("5095").empty());
  EXPECT_EQ(receivedBodies("5095").back().value("auserId", ""), memberId);
  EXPECT_FALSE(memberPage->shouldCommL()->text().empty());
  EXPECT_TRUE(alertMessages().empty()) << ::testing::PrintToString(alertMessages());

  // 12. Messages: the badge of 我的客户 is the unread of its one category
  // with any; reading one lowers it by one, reading the other clears it.
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  auto hub = openScreen<VirelanPenViewController>("VirelanPenViewController");
  answers();
  ASSERT_TRUE(hub);
  const std::string badgeBefore = badgeOf(*hub, "我的客户");
  ASSERT_EQ(badgeBefore, "2") << "two messages unread under 新增客户";
  ASSERT_EQ(readMessages(hub, "我的客户", "新增客户", {0}), 2u);
  EXPECT_EQ(badgeOf(*hub, "我的客户"), "1") << "one read";
  ASSERT_EQ(readMessages(hub, "我的客户", "新增客户", {1}), 2u);
  EXPECT_EQ(badgeOf(*hub, "我的客户"), "") << "both read";
  ASSERT_TRUE(tapTile(*hub, "我的客户"));
  auto categories = top<MyCustomerViewController>();
  ASSERT_TRUE(categories);
  for (int row = 0; row < categories->tableObj()->numberOfRowsInSection(0); ++row)
    EXPECT_TRUE(categories->tableObj()
                    ->cellForRowAtIndexPath({0, row})
                    ->viewWithTag(MessageCategoryMenu::kDotTag)
                    ->isHidden())
        << row;
  const std::vector<std::string> agent01Messages = lastListed;
  ASSERT_EQ(agent01Messages.size(), 2u);

  // 13. News: a row opens its own article.
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  auto newsMenu = openScreen<MyInformationViewController>("MyInformationViewController");
  answers();
  ASSERT_TRUE(newsMenu && driver.tap(newsMenu->view()->viewWithTag(52)));
  answers();
  auto news = top<MyInformationListViewController>();
  ASSERT_TRUE(news && news->tableV()->numberOfRowsInSection(0) > 1);
  auto secondRow = std::dynamic_pointer_cast<MyInformationListTableViewCell>(
      news->tableV()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(secondRow);
  const std::string headline = secondRow->titleL()->text();
  ASSERT_FALSE(headline.empty());
  ASSERT_TRUE(driver.tap(secondRow));
  answers();
  auto article = top<MyInformationListDetailViewController>();
  ASSERT_TRUE(article) << driver.dump();
  ASSERT_TRUE(waitFor([&] { return !article->webV()->isLoading(); }));
  driver.settle();
  EXPECT_NE(article->webV()->stringByEvaluatingJavaScript("document.body.innerText").find(headline),
            std::string::npos)
      << headline;

  // 14. 注销 from 更多, with the header that stays on for the next agent.
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  auto header = TopUserInfoView::init();
  ASSERT_TRUE(waitFor([&] { return !header->monthPremL()->text().empty(); }));
  const std::string agent01Prem = header->monthPremL()->text();
  // The header's figures are the rows': the team's premium is what the rows
  // of 我的团队 add to (its whole yuan), and the month's premium moved with
  // the sale paid (within one month of the server's).
  EXPECT_EQ(header->month_TeamPremL()->text(), std::to_string(agent01TeamTenths / 10));
  if (serverMonth() == monthBefore) {
    EXPECT_EQ(agent01Prem, std::to_string(premBefore + 3000)) << "当月保费 and the sale of 3000";
  }
  auto more = openScreen<MoreViewController>("MoreViewController");
  ASSERT_TRUE(more);
  const auto signInBefore = host->signIn;
  ASSERT_TRUE(driver.tap(driver.findByText("注销"))) << driver.dump();
  ASSERT_TRUE(waitFor([&] { return host->signIn && host->signIn != signInBefore; }));
  answers();
  const std::string agent01Id = receivedBodies("5023").at(0).value("userId", "");
  ASSERT_FALSE(agent01Id.empty());

  // 15. agent02 signs in and sees nothing of agent01's.
  signinsteps::typeCredentials(driver, "agent02", "654321");
  signinsteps::tapSignIn(driver);
  ASSERT_TRUE(waitFor([&] { return session().alreadyLanded(); }))
      << ::testing::PrintToString(alertMessages());
  answers();
  ASSERT_TRUE(waitFor([&] { return header->nameL()->text() == "李秀英 您好"; }));
  EXPECT_NE(header->monthPremL()->text(), agent01Prem);
  EXPECT_EQ(header->monthPremL()->text(), "56000");
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  // Her book, on the server and on the device, holds no 林晓雨.
  book = openScreen<Revision_MyCustomerController>("Revision_MyCustomerController");
  answers();
  ASSERT_TRUE(book);
  for (int tab : {1, 2}) {
    ASSERT_TRUE(driver.tap(book->RmObj()->viewWithTag(tab)));
    answers();
  }
  for (const auto& list : {book->oldCustomerT(), book->NCustomerT()})
    for (const auto& r : list->listDataArr) EXPECT_NE(r->name, kName);
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  auto herGift = std::make_shared<NewCustomerController>();
  stack()->pushViewController(herGift, false);
  driver.settle();
  ASSERT_TRUE(driver.tap(herGift->bookBtn()));
  ASSERT_TRUE(waitFor([&] { return !herGift->bookPick()->reading(); }));
  driver.settle();
  ASSERT_TRUE(herGift->bookPick()->panel()) << "her own customers";
  for (const auto& person : pickPeople(*herGift->bookPick())) EXPECT_NE(person.name, kName);
  herGift->bookPick()->panel()->dismiss();
  driver.settle();
  // Not the sale: in neither 预收列表, 投保管理 nor 承保进度.
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  list =
      openScreen<DepositPremiumPolicyListViewController>("DepositPremiumPolicyListViewController");
  answers();
  ASSERT_TRUE(list);
  EXPECT_FALSE(names(list->resouceArr(), number)) << list->resouceArr().dump();
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  management = openScreen<InsuranceManagementViewController>("InsuranceManagementViewController");
  answers();
  ASSERT_TRUE(management);
  for (int tab = 1; tab <= 5; ++tab) {  // the first is open
    if (tab > 1) {
      ASSERT_TRUE(driver.tap(management->TopObj()->viewWithTag(tab))) << tab;
    }
    answers();
    EXPECT_FALSE(names(management->proposal()->proposalArr(), number)) << tab;
  }
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  search = openScreen<ChengBaoStatusViewController>("ChengBaoStatusViewController");
  driver.settle();
  ASSERT_TRUE(driver.tap(driver.findByOutlet("searchBtn")));
  answers();
  auto herProgress = top<ChengBaoTabkeViewController>();
  ASSERT_TRUE(herProgress) << "her own business" << ::testing::PrintToString(alertMessages());
  ASSERT_FALSE(inquiry::rowAt(*herProgress->classObj(), 0).is_null());
  for (size_t i = 0; !inquiry::rowAt(*herProgress->classObj(), i).is_null(); ++i)
    EXPECT_NE(inquiry::rowAt(*herProgress->classObj(), i).value("sendCode", ""), number);
  // Not agent01's hand-outs.
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  handOuts = std::make_shared<GetRecordsController>();
  stack()->pushViewController(handOuts, false);
  answers();
  ASSERT_TRUE(driver.tapText("未激活"));
  answers();
  for (const auto& r : handOuts->inactiveDataArr()) EXPECT_NE(r.GetSendToName, kName);
  EXPECT_FALSE(driver.isShowingText("136****8888"));
  // Not his messages: her only tile, and none of his texts in its lists.
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  hub = openScreen<VirelanPenViewController>("VirelanPenViewController");
  answers();
  ASSERT_TRUE(hub);
  EXPECT_EQ(badgeOf(*hub, "我的客户"), "");
  ASSERT_TRUE(tapTile(*hub, "我的客户"));
  ASSERT_TRUE(driver.tapText("新增客户"));
  answers();
  auto herMessages = top<MessAgeViewController>();
  ASSERT_TRUE(herMessages);
  for (const auto& text : listedMessages())
    EXPECT_EQ(std::count(agent01Messages.begin(), agent01Messages.end(), text), 0) << text;
  // Her team is the level agent01 saw under her team's row, with its figure.
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  team = openScreen<MyTeamController>("MyTeamController");
  answers();
  ASSERT_TRUE(team);
  ASSERT_EQ(teamRow.teamAgentId, session().userId().value_or("")) << "the team she leads";
  EXPECT_EQ(namesOf(*team), teamLevelNames);
  EXPECT_EQ(levelTenths(*team), tenths(teamRow.teamMonthPrem));
  EXPECT_EQ(header->month_TeamPremL()->text(), std::to_string(levelTenths(*team) / 10))
      << "her header's team premium is her team's rows";
  // And nothing went out under agent01's sign-in once 注销 had gone.
  const auto requests = sim().requests();
  auto signOut = std::find_if(requests.begin(), requests.end(), [](const json& entry) {
    return entry.value("serviceCode", "") == "5023";
  });
  ASSERT_NE(signOut, requests.end());
  for (auto it = std::next(signOut); it != requests.end(); ++it)
    EXPECT_NE(service::textValue(service::member((*it)["body"], "userId")), agent01Id)
        << (*it).value("serviceCode", "") << " went out under agent01's sign-in after 注销";
}

// The book in the forms, as agent02 on the device agent01 has left and then
// on a new device: 选择客户 fetches the book before 我的客户 was ever
// opened; a customer added by her ID number has 性别 and 生日 filled from
// it; the book's search finds her where the book keeps her; on a new device
// the trial's 选择客户 fetches the book again and names whose trial it is.
TEST_F(WorkingDay, TheBookServesEveryFormOnTheSameDeviceAndOnANewOne) {
  constexpr const char* kNewName = "周雅琴";
  constexpr const char* kNewMobile = "13566667777";
  constexpr const char* kNewId = "440305198807230023";  // born 1988-07-23, a woman
  nextAgentOnTheSameDevice("agent02", "654321");
  if (HasFatalFailure()) return;
  auto& cache = DataBaseSharedInstance::sharedInstance();
  ASSERT_TRUE(cache.getContentDataBaseIndex(DataBaseSharedInstance::kOldCustomers).empty() &&
              cache.getContentDataBaseIndex(DataBaseSharedInstance::kProspectiveCustomers).empty())
      << "the sign-out took the last agent's book";

  // 1. The gift's 选择客户 before 我的客户 was opened: her book, fetched.
  sim().clearRequests();
  auto gift = std::make_shared<NewCustomerController>();
  stack()->pushViewController(gift, false);
  driver.settle();
  auto pickList = openPickList(gift->bookBtn(), *gift->bookPick());
  ASSERT_TRUE(pickList) << ::testing::PrintToString(alertMessages());
  EXPECT_EQ(receivedBodies("5074").size(), 1u);
  EXPECT_EQ(receivedBodies("5075").size(), 1u);
  const auto herBook = pickNames(*gift->bookPick());
  EXPECT_EQ(std::count(herBook.begin(), herBook.end(), std::string(kName)), 0)
      << "none of agent01's customers";
  pickList->dismiss();
  driver.settle();

  // 2. 新增客户: her ID number fills 性别 and 生日.
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  auto book = openScreen<Revision_MyCustomerController>("Revision_MyCustomerController");
  answers();
  ASSERT_TRUE(book);
  ASSERT_TRUE(driver.tap(book->RmObj()->viewWithTag(2)));
  answers();
  auto add = book->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(add && driver.tap(add->customView()));
  driver.settle();
  auto form = top<Revision_AddCustomerController>();
  ASSERT_TRUE(form);
  ASSERT_TRUE(typeField(bookField(*form, 0), kNewName));
  ASSERT_TRUE(typeField(bookField(*form, 2), kNewMobile));
  ASSERT_TRUE(typeField(bookField(*form, 6), kNewId));
  EXPECT_EQ(bookField(*form, 1)->text(), "女");
  EXPECT_EQ(bookField(*form, 7)->text(), "1988-07-23");
  EXPECT_TRUE(alertMessages().empty()) << ::testing::PrintToString(alertMessages());
  ASSERT_TRUE(driver.tap(form->confirmBut()));
  answers();
  ASSERT_EQ(topOfStack(), book) << ::testing::PrintToString(alertMessages());
  ASSERT_FALSE(receivedBodies("5077").empty());
  EXPECT_EQ(receivedBodies("5077").back().value("gender", ""), "F");
  EXPECT_EQ(receivedBodies("5077").back().value("birthday", ""), "1988-07-23");

  // 3. The book's search: by pinyin initials, name and mobile; none says so.
  ASSERT_TRUE(driver.tap(book->searchBut()));
  driver.settle();
  ASSERT_EQ(topOfStack(), book);
  for (const std::string typed : {"zyq", "周雅", "6666777"}) {
    const auto found = searchBook(*book, typed);
    EXPECT_NE(std::find(found.begin(), found.end(), kNewName), found.end())
        << typed << " " << ::testing::PrintToString(found);
  }
  EXPECT_TRUE(searchBook(*book, "没有这个人").empty());
  EXPECT_TRUE(book->noHitL()->superview() && driver.isShowingText(book->noHitL()->text()));

  // 4. A new device: no book on it. The trial's 选择客户 fetches the book;
  // she is chosen, and the trial says it is hers.
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  std::filesystem::remove(platform::AppPaths::shared().documentsDir() / "mydataBase.sqlite3");
  sim().clearRequests();
  auto trial = openForm(30412, "安康终身重大疾病保险");
  auto chooser = trial->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(chooser);
  ASSERT_TRUE(openPickList(chooser->customView(), *trial->bookPick()))
      << ::testing::PrintToString(alertMessages());
  EXPECT_EQ(receivedBodies("5075").size(), 1u);
  ASSERT_TRUE(pickFromBook(*trial->bookPick(), kNewName))
      << ::testing::PrintToString(pickNames(*trial->bookPick()));
  EXPECT_EQ(field(*trial, 0)->text(), yearsSince("1988-07-23"));
  EXPECT_EQ(label(*trial, 1)->text(), "女");
  ASSERT_TRUE(trial->personL());
  EXPECT_EQ(trial->personL()->text(), std::string("测算客户：") + kNewName);
}

// 闪购 of a single premium of 10万 for 林晓雨, paid from her mother's
// passbook, whose bank takes 5万 at most in one transfer: the trial says
// the premium is paid once; the limit is said before any code goes out,
// with the way to another card or to the batch collection; left to the
// batch, the sale waits under 投保管理's third tab.
TEST_F(WorkingDay, ACardOverItsLimitIsSaidBeforeTheCodeAndTheSaleWaitsForTheBatch) {
  auto precollect = saleForHer();
  ASSERT_TRUE(precollect) << driver.dump();
  ASSERT_TRUE(chooseTerms(*precollect, "趸交", "100000"));
  ASSERT_TRUE(driver.tap(precollect->buyBtn()));
  answers();
  EXPECT_TRUE(alertMessages().empty()) << ::testing::PrintToString(alertMessages());
  auto result = onWindow<DepositPremiunResultView>();
  ASSERT_TRUE(result) << driver.dump();
  EXPECT_EQ(result->contextObj()->text(), "趸交保费100000元") << "paid once, not each period";
  ASSERT_TRUE(driver.tap(result->buyBtn()));
  answers();
  auto payment = top<ConfirmPaymentController>();
  ASSERT_TRUE(payment) << driver.dump();
  ASSERT_GE(payment->bankSArr().size(), 2u);
  ASSERT_EQ(payment->bankSArr()[1]->bank_LimitedDesc.value_or(""), "单笔限额5万元,单日限额20万元");
  ASSERT_TRUE(driver.tap(payment->bankListT()->cellForRowAtIndexPath({0, 2})));  // the passbook
  driver.settle();
  const size_t codesBefore = sim().sentCodes().size();
  const std::string overLimit = "保费100000元超出该卡单笔限额5万元,请更换银行卡或转为批次";
  // Said at the tap on the code, before any code: another card, or the batch.
  ASSERT_TRUE(driver.tap(payment->downButton()));
  answers();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{overLimit});
  ASSERT_TRUE(driver.tapAlertButton("更换银行卡"));
  answers();
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_TRUE(receivedBodies("5085").empty()) << "no code asked for over the limit";
  ASSERT_TRUE(driver.tap(payment->downButton()));
  answers();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{overLimit});
  ASSERT_TRUE(driver.tapAlertButton("转为批次"));
  answers();
  auto batch = top<PaySuccessViewController>();
  ASSERT_TRUE(batch && batch->isSuccess())
      << driver.dump() << ::testing::PrintToString(alertMessages());
  EXPECT_EQ(batch->titleL()->text(), "转批次成功");
  EXPECT_EQ(receivedBodies("5094").size(), 1u);
  EXPECT_EQ(sim().sentCodes().size(), codesBefore) << "no code went out";

  // 投保管理 → the third tab holds the sale left to the batch.
  auto management = managementAt(3);
  ASSERT_TRUE(management) << driver.dump();
  bool waiting = false;
  for (const auto& row : management->proposal()->proposalArr())
    waiting |= row.value("realName", "") == kHolder && row.value("premSum", "") == "100000.00" &&
               row.value("state", "") == "已转批次";
  EXPECT_TRUE(waiting) << management->proposal()->proposalArr().dump();
}

}  // namespace
}  // namespace premiumtest
