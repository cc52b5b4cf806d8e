/*
 * Builds a payment list cell in code: three lines of small captions and values, then a rule along
 * the foot. The value labels start empty and carry a member name, by which the list's bindLabels()
 * call fills them for each row.
 */
#include "policy/bao_dan_jiao_fei_search_table_view_cell.h"

#include "platform/ui/screen.h"
#include "policy/inquiry_views.h"

using platform::ui::Rect;

std::shared_ptr<BaoDanJiaoFeiSearchTableViewCell>
BaoDanJiaoFeiSearchTableViewCell::fromInterfaceFile() {
  using inquiry::addLabel;
  const double w = platform::ui::Screen::main().bounds().width();
  auto cell = std::make_shared<BaoDanJiaoFeiSearchTableViewCell>(
      platform::ui::TableViewCellStyle::Default, kIdentifier);
  cell->setFrame(Rect(0, 0, w, kHeight));
  auto& content = *cell->contentView();
  // The policy number takes the first line's wider half: a whole fourteen
  // digits tell one policy from another.
  addLabel(content, Rect(15, 6, 40, 22), {"保单号", 0, "", "", 12});
  addLabel(content, Rect(55, 6, 115, 22), {"", 0, "policyCode", "", 12});
  addLabel(content, Rect(172, 6, 40, 22), {"投保人", 0, "", "", 12});
  addLabel(content, Rect(212, 6, w - 247, 22), {"", 0, "holderName", "", 12});
  addLabel(content, Rect(15, 30, 52, 22), {"险种名称", 0, "", "", 12});
  addLabel(content, Rect(67, 30, w - 102, 22), {"", 0, "productName", "", 12});
  addLabel(content, Rect(15, 54, 52, 22), {"应缴保费", 0, "", "", 12});
  addLabel(content, Rect(67, 54, 60, 22), {"", 0, "prem", "", 12});
  addLabel(content, Rect(128, 54, 52, 22), {"应缴日期", 0, "", "", 12});
  addLabel(content, Rect(180, 54, 66, 22), {"", 0, "payDueDate", "", 12});
  // Ends 35 points short of the right edge, as the holder and product names do, clear of the
  // disclosure indicator. On a 320-point screen it starts at 246, just where the due date ends
  // (180 + 66); a narrower screen would make them overlap.
  addLabel(content, Rect(w - 74, 54, 39, 22),
           {"", 0, "payState", "", 12, platform::ui::TextAlignment::Right});
  inquiry::addRule(content, Rect(0, kHeight - 0.5, w, 0.5), 101);
  return cell;
}
