/*
 * Keeps a tree of views and works out where each one lies, which of them a point hits and when it
 * is laid out. A place is stored as a center in the superview's coordinates plus bounds in the
 * view's own; the frame is computed from these and the transform. A view holds its subviews by
 * shared pointer, back to front, while superview_ is a plain back pointer that attaching, removing
 * and destruction keep in step. A change of size autoresizes the direct subviews at once and marks
 * the view for layout, which layoutIfNeeded later runs from parent to child.
 */
#include "platform/ui/view.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace platform::ui {

// The scaling modes return from the first switch; the others keep the content's size, start
// centred, and the second switch moves just the axes the mode names, so Top stays centred across.
// For content 100 by 50 in a 200 by 200 box at the origin, the scales are 2 and 4: fit gives {0,
// 50, 200, 100}, and fill gives {-100, 0, 400, 200}, which overhangs the box.
Rect contentRect(ContentMode mode, Size c, const Rect& b) {
  switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
      return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      // The scales below divide by the content's size, so content without an area takes the whole
      // box.
      if (c.width <= 0 || c.height <= 0) return b;
      const double sx = b.width() / c.width, sy = b.height() / c.height;
      const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      const double w = c.width * s, h = c.height * s;
      return {b.midX() - w / 2, b.midY() - h / 2, w, h};
    }
    default:
      break;
  }
  double x = b.midX() - c.width / 2, y = b.midY() - c.height / 2;
  switch (mode) {
    case ContentMode::Top:
      y = b.minY();
      break;
    case ContentMode::Bottom:
      y = b.maxY() - c.height;
      break;
    case ContentMode::Left:
      x = b.minX();
      break;
    case ContentMode::Right:
      x = b.maxX() - c.width;
      break;
    case ContentMode::TopLeft:
      x = b.minX();
      y = b.minY();
      break;
    case ContentMode::TopRight:
      x = b.maxX() - c.width;
      y = b.minY();
      break;
    case ContentMode::BottomLeft:
      x = b.minX();
      y = b.maxY() - c.height;
      break;
    case ContentMode::BottomRight:
      x = b.maxX() - c.width;
      y = b.maxY() - c.height;
      break;
    default:
      break;
  }
  return {x, y, c.width, c.height};
}

View::View() = default;

View::View(const Rect& frame) {
  center_ = frame.center();
  bounds_ = {0, 0, frame.width(), frame.height()};
  // The starting values for animation equal the set ones, so a new view has no earlier place to
  // move from.
  centerFrom_ = center_;
  boundsFrom_ = bounds_;
}

// Subviews and recognizers can be held elsewhere and outlive this view, so their plain pointers to
// it are cleared.
View::~View() {
  for (auto& sub : subviews_) sub->superview_ = nullptr;
  for (auto& r : recognizers_) r->view_ = nullptr;
}

// ---- Geometry

Rect View::frame() const {
  // The rectangle is laid around the origin so that the transform turns and scales it about the
  // view's center. With bounds 100 by 40, center (50, 20) and a scale of 2, the frame is {-50,
  // -20, 200, 80}. The origin of the bounds plays no part.
  const Rect local{-bounds_.width() / 2, -bounds_.height() / 2, bounds_.width(), bounds_.height()};
  if (transform_.isIdentity()) return local.offsetBy(center_.x, center_.y);
  return transform_.apply(local).offsetBy(center_.x, center_.y);
}

// A move or resize starts from what shows, even half-way through an earlier
// one; made outside an animation, it shows at once.
void View::setFrame(const Rect& frame) {
  // The old size and the shown geometry are taken first, because the assignments below overwrite
  // what they are read from.
  const Size old = bounds_.size;
  const Point shownCenter = presentationCenter();
  const Rect shownBounds = presentationBounds();
  noteAnimatableChange(AnimatableProperty::Position);
  noteAnimatableChange(AnimatableProperty::Bounds);
  center_ = frame.center();
  // Only the size is replaced; the origin of the bounds, and with it any offset of the subviews,
  // survives a new frame.
  bounds_.size = {std::abs(frame.width()), std::abs(frame.height())};
  centerFrom_ = changesAnimate() ? shownCenter : center_;
  boundsFrom_ = changesAnimate() ? shownBounds : bounds_;
  if (old != bounds_.size) boundsSizeChanged(old);
}

