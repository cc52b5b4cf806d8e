/*
 * Fetches one month's commission and lays the answer out as rows of name and value down the
 * screen. The request goes out when the view loads; its answer is partly kept in the session and
 * partly passed to fillInfo, which stacks the rows or shows a no-data text. lastLeftL_ carries the
 * place of the latest row from one step to the next and finally to the background view. The tags
 * given to the rows let viewWillAppear find them again, and the closing row's link opens the
 * detail page for the same month.
 */
#include "manage/commission_summary_controller.h"

#include <algorithm>

#include "kit/color_process.h"
#include "kit/reset_color_view.h"
#include "manage/commission_detail_controller.h"
#include "manage/commission_page_address.h"
#include "platform/foundation/log.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

namespace {

using platform::ui::Rect;

constexpr const char* kNameColour = "#897e72";
constexpr const char* kValueColour = "#282f24";
constexpr const char* kLinkColour = "#006bfd";
constexpr const char* kDetailRow = "佣金详情";

// A one-line name gets 25 points, a two-line one 35; a taller one keeps its
// height.
double rowHeight(double measured) {
  if (measured <= 25) return 25;
  if (measured <= 35) return 35;
  return measured;
}

constexpr double kValueWidth = 100;
constexpr double kValueCentre = 190;
// Values span 190 - 50 = 140 to 240; the link's title is lined up with the same left edge.
constexpr double kValueLeft = kValueCentre - kValueWidth / 2;

// The height of a text of up to two lines in the rows' font and the width.
double textHeightIn(const std::string& text, double width) {
  // Font and line limit must match those of the value labels in fillInfo, or rows would be sized
  // for a different text than the one shown.
  auto probe = std::make_shared<platform::ui::Label>(Rect());
  probe->setFont(platform::ui::Font::systemFont(13));
  probe->setNumberOfLines(2);
  probe->setText(text);
  return probe->textRectForBounds(Rect(0, 0, width, 100), 2).height();
}

}  // namespace

void CommissionSummaryController::loadView() {
  // fillInfo later looks for this view type to hand it the last name label; with a plain view that
  // step is skipped.
  setView(std::make_shared<ResetColorView>(platform::ui::Screen::main().bounds()));
}

void CommissionSummaryController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("我的佣金");
  getUserCommission();
}

void CommissionSummaryController::viewWillAppear(bool animated) {
  UINavigationExtends::viewWillAppear(animated);
  // Sets the row colours afresh at every appearance, going by tag. The no-data label has a tag of
  // its own and keeps its colour, as do untagged views.
  for (const auto& child : view()->subviews()) {
    if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(child)) {
      if (label->tag() == kNameTag)
        label->setTextColor(Color_Process::colorWithHexString(kNameColour));
      else if (label->tag() == kValueTag)
        label->setTextColor(Color_Process::colorWithHexString(kValueColour));
    } else if (auto button = std::dynamic_pointer_cast<platform::ui::Button>(child);
               button && button->tag() == kLinkTag) {
      button->titleLabel()->setTextColor(Color_Process::colorWithHexString(kLinkColour));
    }
  }
}

// Identifies the agent by the session's agent id, whereas the detail page's address carries the
// user id. A missing id is sent as an empty text.
void CommissionSummaryController::getUserCommission() {
  requests_.send(
      service::codes::kMonthCommission,
      {{"month", commissionMonth_},
       {"agentId", SharedInstance::sharedInstance().agentId().value_or("")}},
      {.overlayText = "获取中,请稍候", .fallbackText = "获取失败!", .definesScreen = true},
      [this](const nlohmann::json& result) { answered(result); });
}

void CommissionSummaryController::answered(const nlohmann::json& result) {
  // Stored before the rows are looked at, so the session gets it even when there are none to show.
  SharedInstance::sharedInstance().setUserTotalInfoDic(service::member(result, "agentVO"));
  fillInfo(service::member(result, "rowGroup"));
}

// The label covers the whole view, which puts its centred text in the middle of the screen.
void CommissionSummaryController::addNoDataLabel() {
  auto root = view();
  auto label = std::make_shared<platform::ui::Label>(
      Rect(0, 0, root->frame().width(), root->frame().height()));
  label->setText("未获取到数据");
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  label->setTextColor(Color_Process::colorWithHexString("#878b80"));
  label->setBackgroundColor(platform::ui::Color::clearColor());
  label->setTag(kNoDataTag);
  root->addSubview(label);
  root->bringSubviewToFront(label);
}

