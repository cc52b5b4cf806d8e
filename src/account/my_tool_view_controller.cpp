/*
 * Builds a calculator screen, keeps a total line current and fills a six-row table with compound
 * growth. viewDidLoad lays out the views and requests the rates; both the total and the table read
 * the two amount fields and their marks afresh at each calculation. Picking a customer fills the
 * fields through a second request. The table is recalculated on 测算, on reset and when rates arrive
 * while an amount is entered, whereas edits and marks refresh the total alone. Cells are found
 * again by tag, which ties creatWebView to ceSuanAndSetValus.
 */
#include "account/my_tool_view_controller.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "kit/date_calculate.h"
#include "kit/keyboard_rule.h"
#include "kit/screen_registry.h"
#include "platform/foundation/log.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/request/service_codes.h"

using platform::ui::Font;
using platform::ui::Rect;

namespace {

constexpr int kToolRows = 6;
// Each column owns a run of tags, its base plus the row from 0 to 5, so the third row's middle
// cell is 1001 + 2 = 1003. The year and baseline runs start only ten apart; more than ten rows
// would make them overlap.
constexpr int64_t kHighTag = 101, kMiddleTag = 1001, kLowTag = 10001;
constexpr int64_t kYearTag = 1, kBaselineTag = 11;

Rect toolScreenBounds() {
  return platform::ui::Screen::main().bounds();
}

// A rate member: a number or a numeric text, as a single-precision number.
float rateOf(const nlohmann::json& answer, const char* key) {
  // find gives end() for a missing member and also for JSON that is no object, so both read as 0.
  // Text is read up to the first character that cannot belong to a number: "0.045" gives 0.045,
  // "abc" gives 0.
  auto it = answer.find(key);
  if (it == answer.end()) return 0;
  if (it->is_number()) return it->get<float>();
  if (it->is_string()) return std::strtof(it->get<std::string>().c_str(), nullptr);
  return 0;
}

std::string textOr(const std::optional<std::string>& text) {
  return text.value_or("");
}

const kit::RequestOptions kOptions{.overlayText = "正在获取请稍候", .fallbackText = "获取失败!"};

}  // namespace

MyToolViewController::Rates MyToolViewController::Rates::of(
    const std::optional<nlohmann::json>& answer) {
  // Without an answer the rates are 0, the growth factors are 1 and a projection repeats the
  // entered amounts.
  if (!answer) return {};
  // Filled by position: the order must follow the members of Rates, or two rates would trade
  // places without a compile error.
  return {rateOf(*answer, "dividendRate"), rateOf(*answer, "survivalRate"),
          rateOf(*answer, "productHiRate"), rateOf(*answer, "productMiRate"),
          rateOf(*answer, "productLowRate")};
}

// The baseline grows each amount at its own rate; the account columns grow the sum, one rate per
// column. With d = 1000 at 0.03, s = 500 at 0.02 and 5 years, the baseline is 1159.27 + 552.04 =
// 1711.31; a high rate of 0.05 gives 1500 * 1.05^5 = 1914.42.
MyToolViewController::Projection MyToolViewController::project(float d, float s, const Rates& rates,
                                                               int years) {
  const float n = static_cast<float>(years);
  Projection p;
  p.baseline = d * powf(1.0f + rates.dividend, n) + s * powf(1.0f + rates.survival, n);
  // The sum and the factor in single precision, the power and the product
  // in double, the result narrowed again.
  const float sum = d + s;
  auto account = [sum, years](float rate) {
    const float factor = 1.0f + rate;
    return static_cast<float>(static_cast<double>(sum) *
                              std::pow(static_cast<double>(factor), years));
  };
  p.high = account(rates.high);
  p.middle = account(rates.middle);
  p.low = account(rates.low);
  return p;
}

// Under the default rounding mode halves go to the even neighbour: 2.5 prints as "2", 3.5 as "4".
std::string MyToolViewController::whole(double value) {
  // Rounded as "%.f" rounds; a negative amount that rounds to zero (and -0
  // itself) is printed as 0.
  if (std::nearbyint(value) == 0) value = 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.f", value);
  return text;
}

