/*
 * Builds one row of the underwriting progress list in code, sized to the main screen's width.
 * Rules split it into number and status, people and product, and premium and date; value labels
 * start empty and carry the name of the answer member they show.
 */
#include "policy/cheng_bao_status_table_view_cell.h"

#include "platform/ui/screen.h"
#include "policy/inquiry_views.h"

using platform::ui::Rect;

std::shared_ptr<ChengBaoStatusTableViewCell> ChengBaoStatusTableViewCell::fromInterfaceFile() {
  using inquiry::addLabel;
  const double w = platform::ui::Screen::main().bounds().width();
  auto cell = std::make_shared<ChengBaoStatusTableViewCell>(
      platform::ui::TableViewCellStyle::Default, kIdentifier);
  cell->setFrame(Rect(0, 0, w, kHeight));
  auto& content = *cell->contentView();
  // The card runs from 8 to 188 of the cell's 194 points, so the last rule, at 182, still falls
  // inside it.
  inquiry::addImage(content, Rect(10, 8, w - 20, kHeight - 14), 41);
  addLabel(content, Rect(20, 12, 70, 30), {"投保单号:", 1});
  // This value ends at 90 + (w - 190) = w - 100, just where the right-aligned status begins, so a
  // long number cannot run under the status.
  addLabel(content, Rect(90, 12, w - 190, 30), {"", 0, "sendCode"});
  addLabel(content, Rect(w - 100, 12, 80, 30),
           {"", 21, "acceptStatus", "", 14, platform::ui::TextAlignment::Right});
  inquiry::addRule(content, Rect(20, 44, w - 40, 0.5), 51);
  addLabel(content, Rect(20, 50, 70, 26), {"投保人:", 2});
  addLabel(content, Rect(90, 50, w - 110, 26), {"", 0, "holderName"});
  addLabel(content, Rect(20, 76, 70, 26), {"被保险人:", 31});
  addLabel(content, Rect(90, 76, w - 110, 26), {"", 0, "insuredName"});
  addLabel(content, Rect(20, 102, 70, 26), {"险种名称:", 32});
  addLabel(content, Rect(90, 102, w - 110, 26), {"", 0, "productName"});
  inquiry::addRule(content, Rect(20, 130, w - 40, 0.5), 52);
  addLabel(content, Rect(20, 134, 70, 22), {"保费(元):", 33});
  addLabel(content, Rect(90, 134, w - 110, 22), {"", 0, "prem"});
  addLabel(content, Rect(20, 158, 70, 22), {"投保日期:", 34});
  // The date is narrower than the other values because the note on the right starts at w - 110,
  // where this label ends.
  addLabel(content, Rect(90, 158, w - 200, 22), {"", 0, "applyDate"});
  addLabel(content, Rect(w - 110, 158, 90, 22),
           {"承保状态见右上", 11, "", "", 11, platform::ui::TextAlignment::Right});
  inquiry::addRule(content, Rect(20, 182, w - 40, 0.5), 53);
  return cell;
}
