#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/uiview_class.h"
#include "kit_test_support.h"

namespace kittest {

// A list screen of text rows: its container's ObjectArray holds
// std::string rows; it records each page it is asked for.
class TextListScreen : public platform::ui::ViewController, public TableObjDelegate {
 public:
  void viewDidLoad() override { view()->setBackgroundColor(platform::ui::Color::whiteColor()); }

  // The container as a list screen builds it, over the whole view.
  std::shared_ptr<UIViewClass> addList(
      platform::ui::TableViewStyle style = platform::ui::TableViewStyle::Plain,
      std::shared_ptr<AlertObject> empty = AlertObject::showlabelContext("没有此类信息")) {
    auto list = UIViewClass::make(view()->bounds());
    list->addTableClass(list->bounds(), style);
    list->addObjAlertobjView(empty);
    list->setDelegate(sharedAs<TextListScreen>());
    view()->addSubview(list);
    lists.push_back(list);
    return list;
  }

  // Appends rows "prefix 1" ... as an answer would, then reloads.
  static void appendRows(UIViewClass& list, int count, const std::string& prefix = "第") {
    const size_t first = list.ObjectArray().size();
    for (int i = 1; i <= count; ++i)
      list.ObjectArray().push_back(prefix + std::to_string(first + static_cast<size_t>(i)) + "条");
    list.tableClass()->tableObj()->reloadData();
  }

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return 1; }
  int numberOfRowsInSection(platform::ui::TableView& table, int) override {
    auto* list = listOf(table);
    return list ? static_cast<int>(list->ObjectArray().size()) : 0;
  }
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override {
    auto cell = table.dequeueReusableCell("row");
    if (!cell)
      cell = std::make_shared<platform::ui::TableViewCell>(
          platform::ui::TableViewCellStyle::Default, "row");
    if (auto* list = listOf(table))
      if (const auto* text = list->objectAt<std::string>(static_cast<size_t>(path.row)))
        cell->textLabel()->setText(*text);
    return cell;
  }
  void didSelectRowAtIndexPath(platform::ui::TableView&,
                               const platform::ui::IndexPath& path) override {
    selected.push_back(path);
  }
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&,
                                                const platform::ui::IndexPath&) override {
    return rowHeight;
  }
  void HttpRequest(UIViewClass& container) override { requests.push_back(container.pageNo()); }

  // The container whose table this is.
  UIViewClass* listOf(const platform::ui::TableView& table) const {
    for (auto& list : lists)
      if (list->tableClass() && list->tableClass()->tableObj().get() == &table) return list.get();
    return nullptr;
  }

  std::vector<std::shared_ptr<UIViewClass>> lists;
  std::vector<int64_t> requests;
  std::vector<platform::ui::IndexPath> selected;
  std::optional<double> rowHeight;
};

// Pulls a scroll view `distance` points beyond its end with a finger and
// lets go (or holds it when release is false); the content first rests at
// its end.
inline platform::ui::TestDriver::Drag pullUp(platform::ui::TestDriver& driver,
                                             const std::shared_ptr<platform::ui::ScrollView>& view,
                                             double distance, bool release = true) {
  view->setContentOffset({0, std::max(0.0, view->maximumContentOffset().y)});
  auto drag = driver.beginDrag(view);
  drag.moveBy(0, -distance);
  if (release) drag.release();
  return drag;
}

// Turns a desktop's wheel `notches` notches on past the end of a scroll
// view resting there (each one as far as a notch goes), then lets the
// wheel's drag go.
inline void wheelPastEnd(platform::ui::TestDriver& driver,
                         const std::shared_ptr<platform::ui::ScrollView>& view, int notches) {
  view->setContentOffset({0, std::max(0.0, view->maximumContentOffset().y)});
  for (int i = 0; i < notches; ++i) view->scrollByWheel({0, 60});
  driver.wait(platform::ui::ScrollView::kWheelRelease);
}

}  // namespace kittest
