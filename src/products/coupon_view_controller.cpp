/*
 * Builds the wallet screen, fills its three lists from one request, and carries a tapped coupon to
 * a recipient. The path runs from viewDidLoad over addGiftNearlyObj to queryCouponInfo, whose
 * answer couponsArrived sorts into the containers before it makes the recipient panel. A row tap
 * copies the coupon into selectedDic_; the panel's choice then leads either to the contact picker
 * and GetInsurance or to the new customer form. After a gift the counts are fetched again and
 * written into the coupons already listed. defaultTag_, onclickBool_ and the panel's hidden state
 * must agree, because cell marks and taps are worked out from them.
 */
#include "products/coupon_view_controller.h"

#include <algorithm>

#include "kit/alert_object.h"
#include "kit/alerts.h"
#include "kit/color_process.h"
#include "kit/coupon_gift.h"
#include "kit/screen_registry.h"
#include "kit/text_message_road.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "products/buy_insurance_controller.h"
#include "products/coupon_cell.h"
#include "products/products_bar_buttons.h"
#include "products/purchase_records_controller.h"
#include "service/codec/json_values.h"
#include "service/records/coupon_records.h"
#include "service/records/value_conversion.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {

double screenWidth() {
  return platform::ui::Screen::main().bounds().width();
}
double screenHeight() {
  return platform::ui::Screen::main().bounds().height();
}

// The one cap value serves both directions. A picture that is not found comes back as null instead
// of being dereferenced here.
std::shared_ptr<platform::ui::Image> stretched(const char* name, int caps) {
  auto image = platform::ui::Image::named(name);
  return image ? image->stretchable(caps, caps) : nullptr;
}

}  // namespace

void CouponViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("优惠劵");
  // Has to match the container that addGiftNearlyObj brings to the front: cell interfaces and
  // currentContainer both go by this number, and 1 stands for the gifts.
  defaultTag_ = 1;
  customerObj_ = CustomerView::make(Rect(0, 0, screenWidth(), 47), {"赠险", "抵用券", "打折卡"});
  customerObj_->setDelegate(sharedAs<CouponViewController>());
  view()->addSubview(customerObj_);
  // The button's and the observer's closures hold the controller weakly, so neither keeps it
  // alive; once it is gone, lock() gives null and the call does nothing.
  std::weak_ptr<CouponViewController> weak = sharedAs<CouponViewController>();
  navigationItem()->setRightBarButtonItem(productsCommitButton("查看记录", [weak] {
    if (auto self = weak.lock()) self->checkRecord();
  }));
  addGiftNearlyObj();
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  // A gift through the 新客户 form counts as one of the wallet's own.
  observing_ = true;
  platform::NotificationCenter::defaultCenter().addObserver(this, kit::kCouponGivenNotification,
                                                            [weak](const platform::Notification&) {
                                                              if (auto self = weak.lock())
                                                                self->givenElsewhere();
                                                            });
}

