#pragma once

#include <memory>
#include <string>

#include "service/records/policy_records.h"
#include "kit/ui_navigation_extends.h"

// The detail of one policy of a customer ("保单详情"), pushed by the customer
// book when a policy row is tapped: it is given the row's policy number and
// the row's record, whose source picks the service that answers.
class PolicyDetailVOViewController : public UINavigationExtends {
 public:
  void viewDidLoad() override;

  const std::string& policyCode() const { return policyCode_; }
  void setPolicyCode(std::string code) { policyCode_ = std::move(code); }
  const std::shared_ptr<PolicyListItemVO>& paramVO() const { return paramVO_; }
  void setParamVO(std::shared_ptr<PolicyListItemVO> vo) { paramVO_ = std::move(vo); }

 private:
  std::string policyCode_;
  std::shared_ptr<PolicyListItemVO> paramVO_;
};
