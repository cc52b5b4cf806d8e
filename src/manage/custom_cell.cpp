/*
 * Lays out a document's row in code and fills its three labels from JSON. fromInterfaceFile makes
 * the labels and the foot line once; the two fill methods then only replace texts and colours, so
 * one cell can be filled again for another document.
 */
#include "manage/custom_cell.h"

#include "kit/color_process.h"
#include "platform/foundation/log.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"

using platform::ui::Rect;

// The constructor makes no labels, and updateKnowledge uses them unchecked, so a cell to be filled
// must come from fromInterfaceFile.
CustomCell::CustomCell(std::string reuseIdentifier)
    : PublicTableViewCell(platform::ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

std::shared_ptr<CustomCell> CustomCell::fromInterfaceFile(std::string reuseIdentifier) {
  auto cell = std::make_shared<CustomCell>(std::move(reuseIdentifier));
  const double width = platform::ui::Screen::main().bounds().width();
  cell->setFrame(Rect(0, 0, width, kHeight));
  auto label = [&](const Rect& frame, double size, const char* outlet) {
    auto l = std::make_shared<platform::ui::Label>(frame);
    l->setFont(platform::ui::Font::systemFont(size));
    l->setBackgroundColor(platform::ui::Color::clearColor());
    l->setOutletName(outlet);
    cell->contentView()->addSubview(l);
    return l;
  };
  // At a width of 320 the title spans x 10 to 290; below it the date takes 10 to 100 and the
  // releaser 100 to 290.
  cell->labeltitle_ = label(Rect(10, 8, width - 40, 24), 15, "labeltitle");
  cell->labeldate_ = label(Rect(10, 37, 90, 18), 12, "labeldate");
  cell->labelnameDep_ = label(Rect(100, 37, width - 130, 18), 12, "labelnameDep");
  // One point high at y = 64, so it ends exactly at kHeight.
  auto line = std::make_shared<platform::ui::View>(Rect(0, 64, width, 1));
  line->setBackgroundColor(Color_Process::colorWithHexString("cccccc"));
  cell->contentView()->addSubview(line);
  // Called last, once the labels exist, so that the hook finds a complete cell.
  cell->awakeFromNib();
  return cell;
}

void CustomCell::updateKnowledge(const nlohmann::json& document) {
  const auto text = [&](const char* name) {
    return service::textValue(service::member(document, name));
  };
  labeltitle_->setText(text("title"));
  labeltitle_->setTextColor(Color_Process::colorWithHexString("333333"));
  labeldate_->setText(text("releaseTime"));
  labeldate_->setTextColor(Color_Process::colorWithHexString("888888"));
  labelnameDep_->setText(text("releaseName") + "_" + text("releaseOrgan"));
  labelnameDep_->setTextColor(Color_Process::colorWithHexString("888888"));
}

void CustomCell::initlizeControlWithModel(const nlohmann::json& document) {
  platform::log("model=======" + document.dump());
  updateKnowledge(document);
}
