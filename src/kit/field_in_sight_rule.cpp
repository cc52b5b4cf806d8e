#include "kit/field_in_sight_rule.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace {

using platform::ui::Keyboard;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::ScrollView;
using platform::ui::View;

// The room left between what must show and the keys.
constexpr double kGap = 8;

// A scroll view that ends at the keys, with where it was scrolled before
// (kept: it stays where the person scrolled it, within its bounds).
struct ScrollRoom {
  std::weak_ptr<ScrollView> scroll;
  Point offset;
  bool kept = false;
};
// A view moved out of the keys' way, with its frame before and the one it
// was given (a screen that has since placed it itself keeps its place).
struct MovedView {
  std::weak_ptr<View> view;
  Rect frame;
  Rect given;
};

// A form whose content rose inside it, with its bounds and clipping before.
struct RisenForm {
  std::weak_ptr<View> view;
  Rect bounds;
  bool clips = false;
};

struct RuleState {
  std::vector<ScrollRoom> scrolls;
  std::vector<MovedView> moved;
  std::vector<RisenForm> risen;
  std::vector<std::weak_ptr<View>> ends;
  // Fields and the control a person reaches next from each.
  std::vector<std::pair<std::weak_ptr<View>, std::weak_ptr<View>>> nextOf;
  // Screens watched for their departure, and whether they stood in a
  // container (a stack) as the keys last came for them.
  std::vector<std::pair<std::weak_ptr<platform::ui::ViewController>, bool>> watched;
  std::vector<std::weak_ptr<platform::ui::ViewController>> departed;
};

RuleState& ruleState() {
  static RuleState state;
  return state;
}

const void* ruleToken() {
  static const char token = 0;
  return &token;
}

Rect rectOnScreen(const View& view, const Rect& rect) {
  Rect r = view.convertRect(rect, nullptr);
  if (platform::ui::Window* window = view.windowPtr())
    r = r.offsetBy(window->frame().origin.x, window->frame().origin.y);
  return r;
}

Rect frameOnScreen(const View& view) {
  return rectOnScreen(view, view.bounds());
}

// The top of the keys and of what a form stood on their top edge.
double keysTop() {
  auto& keyboard = Keyboard::shared();
  double top = keyboard.shownFrame().minY();
  auto keys = keyboard.view();
  if (keys)
    for (const auto& added : keys->subviews())
      if (added->showsItself()) top = std::min(top, frameOnScreen(*added).minY());
  if (auto window = keyboard.window())
    for (const auto& added : window->subviews())
      if (added != keys && added->showsItself()) top = std::min(top, frameOnScreen(*added).minY());
  return top;
}

// The view of the screen the view lies on (null in a pop-up of the window).
View* screenRootOf(View& view) {
  for (View* a = &view; a; a = a->superviewPtr())
    if (a->viewControllerPtr()) return a;
  return nullptr;
}

ScrollView* nearestScrollOf(View& field, const View* root) {
  for (View* a = field.superviewPtr(); a && a != root; a = a->superviewPtr()) {
    auto* scroll = dynamic_cast<ScrollView*>(a);
    if (scroll && scroll->isScrollEnabled() && !dynamic_cast<platform::ui::TextView*>(scroll))
      return scroll;
  }
  if (auto* scroll = dynamic_cast<ScrollView*>(const_cast<View*>(root));
      scroll && scroll->isScrollEnabled())
    return scroll;
  return nullptr;
}

// The control ending the form nearest below the field's top, on its screen.
std::shared_ptr<View> endOf(const View& field, const View* root, const Rect& fieldAt) {
  auto& ends = ruleState().ends;
  std::erase_if(ends, [](const std::weak_ptr<View>& weak) { return weak.expired(); });
  std::shared_ptr<View> best;
  double bestTop = 0;
  for (const auto& weak : ends) {
    auto end = weak.lock();
    if (!end || end->windowPtr() != field.windowPtr() || !end->isVisibleOnScreen()) continue;
    if (root && !end->isDescendantOf(root)) continue;
    if (auto* control = dynamic_cast<platform::ui::Control*>(end.get());
        control && !control->isEnabled())
      continue;
    const double top = frameOnScreen(*end).minY();
    if (top < fieldAt.minY() - 0.5) continue;
    if (!best || top < bestTop) best = end, bestTop = top;
  }
  return best;
}

