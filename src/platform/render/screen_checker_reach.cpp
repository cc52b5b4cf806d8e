// The screen check's pass over what takes touches: controls something else
// lies over, bar items too small to hit, and what the keyboard hides.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/render/screen_checker.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/view_roles.h"
#include "platform/ui/window.h"

namespace platform::render::check {

using ui::Point;
using ui::Rect;
using ui::View;
using ui::ViewPtr;

namespace {

constexpr double kMinimumTouchSide = ui::NavigationBar::kMinimumTouchSide;

const View* controlAround(const View& view) {
  for (const View* v = view.superviewPtr(); v; v = v->superviewPtr())
    if (dynamic_cast<const ui::Control*>(v)) return v;
  return nullptr;
}

// Whether the view is a field a person can type into, shown.
bool isShownInput(const View& view) {
  if (!view.showsItself()) return false;
  if (auto* field = dynamic_cast<const ui::TextField*>(&view)) return field->isEnabled();
  auto* text = dynamic_cast<const ui::TextView*>(&view);
  return text && text->isEditable();
}

// Whether another field lies in the list below the edited one: the form
// goes on, and what lies between is passed on the way to that field, as the
// rows of a list scrolled away.
bool anotherFieldBelow(const View& list, const View& edited) {
  const double below = onScreen(edited, edited.bounds()).maxY() - 0.5;
  std::vector<const View*> open = {&list};
  while (!open.empty()) {
    const View* view = open.back();
    open.pop_back();
    if (!view->showsItself()) continue;
    if (view != &edited && view != &list && isShownInput(*view) &&
        onScreen(*view, view->bounds()).minY() >= below)
      return true;
    for (const auto& sub : view->subviews()) open.push_back(sub.get());
  }
  return false;
}

// Whether the list around the control ends above the keys and cuts off a
// part of it that would lie where the keys are, while the last field of
// that list is edited: a list shortened to end at the keys hides what they
// would have lain over as the keys themselves would, and what closes the
// form (its "查询") is what the person typing reaches for next.
bool cutOffAtTheKeys(const View& control, const View* edited, const std::vector<Rect>& keysAt,
                     double keysTop) {
  const ui::ScrollView* list = nullptr;
  for (const View* a = control.superviewPtr(); a && !list; a = a->superviewPtr())
    if (auto* scroll = dynamic_cast<const ui::ScrollView*>(a); scroll && scroll->clipsToBounds())
      list = scroll;
  if (!list) return false;
  const Rect shown = visiblePart(*list);
  if (shown.isEmpty() || shown.maxY() > keysTop + 0.5) return false;
  const Rect whole = onScreen(control, control.bounds());
  const double top = std::max(whole.minY(), shown.maxY());
  if (whole.maxY() - top < 2) return false;
  const Rect cut{whole.x(), top, whole.width(), whole.maxY() - top};
  const bool underKeys = std::any_of(keysAt.begin(), keysAt.end(), [&](const Rect& keys) {
    const Rect under = cut.intersection(keys);
    return under.width() >= 2 && under.height() >= 2;
  });
  if (!underKeys) return false;
  return !edited || edited == &control || !edited->isDescendantOf(list) ||
         !anotherFieldBelow(*list, *edited);
}

// The form the view rose with past its top edge while the keys are up: a
// view that clips and scrolls nothing, whose content has moved up inside
// it, with the view lying above its top edge. No drag brings the view back;
// only the keys going does.
const View* risenPastItsForm(const View& view) {
  const Rect at = onScreen(view, view.bounds());
  for (const View* a = view.superviewPtr(); a; a = a->superviewPtr()) {
    if (!a->clipsToBounds() || dynamic_cast<const ui::ScrollView*>(a)) continue;
    if (a->bounds().y() > 0.5 && at.minY() < onScreen(*a, a->bounds()).minY() - 0.5) return a;
  }
  return nullptr;
}

}  // namespace

void Checker::checkControl(const ViewPtr& view, ui::Control& control) {
  if (!control.isEnabled() || !takesTouchesUpTheTree(control)) return;
  // A control over the whole window is a layer (a dimming that closes its
  // pop-up on a tap beside it): it takes what the pop-up leaves.
  if (spansItsWindow(control)) return;
  const Rect visible = visiblePart(control);
  if (visible.width() < 2 || visible.height() < 2) return;
  auto& app = ui::Application::shared();
  const Point probes[] = {visible.center(),
                          {visible.x() + visible.width() * 0.25, visible.midY()},
                          {visible.x() + visible.width() * 0.75, visible.midY()},
                          {visible.midX(), visible.y() + visible.height() * 0.25},
                          {visible.midX(), visible.y() + visible.height() * 0.75}};
  ViewPtr firstOther;
  for (const Point& p : probes) {
    ViewPtr hit = app.hitTest(p);
    if (hit && hit->isDescendantOf(&control)) return;
    if (!firstOther) firstOther = hit;
  }
  if (!firstOther) return;
  if (firstOther->windowPtr() != control.windowPtr()) {
    // The keyboard in front is the keyboard's check; any other window
    // (one left clear over the screen) takes the touches meant for the
    // control.
    const auto keys = ui::Keyboard::shared().window();
    if (keys && firstOther->windowPtr() == keys.get()) return;
    add(ScreenFault::ControlHidden, view,
        "its touches go to " + viewNameOf(*firstOther) + ", in a window lying over it (level " +
            points(firstOther->windowPtr() ? firstOther->windowPtr()->windowLevel() : 0) + ")",
        firstOther);
    return;
  }
  if (control.isDescendantOf(firstOther.get())) return;
  const bool clearLayer = spansItsWindow(*firstOther) && !fillsItsArea(*firstOther);
  add(ScreenFault::ControlHidden, view,
      clearLayer ? "its touches go to " + viewNameOf(*firstOther) + " (" +
                       screenNameOf(*firstOther) + "), a clear view lying over the whole screen"
                 : "its touches go to " + viewNameOf(*firstOther) + " (" +
                       screenNameOf(*firstOther) + ") lying over it",
      firstOther);
}

void Checker::checkBar(ui::NavigationBar& bar) {
  auto& app = ui::Application::shared();
  for (const ViewPtr& item : {bar.leftView(), bar.rightView()}) {
    if (!item || item->superviewPtr() != &bar || !item->showsItself() || item->bounds().isEmpty() ||
        !takesTouchesUpTheTree(*item) || !shown_.isInFront(*item))
      continue;
    const Rect frame = onScreen(*item, item->bounds());
    const Point middle = frame.center();
    const double halfW = std::max(kMinimumTouchSide, frame.width()) / 2 - 1;
    const double halfH = std::max(kMinimumTouchSide, frame.height()) / 2 - 1;
    auto answers = [&](double dx, double dy) {
      const Point p{middle.x + dx, middle.y + dy};
      if (!screenBounds_.contains(p)) return true;
      ViewPtr hit = app.hitTest(p);
      if (hit && hit->windowPtr() != item->windowPtr()) return true;
      return hit && hit->isDescendantOf(item.get());
    };
    bool small = false;
    for (double dx : {-halfW, 0.0, halfW})
      for (double dy : {-halfH, 0.0, halfH}) small = small || !answers(dx, dy);
    if (!small) continue;
    // How far it reaches from its middle, across and down.
    double reachX = 0, reachY = 0;
    while (reachX < halfW && answers(reachX + 1, 0) && answers(-reachX - 1, 0)) ++reachX;
    while (reachY < halfH && answers(0, reachY + 1) && answers(0, -reachY - 1)) ++reachY;
    add(ScreenFault::SmallTouchArea, item,
        "takes touches over about " + points(2 * reachX) + " × " + points(2 * reachY) +
            " points (44 × 44 at least)");
  }
}

// While a field is edited, the keyboard must leave what the screen shows
// in reach: a text or a control it lies over is one a person cannot see or
// tap while typing, unless its list can scroll the text out from under the
// keys or the control is another field (which comes into sight when it is
// edited).
void Checker::checkKeyboard() {
  auto& keyboard = ui::Keyboard::shared();
  if (!keyboard.isVisible()) return;
  const auto keysWindow = keyboard.window();
  if (!keysWindow || keysWindow->isHidden()) return;
  // The keys, and what a form stood on their top edge (a key that ends the
  // editing, an attachment button): each lies over what is under it.
  std::vector<Rect> keysAt = {keyboard.shownFrame()};
  if (auto keysView = keyboard.view())
    for (const auto& added : keysView->subviews()) {
      if (!added->showsItself()) continue;
      const Rect at = onScreen(*added, added->bounds());
      if (at.minY() < keysAt.front().minY() - 0.5) keysAt.push_back(at);
    }
  for (const auto& added : keysWindow->subviews()) {
    if (added == keyboard.view() || !added->showsItself()) continue;
    keysAt.push_back(onScreen(*added, added->bounds()));
  }
  double keysTop = keysAt.front().minY();
  for (const Rect& r : keysAt) keysTop = std::min(keysTop, r.minY());
  ui::TextInput* input = keyboard.currentInput();
  const auto* edited = dynamic_cast<const View*>(input);
  const std::string field = edited ? viewNameOf(*edited) : std::string("a field");
  for (auto& view : front_) {
    ui::Window* window = view->windowPtr();
    if (!window || window->windowLevel() >= keysWindow->windowLevel()) continue;
    auto* control = dynamic_cast<ui::Control*>(view.get());
    const bool text = (dynamic_cast<ui::Label*>(view.get()) &&
                       !static_cast<ui::Label&>(*view).text().empty() && !controlAround(*view)) ||
                      dynamic_cast<ui::TextView*>(view.get());
    if (!text && !(control && control->isEnabled() && takesTouchesUpTheTree(*control) &&
                   !spansItsWindow(*control)))
      continue;
    if (const View* form = risenPastItsForm(*view)) {
      add(ScreenFault::UnderKeyboard, view,
          "it rose past the top edge of " + form->className() + " while " + field +
              " is edited, out of reach until the keys go");
      continue;
    }
    const Rect visible = visiblePart(*view);
    bool covered = false;
    for (const Rect& r : keysAt) {
      const Rect under = visible.intersection(r);
      covered = covered || (under.width() >= 2 && under.height() >= 2);
    }
    // A control its list cuts off where the list ends at the keys is as
    // hidden as one under them (another field comes into sight as it is
    // edited).
    if (!covered && control &&
        (view.get() == edited || !dynamic_cast<ui::TextInput*>(view.get())) &&
        cutOffAtTheKeys(*view, edited, keysAt, keysTop)) {
      add(ScreenFault::UnderKeyboard, view,
          "its list ends at the keys and cuts it off while " + field + " is edited");
      continue;
    }
    if (!covered) continue;
    const Rect above{screenBounds_.x(), screenBounds_.y(), screenBounds_.width(),
                     keysTop - screenBounds_.y()};
    // Another field is brought into sight as it begins editing, by the
    // form's own rule for the keys; a text is read where its list scrolls
    // it out from under them. A control that is neither waits under the
    // keys: a drag that could bring it out is not the application bringing
    // it, and the person typing does not see it.
    if (view.get() != edited && dynamic_cast<ui::TextInput*>(view.get())) continue;
    if (text && !control && canScrollIntoSight(*view, visible, above)) continue;
    add(ScreenFault::UnderKeyboard, view,
        (view.get() == edited ? std::string("the keyboard lies over it while it is edited")
                              : "the keyboard lies over it while " + field + " is edited"));
  }
}

// A see-through layer over the whole screen (a dimming) stands for a
// pop-up drawn in front of it; with nothing in front of it to read or use,
// it is one left behind when its pop-up went: the screen shows through and
// every touch goes to the layer.
void Checker::checkFrontLayer() {
  const View* layer = shown_.frontLayer();
  if (!layer) return;
  if (layer->backgroundColor().alpha >= 0.95 || dynamic_cast<const ui::ImageView*>(layer)) return;
  ViewPtr layerView;
  for (const auto& view : front_) {
    if (view.get() == layer) {
      layerView = view;
      continue;
    }
    if (visiblePart(*view).isEmpty()) continue;
    if (!view->displayedText().empty() || dynamic_cast<const ui::TextInput*>(view.get()) ||
        dynamic_cast<const ui::ActivityIndicatorView*>(view.get()) ||
        dynamic_cast<const ui::ImageView*>(view.get()))
      return;
    if (auto* control = dynamic_cast<const ui::Control*>(view.get());
        control && control->isEnabled() && takesTouchesUpTheTree(*control))
      return;
    if (!view->gestureRecognizers().empty() && takesTouchesUpTheTree(*view)) return;
  }
  for (const DrawnScreenText& text : drawnTexts_)
    if (text.owner && text.owner != layer && shown_.isInFront(*text.owner)) return;
  if (!layerView) return;
  add(ScreenFault::EmptyLayer, layerView,
      "it lies over the whole screen (" + hexOf(layer->backgroundColor()) + " at " +
          points(layer->backgroundColor().alpha * 100) +
          "%) with nothing in front of it to read or use");
}

// A screen in front whose answer failed says why and offers to ask again:
// its reason shows, and the word of its retry shows on something of the
// screen that takes the tap there. Without them a person meets a blank
// screen, bare captions or a no-data word after a failure, and no way on.
// The screen is in front when its view or a view inside it is (its failure
// state may be the front layer itself); one behind an alert is not.
void Checker::checkFailedAnswers() {
  std::unordered_set<const ui::ViewController*> seen;
  for (const auto& view : front_) {
    for (const View* v = view.get(); v; v = v->superviewPtr()) {
      ui::ViewController* screen = v->viewControllerPtr();
      if (!screen || !screen->failedAnswer() || screen->viewIfLoaded() != v) continue;
      if (!seen.insert(screen).second) break;
      const View& root = *v;
      if (visiblePart(root).isEmpty()) break;
      const auto& failed = *screen->failedAnswer();
      const auto state = failed.state.lock();
      if (state && state->isVisibleOnScreen()) checkFailureCover(root, *state);
      // Behind a pop-up open over the screen (a drop-list), the failure
      // state says why where it shows beside the pop-up, and its retry is
      // there once the pop-up closes.
      const bool behindPopUp = state && state->isVisibleOnScreen() && !shown_.isInFront(*state);
      const bool said = shownText(root, failed.reason, false) != nullptr ||
                        (behindPopUp && drawnBeside(*state, failed.reason));
      const bool offered = shownText(root, failed.retry, true) != nullptr ||
                           (behindPopUp && drawnBeside(*state, failed.retry));
      if (said && offered) break;
      const std::string reason = "\"" + shortText(failed.reason) + "\"";
      const std::string retry = "\"" + failed.retry + "\"";
      add(ScreenFault::SilentFailure, screen->view(),
          "its answer failed (" + reason + ") and " +
              (!said && !offered ? "it shows neither why nor " + retry
               : !said           ? "it does not show why"
                                 : "it offers no " + retry + " to tap"));
      break;
    }
  }
}

namespace {

// Whether the view, shown, gives a person something: a text, a picture, a
// field, a spinner or a control that takes a tap.
bool givesSomething(const View& view) {
  if (!view.displayedText().empty() || dynamic_cast<const ui::TextInput*>(&view) ||
      dynamic_cast<const ui::ActivityIndicatorView*>(&view))
    return true;
  if (auto* picture = dynamic_cast<const ui::ImageView*>(&view); picture && picture->image())
    return true;
  auto* control = dynamic_cast<const ui::Control*>(&view);
  return control && control->isEnabled() && takesTouchesUpTheTree(*control);
}

}  // namespace

// A screen in front shows something to read, see or use below its bar: a
// screen left with no text, picture or control (the blank screen a failure
// leaves on a screen that does not know its answer failed) is found, as a
// person finds nothing there and no way on but back.
void Checker::checkBlankScreens() {
  std::unordered_set<const ui::ViewController*> seen;
  for (const auto& view : front_) {
    ui::ViewController* screen = view->viewControllerPtr();
    if (!screen || screen->viewIfLoaded() != view.get() || !seen.insert(screen).second) continue;
    // A container (a stack, tabs) shows its screens; each is looked at.
    const auto& children = screen->childViewControllers();
    if (std::any_of(children.begin(), children.end(), [&](const auto& child) {
          const View* shown = child->viewIfLoaded();
          return shown && shown->isDescendantOf(view.get());
        }))
      continue;
    const Rect area = visiblePart(*view);
    if (area.width() < kMinimumTouchSide || area.height() < kMinimumTouchSide) continue;
    const bool gives = std::any_of(front_.begin(), front_.end(), [&](const ViewPtr& v) {
      return v->isDescendantOf(view.get()) && !visiblePart(*v).isEmpty() && givesSomething(*v);
    });
    if (gives) continue;
    const bool drawsText =
        std::any_of(drawnTexts_.begin(), drawnTexts_.end(), [&](const DrawnScreenText& text) {
          return text.owner && text.owner->isDescendantOf(view.get()) &&
                 !text.ink.intersection(area).isEmpty();
        });
    if (drawsText) continue;
    add(ScreenFault::BlankScreen, view,
        "it shows no text, picture or control over its " + points(area.width()) + " x " +
            points(area.height()) + " points: nothing to read or use, and no way on but back");
  }
}

namespace {

// Whether view lies behind state: the ancestor of view among state's
// siblings comes before it.
bool isBehind(const View& view, const View& state) {
  const View* parent = state.superviewPtr();
  const View* at = &view;
  while (at && at->superviewPtr() != parent) at = at->superviewPtr();
  if (!at || !parent) return false;
  for (const auto& sub : parent->subviews()) {
    if (sub.get() == at) return true;
    if (sub.get() == &state) return false;
  }
  return false;
}

// The enabled controls a person could use in view (itself included), not
// those of a list.
void collectControls(const ViewPtr& view, std::vector<ViewPtr>& out) {
  if (!view->showsItself() || !view->isUserInteractionEnabled() ||
      dynamic_cast<const ui::ScrollView*>(view.get()))
    return;
  if (auto* control = dynamic_cast<const ui::Control*>(view.get()); control && control->isEnabled())
    out.push_back(view);
  for (const auto& sub : view->subviews()) collectControls(sub, out);
}

}  // namespace

// A failure state covers only what the failed answer fills: the strips
// along the screen's top and foot (tabs, a search field, a drop-down's
// button, a bar of buttons) stay in use, and a pop-up opens over it. A
// control of the content between them is part of what failed.
void Checker::checkFailureCover(const View& within, const View& state) {
  const Rect cover = visiblePart(state);
  const Rect bounds = within.bounds();
  for (const auto& part : within.subviews()) {
    if (part.get() == &state || !part->showsItself() || !isBehind(*part, state)) continue;
    const Rect under = visiblePart(*part).intersection(cover);
    if (under.width() <= 1 || under.height() <= 1) continue;
    if (part->accessibilityViewIsModal()) {
      add(ScreenFault::FailureOverControl, part, "a pop-up opens behind the failure state");
      continue;
    }
    const Rect f = part->frame();
    const bool edge = f.minY() <= bounds.minY() + 0.5 || f.maxY() >= bounds.maxY() - 0.5;
    if (!edge || f.height() >= bounds.height() / 2) continue;
    coverOfControls(part, cover);
  }
  // A tab strip (an option bar under a panel) stays in use wherever it lies.
  std::vector<const View*> open = {&within};
  while (!open.empty()) {
    const View* view = open.back();
    open.pop_back();
    if (view == &state || !view->showsItself()) continue;
    for (const auto& sub : view->subviews()) {
      if ((sub->accessibilityTraits() & ui::kAccessibilityTraitTabBar) && isBehind(*sub, state))
        coverOfControls(sub, cover);
      else
        open.push_back(sub.get());
    }
  }
}

void Checker::coverOfControls(const ViewPtr& part, const Rect& cover) {
  std::vector<ViewPtr> controls;
  collectControls(part, controls);
  for (const auto& control : controls) {
    const Rect hidden = visiblePart(*control).intersection(cover);
    if (hidden.width() > 1 && hidden.height() > 1 &&
        !has(ScreenFault::FailureOverControl, *control))
      add(ScreenFault::FailureOverControl, control,
          "the failure state lies over " + points(hidden.width()) + " x " +
              points(hidden.height()) + " points of it");
  }
}

void Checker::findFailureStates() {
  for (const auto& view : front_)
    for (const View* v = view.get(); v; v = v->superviewPtr()) {
      ui::ViewController* screen = v->viewControllerPtr();
      if (!screen || screen->viewIfLoaded() != v || !screen->failedAnswer()) continue;
      auto state = screen->failedAnswer()->state.lock();
      if (state && state->isVisibleOnScreen() &&
          std::find(failureStates_.begin(), failureStates_.end(), state) == failureStates_.end())
        failureStates_.push_back(state);
      break;
    }
}

bool Checker::behindFailureState(const View& view) const {
  for (const auto& state : failureStates_) {
    if (view.isDescendantOf(state.get()) || !isBehind(view, *state)) continue;
    const Rect under = visiblePart(view).intersection(visiblePart(*state));
    if (under.width() > 0.5 && under.height() > 0.5) return true;
  }
  return false;
}

bool Checker::drawnBeside(const View& within, const std::string& words) const {
  const View* layer = shown_.frontLayer();
  if (words.empty() || !layer) return false;
  // A see-through layer over the whole screen (a dimming) lets what lies
  // behind it show; any other pop-up hides what it lies over.
  const bool seeThrough = spansItsWindow(*layer) && layer->backgroundColor().alpha < 0.95 &&
                          !dynamic_cast<const ui::ImageView*>(layer);
  const Rect popUp = visiblePart(*layer);
  return std::any_of(drawnTexts_.begin(), drawnTexts_.end(), [&](const DrawnScreenText& text) {
    return text.owner && text.owner->isDescendantOf(&within) &&
           text.text.find(words) != std::string::npos && text.owner->isVisibleOnScreen() &&
           (seeThrough || popUp.intersection(text.ink).isEmpty());
  });
}

const TextItem* Checker::shownText(const View& within, const std::string& words,
                                   bool tapped) const {
  if (words.empty()) return nullptr;
  auto& app = ui::Application::shared();
  for (const TextItem& item : texts_) {
    const View& view = *item.view;
    if (!view.isDescendantOf(&within)) continue;
    if (view.displayedText().find(words) == std::string::npos) continue;
    if (has(ScreenFault::TextCovered, view)) continue;
    if (!tapped) return &item;
    // What the word lies on that takes a tap, short of the screen's own
    // view (whose taps end editing), and that a tap on the word reaches.
    const View* taker = nullptr;
    for (const View* v = &view; v && v != &within && !taker; v = v->superviewPtr()) {
      auto* control = dynamic_cast<const ui::Control*>(v);
      if ((control && control->isEnabled()) || !v->gestureRecognizers().empty()) taker = v;
    }
    const ViewPtr hit = taker ? app.hitTest(item.ink.center()) : nullptr;
    if (hit && hit->isDescendantOf(taker)) return &item;
  }
  return nullptr;
}

}  // namespace platform::render::check
