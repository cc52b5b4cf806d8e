#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kit/ui_navigation_extends.h"

// A plain screen titled with a view class's name that holds one view of
// that class showing a picture of the resources: how a script opens the
// picture views that no screen uses.
class PictureViewScreen : public UINavigationExtends {
 public:
  using ViewMaker = std::function<platform::ui::ViewPtr(const platform::ui::Rect& area)>;

  PictureViewScreen(std::string className, ViewMaker maker)
      : className_(std::move(className)), maker_(std::move(maker)) {}
  void viewDidLoad() override;

  const platform::ui::ViewPtr& shown() const { return shown_; }

 private:
  std::string className_;
  ViewMaker maker_;
  platform::ui::ViewPtr shown_;
};
