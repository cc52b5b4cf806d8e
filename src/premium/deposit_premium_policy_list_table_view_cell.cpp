/*
 * Lays out one application card whose first two texts share a right-aligned column of variable
 * width. The constructor makes the views once, with fixed rows but no width yet for the column and
 * the line. update then fills the texts, asks columnWidth for the width and sets the frames that
 * depend on it, so a card is complete only after update. A reused card needs nothing more, since
 * update writes its texts and variable frames anew.
 */
#include "premium/deposit_premium_policy_list_table_view_cell.h"

#include <algorithm>

#include "kit/calendar_counting.h"
#include "kit/color_process.h"
#include "kit/public_table_view_cell.h"
#include "platform/ui/font.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"
#include "service/codec/json_values.h"

using platform::ui::Rect;

namespace {

std::shared_ptr<platform::ui::Label> caption(platform::ui::View& card, const char* text,
                                             const Rect& frame) {
  auto title = std::make_shared<platform::ui::Label>(frame);
  title->setText(text);
  title->setFont(platform::ui::Font::systemFont(13));
  title->setTextColor(Color_Process::colorWithHexString("878b80"));
  card.addSubview(title);
  return title;
}

// Puts caption and value on one line: the caption takes 15 to 95 and the value starts there, 180
// wide. Only the value is returned, as the caption is not touched again.
std::shared_ptr<platform::ui::Label> captioned(platform::ui::View& card, const char* text,
                                               double y) {
  caption(card, text, Rect(15, y, 80, 20));
  auto value = std::make_shared<platform::ui::Label>(Rect(95, y, 180, 20));
  value->setFont(platform::ui::Font::systemFont(13));
  value->setTextColor(Color_Process::colorWithHexString("282f24"));
  card.addSubview(value);
  return value;
}

}  // namespace

DepositPremiumPolicyListTableViewCell::DepositPremiumPolicyListTableViewCell()
    : TableViewCell(platform::ui::TableViewCellStyle::Default, "Cell") {
  auto card = contentView();
  card->setBackgroundColor(platform::ui::Color::whiteColor());
  card->layer().setBorderColor(platform::ui::Color::lightGrayColor());
  card->layer().setBorderWidth(1);
  card->layer().setCornerRadius(5);
  card->setClipsToBounds(true);
  // The head: the holder and the state, each captioned at the left of its
  // line, their texts in the right-aligned column; a line under them.
  nameCaption_ = caption(*card, "投保人", Rect(15, 13, 80, 20));
  statusCaption_ = caption(*card, "预收状态", Rect(15, 36, 80, 20));
  lineImage_ = std::make_shared<platform::ui::View>(Rect(10, 62, 0, 0.5));
  lineImage_->setBackgroundColor(Color_Process::colorWithHexString("dddddd"));
  card->addSubview(lineImage_);
  insuredL_ = captioned(*card, "被保险人", 70);
  time_ = captioned(*card, "预收时间", 95);
  AllMoney_ = captioned(*card, "预收保费", 120);
  productType_ = captioned(*card, "投保单号", 145);
  // Only y and height are final here; update reads y back from the frame and supplies x and width.
  nameL_ = std::make_shared<platform::ui::Label>(Rect(0, 14, 0, 18));
  nameL_->setTextColor(Color_Process::colorWithHexString("555555"));
  statusL_ = std::make_shared<platform::ui::Label>(Rect(0, 37, 0, 18));
  statusL_->setTextColor(Color_Process::colorWithHexString("878b80"));
  for (const auto& label : {nameL_, statusL_}) {
    label->setFont(platform::ui::Font::systemFont(14));
    label->setBackgroundColor(platform::ui::Color::clearColor());
    label->setTextAlignment(platform::ui::TextAlignment::Right);
    card->addSubview(label);
  }
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(platform::ui::Color::clearColor());
}

double DepositPremiumPolicyListTableViewCell::columnWidth(const std::string& name,
                                                          const std::string& state, double W) {
  // Length is compared by textLength, not by drawn width, and only the winner is measured. The
  // font has to stay the one the constructor gives both labels, or the column would not fit its
  // text.
  const std::string& longer =
      CalendarCounting::textLength(state) > CalendarCounting::textLength(name) ? state : name;
  return platform::ui::measureText(longer, platform::ui::Font::systemFont(14), W, 1).width;
}

void DepositPremiumPolicyListTableViewCell::update(const nlohmann::json& policy, double W) {
  auto text = [&policy](const char* key) {
    return service::textValue(service::member(policy, key));
  };
  time_->setText(text("time"));
  AllMoney_->setText(text("prem"));
  productType_->setText(text("sendCode"));
  nameL_->setText(text("realName"));
  statusL_->setText(text("stateDesc"));
  const double w = columnWidth(nameL_->text(), statusL_->text(), W);
  // The card is W - 20 wide and the column ends 18 before its right edge. For W = 320 and w = 60,
  // x is 222 and the column ends at 282 in a 300 point card. With w = 220, x is 62 and the
  // captions below shrink from 80 to 41.
  const double x = W - 20 - w - 18;
  nameL_->setFrame(Rect(x, nameL_->frame().y(), w, 18));
  statusL_->setFrame(Rect(x, statusL_->frame().y(), w, 18));
  insuredL_->setText(text("insuredName"));
  // A caption ends short of the column it names.
  for (const auto& c : {nameCaption_, statusCaption_})
    c->setFrame(Rect(15, c->frame().y(), std::max(0.0, std::min(80.0, x - 15 - 6)), 20));
  // Leaves 10 points on both sides of the card: 280 wide for W = 320.
  lineImage_->setFrame(Rect(10, 62, std::max(0.0, W - 20 - 20), 0.5));
}
