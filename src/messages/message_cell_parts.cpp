/*
 * Supplies the parts a message cell is put together from and keeps no state of its own. The cell
 * holds the list of picture boxes. layPictures rewrites that list and placeTickBox measures it, so
 * the pictures have to be laid before the tick box is placed.
 */
#include "messages/message_cell_parts.h"

#include <algorithm>

#include "kit/click_image.h"
#include "kit/picture_loading.h"
#include "service/codec/json_values.h"
#include "service/request/net_work_shared_instance.h"

using platform::ui::Rect;

namespace message_cell {

void layPictures(platform::ui::View& cell, std::vector<platform::ui::ViewPtr>& boxes,
                 const MessageVO& message, platform::ui::Point origin) {
  // The list is the only record of which boxes an earlier fill added. They are removed before the
  // early return, so a message without pictures also loses those of the one before.
  for (auto& box : boxes) box->removeFromSuperview();
  boxes.clear();
  if (!message.pictureIds || !message.pictureIds->is_array()) return;
  size_t i = 0;
  for (const auto& id : *message.pictureIds) {
    // With the origin at (10, 91), the sixth picture has i = 5 and goes to column 1 of row 1, at
    // (80, 161), with tag 15.
    auto box = std::make_shared<platform::ui::View>(
        Rect(origin.x + kPictureStep * static_cast<double>(i % 4),
             origin.y + kPictureStep * static_cast<double>(i / 4), kPictureStep, kPictureStep));
    auto picture = ClickImage::make(Rect(0, 0, kPictureSide, kPictureSide));
    picture->setTag(kPictureTagBase + static_cast<int64_t>(i));
    const std::string pictureId = std::to_string(service::integerValue(id));
    picture->setImageId(pictureId);
    picture->canClickIt(true);
    kit::fetchPictureImageView(picture, nullptr, pictureId, 0);
    box->addSubview(picture);
    cell.addSubview(box);
    boxes.push_back(box);
    ++i;
  }
}

std::shared_ptr<platform::ui::Button> makeTickBox() {
  auto unselect = platform::ui::Image::named("unselect");
  // Without the picture the button still gets a size, so placeTickBox has a width to work with.
  const platform::ui::Size size = unselect ? unselect->size() : platform::ui::Size{22, 22};
  auto box = std::make_shared<platform::ui::Button>(Rect(0, 0, size.width, size.height));
  box->setImage(unselect);
  box->setImage(platform::ui::Image::named("select"), platform::ui::kControlStateSelected);
  box->setHidden(true);
  return box;
}

void placeTickBox(platform::ui::Button& box, const platform::ui::View& text,
                  const std::vector<platform::ui::ViewPtr>& pictureBoxes, double right) {
  // Starting from the text covers a message without pictures. A picture box counts by its 60-point
  // picture and not its 70-point step: a box at y 91 gives 151, and the tick box goes to 155.
  double bottom = text.frame().maxY();
  for (const auto& picture : pictureBoxes)
    bottom = std::max(bottom, picture->frame().y() + kPictureSide);
  const auto size = box.frame().size;
  box.setFrame(Rect(right - size.width, bottom + kTickBoxGap, size.width, size.height));
}

std::shared_ptr<platform::ui::Label> makeLabel(const Rect& frame, double size,
                                               const platform::ui::Color& color) {
  auto label = std::make_shared<platform::ui::Label>(frame);
  label->setFont(platform::ui::Font::systemFont(size));
  label->setTextColor(color);
  label->setTextAlignment(platform::ui::TextAlignment::Left);
  label->setBackgroundColor(platform::ui::Color::clearColor());
  return label;
}

platform::ui::Color textColor() {
  return platform::ui::Color::rgb(128, 132, 118);
}

// The button flips first and the record copies its new state. With a null record only the button
// changes.
void toggleTick(platform::ui::Button& box, MessageVO* message) {
  box.setSelected(!box.isSelected());
  if (message) message->checked = box.isSelected() ? "YES" : "NO";
}

}  // namespace message_cell
