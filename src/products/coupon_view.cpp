/*
 * Lays out a panel of buttons from moduleArray_ across the screen's width and passes their taps to
 * the delegate by number. The panel is built once, on the first addCouponAttribute call, so the
 * items and the view's frame must be set before it. Closing only hides the view and tells the
 * delegate.
 */
#include "products/coupon_view.h"

#include <cmath>

#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

using platform::ui::Button;
using platform::ui::Rect;

// Rounds up so the slots leave no gap at the right: 320 over 3 items gives 107. No items gives 0
// and avoids the division.
double CouponView::slotWidth(double screenWidth, size_t items) {
  if (items == 0) return 0;
  return std::ceil(static_cast<float>(screenWidth) / static_cast<float>(items));
}

void CouponView::addCouponAttribute() {
  // A second call keeps the existing panel, so items changed afterwards do not appear.
  if (panel_) return;
  const double W = platform::ui::Screen::main().bounds().width();
  const double P = frame().height();
  panel_ = std::make_shared<platform::ui::ImageView>(Rect(0, 0, W, P));
  auto back = platform::ui::Image::named("couponDown_Back");
  panel_->setImage(back ? back->stretchable(5, 5) : nullptr);
  panel_->setUserInteractionEnabled(true);

  auto closeImage = platform::ui::Image::named("vouchers_cancle");
  const platform::ui::Size closeSize = closeImage ? closeImage->size() : platform::ui::Size{};
  auto close =
      std::make_shared<Button>(Rect(W - closeSize.width, 5, closeSize.width, closeSize.height));
  close->setBackgroundImage(closeImage);
  close->setOutletName("vouchers_cancle");
  close->addTarget(sharedAs<CouponView>(), &CouponView::OnclickCancle,
                   platform::ui::kControlEventTouchUpInside);
  panel_->addSubview(close);

  const double s = slotWidth(W, moduleArray_.size());
  for (size_t i = 0; i < moduleArray_.size(); ++i) {
    const auto& item = moduleArray_[i];
    const bool last = i + 1 == moduleArray_.size();
    auto button = std::make_shared<Button>(Rect(s * i, 30, last ? s + 2 : s, P - 30));
    button->setImage(platform::ui::Image::named(item.imageName));
    button->setImage(platform::ui::Image::named(item.selectImageName),
                     platform::ui::kControlStateHighlighted);
    button->setImageEdgeInsets({0, 30, 30, 30});
    // Tags count from 1 and follow the position in moduleArray_, so the third item still reports 3
    // although the second is left out.
    button->setTag(static_cast<int64_t>(i) + 1);
    button->addTarget(sharedAs<CouponView>(), &CouponView::onclickObj,
                      platform::ui::kControlEventTouchUpInside);
    auto caption = std::make_shared<platform::ui::Label>(Rect(s * i, P - 35, s, 40));
    caption->setTextAlignment(platform::ui::TextAlignment::Center);
    caption->setTextColor(platform::ui::Color::rgb(128, 132, 118));
    caption->setFont(platform::ui::Font::systemFont(14));
    caption->setUserInteractionEnabled(true);
    caption->setText(item.title);
    button->addSubview(caption);
    // The second item is not offered.
    if (i == 1) continue;
    panel_->addSubview(caption);
    panel_->addSubview(button);
    // Closes the space left by the second item. With slots of 107, the first caption's centre
    // moves from 53.5 to 107 and the third's from 267.5 to 214; later items stay put.
    const double shift = i == 0 ? s / 2 : i == 2 ? -s / 2 : 0;
    for (const platform::ui::ViewPtr& v :
         {platform::ui::ViewPtr(button), platform::ui::ViewPtr(caption)})
      v->setCenter({v->center().x + shift, v->center().y});
  }
  addSubview(panel_);
}

void CouponView::onclickObj(platform::ui::Control& sender) {
  // The delegate is held weakly, so a tap after it is gone is ignored.
  if (auto delegate = delegate_.lock()) delegate->onclickObj(sender.tag());
}

void CouponView::OnclickCancle() {
  // The panel stays built, so making the view visible again is enough to bring it back.
  setHidden(true);
  if (auto delegate = delegate_.lock()) delegate->setHandleObj(false);
}
