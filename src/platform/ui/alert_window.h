#pragma once

#include <vector>

#include "platform/ui/window.h"

namespace platform::ui {

// The window above the application's windows that holds alerts and action
// sheets, over a dimmed backdrop that swallows touches. Several panels may
// be up at once: the last one shown is in front and the others wait hidden
// behind it until it goes.
class AlertWindow : public Window {
 public:
  enum class Placement { Center, Bottom };

  AlertWindow();

  void present(const ViewPtr& panel, Placement placement);
  // Takes panel away; the window hides when none is left.
  void dismiss(const View* panel);
  void dismissAll();
  // The panels up, the front one last.
  std::vector<ViewPtr> panels() const;
  ViewPtr frontPanel() const;
  // The front panel is modal: Escape cancels it where it can be cancelled
  // and goes no further in either case (true while a panel is up).
  bool accessibilityPerformEscape() override;

  void layoutSubviews() override;

 private:
  struct Entry {
    ViewPtr panel;
    Placement placement;
  };
  void update();
  ViewPtr backdrop_;
  std::vector<Entry> entries_;
};

}  // namespace platform::ui
