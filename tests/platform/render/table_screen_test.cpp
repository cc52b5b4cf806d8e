/*
 * Builds a three-section table under a navigation bar, taps one row, and checks the drawn screen
 * by sampling single pixels and counting dark ones. The screen object is both data source and
 * delegate, so headers, rows, row height and index all come from fixed answers. Rects are asked of
 * the live table and converted to screen points before the picture is read. A drag and a second
 * picture then check the pinned header.
 */
#include <gtest/gtest.h>

#include "platform/render/renderer.h"
#include "platform/ui/testing/ui_test.h"
#include "snapshot_helpers.h"

namespace platform::ui {
namespace {

// A contact-style list: lettered sections of people with a detail line, a
// chevron on each row, and a side index.
class PeopleScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  void viewDidLoad() override {
    setTitle("通讯录 Contacts");
    table_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Plain);
    table_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    table_->setDataSource(sharedAs<PeopleScreen>());
    table_->setDelegate(sharedAs<PeopleScreen>());
    table_->setSectionIndexColor(Color::rgb(0x55, 0x55, 0x55));
    view()->addSubview(table_);
  }

  int numberOfSectionsInTableView(TableView&) override { return 3; }
  // The scroll check relies on these sizes: at 56 points a row, section 0 has 168 points of rows,
  // which a 250 point drag is to carry off, while section 1 has 336, enough to keep its header
  // pinned.
  int numberOfRowsInSection(TableView&, int section) override { return section == 0 ? 3 : 6; }
  TableViewCellPtr cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
    auto cell = table.dequeueReusableCell("person");
    if (!cell) {
      // The chevron is set only here because every cell under this identifier has one; the texts
      // are set on each call, since a reused cell may still show another row's.
      cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "person");
      cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    }
    static const char* names[] = {"王小明", "李华", "张伟", "Anna Li", "Bo Chen", "陈静"};
    // Wraps round the six names: section 1, row 2 gives 5 (陈静), and row 3 gives 6 % 6 = 0 (王小明).
    cell->textLabel()->setText(names[(path.section * 3 + path.row) % 6]);
    cell->detailTextLabel()->setText("138-0000-" + std::to_string(1000 + path.row));
    return cell;
  }
  std::optional<std::string> titleForHeaderInSection(TableView&, int section) override {
    return std::string(1, static_cast<char>('A' + section));
  }
  std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override {
    return {"A", "B", "C"};
  }
  std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath&) override {
    return 56;
  }

  // Null until viewDidLoad has run, so the test asks for it after showWindow.
  std::shared_ptr<TableView> table() const { return table_; }

 private:
  std::shared_ptr<TableView> table_;
};

class TableScreenTest : public UiTest {};

TEST_F(TableScreenTest, ATableScreenIsDrawnWithHeadersRowsSeparatorsAndIndex) {
  auto screen = std::make_shared<PeopleScreen>();
  auto nav = std::make_shared<NavigationController>(screen);
  showWindow(nav);
  auto table = screen->table();
  ASSERT_TRUE(driver.tap(table->cellForRowAtIndexPath({0, 1})));
  driver.settle();

  auto picture = render::snapshotScreen();
  ASSERT_TRUE(picture);
  keep(*picture, "table-screen.png");
  EXPECT_EQ(picture->pixelWidth(), 640);

  // The table's rects move with its content while the picture is in screen points, so a rect taken
  // before the drag no longer fits afterwards.
  auto onScreen = [&](const Rect& r) { return table->convertRect(r, nullptr); };
  // The section header's grey bar, the selected row's grey, a white row.
  const Rect header = onScreen(table->rectForHeaderInSection(0));
  EXPECT_EQ(pixelAtPoint(*picture, {header.maxX() - 30, header.midY()}), Color::rgb(247, 247, 247));
  EXPECT_GT(darkPixels(*picture, header), 10) << "the letter";
  const Rect selected = onScreen(table->rectForRowAtIndexPath({0, 1}));
  // This point, 60 points from the right and 4 below the top, keeps clear of the chevron's band,
  // which spans 30 to 10 points from the right edge.
  EXPECT_EQ(pixelAtPoint(*picture, {selected.maxX() - 60, selected.minY() + 4}),
            Color::rgb(217, 217, 217));
  const Rect plain = onScreen(table->rectForRowAtIndexPath({0, 2}));
  EXPECT_EQ(pixelAtPoint(*picture, {plain.maxX() - 60, plain.minY() + 4}), Color::whiteColor());
  EXPECT_GT(darkPixels(*picture, plain), 150) << "name and number";
  // The separator under a row, inset 15 points from the left.
  const double line = plain.maxY() - 0.25;
  // At two pixels a point, 0.25 above the row's end is half a pixel, which truncates to the row's
  // last pixel line.
  EXPECT_EQ(pixelAtPoint(*picture, {100, line}), Color::rgb(200, 199, 204));
  EXPECT_EQ(pixelAtPoint(*picture, {5, line}), Color::whiteColor());
  // The chevron at the right of a row and the index letters at the edge.
  EXPECT_GT(darkPixels(*picture, {plain.maxX() - 30, plain.y(), 20, plain.height()}, 0.85), 5);
  EXPECT_GT(darkPixels(*picture, {305, 64, 15, 504}, 0.6), 10);

  // Scrolled, the next letter's header sits under the navigation bar.
  driver.drag(table, 0, -250);
  driver.settle();
  auto scrolled = render::snapshotScreen();
  keep(*scrolled, "table-screen-scrolled.png");
  const auto pinned = table->headerViewForSection(1);
  ASSERT_NE(pinned, nullptr);
  const Rect pinnedFrame = pinned->convertRect(pinned->bounds(), nullptr);
  // 64 is the top of the index strip sampled above, so the header is held there and has not
  // scrolled on with its rows.
  EXPECT_EQ(pinnedFrame.y(), 64);
  EXPECT_EQ(pixelAtPoint(*scrolled, {200, pinnedFrame.midY()}), Color::rgb(247, 247, 247));
}

}  // namespace
}  // namespace platform::ui