std::shared_ptr<View> sharedOf(View& view) {
  return std::static_pointer_cast<View>(view.shared_from_this());
}

MovedView* movedRecord(const View& view) {
  for (auto& moved : ruleState().moved)
    if (moved.view.lock().get() == &view) return &moved;
  return nullptr;
}

// Moves the view by dy from where it stood before the keys came.
void moveFromRest(View& view, double dy) {
  MovedView* record = movedRecord(view);
  if (!record) {
    if (std::abs(dy) < 0.5) return;
    ruleState().moved.push_back({sharedOf(view), view.frame(), view.frame()});
    record = &ruleState().moved.back();
  }
  Rect frame = record->frame;
  frame.origin.y += dy;
  view.setFrame(frame);
  record->given = view.frame();
}

// How far the view stands above where it stood before the keys came.
double raisedBy(const View& view) {
  const MovedView* record = movedRecord(view);
  return record ? record->frame.y() - view.frame().y() : 0;
}

ScrollRoom& roomOf(ScrollView& scroll) {
  for (auto& room : ruleState().scrolls)
    if (room.scroll.lock().get() == &scroll) return room;
  ruleState().scrolls.push_back(
      {std::static_pointer_cast<ScrollView>(sharedOf(scroll)), scroll.contentOffset()});
  return ruleState().scrolls.back();
}

// How far the content must move up (negative: down) for `show` to stand
// between top and bottom with the gap, the field's top never leaving.
double shiftToShow(const Rect& field, const Rect& show, double top, double bottom) {
  // Where the room is tight, the gaps give way first.
  const double gap = std::clamp((bottom - top - show.height()) / 2, 0.0, kGap);
  double shift = 0;
  if (show.maxY() + gap > bottom) shift = show.maxY() + gap - bottom;
  if (field.minY() - shift < top + gap) shift = field.minY() - top - gap;
  return shift;
}

// What must show with the field: the end too where both fit the room.
Rect withEnd(const Rect& field, const std::optional<Rect>& end, double room) {
  if (!end) return field;
  const Rect both = field.unionWith(*end);
  return both.height() + 2 * kGap <= room ? both : field;
}

// What shows with the field besides the end: the control reached next from
// it, in the same list, where the two fit the room (the gaps giving way).
Rect withNext(const View& field, const ScrollView& scroll, const Rect& show, double room) {
  auto& pairs = ruleState().nextOf;
  std::erase_if(pairs, [](const auto& pair) { return pair.first.expired(); });
  for (const auto& [weakField, weakNext] : pairs) {
    if (weakField.lock().get() != &field) continue;
    auto next = weakNext.lock();
    if (!next || !next->isDescendantOf(&scroll) || !next->isVisibleOnScreen()) return show;
    const Rect both = show.unionWith(frameOnScreen(*next));
    return both.height() <= room ? both : show;
  }
  return show;
}

// The height of the section title a list pins at its top over the field's
// rows (0 outside such a list).
double pinnedTitleOver(const ScrollView& scroll, const View& field) {
  const auto* table = dynamic_cast<const platform::ui::TableView*>(&scroll);
  if (!table || table->style() != platform::ui::TableViewStyle::Plain) return 0;
  const double y = field.convertRect(field.bounds(), &scroll).midY();
  for (int s = 0; s < table->numberOfSections(); ++s)
    if (const Rect section = table->rectForSection(s); y >= section.minY() && y < section.maxY())
      return table->rectForHeaderInSection(s).height();
  return 0;
}