// The observer was registered under this, so it has to be taken off under the same pointer.
// observing_ stays false for a controller whose view was not loaded, and then there is nothing to
// remove.
CouponViewController::~CouponViewController() {
  if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// The recount is a request whose answer comes later, while the panel closes at once; countsArrived
// then reloads the lists a second time with the new counts.
void CouponViewController::givenElsewhere() {
  recountCoupons();
  closePanel();
}

// onclickBool_ goes back to false together with the hiding. Were it left true, the next row tap
// would flip it to false and keep the panel shut. The lists are reloaded last because a cell's
// mark depends on whether the panel is hidden.
void CouponViewController::closePanel() {
  onclickBool_ = false;
  if (couponObj_) couponObj_->setHidden(true);
  setHiddenbuyObj(false);
  showChosen();
}

// The mark is not stored anywhere: reloading makes cellForRowAtIndexPathClassObj work it out
// again. Before couponsArrived has given the containers their tables there is nothing to reload,
// hence the test of tableClass().
void CouponViewController::showChosen() {
  for (const auto& list : {giftObj_, arriveObj_, cardObj_})
    if (list && list->tableClass()) list->tableClass()->tableObj()->reloadData();
}

// Lays the three containers over one another below the 47-point tab strip and starts the request
// as its last step, since the answer's handlers use all three containers and buyObj_ without
// testing them for null.
void CouponViewController::addGiftNearlyObj() {
  const double W = screenWidth();
  auto make = [this, W](int64_t tag) {
    auto container = UIViewClass::make(Rect(10, 47, W - 20, screenHeight() - 111));
    container->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
    container->setDelegate(
        std::static_pointer_cast<tableSectionClassDelegate>(sharedAs<CouponViewController>()));
    container->addObjAlertobjView(AlertObject::showImagetitle("", ""));
    // The tag is how a container is found and told apart later: currentContainer looks up
    // defaultTag_ * 100, and HttpRequest compares with 100.
    container->setTag(tag);
    return container;
  };
  giftObj_ = make(100);
  arriveObj_ = make(200);
  cardObj_ = make(300);
  view()->addSubview(arriveObj_);
  view()->addSubview(cardObj_);
  view()->addSubview(giftObj_);
  showOnly(giftObj_);

  buyObj_ = std::make_shared<platform::ui::Button>(Rect(10, 193, W - 20, 40));
  buyObj_->setTitle("购买赠险");
  buyObj_->setBackgroundImage(stretched("Button_N", 10));
  buyObj_->setBackgroundImage(stretched("Button_H", 10), platform::ui::kControlStateHighlighted);
  buyObj_->addTarget(sharedAs<CouponViewController>(), &CouponViewController::onclickBuy,
                     platform::ui::kControlEventTouchUpInside);
  // As a child of the gift container the button disappears with that tab without any code of its
  // own. Its frame is therefore in the container's coordinates, and the first one is replaced by
  // frameBuyButton when the request is answered.
  giftObj_->addSubview(buyObj_);
  buyObj_->setHidden(true);
  HttpRequest(*giftObj_);
}

// One request brings the coupons of all three tabs, so just the gift container starts it. Letting
// the others ask too would append the same coupons again, as couponsArrived adds to the lists
// without clearing them.
void CouponViewController::HttpRequest(UIViewClass& container) {
  if (container.tag() == 100) queryCouponInfo();
}

// Puts the button 25 points below the visible gift rows: y is 25 for no rows, 25 + 3 * 84 = 277
// for three and 361 for four. x is 0 because the container already stands 10 points in.
void CouponViewController::frameBuyButton(int rows) {
  buyObj_->setFrame(Rect(0, 25 + rows * kRowPitch, screenWidth() - 20, 44));
}

void CouponViewController::queryCouponInfo() {
  // The gift rows shown at once, counted by this request.
  visibleRows_ = 0;
  // The handlers keep a bare this. That rests on requests_ being the last member: it is destroyed
  // before the others and cancels what is out.
  requests_.send(service::codes::kAgentCoupons,
                 {{"userId", SharedInstance::sharedInstance().userId().value_or("")}},
                 // The coupons are the screen: without them, the failure state says why.
                 {.overlayText = "获取中,请稍候", .withCompletion = true, .definesScreen = true},
                 {.success = [this](const nlohmann::json& result) { couponsArrived(result); },
                  .refusal = [this](const nlohmann::json& message) { couponsRefused(message); },
                  .failure = [this] { couponsFailed(); },
                  .ending = [this] { couponsAnswered(); }});
}

// The server's message is not used here. No rows were counted, so the button takes its highest
// place, y = 25.
void CouponViewController::couponsRefused(const nlohmann::json&) {
  frameBuyButton(0);
}

void CouponViewController::couponsFailed() {
  frameBuyButton(0);
}

// Closes the request whatever it brought. visibleRows_ holds the count from couponsArrived, or
// still the 0 set before sending, and the button appears even when the agent has no gifts, a case
// in which couponsArrived leaves it hidden.
void CouponViewController::couponsAnswered() {
  frameBuyButton(visibleRows_);
  buyObj_->setHidden(false);
  for (const auto& container : {giftObj_, arriveObj_, cardObj_}) container->setIsShow(false);
}

// Sorts the answer into the lists, then sizes the tables, then makes the panel. An answer without
// groups still passes through the later steps: the tables get height 0 and the panel exists all
// the same.
void CouponViewController::couponsArrived(const nlohmann::json& result) {
  auto answer = AgentCouponResponseVO::initWithDictionary(result);
  if (answer && answer->couponGroups) {
    for (const auto& group : *answer->couponGroups) {
      // Groups and coupons may be null after decoding and are passed over, so the lists hold no
      // null coupon and later code can dereference what it finds.
      if (!group || !group->couponGroup) continue;
      const std::string type = group->couponType.value_or("");
      // "01" goes to the gifts and "02" to the discount cards; any other type, a missing one
      // included, lands among the vouchers. The reference matters: the coupons must go into the
      // member's own container.
      auto& list = type == "01" ? giftObj_ : type == "02" ? cardObj_ : arriveObj_;
      for (const auto& coupon : *group->couponGroup)
        if (coupon) list->ObjectArray().push_back(coupon);
    }
  }
  const int cap = rowCap(screenHeight());
  // Seven coupons on a screen 568 high give min(4, 7) = 4 rows and a table 4 * 84 = 336 high; the
  // rest are reached by scrolling. With two coupons the table is just 168 high.
  auto rowsOf = [cap](const UIViewClass& container) {
    return std::min<int>(cap, static_cast<int>(container.ObjectArray().size()));
  };
  visibleRows_ = rowsOf(*giftObj_);
  // Each table is as high as its own list's visible rows.
  for (const auto& container : {giftObj_, arriveObj_, cardObj_})
    container->addTableClass(Rect(6, 0, screenWidth() - 20, rowsOf(*container) * kRowPitch),
                             platform::ui::TableViewStyle::Plain);
  frameBuyButton(visibleRows_);
  // The button was put into the container before the table was, so it is raised again to stay
  // visible and take touches.
  giftObj_->bringSubviewToFront(buyObj_);
  giftObj_->tableClass()->tableObj()->reloadData();
  for (const auto& container : {giftObj_, arriveObj_, cardObj_})
    container->removeloadMoreViewcancelDelegate();
  if (!giftObj_->ObjectArray().empty()) buyObj_->setHidden(false);
  // Made once and kept hidden until a row is tapped. Until then couponObj_ is null, which is why
  // the other methods test it before use.
  if (!couponObj_) {
    const double W = screenWidth();
    couponObj_ = std::make_shared<CouponView>(Rect(0, screenHeight() - 172, W, kPanelHeight));
    couponObj_->setDelegate(
        std::static_pointer_cast<CouponDelegate>(sharedAs<CouponViewController>()));
    // The order is part of the contract with onclickObj, which gets an item's position counted
    // from 1: 1 is the address book and 3 the new customer. Moving an entry means changing the
    // numbers there.
    couponObj_->setModuleArray(
        {{"通讯录", "vouchers_contacts_unpress", "vouchers_contacts_press"},
         {"我的客户", "vouchers_custerms_unpress", "vouchers_custerms_press"},
         {"新客户", "vouchers_custerm_entry_unpress", "vouchers_custerm_entry_press"}});
    couponObj_->addCouponAttribute();
    view()->addSubview(couponObj_);
    couponObj_->setHidden(true);
  }
}

int CouponViewController::numberOfSectionsInTableViewWithViewClassObj(
    platform::ui::TableView& table, UIViewClass& container) {
  // One section per coupon, so path.section is the index into ObjectArray() wherever a path is
  // read in this class. The spacing comes from the section headers, not from separators.
  table.setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  return static_cast<int>(container.ObjectArray().size());
}

int CouponViewController::numberOfRowsInSectionClassObj(platform::ui::TableView&, int,
                                                        UIViewClass&) {
  return 1;
}

platform::ui::TableViewCellPtr CouponViewController::cellForRowAtIndexPathClassObj(
    platform::ui::TableView& table, const platform::ui::IndexPath& path, UIViewClass& container) {
  // The cast gives null both for an empty reuse queue and for a cell of another class; either way
  // a new cell is built below.
  auto cell = std::dynamic_pointer_cast<CouponCell>(
      table.dequeueReusableCell(CouponCell::kReuseIdentifier));
  if (!cell) {
    cell = CouponCell::fromInterface(defaultTag_ == 1   ? "CouponCell"
                                     : defaultTag_ == 2 ? "ArriveCell"
                                                        : "CardCell");
    cell->setViewController(sharedAs<CouponViewController>());
    cell->setDelegate(table.sharedAs<platform::ui::TableView>());
    cell->setColorType(defaultTag_);
  }
  // The mark is set on each pass, to false as well, since a reused cell may still carry it from
  // another coupon. It needs an open panel and the id held in selectedDic_, so closing the panel
  // and reloading is enough to clear it.
  auto coupon = container.objectAt<std::shared_ptr<CouponVO>>(path.section);
  if (coupon) cell->updateObj(**coupon);
  // The card the open panel hands out is marked.
  cell->setChosen(coupon && couponObj_ && !couponObj_->isHidden() &&
                  (*coupon)->agentCouponId.value_or("") ==
                      service::textValue(service::member(selectedDic_, "agentCouponId")));
  return cell;
}

std::optional<double> CouponViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return kRowHeight;
}

