// An agent's working day against agentsim, walked as a person does it on
// the screens: a customer added to the book (a mistyped ID number first),
// found there, insured on a pre-collection, its premium paid, the
// application looked for in the application management, the pre-collection
// list and the underwriting progress, and a coupon given to her, chosen
// from the book, looked for in the wallet and the hand-out records. Each
// screen is checked against the ones before it: what one screen wrote,
// every screen that shows it names alike.
#include <chrono>

#include "customers/customers_screens.h"
#include "customers/new_customer_controller.h"
#include "customers/revision_add_customer_controller.h"
#include "customers/revision_my_customer_controller.h"
#include "kit/common_cell.h"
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
#include "service/data/data_base_shared_instance.h"
#include "service/records/coupon_records.h"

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
};

TEST_F(WorkingDay, WhatOneScreenWritesEveryScreenThatShowsItAgrees) {
  auto& cache = DataBaseSharedInstance::sharedInstance();
  cache.clearFormAllInfoWith(DataBaseSharedInstance::kProspectiveCustomers);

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
  auto precollect = push<DepositPremiumDetailViewController>(11148, "稳盈两全保险(万能型)");
  ASSERT_TRUE(typeField(precollect->touBaoNameTF(), kHolder));
  ASSERT_TRUE(typeField(precollect->touBaoCertiCodeTF(), kHolderId));
  ASSERT_TRUE(typeField(precollect->touBaoMobileTF(), kHolderMobile));
  ASSERT_TRUE(driver.tap(precollect->relationsBtn()));
  driver.settle();
  ASSERT_TRUE(precollect->pickList());
  precollect->pickList()->didSelectRowAtIndexPath(*precollect->pickList()->listView(),
                                                  {0, 2});  // 子女
  driver.settle();
  ASSERT_EQ(precollect->relation(), "子女");
  ASSERT_TRUE(typeField(precollect->beiBaoNameTF(), kName));
  ASSERT_TRUE(typeField(precollect->beiBaoCertiCodeTF(), kId));
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_EQ(precollect->sexL()->text(), "女") << "read from her ID number";
  ASSERT_TRUE(choose(*precollect, 2, "20年"));
  ASSERT_TRUE(choose(*precollect, 3, "10年交"));
  pickJob(*precollect, 5, "0001001", "机关内勤");
  stack()->popToViewController(precollect, false);
  driver.settle();
  reveal(*precollect, 4);
  ASSERT_TRUE(typeField(field(*precollect, 4), "3000"));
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
  if (!payment->checkBut()->isSelected()) ASSERT_TRUE(driver.tap(payment->checkBut()));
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
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
  auto management =
      openScreen<InsuranceManagementViewController>("InsuranceManagementViewController");
  answers();
  ASSERT_TRUE(management);
  ASSERT_TRUE(driver.tap(management->TopObj()->viewWithTag(4)));
  answers();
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
  for (const auto& person : gift->bookPick()->people())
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
}

}  // namespace
}  // namespace premiumtest
