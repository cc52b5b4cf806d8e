#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_view.h"

class PromotionsDetailVO;

// One promotion ("活动详情", "5020"): a promotion that names products (a
// "productList", even an empty one) shows a table whose first row is the
// description, opened and closed by a tap, and then one row per product
// (a tap opens the product detail); any other shows its description as text
// with links and telephone numbers tappable. A refusal leaves it blank.
class PromotiondetailsViewController : public UINavigationExtends,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate {
 public:
  static constexpr double kClosedHeight = 80;
  static constexpr double kSpacerHeight = 5;

  void viewDidLoad() override;

  const std::string& promotionsId() const { return promotionsId_; }
  void setPromotionsId(std::string id) { promotionsId_ = std::move(id); }

  // The description row's height: 80 closed, 80 plus the text's height in
  // 12 points within 300 open.
  static double descriptionHeight(const std::string& description, bool open);

  void addTextView();
  void addTableView();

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
  platform::ui::ViewPtr viewForFooterInSection(platform::ui::TableView& table,
                                               int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

  bool isOpen() const { return isOpen_; }
  const std::shared_ptr<platform::ui::TextView>& textObj() const { return textObj_; }
  const std::shared_ptr<platform::ui::TableView>& productView() const { return productView_; }
  const std::shared_ptr<PromotionsDetailVO>& detailObj() const { return detailObj_; }

 private:
  void detailArrived(const nlohmann::json& result);
  size_t productCount() const;
  std::string description() const;

  std::shared_ptr<platform::ui::TextView> textObj_;
  std::shared_ptr<platform::ui::TableView> productView_;
  std::shared_ptr<PromotionsDetailVO> detailObj_;
  bool isOpen_ = false;
  std::string promotionsId_;
  kit::Requests requests_{*this};  // last: it goes first, cancelling what is out
};