std::optional<double> CouponViewController::heightForHeaderInSection(platform::ui::TableView&,
                                                                     int) {
  return kHeaderHeight;
}

std::optional<platform::ui::ViewPtr> CouponViewController::viewForHeaderInSection(
    platform::ui::TableView& table, int) {
  // For another style the result is an optional that does hold a value, namely a null view; that
  // is not the same as an empty optional.
  if (table.style() != platform::ui::TableViewStyle::Plain) return platform::ui::ViewPtr();
  auto header = std::make_shared<platform::ui::View>();
  header->setBackgroundColor(Color::clearColor());
  return platform::ui::ViewPtr(header);
}

// Tab 2, for example, looks for tag 200 and finds arriveObj_. The cast yields null if no container
// has the tag, and the caller stops there.
std::shared_ptr<UIViewClass> CouponViewController::currentContainer() {
  return std::dynamic_pointer_cast<UIViewClass>(view()->viewWithTag(defaultTag_ * 100));
}

// A tap toggles the panel whichever coupon it falls on: a first tap on one coupon opens it, a
// following tap on another closes it. selectedDic_ is replaced both times and holds the coupon
// tapped last.
void CouponViewController::didSelectRowAtIndexPath(platform::ui::TableView&,
                                                   const platform::ui::IndexPath& path) {
  auto container = currentContainer();
  if (!container) return;
  auto coupon = container->objectAt<std::shared_ptr<CouponVO>>(path.section);
  if (!coupon) return;
  // None left ("还剩0张"): there is nothing to hand out, and the panel open
  // for another coupon closes.
  const std::string left = (*coupon)->count.value_or("");
  // Finds a count made up of zeros: "0" and "00" stop here, "10" goes on. An empty or missing
  // count is not taken for zero, so such a coupon can still be chosen.
  if (!left.empty() && left.find_first_not_of('0') == std::string::npos) {
    if (couponObj_ && !couponObj_->isHidden()) closePanel();
    return kit::showAlert(kUsedUpText);
  }
  // A copy as JSON, not a pointer into the list. A later recount changes the listed coupon but not
  // this copy; the gift reads no more than the id and the name from it.
  selectedDic_ = (*coupon)->toDictionary();
  onclickBool_ = !onclickBool_;
  if (!couponObj_) return;
  if (onclickBool_) {
    view()->bringSubviewToFront(couponObj_);
    couponObj_->setHidden(false);
    setHiddenbuyObj(true);
  } else {
    couponObj_->setHidden(true);
    setHiddenbuyObj(false);
  }
  showChosen();
}

