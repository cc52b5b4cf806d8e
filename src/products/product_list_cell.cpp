/*
 * Builds a product row in code and works out its height from the slogan. rowHeight is static, so a
 * list can size a row without a cell, and the cell later sizes its slogan label through the same
 * sloganHeight; the two agree as long as both get the same text. make() creates the labels and has
 * to come before initlizeControlWithModel, which fills them.
 */
#include "products/product_list_cell.h"

#include <algorithm>
#include <cstdio>

#include "kit/color_process.h"
#include "kit/look.h"
#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"
#include "service/records/product_records.h"

using platform::ui::Rect;

// Measures with the font size, width and line limit that make() gives the slogan label; change
// them together, or the text is cut off or leaves a gap.
double ProductListCell::sloganHeight(const std::string& slogan) {
  if (slogan.empty()) return 0;
  const auto size = platform::ui::measureText(slogan, platform::ui::Font::systemFont(13),
                                              kSloganWidth, kSloganLines);
  return std::min(size.height, kSloganMaxHeight);
}

double ProductListCell::rowHeight(const std::string& slogan) {
  // 63 is the slogan's top at 60 plus 3 points below it: a slogan 40 points high gives a row of
  // 103.
  return 63 + sloganHeight(slogan);
}

std::string ProductListCell::priceText(double price) {
  char text[64];
  std::snprintf(text, sizeof text, "￥%.2f", price);
  return text;
}

ProductListCell::ProductListCell()
    : PublicTableViewCell(platform::ui::TableViewCellStyle::Default, kReuseIdentifier) {}

std::shared_ptr<ProductListCell> ProductListCell::make() {
  auto cell = std::make_shared<ProductListCell>();
  auto label = [&cell](const Rect& frame, double size, const platform::ui::Color& colour,
                       const char* outlet) {
    auto l = std::make_shared<platform::ui::Label>(frame);
    l->setFont(platform::ui::Font::systemFont(size));
    l->setTextColor(colour);
    l->setBackgroundColor(platform::ui::Color::clearColor());
    l->setOutletName(outlet);
    cell->contentView()->addSubview(l);
    return l;
  };
  cell->nameLabel_ = label(Rect(10, 8, kSloganWidth, 22), 16,
                           Color_Process::colorWithHexString("333333"), "nameLabel");
  cell->priceLabel_ =
      label(Rect(10, 32, kSloganWidth, 20), 15, kit::look::highlight(), "priceLabel");
  // The height stays 0 until initlizeControlWithModel sets it from the text.
  cell->sloganLabel_ = label(Rect(10, kSloganTop, kSloganWidth, 0), 13,
                             Color_Process::colorWithHexString("888888"), "sloganLabel");
  cell->sloganLabel_->setNumberOfLines(kSloganLines);
  cell->sloganLabel_->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
  cell->awakeFromNib();
  return cell;
}

void ProductListCell::initlizeControlWithModel(const ProductVO& product) {
  nameLabel_->setText(product.name.value_or(""));
  priceLabel_->setText(priceText(product.newPrem));
  const std::string slogan = product.slogan.value_or("");
  sloganLabel_->setText(slogan);
  sloganLabel_->setFrame(Rect(10, kSloganTop, kSloganWidth, sloganHeight(slogan)));
}
