/*
 * Shows last month's commission figures and a trend chart, for the user or, when isTeam_ is set,
 * for a team member. viewDidLoad stacks the note strip, the summary, the chart title and the
 * chart, then sends the request whose answer fills the labels and draws the chart. For the user's
 * own page a row at the bottom leads to the commission history. A month dialog can open over the
 * window on first appearance, waiting for the first answer if need be, and its commit pushes the
 * summary screen. stripShown_ records whether the note still takes up room at the top.
 */
#include "manage/my_performance_controller.h"

#include <algorithm>
#include <cstdio>

#include "kit/alerts.h"
#include "kit/app_host.h"
#include "kit/color_process.h"
#include "kit/uiimage_image.h"
#include "manage/commission_summary_controller.h"
#include "manage/commission_trend_data.h"
#include "manage/revision_commission_list_controller.h"
#include "platform/foundation/log.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

namespace {

using platform::ui::Color;
using platform::ui::Rect;

constexpr double kSummaryHeight = 80;
constexpr double kTitleStripHeight = 40;
// The history row's share of the area below the navigation bar, as the
// design's single-precision factor.
constexpr double kHistoryRowShare = static_cast<double>(0.09f);
// Space left between the history row and the bottom of the area.
constexpr double kHistoryRowBottomGap = 15;

std::shared_ptr<platform::ui::Label> performanceLabel(const Rect& frame, const std::string& text,
                                                      double size, const char* colour) {
  auto l = std::make_shared<platform::ui::Label>(frame);
  l->setText(text);
  l->setFont(platform::ui::Font::systemFont(size));
  l->setTextAlignment(platform::ui::TextAlignment::Center);
  l->setTextColor(Color_Process::colorWithHexString(colour));
  // The background must stay clear: in the summary a figure starts at y 35 while its caption runs
  // to y 40, so an opaque label would cover part of the caption.
  l->setBackgroundColor(Color::clearColor());
  return l;
}

std::shared_ptr<platform::ui::ImageView> lineView(const Rect& frame, platform::ui::ImagePtr image) {
  auto view = std::make_shared<platform::ui::ImageView>(frame);
  view->setImage(std::move(image));
  return view;
}

platform::ui::Color grey() {
  return Color_Process::colorWithHexString("#bababa");
}

}  // namespace

void MyPerformanceController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  const auto screen = platform::ui::Screen::main().bounds();
  const double w = screen.width(), h = screen.height();
  char line[96];
  std::snprintf(line, sizeof line, "screed width::%f,heigh::%f", w, h);
  platform::log(line);
  auto root = view();
  root->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  setTitle(isTeam_ ? "队员佣金" : "我的佣金");

  topCloseF_ = std::make_shared<platform::ui::TextField>(Rect(0, 0, w, kStripHeight));
  topCloseF_->setText("  数据根据本月实时承保情况统计,不作为核算依据");
  topCloseF_->setFont(platform::ui::Font::systemFont(13));
  topCloseF_->setTextColor(Color_Process::colorWithHexString("#d46d19"));
  topCloseF_->setBackgroundColor(Color_Process::colorWithHexString("#fff5e4"));
  // A note, not a field to type into: a tap on it does nothing, and only its
  // close button takes one.
  topCloseF_->setEnabled(false);
  auto close = std::make_shared<platform::ui::Button>(Rect(0, 0, 30, 30));
  close->setImage(platform::ui::Image::named("homePage_close.png"));
  close->setRestorationIdentifier("closeDescL");
  close->addTarget(sharedAs<MyPerformanceController>(), &MyPerformanceController::closeDescL,
                   platform::ui::kControlEventTouchUpInside);
  topCloseF_->setRightView(close);
  topCloseF_->setRightViewMode(platform::ui::TextFieldViewMode::Always);
  topCloseF_->setDelegate(
      std::weak_ptr<platform::ui::TextFieldDelegate>(sharedAs<MyPerformanceController>()));
  root->addSubview(topCloseF_);

  topView_ = topCommssionDescView();
  root->addSubview(topView_);

  // The tops 110 and 150 are written out. 110 has to equal kStripHeight plus kSummaryHeight (80),
  // and 150 is 110 plus kTitleStripHeight (40), so a change to one of these heights must be
  // carried over here and to the chart.
  instructionView_ =
      TrendInstructionsView::initWithTitles({"佣金走势"}, Rect(0, 110, w, kTitleStripHeight));
  instructionView_->setDelegate(
      std::weak_ptr<TrendInstructionViewDelegate>(sharedAs<MyPerformanceController>()));
  root->addSubview(instructionView_);

  // 64 points are taken off for the bars above the page. On a 480-point screen the area is 416.
  const double area = h - 64;
  double chartBottom = area;
  // A team member's page has no history row, so its chart runs to the bottom of the area.
  // Otherwise the chart ends where the row starts: with an area of 416 the row is about 37.4 high
  // and begins near 363.6, leaving the chart about 213.6.
  if (!isTeam_) {
    historyRow_ = setBottomCheckBg();
    chartBottom = historyRow_->frame().y();
  }
  trendCharView_ = std::make_shared<platform::ui::ImageView>(Rect(0, 150, w, chartBottom - 150));
  root->addSubview(trendCharView_);
  // Sent last, because the answer writes into the summary labels and takes the chart's size from
  // trendCharView_.
  getSalesmanAchievement();
}

