#pragma once

namespace platform::ui {

// A pop-up that Return answers on the desktop: while it shows, Return
// presses its default button, as Escape presses its cancel. A view or the
// screen of a view adopts it.
class ReturnKeyTarget {
 public:
  virtual ~ReturnKeyTarget() = default;
  // Presses the default button and answers true; false when there is none
  // to press now.
  virtual bool performReturnKey() = 0;
};

}  // namespace platform::ui