// The center stays put, so a new size grows the view on both sides: 100 wide around x = 50,
// widened to 200, its frame begins at -50. A new origin alone shifts the subviews and asks for no
// layout.
void View::setBounds(const Rect& bounds) {
  const Size old = bounds_.size;
  const Rect shown = presentationBounds();
  noteAnimatableChange(AnimatableProperty::Bounds);
  bounds_ = bounds;
  boundsFrom_ = changesAnimate() ? shown : bounds_;
  if (old != bounds_.size) boundsSizeChanged(old);
}

void View::setCenter(Point center) {
  const Point shown = presentationCenter();
  noteAnimatableChange(AnimatableProperty::Position);
  center_ = center;
  centerFrom_ = changesAnimate() ? shown : center_;
}

// Only center and bounds are taken as shown; the transform counts at its set value even during an
// animation.
Rect View::presentationFrame() const {
  const Rect b = presentationBounds();
  const Point c = presentationCenter();
  const Rect local{-b.width() / 2, -b.height() / 2, b.width(), b.height()};
  if (transform_.isIdentity()) return local.offsetBy(c.x, c.y);
  return transform_.apply(local).offsetBy(c.x, c.y);
}

// Center and bounds are left alone, so no subview is resized; frame() takes the new transform into
// account when asked.
void View::setTransform(const Transform& transform) {
  noteAnimatableChange(AnimatableProperty::Transform);
  transform_ = transform;
}

// Must run after bounds_ has its new size, which is why the old one is passed in. Subviews are
// autoresized first, so a later layoutSubviews has the last word on their frames.
void View::boundsSizeChanged(Size oldSize) {
  if (autoresizesSubviews_) autoresize(oldSize, bounds_.size);
  setNeedsLayout();
  setNeedsDisplay();
}

namespace {
// Springs and struts along one axis: the change of the container's length is
// shared among the flexible parts (margins, length) in proportion to their
// present sizes, or equally when they are all zero.
void resizeAxis(double oldLength, double newLength, double& position, double& length, bool flexLead,
                bool flexLength, bool flexTrail) {
  // For example, a container growing from 100 to 140 with a part at 20, 60 long, and a flexible
  // length and trailing margin: the parts are 0, 60 and 20, so of the 40 gained the length takes
  // 30 and the margin 10, giving a length of 90.
  const double delta = newLength - oldLength;
  if (delta == 0 || !(flexLead || flexLength || flexTrail)) return;
  const double lead = position, trail = oldLength - position - length;
  // A margin is negative where the subview sticks out of its container; it counts as zero, so no
  // share runs backwards.
  double parts[3] = {flexLead ? std::max(lead, 0.0) : 0, flexLength ? std::max(length, 0.0) : 0,
                     flexTrail ? std::max(trail, 0.0) : 0};
  const bool flex[3] = {flexLead, flexLength, flexTrail};
  double sum = parts[0] + parts[1] + parts[2];
  if (sum <= 0) {
    for (int i = 0; i < 3; ++i) parts[i] = flex[i] ? 1 : 0;
    // The flags add up as 0 or 1 each, and the early return above guarantees at least one is set,
    // so the divisions below are by 1 to 3.
    sum = flexLead + flexLength + flexTrail;
  }
  position += delta * parts[0] / sum;
  length += delta * parts[1] / sum;
}
}  // namespace

