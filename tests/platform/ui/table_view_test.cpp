/*
 * Checks a TableView's geometry, cell reuse, selection, side index, deletion and appended pages by
 * driving it with taps, drags and offset changes. The fixture puts a table in a window over a
 * lettered list that is both its data source and its delegate; the list records the calls it gets,
 * so a test can compare what the table shows with what it asked for. Tests change the list's
 * vectors first and tell the table afterwards, since the table's counts come from them. Later
 * tests swap in a table that serves itself through a forwarding delegate, a list with one reuse
 * identifier per row, and a paged list that notes measurements.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/testing/ui_test.h"

namespace platform::ui {
namespace {

// A lettered list: sections of names, cells reused under one identifier.
class SampleList : public TableViewDataSource, public TableViewDelegate {
 public:
  // Builds "A0" to "A7" through "E0" to "E7", 40 rows in all. A section number indexes both
  // letters and rows, so a test that replaces one vector must keep the other in step.
  SampleList() {
    for (char letter : std::string("ABCDE")) {
      letters.push_back(std::string(1, letter));
      std::vector<std::string> names;
      for (int i = 0; i < 8; ++i) names.push_back(std::string(1, letter) + std::to_string(i));
      rows.push_back(names);
    }
  }

  int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(rows.size()); }
  int numberOfRowsInSection(TableView&, int section) override {
    return static_cast<int>(rows[section].size());
  }
  TableViewCellPtr cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
    // Noted before a cell is looked for, so asked holds requests served by a recycled cell too,
    // while made counts only the cells newly built.
    asked.push_back(path);
    auto cell = table.dequeueReusableCell("name");
    if (!cell) {
      ++made;
      cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "name");
    }
    // Set for new and recycled cells alike: a dequeued cell may still carry the text of the row it
    // served before.
    cell->textLabel()->setText(rows[path.section][path.row]);
    return cell;
  }
  std::optional<std::string> titleForHeaderInSection(TableView&, int section) override {
    return letters[section];
  }
  std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override { return letters; }
  // Editing is limited to section A, which gives the swipe test both a section that offers
  // deletion and sections that do not.
  bool canEditRowAtIndexPath(TableView&, const IndexPath& path) override {
    return path.section == 0;
  }
  // The path is recorded before the style is checked, so committed notes any commit. For a
  // deletion the name is erased before the table is told: the count the table then reads must
  // already be one lower, for example 7 instead of 8.
  void commitEditingStyle(TableView& table, TableViewCellEditingStyle style,
                          const IndexPath& path) override {
    committed.push_back(path);
    if (style != TableViewCellEditingStyle::Delete) return;
    rows[path.section].erase(rows[path.section].begin() + path.row);
    table.deleteRowsAtIndexPaths({path}, TableViewRowAnimation::Automatic);
  }

  // Without a value the table uses its default height of 44 points; a row named by tallRow takes
  // 100, which makes the content 56 points taller.
  std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& path) override {
    if (tallRow && path == *tallRow) return 100;
    return std::nullopt;
  }
  std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& path) override {
    if (path.row == 0) return std::nullopt;  // the first row of a letter is not for picking
    return path;
  }
  void didSelectRowAtIndexPath(TableView&, const IndexPath& path) override {
    selected.push_back(path);
  }
  void didDeselectRowAtIndexPath(TableView&, const IndexPath& path) override {
    deselected.push_back(path);
  }
  std::optional<std::string> titleForDeleteConfirmationButton(TableView&,
                                                              const IndexPath&) override {
    return deleteTitle;
  }

  // What the delete button says. When a test resets it, the delegate answers with no title and the
  // table falls back on its own wording.
  std::optional<std::string> deleteTitle = "移除";
  std::vector<std::string> letters;
  std::vector<std::vector<std::string>> rows;
  std::vector<IndexPath> asked;
  std::vector<IndexPath> selected;
  std::vector<IndexPath> deselected;
  std::vector<IndexPath> committed;
  std::optional<IndexPath> tallRow;
  int made = 0;
};

class TableViewTest : public UiTest {
 protected:
  // The base fixture is set up before the window is shown, and the data source and delegate are in
  // place before the reload that reads them. The final layout leaves the first cells made, so a
  // test can look up or tap rows at once.
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<ViewController>();
    showWindow(screen);
    table = std::make_shared<TableView>(Rect{0, 64, 320, 440});
    list = std::make_shared<SampleList>();
    table->setDataSource(list);
    table->setDelegate(list);
    screen->view()->addSubview(table);
    table->reloadData();
    Application::shared().layoutIfNeeded();
  }

  std::shared_ptr<ViewController> screen;
  std::shared_ptr<TableView> table;
  // Held by the fixture for the whole test, as the source and delegate of table and as the record
  // the tests read.
  std::shared_ptr<SampleList> list;
};

TEST_F(TableViewTest, ReloadSizesTheContentAtOnceAndMakesCellsForVisibleRowsOnly) {
  // Five letters: a 22-point header and eight 44-point rows each.
  EXPECT_EQ(table->contentSize(), (Size{320, 5 * (22 + 8 * 44)}));
  EXPECT_EQ(table->numberOfSections(), 5);
  EXPECT_EQ(table->numberOfRowsInSection(2), 8);
  // Section A takes 22 + 8 * 44 = 374 points, then come B's header (22) and two rows (88), so row
  // B2 begins at 484. Positions are in content coordinates and do not move with scrolling.
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 2}), (Rect{0, 374 + 22 + 88, 320, 44}));

  // 440 points show section A (374) and the header and first rows of B.
  auto rows = table->indexPathsForVisibleRows();
  EXPECT_EQ(rows.front(), (IndexPath{0, 0}));
  EXPECT_EQ(rows.back(), (IndexPath{1, 0}));
  // A's eight rows end at 374 and B's header at 396, so B0 fills 396 to 440. B1 would begin
  // exactly at the table's lower edge and does not count as visible: 8 + 1 = 9 rows, and as many
  // cells made.
  EXPECT_EQ(rows.size(), 9u);
  EXPECT_EQ(list->made, 9);
  EXPECT_EQ(table->cellForRowAtIndexPath({3, 0}), nullptr) << "a row off screen has no cell";
  auto cell = table->cellForRowAtIndexPath({0, 3});
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->textLabel()->text(), "A3");
  EXPECT_EQ(table->indexPathForCell(*cell), (IndexPath{0, 3}));
  const Rect row = table->rectForRowAtIndexPath({0, 3});
  EXPECT_EQ(cell->frame(), (Rect{0, row.y(), 320 - TableView::kSectionIndexWidth, row.height()}))
      << "the row makes room for the side index";

  // The content grows with a tall row and a table header at once.
  list->tallRow = IndexPath{0, 1};
  // tallRow was changed without a reload, so the sizes checked below also show that setting a
  // header view makes the table ask for the row heights again.
  auto header = std::make_shared<View>(Rect{0, 0, 320, 50});
  table->setTableHeaderView(header);
  EXPECT_EQ(table->contentSize().height, 50 + 5 * (22 + 8 * 44) + 56);
  // The table header (50), A's header (22), A0 (44) and the tall A1 (100) lie above A2, which puts
  // it at 216.
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}).y(), 50 + 22 + 44 + 100);
}

TEST_F(TableViewTest, ScrollingReusesCellsAndScrollingBackAsksAgain) {
  // Clears what the first layout asked for, so that finding a path in asked later proves the table
  // requested it during this scroll.
  list->asked.clear();
  driver.drag(table, 0, -400);
  driver.settle();
  EXPECT_EQ(table->contentOffset().y, 400);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr) << "scrolled off: no cell";
  ASSERT_NE(table->cellForRowAtIndexPath({1, 3}), nullptr);
  // At offset 400 the view runs to 840 and shows B0 to B7, C0 and C1. B0 was already there, so
  // nine rows are new: without reuse made would reach 18, not stay within 12.
  EXPECT_LE(list->made, 12) << "cells that went out of sight served the new rows";
  EXPECT_TRUE(std::find(list->asked.begin(), list->asked.end(), IndexPath{1, 3}) !=
              list->asked.end());

  list->asked.clear();
  driver.drag(table, 0, 400);
  driver.settle();
  EXPECT_EQ(table->contentOffset().y, 0);
  ASSERT_NE(table->cellForRowAtIndexPath({0, 0}), nullptr);
  EXPECT_TRUE(std::find(list->asked.begin(), list->asked.end(), IndexPath{0, 0}) !=
              list->asked.end())
      << "scrolling back asks the data source again";
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "A0");
  // Every cell on screen shows its own row's name, whatever it showed before.
  for (auto& path : table->indexPathsForVisibleRows())
    EXPECT_EQ(table->cellForRowAtIndexPath(path)->textLabel()->text(),
              list->rows[path.section][path.row]);
}

TEST_F(TableViewTest, APlainHeaderStaysAtTheTopWhileItsSectionScrolls) {
  table->setContentOffset({0, 374 + 100});  // 100 points into section B
  auto header = table->headerViewForSection(1);
  ASSERT_NE(header, nullptr);
  // B's header belongs at 374 but the view begins at 474, so it is held 100 points below its
  // natural place. Section A ended at 374 and has no header view any more.
  EXPECT_EQ(header->frame().y(), 474) << "pinned at the top of the visible part";
  EXPECT_EQ(table->headerViewForSection(0), nullptr);
  EXPECT_EQ(header->displayedText(), "");
  // The header view reports no text of its own, so the title is looked for on the screen instead.
  EXPECT_TRUE(driver.isShowingText("B"));

  // At the end of its section it is pushed up by the next one.
  table->setContentOffset({0, 374 + 22 + 8 * 44 - 10});
  header = table->headerViewForSection(1);
  ASSERT_NE(header, nullptr);
  // The offset is 738 and B ends at 748, leaving 10 points for a 22-point header. Held at the top
  // it would reach 760, over C's header, so it sits at 726 to 748 with its upper part out of
  // sight.
  EXPECT_EQ(header->frame().maxY(), 374 + 22 + 8 * 44);
}

TEST_F(TableViewTest, ATapSelectsThroughTheDelegateAndADragDoesNot) {
  ASSERT_TRUE(driver.tap(table->cellForRowAtIndexPath({0, 2})));
  EXPECT_EQ(list->selected, (std::vector<IndexPath>{{0, 2}}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());

  driver.tap(table->cellForRowAtIndexPath({0, 0}));
  EXPECT_EQ(list->selected.size(), 1u) << "refused by willSelect";

  driver.tap(table->cellForRowAtIndexPath({0, 4}));
  EXPECT_EQ(list->deselected, (std::vector<IndexPath>{{0, 2}}));
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());

  driver.drag(table->cellForRowAtIndexPath({0, 5}), 0, -30);
  // The two selections are the taps on A2 and A4. The touch on A5 moved 30 points, so it became a
  // scroll and must also leave no highlight behind.
  EXPECT_EQ(list->selected.size(), 2u) << "a drag scrolls instead";
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 5})->isHighlighted());

  // A button in a cell takes its own taps.
  int pressed = 0;
  auto button = std::make_shared<Button>(Rect{250, 5, 60, 34});
  button->addAction(kControlEventTouchUpInside, [&](Control&) { ++pressed; });
  table->cellForRowAtIndexPath({0, 6})->contentView()->addSubview(button);
  driver.tap(button);
  EXPECT_EQ(pressed, 1);
  // The tap landed on the button inside A6, so the count of selected rows stays as it was.
  EXPECT_EQ(list->selected.size(), 2u);
}

TEST_F(TableViewTest, TheSideIndexJumpsToItsSection) {
  EXPECT_EQ(table->sectionIndexTitles(), list->letters);
  table->jumpToSectionIndex(2);
  EXPECT_EQ(table->contentOffset().y, 2 * 374);
  EXPECT_NE(table->cellForRowAtIndexPath({2, 0}), nullptr);

  // A finger on the index's title "D" goes there too.
  auto index =
      driver.findFirst([](const View& v) { return v.className() == "TableView::SectionIndex"; });
  ASSERT_NE(index, nullptr);
  // Converted out of the index's own coordinates, because tapAt takes a point on the screen.
  const Rect box = index->convertRect(index->bounds(), nullptr);
  // Five 16-point titles are centred in the index, so the first begins 40 points above the middle.
  // "D" is the fourth and covers 48 to 64 points from there; 3.5 entries, or 56 points, hits its
  // centre.
  const double entry = 16, top = box.midY() - entry * 5 / 2;
  driver.tapAt({box.midX(), top + entry * 3.5});
  // Section D begins at 3 * 374 = 1122. The content is 1870 high and the table 440, so the offset
  // can reach 1430 and the jump is not cut short; the min would cover a list ending sooner.
  EXPECT_EQ(table->contentOffset().y, std::min(3.0 * 374, table->maximumContentOffset().y));

  // Below the minimum row count there is no index.
  table->setSectionIndexMinimumDisplayRowCount(41);
  table->reloadData();
  EXPECT_TRUE(table->sectionIndexTitles().empty());
}

TEST_F(TableViewTest, ASwipeOffersDeletionWhereTheDataSourceAllowsIt) {
  driver.drag(table->cellForRowAtIndexPath({0, 1}), -80, 0);
  ASSERT_EQ(table->rowShowingDeleteConfirmation(), (IndexPath{0, 1}));
  EXPECT_EQ(table->contentOffset().y, 0) << "the swipe does not scroll";
  EXPECT_TRUE(list->selected.empty());
  ASSERT_TRUE(driver.tapText("移除"));
  EXPECT_EQ(list->committed, (std::vector<IndexPath>{{0, 1}}));
  // The button's tap runs commitEditingStyle, which erases "A1" and then deletes the row from the
  // table. Seven rows remain and "A2" has moved up into row 1.
  EXPECT_EQ(table->numberOfRowsInSection(0), 7);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "A2");
  EXPECT_FALSE(table->rowShowingDeleteConfirmation());

  // A tap elsewhere puts the button away without selecting.
  driver.drag(table->cellForRowAtIndexPath({0, 3}), -80, 0);
  ASSERT_TRUE(table->rowShowingDeleteConfirmation());
  driver.tap(table->cellForRowAtIndexPath({0, 5}));
  EXPECT_FALSE(table->rowShowingDeleteConfirmation());
  EXPECT_TRUE(list->selected.empty());
  // Still the one earlier deletion: putting the button away commits nothing.
  EXPECT_EQ(list->committed.size(), 1u);

  // Without a title of the data source's, the button speaks the device's
  // language.
  list->deleteTitle.reset();
  driver.drag(table->cellForRowAtIndexPath({0, 3}), -80, 0);
  ASSERT_TRUE(table->rowShowingDeleteConfirmation());
  ASSERT_TRUE(driver.tapText("删除"));
  EXPECT_EQ(list->committed.size(), 2u);

  // Rows of other sections offer nothing.
  driver.drag(table->cellForRowAtIndexPath({1, 0}), -80, 0);
  EXPECT_FALSE(table->rowShowingDeleteConfirmation());
}

TEST_F(TableViewTest, AReleasePastAThresholdIsSeenAtTheEndOfTheDrag) {
  // A list shorter than the table: pulled up 70 points beyond its end.
  list->rows = {{"only"}};
  // Replaced along with rows, as the header title is looked up in letters by section number.
  list->letters = {"A"};
  table->reloadData();
  // Takes the place of the list as delegate and measures at the moment the finger lifts, before
  // the table springs back.
  struct Watch : TableViewDelegate {
    void scrollViewDidEndDragging(ScrollView& s, bool) override {
      // Bounded by the content, so a short list is not counted as if it filled the table. Here 22
      // + 44 = 66 points are shown, and at offset 70 the result is 66 - (70 + 66) = -70.
      const double visibleRows = std::min(s.bounds().height(), s.contentSize().height);
      fromBottom = s.contentSize().height - (s.contentOffset().y + visibleRows);
    }
    double fromBottom = 0;
  };
  auto watch = std::make_shared<Watch>();
  table->setDelegate(watch);
  driver.drag(table, 0, -70);
  EXPECT_EQ(watch->fromBottom, -70);
  driver.settle();
  // The whole content fits in the table, so the resting offset is 0 and the pull does not last.
  EXPECT_EQ(table->contentOffset().y, 0);
}

// A table that is its own data source, and a delegate replaced by a proxy
// that takes three scroll events itself and passes the rest on.
class SelfServedTable : public TableView, public TableViewDataSource {
 public:
  using TableView::TableView;
  // The table's question and the data source's answer share a name.
  using TableView::cellForRowAtIndexPath;
  using TableViewDataSource::cellForRowAtIndexPath;
  int numberOfRowsInSection(TableView&, int) override { return 30; }
  // The table passed in is this same object when it serves itself, so cells are taken from its own
  // reuse store.
  TableViewCellPtr cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
    auto cell = table.dequeueReusableCell("r");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "r");
    cell->textLabel()->setText("row " + std::to_string(path.row));
    return cell;
  }
};

class Receiver : public TableViewDelegate {
 public:
  // Differs from the default of 44, so the content's height tells whether the question got through
  // the proxy.
  std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath&) override {
    return 60;
  }
  void scrollViewDidScroll(ScrollView&) override { heard += "receiver "; }
  void didSelectRowAtIndexPath(TableView&, const IndexPath& p) override { picked = p.row; }
  std::string heard;
  int picked = -1;
};

class Proxy : public TableViewDelegate {
 public:
  // The receiver is held weakly: the proxy does not keep it alive, and each forwarding method has
  // to lock it first.
  explicit Proxy(std::weak_ptr<TableViewDelegate> receiver) : receiver_(std::move(receiver)) {}
  void scrollViewDidScroll(ScrollView& s) override {
    if (auto r = receiver_.lock()) {
      // The proxy must be built over a Receiver, since static_cast does not check the type. Its
      // mark is added before the call is passed on, so one scroll leaves "proxy receiver " in
      // heard, in that order.
      static_cast<Receiver&>(*r).heard += "proxy ";
      r->scrollViewDidScroll(s);
    }
  }
  std::optional<double> heightForRowAtIndexPath(TableView& t, const IndexPath& p) override {
    auto r = receiver_.lock();
    // With the receiver gone there is no height to give, which the table reads as its default.
    return r ? r->heightForRowAtIndexPath(t, p) : std::nullopt;
  }
  void didSelectRowAtIndexPath(TableView& t, const IndexPath& p) override {
    if (auto r = receiver_.lock()) r->didSelectRowAtIndexPath(t, p);
  }

 private:
  std::weak_ptr<TableViewDelegate> receiver_;
};

TEST_F(TableViewTest, ATableCanServeItselfAndItsDelegateCanBeAProxy) {
  auto own = std::make_shared<SelfServedTable>(Rect{0, 64, 320, 300});
  own->setDataSource(own->sharedAs<SelfServedTable>());
  auto receiver = std::make_shared<Receiver>();
  auto proxy = std::make_shared<Proxy>(receiver);
  own->setDelegate(proxy);
  // The fixture's table covers the same place on the screen, so it is taken out before the new one
  // goes in.
  table->removeFromSuperview();
  screen->view()->addSubview(own);
  Application::shared().layoutIfNeeded();
  // 30 rows of 60 points, 1800 in all: the receiver's height arrived through the proxy, and no
  // headers add to it.
  EXPECT_EQ(own->contentSize().height, 30 * 60);
  driver.drag(own, 0, -50);
  EXPECT_NE(receiver->heard.find("proxy receiver"), std::string::npos);
  driver.tap(own->cellForRowAtIndexPath({0, 3}));
  EXPECT_EQ(receiver->picked, 3);
}

// A long list whose every row has a reuse identifier of its own.
class RowPerIdentifier : public TableViewDataSource {
 public:
  int numberOfRowsInSection(TableView&, int) override { return 2000; }
  // A waiting cell can serve no row but its own, so cells of passed rows would pile up without
  // limit if the table did not let some go.
  TableViewCellPtr cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
    const std::string identifier = std::to_string(path.row);
    auto cell = table.dequeueReusableCell(identifier);
    if (!cell) {
      ++made;
      cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, identifier);
    }
    return cell;
  }
  int made = 0;
};

TEST_F(TableViewTest, CellsOfRowsFarFromTheScreenAreLetGo) {
  auto rows = std::make_shared<RowPerIdentifier>();
  table->setDataSource(rows);
  // An empty delegate takes the list's heights out of play, so rows are 44 points high and row n
  // begins at n * 44.
  table->setDelegate(std::weak_ptr<TableViewDelegate>());
  table->reloadData();
  Application::shared().layoutIfNeeded();
  const size_t shown = table->visibleCells().size();
  // Held weakly, so the test itself does not keep the cell alive and expired() tells when the
  // table has dropped it.
  std::weak_ptr<TableViewCell> first = table->cellForRowAtIndexPath({0, 0});
  ASSERT_FALSE(first.expired());

  // A few rows down and back: the first row's own cell comes back.
  table->setContentOffset({0, 5 * 44});
  Application::shared().layoutIfNeeded();
  table->setContentOffset({0, 0});
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), first.lock()) << "a row near the screen";

  // Down the whole list a row at a time: the waiting cells stay few.
  for (int row = 1; row < 1990; ++row) {
    // The last step is 1989 * 44 = 87516, still below the largest offset of 2000 * 44 - 440 =
    // 87560, so the offset moves by a full row each time.
    table->setContentOffset({0, row * 44.0});
    Application::shared().layoutIfNeeded();
    ASSERT_LE(table->waitingCellCount(),
              std::max(TableView::kMinimumWaitingCells, 2 * (shown + 1)));
  }
  EXPECT_TRUE(first.expired()) << "the first row's cell was let go";
  // Rows 0 to 1989 have each stood at the top, and none could borrow another's cell, so at least
  // 1990 were built.
  EXPECT_GE(rows->made, 1990);

  // Back at the top the row is made anew and shows as before.
  table->setContentOffset({0, 0});
  auto again = table->cellForRowAtIndexPath({0, 0});
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->reuseIdentifier(), "0");
}

// A list in pages: rows of three heights, each measurement noted.
class PagedRows : public TableViewDataSource, public TableViewDelegate {
 public:
  int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(rows.size()); }
  int numberOfRowsInSection(TableView&, int section) override { return rows[section]; }
  // Never dequeues, so a different pointer for a row would mean that the table had asked for its
  // cell again.
  TableViewCellPtr cellForRowAtIndexPath(TableView&, const IndexPath&) override {
    return std::make_shared<TableViewCell>();
  }
  std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& path) override {
    measured.push_back(path);
    // Heights cycle through 40, 50 and 60 and shift with the section: row 1 is 50 high in section
    // 0 and 60 in section 1. A height kept for the wrong row or section therefore tends to show in
    // the geometry.
    return 40.0 + 10 * ((path.row + path.section) % 3);
  }
  std::vector<int> rows;
  std::vector<IndexPath> measured;
};

// The end is left out: rowsOf(0, 10, 30) gives rows 10 to 29, 20 paths.
std::vector<IndexPath> rowsOf(int section, int from, int to) {
  std::vector<IndexPath> out;
  for (int row = from; row < to; ++row) out.push_back({section, row});
  return out;
}

// The geometry a table has after a full reload of the same rows.
void expectSameGeometry(TableView& table, const std::shared_ptr<PagedRows>& rows) {
  // The fresh table shares the same source and delegate, so its reload adds to rows->measured.
  // Callers check measured before calling this and clear it before the next round.
  auto fresh = std::make_shared<TableView>(table.frame());
  fresh->setDataSource(rows);
  fresh->setDelegate(rows);
  fresh->reloadData();
  EXPECT_EQ(table.contentSize(), fresh->contentSize());
  // A failed ASSERT leaves this helper but not the test that called it. Counts are compared first
  // because the loops below use them as indexes into both tables.
  ASSERT_EQ(table.numberOfSections(), fresh->numberOfSections());
  for (int s = 0; s < fresh->numberOfSections(); ++s) {
    ASSERT_EQ(table.numberOfRowsInSection(s), fresh->numberOfRowsInSection(s));
    EXPECT_EQ(table.rectForSection(s), fresh->rectForSection(s));
    for (int r = 0; r < fresh->numberOfRowsInSection(s); ++r)
      ASSERT_EQ(table.rectForRowAtIndexPath({s, r}), fresh->rectForRowAtIndexPath({s, r}))
          << s << "." << r;
  }
}

TEST_F(TableViewTest, AnAppendedPageMeasuresOnlyItsOwnRows) {
  auto rows = std::make_shared<PagedRows>();
  rows->rows = {2000, 3};
  table->setDataSource(rows);
  table->setDelegate(rows);
  table->reloadData();
  ASSERT_EQ(rows->measured.size(), 2003u);
  table->setContentOffset({0, table->rectForRowAtIndexPath({0, 1000}).y()});
  Application::shared().layoutIfNeeded();
  // Kept to compare pointers after the page is added: equal pointers mean the visible row was
  // neither reloaded nor made anew.
  auto shown = table->cellForRowAtIndexPath({0, 1000});
  ASSERT_NE(shown, nullptr);
  table->selectRowAtIndexPath(IndexPath{0, 1001}, false, TableViewScrollPosition::None);

  // A page of 20 rows at the end of the first section, taken in two ways.
  for (bool byPaths : {false, true}) {
    SCOPED_TRACE(byPaths ? "insertRowsAtIndexPaths" : "appendRows");
    const int before = rows->rows[0];
    // The source grows before the table hears of it; appendRows gets no paths and has to find the
    // new rows from the counts.
    rows->rows[0] += 20;
    rows->measured.clear();
    if (byPaths)
      table->insertRowsAtIndexPaths(rowsOf(0, before, before + 20), TableViewRowAnimation::None);
    else
      table->appendRows();
    EXPECT_EQ(rows->measured, rowsOf(0, before, before + 20)) << "the page's rows only";
    expectSameGeometry(*table, rows);  // the second section moved down under the page
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1000}), shown) << "the shown rows stay";
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1001}));
  }

  // A page into each section at once.
  rows->rows = {rows->rows[0] + 5, rows->rows[1] + 5};
  rows->measured.clear();
  table->appendRows();
  // Five new rows in each of the two sections, and none of the earlier ones measured again.
  EXPECT_EQ(rows->measured.size(), 10u);
  expectSameGeometry(*table, rows);
}

TEST_F(TableViewTest, RowsThatAreNotAnAppendReloadEverything) {
  auto rows = std::make_shared<PagedRows>();
  rows->rows = {100, 3};
  table->setDataSource(rows);
  table->setDelegate(rows);
  table->reloadData();
  struct Case {
    const char* what;
    std::vector<int> counts;
    std::vector<IndexPath> inserted;  // empty: appendRows
  };
  // The cases run in order on one table, each starting from the counts the last one left. The
  // second goes from 120 rows to 140 but names just 10 paths, and the fourth brings back the
  // section the third took away.
  const Case cases[] = {
      {"rows inserted in the middle", {120, 3}, rowsOf(0, 10, 30)},
      {"paths that do not match the new count", {140, 3}, rowsOf(0, 120, 130)},
      {"a section fewer", {140}, {}},
      {"a section more", {140, 3}, {}},
      {"a section with fewer rows", {50, 3}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rows->rows = c.counts;
    rows->measured.clear();
    if (c.inserted.empty())
      table->appendRows();
    else
      table->insertRowsAtIndexPaths(c.inserted, TableViewRowAnimation::None);
    int all = 0;
    for (int count : c.counts) all += count;
    // A full reload measures the rows of all sections once: 120 + 3 = 123 in the first case, 50 +
    // 3 = 53 in the last.
    EXPECT_EQ(rows->measured.size(), static_cast<size_t>(all));
    expectSameGeometry(*table, rows);
  }
}

TEST_F(TableViewTest, GroupedTablesHaveGapsAndCaptions) {
  auto grouped = std::make_shared<TableView>(Rect{0, 64, 320, 440}, TableViewStyle::Grouped);
  // No delegate is set, so rows keep the default 44 points while the captions come from the data
  // source.
  grouped->setDataSource(list);
  grouped->reloadData();
  // 10-point gaps, plus room for the caption of each section.
  EXPECT_EQ(grouped->rectForHeaderInSection(0).height(), 38);
  EXPECT_EQ(grouped->rectForFooterInSection(0).height(), 10);
  // Section A takes a 38-point header, 352 points of rows and a 10-point footer, so B begins at
  // 400.
  EXPECT_EQ(grouped->rectForSection(1).y(), 38 + 8 * 44 + 10);
  EXPECT_EQ(grouped->backgroundColor(), Color::rgb(239, 239, 244));
}

}  // namespace
}  // namespace platform::ui
