/*
 * Lays out and fills the table row of one policy: state and number on top, product name below,
 * validity dates at the bottom. The five labels come into being in one of two ways, in the content
 * view with fixed frames or on the cell itself with frames that follow the row height. Filling
 * comes after that, since it skips labels that are unset. It sets the texts first and then fits
 * the state, the number and the product name to them, so a reused cell is measured afresh for its
 * new policy.
 */
#include "kit/policy_list_item_cell.h"

#include <algorithm>
#include <cmath>

#include "kit/color_process.h"
#include "kit/date_util.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::TextAlignment;

namespace {

double screenWidth() {
  return platform::ui::Screen::main().bounds().width();
}

// Takes the member by reference, so a label made here belongs to the cell from then on. Frame and
// outlet name count at creation only: a label that already exists keeps its current frame, even
// one that fitting has changed.
std::shared_ptr<Label> ensureLabel(std::shared_ptr<Label>& label, const Rect& frame,
                                   const char* outlet) {
  if (!label) {
    label = std::make_shared<Label>(frame);
    label->setOutletName(outlet);
  }
  return label;
}

// Without a colour the text colour is left alone, so styling a reused cell again keeps the state
// colour set by its last fill.
void styleLabel(Label& label, double fontSize, std::optional<const char*> colour,
                TextAlignment alignment = TextAlignment::Left) {
  label.setBackgroundColor(Color::clearColor());
  label.setFont(Font::systemFont(fontSize));
  if (colour) label.setTextColor(Color_Process::colorWithHexString(*colour));
  label.setTextAlignment(alignment);
}

}  // namespace

PolicyListItemCell::PolicyListItemCell(platform::ui::TableViewCellStyle style,
                                       std::string reuseIdentifier)
    : PublicTableViewCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<PolicyListItemCell> PolicyListItemCell::fromInterfaceFile(
    std::string reuseIdentifier) {
  const double w = screenWidth();
  auto cell = std::make_shared<PolicyListItemCell>(platform::ui::TableViewCellStyle::Default,
                                                   std::move(reuseIdentifier));
  cell->setFrame(Rect(0, 0, w, kRowHeight));
  auto content = cell->contentView();
  auto add = [&](std::shared_ptr<Label>& label, const Rect& frame, const char* outlet,
                 double fontSize, std::optional<const char*> colour, TextAlignment alignment) {
    ensureLabel(label, frame, outlet);
    styleLabel(*label, fontSize, colour, alignment);
    content->addSubview(label);
  };
  add(cell->statelabel_, Rect(10, 0, 50, 50), "statelabel", 15, std::nullopt, TextAlignment::Left);
  add(cell->policyCodelabel_, Rect(60, 0, w - 80, 50), "policyCodelabel", 15, "#5d983e",
      TextAlignment::Right);
  add(cell->productNamelabel_, Rect(10, 50, w - 35, 45), "productNamelabel", 15, std::nullopt,
      TextAlignment::Left);
  add(cell->validateDatelabel_, Rect(10, 95, w - 20, 20), "validateDatelabel", 12, "#897e72",
      TextAlignment::Left);
  add(cell->endDatelabel_, Rect(w - 180, 95, 150, 20), "endDatelabel", 12, "#897e72",
      TextAlignment::Right);
  cell->productNamelabel_->setNumberOfLines(0);
  cell->awakeFromNib();
  return cell;
}

