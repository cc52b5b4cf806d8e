/*
 * Builds the purchase screen for one product, loads that product and places the order. viewDidLoad
 * lays out the views, hides the box and the buy button, and sends the product request;
 * fillUserIntface stores the answer in dataInfoDic_ and shows both again. The panel and the
 * drop-down read their options from that stored answer through amountList, and both end in choose,
 * which records amountCode_ and the total. commitBuyInfo needs that code, and ordering_ holds back
 * a second order while one is out. A successful order pushes the payment page.
 */
#include "products/buy_insurance_controller.h"

#include <cstdio>

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "kit/picture_loading.h"
#include "kit/public_table_view_cell.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "products/online_payment_controller.h"
#include "products/products_bar_buttons.h"
#include "service/codec/json_values.h"
#include "service/records/value_conversion.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/server_address.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;

namespace {

// The buffer bounds the result: snprintf keeps one of the 64 bytes for the terminator, so a longer
// text is cut at 63.
std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::shared_ptr<Label> captionLabel(const Rect& frame, const std::string& text) {
  auto label = std::make_shared<Label>(frame);
  label->setBackgroundColor(Color::clearColor());
  label->setTextAlignment(platform::ui::TextAlignment::Left);
  label->setTextColor(Color_Process::colorWithHexString("#878b80"));
  label->setText(text);
  label->setFont(Font::systemFont(14));
  return label;
}

// Panel rows, the chooser's title and the drop-down's texts all come from here. dropDidSelectedBtn
// finds an option by comparing this text with a title, so a change of wording has to stay common
// to all of them. An option with no readable count gives "0".
std::string countText(const nlohmann::json& option) {
  return std::to_string(record_values::toInteger(service::member(option, "count")).value_or(0));
}

}  // namespace

// For a height of 200 the rules fall at 100 and 150, which separates the product's picture, name
// and price from the quantity row at 110 and the total row at 160. Moving those rows in
// viewDidLoad means moving the rules too.
std::shared_ptr<platform::ui::Image> BuyInsuranceController::customerLandScapeAndVerticalLineBgSize(
    platform::ui::Size size) {
  return platform::ui::Image::draw(
      size, platform::ui::Screen::main().scale(), [size](platform::ui::GraphicsContext& g) {
        const Color rule = Color_Process::colorWithHexString("#cccccc");
        g.fillRect({0, 0, size.width, size.height}, Color::whiteColor());
        g.strokeLine({0, size.height / 2}, {size.width, size.height / 2}, rule, 0.5);
        g.strokeLine({0, size.height * 3 / 4}, {size.width, size.height * 3 / 4}, rule, 0.5);
      });
}

// An amount of 12.5 gives "￥12.50" in red, then "元" with no colour of its own, so the unit takes
// the label's text colour.
std::vector<ColouredRunsLabel::Run> BuyInsuranceController::totalRuns(double amount) {
  return {{format("￥%0.2f", amount), Color::redColor(), {}}, {"元", {}, {}}};
}

