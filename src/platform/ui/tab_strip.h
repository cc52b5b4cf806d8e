#pragma once

namespace platform::ui {

// A row of tabs of which one is current (a screen's tab strip, the tab bar):
// a desktop person moves along it with Left and Right once they have clicked
// it, and with a sideways wheel over it. A view adopts it.
class TabStrip {
 public:
  virtual ~TabStrip() = default;
  virtual int tabCount() const = 0;
  // The current tab, from 0; -1 when none is.
  virtual int currentTab() const = 0;
  // Makes tab `index` (from 0) current, as a tap on it does.
  virtual void chooseTab(int index) = 0;
};

}  // namespace platform::ui
