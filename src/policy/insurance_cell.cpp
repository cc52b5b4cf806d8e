#include "policy/insurance_cell.h"

#include <algorithm>
#include <string>
#include <utility>

#include "kit/color_process.h"
#include "platform/ui/text_layout.h"
#include "policy/inquiry_views.h"

using platform::ui::Rect;

namespace {
constexpr double kProductTop = 82;
constexpr double kCaptionHeight = 26;
constexpr double kProductRoom = 52;
constexpr double kProductFont = 15;
constexpr double kDueTimeTop = 138;

// Where a product name of `width` lies (its top and height) in a cell.
std::pair<double, double> productPlace(const std::string& name, double width) {
  const auto font = platform::ui::Font::systemFont(kProductFont);
  const double line = platform::ui::measureText("国", font).height;
  const double text =
      platform::ui::measureText(name, font, width, 0, platform::ui::LineBreakMode::CharWrap).height;
  // One line sits in the caption's row; more start level with the caption's
  // line and run down, as far as they need.
  if (text <= line + 0.5) return {kProductTop, kCaptionHeight};
  return {kProductTop + (kCaptionHeight - line) / 2, text};
}

// The room a product name takes past the two lines the cell has for it.
double extraFor(const std::string& name, double width) {
  const auto [top, height] = productPlace(name, width);
  return std::max(0.0, top + height - (kProductTop + kProductRoom));
}

}  // namespace

double InsuranceCell::heightFor(const std::string& productName, double width) {
  return kHeight + extraFor(productName, width - 99);
}

std::shared_ptr<InsuranceCell> InsuranceCell::fromInterfaceFile(double width) {
  using inquiry::addLabel;
  const double w = width;
  auto cell =
      std::make_shared<InsuranceCell>(platform::ui::TableViewCellStyle::Default, kIdentifier);
  cell->setFrame(Rect(0, 0, w, kHeight));
  cell->setBackgroundColor(platform::ui::Color::whiteColor());
  auto& content = *cell->contentView();
  cell->image_ = inquiry::addImage(content, Rect(12, 14, 22, 22), 0, "homePage_7pass.png");
  cell->realName_ = addLabel(content, Rect(40, 12, w - 160, 26), {"", 0, "", "realName", 17});
  cell->state_ = addLabel(content, Rect(w - 112, 12, 100, 26),
                          {"", 0, "", "state", 14, platform::ui::TextAlignment::Right});
  cell->lineImage_ = inquiry::addImage(content, Rect(12, 46, w - 24, 1), 0);
  cell->lineImage_->setBackgroundColor(Color_Process::colorWithHexString("e1e1e1"));
  cell->moneyL_ = addLabel(content, Rect(12, 54, 75, 26), {"保费(元):", 0, "", "moneyL", 15});
  cell->premSum_ = addLabel(content, Rect(87, 54, w - 99, 26), {"", 0, "", "premSum", 15});
  cell->productL_ = addLabel(content, Rect(12, kProductTop, 75, kCaptionHeight),
                             {"险种名称:", 0, "", "productL", 15});
  cell->productName_ = addLabel(content, Rect(87, kProductTop, w - 99, kProductRoom),
                                {"", 0, "", "productName", kProductFont});
  cell->dueTime_ = addLabel(content, Rect(12, kDueTimeTop, w - 24, 22),
                            {"", 0, "", "dueTime", 13, platform::ui::TextAlignment::Right});
  return cell;
}

void InsuranceCell::fitProductName() {
  auto& name = *productName_;
  auto frame = name.frame();
  const auto [top, height] = productPlace(name.text(), frame.width());
  frame.origin.y = top;
  frame.size.height = height;
  name.setFrame(frame);
  // A longer name moves the due date down with it, and the cell grows.
  const double extra = extraFor(name.text(), frame.width());
  auto due = dueTime_->frame();
  due.origin.y = kDueTimeTop + extra;
  dueTime_->setFrame(due);
  auto whole = this->frame();
  whole.size.height = kHeight + extra;
  setFrame(whole);
}
