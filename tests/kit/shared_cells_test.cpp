// The shared cells: no highlight, the card look, the self-drawn separators
// of the pick-list rows and the bottom line of the form and customer rows.
#include <gtest/gtest.h>

#include "kit/color_process.h"
#include "kit/father_cell.h"
#include "kit/lable_cell.h"
#include "kit/public_draw_line_cell.h"
#include "kit/public_table_view_cell.h"
#include "kit_test_support.h"

namespace {

using namespace platform::ui;

// A pick list of three options in 44-point rows, as the trial forms show.
struct PickRows : TableViewDataSource {
  std::vector<std::string> options{"10年", "20年", "终身"};
  double width = 240;
  int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(options.size()); }
  TableViewCellPtr cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
    // The cast gives null both when there is no cell to reuse and when it is of another class;
    // either way a new one is made under the same identifier, so that it can be reused later.
    auto cell = std::dynamic_pointer_cast<PUblicDrawLineCell>(table.dequeueReusableCell("cell"));
    if (!cell) cell = std::make_shared<PUblicDrawLineCell>(TableViewCellStyle::Default, "cell");
    cell->textLabel()->setText(options[static_cast<size_t>(path.row)]);
    cell->textLabel()->setFont(Font::systemFont(15));
    cell->textLabel()->setTextAlignment(TextAlignment::Center);
    cell->setRow(path.row);
    cell->setFramewidth(static_cast<int64_t>(width));
    cell->setStartX(0);
    // The count goes last because setting it is what lays out the line, from the row, width and
    // start set before. Set earlier, a reused cell would get its line from the values of its
    // former row.
    cell->setSum(static_cast<int64_t>(options.size()));
    return cell;
  }
};

class SharedCellsTest : public UiTest {};

TEST_F(SharedCellsTest, APickListDrawsSeparatorsUnderEveryRowButTheLast) {
  auto screen = std::make_shared<kittest::HostScreen>();
  showWindow(screen);
  auto rows = std::make_shared<PickRows>();
  // The height is exactly three rows of 44 points, 132, so every row is on screen. The table's own
  // separators are off, which leaves only the lines the cells draw.
  auto table = std::make_shared<TableView>(Rect{40, 100, 240, 132}, TableViewStyle::Plain);
  table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  table->setDataSource(rows);
  screen->view()->addSubview(table);
  // The rows are fetched from the table below, so the layout has to run first.
  Application::shared().layoutIfNeeded();
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    auto cell =
        std::dynamic_pointer_cast<PUblicDrawLineCell>(table->cellForRowAtIndexPath({0, row}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->selectionStyle(), TableViewCellSelectionStyle::None);
    // The line takes the last point of the 44-point row, 44 - 1 = 43, over the full width since
    // the start is 0.
    EXPECT_EQ(cell->lineView()->frame(), (Rect{0, 43, 240, 1}));
    EXPECT_EQ(cell->lineView()->isHidden(), row == 2);
    EXPECT_TRUE(cell->clipsToBounds());
  }
  auto picture = platform::render::snapshot(*table);
  ASSERT_NE(picture, nullptr);
  kittest::keepSnapshot(*picture, "kit-pick-list-lines.png");
  // A line shows under the first row and none under the last.
  const double s = picture->scale();
  // 1 - red measures how dark a pixel is on the light row. y = 43.5 is the middle of the first
  // row's line; 131.5 = 2 * 44 + 43.5 is the same place in the last row, where the line is hidden.
  EXPECT_GT(1 - picture->pixelAt(static_cast<int>(120 * s), static_cast<int>(43.5 * s)).red, 0.05);
  EXPECT_LT(1 - picture->pixelAt(static_cast<int>(120 * s), static_cast<int>(131.5 * s)).red, 0.05);
}

