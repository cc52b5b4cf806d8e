#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "kit/parent_class_view_controller.h"
#include "kit/tab_roots.h"
#include "platform/ui/control.h"
#include "platform/ui/scroll_view.h"
#include "shell/module_grid.h"

// The manage tab's root: title "管理" and one row of up to three manage
// modules, 150 points down (below the user header), built once when the
// view loads. A tile pushes its screen on the manage tab's stack.
class ManageViewController : public ParentClassViewController, public TabRootScreen {
 public:
  static constexpr const char* kTitle = "管理";
  static constexpr double kGridTop = 150;

  std::string_view tabRootClassName() const override { return "ManageViewController"; }

  void viewDidLoad() override;
  void onClick(platform::ui::Control& tile);

  static const std::vector<ModuleTile>& manageModules();

  // The grid's scroll view and its content view.
  const std::shared_ptr<platform::ui::ScrollView>& gridScrollView() const { return scroll_; }
  const std::shared_ptr<platform::ui::View>& gridContent() const { return content_; }

 private:
  std::shared_ptr<platform::ui::ScrollView> scroll_;
  std::shared_ptr<platform::ui::View> content_;
};
