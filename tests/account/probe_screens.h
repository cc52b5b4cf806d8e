#pragma once

// Stand-ins for other areas' screens that the account screens open by class
// name: each records the class it was opened as and what its opener set.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kit/screen_registry.h"
#include "kit/ui_navigation_extends.h"

namespace accounttest {

class ProbeScreen : public UINavigationExtends {
 public:
  std::string className;
  nlohmann::json setup;
};

// Registers a probe under each name the registry lacks.
inline void registerProbes(const std::vector<std::string>& classNames) {
  for (const auto& name : classNames) {
    if (kit::isRegisteredScreen(name)) continue;
    kit::registerScreen(name, [name](const nlohmann::json& setup) {
      auto probe = std::make_shared<ProbeScreen>();
      probe->className = name;
      probe->setup = setup;
      return probe;
    });
  }
}

}  // namespace accounttest
