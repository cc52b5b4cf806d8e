#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/failure_state.h"
#include "kit/parent_class_view_controller.h"
#include "kit/requests.h"
#include "kit/uiview_class.h"
#include "platform/ui/control.h"

class PromotionsVO;

// The promotions ("活动公告") as cards, one per section ("5019", not paged),
// with a refresh button that shows the overlay again. A card opens the
// promotion's detail ("活动详情"). Without any promotion after a failed
// answer, its failure state says why and asks again.
class PromotionListController : public ParentClassViewController, public TableObjDelegate {
 public:
  static constexpr int64_t kListTag = 111;

  void viewDidLoad() override;
  // The refresh button's action.
  void rightButton(platform::ui::Control& sender);

  void HttpRequest(UIViewClass& container) override;
  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

  std::shared_ptr<UIViewClass> list();

 private:
  void promotionsArrived(const nlohmann::json& result);
  void answered();
  std::shared_ptr<PromotionsVO> promotionAt(int section);
  kit::Requests requests_{*this};  // last: it goes first, cancelling what is out
};