void BuyInsuranceController::viewDidLoad() {
  ViewController::viewDidLoad();
  if (platform::ui::Device::current().hasFlatBars())
    setEdgesForExtendedLayout(platform::ui::kRectEdgeNone);
  const double W = platform::ui::Screen::main().bounds().width();
  setTitle("购买赠险");
  // The back button's and the tap recogniser's closures hold the controller weakly. Both end up
  // attached to the controller's own navigation item and view, so a strong handle in them could
  // keep the controller alive through itself.
  std::weak_ptr<BuyInsuranceController> weak = sharedAs<BuyInsuranceController>();
  navigationItem()->setLeftBarButtonItem(productsBackButton([weak] {
    if (auto self = weak.lock()) self->backController();
  }));
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));

  // The interface file's top box and buy button.
  topImgView_ = std::make_shared<platform::ui::ImageView>(Rect(10, 10, W - 20, 200));
  topImgView_->setUserInteractionEnabled(true);
  topImgView_->setImage(customerLandScapeAndVerticalLineBgSize({W, 200}));
  topImgView_->layer().setCornerRadius(5);
  topImgView_->layer().setBorderWidth(0.5);
  topImgView_->layer().setBorderColor(Color_Process::colorWithHexString("#cccccc"));
  view()->addSubview(topImgView_);
  buyButton_ = std::make_shared<platform::ui::Button>(Rect(10, 230, W - 20, 44));
  buyButton_->setTitle("立即购买");
  buyButton_->setOutletName("buyButton");
  auto face = platform::ui::Image::named("Button_N.png");
  // The picture lookup can come back null, so it is tested before being stretched.
  buyButton_->setBackgroundImage(face ? face->stretchable(15, 10) : nullptr);
  buyButton_->addTarget(sharedAs<BuyInsuranceController>(), &BuyInsuranceController::commitBuyInfo,
                        platform::ui::kControlEventTouchUpInside);
  view()->insertSubview(buyButton_, 0);

  insureImg_ = std::make_shared<platform::ui::ImageView>(Rect(10, 15, 65, 70));
  insureImg_->setImage(platform::ui::Image::named("buying_coupon_img.png"));
  nameL_ = std::make_shared<Label>(Rect(85, 10, 200, 30));
  nameL_->setBackgroundColor(Color::clearColor());
  nameL_->setTextColor(Color::blackColor());
  moneyL_ = std::make_shared<Label>(Rect(85, 40, 100, 30));
  moneyL_->setBackgroundColor(Color::clearColor());
  moneyL_->setTextColor(Color::redColor());
  moneyL_->setFont(Font::systemFont(14));
  selectBut_ = std::make_shared<platform::ui::Button>(Rect(W - 100, 112, 50, 25));
  selectBut_->setTitle("请选择");
  selectBut_->setTitleColor(Color_Process::colorWithHexString("#878b80"));
  selectBut_->titleLabel()->setFont(Font::systemFont(14));
  selectBut_->layer().setCornerRadius(0.5);
  selectBut_->layer().setBorderWidth(0.5);
  selectBut_->layer().setBorderColor(Color_Process::colorWithHexString("#878b80"));
  selectBut_->addTarget(sharedAs<BuyInsuranceController>(), &BuyInsuranceController::popClickAction,
                        platform::ui::kControlEventTouchUpInside);
  totalL_ = std::make_shared<ColouredRunsLabel>(Rect(W - 150, 160, 100, 30));
  totalL_->setBackgroundColor(Color::clearColor());
  totalL_->setTextAlignment(platform::ui::TextAlignment::Right);
  totalL_->setTextColor(Color_Process::colorWithHexString("#878b80"));
  // Only the unit stands here until choose replaces it with runs for the picked option's amount.
  totalL_->setText("元");
  totalL_->setFont(Font::systemFont(14));
  for (const platform::ui::ViewPtr& v :
       {platform::ui::ViewPtr(insureImg_), platform::ui::ViewPtr(nameL_),
        platform::ui::ViewPtr(moneyL_),
        platform::ui::ViewPtr(captionLabel({10, 110, 100, 30}, "购买数量")),
        platform::ui::ViewPtr(selectBut_),
        platform::ui::ViewPtr(captionLabel({10, 160, 100, 30}, "共计")),
        platform::ui::ViewPtr(totalL_)})
    topImgView_->addSubview(v);
  view()->bringSubviewToFront(topImgView_);
  // Nothing is offered before the card on sale comes: no made-up product,
  // no button to buy it.
  topImgView_->setHidden(true);
  buyButton_->setHidden(true);

  dropList_ = DropListView::make();
  dropList_->setDelegate(
      std::static_pointer_cast<DropListViewDelegate>(sharedAs<BuyInsuranceController>()));
  auto tap = std::make_shared<platform::ui::TapGestureRecognizer>(
      [weak](platform::ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->tapWork();
      });
  // The recogniser covers the whole view. Leaving touches uncancelled lets a press still reach the
  // buy button and the quantity chooser as well as tapWork.
  tap->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(tap);
  getInfoFromNet();
}

