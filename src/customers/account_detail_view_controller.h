#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/option_module_class.h"
#include "kit/public_option_bar.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "kit/uiview_class.h"
#include "platform/ui/label.h"
#include "service/data/customer_models.h"
#include "service/records/policy_records.h"

// The older account detail of a recommended person or online customer
// ("客户详情"): a panel with the person's name, gender, birthday and mobile
// and the number of policies, and under the option bar the policies
// ("保单列表", serverCode "5004" or "5053") and the favourite products
// ("客户收藏", "5025", by page). A policy opens the policy detail, a product
// the product detail.
class AccountDetailViewController : public UINavigationExtends,
                                    public OptionBarDelegate,
                                    public tableSectionClassDelegate {
 public:
  static constexpr double kPanelHeight = 110;
  static constexpr double kBarHeight = 47;
  static constexpr double kRowHeight = 110;
  static constexpr double kSectionHeader = 6;
  static constexpr int64_t kPolicies = 1;
  static constexpr int64_t kFavourites = 2;

  void viewDidLoad() override;

  int64_t userId() const { return userId_; }
  void setUserId(int64_t id) { userId_ = id; }
  const std::string& serverCode() const { return serverCode_; }
  void setServerCode(std::string code) { serverCode_ = std::move(code); }
  const std::shared_ptr<Old_Prospective_CuModel>& paramModel() const { return paramModel_; }
  void setParamModel(std::shared_ptr<Old_Prospective_CuModel> person) {
    paramModel_ = std::move(person);
  }

  // Asks the policy list (nothing without a service code: the list shows
  // its empty text).
  void requestCustomerInfo();
  void OnclickOptionBarTag(int64_t tag) override;
  void HttpRequest(UIViewClass& container) override;
  // Calls the person's mobile number.
  void rightButton(platform::ui::Control& sender);

  int numberOfSectionsInTableViewWithViewClassObj(platform::ui::TableView& table,
                                                  UIViewClass& container) override;
  int numberOfRowsInSectionClassObj(platform::ui::TableView& table, int section,
                                    UIViewClass& container) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPathClassObj(platform::ui::TableView& table,
                                                               const platform::ui::IndexPath& path,
                                                               UIViewClass& container) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

  int64_t customerTag() const { return customerTag_; }
  const std::shared_ptr<UIViewClass>& policyObj() const { return policyObj_; }
  const std::shared_ptr<UIViewClass>& customerObj() const { return customerObj_; }
  const std::shared_ptr<publicOptionBar>& Optionobj() const { return Optionobj_; }
  const std::shared_ptr<platform::ui::Label>& policyNumberlabel() const {
    return policyNumberlabel_;
  }

 private:
  std::shared_ptr<UIViewClass> showList(int64_t tag);
  // Where a list lies: under the panel and the option bar.
  static platform::ui::Rect listFrame();
  void fillPanel();
  void policiesArrived(const nlohmann::json& result);
  // A page of the favourites, or its refusal.
  void pageArrived(const nlohmann::json& result);
  void pageRefused(const nlohmann::json& message);
  UIViewClass* containerOf(const platform::ui::TableView& table) const;
  void endFavouritesWork();

  int64_t userId_ = 0;
  std::string serverCode_;
  std::shared_ptr<Old_Prospective_CuModel> paramModel_;
  int64_t customerTag_ = 0;
  std::shared_ptr<platform::ui::View> panelView_;
  std::shared_ptr<platform::ui::Label> usernamelabel_;
  std::shared_ptr<platform::ui::Label> sexlabel_;
  std::shared_ptr<platform::ui::Label> birthdaylabel_;
  std::shared_ptr<platform::ui::Label> emaillabel_;
  std::shared_ptr<platform::ui::Label> phoneNumberlabel_;
  std::shared_ptr<platform::ui::Label> policyNumberlabel_;
  std::shared_ptr<platform::ui::Label> policyaccumulatelabel_;
  std::shared_ptr<publicOptionBar> Optionobj_;
  std::shared_ptr<UIViewClass> policyObj_;
  std::shared_ptr<UIViewClass> customerObj_;
  kit::Requests requests_{*this};  // last: they go first
  // The favourites' pages, which a change of tab ends.
  kit::Requests favouriteRequests_{*this};
};