// The tag is stored before anything is reloaded, because the cells built during a reload and
// currentContainer read it.
void CouponViewController::OnclickCustomerTag(int64_t tag) {
  defaultTag_ = tag;
  // A panel open for a coupon closes with its tab, and 购买赠险, which it
  // stood in for, is back under the gifts.
  if (couponObj_ && !couponObj_->isHidden()) closePanel();
  // Set even when the panel was already hidden, so that the first row tap on the new tab opens the
  // panel.
  onclickBool_ = false;
  auto container = tag == 1 ? giftObj_ : tag == 2 ? arriveObj_ : cardObj_;
  showOnly(container);
  if (tag != 1 && container->tableClass()) container->tableClass()->tableObj()->reloadData();
}

// The lists lie in one place, the current tab's in front; the others are
// hidden so that their rows, covered, take no touches and draw nothing.
void CouponViewController::showOnly(const std::shared_ptr<UIViewClass>& container) {
  // Compares pointers, so the argument must be one of the three members; for any other container
  // all three lists would be hidden.
  for (const auto& list : {giftObj_, arriveObj_, cardObj_}) list->setHidden(list != container);
  view()->bringSubviewToFront(container);
}

void CouponViewController::setHiddenbuyObj(bool hidden) {
  buyObj_->setHidden(hidden);
}

