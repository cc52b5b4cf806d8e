/*
 * Answers questions about the screen and the system from the shared settings, so a changed setting
 * shows at the next call. The numbers are worked out per call, and nothing is cached here.
 */
#include "platform/ui/screen.h"

#include <cstdlib>

#include "platform/foundation/settings.h"
#include "platform/ui/application.h"

namespace platform::ui {

Screen& Screen::main() {
  static Screen* screen = new Screen;  // made on first use, never destroyed
  return *screen;
}

Rect Screen::bounds() const {
  auto& s = Settings::shared();
  return {0, 0, s.number(setting::kScreenWidth, 320), s.number(setting::kScreenHeight, 568)};
}

double Screen::scale() const {
  const double v = Settings::shared().number(setting::kScreenScale, 2);
  // A scale of zero or less falls back to 1.
  return v > 0 ? v : 1;
}

Rect Screen::applicationFrame() const {
  Rect r = bounds();
  if (Application::shared().isStatusBarHidden()) return r;
  // With the default 320 x 568 screen this gives y 20 and height 548.
  return {0, kStatusBarHeight, r.width(), r.height() - kStatusBarHeight};
}

Device& Device::current() {
  static Device* device = new Device;  // made on first use, never destroyed
  return *device;
}

std::string Device::systemVersion() const {
  return Settings::shared().text(setting::kSystemVersion);
}

double Device::systemVersionNumber() const {
  const std::string v = systemVersion();
  const auto first = v.find('.');
  // In "7.1.2" the second dot is at index 3, so "7.1" is parsed; with fewer than two dots the
  // whole text is.
  const auto second = first == std::string::npos ? std::string::npos : v.find('.', first + 1);
  return std::strtod(v.substr(0, second).c_str(), nullptr);
}

int Device::systemMajorVersion() const {
  return std::atoi(systemVersion().c_str());
}

}  // namespace platform::ui
