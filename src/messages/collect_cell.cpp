/*
 * Shows a message as two header labels, a text of variable height, pictures and a tick box.
 * updateMessVo takes its texts and pictures from its argument, but the tick comes from voObj_, so
 * setVoObj has to be called before it with the same message. Taps on the box go through
 * onclickselect to that stored message.
 */
#include "messages/collect_cell.h"

#include "kit/color_process.h"
#include "messages/message_cell_parts.h"
#include "messages/message_row_heights.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"

using platform::ui::Rect;

CollectCell::CollectCell(std::string reuseIdentifier)
    : PublicTableViewCell(platform::ui::TableViewCellStyle::Value1, std::move(reuseIdentifier)) {
  auto background = std::make_shared<platform::ui::ImageView>(Rect());
  if (auto image = platform::ui::Image::named("cell_default_back"))
    background->setImage(image->stretchable(10, 46));
  setBackgroundView(background);
  pushTimelabel_ = message_cell::makeLabel(Rect(10, 10, 105, 30), 15,
                                           Color_Process::colorWithHexString("#d46d19"));
  addSubview(pushTimelabel_);
  pushTimeValue_ = message_cell::makeLabel(Rect(149, 10, 145, 30), 15,
                                           Color_Process::colorWithHexString("#5d983e"));
  addSubview(pushTimeValue_);
  // The height stays 0 until updateMessVo measures the text.
  contentValue_ = message_cell::makeLabel(Rect(10, 48, message_rows::kTextWidth, 0), 13,
                                          message_cell::textColor());
  contentValue_->setNumberOfLines(0);
  contentValue_->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
  addSubview(contentValue_);
  isselect_ = message_cell::makeTickBox();
  // The box lives inside the cell, so the cell outlives its taps.
  isselect_->addAction(
      platform::ui::kControlEventTouchUpInside, [this](platform::ui::Control&) { onclickselect(); },
      this);
  addSubview(isselect_);
}

void CollectCell::updateMessVo(const std::shared_ptr<MessageVO>& message) {
  // A null message leaves the cell showing what it showed before.
  if (!message) return;
  pushTimelabel_->setText(message->messageTypeName.value_or(""));
  pushTimeValue_->setText(message->pushTime.value_or(""));
  const std::string content = message->content.value_or("");
  const double t = message_rows::textHeight(content);
  contentValue_->setFrame(Rect(10, 48, message_rows::kTextWidth, t));
  contentValue_->setText(content);
  // Pictures start 10 below the text: a text 40 high ends at 88, so they begin at y 98. The text
  // height must be known first, and the tick box is placed after both.
  message_cell::layPictures(*this, boxes_, *message, {10, 48 + t + 10});
  message_cell::placeTickBox(*isselect_, *contentValue_, boxes_, message_rows::kTextWidth);
  // Views added to the cell after the box would otherwise lie over it and could take its taps.
  bringSubviewToFront(isselect_);
  // Without a stored message the box is shown unticked; only the exact text "YES" ticks it.
  isselect_->setSelected(voObj_ && voObj_->checked == "YES");
}

void CollectCell::showSelectButtonObj(bool edit) {
  isselect_->setHidden(!edit);
}

void CollectCell::onclickselect() {
  message_cell::toggleTick(*isselect_, voObj_.get());
}