void PolicyListItemCell::adaptationControls(double h) {
  const double w = screenWidth();
  auto background = std::make_shared<platform::ui::ImageView>(bounds());
  if (auto picture = platform::ui::Image::named("cell_default_back"))
    background->setImage(picture->stretchable(6, 46));
  setBackgroundView(background);
  setBackgroundColor(Color::clearColor());

  // Each frame follows from the labels placed before it: the number runs
  // from the state's right edge to 10 points before W - 20, the product sits
  // under the state, the dates start 5 points above the product's bottom.
  auto state = ensureLabel(statelabel_, Rect(10, 0, 50, 50), "statelabel");
  styleLabel(*state, 15, std::nullopt);
  const double stateRight = state->frame().maxX();
  auto code =
      ensureLabel(policyCodelabel_, Rect(50, 0, w - 20 - stateRight, 50), "policyCodelabel");
  styleLabel(*code, 15, "#5d983e", TextAlignment::Right);
  auto product = ensureLabel(productNamelabel_,
                             Rect(state->frame().minX(), state->frame().maxY(), w - 35, h - 70),
                             "productNamelabel");
  styleLabel(*product, 15, std::nullopt);
  product->setNumberOfLines(0);
  // For h = 120 the product runs from y 50 to 100, which puts the dates at 95, as in the interface
  // file layout. The product's frame is read back from the label, because an existing label may
  // not have the frame passed above.
  const double dateTop = product->frame().maxY() - 5;
  auto validate =
      ensureLabel(validateDatelabel_, Rect(10, dateTop, w - 20, 20), "validateDatelabel");
  styleLabel(*validate, 12, "#897e72");
  auto end = ensureLabel(endDatelabel_, Rect(w - 180, dateTop, 150, 20), "endDatelabel");
  styleLabel(*end, 12, "#897e72", TextAlignment::Right);
  for (const auto& label : {state, code, product, validate, end}) addSubview(label);
}

void PolicyListItemCell::updatePolicyItemVo(const PolicyListItemVO& vo) {
  const std::string validate = DateUtil::GetYYYYMMDDFromString(vo.validateDate);
  const std::string end = DateUtil::GetYYYYMMDDFromString(vo.endDate);
  if (productNamelabel_) {
    productNamelabel_->setNumberOfLines(0);
    productNamelabel_->setText(vo.productName.value_or(""));
    fitProductName();
  }
  if (validateDatelabel_) validateDatelabel_->setText("生效日期:" + validate);
  if (endDatelabel_) endDatelabel_->setText("终止日期:" + end);
  if (policyCodelabel_) policyCodelabel_->setText("保单号:" + vo.policyCode.value_or(""));
  if (statelabel_) {
    statelabel_->setText(vo.stateDesc.value_or(""));
    const bool highlighted = vo.state == "1" || vo.state == "2";
    // Set in both cases, as a reused cell still has the colour of its previous policy.
    statelabel_->setTextColor(highlighted ? Color::rgb(212, 109, 25) : Color::rgb(40, 42, 35));
    fitState();
  }
}

void PolicyListItemCell::fitState() {
  // A state longer than the 50 points it is given ("未知状态") widens its
  // label, and the number, right-aligned, starts past it.
  const Rect f = statelabel_->frame();
  const double needed = platform::ui::measureText(statelabel_->text(), statelabel_->font()).width;
  const double width = std::max(kStateWidth, std::ceil(needed));
  statelabel_->setFrame(Rect(f.x(), f.y(), width, f.height()));
  if (!policyCodelabel_) return;
  // Kept once, before the number is first moved. Later fits start from this frame, so a short
  // state after a long one gives the number its room back.
  if (!codeFrame_) codeFrame_ = policyCodelabel_->frame();
  const Rect code = *codeFrame_;
  // A state at x 10 that needs 60.3 points becomes 61 wide and ends at 71. A number frame from 50
  // to 290 then runs from 71 to 290: the right edge stays put, and a state reaching past it leaves
  // the number a width of 0.
  const double left = std::max(code.x(), f.x() + width);
  policyCodelabel_->setFrame(
      Rect(left, code.y(), std::max(0.0, code.maxX() - left), code.height()));
}

void PolicyListItemCell::fitProductName() {
  // The name takes the room above the dates; a name of more lines than that
  // room holds at 15 points is set smaller, never running into "生效日期".
  auto& name = *productNamelabel_;
  const Rect f = name.frame();
  // Starts at 15 again for each name, as the label may still have the smaller print of the
  // previous policy. The height of 1e6 lets the text wrap freely, so the result is the height of
  // the whole name. A name too long even at 12 stays at 12.
  for (double size : {15.0, 14.0, 13.0, 12.0}) {
    name.setFont(Font::systemFont(size));
    if (name.sizeThatFits({f.width(), 1e6}).height <= f.height()) return;
  }
}
