// In the desktop window the pointer over a row shows what a click on it does:
// a hand over rows that open something, an arrow over rows that are only read.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/host_input.h"
#include "platform/render/pointer_shape.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"
#include "registered_screen_test.h"

namespace {

using platform::render::PointerShape;
namespace ui = platform::ui;

// Whether a hit lands on the row itself: in its cell, not in a control or a
// tappable view inside it.
bool overRowItself(ui::ViewPtr hit, const ui::ViewPtr& cell) {
  for (; hit; hit = hit->superview()) {
    if (hit == cell) return true;
    if (std::dynamic_pointer_cast<ui::Control>(hit) || !hit->gestureRecognizers().empty())
      return false;
  }
  return false;
}

// A point in the window over the cell itself, not over a control in it.
std::optional<ui::Point> overCell(const ui::TableViewCellPtr& cell) {
  if (!cell) return std::nullopt;
  const auto window = ui::Application::shared().keyWindow()->bounds();
  const auto r = cell->convertRect(cell->bounds(), nullptr);
  for (double y = 0.1; y < 1; y += 0.2)
    for (double x = 0.1; x < 1; x += 0.2) {
      const ui::Point at{r.minX() + r.width() * x, r.minY() + r.height() * y};
      if (window.contains(at) && overRowItself(ui::Application::shared().hitTest(at), cell))
        return at;
    }
  return std::nullopt;
}

class PointerOverRows : public apptest::RegisteredScreenTest {
 protected:
  // A point over the first row in sight of the named table (the first table
  // if unnamed).
  std::optional<ui::Point> firstRowOf(const std::string& table) {
    auto list = table.empty()
                    ? driver.find<ui::TableView>()
                    : std::dynamic_pointer_cast<ui::TableView>(driver.findByOutlet(table));
    if (!list) return std::nullopt;
    for (const auto& cell : list->visibleCells())
      if (auto at = overCell(cell)) return at;
    return std::nullopt;
  }
};

TEST_F(PointerOverRows, AHandOverRowsThatOpenAnArrowOverRowsThatAreRead) {
  struct Case {
    const char* screen;
    const char* table;
    PointerShape shape;
    const char* search = nullptr;  // typed into the screen's search field first
  } cases[] = {
      {"KnowledgeViewController", "", PointerShape::Hand},
      {"HuiFangResultViewController", "tableV", PointerShape::Arrow, "王芳"},
      {"BaoDanJiaoFeiViewController", "tableV", PointerShape::Arrow},
      {"DetailInsuranceController", "basicInfo", PointerShape::Arrow},
      {"QuestionViewController", "tableV", PointerShape::Arrow},
  };
  platform::render::HostInput desktop;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    auto screen = openAnswered(c.screen, openerSetupOf(c.screen));
    ASSERT_TRUE(screen);
    driver.settle();
    if (c.search) {
      auto field = std::dynamic_pointer_cast<ui::TextField>(driver.findByOutlet("searchTF"));
      ASSERT_TRUE(field);
      field->setText(c.search);
      ASSERT_TRUE(driver.tap(driver.findByOutlet("searchBtn")));
      settleRequests();
      driver.settle();
    }
    const auto row = firstRowOf(c.table);
    ASSERT_TRUE(row) << "no row in sight";
    EXPECT_EQ(desktop.pointerShapeAt(*row), c.shape);
    dismissAlerts();
    stack()->popToRootViewControllerAnimated(false);
    driver.settle();
  }
}

}  // namespace

namespace {

// On the service tab, the first row of 承保进度 opens its query screen; the
// second holds the number field and its button, and the row itself does
// nothing.
TEST_F(PointerOverRows, TheServiceTabsQueryRowIsAnArrowBesideItsField) {
  auto tab = openAnswered("PersonalSHomeViewController", nlohmann::json::object());
  ASSERT_TRUE(tab);
  ASSERT_TRUE(driver.tapText("承保进度"));
  settleRequests();
  driver.settle();
  auto table = driver.find<ui::TableView>();
  ASSERT_TRUE(table);
  std::optional<int> section;
  for (const auto& cell : table->visibleCells())
    if (auto path = table->indexPathForCell(*cell); path && path->row == 1) section = path->section;
  ASSERT_TRUE(section) << "no open section";
  platform::render::HostInput desktop;
  const auto opens = overCell(table->cellForRowAtIndexPath({*section, 0}));
  const auto query = overCell(table->cellForRowAtIndexPath({*section, 1}));
  ASSERT_TRUE(opens && query);
  EXPECT_EQ(desktop.pointerShapeAt(*opens), PointerShape::Hand);
  EXPECT_EQ(desktop.pointerShapeAt(*query), PointerShape::Arrow);
  ASSERT_TRUE(driver.tap(table->cellForRowAtIndexPath({*section, 1})));
  driver.settle();
  EXPECT_EQ(topOfStack(), tab) << "the query row opened a screen";
}

}  // namespace
