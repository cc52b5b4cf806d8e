/*
 * Shows one product of a promotion and works out how tall its row must be. The views are built
 * once per cell; each update then places the slogan, the picture and the price panel one from the
 * other, since the slogan's height varies. Row height and placement rest on the same measurement,
 * so a change to the font, the width or the gaps has to be made in both. The panel's vertical
 * place comes from the update, its horizontal place from layout.
 */
#include "products/promotion_detail_cell.h"

#include <cstdio>
#include <cstdlib>

#include "kit/color_process.h"
#include "kit/picture_loading.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"
#include "service/records/product_records.h"
#include "service/request/net_work_shared_instance.h"

using platform::ui::Rect;

namespace {

// Writes the prefix and the value with one decimal, so "￥" and 12.34 give "￥12.3". The buffer
// holds 64 bytes with the terminator, and snprintf cuts off what goes beyond.
std::string oneDecimal(const char* prefix, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%.1f", prefix, value);
  return text;
}

}  // namespace

// Font size and width must match those updateProductVO gives procontextlabel_, or the text and its
// frame disagree. An empty slogan takes no height and is not measured.
double PromotionDetailCell::sloganHeight(const std::string& slogan) {
  if (slogan.empty()) return 0;
  return platform::ui::measureText(slogan, platform::ui::Font::systemFont(13), 280).height;
}

// The 120 is made up of 40 above the slogan, 5 below it, 70 for the picture and 5 at the bottom. A
// slogan 32 high gives 152: the picture then runs from 77 to 147.
double PromotionDetailCell::rowHeight(const std::string& slogan) {
  return 120 + sloganHeight(slogan);
}

PromotionDetailCell::PromotionDetailCell(std::string reuseIdentifier)
    : PublicTableViewCell(platform::ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

std::shared_ptr<PromotionDetailCell> PromotionDetailCell::make(std::string reuseIdentifier) {
  auto cell = std::make_shared<PromotionDetailCell>(std::move(reuseIdentifier));
  cell->build();
  return cell;
}

// Called by make after construction; a cell constructed directly has null views until this has
// run. Frames that depend on the product start out empty or provisional and are set in
// updateProductVO.
void PromotionDetailCell::build() {
  const double width = platform::ui::Screen::main().bounds().width();
  auto clearLabel = [](const Rect& frame) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setBackgroundColor(platform::ui::Color::clearColor());
    return label;
  };
  // A first position from the screen's width: on a screen 320 wide, x is 320 - 20 - 12 - 88 = 200.
  // layoutSubviews replaces x once the cell's real width is known.
  panel_ = std::make_shared<platform::ui::View>(
      Rect(width - 20 - kPanelInset - kPanelWidth, 77, kPanelWidth, kPanelHeight));
  panel_->setClipsToBounds(true);
  const double panelWidth = panel_->frame().width();
  defaultImage_ = std::make_shared<platform::ui::ImageView>(Rect(0, 0, panelWidth, kPanelHeight));
  defaultImage_->setImage(platform::ui::Image::named("prem_bg.png"));
  namelabel_ = clearLabel(Rect(10, 0, 280, 30));
  namelabel_->setTextColor(Color_Process::colorWithHexString("#282f24"));
  namelabel_->setOutletName("namelabel");
  procontextlabel_ = clearLabel(Rect());
  procontextlabel_->setTextColor(Color_Process::colorWithHexString("#878b80"));
  procontextlabel_->setNumberOfLines(0);
  procontextlabel_->setFont(platform::ui::Font::systemFont(13));
  procontextlabel_->setOutletName("procontextlabel");
  oldPremlabel_ = PublicLable::make(Rect(0, 5, panelWidth, 12));
  newPremlabel_ = clearLabel(Rect(0, 17, panelWidth, 19));
  oldPremlabel_->setBackgroundColor(platform::ui::Color::clearColor());
  newPremlabel_->setAdjustsFontSizeToFitWidth(true);  // a long price stays whole
  // The first pair spells out its type so that both labels, one of them a PublicLable, are handled
  // as plain Label pointers.
  for (const auto& [label, size] :
       {std::pair<std::shared_ptr<platform::ui::Label>, double>(oldPremlabel_, 12),
        {newPremlabel_, 17}}) {
    label->setTextColor(platform::ui::Color::whiteColor());
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    label->setFont(platform::ui::Font::systemFont(size));
  }
  oldPremlabel_->setOutletName("oldPremlabel");
  newPremlabel_->setOutletName("newPremlabel");
  picIdimgae_ = std::make_shared<platform::ui::ImageView>(Rect());
  picIdimgae_->setOutletName("picIdimgae");
  // The order decides what covers what: the background image lies under both prices, and the
  // panel, added to the cell last, lies over the picture.
  panel_->addSubview(defaultImage_);
  panel_->addSubview(oldPremlabel_);
  panel_->addSubview(newPremlabel_);
  addSubview(namelabel_);
  addSubview(procontextlabel_);
  addSubview(picIdimgae_);
  addSubview(panel_);
}

void PromotionDetailCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // Within the card, however wide the list makes it.
  auto frame = panel_->frame();
  // Only x is changed here, because y belongs to updateProductVO. In a cell 300 wide, x becomes
  // 300 - 12 - 88 = 200.
  frame.origin.x = bounds().width() - kPanelInset - frame.width();
  panel_->setFrame(frame);
}

// Sets every text and frame that depends on the product, so a reused cell keeps nothing of these
// from the product before.
void PromotionDetailCell::updateProductVO(const ProductVO& product) {
  const std::string slogan = product.slogan.value_or("");
  const double h = sloganHeight(slogan) + 5;
  namelabel_->setText(product.name.value_or(""));
  procontextlabel_->setFrame(Rect(10, 40, 280, h));
  procontextlabel_->setText(slogan);
  procontextlabel_->setFont(platform::ui::Font::systemFont(13));
  picIdimgae_->setFrame(Rect(10, 40 + h, 185, kPictureHeight));
  // A missing picture id, or one that does not start with a number, becomes 0, and the fetch is
  // still made with "0".
  const int64_t picture = product.picId ? std::atoll(product.picId->c_str()) : 0;
  kit::fetchPictureForView(picIdimgae_, platform::ui::Image::named("loading_Imge"),
                           std::to_string(picture));
  auto frame = panel_->frame();
  // Centres the panel on the picture: it starts (70 - 41) / 2 = 14.5 points below the picture's
  // top. The x that layout chose is kept.
  panel_->setFrame(Rect(frame.x(), picIdimgae_->frame().y() + (kPictureHeight - kPanelHeight) / 2,
                        frame.width(), frame.height()));
  const auto priceFrame = newPremlabel_->frame();
  // Both branches set the former price's visibility and the current price's frame, so a reused
  // cell can change either way. Alone, the current price, 19 high, moves to y = (41 - 19) / 2 =
  // 11.
  if (product.oldPrem > 0) {
    oldPremlabel_->setText(oneDecimal("原价 ￥", product.oldPrem));
    oldPremlabel_->setHidden(false);
    newPremlabel_->setFrame(Rect(0, 17, priceFrame.width(), priceFrame.height()));
  } else {
    oldPremlabel_->setHidden(true);
    newPremlabel_->setFrame(
        Rect(0, (kPanelHeight - priceFrame.height()) / 2, priceFrame.width(), priceFrame.height()));
  }
  newPremlabel_->setText(oneDecimal("￥", product.newPrem));
}

// The requested state is dropped and false passed on, so the base class is never asked by this
// method to show a selection.
void PromotionDetailCell::setSelected(bool, bool animated) {
  PublicTableViewCell::setSelected(false, animated);
}

void PromotionDetailCell::setHighlighted(bool, bool animated) {
  PublicTableViewCell::setHighlighted(false, animated);
}
