/*
 * Runs a product's screen: a strip of three tabs over one shared area, and a button that fetches a
 * text to recommend the product. One request brings both the web page's address and the
 * favourites' rows, while the viewers' list is built when its tab is opened and fetches its own
 * pages. RecordValue_ holds the current tab and decides which view is in front, which failure is
 * shown and which list a tapped row belongs to. Product and share requests go through requests_,
 * the viewers' through viewerRequests_, so the latter can be cancelled alone.
 */
#include "products/product_detail_view_controller.h"

#include <any>

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "kit/look.h"
#include "kit/public_table_view_cell.h"
#include "kit/screen_registry.h"
#include "kit/share_view.h"
#include "platform/foundation/log.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "products/product_detail_address.h"
#include "products/product_rows.h"
#include "service/codec/json_values.h"
#include "service/records/product_records.h"
#include "service/request/service_codes.h"

using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;

namespace {

constexpr const char* kFailedText = "推荐失败";

// Gives null both for an index outside the list and for an element of another type. The pointer
// form of any_cast reports a mismatch as null instead of throwing, so callers need just one test.
std::shared_ptr<UserViewRecordVO> recordAt(const UIViewClass& list, int index) {
  const auto& all = list.ObjectArray();
  if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
  auto* record = std::any_cast<std::shared_ptr<UserViewRecordVO>>(&all[index]);
  return record ? *record : nullptr;
}

}  // namespace

void ProductDetailViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("产品详情");
  view()->setUserInteractionEnabled(true);
  const auto screen = platform::ui::Screen::main().bounds();
  RmObj_ = CustomerView::make(Rect(0, 0, screen.width(), kStripHeight),
                              {"产品详情", "客户收藏", "客户足迹"});
  // The strip holds its delegate weakly, since this controller owns the strip and a strong pointer
  // back would keep both alive.
  RmObj_->setDelegate(std::weak_ptr<CustomerDelegate>(sharedAs<ProductDetailViewController>()));
  RmObj_->setClipsToBounds(true);
  view()->addSubview(RmObj_);

  recommendButton_ = std::make_shared<platform::ui::Button>(buttonFrame());
  if (auto normal = platform::ui::Image::named("Button_N"))
    recommendButton_->setBackgroundImage(normal->stretchable(10, 10));
  if (auto highlighted = platform::ui::Image::named("Button_H"))
    recommendButton_->setBackgroundImage(highlighted->stretchable(10, 10),
                                         platform::ui::kControlStateHighlighted);
  recommendButton_->setTitle("推荐给客户");
  recommendButton_->titleLabel()->setFont(platform::ui::Font::systemFont(14));
  recommendButton_->addTarget(sharedAs<ProductDetailViewController>(),
                              &ProductDetailViewController::onclickSharefriend,
                              platform::ui::kControlEventTouchUpInside);
  view()->addSubview(recommendButton_);

  // The favourites' list and the web view are made before the request goes out, because
  // detailArrived uses both without a null test. The web view also has to exist before its frame
  // is read for the failure state.
  addcollectionView();
  addWebView();
  // A failure covers what the tabs show, between the tabs and the button,
  // which stays in use: the recommendation needs no answer of the page's.
  kit::failureState(*this).setFrame(webView_->frame());
  // Zero stands for no tab chosen yet; a value set before the view loads is kept, and addClassView
  // opens that tab.
  if (RecordValue_ == 0) RecordValue_ = kDetailTab;
  addClassView();
  fetchRecommendInfo(productId_);
}

void ProductDetailViewController::viewDidAppear(bool animated) {
  UINavigationExtends::viewDidAppear(animated);
  // The frame is worked out again from the screen's current bounds, as they may differ from those
  // read in viewDidLoad.
  if (recommendButton_) recommendButton_->setFrame(buttonFrame());
}

Rect ProductDetailViewController::buttonFrame() const {
  const auto screen = platform::ui::Screen::main().bounds();
  // On a 320 by 568 screen this gives x 10, y 461, width 300 and height 38, so the button ends 69
  // points above the bottom.
  return Rect(10, screen.height() - 107, screen.width() - 20, 38);
}

