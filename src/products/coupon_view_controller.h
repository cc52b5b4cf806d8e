#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/customer_view.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "kit/uiview_class.h"
#include "platform/device/message_compose_view_controller.h"
#include "platform/device/people_picker_controller.h"
#include "platform/ui/button.h"
#include "products/coupon_view.h"

class CouponVO;

// The agent's coupon wallet "优惠劵": gifted insurance, vouchers and
// discount cards ("5017") in three tabs, each coupon one section of its
// tab's container (tags 100, 200, 300: the current tab x 100). A row tap
// opens or closes the recipient panel; the contacts give a recipient to
// whom "5018" hands the coupon, and the SMS composer offers the gift text.
// "购买赠险" under the gifts opens the purchase, "查看记录" the records.
class CouponViewController : public UINavigationExtends,
                             public tableSectionClassDelegate,
                             public CustomerDelegate,
                             public CouponDelegate,
                             public platform::device::PeoplePickerDelegate,
                             public platform::device::MessageComposeDelegate {
 public:
  static constexpr double kRowHeight = 82;
  static constexpr double kRowPitch = 84;
  static constexpr double kHeaderHeight = 4;
  static constexpr double kPanelHeight = 108;
  static constexpr double kComposerDelay = 5.0;
  static constexpr const char* kGivenText = "赠险成功";
  // A coupon with none left to give, in the server's own words for it.
  static constexpr const char* kUsedUpText = "该优惠券已赠送完毕";

  // The most rows a table shows at once on a screen of that height.
  static int rowCap(double screenHeight) { return screenHeight == 568 ? 4 : 3; }

  ~CouponViewController() override;

  void viewDidLoad() override;
  void addGiftNearlyObj();
  void queryCouponInfo();

  // The containers' questions.
  void HttpRequest(UIViewClass& container) override;
  int numberOfSectionsInTableViewWithViewClassObj(platform::ui::TableView& table,
                                                  UIViewClass& container) override;
  int numberOfRowsInSectionClassObj(platform::ui::TableView& table, int section,
                                    UIViewClass& container) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPathClassObj(platform::ui::TableView& table,
                                                               const platform::ui::IndexPath& path,
                                                               UIViewClass& container) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  std::optional<platform::ui::ViewPtr> viewForHeaderInSection(platform::ui::TableView& table,
                                                              int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

  void OnclickCustomerTag(int64_t tag) override;

  // The recipient panel.
  void onclickObj(int64_t item) override;
  void setHiddenbuyObj(bool hidden) override;
  void setHandleObj(bool shown) override;

  // Hands the selected coupon to the recipient ("5018").
  void GetInsurance(const std::string& realName, const std::string& userName);

  // The contact picker and the composer.
  bool shouldContinueAfterSelectingPersonProperty(platform::device::PeoplePickerController& picker,
                                                  const platform::device::Person& person,
                                                  platform::device::PersonProperty property,
                                                  int identifier) override;
  void didSelectPersonProperty(platform::device::PeoplePickerController& picker,
                               const platform::device::Person& person,
                               platform::device::PersonProperty property, int identifier) override;
  void peoplePickerDidCancel(platform::device::PeoplePickerController& picker) override;
  void messageComposeDidFinish(platform::device::MessageComposeViewController& composer,
                               platform::device::MessageComposeResult result) override;

  void checkRecord();
  void onclickBuy();

  int64_t defaultTag() const { return defaultTag_; }
  bool onclickBool() const { return onclickBool_; }
  const nlohmann::json& selectedDic() const { return selectedDic_; }
  const std::shared_ptr<UIViewClass>& GiftObj() const { return giftObj_; }
  const std::shared_ptr<UIViewClass>& ArriveObj() const { return arriveObj_; }
  const std::shared_ptr<UIViewClass>& CardObj() const { return cardObj_; }
  const std::shared_ptr<platform::ui::Button>& buyObj() const { return buyObj_; }
  const std::shared_ptr<CouponView>& couponObj() const { return couponObj_; }
  const std::shared_ptr<CustomerView>& customerObj() const { return customerObj_; }

 private:
  void couponsArrived(const nlohmann::json& result);
  void couponsRefused(const nlohmann::json& result);
  void couponsFailed();
  void couponsAnswered();
  void given(const std::string& userName, const nlohmann::json& result);
  // A gift through the 新客户 form: the counts read again and the panel
  // closed.
  void givenElsewhere();
  void closePanel();
  // Fills the lists again, so that the card the open panel hands out is the
  // one marked.
  void showChosen();
  void givingEnded();
  // After a gift the server took: its counts asked for again, quietly, and
  // put on the coupons shown (the lists keep their rows and order).
  void recountCoupons();
  void countsArrived(const nlohmann::json& result);
  int visibleRows_ = 0;
  std::shared_ptr<UIViewClass> currentContainer();
  void frameBuyButton(int rows);
  void showOnly(const std::shared_ptr<UIViewClass>& container);
  // Handles a person's chosen value, whichever callback told it.
  void pickedProperty(const platform::device::Person& person,
                      platform::device::PersonProperty property, int identifier);

  int64_t defaultTag_ = 1;
  bool onclickBool_ = false;
  bool giving_ = false;
  bool observing_ = false;
  nlohmann::json selectedDic_;
  std::shared_ptr<CustomerView> customerObj_;
  std::shared_ptr<UIViewClass> giftObj_;
  std::shared_ptr<UIViewClass> arriveObj_;
  std::shared_ptr<UIViewClass> cardObj_;
  std::shared_ptr<platform::ui::Button> buyObj_;
  std::shared_ptr<CouponView> couponObj_;
  kit::Requests requests_{*this};  // last: it goes first, cancelling what is out
};
