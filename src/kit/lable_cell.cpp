/*
 * Builds a screen-wide row 44 points high, with a text label and a small picture beside it, both
 * placed in the content view and kept in the cell's fields.
 */
#include "kit/lable_cell.h"

#include "platform/ui/font.h"
#include "platform/ui/screen.h"

using platform::ui::Rect;

std::shared_ptr<LableCell> LableCell::make() {
  auto cell = std::make_shared<LableCell>();
  const double width = platform::ui::Screen::main().bounds().width();
  cell->setFrame({0, 0, width, kHeight});

  auto label = std::make_shared<platform::ui::Label>(Rect(15, 0, width - 50, kHeight));
  label->setOutletName("contentLable");
  label->setFont(platform::ui::Font::systemFont(15));
  label->setBackgroundColor(platform::ui::Color::clearColor());
  label->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth |
                             platform::ui::kAutoresizingFlexibleHeight);
  cell->contentView()->addSubview(label);
  cell->contentLable_ = label;

  // The label ends at width - 35 and the picture spans width - 30 to width - 15; its flexible left
  // margin keeps that 15-point right margin when the row widens.
  auto picture = std::make_shared<platform::ui::ImageView>(Rect(width - 30, 16, 15, 12));
  picture->setOutletName("Labelimage");
  picture->setAutoresizingMask(platform::ui::kAutoresizingFlexibleLeftMargin |
                               platform::ui::kAutoresizingFlexibleTopMargin |
                               platform::ui::kAutoresizingFlexibleBottomMargin);
  cell->contentView()->addSubview(picture);
  cell->Labelimage_ = picture;

  // Comes last, so both outlets are set when it runs.
  cell->awakeFromNib();
  return cell;
}