void View::autoresize(Size oldSize, Size newSize) {
  // Walks a copy, so a change to subviews_ while a frame is being set does not upset the loop.
  for (auto& sub : std::vector<ViewPtr>(subviews_)) {
    const unsigned m = sub->autoresizingMask_;
    if (m == kAutoresizingNone) continue;
    Rect f = sub->frame();
    double x = f.x(), w = f.width(), y = f.y(), h = f.height();
    resizeAxis(oldSize.width, newSize.width, x, w, m & kAutoresizingFlexibleLeftMargin,
               m & kAutoresizingFlexibleWidth, m & kAutoresizingFlexibleRightMargin);
    resizeAxis(oldSize.height, newSize.height, y, h, m & kAutoresizingFlexibleTopMargin,
               m & kAutoresizingFlexibleHeight, m & kAutoresizingFlexibleBottomMargin);
    sub->setFrame({x, y, w, h});
  }
}

// ---- The tree

ViewPtr View::superview() const {
  // Locking the weak pointer gives null for a superview that is already being destroyed or is not
  // owned by a shared pointer.
  if (!superview_) return nullptr;
  return std::static_pointer_cast<View>(superview_->weak_from_this().lock());
}

View* View::root() const {
  const View* v = this;
  while (v->superview_) v = v->superview_;
  return const_cast<View*>(v);
}

// A view is in a window exactly when the root of its tree is one; a loose tree gives null.
Window* View::windowPtr() const {
  return dynamic_cast<Window*>(root());
}

std::shared_ptr<Window> View::window() const {
  Window* w = windowPtr();
  if (!w) return nullptr;
  return std::static_pointer_cast<Window>(w->weak_from_this().lock());
}

// A view counts as its own descendant; endEditing relies on this when the view itself is the first
// responder.
bool View::isDescendantOf(const View* view) const {
  for (const View* v = this; v; v = v->superview_)
    if (v == view) return true;
  return false;
}

// Tells the view, then its controller, then the subviews, walking a copy because these callbacks
// may change the tree.
void View::notifyWillMoveToWindow(View* view, Window* newWindow) {
  view->willMoveToWindow(newWindow);
  if (view->controller_) view->controller_->viewWillMoveToWindow(newWindow);
  for (auto& sub : std::vector<ViewPtr>(view->subviews_))
    notifyWillMoveToWindow(sub.get(), newWindow);
}

void View::notifyDidMoveToWindow(View* view) {
  view->didMoveToWindow();
  if (view->controller_) view->controller_->viewDidMoveToWindow();
  for (auto& sub : std::vector<ViewPtr>(view->subviews_)) notifyDidMoveToWindow(sub.get());
}

void View::attach(const ViewPtr& view, size_t index) {
  // Taking in itself or one of its ancestors would close the tree into a ring, and the walks up
  // superview_ would never end.
  if (!view || view.get() == this || isDescendantOf(view.get())) return;
  noteChange();
  if (view->superview_ == this) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    const size_t from = static_cast<size_t>(it - subviews_.begin());
    subviews_.erase(it);
    // The index was counted with the view still in the list. Moving A to index 2 in [A, B, C]
    // leaves [B, C] after the erase, so 1 is the right place and gives [B, A, C]. Such a reorder
    // sends no callbacks.
    if (index > from) --index;
    subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())),
                     view);
    return;
  }
  ViewPtr keep = view;  // survives leaving its old superview
  // Both windows are read before the tree changes, since the old root cannot be reached
  // afterwards. The "will" callbacks run with the view in its old place, the "did" ones in the
  // new; a move within one window skips the window callbacks.
  Window* oldWindow = view->windowPtr();
  Window* newWindow = windowPtr();
  view->willMoveToSuperview(this);
  if (oldWindow != newWindow) notifyWillMoveToWindow(view.get(), newWindow);
  // Read only now, because the callbacks above may already have moved the view.
  if (View* old = view->superview_) {
    old->willRemoveSubview(view.get());
    auto it = std::find(old->subviews_.begin(), old->subviews_.end(), view);
    if (it != old->subviews_.end()) old->subviews_.erase(it);
    old->setNeedsLayout();
  }
  subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), view);
  view->superview_ = this;
  view->didMoveToSuperview();
  if (oldWindow != newWindow) notifyDidMoveToWindow(view.get());
  didAddSubview(view.get());
  view->setNeedsLayout();
  setNeedsLayout();
}

