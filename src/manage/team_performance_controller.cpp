/*
 * Lays out one member's performance screen and fills it from a single answer. viewDidLoad builds
 * the views through drawFace and then, if asked to, requests the figures; the answer goes to
 * drawSubviewsWithInformation, which sets the four amount labels, starts the head picture and
 * draws the chart. The views have to exist before an answer is handled, as it writes to them
 * without null tests. The chart's bitmap takes its size from the frame that placeChart last set.
 */
#include "manage/team_performance_controller.h"

#include <cstdio>

#include "kit/color_process.h"
#include "kit/picture_loading.h"
#include "manage/commission_trend_data.h"
#include "platform/ui/font.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/request/server_address.h"
#include "service/request/service_codes.h"

namespace {

using platform::ui::Color;
using platform::ui::Rect;

std::shared_ptr<platform::ui::Label> teamLabel(const Rect& frame, double size, const char* colour,
                                               const std::string& outlet) {
  auto l = std::make_shared<platform::ui::Label>(frame);
  l->setFont(platform::ui::Font::systemFont(size));
  l->setTextColor(Color_Process::colorWithHexString(colour));
  l->setBackgroundColor(Color::clearColor());
  l->setRestorationIdentifier(outlet);
  return l;
}

// "<caption>%0.1f" of an amount of the answer; a missing one counts as 0.
std::string figure(const char* caption, const nlohmann::json& answer, const char* member) {
  char text[64];
  std::snprintf(text, sizeof text, "%0.1f",
                commissionAmount(service::member(answer, member)).value_or(0));
  return caption + std::string(text);
}

}  // namespace

void TeamPerformanceController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("业绩走势");
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  drawFace();
  // askOnLoad_ is off by default and is read only here, so setting it after the view has loaded
  // has no effect. The member must be set by then too, since the labels and this request take
  // their values from memberInfo_.
  if (askOnLoad_) getTeamMemberSalesmanAchievement(memberInfo_.teamAgentId);
}

void TeamPerformanceController::drawFace() {
  const double w = platform::ui::Screen::main().bounds().width();
  auto root = view();

  topImgView_ = std::make_shared<platform::ui::ImageView>(Rect(0, 0, w, kStripTop));
  // The line parts the member from the channel figures, above their
  // captions (drawn across the middle of a 260-point picture squeezed into
  // the header it would run through them).
  topImgView_->setImage(customerLandScapeAndVerticalLineBgSize({w, kStripTop}, kHeaderTop - 7));
  auto& shadow = topImgView_->layer();
  shadow.setShadowColor(Color::grayColor());
  shadow.setShadowOffset({0, 1});
  shadow.setShadowRadius(6);
  shadow.setShadowOpacity(0.7);
  root->addSubview(topImgView_);

  header_ = std::make_shared<platform::ui::ImageView>(Rect(20, 14, 60, 60));
  header_->setImage(platform::ui::Image::named("homePage_1.png"));
  // A radius of 30 on a 60-point square makes a circle; the clipping below is what cuts the
  // picture to it.
  header_->layer().setCornerRadius(30);
  header_->setClipsToBounds(true);
  root->addSubview(header_);
  nameL_ = teamLabel(Rect(95, 14, w - 105, 25), 16, "#282f24", "nameL");
  nameL_->setText("姓名:" + memberInfo_.teamAgentName);
  root->addSubview(nameL_);
  memberIdL_ = teamLabel(Rect(95, 44, w - 105, 25), 14, "#897e72", "memberIdL");
  memberIdL_->setText("工号:" + memberInfo_.teamAgentCode);
  root->addSubview(memberIdL_);

  topView_ = std::make_shared<platform::ui::View>(Rect(0, kHeaderTop, w, kHeaderHeight));
  topView_->setBackgroundColor(Color::clearColor());
  // Two columns, each indented by 20: on a screen 320 wide the left labels span 20 to 160 and the
  // right ones 180 to 320. Their last row ends at 88 + 55 + 25 = 168, above the strip at 198.
  const double half = w / 2;
  traditonL_ = teamLabel(Rect(20, 0, half - 20, 30), 15, "#d46d19", "traditonL");
  traditonL_->setText("传统渠道");
  interConnectedL_ = teamLabel(Rect(half + 20, 0, half - 20, 30), 15, "#4b9a4b", "interConnectedL");
  interConnectedL_->setText("互联网渠道");
  traditon_MonthPremL_ =
      teamLabel(Rect(20, 30, half - 20, 25), 13, "#878b80", "traditon_MonthPremL");
  traditon_FYCL_ = teamLabel(Rect(20, 55, half - 20, 25), 13, "#878b80", "traditon_FYCL");
  interConnected_MonthPremL_ =
      teamLabel(Rect(half + 20, 30, half - 20, 25), 13, "#878b80", "interConnected_MonthPremL");
  interConnected_FYCL_ =
      teamLabel(Rect(half + 20, 55, half - 20, 25), 13, "#878b80", "interConnected_FYCL");
  for (const auto& l : {traditonL_, interConnectedL_, traditon_MonthPremL_, traditon_FYCL_,
                        interConnected_MonthPremL_, interConnected_FYCL_})
    topView_->addSubview(l);
  root->addSubview(topView_);

  // Added after topView_, whose frame runs on to 88 + 130 = 218, so the strip lies on top where
  // the two overlap.
  instructionView_ =
      TrendInstructionsView::initWithTitles({"佣金走势"}, Rect(0, kStripTop, w, kStripHeight));
  instructionView_->setDelegate(
      std::weak_ptr<TrendInstructionViewDelegate>(sharedAs<TeamPerformanceController>()));
  root->addSubview(instructionView_);

  trendCharView_ = std::make_shared<platform::ui::ImageView>(Rect());
  // The chart reaches the bottom however the root view is sized.
  trendCharView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleHeight);
  root->addSubview(trendCharView_);
  // The strip must have its frame by now, because the chart is placed from its lower edge.
  placeChart();
}

