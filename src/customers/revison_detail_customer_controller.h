#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "customers/revision_de_customer_t.h"
#include "kit/customer_view.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "service/data/customer_models.h"

// The customer detail ("客户详情"): "基本信息" (mobile with text and call,
// home telephone with call, e-mail with mail, birthday, and for campaign
// targets the two transferable amounts) and "详细信息" (eleven rows, the
// last opening the purchased policies for old customers and targets). The
// opener calls fetchCustomerInfo before the push: it lays the screen out
// and asks "5096" or "5076" at once.
class Revison_DetailCustomerController : public UINavigationExtends,
                                         public CustomerDelegate,
                                         public Revision_DeCustomerTDelegate {
 public:
  static constexpr double kStripHeight = 47;

  void viewDidLoad() override;

  int typeFlag() const { return typeFlag_; }
  void setTypeFlag(int tab) { typeFlag_ = tab; }
  void fetchCustomerInfo(std::shared_ptr<Old_Prospective_CuModel> customer,
                         const std::string& serverCode, const std::string& isKaiMen);
  // Fills both tables from a detail answer.
  void transModel(const nlohmann::json& answer);

  void OnclickCustomerTag(int64_t tag) override;
  void didRevision_DeCustomerTCellSelected(Revision_DecustomerCell& cell) override;

  const std::shared_ptr<Old_Prospective_CuModel>& customer() const { return oldInfoModel_; }
  const std::string& serverCode() const { return serverCode_; }
  const std::string& isKaiMen() const { return isKaiMen_; }
  const std::shared_ptr<CustomerView>& RmObj() const { return RmObj_; }
  const std::shared_ptr<Revision_DeCustomerT>& basicT() const { return basicT_; }
  const std::shared_ptr<Revision_DeCustomerT>& detailT() const { return detailT_; }

 private:
  void answered(const nlohmann::json& result);
  using UINavigationExtends::showNoData;
  void showNoData();

  int typeFlag_ = 0;
  std::shared_ptr<Old_Prospective_CuModel> oldInfoModel_;
  std::string serverCode_;
  std::string isKaiMen_;
  std::shared_ptr<CustomerView> RmObj_;
  std::shared_ptr<Revision_DeCustomerT> basicT_;
  std::shared_ptr<Revision_DeCustomerT> detailT_;
  kit::Requests requests_{*this};  // last: it goes first
};
