#pragma once

#include <array>
#include <memory>
#include <string>

#include "kit/parent_class_view_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"

// The product catalogue ("产品中心"): five picture cards of product types in
// a 420-point table that does not scroll by itself (a scroll view around it
// does, on a short screen). Cards lie on the even rows, 6-point spacers that
// take no touches on the odd ones; a card opens the product list of its
// type.
class ProductTypeController : public ParentClassViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate {
 public:
  struct Card {
    const char* title;
    const char* text;
    const char* typeCode;
  };
  // In display order; the picture of card i is "product_bg_<i + 1>".
  static const std::array<Card, 5>& cards();
  static constexpr int kRows = 9;
  static constexpr double kCardHeight = 70;
  static constexpr double kSpacerHeight = 6;
  static constexpr double kTableHeight = 420;

  void viewDidLoad() override;
  // Pushes the product list of the type, animated.
  void fetchProductList(const std::string& typeCode);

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

  const std::shared_ptr<platform::ui::TableView>& listOfProductsView() const {
    return listOfProductsView_;
  }
  const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }

 private:
  std::shared_ptr<platform::ui::TableView> listOfProductsView_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
};
