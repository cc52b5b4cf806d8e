/*
 * Builds the search form in code, lets two calendars fill its dates and sends the criteria for the
 * first page of results. The labels and the field are the state: nothing keeps the criteria apart
 * from them until netWork reads them. A tap on a date goes through pickDate, which notes the side
 * in isStart_ and pushes a calendar; its answer comes back to selectCalendarDate, which writes the
 * label of that side. A result with code 200 opens the list, which receives both the answer and
 * the criteria object that was sent.
 */
#include "policy/cheng_bao_status_view_controller.h"

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "kit/keyboard_rule.h"
#include "kit/weak_action.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "policy/cheng_bao_tabke_view_controller.h"
#include "policy/identifier_binding.h"
#include "policy/inquiry_support.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

using platform::ui::Rect;

namespace {

// The wait between pushing the calendar and onDelay, which shows the button for an open date.
constexpr double kCalendarOfferDelay = 0.5;

// "长期有效" reads "无限制"; "2026-3-5 00时" reads "202635" (the fields as
// typed, cut at the first blank, without "-").
std::string criteriaDate(const std::string& text) {
  if (text == CalendarDatePickerViewController::kLongTermText)
    return ChengBaoStatusViewController::kNoLimit;
  // Without a blank, find gives npos and substr takes the whole text, so a date without an hour
  // passes through here as well.
  std::string day = text.substr(0, text.find(' '));
  std::erase(day, '-');
  return day;
}

// The word for no limit is meant for the label only; the request carries an empty string in its
// place. A date goes out exactly as the label shows it, so "202635" is sent as "202635".
std::string sentDate(const std::string& shown) {
  return shown == ChengBaoStatusViewController::kNoLimit ? std::string() : shown;
}

}  // namespace

void ChengBaoStatusViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("承保进度");
  // This has to come before the rest: the tag lookups below find nothing, and daiMaTF_, startL_
  // and endL_ are null, until the interface is built.
  buildInterface();
  auto& root = *view();
  inquiry::tintLabels(root, 1, 3, "777d6f");
  inquiry::tintLabels(root, 11, 15, "888888");
  // These are the frames behind the agent code and the two dates. A tag that is absent or belongs
  // to another kind of view is passed over.
  for (int64_t tag : {21, 22, 23})
    if (auto frame = std::dynamic_pointer_cast<platform::ui::ImageView>(root.viewWithTag(tag)))
      frame->setImage(inquiry::stretchable(" 客户服务_输入框", 17, 19));
  inquiry::paintViews(root, 41, 43, "cccccc");
  if (auto button = std::dynamic_pointer_cast<platform::ui::Button>(root.viewWithTag(31)))
    inquiry::styleSearchButton(*button);
  if (auto card = std::dynamic_pointer_cast<platform::ui::ImageView>(root.viewWithTag(51)))
    card->setImage(inquiry::stretchable("承保进度带阴影低", 27, 11));
  daiMaTF_->setDelegate(sharedAs<ChengBaoStatusViewController>());
  daiMaTF_->setReturnKeyType(platform::ui::ReturnKeyType::Done);
  // Without an agent code in the session the field starts empty, and onBtn then asks for one
  // before it sends anything.
  daiMaTF_->setText(SharedInstance::sharedInstance().agentCode().value_or(""));
  // The default span has a start and an open end. The start text skips criteriaDate and reaches
  // the request as LastMonth returns it.
  startL_->setText(SharedInstance::LastMonth(2));
  endL_->setText(kNoLimit);
}

// The interface file's layout: a card with three rows (agent code,
// business, dates) and the search button under it. The card and the notes
// scroll; the button stands over them, outside the list, so that while the
// agent code is typed it stands on the keys where the list leaves too
// little room for both (a 480-point screen), rather than being cut off.
void ChengBaoStatusViewController::buildInterface() {
  using inquiry::addButton;
  using inquiry::addImage;
  using inquiry::addLabel;
  const double w = platform::ui::Screen::main().bounds().width();
  auto& root = inquiry::addFormScroll(*view(), 314);
  auto self = sharedAs<ChengBaoStatusViewController>();
  addImage(root, Rect(10, 10, w - 20, 200), 51);
  addLabel(root, Rect(20, 20, 80, 40), {"业务员代码", 1});
  addImage(root, Rect(100, 20, w - 120, 40), 21);
  daiMaTF_ = inquiry::addField(root, Rect(108, 20, w - 136, 40), "daiMaTF", "请输入业务员代码");
  inquiry::addRule(root, Rect(20, 68, w - 40, 0.5), 41);
  addLabel(root, Rect(20, 76, 80, 40), {"业务类型", 2});
  choice_.build(root, 100, 76);
  inquiry::addRule(root, Rect(20, 124, w - 40, 0.5), 42);
  addLabel(root, Rect(20, 132, 80, 40), {"投保日期", 3});
  // The date row runs from 100 to w - 20 and keeps 20 points in the middle for "至", which leaves w
  // - 140 for two boxes. At a width of 320 each is 90: the start box covers 100 to 190, the end
  // box 210 to 300.
  const double half = (w - 140) / 2;
  addImage(root, Rect(100, 132, half, 40), 22);
  startL_ = addLabel(root, Rect(108, 132, half - 16, 40), {"", 0, "", "startL"});
  addLabel(root, Rect(100 + half, 132, 20, 40),
           {"至", 13, "", "", 14, platform::ui::TextAlignment::Center});
  addImage(root, Rect(120 + half, 132, half, 40), 23);
  endL_ = addLabel(root, Rect(128 + half, 132, half - 16, 40), {"", 0, "", "endL"});
  // The date buttons have the size of the frames and are added after the labels, so a tap anywhere
  // in a box lands on its button and not on the text.
  auto start = addButton(root, Rect(100, 132, half, 40), 0, {}, "startBtn");
  auto end = addButton(root, Rect(120 + half, 132, half, 40), 0, {}, "endBtn");
  inquiry::addRule(root, Rect(20, 180, w - 40, 0.5), 43);
  addLabel(root, Rect(20, 182, w - 40, 24), {"不选择日期即不限制", 14, "", "", 12});
  // The list keeps a gap for this button: the card ends at 210, the button covers 230 to 274 and
  // the last note starts at 280. Moving one of them means moving the others.
  auto search = addButton(*view(), Rect(20, 230, w - 40, 44), 31, "查询", "searchBtn");
  kit::markFormEnd(search);
  addLabel(root, Rect(20, 280, w - 40, 24), {"可查询本人业务及关联业务的承保进度", 15, "", "", 12});

  constexpr unsigned kTap = platform::ui::kControlEventTouchUpInside;
  choice_.personalButton()->addAction(kTap,
                                      weakAction(self, &ChengBaoStatusViewController::onSelectBtn));
  choice_.associationalButton()->addAction(
      kTap, weakAction(self, &ChengBaoStatusViewController::onSelectBtn));
  start->addAction(kTap, weakAction(self, &ChengBaoStatusViewController::onStartBtn));
  end->addAction(kTap, weakAction(self, &ChengBaoStatusViewController::onEndBtn));
  search->addAction(kTap, weakAction(self, &ChengBaoStatusViewController::onBtn));
}

