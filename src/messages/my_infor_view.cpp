/*
 * Builds a menu tile whose picture and caption scale with its width; the owner attaches tag and
 * action through button().
 */
#include "messages/my_infor_view.h"

#include "kit/color_process.h"
#include "platform/ui/image.h"

using platform::ui::Rect;

std::shared_ptr<MyInforView> MyInforView::make(const Rect& frame, const std::string& caption,
                                               const std::string& picture) {
  auto tile = std::make_shared<MyInforView>(frame);
  const double side = frame.width();
  // The factors are shares of the width: a 100-point tile has a 45-point picture at x 27.5 and y
  // 18, ending at 63, and its caption starts at 70.
  const double pictureSide = side * 0.45;
  tile->imageV_ = std::make_shared<platform::ui::ImageView>(
      Rect((side - pictureSide) / 2, side * 0.18, pictureSide, pictureSide));
  tile->imageV_->setImage(platform::ui::Image::named(picture));
  tile->addSubview(tile->imageV_);
  tile->titleL_ = std::make_shared<platform::ui::Label>(Rect(0, side * 0.7, side, 18));
  tile->titleL_->setText(caption);
  tile->titleL_->setFont(platform::ui::Font::systemFont(13));
  tile->titleL_->setTextColor(Color_Process::colorWithHexString("3c2e1b"));
  tile->titleL_->setTextAlignment(platform::ui::TextAlignment::Center);
  tile->addSubview(tile->titleL_);
  // Added last, the button lies over the picture and the caption and so receives their taps; it
  // alone follows the frame's height.
  tile->button_ = std::make_shared<platform::ui::Button>(Rect(0, 0, side, frame.height()));
  tile->addSubview(tile->button_);
  return tile;
}