// Flips onclickBool_ instead of setting it, so it must be called once per change. With the panel
// open after a row tap the flag is true; the flip makes it false and the next tap opens the panel
// again.
void CouponViewController::setHandleObj(bool shown) {
  buyObj_->setHidden(shown);
  onclickBool_ = !onclickBool_;
  showChosen();
}

// Works on the coupon in selectedDic_, which a row tap must have filled before. Items other than 1
// and 3 do nothing.
void CouponViewController::onclickObj(int64_t item) {
  if (item == 1) {
    auto picker = std::make_shared<platform::device::PeoplePickerController>();
    picker->setDelegate(std::static_pointer_cast<platform::device::PeoplePickerDelegate>(
        sharedAs<CouponViewController>()));
    presentViewController(picker, true);
  } else if (item == 3) {
    // The customer book's form gives the coupon itself.
    const int64_t couponId = record_values::leadingInteger(
        service::textValue(service::member(selectedDic_, "agentCouponId")));
    std::string error;
    // The form is opened by name with its values as text, and a failure to open is just logged.
    // This screen learns of a gift made there through kCouponGivenNotification, which ends in
    // givenElsewhere.
    if (!kit::openScreen(
            "NewCustomerController",
            {{"couponId", std::to_string(couponId)},
             {"couponName", service::textValue(service::member(selectedDic_, "couponName"))}},
            error))
      platform::log("coupon wallet", error);
  }
}

// The identifier serves as an index into the phones: with two numbers 0 and 1 are accepted, while
// -1 and 2 are not. Another property or a bad index sends nothing, but the picker is dismissed in
// either case.
void CouponViewController::pickedProperty(const platform::device::Person& person,
                                          platform::device::PersonProperty property,
                                          int identifier) {
  if (property == platform::device::PersonProperty::Phone && identifier >= 0 &&
      identifier < static_cast<int>(person.phones.size()))
    GetInsurance(person.compositeName(), person.phones[identifier].value);
  dismissViewController(true);
}

bool CouponViewController::shouldContinueAfterSelectingPersonProperty(
    platform::device::PeoplePickerController&, const platform::device::Person& person,
    platform::device::PersonProperty property, int identifier) {
  pickedProperty(person, property, identifier);
  // Tells the picker not to go on with the property itself, as pickedProperty has already dealt
  // with it.
  return false;
}

void CouponViewController::didSelectPersonProperty(platform::device::PeoplePickerController&,
                                                   const platform::device::Person& person,
                                                   platform::device::PersonProperty property,
                                                   int identifier) {
  pickedProperty(person, property, identifier);
}

void CouponViewController::peoplePickerDidCancel(platform::device::PeoplePickerController&) {
  dismissViewController(true);
}

// Checks the recipient, then sends the gift. The order of the checks matters: giving_ is raised
// after the recipient has passed, so a rejected number does not block the next try.
void CouponViewController::GetInsurance(const std::string& realName, const std::string& userName) {
  // One tap, one gift: nothing more is sent while a gift is outstanding.
  if (giving_) return;
  // The gift goes to a named person at a mobile: a name of blanks, or a
  // number that is none (a landline, a text an address book holds in its
  // place), is not sent.
  std::string error;
  const auto recipient = kit::giftRecipientOf(realName, userName, error);
  if (!recipient) return kit::showAlert(error);
  giving_ = true;
  const int64_t couponId = record_values::leadingInteger(
      service::textValue(service::member(selectedDic_, "agentCouponId")));
  // The id is sent as the text of an integer. userName is copied into the success handler because
  // the parameter is a reference that need not outlive this call, while the answer comes later.
  requests_.send(
      service::codes::kGiveCoupon,
      {{"couponId", std::to_string(couponId)},
       {"name", recipient->name},
       {"telephone", recipient->mobile}},
      {.overlayText = "提交中,请稍候", .fallbackText = "赠险失败!", .withCompletion = true},
      {.success = [this, userName](const nlohmann::json& result) { given(userName, result); },
       .ending = [this] { givingEnded(); }});
}

