/*
 * Lays out one form row from an item: the measured caption decides where the entry field begins,
 * and the item's parameter list and key decide its accessory, width, placeholder and whether it
 * can be edited. Each build replaces the label and field, so pointers kept from an earlier build
 * no longer refer to the visible row.
 */
#include "kit/common_cell.h"

#include "kit/color_process.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::ImageView;
using platform::ui::Rect;

void CommonCell::initializeCell(const std::shared_ptr<CommonItem>& item) {
  if (!item) return;
  cellInfoItem_ = item;
  const std::string& caption = item->itemLeftDesc;
  if (caption.empty()) return;

  setBackgroundColor(Color::clearColor());
  // The members are overwritten below, so the old views must leave the content view first or they
  // would stay visible under the new ones.
  if (descL_) descL_->removeFromSuperview();
  if (rightField_) rightField_->removeFromSuperview();

  const Rect screen = platform::ui::Screen::main().bounds();
  const Font font = Font::systemFont(15);
  descL_ = std::make_shared<platform::ui::Label>();
  descL_->setTextAlignment(platform::ui::TextAlignment::Left);
  descL_->setTextColor(Color_Process::colorWithHexString("#878b80"));
  descL_->setFont(font);
  descL_->setBackgroundColor(Color::clearColor());
  descL_->setText(caption);
  const double W = platform::ui::measureText(caption, font, screen.width() - 20, 0,
                                             platform::ui::LineBreakMode::WordWrap)
                       .width;
  descL_->setFrame(Rect(10, 0, W, kRowHeight));
  contentView()->addSubview(descL_);

  // The value keeps clear of its caption, however long it runs.
  const double fieldX = 10 + W + kCaptionGap;
  // With a caption 60 wide on a 320-point screen, the field starts at 80 and is 230 wide, ending
  // at 310. A choice or date row cuts it to 200, ending at 280.
  Rect fieldFrame(fieldX, 0, screen.width() - fieldX - 10, kRowHeight);
  rightField_ = std::make_shared<CommonField>(fieldFrame);
  rightField_->setBorderStyle(platform::ui::TextBorderStyle::None);
  rightField_->setTextColor(Color_Process::colorWithHexString("#555555"));
  rightField_->setFont(font);
  rightField_->setTextAlignment(platform::ui::TextAlignment::Right);
  contentView()->addSubview(rightField_);

  const bool choice = !item->itemParamList.empty();
  const bool date = item->itemLeftParam == "birthday";
  if (choice) {
    auto indicator = std::make_shared<ImageView>(Rect(10, 0, 15, 12));
    indicator->setImage(platform::ui::Image::named("OpenCell.png"));
    setAccessoryView(indicator);
  }
  // Set after the choice indicator, so the calendar picture wins when an item is both; the width
  // is still reduced only once.
  if (date) setAccessoryView(std::make_shared<ImageView>(platform::ui::Image::named("rili.png")));
  // A text row clears the accessory that an earlier build of this cell may have left.
  if (!choice && !date) setAccessoryView(nullptr);
  if (choice || date) fieldFrame.size.width -= 30;
  rightField_->setFrame(fieldFrame);

  const bool numbers = caption.find("电话") != std::string::npos || caption == "证件号码";
  rightField_->setKeyboardType(numbers ? platform::ui::KeyboardType::NumbersAndPunctuation
                                       : platform::ui::KeyboardType::Default);

  rightField_->setPlaceholder(choice ? kChoicePlaceholder : kTextPlaceholder);
  rightField_->setEnabled(!choice);
  // Comes last for the same precedence: the date placeholder replaces whichever was set above, and
  // the field is disabled even without a parameter list.
  if (date) {
    rightField_->setPlaceholder(kDatePlaceholder);
    rightField_->setEnabled(false);
  }
}
