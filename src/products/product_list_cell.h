#pragma once

#include <memory>
#include <string>

#include "kit/public_table_view_cell.h"
#include "platform/ui/label.h"

class ProductVO;

// A product row of the product list: the name ("333333"), the current
// price "￥%.2f" and, 60 points down, the slogan ("888888", 13 points, at
// most 10 lines within 278 × 300). The row is 63 points plus the slogan's
// height.
class ProductListCell : public PublicTableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "WLProductTableViewCell";
  static constexpr double kSloganTop = 60;
  static constexpr double kSloganWidth = 278;
  static constexpr double kSloganMaxHeight = 300;
  static constexpr int kSloganLines = 10;

  // The height of the slogan as the row lays it out (0 without one).
  static double sloganHeight(const std::string& slogan);
  // 63 plus the slogan's height.
  static double rowHeight(const std::string& slogan);
  // "￥%.2f".
  static std::string priceText(double price);

  static std::shared_ptr<ProductListCell> make();
  void initlizeControlWithModel(const ProductVO& product);

  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& priceLabel() const { return priceLabel_; }
  const std::shared_ptr<platform::ui::Label>& sloganLabel() const { return sloganLabel_; }

  ProductListCell();

 private:
  std::shared_ptr<platform::ui::Label> nameLabel_;
  std::shared_ptr<platform::ui::Label> priceLabel_;
  std::shared_ptr<platform::ui::Label> sloganLabel_;
};
