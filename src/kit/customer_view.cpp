/*
 * Builds a strip of tab buttons in two looks and slides a marker under the chosen one. Both
 * factories start from emptyStrip and take their buttons from makeTab, whose action leads to
 * OnclickCustomer, which chooseTab calls as well. A choice sets chosenIndex_ at once, while
 * currentIndex_ follows only in the completion of the slide. The delegate is held weakly, and its
 * call comes between those two steps.
 */
#include "kit/customer_view.h"

#include <string>

#include "kit/color_process.h"
#include "kit/kit_geometry.h"
#include "kit/look.h"
#include "kit/net_activity.h"
#include "kit/uiimage_image.h"
#include "platform/foundation/log.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::Control;
using platform::ui::Font;
using platform::ui::Image;
using platform::ui::ImageView;
using platform::ui::Rect;
using platform::ui::View;
using platform::ui::ViewPtr;

namespace {
const Color& accent() {
  static const Color color = Color_Process::colorWithHexString("#d46d19");
  return color;
}
}  // namespace

std::shared_ptr<CustomerView> CustomerView::emptyStrip(const Rect& frame, const Color& background) {
  auto strip = std::make_shared<CustomerView>(frame);
  strip->setBackgroundColor(background);
  strip->setUserInteractionEnabled(true);
  // A way out of a wait: the strip switches what its screen shows, so the
  // request overlay lets its taps through.
  kit::keepLiveDuringWait(strip);
  return strip;
}

std::shared_ptr<Button> CustomerView::makeTab(size_t index, const Rect& frame) {
  auto button = std::make_shared<Button>(frame, ButtonType::Custom);
  // Index 0 becomes tag 1. tabCount, currentTab and chooseTab rely on this offset.
  button->setTag(static_cast<int64_t>(index) + 1);
  button->titleLabel()->setFont(Font::systemFont(15));
  // The strip owns the button and the button keeps this action, so a strong pointer captured here
  // would make a cycle that keeps both alive.
  std::weak_ptr<CustomerView> weakSelf = sharedAs<CustomerView>();
  button->addAction(
      platform::ui::kControlEventTouchUpInside,
      [weakSelf](Control& control) {
        auto self = weakSelf.lock();
        if (self) self->OnclickCustomer(control.sharedAs<View>());
      },
      this);
  return button;
}

std::shared_ptr<CustomerView> CustomerView::make(const Rect& frame,
                                                 const std::vector<std::string>& titles) {
  auto strip = emptyStrip(frame, Color::clearColor());
  // Without titles the strip goes back with no marker, and cellWidth is not asked to share the
  // width among zero tabs.
  if (titles.empty()) return strip;
  const double w = cellWidth(frame.width(), static_cast<long long>(titles.size()));
  const double h = frame.height();
  strip->lineView_ = std::make_shared<ImageView>(Rect(0, h - 3, w, 3));
  strip->lineView_->setBackgroundColor(accent());
  auto background = Image::named("line");
  if (background) background = background->stretchable(1, 5);
  for (size_t i = 0; i < titles.size(); ++i) {
    // With 3 titles on 320 points, cells of 107 start at 0, 107 and 214, and the last is 109 wide.
    const double width = i + 1 == titles.size() ? w + 2 : w;
    auto button = strip->makeTab(i, Rect(w * i, 0, width, h));
    button->setTitle(titles[i], platform::ui::kControlStateNormal);
    button->setTitle(titles[i], platform::ui::kControlStateHighlighted);
    button->setTitleColor(accent(), platform::ui::kControlStateNormal);
    button->setBackgroundImage(background, platform::ui::kControlStateNormal);
    button->setBackgroundImage(background, platform::ui::kControlStateHighlighted);
    strip->addSubview(button);
  }
  // The bar is added after the buttons so that it lies over their background pictures.
  strip->addSubview(strip->lineView_);
  return strip;
}

std::shared_ptr<CustomerView> CustomerView::makePill(const Rect& frame,
                                                     const std::vector<std::string>& titles) {
  auto strip = emptyStrip(frame, Color::whiteColor());
  if (titles.empty()) return strip;
  const double w = cellWidth(frame.width(), static_cast<long long>(titles.size()));
  const double h = frame.height();
  // A cell 80 wide and 44 high gives a marker of 72 by 30 at (4, 7). The buttons below use the
  // same inset, so marker and title line up; the marker is added first to stay behind the titles.
  strip->backImage_ = std::make_shared<ImageView>(Rect(4, 7, w - 8, h - 14));
  strip->backImage_->setImage(Image::named("b1"));
  strip->backImage_->setBackgroundColor(Color::whiteColor());
  strip->addSubview(strip->backImage_);
  for (size_t i = 0; i < titles.size(); ++i) {
    auto button = strip->makeTab(i, Rect(w * i + 4, 7, w - 8, h - 14));
    button->setTitle(titles[i], platform::ui::kControlStateNormal);
    button->setTitle(titles[i], platform::ui::kControlStateSelected);
    button->setTitleColor(kit::look::caption(), platform::ui::kControlStateNormal);
    button->setTitleColor(accent(), platform::ui::kControlStateSelected);
    // currentIndex_ is still 1 in a new strip, so the first tab starts out selected, over the
    // marker's starting place.
    button->setSelected(button->tag() == strip->currentIndex_);
    strip->btnArray_.push_back(button);
    strip->addSubview(button);
  }
  return strip;
}

int CustomerView::tabCount() const {
  int tabs = 0;
  // Tags are tried upwards from 1 until one finds no button, so the tags must stay without gaps
  // for the count to be right.
  while (std::dynamic_pointer_cast<Button>(const_cast<CustomerView*>(this)->viewWithTag(tabs + 1)))
    ++tabs;
  return tabs;
}

void CustomerView::OnclickCustomer(const ViewPtr& tab) {
  auto button = std::dynamic_pointer_cast<Button>(tab);
  if (!button) return;
  button->setSelected(true);
  // Only makePill fills btnArray_ here; in an underline strip the loop has nothing to clear unless
  // setBtnArray supplied buttons.
  for (auto& other : btnArray_)
    if (other != button) other->setSelected(false);
  const int64_t tag = button->tag();
  // Set before the delegate is looked up, so currentTab already answers with the new tab during
  // the slide, and a further step by keyboard goes on from there.
  chosenIndex_ = tag;
  platform::log("OnclickCustomer tag", std::to_string(tag));
  auto delegate = delegate_.lock();
  if (!delegate) return;
  delegate->OnclickCustomerTag(tag);
  const Rect target = button->frame();
  std::weak_ptr<CustomerView> weakSelf = sharedAs<CustomerView>();
  View::animate(
      kSlideDuration,
      [&] {
        // The bar's y comes from the tab's height alone, which fits because make places the tabs
        // at y 0: a height of 44 puts the bar at 41. The pill's marker keeps its own y and moves
        // only sideways.
        if (lineView_)
          lineView_->setFrame(Rect(target.x(), target.height() - 3, target.width(), 3));
        if (backImage_) backImage_->setCenter({target.midX(), backImage_->center().y});
      },
      [weakSelf, tag](bool) {
        // The strip may be gone before the slide ends, hence the weak pointer.
        if (auto self = weakSelf.lock()) self->currentIndex_ = tag;
      });
}
