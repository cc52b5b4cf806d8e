/*
 * Feeds hand-made form items to CommonCell and checks the caption label, value field, accessory
 * and keyboard that come out, first on single cells and then in a table on screen. The item
 * builder shapes each row through its caption, key and codes, and the caption measurer supplies
 * the width on which the expected frames rest. On screen, FormTable holds the items and passes
 * them to cells that the table may reuse, so the rebuilding checks cover what happens when a cell
 * changes rows.
 */
#include <gtest/gtest.h>

#include "kit/color_process.h"
#include "kit/common_cell.h"
#include "kit_test_support.h"

namespace {

using namespace platform::ui;

std::shared_ptr<CommonItem> item(std::string caption, std::string key,
                                 std::vector<std::string> codes = {}) {
  auto row = std::make_shared<CommonItem>();
  row->itemLeftDesc = std::move(caption);
  row->itemLeftParam = std::move(key);
  row->itemParamList = std::move(codes);
  // Reads the row's own list, since codes has been moved from by now. Each code gets one
  // description, which keeps the two lists the same length; anything but "M" becomes 女, even the
  // "1" of the 生日 case.
  for (const auto& code : row->itemParamList)
    row->itemDescList.push_back(code == "M" ? "男" : "女");
  return row;
}

// Must measure as the cell does, in the 15-point system font: the expected label width and the
// field's left edge both come from this number.
double captionWidth(const std::string& caption) {
  return measureText(caption, Font::systemFont(15), 300, 0, LineBreakMode::WordWrap).width;
}

// The add-customer form: one row per item, 45 points high.
struct FormTable : kittest::HostScreen, TableViewDataSource, TableViewDelegate {
  std::vector<std::shared_ptr<CommonItem>> items;
  std::shared_ptr<TableView> table;
  void viewDidLoad() override {
    kittest::HostScreen::viewDidLoad();
    table = std::make_shared<TableView>(view()->bounds());
    table->setDataSource(sharedAs<FormTable>());
    table->setDelegate(sharedAs<FormTable>());
    view()->addSubview(table);
  }
  int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(items.size()); }
  TableViewCellPtr cellForRowAtIndexPath(TableView& t, const IndexPath& path) override {
    auto cell = std::dynamic_pointer_cast<CommonCell>(t.dequeueReusableCell("CommonCell"));
    if (!cell) cell = std::make_shared<CommonCell>(TableViewCellStyle::Default, "CommonCell");
    // Runs for a reused cell as well as a new one; without it a dequeued cell would still show its
    // earlier row.
    cell->initializeCell(items[static_cast<size_t>(path.row)]);
    cell->addLineImg(true, 45);
    return cell;
  }
  std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath&) override {
    return 45.0;
  }
};

TEST(FormRowsTest, TheThreeKindsOfRow) {
  // No accessory name means the cell must have no accessory view; narrower is the width the field
  // gives up when there is one.
  struct Case {
    std::shared_ptr<CommonItem> row;
    const char* placeholder;
    bool enabled;
    std::optional<std::string> accessory;
    double narrower;
    KeyboardType keyboard;
  };
  // The two 证件号码 rows share the key idNo and differ only in caption, yet expect different
  // keyboards, so the key alone does not settle the keyboard.
  const Case cases[] = {
      {item("姓名(必填)", "realName"), "请输入", true, std::nullopt, 0, KeyboardType::Default},
      {item("性别", "sex", {"M", "F"}), "请选择", false, "OpenCell.png", 30, KeyboardType::Default},
      {item("出生日期", "birthday"), "xxxx-xx-xx", false, "rili.png", 30, KeyboardType::Default},
      // both a choice and a date row: still only 30 points narrower
      {item("生日", "birthday", {"1"}), "xxxx-xx-xx", false, "rili.png", 30, KeyboardType::Default},
      {item("电话(必填)", "mobile"), "请输入", true, std::nullopt, 0,
       KeyboardType::NumbersAndPunctuation},
      {item("证件号码", "idNo"), "请输入", true, std::nullopt, 0,
       KeyboardType::NumbersAndPunctuation},
      {item("证件号码(选填)", "idNo"), "请输入", true, std::nullopt, 0, KeyboardType::Default},
  };
  for (const auto& c : cases) {
    const std::string caption = c.row->itemLeftDesc;
    CommonCell cell(TableViewCellStyle::Default, "CommonCell");
    cell.initializeCell(c.row);
    EXPECT_EQ(cell.cellInfoItem(), c.row);
    ASSERT_TRUE(cell.descL() && cell.rightField()) << caption;
    const double W = captionWidth(caption);
    EXPECT_EQ(cell.descL()->frame(), (Rect{10, 0, W, 45})) << caption;
    EXPECT_EQ(cell.descL()->text(), caption);
    EXPECT_EQ(cell.descL()->textColor(), Color_Process::colorWithHexString("#878b80"));
    // The value starts clear of its caption.
    const double x = 10 + W + CommonCell::kCaptionGap;
    // The caption's width cancels out at the right edge: x plus the field's width is 310 in a
    // 320-point row, or 280 with an accessory.
    EXPECT_EQ(cell.rightField()->frame(), (Rect{x, 0, 320 - x - 10 - c.narrower, 45})) << caption;
    EXPECT_EQ(cell.rightField()->placeholder(), c.placeholder) << caption;
    EXPECT_EQ(cell.rightField()->isEnabled(), c.enabled) << caption;
    EXPECT_EQ(cell.rightField()->keyboardType(), c.keyboard) << caption;
    EXPECT_EQ(cell.rightField()->textAlignment(), TextAlignment::Right);
    EXPECT_EQ(cell.rightField()->textColor(), Color_Process::colorWithHexString("#555555"));
    auto accessory = std::dynamic_pointer_cast<ImageView>(cell.accessoryView());
    ASSERT_EQ(accessory != nullptr, c.accessory.has_value()) << caption;
    if (accessory) {
      ASSERT_TRUE(accessory->image()) << *c.accessory;
      // Compares only the first four characters, "Open" or "rili", anywhere in the image's name,
      // so a path before them or a suffix after them still passes.
      EXPECT_NE(accessory->image()->name().find(c.accessory->substr(0, 4)), std::string::npos);
    }
  }
  // The choice indicator is 15 x 12; the calendar keeps its picture's size.
  CommonCell choice;
  choice.initializeCell(item("性别", "sex", {"M", "F"}));
  EXPECT_EQ(choice.accessoryView()->bounds().size, (Size{15, 12}));
}

