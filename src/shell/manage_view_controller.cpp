/*
 * Lays the manage modules out as a grid when the view loads, and opens the one that is tapped. One
 * fixed table serves both steps: loading filters it by the session's module list and makes a tile
 * for each entry left, and a tap looks the tile's title up in the same table.
 */
#include "shell/manage_view_controller.h"

#include "kit/no_modules_note.h"
#include "kit/weak_action.h"
#include "manage/knowledge_view_controller.h"
#include "manage/my_performance_controller.h"
#include "manage/my_team_controller.h"
#include "platform/foundation/log.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

namespace {

constexpr int kManageColumns = 3;
// The header above the grid and the bars below it take 258 points.
constexpr double kTakenHeight = 258;
constexpr double kRowHeight = 100;

}  // namespace

const std::vector<ModuleTile>& ManageViewController::manageModules() {
  // Built at the first call and kept until the program ends, so the pointers that visibleModules
  // returns into it stay good.
  static const std::vector<ModuleTile> table = {
      {"佣金管理", "control_1.png", newScreen<MyPerformanceController>},
      {"我的团队", "control_2.png", newScreen<MyTeamController>},
      {"学习成长", "control_3.png", newScreen<KnowledgeViewController>},
  };
  return table;
}

void ManageViewController::viewDidLoad() {
  ParentClassViewController::viewDidLoad();
  setTitle(kTitle);
  const auto screen = platform::ui::Screen::main().bounds();
  const double width = screen.width();
  scroll_ = std::make_shared<platform::ui::ScrollView>(
      platform::ui::Rect(0, kGridTop, width, screen.height() - kTakenHeight));
  scroll_->setScrollEnabled(true);

  const auto visible = visibleModules(manageModules());
  const int count = static_cast<int>(visible.size());
  const auto metrics = ModuleGridMetrics::forWidth(width);
  const float gap = metrics.gap(width, count);
  // Rounds up so that a part-filled row still gets its height: 3 tiles make 1 row, 4 would make 2,
  // and none make 0.
  const int rows = (count + kManageColumns - 1) / kManageColumns;
  content_ =
      std::make_shared<platform::ui::View>(platform::ui::Rect(0, 0, width, rows * kRowHeight));
  scroll_->addSubview(content_);
  scroll_->setContentSize({width, rows * kRowHeight + 10});
  if (visible.empty()) kit::addNoModulesNote(*scroll_, 0);
  view()->addSubview(scroll_);

  auto action = weakAction(sharedAs<ManageViewController>(), &ManageViewController::onClick);
  for (int k = 0; k < count; ++k) {
    const int row = k / kManageColumns;
    const int column = k % kManageColumns;
    // At width 320 with three tiles, margin 16, side 57.6 and gap 57.6 put the columns at x 16,
    // 131.2 and 246.4.
    const platform::ui::Rect frame(metrics.margin + column * (metrics.side + gap),
                                   row * metrics.side + 10, metrics.side, metrics.side);
    addModuleTile(*content_, frame, *visible[k], action);
  }
}

void ManageViewController::onClick(platform::ui::Control& tile) {
  const std::string title = tileTitle(tile);
  platform::log("titleFlag:::" + title);
  pushModuleScreen(manageModules(), title, navigationController());
}
