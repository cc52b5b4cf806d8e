#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "shell/ui_navigation_extends.h"
#include "shell/version_update_class.h"

// The More screen ("更多"), pushed by the home screen's right bar button.
// It hosts the user-started version check and keeps its result text as
// its version line. For now that is all it holds.
class MoreViewController : public UINavigationExtends, public VersionDelegate {
 public:
  // The screen as the home screen creates it (from its interface file).
  static std::shared_ptr<MoreViewController> make();

  void viewDidLoad() override;
  // The check's result: keeps "versionTitle" as the version line.
  void updateData(const nlohmann::json& info) override;
  // A user-started store version check.
  void checkVersion();

  const std::string& versionTitle() const { return versionTitle_; }

 private:
  std::string versionTitle_;
  std::shared_ptr<VersionUpdateClass> check_;
};
