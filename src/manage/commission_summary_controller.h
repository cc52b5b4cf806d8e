#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/label.h"

// "我的佣金" of one month: the rows of name and value the server gives, and
// a last row "佣金详情" whose link opens the month's older detail page. An
// answer that fails, is refused or cannot be read leaves the failure state:
// why, and "点击重试", which asks again.
class CommissionSummaryController : public UINavigationExtends {
 public:
  // The tags that keep each kind of row's colour when the screen comes back.
  static constexpr int kNameTag = 0;
  static constexpr int kValueTag = 1;
  static constexpr int kLinkTag = 2;
  static constexpr int kNoDataTag = 9999;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Set by the opener before the push: the month as typed ("yyyy-MM").
  void setCommissionMonth(std::string month) { commissionMonth_ = std::move(month); }
  const std::string& commissionMonth() const { return commissionMonth_; }

  void getUserCommission();
  void fillInfo(const nlohmann::json& rowGroup);
  void moreInfo();

  const std::shared_ptr<platform::ui::Label>& lastLeftL() const { return lastLeftL_; }

 private:
  void answered(const nlohmann::json& result);
  void addNoDataLabel();

  std::string commissionMonth_;
  std::shared_ptr<platform::ui::Label> lastLeftL_;
  kit::Requests requests_{*this};  // last: it goes first, cancelling what is out
};
