/*
 * Lays the header out once, then refills the same labels for each answer. getTopInfo blanks them,
 * puts the placeholder back and sends one request, which ends in fillInfo or in figuresFailed;
 * both write to nameL_, so a greeting and a reason replace each other. fillInfo also starts the
 * picture load, which counts on the placeholder already standing in headerView_. The sign-in
 * notification, the retry button and init itself all enter through getTopInfo, so its signed-in
 * check covers each of them.
 */
#include "account/top_user_info_view.h"

#include "kit/color_process.h"
#include "kit/failure_state.h"
#include "kit/look.h"
#include "kit/picture_loading.h"
#include "kit/uiimage_image.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/font.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/request/server_address.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

namespace {

using platform::ui::Color;
using platform::ui::Rect;

// Transparent because a value and its caption share 10 points of height (85 to 117.5 and 107.5 to
// 140): the caption is added later, and an opaque one would cover the foot of the value.
std::shared_ptr<platform::ui::Label> makeLabel(const Rect& frame, const platform::ui::Font& font,
                                               const Color& color) {
  auto label = std::make_shared<platform::ui::Label>(frame);
  label->setBackgroundColor(Color::clearColor());
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  return label;
}

// Goes through an integer and back to text, so what reaches the labels and the picture's address
// is digits, with a minus sign at most.
std::string wholeNumber(const nlohmann::json& answer, const char* name) {
  return std::to_string(service::integerValue(service::member(answer, name)));
}

}  // namespace

std::shared_ptr<TopUserInfoView> TopUserInfoView::make() {
  const double width = platform::ui::Screen::main().bounds().width();
  auto header = std::make_shared<TopUserInfoView>(Rect(0, 0, width, kHeight));
  // layOut asks for a shared pointer to the header (the retry button's target), so it runs after
  // make_shared has finished; inside the constructor nothing owns the object yet.
  header->layOut();
  return header;
}

std::shared_ptr<TopUserInfoView> TopUserInfoView::init() {
  auto header = make();
  platform::NotificationCenter::defaultCenter().addObserver(header, "Login_Success",
                                                            &TopUserInfoView::getTopInfo);
  // An agent already signed in (the header made after the sign-in) gets
  // the figures now; at launch nobody is, and nothing is asked.
  header->getTopInfo();
  return header;
}

std::shared_ptr<TopUserInfoView> TopUserInfoView::shareTopWithInfo() {
  return make();
}

TopUserInfoView::~TopUserInfoView() {
  // Runs for headers from shareTopWithInfo too, which never registered, so the removal has to
  // accept an observer it does not know.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void TopUserInfoView::layOut() {
  const double w = frame().width();
  setBackgroundColor(Color::whiteColor());
  auto background = std::make_shared<platform::ui::ImageView>(Rect(0, 0, w, kHeight));
  auto picture = platform::ui::Image::named("homePage_1.png");
  background->setImage(picture);
  if (!picture) background->setBackgroundColor(kit::look::accent());
  addSubview(background);

  headerView_ = std::make_shared<platform::ui::ImageView>(Rect(0, 0, kHeadSize, kHeadSize));
  // 70 points around (45, 85) reach from 10 to 80 across and from 50 to 120 down, which leaves 10
  // points before the greeting at 90.
  headerView_->setCenter({45, 85});
  headerView_->setOutletName("headerView");
  addSubview(headerView_);
  showPlaceholder();

  nameL_ = std::make_shared<platform::ui::Label>(Rect(90, 45, 200, 35));
  nameL_->setBackgroundColor(Color::clearColor());
  nameL_->setTextColor(Color_Process::colorWithHexString("#ffffff"));
  nameL_->setFont(platform::ui::Font::systemFont(kNameFontSize));
  nameL_->setNumberOfLines(2);
  nameL_->setOutletName("nameL");
  addSubview(nameL_);

  retryButton_ = std::make_shared<platform::ui::Button>(Rect(w - 90, 8, 80, 30));
  retryButton_->setTitle(kit::kRetryText);
  retryButton_->setTitleColor(kit::look::valueText());
  retryButton_->titleLabel()->setFont(platform::ui::Font::systemFont(14));
  retryButton_->setBackgroundColor(Color::whiteColor());
  retryButton_->layer().setCornerRadius(4);
  retryButton_->setOutletName("headerRetry");
  retryButton_->setHidden(true);
  retryButton_->addTarget(sharedAs<TopUserInfoView>(), &TopUserInfoView::getTopInfo,
                          platform::ui::kControlEventTouchUpInside);
  addSubview(retryButton_);

  // At a width of 390, k is 100 and the columns start at 85, 190 and 295. The arrays below are
  // read with one index, so a figure's caption, outlet name and field must stand at the same
  // position in each.
  const double k = (w - 90) / 3;
  const double xs[3] = {85, 90 + k, 95 + 2 * k};
  const Color grey = Color_Process::colorWithHexString("#666666");
  const char* captions[3] = {"当月保费", "当月FYC", "团队保费"};
  const char* outlets[3] = {"monthPremL", "month_FYCL", "month_TeamPremL"};
  // Pointers to the fields, so that the loop stores each new label in the member itself and not in
  // a copy.
  std::shared_ptr<platform::ui::Label>* values[3] = {&monthPremL_, &month_FYCL_, &month_TeamPremL_};
  for (int i = 0; i < 3; ++i) {
    *values[i] =
        makeLabel(Rect(xs[i], 85, k, 32.5), platform::ui::Font::named("Helvetica-Bold", 14), grey);
    (*values[i])->setOutletName(outlets[i]);
    addSubview(*values[i]);
    auto caption = makeLabel(Rect(xs[i], 107.5, k, 32.5), platform::ui::Font::systemFont(15), grey);
    caption->setText(captions[i]);
    addSubview(caption);
  }
  // The same positions as the second and third entries of xs: a column that moves has to take its
  // line along.
  for (double x : {90 + k, 95 + 2 * k}) {
    auto line = std::make_shared<platform::ui::ImageView>(Rect(x, 95, 1, 45));
    line->setImage(drawVerticalLineBgSize({2, 55}, Color_Process::colorWithHexString("#bababa")));
    addSubview(line);
  }
  auto bar = std::make_shared<platform::ui::ImageView>(Rect(0, 140, w, 10));
  auto barPicture = platform::ui::Image::named("grayBar.png");
  bar->setImage(barPicture);
  if (!barPicture) bar->setBackgroundColor(kit::look::background());
  addSubview(bar);
}

