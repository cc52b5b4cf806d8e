/*
 * Builds one option button from a record, setting its look state by state. The caller places it
 * through the frame, recognises it later by the tag, and still has to add it to a view and attach
 * the tap action.
 */
#include "kit/option_tile.h"

#include "kit/color_process.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"

using platform::ui::Button;
using platform::ui::Color;
using platform::ui::Image;
using platform::ui::kControlStateHighlighted;
using platform::ui::kControlStateNormal;
using platform::ui::kControlStateSelected;

std::shared_ptr<Button> makeOptionButton(const OptionModuleClass& record, int64_t tag,
                                         double fontSize, const platform::ui::Rect& frame) {
  auto button = std::make_shared<Button>(frame, platform::ui::ButtonType::Custom);
  button->setTag(tag);
  button->setTitle(record.title, kControlStateNormal);
  button->setTitle(record.title, kControlStateHighlighted);
  button->setTitleColor(Color_Process::colorWithHexString("#897e72"), kControlStateNormal);
  button->setTitleColor(Color::whiteColor(), kControlStateHighlighted);
  // Selection changes the title's colour but sets no title text of its own.
  button->setTitleColor(Color::whiteColor(), kControlStateSelected);
  button->titleLabel()->setFont(platform::ui::Font::systemFont(fontSize));
  button->setImage(Image::named(record.imageName), kControlStateNormal);
  button->setImage(Image::named(record.selectImageName), kControlStateSelected);
  // No picture is set for the highlighted state, so a press shows through this adjustment of the
  // current picture.
  button->setAdjustsImageWhenHighlighted(true);
  return button;
}