void View::addSubview(const ViewPtr& view) {
  attach(view, subviews_.size());
}

void View::insertSubview(const ViewPtr& view, size_t index) {
  attach(view, index);
}

// Below means a lower index: hit-tested later than the sibling. When the sibling is not a subview
// here, the view goes to the front instead.
void View::insertSubviewBelow(const ViewPtr& view, const ViewPtr& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  if (it == subviews_.end()) return addSubview(view);
  attach(view, static_cast<size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(const ViewPtr& view, const ViewPtr& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  if (it == subviews_.end()) return addSubview(view);
  attach(view, static_cast<size_t>(it - subviews_.begin()) + 1);
}

void View::bringSubviewToFront(const ViewPtr& view) {
  if (view && view->superview_ == this) attach(view, subviews_.size());
}

void View::sendSubviewToBack(const ViewPtr& view) {
  if (view && view->superview_ == this) attach(view, 0);
}

// Swaps in place without attach, so neither view gets a callback or a layout request.
void View::exchangeSubviews(size_t first, size_t second) {
  if (first < subviews_.size() && second < subviews_.size())
    std::swap(subviews_[first], subviews_[second]);
  noteChange();
}

void View::removeFromSuperview() {
  View* parent = superview_;
  if (!parent) return;
  auto it = std::find_if(parent->subviews_.begin(), parent->subviews_.end(),
                         [this](const ViewPtr& v) { return v.get() == this; });
  if (it == parent->subviews_.end()) return;
  ViewPtr keep = *it;  // the superview may have been the only owner
  Window* oldWindow = windowPtr();
  willMoveToSuperview(nullptr);
  if (oldWindow) notifyWillMoveToWindow(this, nullptr);
  parent->willRemoveSubview(this);
  // Searched again, because the callbacks since the first search may have changed the list and
  // invalidated the iterator.
  it = std::find(parent->subviews_.begin(), parent->subviews_.end(), keep);
  if (it != parent->subviews_.end()) parent->subviews_.erase(it);
  superview_ = nullptr;
  noteChange();
  parent->setNeedsLayout();
  didMoveToSuperview();
  // Sent after superview_ is cleared, so the view already finds itself outside the window.
  if (oldWindow) notifyDidMoveToWindow(this);
}

// Looks at the view itself first, then depth first from the rearmost subview; the first match
// wins.
ViewPtr View::viewWithTag(int64_t tag) {
  if (tag_ == tag) return std::static_pointer_cast<View>(weak_from_this().lock());
  for (auto& sub : subviews_)
    if (auto found = sub->viewWithTag(tag)) return found;
  return nullptr;
}

// ---- Appearance

void View::setHidden(bool hidden) {
  // Setting the same value again stops here, so hiddenDidChange hears of real changes only.
  if (hidden == hidden_) return;
  noteChange();
  hidden_ = hidden;
  hiddenDidChange();
}

void View::setAlpha(double alpha) {
  // A fade starts from what shows, even half-way through an earlier one.
  const double shown = presentationAlpha();
  noteAnimatableChange(AnimatableProperty::Opacity);
  alpha_ = std::clamp(alpha, 0.0, 1.0);
  alphaFrom_ = changesAnimate() ? shown : alpha_;
}

void View::setBackgroundColor(const Color& color) {
  noteAnimatableChange(AnimatableProperty::BackgroundColor);
  backgroundColor_ = color;
}

void View::setContentMode(ContentMode mode) {
  contentMode_ = mode;
  setNeedsDisplay();
}

bool View::isVisibleOnScreen() const {
  for (const View* v = this; v; v = v->superview_) {
    if (!v->showsItself()) return false;
    // Every view on the way up has to show itself, and the topmost has to be a window.
    if (!v->superview_) return dynamic_cast<const Window*>(v) != nullptr;
  }
  return false;
}

bool View::isInSight() const {
  if (!isVisibleOnScreen() || bounds_.isEmpty()) return false;
  // What is left of the view, in each clipping view's coordinates in turn:
  // the window clips as the screen's edge does.
  Rect left = bounds_;
  const View* in = this;
  for (const View* up = superview_; up; up = up->superview_) {
    left = in->convertRect(left, up);
    in = up;
    // A superview that does not clip leaves the parts outside its bounds in sight. Where one clips
    // to {0, 0, 100, 100}, a remainder of {80, 0, 40, 20} shrinks to {80, 0, 20, 20}. Views lying
    // on top are not considered.
    if (up->clipsToBounds() || !up->superview_) left = left.intersection(up->bounds_);
    if (left.isEmpty()) return false;
  }
  return true;
}

// ---- Layout

namespace {
// One count for all views together: two equal readings of changeCount() mean that no view noted a
// change in between.
std::atomic<uint64_t> changes{0};
}

void View::noteChange() {
  ++changes;
}

uint64_t View::changeCount() {
  return changes.load();
}

void View::setNeedsDisplay() {
  needsDisplay_ = true;
  noteChange();
}

void View::setNeedsLayout() {
  noteChange();
  needsLayout_ = true;
  // Outside a window only the flag is set; attach marks the view again once it is in the tree,
  // which then schedules the pass.
  if (Window* w = windowPtr()) w->scheduleLayoutPass();
}

void View::layoutIfNeeded() {
  if (needsLayout_) {
    // Cleared before the callbacks, so that a setNeedsLayout made during layout stays set for a
    // later pass.
    needsLayout_ = false;
    if (controller_) controller_->viewWillLayoutSubviews();
    layoutSubviews();
    if (controller_) controller_->viewDidLayoutSubviews();
  }
  // Goes down even when this view needed nothing, since setNeedsLayout marks the view alone and
  // not its ancestors.
  for (auto& sub : std::vector<ViewPtr>(subviews_)) sub->layoutIfNeeded();
}

// Plain views ignore the size offered and keep their own; a subclass that measures its content
// overrides this for sizeToFit.
Size View::sizeThatFits(Size) const {
  return bounds_.size;
}

void View::sizeToFit() {
  const Rect f = frame();
  const Size s = sizeThatFits(bounds_.size);
  // Keeps the frame's origin, so the view grows or shrinks at its right and bottom edges.
  setFrame({f.origin, s});
}

// ---- Touches

bool View::pointInside(Point point) const {
  return bounds_.contains(point);
}

// Subviews are asked from front to back and the deepest hit wins; the view answers for itself when
// none takes the point. A point that pointInside refuses never reaches the subviews, even one that
// sticks out there.
ViewPtr View::hitTest(Point point) {
  if (!showsItself() || !userInteractionEnabled_) return nullptr;
  if (!pointInside(point)) return nullptr;
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    ViewPtr sub = *it;
    // Uses the set geometry rather than what shows, so during an animated move a touch lands where
    // the view is going.
    const Point local = sub->transformToSuperview().inverted().apply(point);
    if (auto hit = sub->hitTest(local)) return hit;
  }
  return std::static_pointer_cast<View>(weak_from_this().lock());
}

Responder* View::nextResponder() const {
  // A controller's own view passes events to its controller before they can reach the superview.
  if (controller_) return controller_;
  return superview_;
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  if (!recognizer) return;
  // A recognizer has one view at a time, so it leaves its former one first; adding it twice to the
  // same view keeps a single entry.
  if (recognizer->view_ && recognizer->view_ != this)
    recognizer->view_->removeGestureRecognizer(recognizer);
  if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) == recognizers_.end())
    recognizers_.push_back(recognizer);
  recognizer->view_ = this;
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
  if (it == recognizers_.end()) return;
  (*it)->view_ = nullptr;
  recognizers_.erase(it);
}