// The steps of five must match the 5 * (r + 1) years in ceSuanAndSetValus, or the captions and
// figures part. For 2024 the texts run from "2029" to "2054".
std::vector<std::string> MyToolViewController::getYears() {
  const long year = std::strtol(DateCalculate::currentYear().c_str(), nullptr, 10);
  std::vector<std::string> years;
  for (int r = 1; r <= kToolRows; ++r) years.push_back(std::to_string(year + 5 * r));
  return years;
}

// The order matters: toolV_ and webV_ must exist before the build methods add to them, and the
// fields, marks and total label before ceSuanTotalMoney uses them. formShowsAboveKeys measures
// frames set by buildForm and buildButtons, so it follows both.
void MyToolViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("利益对比工具");
  const auto screen = toolScreenBounds();
  const double width = screen.width();
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));

  reminderV_ = std::make_shared<platform::ui::View>(Rect(0, 0, width, kBandHeight));
  reminderV_->setOutletName("reminderV");
  reminderV_->setBackgroundColor(Color_Process::colorWithHexString("#fff3e3"));
  auto reminder = std::make_shared<platform::ui::Label>(Rect(10, 0, width - 50, kBandHeight));
  reminder->setText("测算结果仅供参考,具体以保险合同为准");
  reminder->setFont(Font::systemFont(13));
  reminder->setTextColor(Color_Process::colorWithHexString("#d66c0e"));
  reminder->setBackgroundColor(platform::ui::Color::clearColor());
  reminderV_->addSubview(reminder);
  auto close = std::make_shared<platform::ui::Button>(Rect(width - 35, 5, 25, 25));
  close->setOutletName("reminderClose");
  close->setImage(platform::ui::Image::named("关闭.png"));
  close->addTarget(sharedAs<MyToolViewController>(), &MyToolViewController::onReminderHideBtn,
                   platform::ui::kControlEventTouchUpInside);
  reminderV_->addSubview(close);
  view()->addSubview(reminderV_);

  // The list gets what the band above and the buy strip below leave: on a 568-point screen 568 -
  // 64 - 35 - 70 = 399 points.
  scrollV_ = std::make_shared<platform::ui::ScrollView>(
      Rect(0, kBandHeight, width, screen.height() - 64 - kBandHeight - kBuyHeight));
  scrollV_->setOutletName("scrollV");
  scrollV_->setContentSize({width, kContentHeight});
  scrollV_->setBackgroundColor(platform::ui::Color::clearColor());
  view()->addSubview(scrollV_);
  toolV_ = std::make_shared<platform::ui::View>(Rect(0, 0, width, kContentHeight));
  scrollV_->addSubview(toolV_);
  // The table closes the content: 350 + 256 = 606, which is kContentHeight. A taller table needs
  // both numbers raised, or its lower rows would lie beyond the scrolling range.
  webV_ = std::make_shared<platform::ui::View>(Rect(0, kTableTop, width, 256));
  webV_->setBackgroundColor(platform::ui::Color::whiteColor());
  toolV_->addSubview(webV_);

  buildForm();
  buildButtons();
  creatWebView();
  netWork();
  ceSuanTotalMoney();
  // The keys come up for 分红金 where the form shows above them from its first
  // field, 客户姓名, to 测算; on a screen too short for that (480 points) the
  // tool opens without them, the whole form in sight, and a tap brings them
  // for the field the agent chooses.
  if (formShowsAboveKeys()) fenHongTF_->becomeFirstResponder();
}

// Both frames are in toolV_ coordinates, so their distance counts: from 10 to 215 + 34 = 249, or
// 239 points. The list begins at 64 + 35 = 99, so the keys may start no higher than y = 338; on a
// 480-point screen they may cover at most 142 points.
bool MyToolViewController::formShowsAboveKeys() const {
  const double keysTop =
      toolScreenBounds().height() - platform::ui::Keyboard::shared().coveredHeight();
  const double listTop = 64 + kBandHeight;
  return ceSuanBtn_->frame().maxY() - nameTF_->frame().minY() <= keysTop - listTop;
}

