#include "account/personals_home_table_view_cell.h"

#include "platform/ui/font.h"

using platform::ui::Rect;

namespace {
// The search picture's left cap, where its magnifier is drawn.
constexpr double kMagnifierRoom = 24;
}  // namespace

PersonalSHomeTableViewCell::PersonalSHomeTableViewCell()
    : TableViewCell(platform::ui::TableViewCellStyle::Default, kIdentifier) {
  const auto& content = contentView();
  label_ = std::make_shared<platform::ui::Label>(Rect(51.5, 0, 200, 40));
  label_->setBackgroundColor(platform::ui::Color::clearColor());
  content->addSubview(label_);
  searchImageV_ = std::make_shared<platform::ui::ImageView>(Rect(51.5, 5, 190, 30));
  content->addSubview(searchImageV_);
  // The field starts right of the magnifier the picture draws in its left
  // cap, so neither the placeholder nor a typed number is covered.
  searchTF_ = std::make_shared<platform::ui::TextField>(
      Rect(51.5 + kMagnifierRoom, 5, 182 - kMagnifierRoom, 30));
  searchTF_->setFont(platform::ui::Font::systemFont(14));
  content->addSubview(searchTF_);
  button_ = std::make_shared<platform::ui::Button>(Rect(248, 5, 60, 30));
  button_->setTitle("查询");
  button_->titleLabel()->setFont(platform::ui::Font::systemFont(15));
  content->addSubview(button_);
  lineImageV_ = std::make_shared<platform::ui::ImageView>();
  content->addSubview(lineImageV_);
  setBackgroundColor(platform::ui::Color::clearColor());
}
