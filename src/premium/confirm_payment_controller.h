#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "service/records/premium_records.h"
#include "kit/ui_navigation_extends.h"

// "在线支付": the payment of a pre-collected application. For now it only
// keeps what the pre-collection form hands it: the application
// {"holder", "insured", "products"}, the product, the trial's answer and
// whether the amount typed was a premium.
class ConfirmPaymentController : public UINavigationExtends {
 public:
  void viewDidLoad() override;

  const nlohmann::json& totalDic() const { return totalDic_; }
  void setTotalDic(nlohmann::json application) { totalDic_ = std::move(application); }
  const std::shared_ptr<CbsProductVO>& proVOObj() const { return proVOObj_; }
  void setProVOObj(std::shared_ptr<CbsProductVO> product) { proVOObj_ = std::move(product); }
  const std::shared_ptr<CbsPremResponseVO>& premResponseVOObj() const { return premResponseVOObj_; }
  void setPremResponseVOObj(std::shared_ptr<CbsPremResponseVO> answer) {
    premResponseVOObj_ = std::move(answer);
  }
  bool isBaoFei() const { return isBaoFei_; }
  void setIsBaoFei(bool value) { isBaoFei_ = value; }

 private:
  nlohmann::json totalDic_ = nlohmann::json::object();
  std::shared_ptr<CbsProductVO> proVOObj_;
  std::shared_ptr<CbsPremResponseVO> premResponseVOObj_;
  bool isBaoFei_ = false;
};
