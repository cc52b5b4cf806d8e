#pragma once

#include "policy/inquiry_result_list.h"
#include "service/request/service_codes.h"

// The premium payment list ("保单缴费查询"): the search's first page and
// further pages of "5066" asked with the same criteria object, into which
// the list writes "pageNO". A row asks "5064" for its policy and opens the
// payment detail.
class BaoDanJiaoFeiTableViewController : public InquiryResultList {
 public:
  BaoDanJiaoFeiTableViewController()
      : InquiryResultList({service::codes::kPaymentList, "paymentList", "pageNO"}) {}

  void viewDidLoad() override;

  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;
  // Asks "5064" for one policy and opens its payment detail.
  void netWork(const nlohmann::json& policyCode);
};
