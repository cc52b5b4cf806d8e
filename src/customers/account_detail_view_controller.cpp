/*
 * Shows one customer above an option bar that switches between two lists, policies and favourite
 * products. showList builds a list the first time its tab is chosen and afterwards brings it to
 * the front. The policies are asked for from outside through requestCustomerInfo, whereas the
 * favourites are asked for as soon as their list is built and then page by page through
 * HttpRequest. Answers append records to the list's container and reload its table; the table
 * callbacks read those records back, one section per record. Person, user id and service code must
 * be set before requestCustomerInfo, which builds its question from them.
 */
#include "customers/account_detail_view_controller.h"

#include <any>

#include "customers/contact_address.h"
#include "customers/policy_detail_hand_over.h"
#include "customers/user_view_record_cell.h"
#include "kit/alerts.h"
#include "kit/bar_button_item_create.h"
#include "kit/color_process.h"
#include "kit/failure_state.h"
#include "kit/policy_list_item_cell.h"
#include "kit/screen_registry.h"
#include "kit/weak_action.h"
#include "platform/foundation/log.h"
#include "platform/ui/application.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/records/product_records.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;

namespace {

// Records are kept as std::any, so the cast succeeds when the stored type is exactly
// shared_ptr<T>. An index outside the list or a record of another type gives null, not an
// exception.
template <class T>
std::shared_ptr<T> element(const UIViewClass& container, int index) {
  const auto& all = container.ObjectArray();
  if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
  auto* item = std::any_cast<std::shared_ptr<T>>(&all[index]);
  return item ? *item : nullptr;
}

}  // namespace

void AccountDetailViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("客户详情");
  const auto screen = platform::ui::Screen::main().bounds();
  panelView_ = std::make_shared<platform::ui::View>(Rect(0, 0, screen.width(), kPanelHeight));
  panelView_->setBackgroundColor(platform::ui::Color::clearColor());
  auto caption = [this](const Rect& frame, const char* text) {
    auto l = std::make_shared<platform::ui::Label>(frame);
    l->setText(text);
    l->setFont(platform::ui::Font::systemFont(14));
    l->setTextColor(Color_Process::colorWithHexString("#897e72"));
    panelView_->addSubview(l);
  };
  auto value = [this](const Rect& frame, const char* outlet) {
    auto l = std::make_shared<platform::ui::Label>(frame);
    l->setFont(platform::ui::Font::systemFont(14));
    l->setTextColor(Color_Process::colorWithHexString("#282f24"));
    l->setOutletName(outlet);
    panelView_->addSubview(l);
    return l;
  };
  // Two columns: the right one starts at half, and its values stop 10 points before the edge. On a
  // screen 320 wide half is 160, so a right value starts at 205 and, being 105 wide, ends at 310.
  const double half = screen.width() / 2;
  caption(Rect(10, 5, 45, 25), "姓名:");
  usernamelabel_ = value(Rect(55, 5, half - 55, 25), "usernamelabel");
  caption(Rect(half, 5, 45, 25), "性别:");
  sexlabel_ = value(Rect(half + 45, 5, half - 55, 25), "sexlabel");
  caption(Rect(10, 30, 45, 25), "生日:");
  birthdaylabel_ = value(Rect(55, 30, half - 55, 25), "birthdaylabel");
  caption(Rect(half, 30, 45, 25), "手机:");
  phoneNumberlabel_ = value(Rect(half + 45, 30, half - 55, 25), "phoneNumberlabel");
  caption(Rect(10, 55, 45, 25), "邮箱:");
  emaillabel_ = value(Rect(55, 55, screen.width() - 65, 25), "emaillabel");
  caption(Rect(10, 80, 45, 25), "保单:");
  policyNumberlabel_ = value(Rect(55, 80, half - 55, 25), "policyNumberlabel");
  caption(Rect(half, 80, 45, 25), "累计:");
  policyaccumulatelabel_ = value(Rect(half + 45, 80, half - 55, 25), "policyaccumulatelabel");
  view()->addSubview(panelView_);
  fillPanel();

  Optionobj_ = publicOptionBar::make(
      Rect(0, kPanelHeight, screen.width(), kBarHeight),
      {{"保单列表", "warranty_list_1", "warranty_list_2"}, {"客户收藏", "starDefault", "starH"}});
  Optionobj_->setDelegate(
      std::weak_ptr<OptionBarDelegate>(sharedAs<AccountDetailViewController>()));
  view()->addSubview(Optionobj_);
  // A list that failed is covered where it lies: the panel and the option
  // bar, and the other list, stay in sight and in use.
  kit::failureState(*this).setFrame(listFrame());
  // 0 means no tab has been chosen yet; a tab chosen earlier is kept, and the bar and the list
  // both start from it.
  if (customerTag_ == 0) customerTag_ = kPolicies;
  Optionobj_->setButtonDefaultSelect(customerTag_);
  showList(customerTag_);
}

