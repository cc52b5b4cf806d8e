#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/ui/animation.h"
#include "platform/ui/color.h"
#include "platform/ui/geometry.h"
#include "platform/ui/layer.h"
#include "platform/ui/responder.h"

namespace platform::ui {

class GestureRecognizer;
class GraphicsContext;
class ViewController;
class Window;
struct AnimationGroup;

enum AutoresizingMask : unsigned {
  kAutoresizingNone = 0,
  kAutoresizingFlexibleLeftMargin = 1u << 0,
  kAutoresizingFlexibleWidth = 1u << 1,
  kAutoresizingFlexibleRightMargin = 1u << 2,
  kAutoresizingFlexibleTopMargin = 1u << 3,
  kAutoresizingFlexibleHeight = 1u << 4,
  kAutoresizingFlexibleBottomMargin = 1u << 5,
};
inline AutoresizingMask operator|(AutoresizingMask a, AutoresizingMask b) {
  return static_cast<AutoresizingMask>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

enum class ContentMode {
  ScaleToFill,
  ScaleAspectFit,
  ScaleAspectFill,
  Redraw,
  Center,
  Top,
  Bottom,
  Left,
  Right,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
};

// Where content of `content` size lies in `bounds` under mode.
Rect contentRect(ContentMode mode, Size content, const Rect& bounds);

// A class's readable name without this library's namespace ("Label",
// "LoginViewController"), for dumps and messages.
std::string readableTypeName(const std::type_info& type);

using ViewPtr = std::shared_ptr<View>;

enum AccessibilityTraits : unsigned {
  kAccessibilityTraitNone = 0,
  kAccessibilityTraitButton = 1u << 0,
  kAccessibilityTraitLink = 1u << 1,
  kAccessibilityTraitImage = 1u << 2,
  kAccessibilityTraitStaticText = 1u << 3,
  // A row or button that opens a pop-up list of choices: the desktop's Tab
  // reaches it as it reaches text inputs, and opens its list.
  kAccessibilityTraitPopUpButton = 1u << 4,
};

// A rectangle of the screen and the base of every widget. Views form a tree:
// a view owns its subviews (shared pointers, in back-to-front order) and
// knows its superview without owning it. frame, bounds and center stay
// consistent: the frame is the bounds' size placed around the center in the
// superview, through the transform.
//
// Subclasses draw in draw(), lay out their subviews in layoutSubviews(),
// answer hitTest()/pointInside(), take touches in touchesBegan() and its
// siblings, and report the text a person reads on them in displayedText().
class View : public Responder {
 public:
  View();
  explicit View(const Rect& frame);
  ~View() override;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // ---- Geometry
  Rect frame() const;
  virtual void setFrame(const Rect& frame);
  Rect bounds() const { return bounds_; }
  virtual void setBounds(const Rect& bounds);
  Point center() const { return center_; }
  void setCenter(Point center);
  const Transform& transform() const { return transform_; }
  void setTransform(const Transform& transform);
  // The center and bounds as drawn now: while an animation of the position
  // (or of the bounds) runs, on their eased way from where they were drawn
  // when it began to center() and bounds(); else those. Touches, layout and
  // the screen check read the model; only drawing reads these.
  Point presentationCenter() const;
  Rect presentationBounds() const;
  // The frame as drawn now.
  Rect presentationFrame() const;

  // ---- The tree
  ViewPtr superview() const;
  View* superviewPtr() const { return superview_; }
  const std::vector<ViewPtr>& subviews() const { return subviews_; }
  // Adds view in front of the others; a view that has another superview is
  // taken from it first, one that is already a subview moves to the front.
  void addSubview(const ViewPtr& view);
  void insertSubview(const ViewPtr& view, size_t index);
  void insertSubviewBelow(const ViewPtr& view, const ViewPtr& sibling);
  void insertSubviewAbove(const ViewPtr& view, const ViewPtr& sibling);
  void bringSubviewToFront(const ViewPtr& view);
  void sendSubviewToBack(const ViewPtr& view);
  void exchangeSubviews(size_t first, size_t second);
  void removeFromSuperview();
  bool isDescendantOf(const View* view) const;  // true for the view itself
  std::shared_ptr<Window> window() const;
  Window* windowPtr() const;
  // The view itself when it carries tag, else the first match depth-first
  // through the subviews in their order; null when none does.
  ViewPtr viewWithTag(int64_t tag);

  virtual void willMoveToSuperview(View* /*newSuperview*/) {}
  virtual void didMoveToSuperview() {}
  virtual void willMoveToWindow(Window* /*newWindow*/) {}
  virtual void didMoveToWindow() {}
  virtual void didAddSubview(View* /*subview*/) {}
  virtual void willRemoveSubview(View* /*subview*/) {}

  // ---- Appearance
  int64_t tag() const { return tag_; }
  void setTag(int64_t tag) { tag_ = tag; }
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden);
  // After isHidden() changed.
  virtual void hiddenDidChange() {}
  double alpha() const { return alpha_; }
  // The opacity as drawn now: while an animation of alpha runs, on its way
  // from the opacity it left (as drawn then) to alpha(); else alpha().
  double presentationAlpha() const;
  void setAlpha(double alpha);
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  bool clipsToBounds() const { return layer_.masksToBounds(); }
  void setClipsToBounds(bool clips) { layer_.setMasksToBounds(clips); }
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  const Color& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const Color& color);
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode);
  Layer& layer() { return layer_; }
  const Layer& layer() const { return layer_; }

  // ---- Whether it shows: the one rule every walk over views asks
  // The least opacity a view shows at: below it a view, and all it holds,
  // is as good as gone (drawn as nothing, touched through, passed by).
  static constexpr double kLeastShownAlpha = 0.01;
  // Not hidden and at least kLeastShownAlpha opaque: the view itself,
  // whatever holds it (a walk down a tree asks this of each view it meets).
  bool showsItself() const { return !hidden_ && alpha_ >= kLeastShownAlpha; }
  // Shown, wherever it lies: it and every view up the tree show themselves
  // and the top of the tree is a window. A view scrolled or clipped away
  // still counts (it comes into sight by scrolling).
  bool isVisibleOnScreen() const;
  // In sight now: visible on screen, with a size, and some of it inside
  // every view around it that clips to its bounds and inside its window.
  bool isInSight() const;

  // ---- Layout
  unsigned autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
  // Lays out the subviews; runs in the layout pass after setNeedsLayout (and
  // after a change of the bounds' size), before drawing and touch handling.
  virtual void layoutSubviews() {}
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  // Runs the pending layout of this view and of its subtree now.
  void layoutIfNeeded();
  virtual Size sizeThatFits(Size size) const;
  void sizeToFit();

  // ---- Drawing
  // Draws the view's own content in its bounds' coordinates, after the
  // background and before the subviews (the renderer calls it).
  virtual void draw(GraphicsContext& /*context*/, const Rect& /*rect*/) {}
  void setNeedsDisplay();
  bool needsDisplay() const { return needsDisplay_; }
  void clearNeedsDisplay() { needsDisplay_ = false; }

  // ---- Touches
  // The deepest visible, interactive view under point (in this view's
  // bounds' coordinates): views that do not show themselves (showsItself)
  // and views that do not take touches are skipped with their subtrees.
  virtual ViewPtr hitTest(Point point);
  virtual bool pointInside(Point point) const;
  Responder* nextResponder() const override;

  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
    return recognizers_;
  }
  // Asked before one of this view's recognizers begins.
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& /*recognizer*/) { return true; }

  // ---- Text editing
  // Ends the editing of the first responder when it lies in this view's
  // tree (the view itself included); with force, without asking its
  // delegate. True when nothing in the tree is editing any more.
  bool endEditing(bool force);

  // ---- Coordinates. A null view stands for the window of this view.
  Point convertPoint(Point point, const View* toView) const;
  Point convertPointFrom(Point point, const View* fromView) const;
  Rect convertRect(const Rect& rect, const View* toView) const;
  Rect convertRectFrom(const Rect& rect, const View* fromView) const;
  // Maps this view's bounds' coordinates into its superview's.
  Transform transformToSuperview() const;
  // The same as drawn now (an animated position or bounds on its way).
  Transform presentationTransformToSuperview() const;

  // ---- Names for tests and for screens laid out from interface files.
  const std::string& outletName() const { return outletName_; }
  void setOutletName(std::string name) { outletName_ = std::move(name); }
  const std::string& restorationIdentifier() const { return restorationIdentifier_; }
  void setRestorationIdentifier(std::string id) { restorationIdentifier_ = std::move(id); }
  // What the view is to a person using assistive technology; the test driver
  // finds links by it.
  unsigned accessibilityTraits() const { return accessibilityTraits_; }
  void setAccessibilityTraits(unsigned traits) { accessibilityTraits_ = traits; }
  // A pop-up layer (a list unrolled over the screen, a panel, an overlay):
  // while it shows, what lies behind it is out of use, and what a person
  // reads and taps is the layer and whatever is drawn in front of it.
  bool accessibilityViewIsModal() const { return viewIsModal_; }
  void setAccessibilityViewIsModal(bool modal) { viewIsModal_ = modal; }
  // The text a person reads on this view itself (a label's text, a button's
  // title); empty for views that show none.
  virtual std::string displayedText() const { return {}; }
  // Escape: a view that can be cancelled (a pop-up, an alert) cancels
  // itself as its own cancel would and answers true; a screen's view asks
  // its screen; the rest answer false.
  virtual bool accessibilityPerformEscape();
  // The class name, for dumps ("Label", "LoginViewController::Panel").
  std::string className() const;

  // The screen whose view this is, if any.
  std::shared_ptr<ViewController> viewController() const;
  ViewController* viewControllerPtr() const { return controller_; }

  // ---- Animations. The model value changes at once; the completion runs
  // when the duration has passed on the main run loop's clock, or early
  // with finished = false when a later animation takes over one of the
  // properties (or removeAllAnimations is called). With no property
  // animated, or a duration of 0, the completion runs at the next turn of
  // the run loop with finished = true.
  static void animate(double duration, const std::function<void()>& animations,
                      AnimationCompletion completion = {});
  static void animate(double duration, double delay, AnimationOptions options,
                      const std::function<void()>& animations, AnimationCompletion completion = {});
  static void beginAnimations(const std::string& name = {});
  static void setAnimationDuration(double seconds);  // 0.2 unless set
  static void setAnimationDelay(double seconds);
  static void setAnimationCurve(AnimationCurve curve);
  static void setAnimationRepeatCount(double count);
  static void setAnimationDidStop(AnimationDidStop callback);
  static void commitAnimations();
  static void performWithoutAnimation(const std::function<void()>& changes);
  static void setAnimationsEnabled(bool enabled);
  static bool areAnimationsEnabled();
  bool isAnimating(AnimatableProperty property) const;
  // How many animations drawn frame by frame (a view's alpha, position or
  // bounds on their way) are running: while any is, a window host draws
  // frames at the frame rate.
  static int drawnAnimationsInMotion();
  // A fade, slide or frame change is timed from this many seconds before
  // it was made (0 unless set): a host that draws the change's first frame
  // at once sets a frame's length, so that frame shows the first step of
  // the way rather than the screen as it was.
  static void setDrawnMotionLead(double seconds);
  // While one lives, drawing reads every view's place and size as laid out,
  // not a slide's or a resize's way there: a judge of the screen (the screen
  // check) measures the pixels where the layout says things are.
  class LaidOutGeometryDrawn {
   public:
    LaidOutGeometryDrawn();
    ~LaidOutGeometryDrawn();
    LaidOutGeometryDrawn(const LaidOutGeometryDrawn&) = delete;
    LaidOutGeometryDrawn& operator=(const LaidOutGeometryDrawn&) = delete;
  };
  // Grows with every change that may alter what the screen shows (layout,
  // display, geometry, the tree, visibility); a window host redraws when it
  // moved.
  static uint64_t changeCount();
  bool hasAnimations() const { return !animations_.empty(); }
  void removeAllAnimations();

 protected:
  // Records a change of an animatable property (subclasses with animatable
  // state of their own call it too).
  void noteAnimatableChange(AnimatableProperty property);
  static void noteChange();

 private:
  friend class ViewController;
  friend struct AnimationGroup;
  friend class AnimationEngine;

  void boundsSizeChanged(Size oldSize);
  void autoresize(Size oldSize, Size newSize);
  void attach(const ViewPtr& view, size_t index);
  static void notifyWillMoveToWindow(View* view, Window* newWindow);
  static void notifyDidMoveToWindow(View* view);
  // Whether a change made now is taken into an animation block.
  static bool changesAnimate();
  Transform transformToAbsolute() const;
  View* root() const;

  Point center_;
  Rect bounds_;
  Transform transform_;
  View* superview_ = nullptr;             // not owned: cleared when it goes away
  ViewController* controller_ = nullptr;  // not owned: the screen whose view this is
  std::vector<ViewPtr> subviews_;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
  std::map<AnimatableProperty, std::shared_ptr<AnimationGroup>> animations_;
  int64_t tag_ = 0;
  bool hidden_ = false;
  double alpha_ = 1;
  double alphaFrom_ = 1;  // where an animation of alpha starts
  Point centerFrom_;      // where an animation of the position starts
  Rect boundsFrom_;       // where an animation of the bounds starts
  bool opaque_ = true;
  bool userInteractionEnabled_ = true;
  Color backgroundColor_ = Color::clearColor();
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  Layer layer_;
  unsigned autoresizingMask_ = kAutoresizingNone;
  bool autoresizesSubviews_ = true;
  bool needsLayout_ = true;
  bool needsDisplay_ = true;
  std::string outletName_;
  std::string restorationIdentifier_;
  unsigned accessibilityTraits_ = kAccessibilityTraitNone;
  bool viewIsModal_ = false;
};

}  // namespace platform::ui
