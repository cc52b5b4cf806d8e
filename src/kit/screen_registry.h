#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform::ui {
class ViewController;
}

// Screens by class name. Every feature area registers its screens once at
// start-up (register<Area>Screens() in src/<area>/<area>_screens.h); a screen
// of another area, a script ("open CLASS [JSON]") or a test then opens one
// by name, with a JSON object holding what its opener would set on it.
namespace kit {

using ScreenPtr = std::shared_ptr<platform::ui::ViewController>;
// Makes a new screen from what its opener would set (an object, maybe
// empty); null when the setup cannot make one.
using ScreenMaker = std::function<ScreenPtr(const nlohmann::json& setup)>;

// Registers (or replaces) the maker of a class name.
void registerScreen(const std::string& className, ScreenMaker maker);
// A screen made with no setup: std::make_shared<T>().
template <class T>
void registerScreen(const std::string& className) {
  registerScreen(className, [](const nlohmann::json&) { return std::make_shared<T>(); });
}

bool isRegisteredScreen(const std::string& className);
// Every registered class name, sorted.
std::vector<std::string> registeredScreens();

// A new screen of the class; null (and the reason in error) when the class
// is not registered, the setup is not an object or the maker refuses it. A
// "title" text of the setup becomes the screen's title (any screen).
ScreenPtr makeScreen(const std::string& className, const nlohmann::json& setup, std::string& error);
// Makes the screen and pushes it, animated, on the navigation stack of the
// tab on show (kit::appHost()); null with the reason in error otherwise.
ScreenPtr openScreen(const std::string& className, const nlohmann::json& setup, std::string& error);

}  // namespace kit