void ProductDetailViewController::OnclickCustomerTag(int64_t tag) {
  // Tapping the tab already shown leaves its request running. The work is ended before
  // addClassView runs, because it may drop the viewers' list, and the loop there must see the
  // pointer as it then stands.
  if (tag != RecordValue_ && RecordValue_ == kViewersTab) endViewersWork();
  RecordValue_ = tag;
  addClassView();
}

void ProductDetailViewController::addClassView() {
  // The switch comes before front is chosen: opening a list's tab may create that list, and front
  // has to point to the new view rather than to null.
  switch (RecordValue_) {
    case kDetailTab:
      if (webView_) view()->bringSubviewToFront(webView_);
      break;
    case kFavouritesTab:
      addcollectionView();
      break;
    case kViewersTab:
      addfootPrintObjView();
      break;
    default:
      break;
  }
  // The tabs' views lie in one place; those behind the current one are
  // hidden, so that nothing of theirs (an empty list's note) shows through
  // or takes touches.
  const platform::ui::ViewPtr front =
      RecordValue_ == kFavouritesTab ? platform::ui::ViewPtr(collectionObj_)
      : RecordValue_ == kViewersTab  ? platform::ui::ViewPtr(footPrintObj_)
                                     : platform::ui::ViewPtr(webView_);
  // The viewers' list is null until its tab is first opened and again after endViewersWork drops
  // it, hence the test on each pointer.
  for (const platform::ui::ViewPtr& tab :
       {platform::ui::ViewPtr(webView_), platform::ui::ViewPtr(collectionObj_),
        platform::ui::ViewPtr(footPrintObj_)})
    if (tab) tab->setHidden(tab != front);
  // The viewers come with an answer of their own: its failure is theirs.
  kit::failureState(*this).showPart(RecordValue_ == kViewersTab ? kViewersTab : 0);
}

// Builds a list for either tab and adds it to the screen; the caller keeps the returned pointer.
// The tag must be the tab's number times 10, because didSelectRowAtIndexPath finds the list by
// that product.
std::shared_ptr<UIViewClass> ProductDetailViewController::makeList(int64_t tag,
                                                                   const char* emptyText) {
  const auto screen = platform::ui::Screen::main().bounds();
  // The same 158 points are taken off in addWebView, so lists and page cover one area: a 568-point
  // screen leaves 410. Change the two together.
  const double height = screen.height() - 158;
  auto list = UIViewClass::make(Rect(0, kStripHeight, screen.width(), height));
  list->setBackgroundColor(platform::ui::Color::rgb(230, 230, 230));
  auto holder = list->addTableClass(Rect(0, 0, screen.width(), height),
                                    platform::ui::TableViewStyle::Grouped);
  const auto& table = holder->tableObj();
  product_rows::styleCardTable(*table);
  holder->setBackgroundColor(platform::ui::Color::whiteColor());
  list->setTag(tag);
  list->addObjAlertobjView(AlertObject::showlabelContext(emptyText));
  list->setDelegate(std::weak_ptr<TableObjDelegate>(sharedAs<ProductDetailViewController>()));
  view()->addSubview(list);
  return list;
}

void ProductDetailViewController::addcollectionView() {
  // The tag comes from the constant and not from RecordValue_, since viewDidLoad calls this before
  // a tab has to be chosen.
  if (!collectionObj_) collectionObj_ = makeList(kFavouritesTab * 10, "该产品没有被收藏");
  view()->bringSubviewToFront(collectionObj_);
}

void ProductDetailViewController::addfootPrintObjView() {
  // A list that is still there keeps its rows and page number; coming back to the tab sends no new
  // request.
  if (footPrintObj_) {
    view()->bringSubviewToFront(footPrintObj_);
    return;
  }
  // The one call to this method is in the viewers' case of addClassView, so RecordValue_ is
  // kViewersTab here and the tag matches the lookup by tag.
  footPrintObj_ = makeList(RecordValue_ * 10, "该产品没有被浏览");
  footPrintObj_->tableClass()->tableObj()->setSeparatorColor(platform::ui::Color::clearColor());
  // The request must follow the assignment to footPrintObj_: HttpRequest compares its container
  // with that member and returns at once when they differ.
  HttpRequest(*footPrintObj_);
}

