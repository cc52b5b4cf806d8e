/*
 * Builds a download row in code, its frames computed from the main screen's width.
 * fromInterfaceFile makes the cell and then calls layOut, which creates the outlets. showStopped
 * works on those outlets, so it needs layOut to have run first.
 */
#include "manage/knowledge_download_table_view_cell.h"

#include "kit/color_process.h"
#include "platform/ui/font.h"
#include "platform/ui/screen.h"

using platform::ui::Rect;

KnowledgeDownloadTableViewCell::KnowledgeDownloadTableViewCell(std::string reuseIdentifier)
    : TableViewCell(platform::ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

std::shared_ptr<KnowledgeDownloadTableViewCell> KnowledgeDownloadTableViewCell::fromInterfaceFile(
    std::string reuseIdentifier) {
  auto cell = std::make_shared<KnowledgeDownloadTableViewCell>(std::move(reuseIdentifier));
  cell->layOut(0);
  return cell;
}

namespace {

// The speed label's place: its own, or (for a stopped row's reason) all
// the room right of the size's.
Rect speedFrame(bool wide) {
  const double width = platform::ui::Screen::main().bounds().width();
  // On a screen 320 points wide the usual frame runs from x 230 to 310 and the wide one from 110
  // to 310. Both end 10 points short of the edge, and the wide one covers the percentage's place,
  // 180 to 230.
  return wide ? Rect(110, 32, width - 120, 16) : Rect(width - 90, 32, 80, 16);
}

}  // namespace

void KnowledgeDownloadTableViewCell::showStopped(const std::string& text) {
  const bool stopped = !text.empty();
  speedL_->setFrame(speedFrame(stopped));
  percentageL_->setHidden(stopped);
  // An empty text restores only the frame and the percentage; the label keeps its last words until
  // something else sets them.
  if (stopped) speedL_->setText(text);
}

// The outlets are null until this has run.
void KnowledgeDownloadTableViewCell::layOut(double titleRoom) {
  const double width = platform::ui::Screen::main().bounds().width();
  setFrame(Rect(0, 0, width, kHeight));
  auto label = [&](const Rect& frame, double size, const char* colour, const char* outlet) {
    auto l = std::make_shared<platform::ui::Label>(frame);
    l->setFont(platform::ui::Font::systemFont(size));
    l->setTextColor(Color_Process::colorWithHexString(colour));
    l->setBackgroundColor(platform::ui::Color::clearColor());
    l->setOutletName(outlet);
    contentView()->addSubview(l);
    return l;
  };
  titleL_ = label(Rect(10, 8, width - 20 - titleRoom, 20), 15, "333333", "titleL");
  numberL_ = label(Rect(10, 32, 90, 16), 12, "888888", "numberL");
  percentageL_ = label(Rect(width - 140, 32, 50, 16), 12, "888888", "percentageL");
  speedL_ = label(speedFrame(false), 12, "888888", "speedL");
  speedL_->setTextAlignment(platform::ui::TextAlignment::Right);
  progressV_ = std::make_shared<platform::ui::ProgressView>(Rect(10, 56, width - 20, 4));
  progressV_->setOutletName("progressV");
  contentView()->addSubview(progressV_);
  lineImageV_ = std::make_shared<platform::ui::ImageView>(Rect(0, kHeight - 1, width, 1));
  lineImageV_->setOutletName("lineImageV");
  contentView()->addSubview(lineImageV_);
}
