#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "kit/uiview_class.h"

class ProductVO;

// The products of one type ("产品列表"), asked once when the view loads
// ("5012", not paged): product i on row 2i, a 6-point spacer on row 2i + 1;
// a product row opens the product detail. "没有此类产品" when there is none.
class ProductListViewController : public UINavigationExtends, public TableObjDelegate {
 public:
  static constexpr int64_t kListTag = 111;
  static constexpr double kSpacerHeight = 6;

  void viewDidLoad() override;

  const std::string& productType() const { return productType_; }
  void setProductType(std::string type) { productType_ = std::move(type); }
  const std::shared_ptr<UIViewClass>& classObj() const { return classObj_; }

  void HttpRequest(UIViewClass& container) override;
  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

 private:
  void productsArrived(const nlohmann::json& result);
  void answered();
  // The product of a row (spacers and rows past the list have none).
  std::shared_ptr<ProductVO> productOfRow(int row) const;

  std::string productType_;
  std::shared_ptr<UIViewClass> classObj_;
  kit::Requests requests_{*this};  // last: it goes first, cancelling what is out
};
