/*
 * Shows one product as a card whose price badge grows with the price text. The constructor builds
 * the views for the current screen width, and update fills them and moves the badge, price and
 * title for each product. Because cards are reused, update first puts title and badge back to
 * their places without a price, then changes them only if there is one.
 */
#include "premium/deposit_premiun_list_table_view_cell.h"

#include "kit/color_process.h"
#include "platform/foundation/text_pieces.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"
#include "service/codec/json_values.h"

using platform::ui::Rect;

DepositPremiunListTableViewCell::DepositPremiunListTableViewCell()
    : TableViewCell(platform::ui::TableViewCellStyle::Default, kIdentifier) {
  const double W = platform::ui::Screen::main().bounds().width();
  backgroundImageV_ = std::make_shared<platform::ui::ImageView>(Rect(10, 5, W - 20, kHeight - 5));
  backgroundImageV_->setBackgroundColor(platform::ui::Color::whiteColor());
  backgroundImageV_->layer().setBorderWidth(0.7);
  backgroundImageV_->layer().setBorderColor(platform::ui::Color::grayColor().withAlpha(0.5));
  backgroundImageV_->layer().setCornerRadius(6);
  backgroundImageV_->setClipsToBounds(true);
  contentView()->addSubview(backgroundImageV_);
  titleL_ = std::make_shared<platform::ui::Label>(Rect(20, 17, W - 138, 21));
  titleL_->setBackgroundColor(platform::ui::Color::clearColor());
  titleL_->setTextColor(Color_Process::colorWithHexString("555555"));
  titleL_->setFont(platform::ui::Font::named("Helvetica-Bold", 13));
  imageV_ = std::make_shared<platform::ui::ImageView>(Rect(W - 110, 13, 100, 30));
  // The picture is made stretchable because update sets the badge as wide as the price needs.
  if (auto badge = platform::ui::Image::named("yushoubaofei.png"))
    imageV_->setImage(badge->stretchable(50, 15));
  moneyL_ = std::make_shared<RunLabel>(Rect(0, 18, 0, 21));
  moneyL_->setTextColor(platform::ui::Color::whiteColor());
  moneyL_->setFont(platform::ui::Font::systemFont(19));
  messageL_ = std::make_shared<platform::ui::Label>(Rect(20, 50, W - 40, 36));
  messageL_->setFont(platform::ui::Font::systemFont(13));
  messageL_->setTextColor(Color_Process::colorWithHexString("888888"));
  messageL_->setNumberOfLines(2);
  // Later subviews are drawn over earlier ones, so the badge has to come before the price that
  // lies on it.
  for (const platform::ui::ViewPtr& part :
       {platform::ui::ViewPtr(titleL_), platform::ui::ViewPtr(imageV_),
        platform::ui::ViewPtr(moneyL_), platform::ui::ViewPtr(messageL_)})
    contentView()->addSubview(part);
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
}

void DepositPremiunListTableViewCell::update(const nlohmann::json& product, double W) {
  titleL_->setText(service::textValue(service::member(product, "productName")));
  titleL_->setFrame(Rect(20, 17, W - 138, 21));
  imageV_->setFrame(Rect(W - 110, 13, 100, 30));
  // No price tag without a price: a missing or empty "premDesc" shows none.
  const std::string text = service::textValue(service::member(product, "premDesc"));
  moneyL_->setHidden(text.empty());
  if (!text.empty()) {
    // The whole text is measured in 19 points although its last character is drawn in 13, so the
    // width errs on the large side.
    const double width =
        platform::ui::measureText(text, platform::ui::Font::systemFont(19), 1000, 1).width;
    // Every character in 19 points but the last (the unit), in 13.
    const size_t last = platform::utf8TailStart(text, 1);
    // For "120元" the last character starts at byte 3, giving the runs "120" and "元"; taking off
    // one byte instead would split the character.
    moneyL_->setRuns({{text.substr(0, last), std::nullopt, std::nullopt},
                      {text.substr(last), std::nullopt, platform::ui::Font::systemFont(13)}});
    // Price and badge share their right edge, 10 points from the screen's: with W = 320 and width
    // 80 the price starts at 230 and the badge, 30 wider, at 200.
    moneyL_->setFrame(Rect(W - width - 10, 18, width, 21));
    imageV_->setFrame(Rect(W - width - 10 - 30, 13, width + 30, 30));
    titleL_->setFrame(Rect(20, 17, W - (width + 30) - 20, 21));
  }
  messageL_->setText(service::textValue(service::member(product, "slogan")));
}