TEST(FormRowsTest, RebuildingReplacesLabelFieldAndAccessory) {
  CommonCell cell(TableViewCellStyle::Default, "CommonCell");
  cell.initializeCell(item("性别", "sex", {"M", "F"}));
  // The old views are held across the rebuild so that they can be asked afterwards whether they
  // have left the cell.
  auto oldField = cell.rightField();
  auto oldLabel = cell.descL();
  ASSERT_TRUE(cell.accessoryView());
  cell.initializeCell(item("姓名(必填)", "realName"));
  EXPECT_NE(cell.rightField(), oldField);
  EXPECT_FALSE(oldField->superview());
  EXPECT_FALSE(oldLabel->superview());
  EXPECT_FALSE(cell.accessoryView());
  EXPECT_TRUE(cell.rightField()->isEnabled());

  // An item without a caption is remembered; the row stays as it was.
  auto current = cell.rightField();
  // From here the remembered item and the views on show belong to different rows; a null item then
  // changes neither.
  auto blank = item("", "nothing");
  cell.initializeCell(blank);
  EXPECT_EQ(cell.cellInfoItem(), blank);
  EXPECT_EQ(cell.rightField(), current);
  EXPECT_EQ(cell.descL()->text(), "姓名(必填)");
  cell.initializeCell(nullptr);
  EXPECT_EQ(cell.cellInfoItem(), blank);
}

TEST(FormRowsTest, ThePlaceholderEndsAtTheRightEdgeCentredVertically) {
  // Without a font there is nothing to measure and the height is 0; with one, an empty placeholder
  // is as high as a sample text.
  EXPECT_EQ(CommonField::placeholderHeigh("请选择", std::nullopt), 0);
  const Font font = Font::systemFont(15);
  const double h = CommonField::placeholderHeigh("请选择", font);
  EXPECT_GT(h, 0);
  EXPECT_EQ(CommonField::placeholderHeigh("", font), CommonField::placeholderHeigh("占位符", font));

  CommonField field(Rect{100, 0, 200, 45});
  field.setFont(font);
  field.setPlaceholder("请选择");
  const double w = measureText("请选择", font).width;
  const Rect bounds{0, 0, 200, 45};
  // The text's width sets the left edge and half its height is taken from the middle: if w were 45
  // and h 18, the origin would be (155, 13.5). The size does not follow the text: it is the
  // bounds' width less 10, and their full height.
  EXPECT_EQ(field.placeholderRectForBounds(bounds), (Rect{200 - w, 22.5 - h / 2, 190, 45}));
}

class FormRowsScreenTest : public UiTest {};

TEST_F(FormRowsScreenTest, AFormOfRowsOnScreen) {
  auto form = std::make_shared<FormTable>();
  form->items = {item("姓名(必填)", "realName"), item("电话(必填)", "mobile"),
                 item("性别", "sex", {"M", "F"}), item("出生日期", "birthday")};
  showWindow(form);
  // The table exists only once the form's view has loaded, so the window has to be shown first.
  form->table->reloadData();
  driver.settle();
  EXPECT_TRUE(driver.isShowingText("请选择")) << driver.dump();
  EXPECT_TRUE(driver.isShowingText("xxxx-xx-xx"));

  // Asks the table for its cell, not the form's data source method of the same name, which would
  // set up another one.
  auto name = std::dynamic_pointer_cast<CommonCell>(form->table->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(name);
  ASSERT_TRUE(driver.typeInto(name->rightField(), "张三"));
  EXPECT_EQ(name->rightField()->text(), "张三");
  ASSERT_TRUE(name->lineImgV());
  // The line takes the last point of the 45-point row, hence 44.
  EXPECT_EQ(name->lineImgV()->frame(), (Rect{20, 44, 320, 1}));

  // A choice row cannot be typed into.
  auto sex = std::dynamic_pointer_cast<CommonCell>(form->table->cellForRowAtIndexPath({0, 2}));
  ASSERT_TRUE(sex);
  EXPECT_FALSE(driver.typeInto(sex->rightField(), "男"));
  EXPECT_EQ(sex->rightField()->text(), "");

  auto shot = platform::render::snapshotScreen();
  ASSERT_TRUE(shot);
  // The picture is only kept here; the test compares it with nothing.
  kittest::keepSnapshot(*shot, "kit-form-rows.png");
}

}  // namespace