void TeamPerformanceController::placeChart() {
  // The strip ends at 198 + 60 = 258, so a root view 504 high leaves the chart 246.
  const double b = static_cast<float>(instructionView_->frame().maxY());
  trendCharView_->setFrame(
      Rect(0, b, platform::ui::Screen::main().bounds().width(), view()->frame().height() - b));
}

void TeamPerformanceController::viewWillAppear(bool animated) {
  UINavigationExtends::viewWillAppear(animated);
  // The root view can have been resized since it loaded, so the chart is measured again before it
  // shows.
  placeChart();
}

// lineY counts from the top of the picture. drawFace passes 88 - 7 = 81, which falls between the
// head picture, ending at 74, and the captions, starting at 88.
platform::ui::ImagePtr TeamPerformanceController::customerLandScapeAndVerticalLineBgSize(
    platform::ui::Size size, double lineY) {
  return platform::ui::Image::draw(size, 1, [size, lineY](platform::ui::GraphicsContext& context) {
    context.fillRect(Rect({0, 0}, size), Color_Process::colorWithHexString("#f2f2f2"));
    context.strokeLine({0, lineY}, {size.width, lineY}, Color::grayColor().withAlpha(0.8), 1);
  });
}

void TeamPerformanceController::getTeamMemberSalesmanAchievement(const std::string& memberId) {
  // The callback holds a bare this and relies on requests_ cancelling what is out before the views
  // are destroyed.
  requests_.send(
      service::codes::kMemberPerformance, {{"auserId", memberId}},
      {.overlayText = "正在获取请稍候", .fallbackText = "获取失败!", .definesScreen = true},
      [this](const nlohmann::json& answer) { drawSubviewsWithInformation(answer); });
}

void TeamPerformanceController::drawSubviewsWithInformation(const nlohmann::json& answer) {
  // An answer that is no object leaves the labels, the picture and the chart as they are.
  if (!answer.is_object()) return;
  traditon_MonthPremL_->setText(figure("当月保费:", answer, "monthPremOffline"));
  traditon_FYCL_->setText(figure("当月FYC:", answer, "monthFYCOffline"));
  interConnected_MonthPremL_->setText(figure("当月保费:", answer, "monthPremOnline"));
  interConnected_FYCL_->setText(figure("当月FYC:", answer, "monthFYCOnline"));

  headerAddress_ = agentServerUrl("vek/servlet/getPictureServlet?pictureId=") +
                   std::to_string(static_cast<int32_t>(
                       service::integerValue(service::member(answer, "headPicId"))));
  fetchHeaderImage(headerAddress_);

  // The order of these names fixes the indexes used below: values[0] is online, values[1] offline
  // and values[2] the total.
  const auto data =
      commissionTrendData(service::member(answer, "abl"),
                          {"monthCommissionOnline", "monthCommissionOffline", "totalCommission"});
  trendChart_ = std::make_shared<TrendChart>();
  const auto size = trendCharView_->frame().size;
  // Twice the view's size at scale 1: a 320 by 246 frame gives 640 by 492 pixels, enough for a
  // screen with two pixels to a point. The chart's line widths and marker sizes count in these
  // pixels.
  const platform::ui::Size bitmap{size.width * 2, size.height * 2};
  // This has to come before the lines, as it sets the canvas and empties the line list. The totals
  // are the axis values, and all three lines are then placed on that one canvas.
  trendChart_->drawedTrendChartAccordingHori(data.months, data.values[2],
                                             Color_Process::colorWithHexString("#897e72"),
                                             Color_Process::colorWithHexString("#3bdfbc"), bitmap);
  platform::ui::ImagePtr image;
  const char* colours[] = {"#5d983e", "#3bdfbc", "#4eb3d1"};
  // Each call returns a picture of all the lines added so far, so only the last image is kept. The
  // total comes last and lies over the two channels where they cross.
  for (size_t i = 0; i < 3; ++i)
    image = trendChart_->drawBrokenLineAccordingHori(data.months, data.values[i], std::nullopt,
                                                     Color_Process::colorWithHexString(colours[i]),
                                                     bitmap);
  trendCharView_->setImage(image);
}

void TeamPerformanceController::fetchHeaderImage(const std::string& address) {
  // A picture after the screen has gone, or none: the header stays.
  kit::fetchPictureAtUrl(header_, header_->image(), address);
}