// Only the first group is shown. A missing or empty rowGroup ends in the no-data text, but a group
// without rows still gets the detail row.
void CommissionSummaryController::fillInfo(const nlohmann::json& rowGroup) {
  if (!rowGroup.is_array() || rowGroup.empty()) return addNoDataLabel();
  nlohmann::json rows = service::member(rowGroup[0], "rows");
  // The added row needs an array to go into, so anything else is replaced by an empty one.
  if (!rows.is_array()) rows = nlohmann::json::array();
  // This value is not shown; it only has to be non-empty, since the link is left out for an empty
  // one. The row is told from the others by its name alone.
  rows.push_back({{"rowName", kDetailRow}, {"rowValue", "产看佣金详细"}});
  auto root = view();
  for (const auto& row : rows) {
    const std::string name = service::textValue(service::member(row, "rowName"));
    const std::string value = service::textValue(service::member(row, "rowValue"));
    auto nameL = std::make_shared<platform::ui::Label>(Rect());
    nameL->setTextColor(Color_Process::colorWithHexString(kNameColour));
    nameL->setFont(platform::ui::Font::systemFont(13));
    nameL->setNumberOfLines(2);
    nameL->setBackgroundColor(platform::ui::Color::clearColor());
    nameL->setText(name);
    nameL->setTag(kNameTag);
    root->addSubview(nameL);
    // The first row starts at 5 and each later one 5 points below the row before: a 25-point first
    // row ends at 30, so the second starts at 35.
    const double y = lastLeftL_ ? lastLeftL_->frame().maxY() + 5 : 5;
    // Measures the name in a column 70 points wide from x = 46; the result gives the width and,
    // after rounding by rowHeight, the height of the row.
    const Rect text = nameL->textRectForBounds(Rect(46, y, 70, 100), 2);
    // A value of two lines gets a two-line row, as a name does.
    const double valueHeight = name == kDetailRow ? 0 : rowHeight(textHeightIn(value, kValueWidth));
    // The taller side decides: a name of 16 points asks for 25 and a value of 32 asks for 35, so
    // the row is 35 high.
    nameL->setFrame(
        Rect(text.x(), text.y(), text.width(), std::max(rowHeight(text.height()), valueHeight)));
    lastLeftL_ = nameL;
    // Read after the final frame is set, so that the value or the link is centred on the row's
    // full height.
    const double middle = nameL->center().y;
    if (name == kDetailRow) {
      if (value.empty()) continue;
      auto link = std::make_shared<platform::ui::Button>(Rect(0, 0, 150, 25));
      // Has to come before the inset is worked out, which reads the frame: a 150-point button
      // centred at 165 starts at 90, so the title moves in by 140 - 90 = 50.
      link->setCenter({165, middle});
      link->setTitle("查看详情 >>");
      link->titleLabel()->setFont(platform::ui::Font::systemFont(13));
      link->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Left);
      // The title starts where the values do, clear of the row's name.
      link->setContentEdgeInsets({0, kValueLeft - link->frame().x(), 0, 0});
      link->setTitleColor(Color_Process::colorWithHexString(kLinkColour));
      link->setTitleColor(platform::ui::Color::rgb(31, 86, 165),
                          platform::ui::kControlStateHighlighted);
      link->setTag(kLinkTag);
      link->setRestorationIdentifier("moreInfo");
      link->addTarget(sharedAs<CommissionSummaryController>(),
                      &CommissionSummaryController::moreInfo,
                      platform::ui::kControlEventTouchUpInside);
      root->addSubview(link);
      continue;
    }
    auto valueL = std::make_shared<platform::ui::Label>(Rect(0, 0, kValueWidth, valueHeight));
    valueL->setCenter({kValueCentre, middle});
    valueL->setText(value);
    valueL->setNumberOfLines(2);
    valueL->setFont(platform::ui::Font::systemFont(13));
    valueL->setTextColor(Color_Process::colorWithHexString(kValueColour));
    valueL->setBackgroundColor(platform::ui::Color::clearColor());
    valueL->setTag(kValueTag);
    root->addSubview(valueL);
  }
  if (auto band = std::dynamic_pointer_cast<ResetColorView>(root)) band->setLastL(lastLeftL_);
  // Asks for drawing only after the last label has been handed over, so the background is drawn
  // with the finished rows.
  root->setNeedsDisplay();
}

void CommissionSummaryController::moreInfo() {
  auto detail = std::make_shared<CommissionDetailController>();
  // Set before the push because the detail screen loads its address as it appears.
  detail->setDetailUrl(olderCommissionDetailAddress(commissionMonth_));
  if (auto stack = navigationController()) stack->pushViewController(detail, true);
}
