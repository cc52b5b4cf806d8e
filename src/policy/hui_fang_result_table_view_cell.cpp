/*
 * Builds a result row in code: four 22-point lines of captions and values, their widths taken from
 * the screen. Only the value labels carry a restoration identifier, so the binding that later
 * fills the row leaves the captions and the link's text alone. The controller builds a cell only
 * when none can be reused, and binds it anew for each row.
 */
#include "policy/hui_fang_result_table_view_cell.h"

#include "platform/ui/screen.h"
#include "policy/inquiry_views.h"

using platform::ui::Rect;

std::shared_ptr<HuiFangResultTableViewCell> HuiFangResultTableViewCell::fromInterfaceFile() {
  using inquiry::addLabel;
  constexpr auto kRight = platform::ui::TextAlignment::Right;
  const double w = platform::ui::Screen::main().bounds().width();
  auto cell = std::make_shared<HuiFangResultTableViewCell>(
      platform::ui::TableViewCellStyle::Default, kIdentifier);
  cell->setFrame(Rect(0, 0, w, kHeight));
  auto& content = *cell->contentView();
  addLabel(content, Rect(10, 4, 50, 22), {"保单号:", 0, "", "", 13});
  // Neighbouring spans meet without overlapping: on a 320-point screen this value runs from 60 to
  // 220, where the state begins.
  addLabel(content, Rect(60, 4, w - 160, 22), {"", 0, "policyCode", "", 13});
  addLabel(content, Rect(w - 100, 4, 90, 22), {"", 0, "state", "", 13, kRight});
  addLabel(content, Rect(10, 26, 50, 22), {"投保人:", 0, "", "", 13});
  addLabel(content, Rect(60, 26, w - 200, 22), {"", 0, "holderName", "", 13});
  addLabel(content, Rect(w - 140, 26, 130, 22), {"", 0, "visitDate", "", 13, kRight});
  addLabel(content, Rect(10, 48, 60, 22), {"险种名称:", 0, "", "", 13});
  addLabel(content, Rect(70, 48, w - 80, 22), {"", 0, "productName", "", 13});
  addLabel(content, Rect(10, 70, 70, 22), {"未成功原因:", 0, "", "", 13});
  addLabel(content, Rect(80, 70, w - 170, 22), {"", 0, "reason", "", 13});
  cell->yuYueL_ =
      addLabel(content, Rect(w - 80, 70, 70, 22), {"预约回访", 0, "", "yuYueL", 13, kRight});
  // The controller's tap recogniser sits on this label, so it has to accept touches.
  cell->yuYueL_->setUserInteractionEnabled(true);
  inquiry::addRule(content, Rect(0, kHeight - 1, w, 1), 101);
  return cell;
}
