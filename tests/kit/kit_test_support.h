#pragma once

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/app_paths.h"
#include "platform/render/renderer.h"
#include "platform/ui/testing/ui_test.h"

namespace kittest {

// Writes a picture into the test's data folder, and also into the folder
// named by AGENT_SNAPSHOT_DIR when set, for a person to look at.
inline bool keepSnapshot(const platform::ui::Image& image, const std::string& name) {
  const bool ok = image.writePng(platform::AppPaths::shared().dataDir() / name);
  if (const char* dir = std::getenv("AGENT_SNAPSHOT_DIR")) {
    std::filesystem::create_directories(dir);
    image.writePng(std::filesystem::path(dir) / name);
  }
  return ok;
}

// Colours equal to within one step of 8 bits (pictures hold 8-bit colours).
inline ::testing::AssertionResult sameColour(const platform::ui::Color& a,
                                             const platform::ui::Color& b) {
  const double tolerance = 1.0 / 255 + 1e-9;
  if (std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
      std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a.hex() << " is not " << b.hex();
}

// Sets the process's time zone for a scope (a POSIX TZ text such as
// "UTC0" or "CST-8") and puts the previous one back.
class TimeZoneScope {
 public:
  explicit TimeZoneScope(const char* tz) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~TimeZoneScope() {
    if (previous_)
      setenv("TZ", previous_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  TimeZoneScope(const TimeZoneScope&) = delete;
  TimeZoneScope& operator=(const TimeZoneScope&) = delete;

 private:
  std::optional<std::string> previous_;
};

// Seconds since 1970 of a UTC date and time.
inline double utcSeconds(int year, int month, int day, int hour = 0, int minute = 0) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  return static_cast<double>(timegm(&tm));
}

// A screen whose view holds what a test puts on it.
class HostScreen : public platform::ui::ViewController {
 public:
  void viewDidLoad() override { view()->setBackgroundColor(platform::ui::Color::whiteColor()); }
};

// An application delegate whose window is the test's window (where the kit
// lays its pop-ups).
class WindowDelegate : public platform::ui::ApplicationDelegate {
 public:
  explicit WindowDelegate(platform::ui::WindowPtr window) : window_(std::move(window)) {}
  std::shared_ptr<platform::ui::Window> window() const override { return window_; }

 private:
  platform::ui::WindowPtr window_;
};

}  // namespace kittest
