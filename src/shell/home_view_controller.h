#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "kit/parent_class_view_controller.h"
#include "kit/tab_roots.h"
#include "kit/version_update_class.h"
#include "platform/ui/control.h"
#include "platform/ui/scroll_view.h"
#include "shell/module_grid.h"

// The home tab's root: title "苇澜人寿", a right bar button to the More
// screen, the silent store version check when the view loads, and the grid
// of up to six home modules (rows of three) built anew at every
// "Login_Success" from the session's module list. A tile pushes its screen
// on the home tab's stack.
class HomeViewController : public ParentClassViewController,
                           public TabRootScreen,
                           public VersionDelegate {
 public:
  static constexpr const char* kTitle = "苇澜人寿";
  // The top panel: it keeps the grid clear of the 150-point user header.
  static constexpr double kTopPanelHeight = 150;
  static constexpr double kRowHeight = 100;

  ~HomeViewController() override;
  std::string_view tabRootClassName() const override { return "HomeViewController"; }

  void viewDidLoad() override;
  // Builds the module grid anew.
  void drawFace();
  // "Login_Success".
  void loginSuccess();
  // Opens the screen of the tapped tile.
  void onclick(platform::ui::Control& tile);
  // Pushes the More screen.
  void onMoreBtn(platform::ui::Control& sender);

  // The home modules in display order.
  static const std::vector<ModuleTile>& homeModules();

  const std::shared_ptr<platform::ui::ScrollView>& scroObj() const { return scroObj_; }
  const std::shared_ptr<platform::ui::View>& scrollview() const { return scrollview_; }
  const std::shared_ptr<platform::ui::View>& topPanel() const { return topPanel_; }
  const std::shared_ptr<VersionUpdateClass>& veresionObj() const { return veresionObj_; }

 private:
  std::shared_ptr<platform::ui::ScrollView> scroObj_;
  std::shared_ptr<platform::ui::View> scrollview_;
  std::shared_ptr<platform::ui::View> topPanel_;
  std::shared_ptr<VersionUpdateClass> veresionObj_;
};
