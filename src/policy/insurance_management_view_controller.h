#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>

#include "kit/customer_view.h"
#include "kit/refresh_control.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/label.h"
#include "policy/proposal_tabel_view.h"

// Application management ("投保管理"): the agent's applications by status in
// five tabs ("5082" asks for one status's whole list), shown ten at a time;
// a pull-up shows up to ten more under a banner, a pull-down asks again.
// An application opens its progress detail.
class InsuranceManagementViewController : public UINavigationExtends,
                                          public CustomerDelegate,
                                          public ProposalTabelViewDelegate,
                                          public RefreshControlDelegate {
 public:
  static constexpr double kRefreshDelay = 2.0;
  static constexpr double kBannerHeight = 47;
  static constexpr double kBannerSlide = 1.0;
  static constexpr const char* kAllLoaded = "所有数据加载完毕";

  void viewDidLoad() override;

  void loadMoreStatues();
  void appendTableWith(nlohmann::json& applications);
  void presentNewStatusCount(int64_t count);
  void OnclickCustomerTag(int64_t tag) override;
  void PR_tableView(ProposalTabelView& list, const platform::ui::IndexPath& path) override;
  void getNetworkData(int64_t typeId, bool overlay = true);
  void refreshControlDidEngageRefreshDirection(RefreshControl& control, int direction) override;

  const std::shared_ptr<CustomerView>& TopObj() const { return TopObj_; }
  int64_t btnTag() const { return btnTag_; }
  const std::shared_ptr<ProposalTabelView>& proposal() const { return proposal_; }
  const std::shared_ptr<platform::ui::Label>& label() const { return label_; }
  const std::shared_ptr<RefreshControl>& refreshControl() const { return refreshControl_; }

 private:
  void addChildObj();
  void answered(int64_t typeId, const nlohmann::json& result);
  void failed(int64_t typeId, const std::string& text);
  void showList(bool shown);
  void endOlderTabsWork();
  void pulledDown();
  void pulledUp();

  std::shared_ptr<CustomerView> TopObj_;
  int64_t btnTag_ = 1;
  std::shared_ptr<ProposalTabelView> proposal_;
  std::shared_ptr<platform::ui::Label> label_;
  std::shared_ptr<RefreshControl> refreshControl_;
  kit::Requests requests_{*this};  // last: it goes first
};