// Builds the summary in two halves, payable on the left and paid on the right, and returns it for
// the caller to add. The two figure labels start empty and are kept as members for
// drawSubviewsWithInformation to fill.
std::shared_ptr<platform::ui::View> MyPerformanceController::topCommssionDescView() {
  const double w = platform::ui::Screen::main().bounds().width();
  auto panel = std::make_shared<platform::ui::View>(Rect(0, kStripHeight, w, kSummaryHeight));
  panel->setBackgroundColor(Color::whiteColor());
  panel->addSubview(performanceLabel(Rect(0, 10, w / 2, 30), "上月应发佣金(元)", 15, "#878b80"));
  shouldCommL_ = performanceLabel(Rect(0, 35, w / 2, 50), "", 20, "#666666");
  panel->addSubview(shouldCommL_);
  panel->addSubview(
      performanceLabel(Rect(w / 2, 10, w / 2, 30), "上月实发佣金(元)", 15, "#878b80"));
  actualCommL_ = performanceLabel(Rect(w / 2, 35, w / 2, 50), "", 20, "df2222");
  panel->addSubview(actualCommL_);
  panel->addSubview(lineView(Rect(w / 2 + 2, 15, 1, 60), drawVerticalLineBgSize({2, 80}, grey())));
  panel->addSubview(lineView(Rect(0, 79, w, 2), drawLineBgSize({w, 5}, grey())));
  return panel;
}

// Unlike topCommssionDescView, this adds its view to the page itself; the caller uses the returned
// row just for its position.
std::shared_ptr<platform::ui::View> MyPerformanceController::setBottomCheckBg() {
  const auto screen = platform::ui::Screen::main().bounds();
  const double w = screen.width(), area = screen.height() - 64;
  const double r = kHistoryRowShare * area;
  auto row = std::make_shared<platform::ui::View>(Rect(0, area - r - kHistoryRowBottomGap, w, r));
  row->setBackgroundColor(Color::whiteColor());
  row->layer().setCornerRadius(5);
  row->setRestorationIdentifier("historyRow");

  auto icon = std::make_shared<platform::ui::ImageView>(Rect(0, 0, 30, 25));
  icon->setImage(platform::ui::Image::named("commisson.png"));
  icon->setCenter({30, r / 2 + 3});
  row->addSubview(icon);
  auto caption = performanceLabel(Rect(0, 0, 150, 30), "历史佣金查询", 15, "#878b80");
  caption->setTextAlignment(platform::ui::TextAlignment::Left);
  caption->setCenter({135, r / 2});
  row->addSubview(caption);
  auto arrow = std::make_shared<platform::ui::ImageView>(Rect(0, 0, 10, 13));
  arrow->setImage(platform::ui::Image::named("homePage_rightArrow.png"));
  arrow->setCenter({w - 20, r / 2});
  row->addSubview(arrow);
  row->addSubview(lineView(Rect(0, 0, w, 2), drawLineBgSize({w, 5}, grey())));
  row->addSubview(lineView(Rect(0, r - 1, w, 2), drawLineBgSize({w, 5}, grey())));

  auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
  // The controller owns the row, the row its recognizer and the recognizer this closure, so a
  // strong pointer here would close a cycle and keep the page alive.
  std::weak_ptr<MyPerformanceController> weak = sharedAs<MyPerformanceController>();
  tap->addTarget([weak](platform::ui::GestureRecognizer&) {
    if (auto self = weak.lock()) self->goToPoll();
  });
  row->addGestureRecognizer(tap);
  view()->addSubview(row);
  return row;
}

