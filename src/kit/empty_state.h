#pragma once

// What says a screen's list or page holds nothing ("暂无数据", "未获取到数据",
// the no-data picture) is true only once an answer said so: one rule every
// screen gets by being one.
#include <memory>
#include <vector>

namespace platform::ui {
class View;
class ViewController;
}  // namespace platform::ui

namespace kit {

// The empty states of one screen, kept with it and reached by
// kit::emptyStates(screen). A screen says which of its empty states its
// answers leave true (show); the kit shows one only while that holds, the
// screen has had the outcome of what it asked for, and no request for its
// content is out: never before the first answer, never under the wait for
// the next one. The road to the server tells it of each request that loads
// the screen's content (one with an overlay, or one the screen is made
// of): asked when it goes, answered when it ends with an outcome the person
// is told of (an answer, or a refusal or failure said in an alert or the
// failure state, which lies in front), and ended when it ends in any way
// (cancelled too, which is no outcome).
class EmptyStates {
 public:
  explicit EmptyStates(platform::ui::ViewController&) {}
  EmptyStates(const EmptyStates&) = delete;
  EmptyStates& operator=(const EmptyStates&) = delete;

  // The view says there is nothing when shown is true (what the last
  // answer left); it shows once the rule above lets it. The view is marked
  // as an empty state for the screen check.
  void show(const std::shared_ptr<platform::ui::View>& view, bool shown);
  // Whether the screen said so of the view (whether or not it shows yet).
  bool said(const platform::ui::View& view) const;

  // The road to the server: a request for the content went out; it came
  // to an outcome (before the screen hears of it); it ended (any way,
  // cancelled too).
  void asked();
  void answered();
  void ended();
  // Whether an empty state may show now: no request for the content is
  // out, and one has been answered if any was asked.
  bool mayShow() const { return out_ == 0 && (!asked_ || answered_); }

 private:
  void apply();

  struct Said {
    std::weak_ptr<platform::ui::View> view;
    bool shown = false;
  };
  std::vector<Said> said_;
  int out_ = 0;
  bool asked_ = false;
  bool answered_ = false;
};

// The screen's empty states, made with the screen on first use.
EmptyStates& emptyStates(platform::ui::ViewController& screen);
// What the screen's base classes' showNoData do: says the view of screen
// shows (in front of what the screen holds, once the rule lets it) or not.
void showEmptyState(platform::ui::ViewController& screen,
                    const std::shared_ptr<platform::ui::View>& view, bool shown);
// The empty states of the screen the view lies on; null on none.
EmptyStates* emptyStatesAround(const platform::ui::View& view);

}  // namespace kit
