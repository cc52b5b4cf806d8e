#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "kit/dp_label.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "service/records/premium_records.h"

// Told when the failure page paid again ("5093", repaid true) or switched
// to batch collection ("5094", repaid false), after it popped itself.
class PaySuccessViewControllerDelegate {
 public:
  virtual ~PaySuccessViewControllerDelegate() = default;
  virtual void onRepaySuccessWithDic(const nlohmann::json& answer, bool repaid) = 0;
};

// "在线支付" after a payment: the success face (the product, the amount,
// "交易成功" or "转批次成功", no way back but its button to the root of the
// stack) or the failure face (the bank's reason, "重新支付" and "转为批次").
class PaySuccessViewController : public UINavigationExtends {
 public:
  void viewDidLoad() override;

  // Back to the root of the stack.
  void onBackBtn();
  // "投保管理": the agent's applications (the one just paid among them) in
  // the page's place, over the root of the stack.
  void onManagerBtn();
  void onRepayBtn();
  void onChangeBtn();

  void setIsSuccess(bool value) { isSuccess_ = value; }
  bool isSuccess() const { return isSuccess_; }
  void setResouceDic(nlohmann::json answer) { resouceDic_ = std::move(answer); }
  const nlohmann::json& resouceDic() const { return resouceDic_; }
  void setProVOObj(std::shared_ptr<CbsProductVO> product) { proVOObj_ = std::move(product); }
  void setPremResponseVOObj(std::shared_ptr<CbsPremResponseVO> answer) {
    premResponseVOObj_ = std::move(answer);
  }
  void setIsChangeSuccess(bool value) { isChangeSuccess_ = value; }
  bool isChangeSuccess() const { return isChangeSuccess_; }
  void setDelegate(std::weak_ptr<PaySuccessViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  const std::shared_ptr<platform::ui::View>& orderV() const { return orderV_; }
  const std::shared_ptr<platform::ui::View>& viewS() const { return viewS_; }
  const std::shared_ptr<platform::ui::Label>& policyCodeL() const { return policyCodeL_; }
  const std::shared_ptr<platform::ui::Label>& moneyL() const { return moneyL_; }
  const std::shared_ptr<platform::ui::Label>& titleL() const { return titleL_; }
  const std::shared_ptr<DPLabel>& reasonL() const { return reasonL_; }
  const std::shared_ptr<platform::ui::Button>& backBtn() const { return backBtn_; }
  const std::shared_ptr<platform::ui::Button>& managerBtn() const { return managerBtn_; }
  const std::shared_ptr<platform::ui::Button>& repayBtn() const { return repayBtn_; }
  const std::shared_ptr<platform::ui::Button>& changeBtn() const { return changeBtn_; }

 private:
  void buildSuccessFace();
  void buildFailureFace();
  // "5093" or "5094" with the policy id as it came; one at a time.
  void sendAgain(const char* code, bool repay);
  void sendRepay(int confirmation);
  void repaid(const nlohmann::json& answer);
  void switched(const nlohmann::json& answer);
  void repayRefused(const nlohmann::json& text);
  // A repayment sent again that learnt nothing sure: said on the page.
  void outcomeUnknown();
  void switchRefused(const nlohmann::json& text);
  void requestEnded() { requesting_ = false; }

  bool isSuccess_ = false;
  nlohmann::json resouceDic_ = nlohmann::json::object();
  std::shared_ptr<CbsProductVO> proVOObj_;
  std::shared_ptr<CbsPremResponseVO> premResponseVOObj_;
  bool isChangeSuccess_ = true;
  std::weak_ptr<PaySuccessViewControllerDelegate> delegate_;
  bool requesting_ = false;
  bool confirming_ = false;  // a lost repayment's outcome is being asked for

  std::shared_ptr<platform::ui::View> orderV_, viewS_;
  std::shared_ptr<platform::ui::Label> policyCodeL_, moneyL_, titleL_;
  std::shared_ptr<DPLabel> reasonL_;
  std::shared_ptr<platform::ui::Button> managerBtn_, backBtn_, repayBtn_, changeBtn_;
  kit::Requests requests_{*this};  // last: it goes first
};
