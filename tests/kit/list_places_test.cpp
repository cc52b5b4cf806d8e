// Where a screen's lists stand as a person moves between them: each list a
// scroll view shows in turn comes back where it was left (within its new
// length), one shown for the first time at its top, and lists begun again
// all at their top; and where a table's own content ends and whether it
// shows a row.
#include "kit/list_places.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/table_extent.h"
#include "list_test_support.h"

// Named, not anonymous: a unity batch compiles this file with its neighbours.
namespace list_places_test {

using namespace platform::ui;

struct Sections : TableViewDataSource {
  std::vector<int> rows{20};
  int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(rows.size()); }
  int numberOfRowsInSection(TableView&, int section) override { return rows[section]; }
  TableViewCellPtr cellForRowAtIndexPath(TableView&, const IndexPath& path) override {
    auto cell = std::make_shared<TableViewCell>();
    cell->textLabel()->setText("行" + std::to_string(path.row + 1));
    return cell;
  }
};

class ListPlaces : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<kittest::HostScreen>();
    showWindow(screen);
    table = std::make_shared<TableView>(Rect{0, 0, 320, 400});
    table->setDataSource(source);
    screen->view()->addSubview(table);
    Application::shared().layoutIfNeeded();
  }

  // The table reloaded with another list of `rows` rows.
  void reloadWith(std::vector<int> rows) {
    source->rows = std::move(rows);
    table->reloadData();
    Application::shared().layoutIfNeeded();
  }
  double top() const { return table->contentOffset().y; }
  void scrollTo(double y) { table->setContentOffset({0, y}); }

  std::shared_ptr<kittest::HostScreen> screen;
  std::shared_ptr<Sections> source = std::make_shared<Sections>();
  std::shared_ptr<TableView> table;
};

TEST_F(ListPlaces, EachListComesBackWhereItWasLeftAndANewOneAtItsTop) {
  kit::ListPlaces places;  // shows list 0 first
  reloadWith({20});
  scrollTo(300);
  reloadWith({30});
  places.show(*table, 1);
  EXPECT_EQ(places.shown(), 1);
  EXPECT_EQ(top(), table->minimumContentOffset().y) << "a list shown the first time";
  scrollTo(500);
  reloadWith({20});
  places.show(*table, 0);
  EXPECT_EQ(top(), 300);
  reloadWith({30});
  places.show(*table, 1);
  EXPECT_EQ(top(), 500);
  // Shown again, the list stays where the person has it now.
  scrollTo(120);
  places.show(*table, 1);
  EXPECT_EQ(top(), 120);
  // A list grown shorter meanwhile comes back within its end.
  reloadWith({20});
  places.show(*table, 0);
  reloadWith({10});  // 440 points of rows in 400
  places.show(*table, 1);
  EXPECT_EQ(top(), table->maximumContentOffset().y);
  EXPECT_LT(top(), 120);
}

// The list shown is shown again (reloaded with its next page) while a
// finger holds it pulled down past its top, as a refresh is pulled: it
// stays under the finger, and comes back to its top once let go.
TEST_F(ListPlaces, AListShownAgainWhilePulledStaysUnderTheFinger) {
  kit::ListPlaces places;
  reloadWith({20});
  auto finger = driver.beginDrag(table);
  ASSERT_TRUE(finger.isDown());
  finger.moveBy(0, 80);
  const double pulled = top();
  ASSERT_LT(pulled, table->minimumContentOffset().y - 10) << "the finger did not pull the list";
  reloadWith({30});
  places.show(*table, 0);
  EXPECT_EQ(top(), pulled) << "the list jumped from under the finger";
  finger.release();
  driver.settle();
  EXPECT_EQ(top(), table->minimumContentOffset().y);
}

TEST_F(ListPlaces, ListsBegunAgainAllStandAtTheirTop) {
  kit::ListPlaces places;
  reloadWith({20});
  scrollTo(300);
  places.show(*table, 1);
  scrollTo(400);
  places.restart(*table);
  EXPECT_EQ(top(), table->minimumContentOffset().y);
  scrollTo(200);
  places.show(*table, 0);
  EXPECT_EQ(top(), table->minimumContentOffset().y) << "a place kept from before the restart";
  // Places taken after the restart are kept again.
  places.show(*table, 1);
  EXPECT_EQ(top(), 200);
}

TEST_F(ListPlaces, TheContentEndsWithItsLastRowOrItsFooter) {
  auto band = [](double height) { return std::make_shared<View>(Rect{0, 0, 320, height}); };
  const struct {
    const char* what;
    std::vector<int> rows;
    double header, footer;  // 0: none
    bool hasRows;
  } cases[] = {
      {"rows", {3}, 0, 0, true},
      {"rows under a header, over a footer", {3}, 50, 30, true},
      {"two sections, the first empty", {0, 2}, 0, 30, true},
      {"sections without rows", {0, 0}, 40, 0, false},
      {"no section, a header", {}, 40, 0, false},
      {"no section, a footer", {}, 0, 30, false},
      {"nothing", {}, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    table->setTableHeaderView(c.header > 0 ? band(c.header) : nullptr);
    table->setTableFooterView(c.footer > 0 ? band(c.footer) : nullptr);
    reloadWith(c.rows);
    EXPECT_EQ(kit::tableHasRows(*table), c.hasRows);
    double end = 0;
    if (!c.rows.empty()) {
      end = table->rectForSection(static_cast<int>(c.rows.size()) - 1).maxY();
      if (c.rows.back() > 0) {
        const IndexPath last{static_cast<int>(c.rows.size()) - 1, c.rows.back() - 1};
        EXPECT_EQ(end, table->rectForRowAtIndexPath(last).maxY());
      }
    } else if (c.header > 0) {
      end = c.header;
    }
    if (c.footer > 0) {
      EXPECT_EQ(table->tableFooterView()->frame().y(), end) << "the footer follows the rows";
      end += c.footer;
    }
    EXPECT_EQ(kit::tableContentEnd(*table), end);
  }
}

}  // namespace list_places_test
