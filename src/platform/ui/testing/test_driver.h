#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui.h"

namespace platform::ui {

// Puts the user interface back to its starting state for a test case: the
// application object forgets its windows, delegate, alerts and touches, its
// desktop takes web and mail addresses without opening anything, and
// animations are enabled. UI test fixtures call it in SetUp().
void resetUiForTest();

// Drives the application's visible windows the way a person would: finds
// what is on screen, taps it through hit-testing, reads the texts, alerts
// and the top screen's title, and dumps the view tree for a failing test's
// message. Finders look at visible views only (not hidden, not transparent,
// in a visible window), front window first, each window's tree in order.
class TestDriver {
 public:
  // ---- Finding (null when nothing matches)
  ViewPtr findByText(std::string_view text) const;
  ViewPtr findByTextContaining(std::string_view part) const;
  ViewPtr findByTag(int64_t tag) const;
  // By outlet name, or else by restoration identifier.
  ViewPtr findByOutlet(std::string_view name) const;
  std::vector<ViewPtr> findAll(const std::function<bool(const View&)>& predicate) const;
  ViewPtr findFirst(const std::function<bool(const View&)>& predicate) const;
  template <class T>
  std::shared_ptr<T> find(const std::function<bool(const T&)>& predicate = {}) const {
    return std::dynamic_pointer_cast<T>(findFirst([&](const View& v) {
      auto* t = dynamic_cast<const T*>(&v);
      return t && (!predicate || predicate(*t));
    }));
  }
  template <class T>
  std::vector<std::shared_ptr<T>> findAllOf() const {
    std::vector<std::shared_ptr<T>> out;
    for (auto& v : findAll([](const View& v) { return dynamic_cast<const T*>(&v) != nullptr; }))
      out.push_back(std::dynamic_pointer_cast<T>(v));
    return out;
  }

  // ---- Acting. A tap puts a finger down and lifts it at the middle of the
  // view's visible part, delivered through hit-testing as a real touch, then
  // runs what is due on the run loop. True when the finger landed on the
  // view, inside it, or on a view that holds it (a label in a button);
  // false when something else lies on top there or the view is not on
  // screen (the touch still goes to whatever is there).
  //
  // While a screen slides in or out the application takes no touches: a
  // tap or a drag first waits, as a person does, until it takes them again
  // (the run loop's clock moves on meanwhile).
  bool tap(const ViewPtr& view);
  bool tapAt(Point screenPoint);
  // A finger put down and lifted at once, whether the application takes
  // touches now or not (the second tap of a quick double tap).
  bool touchAt(Point screenPoint);
  // Two taps `gap` seconds apart on the run loop's clock, the second without
  // waiting: whether the first landed.
  static constexpr double kDoubleTapGap = 0.15;
  bool doubleTapAt(Point screenPoint, double gap = kDoubleTapGap);
  // At the middle of the view's visible part; false when it is not on screen.
  bool doubleTap(const ViewPtr& view, double gap = kDoubleTapGap);
  // Runs the loop until the application takes touches again (a slide has
  // ended); at once when it takes them now.
  void waitForTouches();
  bool tapText(std::string_view text);
  // Taps the link (a view with the link trait, such as a link of a page in
  // a web view) that shows the text.
  bool tapLink(std::string_view text);
  // The texts of the links on screen, in order.
  std::vector<std::string> visibleLinks() const;
  // Taps the button of that title on the front alert or action sheet.
  bool tapAlertButton(std::string_view title);

  // A finger held on the screen: moved in steps of at most kDragStep points
  // (each delivered as a touch move, with what falls due on the run loop run
  // after it), then lifted by release(). A drag that is neither released
  // nor moved on is cancelled when it goes away.
  static constexpr double kDragStep = 10;
  class Drag {
   public:
    Drag() = default;
    Drag(Drag&& other) noexcept;
    Drag& operator=(Drag&& other) noexcept;
    ~Drag();
    // False when the finger landed on nothing.
    bool isDown() const { return down_; }
    Point location() const { return at_; }
    void moveBy(double dx, double dy);
    void moveTo(Point screenPoint);
    void release();

   private:
    friend class TestDriver;
    Point at_;
    bool down_ = false;
  };
  // Puts a finger down in the middle of the view's visible part.
  Drag beginDrag(const ViewPtr& view);
  Drag beginDragAt(Point screenPoint);
  // Down, moved by (dx, dy), up: a scroll view under the finger moves its
  // content with it, so its offset changes by (-dx, -dy) (a drag of 10
  // points or less does not scroll). Runs what falls due, not the settling
  // afterwards (wait() or settle() for that).
  void drag(const ViewPtr& view, double dx, double dy);
  // A two-finger pinch on a scroll view, spreading the fingers to `scale`
  // times their distance (below 1 pinches in), about its visible middle.
  void pinch(const std::shared_ptr<ScrollView>& scrollView, double scale);
  // ---- Typing, as a person types on the keyboard: character by character
  // into the first responder, each through its delegate's should-change.
  // False when no text input is the first responder.
  bool typeText(std::string_view text);
  // Taps the field (or text view) first, so that it becomes the first
  // responder the way a person's tap makes it; false when it did not.
  bool typeInto(const ViewPtr& input, std::string_view text);
  // The return key (a text field's should-return; a new line in a text
  // view).
  bool pressReturn();
  bool deleteBackward(int times = 1);
  // Taps a key of the on-screen keyboard by its title ("5", "q", "完成",
  // KeyboardView::kDeleteKey); false when the keyboard is not up or has no
  // such key.
  bool tapKey(std::string_view title);

  // ---- Pickers, turned wheel by wheel as a person turns them (each wheel
  // that moves sends its own value-changed event or delegate call).
  void pickDate(const std::shared_ptr<DatePicker>& picker, int year, int month, int day);
  void pickTime(const std::shared_ptr<DatePicker>& picker, int hour, int minute);
  void pickRow(const std::shared_ptr<PickerView>& picker, int component, int row);

  // Moves the run loop's virtual clock forward (animations end, delays run).
  void wait(double seconds);
  // Long enough for any transition or animation of the kit to end.
  void settle() { wait(1.0); }

  // ---- Reading
  // The texts on screen (labels, button titles) in drawing order.
  std::vector<std::string> visibleTexts() const;
  bool isShowingText(std::string_view text) const { return findByText(text) != nullptr; }
  // Alerts up, the front one last.
  std::vector<std::shared_ptr<AlertView>> alerts() const;
  std::shared_ptr<AlertView> frontAlert() const;
  std::shared_ptr<ActionSheet> frontActionSheet() const;
  // The screen a person looks at: presented screens over their presenters,
  // the top of navigation stacks, and screens whose views lie in front.
  std::shared_ptr<ViewController> topScreen() const;
  std::string topScreenTitle() const;

  // The visible windows' trees, indented, one view a line.
  std::string dump() const;
  static std::string dumpTree(const View& root);
  static std::string describe(const View& view);
};

}  // namespace platform::ui