// Leaving the viewers ends their page's request (its overlay comes down): a
// first page that never came is asked for when the tab comes back, a later
// one at the next pull. The product's own answer fills every tab: it goes on.
void ProductDetailViewController::endViewersWork() {
  // With nothing outstanding the list stays as it is, whether it has rows or came back empty.
  if (viewerRequests_.outstanding() == 0) return;
  viewerRequests_.cancelAll();
  // Resetting the pointer is what makes the next visit start over: addfootPrintObjView then finds
  // no list, builds one and asks for its page. Removing it from the view first keeps the old list
  // from staying on screen without an owner here.
  if (footPrintObj_ && footPrintObj_->pageEnded()) {
    footPrintObj_->removeFromSuperview();
    footPrintObj_.reset();
  }
}

void ProductDetailViewController::addWebView() {
  const auto screen = platform::ui::Screen::main().bounds();
  webView_ = std::make_shared<platform::ui::WebView>(
      Rect(0, kStripHeight, screen.width(), screen.height() - 158));
  webView_->setBackgroundColor(platform::ui::Color::whiteColor());
  webView_->scrollView()->setBounces(false);
  webView_->scrollView()->setShowsVerticalScrollIndicator(true);
  webView_->setScalesPageToFit(true);
  view()->addSubview(webView_);
}

void ProductDetailViewController::fetchRecommendInfo(const std::string&) {
  // The product is taken from productId_; the argument plays no part.
  requests_.send(service::codes::kProductDetail, {{"productId", productId_}},
                 {.overlayText = "获取中,请稍候",
                  .fallbackText = kFailedText,
                  .serverTextOnRefusal = false,
                  .failureText = kFailedText,
                  .withCompletion = true,
                  // The product is the screen: without it, the failure state says why.
                  .definesScreen = true},
                 {.success = [this](const nlohmann::json& result) { detailArrived(result); },
                  .ending = [this] { detailAnswered(); }});
}

void ProductDetailViewController::detailArrived(const nlohmann::json& result) {
  detailObj_ = ProductDetailResponseVO::initWithDictionary(result);
  // The member is overwritten before this test, so an answer that can't be read leaves detailObj_
  // null, and recommendationText then returns its text unchanged. When the answer is readable but
  // its address is refused, the page isn't loaded, yet the favourites are still filled.
  if (!detailObj_) return;
  // Only a page of the agent server is shown.
  if (auto url = productDetailPageUrl(detailObj_->detailUrl.value_or(""))) {
    webView_->setScalesPageToFit(true);
    webView_->loadURL(*url);
  }
  // recordAt unpacks exactly a shared_ptr to UserViewRecordVO, so the elements have to be stored
  // as that type or their rows come out blank.
  std::vector<std::any> records;
  if (detailObj_->recordVOs)
    for (const auto& record : *detailObj_->recordVOs) records.emplace_back(record);
  // This replaces the rows, whereas viewersArrived appends. The favourites come whole in the one
  // answer, and an answer without records clears the list.
  collectionObj_->setObjectArray(std::move(records));
  collectionObj_->removeloadMoreViewcancelDelegate();
  collectionObj_->tableClass()->tableObj()->reloadData();
}

void ProductDetailViewController::detailAnswered() {
  if (collectionObj_) collectionObj_->setIsShow(false);
}

void ProductDetailViewController::HttpRequest(UIViewClass& container) {
  if (&container != footPrintObj_.get()) return;  // the favourites come with "5027"
  // The first page makes the tab: without it, the failure state says why and
  // asks for it again. A later page that fails says why in the layer's
  // alert; the tab keeps its rows.
  const bool firstPage = container.ObjectArray().empty();
  // Whether this is the first page is judged by the list having no rows, not by the page number,
  // so the failure state is asked for as long as nothing has been listed.
  viewerRequests_.send(service::codes::kProductViewers,
                       {{"productId", productId_}, {"pageNo", std::to_string(container.pageNo())}},
                       {.overlayText = container.oneRequest() ? "获取中,请稍候" : "",
                        .withCompletion = true,
                        .definesScreen = firstPage,
                        .retry =
                            [this] {
                              // viewersFailed has already stepped the page back, from 1 to 0 for a
                              // first page, so the retry sets it to 1 again before asking.
                              footPrintObj_->setPageNo(1);
                              HttpRequest(*footPrintObj_);
                            }},
                       {.success = [this](const nlohmann::json& result) { viewersArrived(result); },
                        .refusal = [this](const nlohmann::json& result) { viewersRefused(result); },
                        .failure = [this] { viewersFailed(); },
                        .ending = [this] { viewersAnswered(); }});
}

