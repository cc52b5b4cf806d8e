/*
 * Builds one row of the problem item list in code, sized to the main screen's width. Captions are
 * fixed text, while value labels start empty and carry an answer member's name, by which the list
 * controller fills them through bindLabels.
 */
#include "policy/bao_dan_problem_table_view_cell.h"

#include "platform/ui/screen.h"
#include "policy/inquiry_views.h"

using platform::ui::Rect;

std::shared_ptr<BaoDanProblemTableViewCell> BaoDanProblemTableViewCell::fromInterfaceFile() {
  const double w = platform::ui::Screen::main().bounds().width();
  auto cell = std::make_shared<BaoDanProblemTableViewCell>(
      platform::ui::TableViewCellStyle::Default, kIdentifier);
  cell->setFrame(Rect(0, 0, w, kHeight));
  auto& content = *cell->contentView();
  // Tag 101 tells this frame from the rule below, tagged 0: the list controller gives 101 the
  // stretchable picture and other images a flat grey.
  inquiry::addImage(content, Rect(10, 5, w - 20, kHeight - 10), 101);
  constexpr std::pair<const char*, const char*> kRows[] = {{"问题件编号:", "itemId"},
                                                           {"问题类型:", "itemType"},
                                                           {"下发日期:", "issueDate"},
                                                           {"处理状态:", "itemState"}};
  // Four rows of 24 take y from 10 to 106, so the rule lies at 108 and the two-line text runs from
  // 112 to 148, inside the 149.5 of the cell.
  double y = 10;
  for (const auto& [caption, member] : kRows) {
    inquiry::addLabel(content, Rect(20, y, 75, 22), {caption});
    inquiry::addLabel(content, Rect(95, y, w - 115, 22), {"", 0, member});
    y += 24;
  }
  inquiry::addImage(content, Rect(20, y + 2, w - 40, 0.5), 0);
  inquiry::addLabel(content, Rect(20, y + 6, 75, 36), {"问题内容:"});
  auto text = inquiry::addLabel(content, Rect(95, y + 6, w - 115, 36), {"", 0, "itemContent"});
  text->setNumberOfLines(2);
  return cell;
}