std::shared_ptr<platform::ui::Button> MyToolViewController::mark(const Rect& frame,
                                                                 const char* outlet) {
  auto button = std::make_shared<platform::ui::Button>(frame);
  button->setOutletName(outlet);
  button->setImage(platform::ui::Image::named("unselect.png"));
  button->setImage(platform::ui::Image::named("select.png"), platform::ui::kControlStateSelected);
  toolV_->addSubview(button);
  return button;
}

// Setting the delegate brings the digit check and the refresh of the total to these fields; the
// name and document fields are made without one.
std::shared_ptr<platform::ui::TextField> MyToolViewController::amountField(double y,
                                                                           const char* outlet) {
  auto field =
      std::make_shared<platform::ui::TextField>(Rect(120, y, toolScreenBounds().width() - 135, 30));
  field->setOutletName(outlet);
  field->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
  field->setFont(Font::systemFont(15));
  field->setPlaceholder("0");
  // Whole yuan: digits only, from the number pad.
  field->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  field->setDelegate(sharedAs<MyToolViewController>());
  toolV_->addSubview(field);
  return field;
}

void MyToolViewController::buildForm() {
  const double width = toolScreenBounds().width();
  auto caption = [this](const Rect& frame, const char* text) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(15));
    label->setTextColor(Color_Process::colorWithHexString("#666666"));
    label->setBackgroundColor(platform::ui::Color::clearColor());
    toolV_->addSubview(label);
    return label;
  };
  auto plainField = [this, width](double y, const char* outlet) {
    auto field = std::make_shared<platform::ui::TextField>(Rect(120, y, width - 135, 30));
    field->setOutletName(outlet);
    field->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
    field->setFont(Font::systemFont(15));
    toolV_->addSubview(field);
    return field;
  };
  caption(Rect(15, 10, 100, 30), "客户姓名");
  nameTF_ = plainField(10, "nameTF");
  caption(Rect(15, 50, 100, 30), "证件号码");
  idCardTF_ = plainField(50, "idCardTF");
  caption(Rect(15, 90, 100, 30), "性别");
  sexMenBtn_ = mark(Rect(120, 95, 20, 20), "sexMenBtn");
  // The gender marks are display only: taps are off, and they change through a picked customer or
  // a reset.
  sexMenBtn_->setUserInteractionEnabled(false);
  sexMenL_ = caption(Rect(144, 90, 30, 30), "男");
  sexWomenBtn_ = mark(Rect(190, 95, 20, 20), "sexWomenBtn");
  sexWomenBtn_->setUserInteractionEnabled(false);
  sexWomenL_ = caption(Rect(214, 90, 30, 30), "女");

  auto self = sharedAs<MyToolViewController>();
  fenHongBtn_ = mark(Rect(15, 135, 20, 20), "fenHongBtn");
  fenHongBtn_->addTarget(self, &MyToolViewController::onFenHongBtn,
                         platform::ui::kControlEventTouchUpInside);
  caption(Rect(40, 130, 80, 30), "分红金(元)");
  fenHongTF_ = amountField(130, "fenHongTF");
  shengCunBtn_ = mark(Rect(15, 175, 20, 20), "shengCunBtn");
  shengCunBtn_->addTarget(self, &MyToolViewController::obShengCunBtn,
                          platform::ui::kControlEventTouchUpInside);
  caption(Rect(40, 170, 80, 30), "生存金(元)");
  shengCunTF_ = amountField(170, "shengCunTF");

  totalMoneyL_ = std::make_shared<RunsLabel>(Rect(15, 262, width - 30, 30));
  totalMoneyL_->setOutletName("totalMoneyL");
  totalMoneyL_->setBackgroundColor(platform::ui::Color::clearColor());
  toolV_->addSubview(totalMoneyL_);
}

