#pragma once

#include <map>

#include "platform/ui/geometry.h"

namespace platform::ui {
class ScrollView;
}  // namespace platform::ui

namespace kit {

// The place-keeping part of the kit's list engine: one scroll view that
// shows one of a screen's lists at a time (its tabs) keeps where the person
// left each of them, and lists begun again (a new category) show their
// first row.
class ListPlaces {
 public:
  // The scroll view now shows the list `key`, reloaded: where the list it
  // showed until now was left is kept for it, and this one comes back where
  // the person left it (within its bounds), or at its top the first time.
  void show(platform::ui::ScrollView& scroll, int key);
  // The lists begin again: no place is kept and the scroll view stands at
  // its top, the first row in sight.
  void restart(platform::ui::ScrollView& scroll);
  int shown() const { return shown_; }

 private:
  std::map<int, platform::ui::Point> kept_;
  int shown_ = 0;
};

}  // namespace kit
