#pragma once

#include <memory>
#include <vector>

#include "kit/option_module_class.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view.h"

// What the recipient panel tells its owner.
class CouponDelegate {
 public:
  virtual ~CouponDelegate() = default;
  // The chosen item's number, counted from 1.
  virtual void onclickObj(int64_t item) = 0;
  virtual void setHiddenbuyObj(bool /*hidden*/) {}
  virtual void setHandleObj(bool /*shown*/) {}
};

// The recipient chooser at the bottom of the coupon wallet: one icon button
// with its caption per offered item and a close button at the top right.
// The second item is never offered; the first and third move half a slot
// toward each other.
class CouponView : public platform::ui::View {
 public:
  using View::View;

  void setDelegate(std::weak_ptr<CouponDelegate> delegate) { delegate_ = std::move(delegate); }
  void setModuleArray(std::vector<OptionModuleClass> items) { moduleArray_ = std::move(items); }
  // Builds the content once from the items and the panel's own frame.
  void addCouponAttribute();
  // The width of one item's slot: the screen's width over the number of
  // items, rounded up in single precision.
  static double slotWidth(double screenWidth, size_t items);

  void onclickObj(platform::ui::Control& sender);
  void OnclickCancle();
  // Escape: as the close button (the panel only takes it while it shows).
  bool accessibilityPerformEscape() override {
    OnclickCancle();
    return true;
  }

  const std::shared_ptr<platform::ui::ImageView>& panel() const { return panel_; }

 private:
  std::shared_ptr<platform::ui::ImageView> panel_;
  std::vector<OptionModuleClass> moduleArray_;
  std::weak_ptr<CouponDelegate> delegate_;
};
