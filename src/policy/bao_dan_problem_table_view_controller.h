#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/table_view.h"
#include "policy/inquiry_support.h"

// The problem items of an application ("问题件列表"): asks "5067" with the
// application's whole detail answer, which it shares with the detail screen;
// a row writes its "itemId" into that answer and opens the item.
class BaoDanProblemTableViewController : public UINavigationExtends,
                                         public platform::ui::TableViewDataSource,
                                         public platform::ui::TableViewDelegate {
 public:
  void viewDidLoad() override;

  void setResouceDic(inquiry::SharedJson answer) { resouceDic_ = std::move(answer); }
  const inquiry::SharedJson& resouceDic() const { return resouceDic_; }
  const nlohmann::json& resouceArr() const { return resouceArr_; }
  const std::shared_ptr<platform::ui::TableView>& tableV() const { return tableV_; }

  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

 private:
  inquiry::SharedJson resouceDic_ = inquiry::share(nlohmann::json::object());
  nlohmann::json resouceArr_ = nlohmann::json::array();
  std::shared_ptr<platform::ui::TableView> tableV_;
  kit::Requests requests_{*this};  // last: it goes first
};