void AccountDetailViewController::fillPanel() {
  // Called from viewDidLoad as well as requestCustomerInfo, so either the person or the labels may
  // still be missing.
  if (!paramModel_ || !usernamelabel_) return;
  const auto& p = *paramModel_;
  usernamelabel_->setText(p.name.value_or(""));
  const std::string gender = p.gender.value_or("");
  sexlabel_->setText(gender == "M" ? "男" : gender == "F" ? "女" : gender);
  birthdaylabel_->setText(p.birthday.value_or(""));
  phoneNumberlabel_->setText(p.phone.value_or(""));
}

platform::ui::Rect AccountDetailViewController::listFrame() {
  const auto screen = platform::ui::Screen::main().bounds();
  // A screen 568 high gives a top of 110 + 47 = 157 and a height of 568 - 64 - 157 = 347.
  const double top = kPanelHeight + kBarHeight;
  return Rect(0, top, screen.width(), screen.height() - 64 - kPanelHeight - kBarHeight);
}

// Returns the new container when it had to build one and null when the list was already there, so
// null is not a failure. The slot is a reference to the member: filling it here is what makes the
// next call take the short way.
std::shared_ptr<UIViewClass> AccountDetailViewController::showList(int64_t tag) {
  auto& slot = tag == kPolicies ? policyObj_ : customerObj_;
  if (slot) {
    view()->bringSubviewToFront(slot);
    // In front of the list, when that list failed.
    kit::failureState(*this).showPart(static_cast<int>(tag));
    return nullptr;
  }
  const auto screen = platform::ui::Screen::main().bounds();
  const Rect frame = listFrame();
  slot = UIViewClass::make(frame);
  auto table = slot->addTableClass(Rect(10, 0, screen.width() - 20, frame.height()),
                                   platform::ui::TableViewStyle::Grouped);
  table->tableObj()->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  slot->setTag(tag * 100);
  slot->addObjAlertobjView(AlertObject::showlabelContext(
      tag == kPolicies ? "该客户没有购买任何保险" : "该客户没有收藏任何保险"));
  slot->setDelegate(std::weak_ptr<TableObjDelegate>(sharedAs<AccountDetailViewController>()));
  slot->setBackgroundColor(platform::ui::Color::whiteColor());
  view()->addSubview(slot);
  kit::failureState(*this).showPart(static_cast<int>(tag));
  // The member must be set by now, since HttpRequest ignores a container that is not customerObj_.
  // A policies list waits for requestCustomerInfo.
  if (tag == kFavourites) HttpRequest(*slot);
  return slot;
}

void AccountDetailViewController::OnclickOptionBarTag(int64_t tag) {
  if (tag != kPolicies && tag != kFavourites) return;
  // The old tag is compared before it is overwritten; tapping the favourites again while they are
  // in front leaves their request running.
  if (tag != customerTag_ && customerTag_ == kFavourites) endFavouritesWork();
  customerTag_ = tag;
  showList(tag);
}

// Leaving the favourites ends their page's request (its overlay comes down):
// a first page that never came is asked for when the tab comes back, a later
// one at the next pull. The policies' answer fills the panel too: it goes on.
void AccountDetailViewController::endFavouritesWork() {
  // With nothing outstanding the list is kept with its rows, so returning to the tab asks for
  // nothing.
  if (favouriteRequests_.outstanding() == 0) return;
  favouriteRequests_.cancelAll();
  if (customerObj_ && customerObj_->pageEnded()) {
    // Emptying the slot makes the next showList build a fresh list and send its first request
    // anew.
    customerObj_->removeFromSuperview();
    customerObj_.reset();
  }
}

