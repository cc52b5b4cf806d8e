/*
 * Shows documents page by page, with one container view per tab that holds its own rows, page
 * number and table. viewDidLoad starts on tab 1, and addUIViewClass makes that tab's container and
 * sends its first request. The answer reaches loaded(), which may find sub-categories and build
 * the strip before it sizes the container, adds the rows and reloads the table. A tap on the strip
 * goes to OnclickCustomerTag, which ends the old tab's outstanding request and then shows or makes
 * the new tab's container.
 */
#include "manage/knowledge_list_view_controller.h"

#include "kit/alerts.h"
#include "kit/bar_button_item_create.h"
#include "kit/request_options.h"
#include "kit/weak_action.h"
#include "manage/custom_cell.h"
#include "manage/knowledge_detail_view_controller.h"
#include "manage/knowledge_download_view_controller.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

using platform::ui::Rect;

namespace {

// Null for a row out of range, and also when the stored value is not JSON, since the pointer form
// of any_cast does not throw. The pointer leads into the container's own array, so it must not be
// kept across an append.
const nlohmann::json* documentAt(const UIViewClass& container, int row) {
  if (row < 0 || static_cast<size_t>(row) >= container.ObjectArray().size()) return nullptr;
  return std::any_cast<nlohmann::json>(&container.ObjectArray()[row]);
}

}  // namespace

void KnowledgeListViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  auto self = sharedAs<KnowledgeListViewController>();
  auto icon = platform::ui::Image::named("知识库_下载.png");
  // The button takes half the image's size, so 44 by 44 gives 22 by 22, which is also the size
  // used when the image is not found.
  const platform::ui::Size size =
      icon ? platform::ui::Size{icon->size().width / 2, icon->size().height / 2}
           : platform::ui::Size{22, 22};
  navigationItem()->setRightBarButtonItem(UIBarButtonItemCreate::BarButtonItemWithImage(
      icon, nullptr, size, 0, weakAction(self, &KnowledgeListViewController::onDownloadBtn)));
  childIdArr_.clear();
  childNameArr_.clear();
  classTag_ = 1;
  addUIViewClass();
}

void KnowledgeListViewController::onDownloadBtn(platform::ui::Control&) {
  auto manager = KnowledgeDownloadViewController::sharedInstance();
  manager->setShownFor("");  // opened for no attachment in particular
  if (auto stack = navigationController()) manager->pushOn(*stack);
}

// Tab 2 is looked up under tag 200. The result is null when no container of that tab is in the
// view, which callers take to mean that it has to be made.
std::shared_ptr<UIViewClass> KnowledgeListViewController::containerOfTab(int64_t tab) {
  return std::dynamic_pointer_cast<UIViewClass>(view()->viewWithTag(tab * 100));
}

void KnowledgeListViewController::addUIViewClass() {
  // A container still in the view keeps its rows and sends nothing. One that was taken out, for an
  // empty list or a cancelled first page, is not found here, so it is made and asked for afresh.
  if (auto shown = containerOfTab(classTag_)) {
    view()->bringSubviewToFront(shown);
    return;
  }
  // rect_ is valid once the strip exists, because loaded() sets it right after building the strip.
  // Until then the container fills the whole view.
  auto container = UIViewClass::make(RmObj_ ? rect_ : view()->bounds());
  container->setBackgroundColor(platform::ui::Color::clearColor());
  container->setTag(classTag_ * 100);
  container->addObjAlertobjView(AlertObject::showlabelContext(""));
  container->setDelegate(sharedAs<KnowledgeListViewController>());
  view()->addSubview(container);
  // Sent last: HttpRequest reads the tab from the container's tag, which must be set by now.
  HttpRequest(*container);
}

// The tab left takes its page's request with it (its overlay comes down): a
// first page that never came is asked for when the tab comes back, a later
// one at the next pull.
void KnowledgeListViewController::endTabsWork() {
  if (requests_.outstanding() == 0) return;
  requests_.cancelAll();
  if (auto left = containerOfTab(classTag_); left && left->pageEnded()) left->removeFromSuperview();
}

