/*
 * Carries out the test driver's searches, touches, typing and dumps against the shared
 * application, keyboard and main run loop. Searches lay out the windows first and then walk the
 * visible views; taps and drags turn a view into a screen point and send touches there. After
 * acting, methods run the loop with runFor(0), so whatever is due has happened before the test
 * looks again. Drags hold their own finger between calls, and whichever Drag has down_ set is
 * responsible for ending that touch.
 */
#include "platform/ui/testing/test_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <utility>

#include "platform/foundation/run_loop.h"
#include "platform/ui/alert_window.h"
#include "platform/ui/pasteboard.h"

namespace platform::ui {

namespace {

// The finger the drags use, apart from the taps' finger 0.
constexpr int kDragFinger = 1;

// Visible windows, front first.
std::vector<WindowPtr> frontToBack() {
  // windows() lists the back window first, so the copy is reversed here; visibleTexts() and dump()
  // use the unreversed order.
  auto windows = Application::shared().windows();
  return {windows.rbegin(), windows.rend()};
}

// Visits a view before its subviews. A view that does not show itself cuts off its whole subtree,
// and a false from visit skips only the subviews of that view, not its siblings. The subviews are
// copied before the loop so that a visit which changes the tree cannot invalidate the iteration.
void walk(const ViewPtr& view, const std::function<bool(const ViewPtr&)>& visit) {
  if (!view->showsItself()) return;
  if (!visit(view)) return;
  for (auto& sub : std::vector<ViewPtr>(view->subviews())) walk(sub, visit);
}

// The front-most screen whose view lies inside view (other than owner).
std::shared_ptr<ViewController> frontScreenIn(const View& view, const ViewController* owner) {
  // Later subviews lie in front, hence the reverse order. A subview's own controller wins over
  // those deeper inside it, and a subview that reports the owner itself is searched further down
  // instead of being returned.
  const auto& subs = view.subviews();
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
    const View& sub = **it;
    if (!sub.showsItself()) continue;
    if (auto c = sub.viewController(); c && c.get() != owner) return c;
    if (auto c = frontScreenIn(sub, owner)) return c;
  }
  return nullptr;
}

// Unlike walk(), this does not skip views that are hidden, so a failure message can show why a
// view was not found.
void dumpInto(std::ostringstream& out, const View& view, int depth) {
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << TestDriver::describe(view) << '\n';
  for (auto& sub : view.subviews()) dumpInto(out, *sub, depth + 1);
}

}  // namespace

void resetUiForTest() {
  Application::shared().reset();
  // A test's desktop takes web and mail addresses and opens nothing.
  Application::shared().setURLOpener([](const std::string&) { return true; });
  Keyboard::shared().reset();
  Pasteboard::general().reset();
  View::setAnimationsEnabled(true);
}

// ---- Finding

std::vector<ViewPtr> TestDriver::findAll(const std::function<bool(const View&)>& predicate) const {
  std::vector<ViewPtr> out;
  Application::shared().layoutIfNeeded();
  for (auto& window : frontToBack()) {
    // The visitor returns true even after a match, so matches nested inside other matches are
    // collected too.
    walk(window, [&](const ViewPtr& v) {
      if (predicate(*v)) out.push_back(v);
      return true;
    });
  }
  return out;
}

// Runs the predicate on every visible view even after one has matched, so a predicate must not
// count on being stopped early.
ViewPtr TestDriver::findFirst(const std::function<bool(const View&)>& predicate) const {
  auto all = findAll(predicate);
  return all.empty() ? nullptr : all.front();
}

ViewPtr TestDriver::findByText(std::string_view text) const {
  return findFirst([&](const View& v) { return v.displayedText() == text; });
}

// An empty part matches the first view that shows some text; views without text are passed over.
ViewPtr TestDriver::findByTextContaining(std::string_view part) const {
  return findFirst([&](const View& v) {
    const std::string t = v.displayedText();
    return !t.empty() && t.find(part) != std::string::npos;
  });
}

ViewPtr TestDriver::findByTag(int64_t tag) const {
  return findFirst([&](const View& v) { return v.tag() == tag; });
}

ViewPtr TestDriver::findByOutlet(std::string_view name) const {
  // The outlet search covers all windows before restoration identifiers are tried, so an outlet
  // match in a back window beats an identifier match in the front one.
  if (auto v = findFirst([&](const View& v) { return v.outletName() == name; })) return v;
  return findFirst([&](const View& v) { return v.restorationIdentifier() == name; });
}

// ---- Acting

void TestDriver::waitForTouches() {
  auto& app = Application::shared();
  constexpr double kStep = 0.05;
  constexpr int kMostSteps = 100;  // longer than any slide
  // Gives up after 100 steps of 0.05, that is 5 seconds of loop time, without reporting it; the
  // caller then goes on with its touch.
  for (int i = 0; i < kMostSteps && app.isIgnoringInteractionEvents(); ++i)
    RunLoop::main().runFor(kStep);
}

