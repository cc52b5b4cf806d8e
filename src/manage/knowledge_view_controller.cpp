/*
 * Shows a fixed menu of document categories as cards with gaps between them. The table is laid at
 * full height inside a scroll view, which does the scrolling in its place. Row numbers carry the
 * structure: an even row is card row / 2 of kCards, an odd row a spacer, and the cell, height and
 * selection methods all rely on this. A tap on a card goes through fetchProductList, which pushes
 * a KnowledgeListViewController for the card's code.
 */
#include "manage/knowledge_view_controller.h"

#include <array>

#include "kit/bar_button_item_create.h"
#include "kit/home_cell.h"
#include "kit/weak_action.h"
#include "manage/knowledge_download_view_controller.h"
#include "manage/knowledge_list_view_controller.h"
#include "platform/foundation/log.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"

using platform::ui::Rect;

namespace {

// The title serves both as the card's text and as the title of the list it opens. The code becomes
// the list's docsType, where an empty one selects the favourites.
struct Card {
  const char* title;
  const char* code;
};

// Even rows are cards, odd rows spacers.
constexpr std::array<Card, 5> kCards = {{
    {"产品支持", "21"},
    {"规则支持", "23"},
    {"培训支持", "24"},
    {"法规支持", "22"},
    {"我的收藏", ""},
}};
// Five cards and the four spacers between them. A further card needs two more rows here, and the
// table's fixed kTableHeight must still hold them all.
constexpr int kRows = 9;
constexpr double kCardHeight = 70;
constexpr double kSpacerHeight = 6;

// The cell's own corners: radius 2 (the shared cell base uses another).
void roundCorners(platform::ui::View& cell) {
  cell.setBackgroundColor(platform::ui::Color::clearColor());
  cell.layer().setBorderWidth(1.0);
  cell.layer().setBorderColor(platform::ui::Color::clearColor());
  cell.layer().setCornerRadius(2.0);
  cell.setClipsToBounds(true);
}

}  // namespace

void KnowledgeViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("知识库");
  auto self = sharedAs<KnowledgeViewController>();
  auto icon = platform::ui::Image::named("知识库_下载.png");
  // Half the image's size, or 22 by 22 when the image is not found.
  const platform::ui::Size size =
      icon ? platform::ui::Size{icon->size().width / 2, icon->size().height / 2}
           : platform::ui::Size{22, 22};
  navigationItem()->setRightBarButtonItem(UIBarButtonItemCreate::BarButtonItemWithImage(
      icon, nullptr, size, 0, weakAction(self, &KnowledgeViewController::onDownloadBtn)));

  const Rect screen = platform::ui::Screen::main().bounds();
  scrollView_ =
      std::make_shared<platform::ui::ScrollView>(Rect(0, 0, screen.width(), screen.height() - 108));
  scrollView_->setScrollEnabled(true);
  view()->addSubview(scrollView_);
  listOfProductsView_ = std::make_shared<platform::ui::TableView>(
      Rect(10, 0, screen.width() - 20, kTableHeight), platform::ui::TableViewStyle::Grouped);
  listOfProductsView_->setBackgroundColor(platform::ui::Color::clearColor());
  listOfProductsView_->setBackgroundView(nullptr);
  listOfProductsView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  listOfProductsView_->setDataSource(self);
  listOfProductsView_->setDelegate(self);
  scrollView_->addSubview(listOfProductsView_);
  // The height matches the table's, so all of it can be scrolled into sight; the zero width leaves
  // nothing to scroll sideways.
  scrollView_->setContentSize({0, kTableHeight});
}

void KnowledgeViewController::onDownloadBtn(platform::ui::Control&) {
  auto manager = KnowledgeDownloadViewController::sharedInstance();
  manager->setShownFor("");  // opened for no attachment in particular
  if (auto stack = navigationController()) manager->pushOn(*stack);
}

void KnowledgeViewController::fetchProductList(const std::string& typeId,
                                               const std::string& productName) {
  platform::log("typeId=============" + typeId);
  auto list = std::make_shared<KnowledgeListViewController>();
  // The title and type are set before the push, because the list sends its first request as its
  // view loads and reads docsType then.
  list->setTitle(productName);
  list->setDocsType(typeId);
  if (auto stack = navigationController()) stack->pushViewController(list, true);
}

int KnowledgeViewController::numberOfRowsInSection(platform::ui::TableView& table, int) {
  // Switched off whenever the rows are counted, so that drags move the outer scroll view and not
  // the table.
  table.setScrollEnabled(false);
  return kRows;
}

platform::ui::TableViewCellPtr KnowledgeViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  // Every row keeps a cell of its own: spacers lose their card parts.
  const std::string identifier = "Cell" + std::to_string(path.row);
  auto cell = std::dynamic_pointer_cast<HomeCell>(table.dequeueReusableCell(identifier));
  // The identifier contains the row number, so a dequeued cell already has the right content and
  // is returned as it is. Content that changes over time would have to be set outside this block.
  if (!cell) {
    cell = HomeCell::fromInterfaceFile(identifier);
    if (path.row % 2 == 0 && path.row / 2 < static_cast<int>(kCards.size())) {
      const Card& card = kCards[path.row / 2];
      // Image names count from 1: row 4 is kCards[2] and takes product_bg_3.
      cell->image()->setImage(
          platform::ui::Image::named("product_bg_" + std::to_string(path.row / 2 + 1)));
      cell->titelLable()->setText(card.title);
      cell->contentLable()->setText(kSecondLine);
      auto background = platform::ui::Image::named("Cell_Bg_Normal.png");
      cell->setBackgroundView(std::make_shared<platform::ui::ImageView>(
          background ? background->stretchable(10, 10) : nullptr));
    } else {
      cell->titelLable()->removeFromSuperview();
      cell->contentLable()->removeFromSuperview();
      cell->image()->removeFromSuperview();
      auto clear = std::make_shared<platform::ui::View>();
      clear->setBackgroundColor(platform::ui::Color::clearColor());
      cell->setBackgroundView(clear);
      // A spacer takes no touches; didSelectRowAtIndexPath turns odd rows away as well.
      cell->setUserInteractionEnabled(false);
    }
    roundCorners(*cell);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  }
  return cell;
}

std::optional<double> KnowledgeViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& path) {
  // The nine rows come to 5 × 70 + 4 × 6 = 374 points, and the header adds 10.
  return path.row % 2 == 1 ? kSpacerHeight : kCardHeight;
}

std::optional<double> KnowledgeViewController::heightForHeaderInSection(platform::ui::TableView&,
                                                                        int) {
  return 10.0;
}

std::optional<double> KnowledgeViewController::heightForFooterInSection(platform::ui::TableView&,
                                                                        int) {
  return 0.0;
}

void KnowledgeViewController::didSelectRowAtIndexPath(platform::ui::TableView& table,
                                                      const platform::ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  // Row 3 is a spacer and opens nothing; row 8 is kCards[4], the favourites. The second test keeps
  // the index inside kCards should kRows outgrow it.
  if (path.row % 2 != 0 || path.row / 2 >= static_cast<int>(kCards.size())) return;
  const Card& card = kCards[path.row / 2];
  fetchProductList(card.code, card.title);
}
