/*
 * Builds one history row: four centred labels that start empty and are filled by member name, over
 * a thin rule.
 */
#include "policy/bao_dan_jiao_fei_table_view_cell.h"

#include "policy/inquiry_views.h"

using platform::ui::Rect;

std::shared_ptr<BaoDanJiaoFeiTableViewCell> BaoDanJiaoFeiTableViewCell::fromInterfaceFile() {
  auto cell = std::make_shared<BaoDanJiaoFeiTableViewCell>(
      platform::ui::TableViewCellStyle::Default, kIdentifier);
  cell->setFrame(Rect(0, 0, kWidth, kHeight));
  auto& content = *cell->contentView();
  constexpr const char* kColumns[] = {"payPeriod", "payDueDate", "payDate", "payPrem"};
  // The 74.5-point pitch leaves half a point between columns, and the last ends at 297.5 of the
  // cell's 298. Tags run from 41 to 44.
  for (int i = 0; i < 4; ++i)
    inquiry::addLabel(content, Rect(74.5 * i, 0, 74, kHeight - 1),
                      {"", 41 + i, kColumns[i], "", 12, platform::ui::TextAlignment::Center});
  inquiry::addRule(content, Rect(0, kHeight - 0.5, kWidth, 0.5), 51);
  return cell;
}