bool TestDriver::touchAt(Point screenPoint) {
  auto& app = Application::shared();
  const bool landed = app.touchDown(screenPoint);
  app.touchUp(screenPoint);
  RunLoop::main().runFor(0);
  return landed;
}

bool TestDriver::tapAt(Point screenPoint) {
  waitForTouches();
  return touchAt(screenPoint);
}

bool TestDriver::doubleTapAt(Point screenPoint, double gap) {
  const bool landed = tapAt(screenPoint);
  wait(gap);
  // Uses touchAt() because tapAt() would wait first: if the first tap started a slide, that wait
  // would stretch the gap between the two taps.
  touchAt(screenPoint);
  return landed;
}

namespace {
// The screen point at the middle of the view's visible part, if it shows.
std::optional<Point> visibleMiddle(const ViewPtr& view) {
  Application::shared().layoutIfNeeded();
  if (!view || !view->isVisibleOnScreen()) return std::nullopt;
  Window* window = view->windowPtr();
  // Clips the view to its window, then takes the middle in screen coordinates. A view spanning x
  // 300 to 400 in a window 320 wide shows 300 to 320, so the point is at x 310. The middle of the
  // full view, 350, would miss the window.
  Rect r = view->convertRect(view->bounds(), nullptr).intersection(window->bounds());
  if (r.isEmpty()) return std::nullopt;
  return window->transformToSuperview().apply(r.center());
}
}  // namespace

bool TestDriver::tap(const ViewPtr& view) {
  auto& app = Application::shared();
  // The wait comes before the point is computed, since a slide still running can move the view.
  waitForTouches();
  const auto middle = visibleMiddle(view);
  if (!middle) return false;
  const Point onScreen = *middle;
  // The hit test runs before the touch because the tap's own handlers may remove or cover the
  // view. The tap is sent even when something else was hit; only the result differs.
  auto hit = app.hitTest(onScreen);
  const bool onTarget = hit && (hit->isDescendantOf(view.get()) || view->isDescendantOf(hit.get()));
  tapAt(onScreen);
  return onTarget;
}

bool TestDriver::doubleTap(const ViewPtr& view, double gap) {
  waitForTouches();
  const auto middle = visibleMiddle(view);
  // The result says whether the first touch landed on anything at that point; it is not checked
  // against the view as tap() does.
  return middle && doubleTapAt(*middle, gap);
}

bool TestDriver::tapText(std::string_view text) {
  return tap(findByText(text));
}

bool TestDriver::tapLink(std::string_view text) {
  return tap(findFirst([&](const View& v) {
    return (v.accessibilityTraits() & kAccessibilityTraitLink) && v.displayedText() == text;
  }));
}

std::vector<std::string> TestDriver::visibleLinks() const {
  std::vector<std::string> out;
  for (auto& v : findAll(
           [](const View& v) { return (v.accessibilityTraits() & kAccessibilityTraitLink) != 0; }))
    out.push_back(v->displayedText());
  return out;
}

bool TestDriver::tapAlertButton(std::string_view title) {
  auto& app = Application::shared();
  if (!app.hasAlertWindow()) return false;
  auto panel = std::dynamic_pointer_cast<ButtonPanel>(app.alertWindow().frontPanel());
  if (!panel) return false;
  // Only the first button with the title is tried, and the result is that of tap(), so a covered
  // button gives false.
  for (int i = 0; i < panel->numberOfButtons(); ++i)
    if (panel->buttonTitleAtIndex(i) == title) return tap(panel->buttonAtIndex(i));
  return false;
}

// ---- Dragging

TestDriver::Drag::Drag(Drag&& other) noexcept : at_(other.at_), down_(other.down_) {
  // The source must give up the finger, or its destructor would cancel the touch this drag now
  // holds.
  other.down_ = false;
}

TestDriver::Drag& TestDriver::Drag::operator=(Drag&& other) noexcept {
  // Without this check, moving a drag onto itself would cancel its touch and still leave down_
  // true.
  if (this != &other) {
    if (down_) Application::shared().touchCancel(kDragFinger);
    at_ = other.at_;
    down_ = std::exchange(other.down_, false);
  }
  return *this;
}

TestDriver::Drag::~Drag() {
  if (down_) Application::shared().touchCancel(kDragFinger);
}

void TestDriver::Drag::moveTo(Point target) {
  moveBy(target.x - at_.x, target.y - at_.y);
}