void BuyInsuranceController::getInfoFromNet() {
  // The card on sale is the screen: until it comes nothing is offered, and
  // without it the failure state says why and asks again.
  requests_.send(
      service::codes::kGiftProduct, nlohmann::json::object(),
      {.overlayText = "正在获取请稍候", .fallbackText = "获取失败!", .definesScreen = true},
      [this](const nlohmann::json& answer) { fillUserIntface(answer); });
}

void BuyInsuranceController::fillUserIntface(const nlohmann::json& answer) {
  // An answer of another shape changes nothing, so the box and the button stay hidden on a first
  // load.
  if (!answer.is_object()) return;
  // The whole answer is kept, not just the fields shown here, because the quantity options are
  // read from it later, each time a chooser opens or a row is picked.
  dataInfoDic_ = answer;
  topImgView_->setHidden(false);
  buyButton_->setHidden(false);
  kit::fetchPictureImageView(
      insureImg_, platform::ui::Image::named("buying_coupon_img.png"),
      std::to_string(
          record_values::toInteger(service::member(answer, "productSmallPicId")).value_or(0)),
      0);
  nameL_->setText(service::textValue(service::member(answer, "productName")));
  // The price is shown with one decimal, the total with two: 20 reads "20.0元" here and "￥20.00元"
  // in the total.
  moneyL_->setText(
      format("%0.1f", record_values::toReal(service::member(answer, "productPrice")).value_or(0)) +
      "元");
}

// Gives callers an array in every case, so they can loop over it or take its size before the
// product has arrived. The empty fallback is static because a reference is returned. Otherwise the
// reference points into dataInfoDic_ and must not be kept across a new fillUserIntface.
const nlohmann::json& BuyInsuranceController::amountList() const {
  static const nlohmann::json none = nlohmann::json::array();
  const auto& list = service::member(dataInfoDic_, "amountList");
  return list.is_array() ? list : none;
}

void BuyInsuranceController::popClickAction() {
  // The panel is centred by height only: a view 600 high puts its top at (600 - 252) / 2 = 174,
  // while the left edge stays at 40 whatever the width.
  auto panel = PopoverListPanel::make(Rect(40, (view()->bounds().height() - 252) / 2, 240, 252));
  panel->setTitle("请选择");
  panel->setDelegate(
      std::static_pointer_cast<PopoverListPanelDelegate>(sharedAs<BuyInsuranceController>()));
  panel->setDatasource(
      std::static_pointer_cast<PopoverListPanelDataSource>(sharedAs<BuyInsuranceController>()));
  panel->listView()->setScrollEnabled(true);
  panel->show();
}

int BuyInsuranceController::popoverListViewNumberOfRowsInSection(PopoverListPanel&, int) {
  return static_cast<int>(amountList().size());
}

platform::ui::TableViewCellPtr BuyInsuranceController::popoverListViewCellForIndexPath(
    PopoverListPanel&, const platform::ui::IndexPath& path) {
  auto cell =
      std::make_shared<PublicTableViewCell>(platform::ui::TableViewCellStyle::Default, "cell");
  // The row is used as an index without a check, relying on the panel to ask only for rows within
  // the count reported above from the same list.
  cell->textLabel()->setText(countText(amountList()[path.row]));
  cell->textLabel()->setFont(Font::systemFont(12));
  cell->textLabel()->setTextAlignment(platform::ui::TextAlignment::Center);
  return cell;
}

std::optional<double> BuyInsuranceController::popoverListViewHeightForRowAtIndexPath(
    PopoverListPanel&, const platform::ui::IndexPath&) {
  return 44.0;
}

