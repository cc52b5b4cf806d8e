/*
 * Builds a cell of four bold labels at fixed frames once, in the constructor, and refills their
 * texts per product. Each update sets all four, so a reused cell keeps nothing from its previous
 * row.
 */
#include "customers/user_view_record_cell.h"

#include <cstdio>

#include "kit/color_process.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"

using platform::ui::Rect;

UserViewRecordCell::UserViewRecordCell(std::string reuseIdentifier)
    : PublicTableViewCell(platform::ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  // When the picture can't be loaded, no background view is set here and the labels are still
  // built.
  if (auto back = platform::ui::Image::named("cell_default_back"))
    setBackgroundView(std::make_shared<platform::ui::ImageView>(back->stretchable(6, 46)));
  auto label = [this](const Rect& frame, const platform::ui::Color& color, double size,
                      const char* outlet) {
    auto l = std::make_shared<platform::ui::Label>(frame);
    l->setTextColor(color);
    l->setFont(platform::ui::Font::boldSystemFont(size));
    l->setOutletName(outlet);
    contentView()->addSubview(l);
    return l;
  };
  title_ = label(Rect(10, 10, 90, 25), platform::ui::Color::rgb(212, 109, 25), 15, "title");
  time_ = label(Rect(100, 10, 180, 25), Color_Process::colorWithHexString("#5d983e"), 15, "time");
  details_ =
      label(Rect(10, 45, 200, 50), Color_Process::colorWithHexString("#282f24"), 15, "details");
  money_ = label(Rect(200, 45, 100, 50), platform::ui::Color::redColor(), 19, "money");
}

void UserViewRecordCell::updateUserViewRecordCell(const std::shared_ptr<ProductVO>& product) {
  title_->setText("收藏日期");
  details_->setText(product ? product->name.value_or("") : "");
  time_->setText(product ? product->collectedTime.value_or("") : "");
  char money[64];
  // An amount of 1234.5 reads ￥1234.50. Without a product it reads ￥0.00, while name and date go
  // empty; snprintf cuts a longer text to fit the buffer.
  std::snprintf(money, sizeof money, "￥%.2f", product ? product->newPrem : 0.0);
  money_->setText(money);
}