void MyToolViewController::buildButtons() {
  const auto screen = toolScreenBounds();
  const double width = screen.width();
  auto self = sharedAs<MyToolViewController>();
  // The caller adds the button to a parent: three go into the scrolling toolV_, the buy button
  // into view() so that it stays put. The lambda captures locals by reference and must not outlive
  // this method.
  auto button = [&](const Rect& frame, const char* title, const char* outlet,
                    void (MyToolViewController::*action)(platform::ui::Control&)) {
    auto b = std::make_shared<platform::ui::Button>(frame);
    b->setTitle(title);
    b->setOutletName(outlet);
    b->titleLabel()->setFont(Font::systemFont(15));
    b->addTarget(self, action, platform::ui::kControlEventTouchUpInside);
    return b;
  };
  auto stretch = [](const char* name, int left, int top) {
    auto image = platform::ui::Image::named(name);
    return image ? image->stretchable(left, top) : nullptr;
  };
  // Two side margins of 15 and two gaps of 10 make the 50: at a width of 320 each button is 90
  // wide, at x = 15, 115 and 215.
  const double third = (width - 50) / 3;
  inductionBtn_ = button(Rect(15, 215, third, 34), "导入客户", "inductionBtn",
                         &MyToolViewController::onInductionBtn);
  inductionBtn_->setTitleColor(Color_Process::colorWithHexString("d66c0e"));
  inductionBtn_->setBackgroundColor(platform::ui::Color::whiteColor());
  inductionBtn_->layer().setCornerRadius(4.0);
  inductionBtn_->setClipsToBounds(true);
  inductionBtn_->layer().setBorderWidth(0.5);
  inductionBtn_->layer().setBorderColor(Color_Process::colorWithHexString("d66c0e"));
  toolV_->addSubview(inductionBtn_);
  ceSuanBtn_ = button(Rect(25 + third, 215, third, 34), "测算", "ceSuanBtn",
                      &MyToolViewController::onCeSuanBtn);
  ceSuanBtn_->setTitleColor(platform::ui::Color::whiteColor());
  ceSuanBtn_->setBackgroundImage(stretch("log_out_btn.png", 10, 10));
  toolV_->addSubview(ceSuanBtn_);
  kit::markFormEnd(ceSuanBtn_);
  cleanBtn_ = button(Rect(35 + 2 * third, 215, third, 34), "重置", "cleanBtn",
                     &MyToolViewController::onCleanBtn);
  cleanBtn_->setTitleColor(Color_Process::colorWithHexString("#666666"));
  cleanBtn_->setBackgroundImage(stretch("homePage_whiteBtn.png", 19, 25));
  toolV_->addSubview(cleanBtn_);

  // Centred in the 70-point strip under the list: 15 points above, 40 for the button, 15 below.
  buyBtn_ = button(Rect(15, screen.height() - 64 - kBuyHeight + 15, width - 30, 40), "立即投保",
                   "buyBtn", &MyToolViewController::onBuyBtn);
  buyBtn_->setTitleColor(platform::ui::Color::whiteColor());
  buyBtn_->setBackgroundImage(stretch("客户服务_按钮", 21, 23));
  buyBtn_->setBackgroundImage(stretch("客户服务_按钮press", 21, 23),
                              platform::ui::kControlStateHighlighted);
  view()->addSubview(buyBtn_);
}

std::shared_ptr<platform::ui::Label> MyToolViewController::tableLabel(const Rect& frame,
                                                                      int64_t tag,
                                                                      const char* colour,
                                                                      const Font& font) {
  auto label = std::make_shared<platform::ui::Label>(frame);
  label->setTag(tag);
  label->setTextColor(Color_Process::colorWithHexString(colour));
  label->setFont(font);
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  label->setBackgroundColor(platform::ui::Color::clearColor());
  webV_->addSubview(label);
  return label;
}

