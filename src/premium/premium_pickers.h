#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace platform::ui {
class NavigationController;
class ViewController;
}  // namespace platform::ui

// Pushes a screen of another area (the customer book's pickers) by its
// class name; null when no such screen is registered.
std::shared_ptr<platform::ui::ViewController> pushRegisteredScreen(
    const std::shared_ptr<platform::ui::NavigationController>& stack, const std::string& className,
    const nlohmann::json& settings = nlohmann::json::object(), bool animated = true);