// Tied to the request's ending and not to its success, because a flag left true would make
// GetInsurance ignore further picks.
void CouponViewController::givingEnded() {
  giving_ = false;
}

void CouponViewController::given(const std::string& userName, const nlohmann::json& result) {
  // Comes before the navigation controller is looked up, so the counts are refreshed even on the
  // early return below.
  recountCoupons();
  // The success first; then the gift's text to the recipient: the composer,
  // or where this device sends no texts, the clipboard and a word that it
  // was not sent, said after the success in the same alert.
  auto nav = navigationController();
  if (!nav) return kit::showAlert(kGivenText);
  kit::offerTextMessage(*nav, {userName},
                        service::textValue(service::member(result, "handselMessage")),
                        std::static_pointer_cast<platform::device::MessageComposeDelegate>(
                            sharedAs<CouponViewController>()),
                        true, kGivenText);
}

void CouponViewController::recountCoupons() {
  // No overlay and no alert: a failed recount leaves the counts as they were.
  requests_.send(service::codes::kAgentCoupons,
                 {{"userId", SharedInstance::sharedInstance().userId().value_or("")}},
                 {.quietFailure = true, .withCompletion = true},
                 {.success = [this](const nlohmann::json& result) { countsArrived(result); },
                  .refusal = [](const nlohmann::json&) {}});
}

// Matches by agentCouponId over all three lists. Coupons missing from the answer keep their old
// counts, and ones that are new in it are not added. A coupon shown with "3" and answered with "2"
// reads "2" after the reload.
void CouponViewController::countsArrived(const nlohmann::json& result) {
  auto answer = AgentCouponResponseVO::initWithDictionary(result);
  if (!answer || !answer->couponGroups) return;
  for (const auto& group : *answer->couponGroups) {
    if (!group || !group->couponGroup) continue;
    for (const auto& fresh : *group->couponGroup) {
      // A coupon without an id must be skipped: two empty optionals compare equal, so its counts
      // would be written to any listed coupon that also has no id.
      if (!fresh || !fresh->agentCouponId) continue;
      for (const auto& container : {giftObj_, arriveObj_, cardObj_})
        for (auto& entry : container->ObjectArray()) {
          // The pointer form of any_cast gives null for an entry of another type instead of
          // throwing. The counts are written through the shared pointer, so the listed coupon
          // itself changes.
          auto* shown = std::any_cast<std::shared_ptr<CouponVO>>(&entry);
          if (!shown || !*shown || (*shown)->agentCouponId != fresh->agentCouponId) continue;
          (*shown)->count = fresh->count;
          (*shown)->sentCount = fresh->sentCount;
        }
    }
  }
  for (const auto& container : {giftObj_, arriveObj_, cardObj_})
    if (container->tableClass()) container->tableClass()->tableObj()->reloadData();
}

void CouponViewController::messageComposeDidFinish(platform::device::MessageComposeViewController&,
                                                   platform::device::MessageComposeResult) {
  // The dismissal waits for kComposerDelay, and the screen may be gone by then; the weak pointer
  // lets the task end quietly in that case. The result is not looked at: sent or cancelled, the
  // composer is dismissed the same way.
  std::weak_ptr<CouponViewController> weak = sharedAs<CouponViewController>();
  platform::RunLoop::main().postAfter(kComposerDelay, [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (auto nav = self->navigationController()) nav->dismissViewController(true);
  });
}

void CouponViewController::checkRecord() {
  if (auto nav = navigationController())
    nav->pushViewController(std::make_shared<PurchaseRecordsController>(), false);
}

void CouponViewController::onclickBuy() {
  if (auto nav = navigationController())
    nav->pushViewController(std::make_shared<BuyInsuranceController>(), true);
}