void ProductDetailViewController::viewersArrived(const nlohmann::json& result) {
  // userObj_ holds just the latest page; the rows of earlier pages live in the list. A page of 10
  // followed by one of 5 leaves 15 records there, and the table is reloaded after they are added
  // so that its section count agrees.
  userObj_ = UserViewResponseVO::initWithDictionary(result);
  if (!userObj_ || !footPrintObj_) return;
  if (userObj_->userViewList)
    for (const auto& record : *userObj_->userViewList)
      footPrintObj_->ObjectArray().emplace_back(record);
  footPrintObj_->isRemoveloadMoreViewCancelDelegate();
  footPrintObj_->tableClass()->tableObj()->reloadData();
}

// A refusal shows the server's text and then counts as a failure for paging: if page 3 is refused,
// the number goes back to 2.
void ProductDetailViewController::viewersRefused(const nlohmann::json& result) {
  kit::showAlert(service::textValue(result));
  viewersFailed();
}

void ProductDetailViewController::viewersFailed() {
  // The same page is asked for again at the next pull.
  if (footPrintObj_) footPrintObj_->setPageNo(footPrintObj_->pageNo() - 1);
}

void ProductDetailViewController::viewersAnswered() {
  if (footPrintObj_) footPrintObj_->setIsShow(false);
}

void ProductDetailViewController::onclickSharefriend(platform::ui::Control&) {
  // Sent through requests_, so leaving the viewers' tab, which cancels viewerRequests_, doesn't
  // stop it.
  requests_.send(service::codes::kProductShare, {{"productId", productId_}},
                 {.overlayText = "正在获取分享内容请稍候",
                  .fallbackText = kFailedText,
                  .serverTextOnRefusal = false,
                  .failureText = kFailedText},
                 [this](const nlohmann::json& result) { shareArrived(result); });
}

void ProductDetailViewController::shareArrived(const nlohmann::json& result) {
  shareContextObj_ = ShareContentResponseVO::initWithDictionary(result);
  if (!shareContextObj_) return;
  const auto screen = platform::ui::Screen::main().bounds();
  auto panel = ShareView::make(
      Rect(0, screen.height() - ShareView::kPanelHeight, screen.width(), ShareView::kPanelHeight));
  const std::string text = shareContextObj_->shareContent.value_or("");
  panel->setContent(text);
  // The panel is given two texts: the server's own as its content, and for copying the one that
  // recommendationText works the page's address into.
  panel->setCopiedText(recommendationText(text));
  panel->show();
}

std::string ProductDetailViewController::recommendationText(const std::string& text) const {
  // The product's page as the detail showed it: its path in the text is
  // made the whole address a customer can open; else the address follows.
  const auto page =
      detailObj_ ? productDetailPageUrl(detailObj_->detailUrl.value_or("")) : std::nullopt;
  // Without a detail answer, or with a path that productDetailPageUrl refuses, there is no address
  // to add.
  if (!page) return text;
  const auto scheme = page->find("://");
  // Adding 3 steps over "://", whose own slashes would otherwise be taken for the start of the
  // path. With "https" the separator is at 5 and the search begins at 8, on the host's first
  // letter.
  const auto pathStart =
      scheme == std::string::npos ? std::string::npos : page->find('/', scheme + 3);
  if (pathStart != std::string::npos) {
    const std::string path = page->substr(pathStart);
    if (const auto at = text.find(path); at != std::string::npos) {
      const bool whole = at == 0 || text[at - 1] != '/';
      if (whole) return text.substr(0, at) + *page + text.substr(at + path.size());
    }
  }
  if (text.find(*page) != std::string::npos) return text;
  // An empty text gives the address alone, without a leading line break.
  return text.empty() ? *page : text + "\n" + *page;
}

int ProductDetailViewController::numberOfSectionsInTableViewWithViewClassObj(
    TableView&, UIViewClass& container) {
  // Each record is a section with a single row, so path.section, not path.row, is the index into
  // the records. The header height then makes the gap between cards.
  return static_cast<int>(container.ObjectArray().size());
}

