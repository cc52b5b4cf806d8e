#pragma once

#include <memory>
#include <string>

#include "kit/public_lable.h"
#include "kit/public_table_view_cell.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

class ProductVO;

// A product row of a promotion: the name, the slogan (13 points within
// 280), the product's picture and, centred on the picture, the price panel:
// the former price struck through above the current one, or the current
// price alone in the panel's middle when there was none. Never shows
// selection or highlight.
class PromotionDetailCell : public PublicTableViewCell {
 public:
  static constexpr double kPanelHeight = 41;
  static constexpr double kPictureHeight = 70;
  // The price panel beside the picture, kept this far inside the card's
  // right border.
  static constexpr double kPanelWidth = 88;
  static constexpr double kPanelInset = 12;

  // The slogan's height in 13 points within the width 280.
  static double sloganHeight(const std::string& slogan);
  // 120 plus the slogan's height.
  static double rowHeight(const std::string& slogan);

  explicit PromotionDetailCell(std::string reuseIdentifier);
  static std::shared_ptr<PromotionDetailCell> make(std::string reuseIdentifier);
  void updateProductVO(const ProductVO& product);

  void setSelected(bool selected, bool animated) override;
  void setHighlighted(bool highlighted, bool animated) override;

  const std::shared_ptr<platform::ui::Label>& namelabel() const { return namelabel_; }
  const std::shared_ptr<platform::ui::Label>& procontextlabel() const { return procontextlabel_; }
  const std::shared_ptr<PublicLable>& oldPremlabel() const { return oldPremlabel_; }
  const std::shared_ptr<platform::ui::Label>& newPremlabel() const { return newPremlabel_; }
  const std::shared_ptr<platform::ui::ImageView>& picIdimgae() const { return picIdimgae_; }
  const std::shared_ptr<platform::ui::View>& panel() const { return panel_; }

 private:
  void build();
  void layoutSubviews() override;

  std::shared_ptr<platform::ui::Label> namelabel_;
  std::shared_ptr<platform::ui::Label> procontextlabel_;
  std::shared_ptr<PublicLable> oldPremlabel_;
  std::shared_ptr<platform::ui::Label> newPremlabel_;
  std::shared_ptr<platform::ui::ImageView> picIdimgae_;
  std::shared_ptr<platform::ui::View> panel_;
  std::shared_ptr<platform::ui::ImageView> defaultImage_;
};