void KnowledgeListViewController::OnclickCustomerTag(int64_t tag) {
  // This has to come before classTag_ changes, because endTabsWork finds the container being left
  // through it. A tap on the current tab leaves its request running.
  if (tag != classTag_) endTabsWork();
  for (const auto& child : view()->subviews())
    if (std::dynamic_pointer_cast<UIViewClass>(child)) child->setHidden(true);
  classTag_ = tag;
  // The picture belongs to the tab that showed it.
  showNoData(false);
  addUIViewClass();
  // addUIViewClass only brings an existing container to the front, and the loop above has hidden
  // it, so it must be unhidden here.
  if (auto shown = containerOfTab(tag)) shown->setHidden(false);
}

void KnowledgeListViewController::HttpRequest(UIViewClass& container) {
  const int64_t tab = container.tag() / 100;
  // A sub-category's code is sent once two or more are known: tab 2 sends childIdArr_[1]. The very
  // first request goes out before that, with the category's own code.
  const std::string type =
      childIdArr_.size() >= 2 && tab >= 1 && static_cast<size_t>(tab) <= childIdArr_.size()
          ? childIdArr_[tab - 1]
          : docsType_;
  // The callbacks hold the container weakly, so an answer does not keep alive a container that has
  // left the view.
  std::weak_ptr<UIViewClass> list = container.sharedAs<UIViewClass>();
  // A refused or failed later page is asked again by the next pull-up.
  auto stepBack = [list] {
    if (auto c = list.lock()) c->setPageNo(c->pageNo() - 1);
  };
  // A tab's first page is what the screen shows: when it does not come, the
  // failure state says why and asks for that page again. A later page that
  // does not come says so in an alert and the list stays.
  const bool first = container.ObjectArray().empty();
  kit::RequestOptions options{.overlayText = container.oneRequest() ? kLoadingText : "",
                              .definesScreen = first};
  if (first) {
    options.retry = [this, list] {
      if (auto c = list.lock()) {
        // stepBack also runs when a first page fails and lowers the page number, so it is set to 1
        // again before asking.
        c->setPageNo(1);
        HttpRequest(*c);
      }
    };
  }
  requests_.send(
      isFavourites() ? service::codes::kFavouriteDocuments : service::codes::kLibraryDocuments,
      {{"docsType", type}, {"pageNo", std::to_string(container.pageNo())}}, options,
      {.success = [this, list](const nlohmann::json& result) { loaded(list, result); },
       .refusal =
           [stepBack](const nlohmann::json& message) {
             kit::showAlert(service::textValue(message));
             stepBack();
           },
       .failure = stepBack,
       .ending =
           [list] {
             if (auto c = list.lock()) c->setIsShow(false);
           }});
}

void KnowledgeListViewController::loaded(const std::weak_ptr<UIViewClass>& list,
                                         const nlohmann::json& result) {
  auto container = list.lock();
  // The container went away while the request was out, so its answer is dropped.
  if (!container) return;
  const auto& children = service::member(result, "childTypeList");
  // The sub-categories are taken from one answer only. Without the check for an empty childIdArr_,
  // later pages and other tabs would add the same names again.
  if (!isFavourites() && children.is_array() && children.size() >= 2 && childIdArr_.empty()) {
    for (const auto& child : children) {
      childIdArr_.push_back(service::textValue(service::member(child, "childId")));
      childNameArr_.push_back(service::textValue(service::member(child, "childName")));
    }
  }
  // The strip must be built before rect_ is worked out, since its presence decides the frame.
  if (!childIdArr_.empty() && !RmObj_) buildStrip();
  const Rect screen = platform::ui::Screen::main().bounds();
  // On a screen 568 points high the list is 457 high from y 47 with the strip, and 504 high from y
  // 0 without it.
  rect_ = RmObj_ ? Rect(0, kStripHeight, screen.width(), screen.height() - 64 - kStripHeight)
                 : Rect(0, 0, screen.width(), screen.height() - 64);
  container->setFrame(rect_);
  // Made once per container, and only after setFrame, because layoutTable takes the table's height
  // from the container's frame.
  if (!container->tableClass()) layoutTable(*container);

  const auto& documents = service::member(result, "docsList");
  // Rows are appended, so a later page follows those already listed.
  if (documents.is_array())
    for (const auto& document : documents) container->ObjectArray().emplace_back(document);
  container->setPageSize(service::integerValue(service::member(result, "pageSize")));
  container->isRemoveloadMoreView(result,
                                  service::integerValue(service::member(result, "totalCount")));
  container->tableClass()->tableObj()->reloadData();
  if (container->ObjectArray().empty()) {
    // Taking the empty container out means that coming back to this tab asks the server again; the
    // local pointer keeps it alive until this method returns.
    container->removeFromSuperview();
    showNoData(true);
  }
}

