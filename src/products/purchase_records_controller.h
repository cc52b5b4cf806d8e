#pragma once

#include <cstdint>
#include <vector>

#include "kit/drag_refresh_list_controller.h"
#include "kit/requests.h"
#include "products/purchase_recorder_model.h"

// "购买记录": the agent's gift-card orders ("5033", configuration 10004),
// one section each, page by page as the list is pulled past its end. The
// bar button "赠送记录" opens the hand-out records.
class PurchaseRecordsController : public DragRefreshListController {
 public:
  static constexpr double kRowHeight = 50;
  static constexpr int kPageSize = 5;

  void viewDidLoad() override;
  void getHandselList();
  void transInfoToModel(const nlohmann::json& orders);
  // Where the pull-up footer goes, counted in rows.
  int64_t tableViewBottomLocation(const platform::ui::TableView& table) const;
  void refresh() override;
  void handselRecord();
  void backController();

  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  std::optional<double> heightForFooterInSection(platform::ui::TableView& table,
                                                 int section) override;

  int64_t currentPageNo() const { return currentPageNo_; }
  const std::vector<PurchaseRecorderModel>& dataArr() const { return dataArr_; }

 private:
  void pageArrived(const nlohmann::json& result);
  // Places the base's footer after a page and, once paging has ended, makes
  // room for it at the end of the content.
  void placeFooter();
  void pageRefused(const nlohmann::json& result);
  void pageFailed();
  int64_t currentPageNo_ = 1;
  std::vector<PurchaseRecorderModel> dataArr_;
  kit::Requests requests_{*this};  // last: it goes first, cancelling what is out
};