// The foot of the navigation bar over the list's screen (a list that is the
// screen's view reaches up under it), or no place where no bar shows.
double barFootOver(View& scroll) {
  View* root = screenRootOf(scroll);
  auto stack = root ? root->viewController()->navigationController() : nullptr;
  if (!stack || stack->navigationBar()->isHidden()) return -INFINITY;
  return frameOnScreen(*stack->navigationBar()).maxY();
}

// The view's frame as it stood before the keys came.
Rect restFrameOf(const View& view) {
  const MovedView* record = movedRecord(view);
  return record ? record->frame : view.frame();
}

// Gives the view the height from where it stood before the keys came.
void resizeFromRest(View& view, double height) {
  MovedView* record = movedRecord(view);
  if (!record) {
    if (std::abs(height - view.frame().height()) < 0.5) return;
    ruleState().moved.push_back({sharedOf(view), view.frame(), view.frame()});
    record = &ruleState().moved.back();
  }
  Rect frame = record->frame;
  frame.size.height = std::max(0.0, height);
  view.setFrame(frame);
  record->given = view.frame();
}

// The list ends at the keys (or at the end standing on them): what lies
// below in it is out of sight as any row scrolled away, and the list
// scrolls the field into sight.
void keepInScroll(View& field, ScrollView& scroll, View* end, double keys) {
  roomOf(scroll);
  // A control ending the form below the list stands on the keys.
  double bottom = keys;
  const Rect rest = restFrameOf(scroll);
  const Rect listAt = frameOnScreen(scroll);
  const double restBottom = listAt.minY() + rest.height();
  if (end && !end->isDescendantOf(&scroll)) {
    const double endRest = frameOnScreen(*end).maxY() + raisedBy(*end);
    moveFromRest(*end, -std::max(0.0, endRest + kGap - keys));
    if (auto* parent = end->superviewPtr()) parent->bringSubviewToFront(sharedOf(*end));
    const Rect at = frameOnScreen(*end);
    if (at.minX() < listAt.maxX() && at.maxX() > listAt.minX() && at.minY() < restBottom) {
      // The gap gives way where the list's content then ends above the end
      // rather than losing its last row's foot under the list's edge.
      const double contentEnd =
          listAt.minY() - scroll.contentOffset().y + scroll.contentSize().height;
      double listEnd = at.minY() - kGap;
      if (contentEnd > listEnd && contentEnd <= at.minY()) listEnd = contentEnd;
      bottom = std::min(bottom, listEnd);
    }
    end = nullptr;
  }
  resizeFromRest(scroll, std::min(rest.height(), bottom - listAt.minY()));
  // What the bar covers of a list reaching under it is no room.
  const double top = std::max(listAt.minY(), barFootOver(scroll)) + pinnedTitleOver(scroll, field);
  bottom = std::min(bottom, restBottom);
  if (bottom - top <= 0) return;
  const Rect at = frameOnScreen(field);
  std::optional<Rect> endAt;
  if (end) endAt = frameOnScreen(*end);
  const Rect show = withNext(field, scroll, withEnd(at, endAt, bottom - top), bottom - top);
  const double shift = shiftToShow(at, show, top, bottom);
  Point offset = scroll.contentOffset();
  offset.y += shift;
  scroll.setContentOffset(scroll.clampedOffset(offset));
}

RisenForm* risenRecord(const View& view) {
  for (auto& risen : ruleState().risen)
    if (risen.view.lock().get() == &view) return &risen;
  return nullptr;
}

// How far the form's content has risen inside it.
double risenBy(const View& root) {
  const RisenForm* record = risenRecord(root);
  return record ? root.bounds().y() - record->bounds.y() : 0;
}

// The form's content rises by lift inside the form, which clips it at its
// top edge: what rises past it goes out of sight, never under the bar.
void riseForm(View& root, double lift) {
  RisenForm* record = risenRecord(root);
  if (!record) {
    if (lift < 0.5) return;
    ruleState().risen.push_back({sharedOf(root), root.bounds(), root.clipsToBounds()});
    record = &ruleState().risen.back();
  }
  root.setClipsToBounds(true);
  Rect bounds = record->bounds;
  bounds.origin.y += lift;
  root.setBounds(bounds);
}