void KnowledgeListViewController::buildStrip() {
  const double width = platform::ui::Screen::main().bounds().width();
  // The names go in the order of childIdArr_, so tab n stands for entry n - 1 in both arrays.
  RmObj_ = CustomerView::make(Rect(0, 0, width, kStripHeight), childNameArr_);
  RmObj_->setDelegate(sharedAs<KnowledgeListViewController>());
  RmObj_->setClipsToBounds(true);
  view()->addSubview(RmObj_);
  oneRequest_ = true;
}

void KnowledgeListViewController::layoutTable(UIViewClass& container) {
  const double width = platform::ui::Screen::main().bounds().width();
  auto holder = container.addTableClass(Rect(0, 0, width, container.frame().height()),
                                        platform::ui::TableViewStyle::Grouped);
  holder->setBackgroundColor(platform::ui::Color::clearColor());
  auto table = holder->tableObj();
  table->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  table->setBackgroundView(nullptr);
  table->setBackgroundColor(platform::ui::Color::clearColor());
  table->setBounces(true);
  table->setShowsVerticalScrollIndicator(false);
  table->setShowsHorizontalScrollIndicator(false);
}

int KnowledgeListViewController::numberOfSectionsInTableViewWithViewClassObj(
    platform::ui::TableView&, UIViewClass&) {
  return 1;
}

int KnowledgeListViewController::numberOfRowsInSectionClassObj(platform::ui::TableView&, int,
                                                               UIViewClass& container) {
  return static_cast<int>(container.ObjectArray().size());
}

platform::ui::TableViewCellPtr KnowledgeListViewController::cellForRowAtIndexPathClassObj(
    platform::ui::TableView& table, const platform::ui::IndexPath& path, UIViewClass& container) {
  auto cell = std::dynamic_pointer_cast<CustomCell>(table.dequeueReusableCell("CustomCell"));
  if (!cell) cell = CustomCell::fromInterfaceFile();
  if (const auto* document = documentAt(container, path.row)) {
    // Favourites and library documents are filled in by different methods of the same cell class.
    if (isFavourites())
      cell->initlizeControlWithModel(*document);
    else
      cell->updateKnowledge(*document);
  }
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

std::optional<double> KnowledgeListViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return CustomCell::kHeight;
}

std::optional<double> KnowledgeListViewController::heightForHeaderInSection(
    platform::ui::TableView&, int) {
  // Just above zero, so the grouped section has practically no header.
  return 1e-11;
}

void KnowledgeListViewController::didSelectRowAtIndexPath(platform::ui::TableView& table,
                                                          const platform::ui::IndexPath& path) {
  // This callback names only the table, so the container is found by comparing table pointers
  // among the subviews.
  std::shared_ptr<UIViewClass> container;
  for (const auto& child : view()->subviews()) {
    auto c = std::dynamic_pointer_cast<UIViewClass>(child);
    if (c && c->tableClass() && c->tableClass()->tableObj().get() == &table) container = c;
  }
  const auto* document = container ? documentAt(*container, path.row) : nullptr;
  if (!document) return;
  auto detail = std::make_shared<KnowledgeDetailViewController>();
  // With tabs the detail screen is titled by the sub-category, tab 2 giving childNameArr_[1];
  // without them the array is empty and this screen's own title is used.
  detail->setTitle(classTag_ >= 1 && static_cast<size_t>(classTag_) <= childNameArr_.size()
                       ? childNameArr_[classTag_ - 1]
                       : title());
  detail->setDocsId(service::textValue(service::member(*document, "docsId")));
  if (auto stack = navigationController()) stack->pushViewController(detail, true);
}