void AccountDetailViewController::requestCustomerInfo() {
  // The result is dropped: the call is made for its effect, because the labels and the policy list
  // used below are built in viewDidLoad.
  view();
  fillPanel();
  if (serverCode_.empty()) {
    // Nobody to ask: the list shows its empty text.
    if (policyObj_) policyObj_->setIsShow(false);
    return;
  }
  // Without a person the body still carries the personal keys, with empty texts taken from this
  // blank record.
  Old_Prospective_CuModel none;
  const auto& p = paramModel_ ? *paramModel_ : none;
  nlohmann::json body = {
      {"telphone", p.phone.value_or("")},      {"realName", p.name.value_or("")},
      {"gender", p.gender.value_or("")},       {"certiType", p.certiType.value_or("")},
      {"certiCode", p.certiCode.value_or("")}, {"birthday", p.birthday.value_or("")},
      {"customerId", std::to_string(userId_)}};
  // The policies make the screen: a failure says why over it and
  // "点击重试" asks again; the list ends its loading on every ending.
  requests_.send(serverCode_, std::move(body),
                 {.overlayText = "获取中,请稍候",
                  .fallbackText = "获取失败",
                  .withCompletion = true,
                  .definesScreen = true,
                  .part = static_cast<int>(kPolicies)},
                 {.success = [this](const nlohmann::json& result) { policiesArrived(result); },
                  .ending =
                      [this] {
                        // The callbacks here hold a bare this; the header declares both Requests
                        // members last, so they are destroyed before the lists the callbacks
                        // touch.
                        if (policyObj_) policyObj_->setIsShow(false);
                      }});
}

void AccountDetailViewController::policiesArrived(const nlohmann::json& result) {
  auto answer = CustomerInfoResponseVO::initWithDictionary(result);
  // An answer that yields no object leaves the list, the policy count and the right button as they
  // were.
  if (!answer) return;
  if (policyObj_) {
    auto& all = policyObj_->ObjectArray();
    if (answer->policyListResponseVO && answer->policyListResponseVO->policyList) {
      for (const auto& policy : *answer->policyListResponseVO->policyList) all.emplace_back(policy);
    }
    // The question carried no page number and the policies come in one answer, so paging is
    // switched off and the number in the panel is the count of records held.
    policyObj_->setPageSize(0);
    policyObj_->removeloadMoreViewcancelDelegate();
    policyObj_->tableClass()->tableObj()->reloadData();
    policyNumberlabel_->setText(std::to_string(all.size()));
  }
  // The right button calls the person, when a number is known.
  const std::string mobile = paramModel_ ? paramModel_->phone.value_or("") : "";
  if (contactAddress(2, mobile)) {
    auto image = platform::ui::Image::named("tel_phone_ios7");
    navigationItem()->setRightBarButtonItem(UIBarButtonItemCreate::BarButtonItemWithImage(
        image, nullptr, image ? image->size() : platform::ui::Size(30, 30), 3,
        weakAction(sharedAs<AccountDetailViewController>(),
                   &AccountDetailViewController::rightButton)));
  }
}

void AccountDetailViewController::rightButton(platform::ui::Control&) {
  // The number is read again at the tap, since setParamModel may have replaced the person after
  // the button was made.
  if (!paramModel_) return;
  if (auto address = contactAddress(2, paramModel_->phone.value_or("")))
    platform::ui::Application::shared().openURL(*address);
}

void AccountDetailViewController::HttpRequest(UIViewClass& container) {
  if (&container != customerObj_.get()) return;  // the policies come with requestCustomerInfo
  nlohmann::json body = {{"customerId", std::to_string(userId_)},
                         {"pageNo", std::to_string(container.pageNo())}};
  // The first page makes the tab: without it the failure state says why and
  // asks for it again. A later page that fails says why in an alert and
  // keeps the rows; the next pull-up asks for that page again. The list
  // ends its loading on every ending.
  favouriteRequests_.send(
      service::codes::kFavouriteProducts, std::move(body),
      {.overlayText = container.oneRequest() ? "获取中,请稍候" : "",
       .withCompletion = true,
       .definesScreen = container.ObjectArray().empty(),
       .retry =
           [this] {
             // The list may have been dropped by a change of tab since the failure was shown;
             // otherwise the first page is asked for anew.
             if (!customerObj_) return;
             customerObj_->setPageNo(1);
             HttpRequest(*customerObj_);
           },
       .part = static_cast<int>(kFavourites)},
      {.success = [this](const nlohmann::json& result) { pageArrived(result); },
       .refusal = [this](const nlohmann::json& message) { pageRefused(message); },
       .failure =
           [this] {
             // Steps back to the page before the one that failed: a failed page 3 leaves 2. Page 1
             // stays 1, as there is nothing before it.
             if (customerObj_ && customerObj_->pageNo() > 1)
               customerObj_->setPageNo(customerObj_->pageNo() - 1);
           },
       .ending =
           [this] {
             if (customerObj_) customerObj_->setIsShow(false);
           }});
}

