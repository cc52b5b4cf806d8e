/*
 * Builds the message card once and refills it for each message shown. The constructor creates the
 * fixed subviews. forRow takes a queued cell or makes one, stores the line mode and the record,
 * then calls updateMessVo, which lays the card out downwards: text, pictures, tick box. That order
 * of calls matters, because updateMessVo reads both stored values. A tap on the box writes the
 * tick back into the stored record.
 */
#include "messages/mess_table_view_cell.h"

#include <algorithm>

#include "kit/color_process.h"
#include "messages/message_cell_parts.h"
#include "messages/message_row_heights.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"

using platform::ui::Rect;

MessTableViewCell::MessTableViewCell(std::string reuseIdentifier)
    : PublicTableViewCell(platform::ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  addView();
}

std::shared_ptr<MessTableViewCell> MessTableViewCell::forRow(
    platform::ui::TableView& table, const std::string& identifier,
    const std::shared_ptr<MessageVO>& message, bool wholeText) {
  auto cell = std::dynamic_pointer_cast<MessTableViewCell>(table.dequeueReusableCell(identifier));
  if (!cell) {
    cell = std::make_shared<MessTableViewCell>(identifier);
    getCornerRadiusView(*cell);
  }
  // A queued cell may last have shown the other mode, so the mode is set on every call. Zero lines
  // means no limit.
  cell->wholeText_ = wholeText;
  cell->contentLabel_->setNumberOfLines(wholeText ? 0 : 2);
  cell->setVoObj(message);
  cell->updateMessVo(message);
  return cell;
}

void MessTableViewCell::addView() {
  const double width = platform::ui::Screen::main().bounds().width();
  auto background = std::make_shared<platform::ui::ImageView>(Rect());
  if (auto image = platform::ui::Image::named("cell_detail_back"))
    background->setImage(image->stretchable(10, 10));
  setBackgroundView(background);
  // The time line ends short of the unread dot, the sub-menus' red dot,
  // which stands 12 points in from the card's right edge.
  pushTimeLabel_ = message_cell::makeLabel(Rect(10, 14, width - 60, 21), 13,
                                           Color_Process::colorWithHexString("#d46d19"));
  addSubview(pushTimeLabel_);
  auto dot = std::make_shared<platform::ui::ImageView>(Rect(width - 42, 19.5, 10, 10));
  dot->setImage(platform::ui::Image::named("gengxin.png"));
  dot->setOutletName("unreadDot");
  dot->setHidden(true);
  unreadDot_ = dot;
  addSubview(unreadDot_);
  contentLabel_ =
      message_cell::makeLabel(Rect(10, 41, width - 40, 20), 13, message_cell::textColor());
  contentLabel_->setNumberOfLines(2);
  contentLabel_->setOutletName("contentLabel");
  addSubview(contentLabel_);
  isselect_ = message_cell::makeTickBox();
  // The box lives inside the cell, so the cell outlives its taps.
  isselect_->addAction(
      platform::ui::kControlEventTouchUpInside, [this](platform::ui::Control&) { onclickselect(); },
      this);
  addSubview(isselect_);
}

// A null message leaves the card as it was last filled.
void MessTableViewCell::updateMessVo(const std::shared_ptr<MessageVO>& message) {
  if (!message) return;
  const double width = platform::ui::Screen::main().bounds().width();
  const std::string content = message->content.value_or("");
  pushTimeLabel_->setText(message->pushTime.value_or(""));
  unreadDot_->setHidden(message->isRead);
  const double h = message_rows::textHeight(content);
  // With two lines, text heights of 15, 33 and 90 give labels of 20, 40 and 40. With the whole
  // text they give 20, 33 and 90.
  const double shown = wholeText_ ? std::max(20.0, h) : h < 20 ? 20 : 40;
  contentLabel_->setFrame(Rect(10, 41, width - 40, shown));
  contentLabel_->setText(content);
  // A label 40 high ends at 81, so the pictures start at 91.
  const double top = contentLabel_->frame().maxY() + 10;
  message_cell::layPictures(*this, boxes_, *message, {10, top});
  // This reads the frames in boxes_, so it has to follow layPictures.
  message_cell::placeTickBox(*isselect_, *contentLabel_, boxes_, width - 40);
  // The picture boxes have just been added above the tick box. Without this they could cover it
  // and take its taps.
  bringSubviewToFront(isselect_);
  isselect_->setSelected(voObj_ && voObj_->checked == "YES");
}

void MessTableViewCell::showSelectButtonObj(bool edit) {
  isselect_->setHidden(!edit);
}

void MessTableViewCell::onclickselect() {
  message_cell::toggleTick(*isselect_, voObj_.get());
}