// Where a form stands while its end stands on the keys, measured as it
// stood before the keys came.
struct EndOnKeys {
  Rect field;   // the field being edited
  Rect end;     // the end where it stood
  double top;   // the end's top on the keys
  double keys;  // the keys' top
  double rootTop;
  double risen;  // how far the form had risen already
};

// How far the form rises with its end on the keys: the field stands the
// gap above the end, and each part of the form from the field down to the
// keys clears the end (what showed above the keys shows above the end, not
// under it); a part the form's top edge would cut goes wholly out of sight
// rather than showing half of its text.
double liftUnderEnd(const View& field, View& root, const View& end, const EndOnKeys& at) {
  const double most = std::max(0.0, at.field.minY() - at.rootTop);
  double lift = at.field.maxY() + kGap - at.top;
  std::vector<Rect> parts;
  for (const auto& sub : root.subviews()) {
    if (!sub->showsItself() || sub.get() == &end || end.isDescendantOf(sub.get()) ||
        field.isDescendantOf(sub.get()))
      continue;
    const Rect part = frameOnScreen(*sub).offsetBy(0, at.risen);
    parts.push_back(part);
    const bool belowTheField = part.minY() >= at.field.minY() - 0.5;
    const bool aboveTheKeys = part.minY() < at.keys - 0.5;
    const bool acrossTheEnd = part.maxX() > at.end.minX() && part.minX() < at.end.maxX();
    if (belowTheField && aboveTheKeys && acrossTheEnd) lift = std::max(lift, part.maxY() - at.top);
  }
  lift = std::clamp(lift, 0.0, most);
  for (bool moved = true; moved;) {
    moved = false;
    const double edge = at.rootTop + lift;
    for (const Rect& part : parts)
      if (part.minY() < edge - 0.5 && part.maxY() > edge + 0.5 &&
          part.maxY() - at.rootTop <= most) {
        lift = part.maxY() - at.rootTop;
        moved = true;
        break;
      }
  }
  return lift;
}

void liftForm(View& field, View& root, View* end, double keys) {
  // Measured where the form stood before the keys came.
  const double risen = risenBy(root);
  const Rect at = frameOnScreen(field).offsetBy(0, risen);
  const double rootTop = frameOnScreen(root).minY();
  const double most = std::max(0.0, at.minY() - rootTop);
  std::optional<Rect> endAt;
  if (end) endAt = frameOnScreen(*end).offsetBy(0, risen + raisedBy(*end));
  const double room = keys - rootTop;
  if (!endAt || endAt->maxY() + kGap <= keys) {
    if (end) moveFromRest(*end, 0);
    riseForm(root, std::clamp(at.maxY() + kGap - keys, 0.0, most));
    return;
  }
  const Rect both = at.unionWith(*endAt);
  if (both.height() <= room) {
    // Both fit, with what gap the room leaves.
    moveFromRest(*end, 0);
    const double gap = std::min(kGap, (room - both.height()) / 2);
    riseForm(root, std::clamp(both.maxY() + gap - keys, 0.0, most));
    return;
  }
  // The field and the end do not both fit: the end stands on the keys and
  // the form rises only as far as it needs to (not at all where nothing
  // lies under the end), never past the form's top edge.
  const double endTop = keys - kGap - endAt->height();
  const double lift = liftUnderEnd(field, root, *end, {at, *endAt, endTop, keys, rootTop, risen});
  riseForm(root, lift);
  moveFromRest(*end, endTop - endAt->minY() + lift);
}