TEST_F(SharedCellsTest, SeparatorLayoutFollowsEverySettingOfTheCount) {
  // The start is taken off both ends of the width: 15 and 300 give 300 - 2 * 15 = 270. The line is
  // hidden when the row is the last, row = sum - 1, which in a list of one is also the first.
  struct Case {
    int64_t row, sum, startX, width;
    Rect frame;
    bool hidden;
  };
  const std::vector<Case> cases = {
      {0, 1, 0, 320, {0, 43, 320, 1}, true},     // a one-row list
      {0, 3, 15, 300, {15, 43, 270, 1}, false},  // inset on both sides
      {1, 3, 0, 240, {0, 43, 240, 1}, false},
      {2, 3, 0, 240, {0, 43, 240, 1}, true},
  };
  for (const auto& c : cases) {
    PUblicDrawLineCell cell;
    EXPECT_TRUE(cell.lineView()->isHidden());  // until the count is set
    // Before any setting the line has a default width of the screen less 50 points.
    EXPECT_EQ(cell.lineView()->frame(), (Rect{0, 43, Screen::main().bounds().width() - 50, 1}));
    cell.setRow(c.row);
    cell.setFramewidth(c.width);
    cell.setStartX(c.startX);
    cell.setSum(c.sum);
    EXPECT_EQ(cell.lineView()->frame(), c.frame);
    EXPECT_EQ(cell.lineView()->isHidden(), c.hidden);
  }
  // A reused cell keeps its line until the count is set again, also to
  // the same number.
  PUblicDrawLineCell reused;
  reused.setRow(2);
  reused.setFramewidth(200);
  reused.setSum(3);
  ASSERT_TRUE(reused.lineView()->isHidden());
  // The row alone moves nothing: the cell now stands for the first of three, yet its line stays
  // hidden as for the last.
  reused.setRow(0);
  EXPECT_TRUE(reused.lineView()->isHidden());
  reused.setSum(3);
  EXPECT_FALSE(reused.lineView()->isHidden());
}

TEST_F(SharedCellsTest, FatherCellLineGoesOnAndOffAlongTheRowsBottom) {
  FatherCell cell(TableViewCellStyle::Default, "uw4tewr3tqw");
  auto line = cell.lineImgV();
  ASSERT_NE(line, nullptr);
  ASSERT_NE(line->image(), nullptr);
  EXPECT_EQ(line->image()->size(), (Size{Screen::main().bounds().width(), 4}));
  // A one-point line across the middle of the 4-point picture.
  const Color middle = line->image()->pixelAt(10, 2);
  // The line is partly transparent, so its colour is compared at full alpha and the alpha is
  // checked on its own.
  EXPECT_TRUE(
      kittest::sameColour(middle.withAlpha(1), Color_Process::colorWithHexString("#b1b1b1")));
  EXPECT_GT(middle.alpha, 0.4);
  EXPECT_EQ(line->image()->pixelAt(10, 0).alpha, 0);
  // The cell makes the line but does not show it until addLineImg is called.
  EXPECT_EQ(line->superviewPtr(), nullptr);

  cell.addLineImg(true, 45);
  // The second argument is the row height, and the line lies in its last point: 45 gives y = 44,
  // and 50 below gives 49.
  EXPECT_EQ(line->frame(), (Rect{20, 44, Screen::main().bounds().width(), 1}));
  EXPECT_EQ(line->superviewPtr(), &cell);  // the cell itself, not its content view
  cell.addLineImg(true, 50);
  EXPECT_EQ(line->frame().y(), 49);
  cell.addLineImg(false, 45);
  EXPECT_EQ(line->superviewPtr(), nullptr);
}

TEST_F(SharedCellsTest, CardLookAndNoHighlight) {
  PublicTableViewCell cell(TableViewCellStyle::Subtitle, "card");
  EXPECT_EQ(cell.selectionStyle(), TableViewCellSelectionStyle::None);
  // Starts from a visible colour, so the clear background found afterwards must come from
  // getCornerRadiusView.
  cell.setBackgroundColor(Color::rgb(250, 240, 230));
  PublicTableViewCell::getCornerRadiusView(cell);
  EXPECT_TRUE(cell.backgroundColor().isClear());
  EXPECT_EQ(cell.layer().cornerRadius(), 5);
  EXPECT_EQ(cell.layer().borderWidth(), 1);
  EXPECT_TRUE(cell.layer().borderColor().isClear());
  EXPECT_TRUE(cell.clipsToBounds());

  auto lable = LableCell::make();
  EXPECT_EQ(lable->selectionStyle(), TableViewCellSelectionStyle::None);
  ASSERT_NE(lable->contentLable(), nullptr);
  ASSERT_NE(lable->Labelimage(), nullptr);
  EXPECT_EQ(lable->contentLable()->outletName(), "contentLable");
  EXPECT_EQ(lable->Labelimage()->outletName(), "Labelimage");
  EXPECT_EQ(lable->contentLable()->superviewPtr(), lable->contentView().get());
}

}  // namespace
