#include "manage/my_team_cell.h"

#include <algorithm>

#include "kit/color_process.h"
#include "kit/uiimage_image.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"

namespace {
using platform::ui::Rect;
}  // namespace

std::shared_ptr<MyTeamCell> MyTeamCell::loadSelfFromNib() {
  const double w = platform::ui::Screen::main().bounds().width();
  auto cell = std::make_shared<MyTeamCell>();
  cell->setFrame(Rect(0, 0, w, kHeight));
  auto content = cell->contentView();
  // The layout: caption and name on the first line, the premium under them.
  const std::pair<int, Rect> labels[] = {
      {0, Rect(20, 12, 50, 24)}, {1, Rect(70, 12, w - 110, 24)}, {2, Rect(20, 42, w - 60, 20)}};
  for (const auto& [tag, frame] : labels) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setTag(tag);
    label->setBackgroundColor(platform::ui::Color::clearColor());
    content->addSubview(label);
  }
  auto line = std::make_shared<platform::ui::ImageView>(Rect(20, kHeight - 1, w, 1));
  line->setImage(drawLineBgSize({w, 4}, Color_Process::colorWithHexString("#b1b1b1")));
  cell->addSubview(line);
  return cell;
}

void MyTeamCell::initlizeControlsWithContent(const TeamModel& model) {
  for (const auto& subview : contentView()->subviews()) {
    auto label = std::dynamic_pointer_cast<platform::ui::Label>(subview);
    if (!label) continue;
    switch (label->tag()) {
      case 0:
      case 1: {
        label->setText(label->tag() == 0 ? (model.isMember() ? "姓名:" : "名称:")
                                         : model.teamAgentName);
        label->setFont(platform::ui::Font::systemFont(17));
        label->setTextColor(Color_Process::colorWithHexString("#d46d19"));
        label->sizeToFit();
        break;
      }
      case 2:
        label->setText("本月标保:" + model.teamMonthPrem);
        label->setFont(platform::ui::Font::systemFont(13));
        label->setTextColor(Color_Process::colorWithHexString("#878b80"));
        break;
      default:
        break;
    }
  }
  // The name follows its caption. The caption is tagged 0, the tag every
  // view starts with, so it is looked for among the labels, never by
  // viewWithTag (which answers the content view itself).
  auto caption = labelTagged(0);
  auto name = labelTagged(1);
  if (caption && name)
    name->setFrame(Rect(caption->frame().maxX() + 4, name->frame().y(), name->frame().width(),
                        name->frame().height()));
  setNeedsLayout();
}

void MyTeamCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  auto name = labelTagged(1);
  if (!name) return;
  constexpr double kGap = 4;  // before the content view's right edge
  const double room = std::max(0.0, contentView()->bounds().width() - kGap - name->frame().x());
  const double fits = name->sizeThatFits({0, name->frame().height()}).width;
  // A name a little too long for its room is drawn smaller; one that is
  // still too long ends in an ellipsis.
  name->setAdjustsFontSizeToFitWidth(true);
  name->setMinimumScaleFactor(0.75);
  name->setLineBreakMode(platform::ui::LineBreakMode::TruncateTail);
  name->setFrame(
      Rect(name->frame().x(), name->frame().y(), std::min(fits, room), name->frame().height()));
}

std::shared_ptr<platform::ui::Label> MyTeamCell::labelTagged(int64_t tag) const {
  for (const auto& subview : contentView()->subviews())
    if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(subview);
        label && label->tag() == tag)
      return label;
  return nullptr;
}