void AccountDetailViewController::pageRefused(const nlohmann::json& message) {
  kit::showAlert(service::textValue(message));
  // Clearing the flag on the shared session reaches past this screen: other users of
  // SharedInstance see it too.
  SharedInstance::sharedInstance().setAuthSuccess(false);
  // The page is asked again at the next pull-up.
  if (customerObj_) customerObj_->setPageNo(customerObj_->pageNo() - 1);
}

void AccountDetailViewController::pageArrived(const nlohmann::json& result) {
  if (!customerObj_) return;
  auto& container = *customerObj_;
  auto answer = ProductListResponseVO::initWithDictionary(result);
  if (!answer) return;
  container.setPageSize(service::integerValue(service::member(result, "pageSize")));
  // page holds this answer's products alone, while ObjectArray grows from page to page;
  // isRemoveloadMoreView gets the former together with the total.
  nlohmann::json page = nlohmann::json::array();
  if (answer->productList) {
    for (const auto& product : *answer->productList) {
      container.ObjectArray().emplace_back(product);
      page.push_back(product->toDictionary());
    }
  }
  if (container.pageSize() != 0) {
    container.isRemoveloadMoreView(page,
                                   service::integerValue(service::member(result, "totalCount")));
  } else {
    container.removeloadMoreViewcancelDelegate();
  }
  container.tableClass()->tableObj()->reloadData();
}

// Matches by the table's address, because didSelectRowAtIndexPath is handed the table without its
// container. The loop works on copies of the shared pointers, but the raw pointer returned stays
// valid as long as the member keeps its list.
UIViewClass* AccountDetailViewController::containerOf(const TableView& table) const {
  for (const auto& c : {policyObj_, customerObj_}) {
    if (c && c->tableClass() && c->tableClass()->tableObj().get() == &table) return c.get();
  }
  return nullptr;
}

// Each record is a section with a single row, so the section header leaves a gap between records,
// and path.section, not path.row, is the record's index.
int AccountDetailViewController::numberOfSectionsInTableViewWithViewClassObj(
    TableView&, UIViewClass& container) {
  return static_cast<int>(container.ObjectArray().size());
}

int AccountDetailViewController::numberOfRowsInSectionClassObj(TableView&, int, UIViewClass&) {
  return 1;
}

std::optional<double> AccountDetailViewController::heightForHeaderInSection(TableView&, int) {
  return kSectionHeader;
}

std::optional<double> AccountDetailViewController::heightForRowAtIndexPath(TableView&,
                                                                           const IndexPath&) {
  return kRowHeight;
}

platform::ui::TableViewCellPtr AccountDetailViewController::cellForRowAtIndexPathClassObj(
    TableView& table, const IndexPath& path, UIViewClass& container) {
  static constexpr const char* kIdentifier = "WLProductTableViewCell";
  if (&container == policyObj_.get()) {
    // A reused cell of another class fails the cast and is replaced by a new one.
    auto cell =
        std::dynamic_pointer_cast<PolicyListItemCell>(table.dequeueReusableCell(kIdentifier));
    if (!cell)
      cell = std::make_shared<PolicyListItemCell>(platform::ui::TableViewCellStyle::Default,
                                                  kIdentifier);
    cell->adaptationControls(kRowHeight);
    if (auto policy = element<PolicyListItemVO>(container, path.section))
      cell->updatePolicyItemVo(*policy);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<UserViewRecordCell>(table.dequeueReusableCell(kIdentifier));
  if (!cell) cell = std::make_shared<UserViewRecordCell>(kIdentifier);
  cell->updateUserViewRecordCell(element<ProductVO>(container, path.section));
  return cell;
}

void AccountDetailViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  auto* container = containerOf(table);
  auto nav = navigationController();
  if (!container || !nav) return;
  if (container == policyObj_.get()) {
    auto policy = element<PolicyListItemVO>(*container, path.section);
    if (!policy) return;
    openPolicyDetail(*nav, *policy);
    return;
  }
  auto product = element<ProductVO>(*container, path.section);
  if (!product || !product->id) return;
  // The products area's screen, by class name.
  std::string error;
  // openScreen reports a screen it could not open by returning false and filling error; the tap
  // then ends in a log line.
  if (!kit::openScreen("ProductDetailViewController", {{"productId", product->id->decimalText()}},
                       error))
    platform::log("open product detail: " + error);
}