// Whether the screen of the form has left (it is sliding out while the keys
// go): nothing of it moves any more. Screens are watched from their first
// arrangement until the keys go.
bool hasLeft(const View* root) {
  if (!root || !root->viewControllerPtr()) return false;
  auto screen = root->viewController();
  auto& state = ruleState();
  for (const auto& gone : state.departed)
    if (gone.lock() == screen) return true;
  // Whether it stands in a container (a stack) as the keys come: the same
  // screen may be shown on its own one time and pushed on a stack another.
  const bool stacked = screen->parentViewController() != nullptr;
  const auto entry = std::find_if(state.watched.begin(), state.watched.end(),
                                  [&](const auto& entry) { return entry.first.lock() == screen; });
  if (entry != state.watched.end()) {
    entry->second = stacked;
    return false;
  }
  state.watched.emplace_back(screen, stacked);
  screen->addDepartureObserver([weak = std::weak_ptr<platform::ui::ViewController>(screen)] {
    // Left once the keys have gone, it is at rest: shown again, it is
    // arranged as any screen.
    if (Keyboard::shared().isVisible()) ruleState().departed.push_back(weak);
  });
  return false;
}

// The navigation bar the view lies in (a search field opened in a bar).
bool inABar(const View& view) {
  for (const View* a = view.superviewPtr(); a; a = a->superviewPtr())
    if (dynamic_cast<const platform::ui::NavigationBar*>(a)) return true;
  return false;
}

// The lists of the view's tree, not those inside another list.
void collectLists(View& view, std::vector<ScrollView*>& lists) {
  for (const auto& sub : view.subviews()) {
    auto* list = dynamic_cast<ScrollView*>(sub.get());
    if (list && !dynamic_cast<platform::ui::TextView*>(list)) {
      lists.push_back(list);
      continue;
    }
    collectLists(*sub, lists);
  }
}

// A field in a bar searches the screen under it: that screen's lists (a
// hidden one too, which shows the results as they come) end at the keys,
// so that every row of them can be scrolled into sight above the keys, and
// stay where the person scrolls them once the keys go. A stack's bar lies
// over its top screen; a bar a screen stands itself, in its own view.
void keepListsAboveKeys(View& root, double keys) {
  auto* stack = dynamic_cast<platform::ui::NavigationController*>(root.viewControllerPtr());
  auto screen = stack ? stack->topViewController() : root.viewController();
  if (!screen || !screen->isViewLoaded()) return;
  std::vector<ScrollView*> lists;
  collectLists(*screen->view(), lists);
  for (ScrollView* list : lists) {
    const double top = frameOnScreen(*list).minY();
    const double height = restFrameOf(*list).height();
    if (top + height <= keys) continue;
    roomOf(*list).kept = true;
    resizeFromRest(*list, keys - top);
  }
}

void arrange() {
  auto& keyboard = Keyboard::shared();
  if (!keyboard.isVisible() || keyboard.coveredHeight() <= 0) return;
  auto* field = dynamic_cast<View*>(keyboard.currentInput());
  if (!field || !field->windowPtr()) return;
  View* root = screenRootOf(*field);
  if (hasLeft(root)) return;
  const double keys = keysTop();
  const Rect at = frameOnScreen(*field);
  if (root && inABar(*field)) return keepListsAboveKeys(*root, keys);
  auto end = endOf(*field, root, at);
  if (ScrollView* scroll = nearestScrollOf(*field, root)) {
    keepInScroll(*field, *scroll, end.get(), keys);
  } else if (root) {
    liftForm(*field, *root, end.get(), keys);
  }
}

// Whether the view is one of a screen that has left: the keys going is no
// reason to touch it.
bool ofADepartedScreen(View& view) {
  View* root = screenRootOf(view);
  if (!root) return false;
  auto screen = root->viewController();
  if (!screen) return false;
  // Taken off the stack it stood in when the keys came: popped (its
  // departure may be told only after its field has ended editing).
  for (const auto& [weak, stacked] : ruleState().watched)
    if (stacked && weak.lock() == screen && !screen->parentViewController() &&
        !screen->presentingViewController())
      return true;
  // Shown over another screen and no longer in sight: being dismissed (its
  // departure is told only once it has slid out).
  if (screen->presentingViewController() && !screen->isViewAppeared()) return true;
  return std::any_of(ruleState().departed.begin(), ruleState().departed.end(),
                     [&](const auto& weak) { return weak.lock() == screen; });
}

