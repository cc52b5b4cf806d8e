#pragma once

#include <string>

#include "platform/ui/geometry.h"

namespace platform::ui {

// The device's screen; its size and scale are settings (kScreenWidth,
// kScreenHeight, kScreenScale: 320 x 568 points at 2 pixels per point unless
// told otherwise), read afresh on every call.
class Screen {
 public:
  static Screen& main();

  Rect bounds() const;
  double scale() const;
  // The bounds less the status bar while it is shown.
  Rect applicationFrame() const;
  static constexpr double kStatusBarHeight = 20;
};

// The device's system, as the screens branch on it (6.x, 7.x, 8.0): the
// setting kSystemVersion.
class Device {
 public:
  static Device& current();

  std::string systemVersion() const;
  // The leading number and its first fraction ("7.1.2" -> 7.1).
  double systemVersionNumber() const;
  int systemMajorVersion() const;
  // True for 7.0 and later: bars lie over the content and the navigation bar
  // reaches under the status bar.
  bool hasFlatBars() const { return systemMajorVersion() >= 7; }
};

}  // namespace platform::ui