// Called once, from viewDidLoad; a second run would lay another set of cells with the same tags
// over the first. Rows start at y = 79, 30 apart, so the sixth ends at 79 + 150 + 21 = 250, inside
// the 256 points of webV_.
void MyToolViewController::creatWebView() {
  const double width = toolScreenBounds().width();
  const Font helvetica = Font::named("Helvetica", 10);
  const Font helveticaBold = Font::named("Helvetica-Bold", 10);
  // The year and baseline columns.
  auto yearHead = tableLabel(Rect(0, 50, 50, 17), 0, "#808476", helveticaBold);
  yearHead->setText("年份");
  webVMoneyL_ = tableLabel(Rect(50, 50, 86, 17), 0, "#808476", helveticaBold);
  webVMoneyL_->setText("分红/生存金");
  const auto years = getYears();
  for (int r = 0; r < kToolRows; ++r) {
    tableLabel(Rect(0, 79 + 30 * r, 50, 21), kYearTag + r, "#65685e", helvetica)->setText(years[r]);
    tableLabel(Rect(50, 79 + 30 * r, 86, 21), kBaselineTag + r, "#65685e", helveticaBold)
        ->setText("0");
  }
  // The universal account's columns.
  const double middle = 136 + (width - 136) / 2;
  auto head = tableLabel(Rect(middle - 26, 6, 52, 21), 0, "#808476", Font::systemFont(13));
  head->setText("万能账户");
  head->setTextAlignment(platform::ui::TextAlignment::Left);
  tableLabel(Rect(middle - 22.5, 25, 45, 17), 0, "#888888", Font::systemFont(10))
      ->setText("（元）");
  const double p = (width - 136) / 3;
  const char* heads[] = {"高", "中", "低"};
  for (int i = 0; i < 3; ++i)
    tableLabel(Rect(136 + i * p, 50, p, 17), 0, "#d46d19", helveticaBold)->setText(heads[i]);
  // Two one-point rules share the width with the cells, hence 138 and not 136. At a width of 320,
  // q is 182 / 3 = 60.67 and the rules stand at 196.67 and 258.33, in the gaps between the
  // columns.
  const double q = (width - 138) / 3;
  for (int r = 0; r < kToolRows; ++r) {
    const double y = 79 + 30 * r;
    tableLabel(Rect(136, y, q, 21), kHighTag + r, "#888888", helvetica)->setText("0");
    tableLabel(Rect(136 + q + 1, y, q, 21), kMiddleTag + r, "#65685e", helveticaBold)->setText("0");
    tableLabel(Rect(136 + 2 * q + 2, y, q, 21), kLowTag + r, "#888888", helvetica)->setText("0");
  }
  for (double x : {136 + q, 136 + 2 * q + 1}) {
    auto rule = std::make_shared<platform::ui::ImageView>(Rect(x, 75, 1, 180));
    rule->setBackgroundColor(Color_Process::colorWithHexString("#cccccc"));
    webV_->addSubview(rule);
  }
}

// A tag without a view and a view that is no label both leave the cast null.
std::string MyToolViewController::valueText(int64_t tag) const {
  auto label = std::dynamic_pointer_cast<platform::ui::Label>(webV_->viewWithTag(tag));
  return label ? label->text() : std::string();
}

// An empty field reads as 0, so a caller that must tell the two apart tests the text itself, as
// onCeSuanBtn does.
float MyToolViewController::amount(const std::shared_ptr<platform::ui::TextField>& field) const {
  return std::strtof(field->text().c_str(), nullptr);
}

void MyToolViewController::resignAmounts() {
  fenHongTF_->resignFirstResponder();
  shengCunTF_->resignFirstResponder();
}

// textFieldDidEndEditing leads back here, so this has to stay repeatable: it reads marks and
// fields anew and stores no sum.
void MyToolViewController::ceSuanTotalMoney() {
  resignAmounts();
  const bool dividend = fenHongBtn_->isSelected();
  const bool survival = shengCunBtn_->isSelected();
  std::string text = "累积账户0元";
  if (dividend || survival) {
    // With 1000 and 500 entered, both marks give 1500, the survival mark alone 500 and the
    // dividend mark alone 1000.
    const float sum = dividend && survival ? amount(fenHongTF_) + amount(shengCunTF_)
                      : survival           ? amount(shengCunTF_)
                                           : amount(fenHongTF_);
    text = "累积账户" + whole(sum) + "元";
  }
  // "累积账户" and "元" in grey, the amount in red and larger.
  const std::string head = "累积账户";
  const std::string tail = "元";
  // The amount is cut out by byte lengths, so head and tail must stay the same words as in text
  // above. "累积账户1500元" has 19 bytes in UTF-8; 19 - 12 - 3 leaves 4 from offset 12, "1500".
  totalMoneyL_->setRuns({
      {head, Color_Process::colorWithHexString("666666"), Font::systemFont(15)},
      {text.substr(head.size(), text.size() - head.size() - tail.size()),
       Color_Process::colorWithHexString("fe0000"), Font::systemFont(17)},
      {tail, Color_Process::colorWithHexString("999898"), Font::systemFont(15)},
  });
}

