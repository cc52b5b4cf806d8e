#pragma once

#include "platform/ui/color.h"
#include "platform/ui/geometry.h"

namespace platform::ui {

// The drawing attributes of a view beyond its background: rounded corners,
// a border drawn over the contents, a shadow, and clipping of the contents
// to the (rounded) bounds. A view's clipsToBounds is its layer's
// masksToBounds.
class Layer {
 public:
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double r) { cornerRadius_ = r; }
  Color borderColor() const { return borderColor_; }
  void setBorderColor(const Color& c) { borderColor_ = c; }
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double w) { borderWidth_ = w; }
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool m) { masksToBounds_ = m; }

  Color shadowColor() const { return shadowColor_; }
  void setShadowColor(const Color& c) { shadowColor_ = c; }
  double shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(double o) { shadowOpacity_ = o; }
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size s) { shadowOffset_ = s; }
  double shadowRadius() const { return shadowRadius_; }
  void setShadowRadius(double r) { shadowRadius_ = r; }

 private:
  double cornerRadius_ = 0;
  Color borderColor_ = Color::blackColor();
  double borderWidth_ = 0;
  bool masksToBounds_ = false;
  Color shadowColor_ = Color::blackColor();
  double shadowOpacity_ = 0;
  Size shadowOffset_{0, -3};
  double shadowRadius_ = 3;
};

}  // namespace platform::ui
