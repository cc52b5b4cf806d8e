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
  const double half = (w - 50) / 2;
  addLabel(content, Rect(15, 6, 50, 22), {"保单号", 0, "", "", 12});
  addLabel(content, Rect(65, 6, half - 50, 22), {"", 0, "policyCode", "", 12});
  addLabel(content, Rect(15 + half, 6, 50, 22), {"投保人", 0, "", "", 12});
  addLabel(content, Rect(65 + half, 6, half - 50, 22), {"", 0, "holderName", "", 12});
  addLabel(content, Rect(15, 30, 50, 22), {"险种名称", 0, "", "", 12});
  addLabel(content, Rect(65, 30, w - 100, 22), {"", 0, "productName", "", 12});
  addLabel(content, Rect(15, 54, 50, 22), {"应缴保费", 0, "", "", 12});
  addLabel(content, Rect(65, 54, half - 80, 22), {"", 0, "prem", "", 12});
  addLabel(content, Rect(half - 15, 54, 50, 22), {"应缴日期", 0, "", "", 12});
  addLabel(content, Rect(half + 35, 54, 80, 22), {"", 0, "payDueDate", "", 12});
  addLabel(content, Rect(w - 100, 54, 65, 22),
           {"", 0, "payState", "", 12, platform::ui::TextAlignment::Right});
  inquiry::addRule(content, Rect(0, kHeight - 0.5, w, 0.5), 101);
  return cell;
}
