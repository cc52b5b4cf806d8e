// The sectioned customer table and the book's tab strip on their own: what
// the table answers for a grouping its owner gives it, its swipe deletion and
// the strip's tab frames.
#include <cmath>
#include <iterator>
#include <optional>
#include <string>

#include "customers/revision_customer_cell.h"
#include "customers/revision_customer_table.h"
#include "customers/revision_select_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/testing/ui_test.h"

namespace customertest {
namespace {

using platform::ui::IndexPath;
using platform::ui::Rect;

// What the table tells its owner.
struct Owner : Revision_CustomerTableDelegate {
  // The two callbacks share a name and differ only in the second argument: an index path is a tap,
  // a record is a deletion.
  void RC_table(Revision_CustomerTable&, const IndexPath& path) override { taps.push_back(path); }
  void RC_table(Revision_CustomerTable&,
                const std::shared_ptr<Old_Prospective_CuModel>& record) override {
    deleted.push_back(record);
  }
  std::vector<IndexPath> taps;
  // Kept in the order of deletion, because the table no longer lists these records by the time a
  // test checks them.
  CustomerRecords deleted;
};

// Puts a table in a window and then asks it directly through its data source and delegate methods,
// so that paths no user could reach can be tried too.
class CustomerTableTest : public platform::ui::UiTest {
 protected:
  // A table grouped as the owner groups it: {letter, names} in order.
  std::shared_ptr<Revision_CustomerTable> tableOf(
      const std::vector<std::pair<std::string, std::vector<std::string>>>& sections,
      bool canDelete = false) {
    auto table = Revision_CustomerTable::make(Rect(0, 47, 320, 369));
    table->canDelete = canDelete;
    table->RC_delegate = owner;
    int64_t id = 1;
    for (const auto& [letter, names] : sections) {
      // A letter without names enters indexArr but gets no entry in listDataDic, so the table has
      // to cope with a section whose rows are missing from the dictionary.
      table->indexArr.push_back(letter);
      for (const auto& name : names) {
        auto record = Old_Prospective_CuModel::model();
        record->name = name;
        // The ids run on across the sections, so two customers of the same name, as the two 李四
        // below, still differ.
        record->customerId = id++;
        // The same record goes into the flat list and into its letter's rows; a deletion has to
        // take it out of both.
        table->listDataArr.push_back(record);
        table->listDataDic[letter].push_back(record);
      }
    }
    auto root = std::make_shared<platform::ui::ViewController>();
    showWindow(root);
    root->view()->addSubview(table);
    table->reloadData();
    driver.settle();
    return table;
  }
  static std::shared_ptr<Revision_CustomerCell> cellAt(Revision_CustomerTable& table,
                                                       const IndexPath& path) {
    // Asks the data source method, not the table's displayed cells, so a path outside the data
    // gets an answer as well. A cell of another class comes back as null.
    return std::dynamic_pointer_cast<Revision_CustomerCell>(
        table.cellForRowAtIndexPath(table, path));
  }
  static bool lineShown(Revision_CustomerTable& table, const IndexPath& path) {
    auto cell = cellAt(table, path);
    // Removing the line and hiding it both count as no line, and so does a missing cell.
    return cell && cell->lineImgV() && cell->lineImgV()->superview() &&
           !cell->lineImgV()->isHidden();
  }

