/*
 * Maps class names to functions that make screens, and makes or opens a screen from a name and a
 * JSON setup. Opening goes through making, which looks the maker up, checks the setup and runs the
 * maker. The map is shared under one mutex, held only while the map itself is read or changed.
 */
#include "kit/screen_registry.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "kit/app_host.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"

namespace kit {

namespace {

std::mutex gMutex;

std::map<std::string, ScreenMaker>& makers() {
  // Built on first use, so a registration made during static initialisation finds a ready map.
  static std::map<std::string, ScreenMaker> registry;
  return registry;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

void registerScreen(const std::string& className, ScreenMaker maker) {
  std::lock_guard lock(gMutex);
  makers()[className] = std::move(maker);
}

bool isRegisteredScreen(const std::string& className) {
  std::lock_guard lock(gMutex);
  return makers().contains(className);
}

std::vector<std::string> registeredScreens() {
  std::lock_guard lock(gMutex);
  std::vector<std::string> names;
  for (const auto& [name, maker] : makers()) names.push_back(name);
  return names;
}

ScreenPtr makeScreen(const std::string& className, const nlohmann::json& setup,
                     std::string& error) {
  // The maker is copied out and run after the lock is released. The mutex is not recursive: a
  // maker that makes another screen, or the registeredScreens() call below, would otherwise lock
  // it twice.
  ScreenMaker maker;
  {
    std::lock_guard lock(gMutex);
    if (auto it = makers().find(className); it != makers().end()) maker = it->second;
  }
  if (!maker) {
    error = "no screen class \"" + className + "\"; registered: " + joined(registeredScreens());
    return nullptr;
  }
  if (!setup.is_object()) {
    error = "the setup of " + className + " must be a JSON object";
    return nullptr;
  }
  auto screen = maker(setup);
  if (!screen) {
    error = className + " cannot be made from " + setup.dump();
    return nullptr;
  }
  // Applied after the maker has run, so a text title here replaces one the maker set.
  if (auto it = setup.find("title"); it != setup.end() && it->is_string())
    screen->setTitle(it->get<std::string>());
  return screen;
}

ScreenPtr openScreen(const std::string& className, const nlohmann::json& setup,
                     std::string& error) {
  auto host = appHost();
  auto stack = host ? host->currentNavigationStack() : nullptr;
  if (!stack) {
    error = "no navigation stack to open " + className + " on";
    return nullptr;
  }
  // Made only once a stack is known, so no maker runs for a screen that could not be shown.
  auto screen = makeScreen(className, setup, error);
  if (screen) stack->pushViewController(screen, true);
  return screen;
}

}  // namespace kit