void TopUserInfoView::showPlaceholder() {
  auto placeholder = platform::ui::Image::named(kPlaceholder);
  headerView_->setImage(placeholder);
  if (!placeholder) headerView_->setBackgroundColor(Color::withWhite(0.85));
}

void TopUserInfoView::getTopInfo() {
  // Leaves before anything is cleared, so a call while nobody is signed in keeps the header as it
  // was.
  if (!SharedInstance::sharedInstance().alreadyLanded()) return;
  // Emptied before the request goes out: while it is under way, and after a failure, no name,
  // figure or picture of an earlier agent stays on screen.
  for (const auto& label : {nameL_, monthPremL_, month_FYCL_, month_TeamPremL_}) label->setText("");
  retryButton_->setHidden(true);
  showPlaceholder();
  // Every tab shows the header: a failure is said in it, not in an alert.
  requests_.send(service::codes::kHeaderFigures, nlohmann::json::object(),
                 {.fallbackText = "获取失败", .quietFailure = true},
                 {.success = [this](const nlohmann::json& answer) { fillInfo(answer); },
                  .refusal =
                      [this](const nlohmann::json& result) {
                        // A refusal may carry no text; the fallback then keeps the greeting's
                        // place from staying blank beside the retry button.
                        const std::string text = service::textValue(result);
                        platform::log("5091 refused", text);
                        figuresFailed(text.empty() ? "获取失败" : text);
                      },
                  .failure =
                      [this](const std::string& what) {
                        platform::log("5091 failed", what);
                        figuresFailed(what);
                      }});
}

void TopUserInfoView::figuresFailed(const std::string& reason) {
  // A reason may be longer than a name: it wraps to a second line, smaller.
  nameL_->setFont(platform::ui::Font::systemFont(kReasonFontSize));
  nameL_->setText(reason);
  retryButton_->setHidden(false);
  bringSubviewToFront(retryButton_);
}

void TopUserInfoView::fillInfo(const nlohmann::json& answer) {
  // An earlier failure may have left the label at the reason's size of 14, and getTopInfo does not
  // set it back.
  nameL_->setFont(platform::ui::Font::systemFont(kNameFontSize));
  nameL_->setText(SharedInstance::sharedInstance().userName().value_or("") + " 您好");
  monthPremL_->setText(wholeNumber(answer, "monthPrem"));
  month_FYCL_->setText(wholeNumber(answer, "monthFYC"));
  month_TeamPremL_->setText(wholeNumber(answer, "teamTotalPrem"));
  const std::string pictureId = wholeNumber(answer, "headPictureId");
  // Half of 70 gives a radius of 35, a full circle, and the clipping cuts the picture to it. Set
  // here and not in layOut, so the placeholder is square until the first answer and round from
  // then on.
  headerView_->layer().setCornerRadius(headerView_->frame().width() / 2);
  headerView_->setClipsToBounds(true);
  fetHeaderImg(agentServerUrl("vek/servlet/getPictureServlet?pictureId=") + pictureId);
}

void TopUserInfoView::fetHeaderImg(const std::string& address) {
  // Nothing arrived, or no picture: the placeholder stays.
  kit::fetchPictureAtUrl(headerView_, headerView_->image(), address);
}