bool View::accessibilityPerformEscape() {
  return controller_ && controller_->accessibilityPerformEscape();
}

// ---- Text editing

bool View::endEditing(bool force) {
  auto current = Responder::currentFirstResponder();
  auto* view = dynamic_cast<View*>(current.get());
  // With no first responder inside this view there is nothing to end, which counts as success;
  // false means the responder refused to resign.
  if (!view || !view->isDescendantOf(this)) return true;
  if (!force) return current->resignFirstResponder();
  // Has to stay in scope until resignFirstResponder returns, as it marks that call as forced.
  ForcedResignation forced;
  return current->resignFirstResponder();
}

// ---- Coordinates

Transform View::transformToSuperview() const {
  // Bounds' coordinates -> centred on the bounds -> transformed -> placed
  // at the center in the superview.
  return Transform::translation(-bounds_.x() - bounds_.width() / 2,
                                -bounds_.y() - bounds_.height() / 2)
      .concat(transform_)
      .concat(Transform::translation(center_.x, center_.y));
}

// The same steps as transformToSuperview, on what shows. With bounds {0, 0, 100, 40}, center (150,
// 70) and no transform, the point (0, 0) goes to (-50, -20) and then to (100, 50).
Transform View::presentationTransformToSuperview() const {
  const Rect b = presentationBounds();
  const Point c = presentationCenter();
  return Transform::translation(-b.x() - b.width() / 2, -b.y() - b.height() / 2)
      .concat(transform_)
      .concat(Transform::translation(c.x, c.y));
}

