/*
 * Lays out one message from the JSON item set beforehand: a card with time and text, then a column
 * of attachment links. All of it is built once in viewDidLoad from top to bottom, each part placed
 * by the measured end of the one above. A link carries its attachment's position in its tag, and
 * onclickdownAttachment turns that back into an entry of the same item. Both the links and the bar
 * button pass their work on to attachment_hand_over.
 */
#include "messages/mess_age_detail_view_controller.h"

#include <algorithm>
#include <cmath>

#include "kit/bar_button_item_create.h"
#include "kit/color_process.h"
#include "messages/attachment_hand_over.h"
#include "messages/message_cell_parts.h"
#include "messages/message_row_heights.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"
#include "service/codec/json_values.h"

using platform::ui::Rect;
using service::member;
using service::textValue;

namespace {
// The least height of a link; a name that measures taller takes what it needs.
constexpr double kLinkHeight = 15;
}  // namespace

void MessAgeDetailViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("消息详情");
  const double w = platform::ui::Screen::main().bounds().width();
  // Shared by the bar button's and the links' handlers. The screen holds those controls, so a
  // strong pointer in them would keep it from ever being released.
  std::weak_ptr<MessAgeDetailViewController> weak = sharedAs<MessAgeDetailViewController>();

  auto icon = platform::ui::Image::named(kDownloadIcon);
  // Half the picture's size each way: one of 44 by 44 gives 22 by 22, the same as the fallback
  // without a picture.
  const platform::ui::Size iconSize =
      icon ? platform::ui::Size{icon->size().width / 2, icon->size().height / 2}
           : platform::ui::Size{22, 22};
  navigationItem()->setRightBarButtonItem(UIBarButtonItemCreate::BarButtonItemWithImage(
      icon, nullptr, iconSize, 3, [weak](platform::ui::Control&) {
        if (auto self = weak.lock()) self->onDownloadBtn();
      }));

  const std::string content = textValue(member(resouceDic_, "content"));
  const double h = content.empty() ? 0 : message_rows::textHeight(content, w - 20);
  // The card grows with the text. For a text 48 high it is 118 high; the text label starts at 35,
  // is 68 high and ends at 103, 15 above the card's edge. An empty text still leaves a card of 70
  // for the time.
  auto card = std::make_shared<platform::ui::ImageView>(Rect(10, 10, w - 20, h + 70));
  if (auto back = platform::ui::Image::named("cell_detail_back"))
    card->setImage(back->stretchable(10, 10));
  auto time = message_cell::makeLabel(Rect(10, 15, w - 40, 20), 13,
                                      Color_Process::colorWithHexString("#d46d19"));
  time->setText(textValue(member(resouceDic_, "pushTime")));
  card->addSubview(time);
  auto text = message_cell::makeLabel(Rect(10, 35, w - 40, h + 20), 13, message_cell::textColor());
  text->setNumberOfLines(0);
  text->setText(content);
  text->setSelectable(true);  // the body is selected and copied on a desktop
  card->addSubview(text);
  view()->addSubview(card);

  const auto& attaches = member(resouceDic_, "attaches");
  // Without attachments the screen ends at the card. Anything meant for every message has to be
  // added above this line.
  if (!attaches.is_array() || attaches.empty()) return;
  const double cardBottom = card->frame().maxY();
  auto header = message_cell::makeLabel(Rect(10, cardBottom + 10, 60, 24), 13,
                                        platform::ui::Color::whiteColor());
  header->setText("附件下载");
  header->setTextAlignment(platform::ui::TextAlignment::Center);
  header->setBackgroundColor(Color_Process::colorWithHexString("897e72"));
  view()->addSubview(header);
  // A link a line high, 10 points apart; a name too long for a line
  // wraps onto more, and the links after it move down.
  const auto linkFont = platform::ui::Font::systemFont(12);
  // Rounded down here and each height rounded up below, so links start on whole points. With the
  // card ending at 128, the header covers 138 to 162 and the first link starts at 172; after a
  // link of 15 the next starts at 197.
  double y = std::floor(header->frame().maxY() + 10);
  for (size_t i = 0; i < attaches.size(); ++i) {
    const std::string name = textValue(member(attaches[i], "attachName"));
    const double height =
        std::max(kLinkHeight, std::ceil(platform::ui::measureText(name, linkFont, w - 20).height));
    auto link = std::make_shared<platform::ui::Button>(Rect(10, y, w - 20, height));
    y += height + 10;
    link->setTitle(name);
    // Must be the font the name was measured with, and wrapping must stay on, or a long name no
    // longer fits the height worked out for it.
    link->titleLabel()->setFont(linkFont);
    link->titleLabel()->setNumberOfLines(0);
    link->titleLabel()->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    const auto blue = Color_Process::colorWithHexString("#0066cc");
    link->setTitleColor(blue);
    link->setTitleColor(blue, platform::ui::kControlStateHighlighted);
    link->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Left);
    link->setBackgroundColor(platform::ui::Color::clearColor());
    // Counted from 1, so the link of attaches[1] has tag 2.
    link->setTag(static_cast<int64_t>(i) + 1);
    link->addAction(platform::ui::kControlEventTouchUpInside,
                    [weak](platform::ui::Control& sender) {
                      if (auto self = weak.lock()) self->onclickdownAttachment(sender.tag());
                    });
    view()->addSubview(link);
  }
}

void MessAgeDetailViewController::onDownloadBtn() {
  attachment_hand_over::openManager();
}

void MessAgeDetailViewController::onclickdownAttachment(int64_t tag) {
  const auto& attaches = member(resouceDic_, "attaches");
  // The range is checked before 1 is taken off, as a tag of 0 would turn into a huge index. With 3
  // attachments, tags 1 to 3 pass.
  if (!attaches.is_array() || tag < 1 || tag > static_cast<int64_t>(attaches.size())) return;
  attachment_hand_over::openAttachment(attaches[static_cast<size_t>(tag - 1)]);
}
