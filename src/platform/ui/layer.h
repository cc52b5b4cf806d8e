#pragma once

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/geometry.h"

namespace platform::ui {

// A named animation of a layer's look between two numbers, measured on the
// main run loop's clock. It changes only how the layer is drawn (its
// presentation), never the view's model values. Key paths understood:
// "transform.rotation.z" (and "transform.rotation"), in radians clockwise;
// "transform.scale"; "opacity" (multiplies the view's alpha).
struct LayerAnimation {
  static constexpr double kForever = std::numeric_limits<double>::infinity();

  std::string keyPath;
  double fromValue = 0;
  double toValue = 0;
  double duration = 0.25;  // seconds of one cycle
  double repeatCount = 1;  // cycles; kForever repeats without end
  // Each cycle starts where the previous one ended (a spinner that keeps
  // turning) instead of at fromValue again.
  bool cumulative = false;
  // Whether the animation leaves the layer when it has run its cycles; one
  // that stays keeps showing its end value.
  bool removedOnCompletion = true;
  // Told once when the animation ends: finished is false when it was
  // removed or replaced before its end.
  std::function<void(bool finished)> didStop;

  // The value shown `elapsed` seconds after the animation began.
  double valueAt(double elapsed) const;
  double totalDuration() const;
};

// The drawing attributes of a view beyond its background: rounded corners,
// a border drawn over the contents, a shadow, and clipping of the contents
// to the (rounded) bounds. A view's clipsToBounds is its layer's
// masksToBounds. It also holds the view's named animations.
class Layer {
 public:
  Layer();
  ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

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

  // ---- Named animations. Adding under a key that is in use replaces the
  // animation there (which stops unfinished). The animation begins now.
  void addAnimation(LayerAnimation animation, const std::string& key);
  void removeAnimation(const std::string& key);
  void removeAllAnimations();
  // The animation under key, while it runs (or stays after its end); null
  // otherwise.
  const LayerAnimation* animation(const std::string& key) const;
  std::vector<std::string> animationKeys() const;
  // What the running animations of keyPath show now; no value when none
  // animates it.
  std::optional<double> presentationValue(const std::string& keyPath) const;
  // The rotation and scale the animations add, about the middle of bounds,
  // in the bounds' coordinates (the identity when none runs).
  Transform presentationTransform(const Rect& bounds) const;
  // The factor the "opacity" animations put on the view's alpha.
  double presentationOpacity() const;
  // How many animations of all layers are still moving (begun, neither at
  // their end nor stopped): while any is, what is shown changes without
  // any view changing.
  static int animationsInMotion();

 private:
  struct Running {
    LayerAnimation animation;
    double began = 0;
    uint64_t serial = 0;
    bool stopped = false;  // ended, removed or replaced
  };
  bool isOver(const Running& r, double now) const;
  void scheduleEnd(const std::string& key, const Running& r);
  static void stop(Running& r, bool finished);

  double cornerRadius_ = 0;
  Color borderColor_ = Color::blackColor();
  double borderWidth_ = 0;
  bool masksToBounds_ = false;
  Color shadowColor_ = Color::blackColor();
  double shadowOpacity_ = 0;
  Size shadowOffset_{0, -3};
  double shadowRadius_ = 3;
  std::map<std::string, Running> animations_;
  uint64_t serial_ = 0;
  // Lets a pending end-of-animation task know the layer is still there.
  std::shared_ptr<Layer*> alive_;
};

}  // namespace platform::ui
