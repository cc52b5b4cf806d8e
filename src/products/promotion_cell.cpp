/*
 * Lays out a promotion card of fixed height in code and fills it from a record. The views are
 * created and stored in the cell before awakeFromNib runs, because that step dereferences both
 * labels. Filling only sets texts and the lower label's font, so it can be repeated for another
 * promotion.
 */
#include "products/promotion_cell.h"

#include "kit/look.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "service/records/product_records.h"

using platform::ui::Rect;

std::shared_ptr<promotionCell> promotionCell::make(double width) {
  auto cell = std::make_shared<promotionCell>();
  cell->setFrame(Rect(0, 0, width, kHeight));
  cell->title_ = std::make_shared<platform::ui::Label>(Rect(15, 12, width - 30, 24));
  cell->title_->setFont(platform::ui::Font::boldSystemFont(16));
  cell->title_->setTextColor(kit::look::valueText());
  cell->title_->setOutletName("title");
  cell->contextBack_ = std::make_shared<platform::ui::ImageView>(Rect(15, 44, width - 30, 1));
  cell->contextBack_->setBackgroundColor(kit::look::placeholder());
  cell->contextBack_->setOutletName("contextBack");
  // Room for two lines: the label ends at 56 + 40 = 96, which leaves 14 points of the 110 below
  // it.
  cell->context_ = std::make_shared<platform::ui::Label>(Rect(15, 56, width - 30, 40));
  cell->context_->setNumberOfLines(2);
  cell->context_->setOutletName("context");
  for (const platform::ui::ViewPtr& v :
       {platform::ui::ViewPtr(cell->title_), platform::ui::ViewPtr(cell->contextBack_),
        platform::ui::ViewPtr(cell->context_)})
    cell->contentView()->addSubview(v);
  cell->awakeFromNib();
  return cell;
}

void promotionCell::awakeFromNib() {
  PublicTableViewCell::awakeFromNib();
  context_->setBackgroundColor(platform::ui::Color::clearColor());
  title_->setBackgroundColor(platform::ui::Color::clearColor());
  context_->setTextColor(platform::ui::Color::rgb(128, 132, 118));
  auto background = std::make_shared<platform::ui::ImageView>(Rect());
  // The picture may be missing; the cell then still gets a background view, just without an image.
  if (auto picture = platform::ui::Image::named("cell_default_back"))
    background->setImage(picture->stretchable(6, 46));
  setBackgroundView(background);
  layer().setCornerRadius(8);
}

// A missing title shows as empty text, and a missing end date leaves the prefix standing alone.
void promotionCell::UpdateOrderObject(const PromotionsVO& promotion) {
  title_->setText(promotion.title.value_or(""));
  context_->setFont(platform::ui::Font::systemFont(13));
  context_->setText("截止日期:" + promotion.endDate.value_or(""));
}
