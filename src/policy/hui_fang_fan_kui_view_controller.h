#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/list_pages.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "kit/uiview_class.h"

// The appointment feedback ("预约回访反馈"): the feedback on the agent's
// return-visit bookings, ten at a time ("5062"), "已处理" or "未处理" per
// row; a row looks its policy's result up ("5060") and shows the first in
// the result pop-up.
class HuiFangFanKuiViewController : public UINavigationExtends, public TableObjDelegate {
 public:
  void viewDidLoad() override;

  // TableObjDelegate
  void HttpRequest(UIViewClass& container) override;
  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

  // The page asked for next: 1 at start, one more after each page that came.
  int64_t pageNo() const { return pages_.page(); }
  const std::shared_ptr<UIViewClass>& classObj() const { return classObj_; }

 private:
  void pageArrived(const nlohmann::json& result);
  void netWork(const std::string& policyCode);
  void resultArrived(const nlohmann::json& result);

  list_pages::Cursor pages_;
  std::shared_ptr<UIViewClass> classObj_;
  kit::Requests requests_{*this};  // last: it goes first
};