  // Made afresh for each test but shared by all tables built within one, so taps and deletions add
  // up across them.
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

TEST_F(CustomerTableTest, HeadersShowWithRecordsAndTheSideIndexFromFive) {
  struct Case {
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    double header;
    bool index;
  };
  // The total of records decides on the side index, not the number of letters: L and W hold 3 + 1
  // = 4 records without it and 3 + 2 = 5 with it.
  const std::vector<Case> cases = {
      {{{"A", {}}, {"B", {}}}, 0, false},                                      // no records
      {{{"L", {"李四", "李四", "刘洋"}}, {"W", {"王五"}}}, 25, false},         // four
      {{{"L", {"李四", "李四", "刘洋"}}, {"W", {"王五", "吴强"}}}, 25, true},  // five
  };
  for (const auto& c : cases) {
    auto table = tableOf(c.sections);
    SCOPED_TRACE(table->listDataArr.size());
    EXPECT_EQ(table->heightForHeaderInSection(*table, 0), c.header);
    auto header = table->viewForHeaderInSection(*table, 0);
    // Height and view have to agree: a header of height 0 comes with no view, one of 25 with a
    // view.
    EXPECT_EQ(static_cast<bool>(header), c.header > 0);
    if (header) {
      ASSERT_EQ(header->subviews().size(), 1u);
      auto label = std::dynamic_pointer_cast<platform::ui::Label>(header->subviews()[0]);
      ASSERT_TRUE(label);
      EXPECT_EQ(label->text(), c.sections[0].first);
      EXPECT_EQ(label->frame(), Rect(10, 0, 200, 25));
    }
    EXPECT_EQ(table->sectionIndexTitlesForTableView(*table),
              c.index ? table->indexArr : std::vector<std::string>{});
    EXPECT_EQ(table->heightForRowAtIndexPath(*table, {0, 0}), 45);
  }
}

TEST_F(CustomerTableTest, EveryRowHasItsLineButTheLastOfASectionBeforeTheLast) {
  auto table = tableOf({{"L", {"李四", "刘洋"}}, {"W", {"王五", "吴强"}}});
  EXPECT_TRUE(lineShown(*table, {0, 0}));
  EXPECT_FALSE(lineShown(*table, {0, 1}));
  EXPECT_TRUE(lineShown(*table, {1, 0}));
  EXPECT_TRUE(lineShown(*table, {1, 1}));
  // Shows that the path names a real row, so the line found there is not that of an empty cell.
  EXPECT_EQ(cellAt(*table, {1, 1})->nameL()->text(), "吴强");
}

TEST_F(CustomerTableTest, OutsideTheDataARowIsEmptyAndNothingReachesTheOwner) {
  // Deleting is switched on, so a refusal below comes from the path or the editing style and not
  // from canDelete.
  auto table = tableOf({{"L", {"李四"}}, {"W", {"王五"}}}, true);
  // One past the only row of L, one past the last section, and a negative section.
  for (const IndexPath& path : {IndexPath{0, 1}, IndexPath{2, 0}, IndexPath{-1, 0}}) {
    auto cell = cellAt(*table, path);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameL()->text(), "");
    EXPECT_FALSE(table->recordAt(path));
    table->commitEditingStyle(*table, platform::ui::TableViewCellEditingStyle::Delete, path);
  }
  // The path is valid here, so only the style keeps the record: nothing but Delete may remove it.
  table->commitEditingStyle(*table, platform::ui::TableViewCellEditingStyle::Insert, {0, 0});
  EXPECT_TRUE(owner->deleted.empty());
  EXPECT_EQ(table->listDataArr.size(), 2u);
  // A tap reports the table's own path, each time.
  ASSERT_TRUE(driver.tap(table->cellForRowAtIndexPath({1, 0})));
  // The second tap on the same row has to be reported too, although that row was the last one
  // tapped.
  ASSERT_TRUE(driver.tap(table->cellForRowAtIndexPath({1, 0})));
  EXPECT_EQ(owner->taps, (std::vector<IndexPath>{{1, 0}, {1, 0}}));
}

// A customer whose name is blank or empty closes the list under "#", shown by
// the mobile rather than as a blank row.
TEST_F(CustomerTableTest, ACustomerWithoutANameShowsTheMobile) {
  struct Case {
    std::optional<std::string> name;
    std::optional<std::string> phone;
    std::optional<std::string> tel;
    const char* shown;
  };
  const Case cases[] = {
      {"", "13800138000", std::nullopt, "13800138000"},
      {"   ", "13800138001", std::nullopt, "13800138001"},
      {"\u3000", "13800138002", std::nullopt, "13800138002"},
      {std::nullopt, "13800138003", std::nullopt, "13800138003"},
      {"", "", "02161234567", "02161234567"},
      {"王芳", "13800138004", std::nullopt, "王芳"},
  };
  // Starts with no rows, since tableOf fills in only names and ids while these records need their
  // numbers; hence the second reloadData once they are in.
  auto table = tableOf({{"#", {}}});
  for (const auto& c : cases) {
    auto record = Old_Prospective_CuModel::model();
    record->name = c.name;
    record->phone = c.phone;
    record->contectTel = c.tel;
    table->listDataArr.push_back(record);
    table->listDataDic["#"].push_back(record);
  }
  table->reloadData();
  driver.settle();
  for (size_t row = 0; row < std::size(cases); ++row) {
    auto cell = cellAt(*table, {0, static_cast<int>(row)});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameL()->text(), cases[row].shown) << row;
  }
}

TEST_F(CustomerTableTest, DeletingTheLastOfALetterTakesTheSectionAndItsIndexLetter) {
  auto table = tableOf({{"L", {"李四", "刘洋"}}, {"W", {"王五"}}, {"Z", {"张三", "赵六"}}}, true);
  EXPECT_TRUE(table->canEditRowAtIndexPath(*table, {0, 0}));
  EXPECT_EQ(table->titleForDeleteConfirmationButton(*table, {0, 0}), "删除");
  // Taken before the deletion, as afterwards the path no longer leads to this record.
  const auto liu = table->recordAt({0, 1});
  table->commitEditingStyle(*table, platform::ui::TableViewCellEditingStyle::Delete, {0, 1});
  EXPECT_EQ(table->indexArr, (std::vector<std::string>{"L", "W", "Z"}));
  EXPECT_EQ(table->listDataDic.at("L").size(), 1u);
  const auto wang = table->recordAt({1, 0});
  // 王五 is the only record under W, so its letter, its dictionary entry and its section all go, and
  // Z moves from section 2 to 1. L stayed above because 李四 was left in it.
  table->commitEditingStyle(*table, platform::ui::TableViewCellEditingStyle::Delete, {1, 0});
  EXPECT_EQ(table->indexArr, (std::vector<std::string>{"L", "Z"}));
  EXPECT_FALSE(table->listDataDic.count("W"));
  EXPECT_EQ(table->numberOfSections(), 2);
  EXPECT_EQ(owner->deleted, (CustomerRecords{liu, wang}));
  EXPECT_EQ(table->listDataArr.size(), 3u);
  // Down to four records: the side index goes.
  EXPECT_TRUE(table->sectionIndexTitlesForTableView(*table).empty());
  // Without canDelete no row offers the action.
  table->canDelete = false;
  EXPECT_FALSE(table->canEditRowAtIndexPath(*table, {0, 0}));
}

TEST_F(CustomerTableTest, TheStripsThirdTabIsTheWidest) {
  const double width = platform::ui::Screen::main().bounds().width();
  const double h = 47;
  // For a width of 320, w is 107: the first two tabs are 97 wide, the third starts at 194 and is
  // 129 wide, and the line under the first tab is 92 wide.
  const double w = std::ceil(width / 3);
  auto strip = Revision_SelectView::initWithFrame(Rect(0, 0, width, h),
                                                  {"老客户", "准客户", "开门红目标客户"});
  EXPECT_EQ(strip->viewWithTag(1)->frame(), Rect(0, 0, w - 10, h));
  EXPECT_EQ(strip->viewWithTag(2)->frame(), Rect(w - 10, 0, w - 10, h));
  EXPECT_EQ(strip->viewWithTag(3)->frame(), Rect(2 * w - 20, 0, w + 22, h));
  EXPECT_EQ(strip->lineView()->frame(), Rect(0, h - 3, w - 15, 3));
}

}  // namespace
}  // namespace customertest