void MyPerformanceController::viewWillAppear(bool animated) {
  UINavigationExtends::viewWillAppear(animated);
  if (stripShown_) platform::log("self.trendView:::", "chart view, root view");
}

void MyPerformanceController::viewDidAppear(bool animated) {
  UINavigationExtends::viewDidAppear(animated);
  if (showsPollOnAppear_) {
    // Cleared before anything is shown, so coming back to the page doesn't open the dialog again.
    showsPollOnAppear_ = false;
    // Once the page's first answer has come: a month committed during its
    // wait would push the summary under that wait, which would stay over
    // its rows; meanwhile the way back stays live.
    if (requests_.outstanding() > 0)
      pollAfterAnswer_ = true;
    else
      showPoll();
  }
  // Once the note is closed the blocks have moved up by kStripHeight; setting these frames then
  // would push the summary back down.
  if (!stripShown_) return;
  const double w = platform::ui::Screen::main().bounds().width();
  topCloseF_->setFrame(Rect(0, 0, w, kStripHeight));
  topView_->setFrame(Rect(0, kStripHeight, w, topView_->frame().height()));
}

void MyPerformanceController::didReceiveMemoryWarning() {
  UINavigationExtends::didReceiveMemoryWarning();
  kit::showAlert("内存警告");
}

// Refuses editing on its own account, so the note would stay read-only even if the field were
// enabled again.
bool MyPerformanceController::textFieldShouldBeginEditing(platform::ui::TextField&) {
  return false;
}

// The key differs with the page: a team member's id goes out as "auserId", the user's own as
// "userId", which is an empty string when the session has none.
void MyPerformanceController::getSalesmanAchievement() {
  nlohmann::json body = nlohmann::json::object();
  if (isTeam_) {
    body["auserId"] = teamM_UserId_;
    setTitle("队员佣金");
  } else {
    body["userId"] = SharedInstance::sharedInstance().userId().value_or("");
  }
  // Sends the key with a JSON null instead of leaving it out.
  body["month"] = nullptr;
  requests_.send(
      service::codes::kMyCommission, std::move(body),
      {.overlayText = "正在获取请稍候", .fallbackText = "获取失败!", .definesScreen = true},
      {.success = [this](const nlohmann::json& answer) { drawSubviewsWithInformation(answer); },
       .ending =
           [this] {
             // Opens the dialog that viewDidAppear put off, if it did; the flag is cleared first
             // so that it opens once.
             if (!pollAfterAnswer_) return;
             pollAfterAnswer_ = false;
             showPoll();
           }});
}