// What the rule moved, to be put back: each view where it stood before the
// keys came (unless its screen has placed it itself since), each risen form,
// and each list where the person had scrolled it.
struct PutBack {
  std::vector<MovedView> moved;
  std::vector<RisenForm> risen;
  std::vector<ScrollRoom> scrolls;

  void run() const {
    for (const auto& record : moved)
      if (auto view = record.view.lock(); view && view->frame() == record.given)
        view->setFrame(record.frame);
    for (const auto& record : risen)
      if (auto view = record.view.lock()) {
        view->setBounds(record.bounds);
        view->setClipsToBounds(record.clips);
      }
    // The lists go back where the person had scrolled them, and come to rest
    // within their bounds once every screen has put its own views back (a
    // list's bounds decide where it may rest).
    std::vector<std::weak_ptr<ScrollView>> lists;
    for (const auto& room : scrolls)
      if (auto scroll = room.scroll.lock()) {
        if (!room.kept) scroll->setContentOffset(room.offset);
        lists.push_back(scroll);
      }
    platform::RunLoop::main().post([lists = std::move(lists)] {
      for (const auto& weak : lists) {
        auto scroll = weak.lock();
        if (!scroll) continue;
        // One within its bounds is left alone: a list the screen has set
        // scrolling meanwhile goes on.
        const Point at = scroll->contentOffset();
        if (scroll->clampedOffset(at) != at) scroll->setContentOffset(scroll->clampedOffset(at));
      }
    });
  }
};

// How long a screen that has left takes to slide out of sight.
constexpr double kLeaving = std::max(platform::ui::NavigationController::kTransitionDuration,
                                     platform::ui::ViewController::kModalTransitionDuration);

void restore() {
  auto& state = ruleState();
  // A screen that has left slides out as it stood with the keys up; its
  // views go back once it is out of sight, so that it comes back at rest.
  PutBack now, later;
  auto departing = [](const auto& weak) {
    auto view = weak.lock();
    return view && ofADepartedScreen(*view);
  };
  for (const auto& record : state.moved)
    (departing(record.view) ? later : now).moved.push_back(record);
  for (const auto& record : state.risen)
    (departing(record.view) ? later : now).risen.push_back(record);
  for (const auto& room : state.scrolls)
    (departing(room.scroll) ? later : now).scrolls.push_back(room);
  now.run();
  platform::RunLoop::main().postAfter(kLeaving, [later = std::move(later)] { later.run(); });
  state.scrolls.clear();
  state.moved.clear();
  state.risen.clear();
  state.departed.clear();
  std::erase_if(state.watched, [](const auto& entry) { return entry.first.expired(); });
}

void arrangeNext() {
  platform::RunLoop::main().post([] { arrange(); });
}
}  // namespace

namespace kit {

void installFieldInSightRule() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(ruleToken());
  center.addObserver(ruleToken(), platform::ui::kKeyboardWillShowNotification,
                     [](const platform::Notification&) { arrangeNext(); });
  center.addObserver(ruleToken(), platform::ui::kKeyboardDidShowNotification,
                     [](const platform::Notification&) { arrangeNext(); });
  center.addObserver(ruleToken(), platform::ui::kKeyboardWillHideNotification,
                     [](const platform::Notification&) { restore(); });
}

void markFormEnd(const std::shared_ptr<platform::ui::View>& control) {
  if (control) ruleState().ends.push_back(control);
}

void showWithField(const std::shared_ptr<platform::ui::View>& field,
                   const std::shared_ptr<platform::ui::View>& next) {
  if (field && next) ruleState().nextOf.emplace_back(field, next);
}

void keepEditedFieldInSight() {
  arrange();
}

}  // namespace kit
