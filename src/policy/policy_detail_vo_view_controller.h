#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/scroll_view.h"
#include "service/records/policy_records.h"

// The detail of one policy of a customer ("保单详情"), pushed by the customer
// book when a policy row is tapped: it is given the row's policy number and
// the row's record, whose source picks the service that answers ("5049" for
// "10000", "5050" for "10001"). The answer's groups stack in a scroll view.
class PolicyDetailVOViewController : public UINavigationExtends {
 public:
  void viewDidLoad() override;

  const std::string& policyCode() const { return policyCode_; }
  void setPolicyCode(std::string code) { policyCode_ = std::move(code); }
  const std::shared_ptr<PolicyListItemVO>& paramVO() const { return paramVO_; }
  void setParamVO(std::shared_ptr<PolicyListItemVO> vo) { paramVO_ = std::move(vo); }
  const std::shared_ptr<platform::ui::ScrollView>& scrObj() const { return scrObj_; }

  // The service code of the row's source; empty for another source.
  static std::string serviceCodeFor(const std::optional<std::string>& sourceId);
  void RequestPolicyDetail();
  // Lays out the groups of the answer's "rowGroup".
  void setSubviews(const nlohmann::json& groups);

 private:
  using UINavigationExtends::showNoData;
  void showNoData();
  // What an answer shows: the scroll view, emptied of an earlier answer's units.
  void showDetail();

  std::string policyCode_;
  std::shared_ptr<PolicyListItemVO> paramVO_;
  std::shared_ptr<platform::ui::ScrollView> scrObj_;
  kit::Requests requests_{*this};  // last: it goes first
};