void MyPerformanceController::drawSubviewsWithInformation(const nlohmann::json& answer) {
  // An answer that isn't an object leaves the figures empty and the chart undrawn.
  if (!answer.is_object()) return;
  shouldCommL_->setText(commissionFigureText(service::member(answer, "salaryPayable")));
  actualCommL_->setText(commissionFigureText(service::member(answer, "salaryActual")));
  // The line is each month's payable commission, the quantity of the
  // figures above it and of the payout cards: last month's point is
  // "上月应发" (the offline share alone stood beside it as if the same).
  const auto data = commissionTrendData(service::member(answer, "abl"), {"totalCommission"});
  // One key is asked for above, so its series is values[0]. A new chart is made for each answer,
  // so nothing drawn earlier carries over.
  trendChart_ = std::make_shared<TrendChart>();
  const auto size = trendCharView_->frame().size;
  // Drawn at twice the view's size in points: a view of 320 by 200 gets a bitmap of 640 by 400.
  const platform::ui::Size bitmap{size.width * 2, size.height * 2};
  const auto line = Color_Process::colorWithHexString("#3bdfbc");
  trendChart_->drawedTrendChartAccordingHori(
      data.months, data.values[0], Color_Process::colorWithHexString("#897e72"), line, bitmap);
  // Both calls take the same months, values and bitmap size; the image view gets what this second
  // one returns.
  trendCharView_->setImage(trendChart_->drawBrokenLineAccordingHori(data.months, data.values[0],
                                                                    std::nullopt, line, bitmap));
}

void MyPerformanceController::closeDescL() {
  // Without this guard a second call would shift the blocks up once more.
  if (!stripShown_) return;
  stripShown_ = false;
  topCloseF_->removeFromSuperview();
  platform::ui::View::animate(kCloseDuration, [this] {
    // The summary, title and chart move up together by the strip's height and keep their sizes.
    // The history row is left out because it is placed from the bottom.
    for (const auto& block :
         {topView_, std::static_pointer_cast<platform::ui::View>(instructionView_),
          std::static_pointer_cast<platform::ui::View>(trendCharView_)}) {
      auto c = block->center();
      block->setCenter({c.x, c.y - kStripHeight});
    }
  });
}

void MyPerformanceController::goToPoll() {
  if (auto stack = navigationController())
    stack->pushViewController(std::make_shared<Revision_CommissionListController>(), true);
}

// Lays a dimmed container over the whole window, bars included, with the dialog inside it. Without
// a host or window nothing opens, and as the flags are already cleared it isn't tried again.
void MyPerformanceController::showPoll() {
  auto host = kit::appHost();
  auto window = host ? host->window() : nullptr;
  if (!window) return;
  auto container = std::make_shared<platform::ui::View>(window->bounds());
  container->setBackgroundColor(Color::blackColor().withAlpha(0.4));
  myPollView_ = CommissionPollView::initWithFrame(Rect(0, 0, kPollWidth, kPollHeight));
  // Centred, but never so low that the month wheel, once up, covers "提 交".
  const double height = container->bounds().height();
  // y grows downwards, so the smaller top is the higher place: if centring gave 150 and the
  // picker's limit 120, the dialog would go to 120.
  const double top = std::min((height - kPollHeight) / 2,
                              CommissionPollView::highestBottomClearOfThePicker() - kPollHeight);
  myPollView_->setFrame(
      Rect((container->bounds().width() - kPollWidth) / 2, top, kPollWidth, kPollHeight));
  myPollView_->setDelegate(
      std::weak_ptr<CommissionPollViewDelegate>(sharedAs<MyPerformanceController>()));
  container->addSubview(myPollView_);
  window->addSubview(container);
}

void MyPerformanceController::commitButDidPressed(platform::ui::Control&) {
  if (!myPollView_) return;
  auto summary = std::make_shared<CommissionSummaryController>();
  // The month is read from the dialog before it is hidden, and the summary gets it before it is
  // pushed.
  summary->setCommissionMonth(myPollView_->dateField()->text());
  myPollView_->hiddenSelf();
  // Without a navigation controller the dialog still closes, and the new summary is simply
  // dropped.
  if (auto stack = navigationController()) stack->pushViewController(summary, true);
}

void MyPerformanceController::dismissPoll() {
  if (myPollView_) myPollView_->hiddenSelf();
}
