#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "kit/uiview_class.h"

// "影像列表": the learning videos a page at a time, one card per section; a
// card opens the video's page.
class KXVideoListViewController : public UINavigationExtends, public TableObjDelegate {
 public:
  static constexpr int kListTag = 20;

  void viewDidLoad() override;

  void HttpRequest(UIViewClass& container) override;
  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

  const std::shared_ptr<UIViewClass>& classObj() const { return classObj_; }

 private:
  void answered(const nlohmann::json& result);

  std::shared_ptr<UIViewClass> classObj_;
  kit::Requests requests_{*this};  // last: it goes first, cancelling what is out
};