void TestDriver::Drag::moveBy(double dx, double dy) {
  if (!down_) return;
  // Rounds up so that no step exceeds kDragStep: a move of (30, 40) is 50 points long and becomes
  // 5 steps of (6, 8). A zero move still sends one touch move.
  const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) / kDragStep)));
  const Point from = at_;
  for (int i = 1; i <= steps; ++i) {
    // Each point is computed from the start rather than from the previous point, so rounding
    // errors do not add up.
    at_ = {from.x + dx * i / steps, from.y + dy * i / steps};
    Application::shared().touchMove(at_, kDragFinger);
    RunLoop::main().runFor(0);
  }
}

void TestDriver::Drag::release() {
  if (!down_) return;
  // Cleared before the touch goes up, so neither a second release() nor the destructor ends the
  // same touch again.
  down_ = false;
  Application::shared().touchUp(at_, kDragFinger);
  RunLoop::main().runFor(0);
}

TestDriver::Drag TestDriver::beginDragAt(Point screenPoint) {
  waitForTouches();
  Drag drag;
  drag.at_ = screenPoint;
  drag.down_ = Application::shared().touchDown(screenPoint, kDragFinger);
  RunLoop::main().runFor(0);
  return drag;
}

TestDriver::Drag TestDriver::beginDrag(const ViewPtr& view) {
  const auto middle = visibleMiddle(view);
  // The empty drag has no finger down, so moving or releasing it does nothing; drag() relies on
  // this for views that are not on screen.
  if (!middle) return {};
  return beginDragAt(*middle);
}

void TestDriver::drag(const ViewPtr& view, double dx, double dy) {
  Drag d = beginDrag(view);
  d.moveBy(dx, dy);
  d.release();
}

void TestDriver::pinch(const std::shared_ptr<ScrollView>& scrollView, double scale) {
  if (!scrollView) return;
  const Rect b = scrollView->bounds();
  scrollView->beginPinch(b.center());
  // The fingers spread (or close) in a few steps, as a hand would.
  constexpr int kSteps = 4;
  for (int i = 1; i <= kSteps; ++i) {
    // Each value is the whole scale since beginPinch(), not a factor on the last step: a scale of
    // 2 passes through 1.25, 1.5, 1.75 and 2.
    scrollView->pinch(1 + (scale - 1) * i / kSteps);
    RunLoop::main().runFor(0);
  }
  scrollView->endPinch();
  RunLoop::main().runFor(0);
}

// ---- Typing

bool TestDriver::typeText(std::string_view text) {
  if (!Keyboard::shared().currentInput()) return false;
  for (const std::string& character : splitCharacters(text)) {
    // Stops at the first character the keyboard refuses; those typed before it are not taken back.
    if (!Keyboard::shared().type(character)) return false;
    RunLoop::main().runFor(0);
  }
  return true;
}

bool TestDriver::typeInto(const ViewPtr& input, std::string_view text) {
  if (!input) return false;
  // The tap's result is ignored, because what counts is whether the input became the first
  // responder.
  tap(input);
  if (!input->isFirstResponder()) return false;
  return typeText(text);
}

bool TestDriver::pressReturn() {
  const bool typed = Keyboard::shared().type("\n");
  RunLoop::main().runFor(0);
  return typed;
}

// Returns false at the first deletion that fails, leaving the earlier ones in place; zero times
// gives true.
bool TestDriver::deleteBackward(int times) {
  for (int i = 0; i < times; ++i) {
    if (!Keyboard::shared().deleteBackward()) return false;
    RunLoop::main().runFor(0);
  }
  return true;
}

bool TestDriver::tapKey(std::string_view title) {
  auto& keyboard = Keyboard::shared();
  if (!keyboard.isVisible()) return false;
  auto key = keyboard.view()->keyWithTitle(std::string(title));
  return key && tap(key);
}

// ---- Pickers

void TestDriver::pickDate(const std::shared_ptr<DatePicker>& picker, int year, int month, int day) {
  if (!picker) return;
  picker->turnWheel(DatePickerWheel::Year, year);
  picker->turnWheel(DatePickerWheel::Month, month);
  // The day goes last, after the year and month that decide how many days there are.
  picker->turnWheel(DatePickerWheel::Day, day);
  RunLoop::main().runFor(0);
}

void TestDriver::pickTime(const std::shared_ptr<DatePicker>& picker, int hour, int minute) {
  if (!picker) return;
  picker->turnWheel(DatePickerWheel::Hour, hour);
  picker->turnWheel(DatePickerWheel::Minute, minute);
  RunLoop::main().runFor(0);
}

void TestDriver::pickRow(const std::shared_ptr<PickerView>& picker, int component, int row) {
  if (!picker) return;
  picker->turnWheel(component, row);
  RunLoop::main().runFor(0);
}

void TestDriver::wait(double seconds) {
  RunLoop::main().runFor(seconds);
}

// ---- Reading

