#pragma once

#include "policy/inquiry_result_list.h"
#include "service/request/service_codes.h"

// The underwriting progress list ("承保进度"): the search's first page and
// further pages of "5058" asked with the same criteria object, which the
// list changes ("pageNo", and "sendCode" when a row is opened). A row asks
// "5059" for its application and opens the application form detail.
class ChengBaoTabkeViewController : public InquiryResultList {
 public:
  ChengBaoTabkeViewController()
      : InquiryResultList({service::codes::kUnderwritingProgress, "acceptProgressList", "pageNo"}) {
  }

  void viewDidLoad() override;

  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;
};