// Writes four cells per row and leaves the year column alone. An amount whose mark is not selected
// counts as 0, even if its field is filled.
void MyToolViewController::ceSuanAndSetValus() {
  const Rates rates = Rates::of(rateDic_);
  const float d = fenHongBtn_->isSelected() ? amount(fenHongTF_) : 0;
  const float s = shengCunBtn_->isSelected() ? amount(shengCunTF_) : 0;
  for (int r = 0; r < kToolRows; ++r) {
    const Projection p = project(d, s, rates, 5 * (r + 1));
    const std::pair<int64_t, float> values[] = {{kBaselineTag + r, p.baseline},
                                                {kHighTag + r, p.high},
                                                {kMiddleTag + r, p.middle},
                                                {kLowTag + r, p.low}};
    for (const auto& [tag, value] : values)
      if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(webV_->viewWithTag(tag)))
        label->setText(whole(value));
  }
}

void MyToolViewController::netWork() {
  // The callback holds a bare this; requests_, as the last member, is destroyed before the views
  // and rateDic_ that the callback uses.
  requests_.send(service::codes::kProductRates, {{"productId", kRatesProductId}}, kOptions,
                 [this](const nlohmann::json& answer) { ratesArrived(answer); });
}

void MyToolViewController::ratesArrived(const nlohmann::json& answer) {
  rateDic_ = answer;
  // Cleared before the early return below, so a 测算 followed by a reset does not make a later
  // answer scroll the list.
  const bool asked = std::exchange(projectionAsked_, false);
  // Nothing to project, as when the answer to the request from viewDidLoad finds an untouched
  // form; the cells keep their text.
  if (fenHongTF_->text().empty() && shengCunTF_->text().empty()) return;
  ceSuanAndSetValus();
  if (asked) showProjection();
}

void MyToolViewController::showProjection() {
  // webV_ lies inside toolV_, not directly in the scroll view, so its bounds are first converted
  // to the scroll view's coordinates.
  scrollV_->scrollRectToVisible(webV_->convertRect(webV_->bounds(), scrollV_.get()), true);
}

void MyToolViewController::netWorkByModel(const Old_Prospective_CuModel& customer) {
  nlohmann::json body = {{"realName", textOr(customer.name)},
                         {"gender", textOr(customer.gender)},
                         {"certiType", textOr(customer.certiType)},
                         {"certiCode", textOr(customer.certiCode)},
                         {"birthday", textOr(customer.birthday)}};
  // An id of 0 is left out of the body, while absent texts above go out as empty ones.
  if (customer.customerId != 0) body["customerId"] = std::to_string(customer.customerId);
  requests_.send(service::codes::kTargetAmounts, std::move(body), kOptions,
                 [this](const nlohmann::json& answer) { amountsArrived(answer); });
}

void MyToolViewController::amountsArrived(const nlohmann::json& answer) {
  // A missing member shows "0", the exact text "0.0" empties the field so that its placeholder can
  // show, and other values are rounded, "1234.56" to "1235". onCeSuanBtn treats an empty field as
  // not entered but "0" as entered.
  auto fill = [&answer](platform::ui::TextField& field, const char* key) {
    auto it = answer.find(key);
    std::string text = "0";
    if (it != answer.end() && it->is_string() && it->get<std::string>() == "0.0")
      text.clear();
    else if (it != answer.end())
      text = whole(rateOf(answer, key));
    field.setText(text);
  };
  fill(*shengCunTF_, "survivalFee");
  fill(*fenHongTF_, "dividendFee");
  // The import leaves the amount marks as they were, so a new figure enters the total only where
  // its mark is selected.
  ceSuanTotalMoney();
}

// The band is hidden, not removed, and the list takes over its 35 points: the frame is the one
// from viewDidLoad without kBandHeight.
void MyToolViewController::onReminderHideBtn(platform::ui::Control&) {
  const auto screen = toolScreenBounds();
  platform::ui::View::animate(0.2, [this, screen] {
    reminderV_->setHidden(true);
    scrollV_->setFrame(Rect(0, 0, screen.width(), screen.height() - 64 - kBuyHeight));
  });
}