std::vector<std::string> TestDriver::visibleTexts() const {
  std::vector<std::string> out;
  Application::shared().layoutIfNeeded();
  auto windows = Application::shared().windows();
  // Goes through the windows back to front, which is drawing order and the reverse of what the
  // finders use.
  for (auto& window : windows) {
    walk(window, [&](const ViewPtr& v) {
      const std::string t = v->displayedText();
      if (!t.empty()) out.push_back(t);
      // A control's own labels repeat what it shows.
      return !(dynamic_cast<Control*>(v.get()) && !t.empty());
    });
  }
  return out;
}

std::vector<std::shared_ptr<AlertView>> TestDriver::alerts() const {
  std::vector<std::shared_ptr<AlertView>> out;
  auto& app = Application::shared();
  if (!app.hasAlertWindow()) return out;
  // Action sheets share the alert window and are left out by the cast.
  for (auto& panel : app.alertWindow().panels())
    if (auto alert = std::dynamic_pointer_cast<AlertView>(panel)) out.push_back(alert);
  return out;
}

std::shared_ptr<AlertView> TestDriver::frontAlert() const {
  auto& app = Application::shared();
  if (!app.hasAlertWindow()) return nullptr;
  // Null when the front panel is of another kind, even if an alert lies behind it.
  return std::dynamic_pointer_cast<AlertView>(app.alertWindow().frontPanel());
}

std::shared_ptr<ActionSheet> TestDriver::frontActionSheet() const {
  auto& app = Application::shared();
  if (!app.hasAlertWindow()) return nullptr;
  return std::dynamic_pointer_cast<ActionSheet>(app.alertWindow().frontPanel());
}

std::shared_ptr<ViewController> TestDriver::topScreen() const {
  Application::shared().layoutIfNeeded();
  WindowPtr window = Application::shared().keyWindow();
  // Without a visible key window, the front-most window that has a root controller is used
  // instead.
  if (!window || window->isHidden()) {
    for (auto& w : frontToBack())
      if (w->rootViewController()) {
        window = w;
        break;
      }
  }
  if (!window) return nullptr;
  auto current = window->rootViewController();
  // Each round goes one screen deeper: first to a presented screen, then to the top of a
  // navigation stack, then to a screen whose view lies inside the current one. The limit of 64
  // rounds ends the search if controllers refer to each other in a circle.
  for (int guard = 0; current && guard < 64; ++guard) {
    if (auto presented = current->presentedViewController()) {
      current = presented;
      continue;
    }
    if (auto* nav = dynamic_cast<NavigationController*>(current.get())) {
      if (auto top = nav->topViewController()) {
        current = top;
        continue;
      }
    }
    if (!current->isViewLoaded()) break;
    auto inFront = frontScreenIn(*current->viewIfLoaded(), current.get());
    if (!inFront) break;
    current = inFront;
  }
  return current;
}

std::string TestDriver::topScreenTitle() const {
  auto screen = topScreen();
  if (!screen) return {};
  if (!screen->title().empty()) return screen->title();
  return screen->navigationItem()->title();
}

// Writes one line with class and frame, adding other properties only when they are set or differ
// from the usual: an alpha of 0.5 adds " alpha=0.50", while a fully opaque view adds nothing.
std::string TestDriver::describe(const View& v) {
  std::ostringstream out;
  out << v.className() << ' ' << toString(v.frame());
  if (v.tag() != 0) out << " tag=" << v.tag();
  const std::string text = v.displayedText();
  if (!text.empty()) out << " \"" << text << '"';
  if (!v.outletName().empty()) out << " outlet=" << v.outletName();
  if (!v.restorationIdentifier().empty()) out << " id=" << v.restorationIdentifier();
  if (auto* image = dynamic_cast<const ImageView*>(&v); image && image->currentImage())
    out << " image="
        << (image->currentImage()->name().empty() ? "(drawn)" : image->currentImage()->name());
  if (auto* control = dynamic_cast<const Control*>(&v)) {
    if (!control->isEnabled()) out << " disabled";
    if (control->isSelected()) out << " selected";
  }
  if (v.isHidden()) out << " hidden";
  if (v.alpha() < 1) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " alpha=%.2f", v.alpha());
    out << buf;
  }
  if (!v.isUserInteractionEnabled()) out << " no-touch";
  if (auto c = v.viewController()) {
    out << " screen=" << readableTypeName(typeid(*c));
    if (!c->title().empty()) out << " (" << c->title() << ')';
  }
  return out.str();
}

std::string TestDriver::dumpTree(const View& root) {
  std::ostringstream out;
  dumpInto(out, root, 0);
  return out.str();
}

std::string TestDriver::dump() const {
  Application::shared().layoutIfNeeded();
  std::ostringstream out;
  for (auto& w : Application::shared().windows()) out << dumpTree(*w);
  return out.str();
}

}  // namespace platform::ui
