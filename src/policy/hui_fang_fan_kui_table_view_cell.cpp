/*
 * Lays out one feedback cell by hand, three lines of text above a closing rule. Labels that carry
 * a member's name are filled later by name from the row; resultL carries none, so the list sets it
 * through the accessor.
 */
#include "policy/hui_fang_fan_kui_table_view_cell.h"

#include "platform/ui/screen.h"
#include "policy/inquiry_views.h"

using platform::ui::Rect;

std::shared_ptr<HuiFangFanKuiTableViewCell> HuiFangFanKuiTableViewCell::fromInterfaceFile() {
  using inquiry::addLabel;
  constexpr auto kRight = platform::ui::TextAlignment::Right;
  // Room for the disclosure mark on the right.
  const double w = platform::ui::Screen::main().bounds().width() - 30;
  auto cell = std::make_shared<HuiFangFanKuiTableViewCell>(
      platform::ui::TableViewCellStyle::Default, kIdentifier);
  cell->setFrame(Rect(0, 0, w + 30, kHeight));
  auto& content = *cell->contentView();
  addLabel(content, Rect(10, 4, 50, 20), {"保单号:", 0, "", "", 13});
  // The widths meet at w - 80: on a 320-point screen w is 290, the policy number covers 60 to 210
  // and the holder 210 to 290.
  addLabel(content, Rect(60, 4, w - 140, 20), {"", 0, "policyCode", "", 13});
  addLabel(content, Rect(w - 80, 4, 80, 20), {"", 0, "holderName", "", 13, kRight});
  addLabel(content, Rect(10, 24, 60, 20), {"预约时间:", 0, "", "", 13});
  addLabel(content, Rect(70, 24, w - 150, 20), {"", 0, "answerTime", "", 13});
  addLabel(content, Rect(w - 80, 24, 30, 20), {"状态", 101, "", "", 13});
  cell->resultL_ = addLabel(content, Rect(w - 50, 24, 50, 20), {"", 0, "", "resultL", 13, kRight});
  addLabel(content, Rect(10, 44, 60, 20), {"反馈说明:", 0, "", "", 13});
  auto feedback = addLabel(content, Rect(70, 44, w - 70, 38), {"", 0, "feedback", "", 13});
  // Two lines share the 38 points of this label; longer text is cut.
  feedback->setNumberOfLines(2);
  // The rule takes the last point of the height and spans the full width, including the 30 points
  // kept free above.
  inquiry::addRule(content, Rect(0, kHeight - 1, w + 30, 1), 201);
  return cell;
}