// Both choice buttons come here and the sender is not looked at, so a tap on the button already
// chosen moves the choice too.
void ChengBaoStatusViewController::onSelectBtn(platform::ui::Control&) {
  choice_.move();
}

void ChengBaoStatusViewController::onStartBtn(platform::ui::Control&) {
  pickDate(true);
}

void ChengBaoStatusViewController::onEndBtn(platform::ui::Control&) {
  pickDate(false);
}

void ChengBaoStatusViewController::pickDate(bool start) {
  daiMaTF_->resignFirstResponder();
  // selectCalendarDate receives nothing but a text, so the side has to be noted before the
  // calendar can answer.
  isStart_ = start;
  auto calendar = std::make_shared<CalendarDatePickerViewController>();
  calendar->setDelegate(sharedAs<ChengBaoStatusViewController>());
  if (auto nav = navigationController()) nav->pushViewController(calendar, false);
  // The delayed call keeps the calendar alive until it has run.
  std::weak_ptr<ChengBaoStatusViewController> weak = sharedAs<ChengBaoStatusViewController>();
  // The form is held weakly: if it has gone by the time the call runs, nothing is done.
  platform::RunLoop::main().postAfter(kCalendarOfferDelay, [weak, calendar] {
    if (auto self = weak.lock()) self->onDelay(calendar);
  });
}

void ChengBaoStatusViewController::onDelay(
    const std::shared_ptr<CalendarDatePickerViewController>& calendar) {
  // The view is asked for before the button, so that the calendar has built its view by then; a
  // calendar without the button is left as it is.
  calendar->view();
  if (auto button = calendar->longValideBut()) {
    button->setHidden(false);
    // The button reads the same word that criteriaDate later puts in the label when the long-term
    // text comes back.
    button->setTitle(kNoLimit);
  }
}

void ChengBaoStatusViewController::selectCalendarDate(const std::string& text) {
  (isStart_ ? startL_ : endL_)->setText(criteriaDate(text));
}

bool ChengBaoStatusViewController::textFieldShouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void ChengBaoStatusViewController::touchesBegan(const platform::ui::TouchList&,
                                                const platform::ui::Event&) {
  daiMaTF_->resignFirstResponder();
}

void ChengBaoStatusViewController::onBtn(platform::ui::Control&) {
  daiMaTF_->resignFirstResponder();
  // Only the agent code is required. The date labels hold a text from viewDidLoad on, and an open
  // date is a valid criterion.
  if (SharedInstance::isEmptyOrNull(daiMaTF_->text())) return kit::showAlert("请填写业务员代码");
  netWork();
}

void ChengBaoStatusViewController::netWork() {
  // The criteria are shared, not local: the handler keeps them alive until the answer comes and
  // gives the same object to the list, which asks for further pages with it.
  auto criteria = inquiry::share({{"userAgentCode", daiMaTF_->text()},
                                  {"isPersonal", choice_.personal()},
                                  {"startDate", sentDate(startL_->text())},
                                  {"endDate", sentDate(endL_->text())},
                                  {"pageNo", 1}});
  requests_.send(service::codes::kUnderwritingProgress, *criteria, inquiry::requestOptions(),
                 {.success =
                      [this, criteria](const nlohmann::json& result) {
                        // With another code the form stays as it is, ready for a new search.
                        if (!policy_binding::codeIs200(result)) return;
                        auto list = std::make_shared<ChengBaoTabkeViewController>();
                        list->setTotalResouceDic(result);
                        list->setResouceDic(criteria);
                        if (auto nav = navigationController()) nav->pushViewController(list, true);
                      },
                  .refusal = inquiry::showRefusal});
}
