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

std::shared_ptr<platform::ui::Label> captioned(platform::ui::View& card, const char* caption,
                                               double y) {
  auto title = std::make_shared<platform::ui::Label>(Rect(15, y, 80, 20));
  title->setText(caption);
  title->setFont(platform::ui::Font::systemFont(13));
  title->setTextColor(Color_Process::colorWithHexString("878b80"));
  card.addSubview(title);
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
  insuredL_ = captioned(*card, "被保险人", 50);
  time_ = captioned(*card, "预收时间", 75);
  AllMoney_ = captioned(*card, "预收保费", 100);
  productType_ = captioned(*card, "投保单号", 125);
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
  const double x = W - 20 - w - 18;
  nameL_->setFrame(Rect(x, nameL_->frame().y(), w, 18));
  statusL_->setFrame(Rect(x, statusL_->frame().y(), w, 18));
  // The insured named left of the holder's column, never under it.
  insuredL_->setText(text("insuredName"));
  insuredL_->setFrame(Rect(95, 50, std::max(0.0, std::min(180.0, x - 95 - 6)), 20));
}