// Composes from this view outwards, the root's own placement included; converting between two
// views of one tree cancels that shared part.
Transform View::transformToAbsolute() const {
  Transform t;
  for (const View* v = this; v; v = v->superview_) t = t.concat(v->transformToSuperview());
  return t;
}

Point View::convertPoint(Point point, const View* to) const {
  // Null stands for the root, which gives window coordinates for a view in a window. Both views
  // have to be in the same tree for the result to mean anything.
  if (!to) to = root();
  return to->transformToAbsolute().inverted().apply(transformToAbsolute().apply(point));
}

Point View::convertPointFrom(Point point, const View* from) const {
  if (!from) from = root();
  return from->convertPoint(point, this);
}

Rect View::convertRect(const Rect& rect, const View* to) const {
  if (!to) to = root();
  // The two transforms are combined before the rectangle is mapped, so it is boxed once; boxing it
  // at each step would enlarge it when rotations cancel out.
  const Transform t = transformToAbsolute().concat(to->transformToAbsolute().inverted());
  return t.apply(rect);
}

Rect View::convertRectFrom(const Rect& rect, const View* from) const {
  if (!from) from = root();
  return from->convertRect(rect, this);
}

// ---- Names

std::string readableTypeName(const std::type_info& type) {
  const char* mangled = type.name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  // The demangled name is allocated with malloc and belongs to the caller; on failure the pointer
  // is null, which free accepts, and the mangled name is kept.
  std::free(demangled);
  for (const char* prefix : {"platform::ui::", "(anonymous namespace)::"}) {
    // Removes every occurrence, template arguments included:
    // "platform::ui::List<platform::ui::Row>" becomes "List<Row>".
    for (auto pos = name.find(prefix); pos != std::string::npos; pos = name.find(prefix))
      name.erase(pos, std::char_traits<char>::length(prefix));
  }
  return name;
}

std::string View::className() const {
  // typeid of the object gives its dynamic type, so subclasses report their own names without
  // overriding this.
  return readableTypeName(typeid(*this));
}

std::shared_ptr<ViewController> View::viewController() const {
  if (!controller_) return nullptr;
  return controller_->sharedAs<ViewController>();
}

}  // namespace platform::ui
