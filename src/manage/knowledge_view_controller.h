#pragma once

#include <memory>
#include <string>

#include "kit/ui_navigation_extends.h"
#include "platform/ui/table_view.h"

namespace platform::ui {
class ScrollView;
}

// The learning library's menu "知识库": five cards (four document categories
// and the agent's favourites) in a 420-point table that does not scroll, with
// 6-point spacers between them; a card opens the document list of its
// category; the bar button opens the download manager.
class KnowledgeViewController : public UINavigationExtends,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate {
 public:
  static constexpr double kTableHeight = 420;
  static constexpr const char* kSecondLine = "医疗补偿，交通双倍赔付，自驾出行";

  void viewDidLoad() override;

  void onDownloadBtn(platform::ui::Control& sender);
  // Opens the document list of the category code (the empty text: favourites).
  void fetchProductList(const std::string& typeId, const std::string& productName);

  const std::shared_ptr<platform::ui::TableView>& listOfProductsView() const {
    return listOfProductsView_;
  }

  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  std::optional<double> heightForFooterInSection(platform::ui::TableView& table,
                                                 int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

 private:
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<platform::ui::TableView> listOfProductsView_;
};