// The pick comes back through didSelected_ReturnInformation. Without a navigation controller the
// picker is not opened.
void MyToolViewController::onInductionBtn(platform::ui::Control&) {
  resignAmounts();
  auto stack = navigationController();
  std::string error;
  if (stack && !kit::openCustomerPicker(*stack, sharedAs<MyToolViewController>(), error))
    platform::log("customer picker", error);
}

// Name, gender and document number show at once; the amounts follow when the request is answered.
void MyToolViewController::didSelected_ReturnInformation(
    const std::shared_ptr<Old_Prospective_CuModel>& customer) {
  if (!customer) return;
  nameTF_->setText(textOr(customer->name));
  if (customer->gender == "M") {
    sexMenBtn_->setSelected(true);
    sexWomenBtn_->setSelected(false);
  } else if (customer->gender == "F") {
    sexMenBtn_->setSelected(false);
    sexWomenBtn_->setSelected(true);
  }
  idCardTF_->setText(textOr(customer->certiCode));
  netWorkByModel(*customer);
}

void MyToolViewController::onFenHongBtn(platform::ui::Control& sender) {
  // The mark flips first because ceSuanTotalMoney reads isSelected.
  sender.setSelected(!sender.isSelected());
  ceSuanTotalMoney();
}

void MyToolViewController::obShengCunBtn(platform::ui::Control& sender) {
  sender.setSelected(!sender.isSelected());
  ceSuanTotalMoney();
}

// The amounts are checked before the marks, so an untouched form asks for an amount first.
void MyToolViewController::onCeSuanBtn(platform::ui::Control&) {
  resignAmounts();
  if (fenHongTF_->text().empty() && shengCunTF_->text().empty())
    return kit::showAlert("请输入分红金或者生存金金额");
  if (!fenHongBtn_->isSelected() && !shengCunBtn_->isSelected())
    return kit::showAlert("请选择分红金或者生存金");
  if (rateDic_) {
    ceSuanAndSetValus();
    showProjection();
  } else {
    // The tap is remembered and ratesArrived finishes it, calculation and scrolling alike. Once
    // rateDic_ is filled, later taps need no request.
    projectionAsked_ = true;
    netWork();
  }
}

// Fields and marks are cleared before the two recalculations, which read them and so write 0 to
// the total and the amount cells. Rates already received stay for the next 测算.
void MyToolViewController::onCleanBtn(platform::ui::Control&) {
  resignAmounts();
  for (const auto& field : {nameTF_, idCardTF_, fenHongTF_, shengCunTF_}) field->setText("");
  for (const auto& button : {sexMenBtn_, sexWomenBtn_, fenHongBtn_, shengCunBtn_})
    button->setSelected(false);
  ceSuanTotalMoney();
  ceSuanAndSetValus();
}

void MyToolViewController::onBuyBtn(platform::ui::Control&) {
  std::string error;
  auto form =
      kit::makeScreen("DepositPremiumDetailViewController",
                      {{"productId", kBuyProductId}, {"productName", kBuyProductName}}, error);
  auto stack = navigationController();
  // Without a form or a navigation controller the tap ends in a log entry and the tool stays in
  // front.
  if (!form || !stack) return platform::log("benefit tool", error);
  stack->pushViewController(form, true);
}

bool MyToolViewController::textFieldShouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

// Serves the two amount fields. A deletion passes both checks: its empty replacement holds no
// foreign character and is not "0".
bool MyToolViewController::shouldChangeCharactersInRange(platform::ui::TextField&,
                                                         platform::ui::TextRange range,
                                                         const std::string& replacement) {
  // The test goes byte by byte, so a sign, a decimal point, a space or a full-width digit refuses
  // the whole replacement.
  if (replacement.find_first_not_of("0123456789") != std::string::npos) {
    kit::showAlert("请输入纯数字");
    return false;
  }
  // A typed "0" is refused in an empty field and in front of "500"; after a "5", at position 1, it
  // is accepted and gives "50".
  if (range.location == 0 && replacement == "0") {
    kit::showAlert("首位数字不能为0");
    return false;
  }
  return true;
}

// The total is not refreshed per keystroke; it catches up here, when an amount field ends editing.
void MyToolViewController::textFieldDidEndEditing(platform::ui::TextField&) {
  ceSuanTotalMoney();
}
