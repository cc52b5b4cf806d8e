/*
 * Lays out a greeting-card row once, in the constructor, and fills it from a card's JSON each time
 * the row is served. The frames come from the main screen's width.
 */
#include "messages/my_greeting_card_list_table_view_cell.h"

#include "kit/color_process.h"
#include "kit/picture_loading.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/request/net_work_shared_instance.h"

using platform::ui::Rect;
using service::member;
using service::textValue;

MyGreetingCardListTableViewCell::MyGreetingCardListTableViewCell()
    : TableViewCell(platform::ui::TableViewCellStyle::Default, kReuseIdentifier) {
  const double w = platform::ui::Screen::main().bounds().width();
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(platform::ui::Color::clearColor());
  // The picture spans 10 to 170 points and the title 175 to 195, which leaves 10 points at the
  // foot of the 205-point row. On a 320-point screen both are 300 wide.
  imageV_ = std::make_shared<platform::ui::ImageView>(Rect(10, 10, w - 20, 160));
  contentView()->addSubview(imageV_);
  titleL_ = std::make_shared<platform::ui::Label>(Rect(10, 175, w - 20, 20));
  titleL_->setFont(platform::ui::Font::systemFont(15));
  titleL_->setTextColor(Color_Process::colorWithHexString("3c2e1b"));
  titleL_->setBackgroundColor(platform::ui::Color::clearColor());
  contentView()->addSubview(titleL_);
}

// A reused cell still holds its previous card, so the title is set on each fill and the picture is
// reset or fetched.
void MyGreetingCardListTableViewCell::fill(const nlohmann::json& card) {
  titleL_->setText(textValue(member(card, "title")));
  auto placeholder = platform::ui::Image::named("homePage_heka.png");
  const std::string pictureId = textValue(member(card, "picList"));
  // Without a picture id the loader leaves the view alone: no earlier
  // card's picture stays.
  if (pictureId.empty()) imageV_->setImage(placeholder);
  kit::fetchPictureForView(imageV_, placeholder, pictureId);
}
