/*
 * Sets up the container for a paged result list and moves rows between answers and that container.
 * A screen calls addResultContainer once, appendPage for each answer, then reloads the table
 * itself; its cells read back through rowAt.
 */
#include "policy/inquiry_list.h"

#include "service/codec/json_values.h"

namespace inquiry {

std::shared_ptr<UIViewClass> addResultContainer(platform::ui::View& parent,
                                                const platform::ui::Rect& frame,
                                                const platform::ui::Rect& tableFrame,
                                                std::weak_ptr<TableObjDelegate> screen) {
  auto container = UIViewClass::make(frame);
  container->setBackgroundColor(platform::ui::Color{0.9, 0.9, 0.9, 1});
  container->setOpaque(true);
  auto holder = container->addTableClass(tableFrame, platform::ui::TableViewStyle::Plain);
  auto table = holder->tableObj();
  table->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  table->setBackgroundView(nullptr);
  table->setBackgroundColor(platform::ui::Color::clearColor());
  table->setBounces(true);
  table->setShowsHorizontalScrollIndicator(false);
  table->setShowsVerticalScrollIndicator(false);
  holder->setBackgroundColor(platform::ui::Color::whiteColor());
  container->setTag(777);
  container->addObjAlertobjView(AlertObject::showlabelContext("没有此类信息"));
  // The screen holds the container, so a weak handle back to it avoids an ownership loop.
  container->setDelegate(std::move(screen));
  parent.addSubview(container);
  return container;
}

void appendPage(UIViewClass& container, const nlohmann::json& answer, const std::string& listKey) {
  const auto& rows = service::member(answer, listKey);
  if (rows.is_array())
    for (const auto& row : rows) container.ObjectArray().push_back(row);
  // Comes after the rows are added, since the footer rule compares the held count with the total:
  // 20 rows of 20 drop the footer.
  container.isRemoveloadMoreView(rows,
                                 service::integerValue(service::member(answer, "totalCount")));
}

const nlohmann::json& rowAt(const UIViewClass& container, size_t index) {
  static const nlohmann::json kNone;
  // Asks for the same type appendPage stored; an index past the end yields the static null.
  const auto* row = container.objectAt<nlohmann::json>(index);
  return row ? *row : kNone;
}

}  // namespace inquiry