int ProductDetailViewController::numberOfRowsInSectionClassObj(TableView&, int, UIViewClass&) {
  return 1;
}

std::optional<double> ProductDetailViewController::heightForHeaderInSection(TableView&, int) {
  return kHeaderHeight;
}

std::optional<double> ProductDetailViewController::heightForRowAtIndexPath(TableView&,
                                                                           const IndexPath&) {
  return kRowHeight;
}

platform::ui::TableViewCellPtr ProductDetailViewController::cellForRowAtIndexPathClassObj(
    TableView& table, const IndexPath& path, UIViewClass& container) {
  static constexpr const char* kIdentifier = "WLProductTableViewCell";
  auto cell = table.dequeueReusableCell(kIdentifier);
  // The arrow is added just when a cell is created; adding it to a reused cell would pile up one
  // more image each time. Everything below this block is set on each call, because a reused cell
  // still carries another record's text and background.
  if (!cell) {
    cell = std::make_shared<PublicTableViewCell>(platform::ui::TableViewCellStyle::Value1,
                                                 kIdentifier);
    auto arrow = platform::ui::Image::named("tv_drawable_right");
    const auto size = arrow ? arrow->size() : platform::ui::Size(0, 0);
    const double width = platform::ui::Screen::main().bounds().width();
    // The arrow is centred in the row and then moved down a point: in a row 40 high, an arrow 14
    // high would sit at y 14. A missing picture gives a view of no size.
    auto image = std::make_shared<platform::ui::ImageView>(
        Rect(width - 10, (kRowHeight - size.height) / 2 + 1, size.width, size.height));
    image->setImage(arrow);
    cell->addSubview(image);
  }
  auto record = recordAt(container, path.section);
  auto text = cell->textLabel();
  // A missing record or name writes an empty text, which also wipes what a reused cell showed
  // before.
  text->setText(record ? record->realName.value_or("") : "");
  text->setBackgroundColor(platform::ui::Color::clearColor());
  text->setTextColor(kit::look::highlight());
  text->setFont(platform::ui::Font::systemFont(15));
  auto detail = cell->detailTextLabel();
  detail->setText(record ? record->viewTime.value_or("") : "");
  detail->setBackgroundColor(platform::ui::Color::clearColor());
  // The warm grey of field names: the time reads on the striped rows' band.
  detail->setTextColor(kit::look::labelText());
  detail->setFont(platform::ui::Font::systemFont(13));
  if (path.section % 2 == 0) {
    auto background = std::make_shared<platform::ui::ImageView>(Rect(0, 0, 320, kRowHeight));
    if (auto picture = platform::ui::Image::named("pro_cell_back"))
      background->setImage(picture->stretchable(3, 3));
    cell->setBackgroundView(background);
  } else {
    // Sections 0, 2, 4 and so on carry the picture. The others must clear it, or a cell reused
    // from an even section would keep its band.
    cell->setBackgroundView(nullptr);
  }
  return cell;
}

void ProductDetailViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
  // The list is found from the current tab's tag, not from the table passed in. If the view with
  // that tag isn't a list, the cast gives null and the tap does nothing.
  auto list = std::dynamic_pointer_cast<UIViewClass>(view()->viewWithTag(RecordValue_ * 10));
  auto record = list ? recordAt(*list, path.section) : nullptr;
  auto nav = navigationController();
  if (!record || !nav) return;
  // The customer book's detail of an online customer, through the registry.
  nlohmann::json person = nlohmann::json::object();
  // Name and phone are put in just when the record has them, so the next screen gets no empty
  // entries; userName is what goes in as the phone.
  if (record->realName) person["name"] = *record->realName;
  if (record->userName) person["phone"] = *record->userName;
  std::string error;
  auto detail = kit::makeScreen("AccountDetailViewController",
                                {{"userId", record->userId},
                                 {"serverCode", service::codes::kOnlineCustomerPolicies},
                                 {"paramModel", std::move(person)}},
                                error);
  // If the registry can't make the screen, the reason is logged and the user stays here.
  if (!detail) return platform::log("account detail", error);
  nav->pushViewController(detail, true);
}
