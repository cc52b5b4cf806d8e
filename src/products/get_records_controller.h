#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/customer_view.h"
#include "kit/drag_refresh_list_controller.h"
#include "kit/drop_list_view.h"
#include "kit/requests.h"
#include "platform/ui/button.h"
#include "products/get_info_model.h"
#include "service/request/service_codes.h"

// The hand-out records: "已激活" ("5029") and "未激活" ("5028"), each tab with
// its own list, page, "more" flag and loaded flag, narrowed to a category
// by the drop-down under the title button "赠送记录".
class GetRecordsController : public DragRefreshListController,
                             public CustomerDelegate,
                             public DropListViewDelegate {
 public:
  // A record's card: the band naming the card given, then name and phone,
  // then the two times.
  static constexpr double kCardBand = 26;
  static constexpr double kRowHeight = kCardBand + 60;
  static constexpr double kFooterRowHeight = 70;

  // The drop-down's items and their category codes.
  struct Category {
    const char* item;
    const char* code;
  };
  static const std::vector<Category>& categories();

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  void tapWork();
  void chooseList();
  void dropDidSelectedBtn(platform::ui::Button& button) override;
  void backController();
  void OnclickCustomerTag(int64_t tag) override;
  void getGetInformation();
  void refresh() override;
  void transInfoToModel(const nlohmann::json& list);
  int64_t tableViewBottomLocation(const platform::ui::TableView& table) const;
  // The rows' background at a row's size: transparent, a line under the
  // card's band, one across the middle of the rest and one between them at
  // the centre.
  static std::shared_ptr<platform::ui::Image> customerLandLineBgSize(platform::ui::Size size);
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;

  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  platform::ui::ViewPtr viewForHeaderInSection(platform::ui::TableView& table,
                                               int section) override;

  bool isActivatedState() const { return isActivatedState_; }
  const std::string& getCategroy() const { return getCategroy_; }
  const std::string& currentServerCode() const { return currentServerCode_; }
  const std::vector<GetInfoModel>& activatedDataArr() const { return activated_.list; }
  const std::vector<GetInfoModel>& inactiveDataArr() const { return inactive_.list; }
  const std::shared_ptr<platform::ui::Button>& titleBut() const { return titleBut_; }
  const std::shared_ptr<DropListView>& dropList() const { return dropList_; }
  const std::shared_ptr<CustomerView>& topNavView() const { return topNavView_; }

 private:
  void pageArrived(bool activated, const nlohmann::json& result);
  void pageRefused(bool activated, const nlohmann::json& result);
  void stepPageBack(bool activated);
  struct Tab {
    std::vector<GetInfoModel> list;
    int64_t page = 1;
    bool hasMore = true;
    bool loaded = false;
  };
  Tab& shownTab() { return isActivatedState_ ? activated_ : inactive_; }
  const Tab& shownTab() const { return isActivatedState_ ? activated_ : inactive_; }
  void placeFooter();
  // The tab left takes its page's request with it (its overlay comes down).
  void endTabsWork();
  void showNoDataIfEmpty();
  void setTitleInsets();

  std::shared_ptr<CustomerView> topNavView_;
  Tab activated_;
  Tab inactive_;
  bool isActivatedState_ = true;
  std::string currentServerCode_ = service::codes::kActivatedHandOuts;
  std::string getCategroy_;
  std::shared_ptr<DropListView> dropList_;
  std::shared_ptr<platform::ui::Button> titleBut_;
  kit::Requests requests_{*this};  // last: it goes first, cancelling what is out
};