// Common end of both choosers. The code and the total are set together, so the amount on screen
// belongs to the option that commitBuyInfo will send; a missing amount shows as 0.
void BuyInsuranceController::choose(const nlohmann::json& option) {
  amountCode_ = service::textValue(service::member(option, "code"));
  totalL_->setRuns(totalRuns(record_values::toReal(service::member(option, "amount")).value_or(0)));
}

void BuyInsuranceController::popoverListViewDidSelectIndexPath(
    PopoverListPanel&, const platform::ui::IndexPath& path) {
  // Checked before indexing, because the option list may be empty or shorter than the row asked
  // for.
  if (path.row < 0 || path.row >= static_cast<int>(amountList().size())) return;
  const auto& option = amountList()[path.row];
  selectBut_->setTitle(countText(option));
  selectBut_->setTitleColor(Color::redColor());
  choose(option);
}

void BuyInsuranceController::chooseList(const std::shared_ptr<platform::ui::Button>& button) {
  std::vector<std::string> texts;
  for (const auto& option : amountList()) texts.push_back(countText(option));
  // With no options or no button there is nothing to list or to anchor to, so the drop-down is not
  // opened.
  if (texts.empty() || !button) return;
  Rect rect = button->frame();
  rect = Rect(rect.x() + 10, rect.y() + 10, rect.width(), rect.height());
  dropList_->showDropDown(button, 100, texts, view(), rect);
}

// The drop-down hands back only the button, so the option is recovered from its title. The loop
// runs to the end, so of two options with equal counts the later one is taken. A title that
// matches none leaves the earlier code and total in place.
void BuyInsuranceController::dropDidSelectedBtn(platform::ui::Button& button) {
  button.setTitleColor(Color::redColor());
  const std::string title = button.currentTitle();
  if (title.empty()) return;
  const nlohmann::json* chosen = nullptr;
  for (const auto& option : amountList())
    if (countText(option) == title) chosen = &option;
  if (chosen) choose(*chosen);
}

void BuyInsuranceController::tapWork() {
  // Taps anywhere on the view arrive here, so the list's state is asked before hiding it.
  if (dropList_->isUnwind()) dropList_->hideDropDown();
}

void BuyInsuranceController::commitBuyInfo() {
  // An unset code and an empty one both count as no choice, and the order is not sent.
  if (!amountCode_ || amountCode_->empty()) return kit::showAlert("请选择购买数量");
  // One tap, one order.
  if (ordering_) return;
  // Set before the send, so that an ending reported from inside the call would clear the flag
  // after it was set and not before.
  ordering_ = true;
  requests_.send(
      service::codes::kGiftOrder, {{"amountCode", *amountCode_}, {"couponConfigId", "10004"}},
      {.overlayText = "提交中,请稍候", .fallbackText = "购买失败!", .withCompletion = true},
      {.success = [this](const nlohmann::json& result) { ordered(result); },
       .ending = [this] { orderEnded(); }});
}

// Puts the order number and the current user's id into the payment address, with an empty id when
// there is none. The page is pushed without animation, and is dropped if the controller is in no
// navigation stack.
void BuyInsuranceController::ordered(const nlohmann::json& result) {
  const int64_t orderId = record_values::toInteger(service::member(result, "orderId")).value_or(0);
  auto page = std::make_shared<OnlinePaymentController>();
  page->setPayUrlString(
      agentServerUrl("vek/servlet/orderPay?orderId=" + std::to_string(orderId) +
                     "&&userId=" + SharedInstance::sharedInstance().userId().value_or("")));
  if (auto nav = navigationController()) nav->pushViewController(page, false);
}

// Runs as the order request's ending callback. Until then commitBuyInfo turns further taps away.
void BuyInsuranceController::orderEnded() {
  ordering_ = false;
}

void BuyInsuranceController::backController() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
