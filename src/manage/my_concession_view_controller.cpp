/*
 * Shows the product groups as a table in which each group takes two sections: an even one with its
 * header and an odd one as a gap. viewDidLoad builds the list and asks for the first page;
 * answered appends the groups and reloads the table, which then calls back for counts, heights,
 * headers and cells. Header views are kept by group index in proGouplistview_, and their open flag
 * decides whether a group has a row. A tap on a header arrives at onclicksection, which adds or
 * removes that row.
 */
#include "manage/my_concession_view_controller.h"

#include "manage/paged_list.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/records/premium_records.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

namespace {

using platform::ui::Rect;

// Gives null when the picture is missing, so callers must accept a null image.
platform::ui::ImagePtr stretched(const char* name) {
  auto picture = platform::ui::Image::named(name);
  return picture ? picture->stretchable(10, 10) : nullptr;
}

// A header value as the answer gave it, or what is shown in its place.
std::string shownOr(const Text& value, const char* none) {
  return value && !value->empty() ? *value : none;
}

}  // namespace

void MyConcessionViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("我的佣金");
  // Both backgrounds are loaded before the list exists, since each header picks one of them when
  // it is built.
  bg1_ = stretched("ContentTop");
  bg4_ = stretched("ContentBackGround");
  proGouplistview_.clear();
  addClassView();
}

void MyConcessionViewController::addClassView() {
  const auto screen = platform::ui::Screen::main().bounds();
  const double w = screen.width(), h = screen.height();
  // The list must be stored before HttpRequest runs, because the request and its answer both work
  // through listObj_.
  listObj_ = makePagedList(Rect(10, 0, w - 20, h - 64), Rect(10, 5, w - 20, h - 64), kListTag,
                           sharedAs<MyConcessionViewController>());
  const auto grey = platform::ui::Color{0.9, 0.9, 0.9, 1};
  listObj_->setBackgroundColor(grey);
  listObj_->tableClass()->setBackgroundColor(grey);
  view()->addSubview(listObj_);
  HttpRequest(*listObj_);
}

void MyConcessionViewController::HttpRequest(UIViewClass&) {
  requestPage(requests_, listObj_, service::codes::kCalculableProducts,
              [this](const nlohmann::json& result) { answered(result); });
}

// Adds a page's groups behind those already listed, so earlier groups keep their index and with it
// their header and open state. An answer without products still ends the loading state and
// reloads.
void MyConcessionViewController::answered(const nlohmann::json& result) {
  auto answer = CbsProductListVO::initWithDictionary(result);
  if (answer && answer->listProduct)
    for (const auto& group : *answer->listProduct) listObj_->ObjectArray().push_back(group);
  listObj_->removeloadMoreViewcancelDelegate();
  listObj_->tableClass()->tableObj()->reloadData();
}

std::shared_ptr<ConcessionView> MyConcessionViewController::headerOfGroup(size_t group) const {
  // Headers are built on demand, so a group may have no slot yet, or an empty one; both give null
  // and callers must check.
  if (group >= proGouplistview_.size() || !proGouplistview_[group]) return nullptr;
  return std::dynamic_pointer_cast<ConcessionView>(
      proGouplistview_[group]->viewWithTag(kHeaderTag));
}

int MyConcessionViewController::numberOfSectionsInTableView(platform::ui::TableView&) {
  // Group k owns sections 2k and 2k + 1: three groups give six sections, and section 4 is the
  // header of group 2.
  return static_cast<int>(listObj_->ObjectArray().size()) * 2;
}

int MyConcessionViewController::numberOfRowsInSection(platform::ui::TableView&, int section) {
  // Spacer sections have no rows. A group whose header isn't built yet counts as closed, so it has
  // none either.
  if (section % 2 != 0) return 0;
  auto header = headerOfGroup(static_cast<size_t>(section / 2));
  return header && header->isOpen() ? 1 : 0;
}

std::optional<double> MyConcessionViewController::heightForHeaderInSection(platform::ui::TableView&,
                                                                           int section) {
  return section % 2 == 0 ? kHeaderHeight : kSpacerHeight;
}

std::optional<double> MyConcessionViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return MyConcessionCell::kHeight;
}

std::optional<platform::ui::ViewPtr> MyConcessionViewController::viewForHeaderInSection(
    platform::ui::TableView&, int section) {
  // A filled optional holding a null view, which is not the same value as an empty optional.
  if (section % 2 != 0) return platform::ui::ViewPtr();
  const size_t group = static_cast<size_t>(section / 2);
  // Grows the store to reach this group and leaves null slots for headers not yet asked for;
  // asking first for group 3 makes four slots.
  if (proGouplistview_.size() <= group) proGouplistview_.resize(group + 1);
  auto& holder = proGouplistview_[group];
  // Built once and then reused, because the header itself holds the open flag; a fresh one for
  // each call would lose it.
  if (!holder) {
    holder = std::make_shared<platform::ui::View>(Rect(0, 0, 300, kHeaderHeight));
    holder->setBackgroundColor(platform::ui::Color::clearColor());
    auto header = ConcessionView::initWithFrame(Rect(0, 0, 300, kHeaderHeight));
    header->setTag(kHeaderTag);
    auto content = header->newView(Rect(0, 0, 300, kHeaderHeight));
    content->setTag(ConcessionView::kContentTag);
    header->addSubview(content);
    holder->addSubview(header);
  }
  auto header = headerOfGroup(group);
  header->setDelegate(std::weak_ptr<ProductGroupDelegate>(sharedAs<MyConcessionViewController>()));
  // The table's section number goes in, not the group index, since onclicksection halves what it
  // is given.
  header->setSection(section);
  header->setImage(header->isOpen() ? bg1_ : bg4_);
  // The group's figure of the latest month paid; a group without one says so.
  const std::any* object = listObj_->objectInObjectArrayAtIndex(group);
  // The pointer form of any_cast yields null instead of throwing when the entry holds another
  // type; the texts then fall back to "0.00" and "暂无".
  const auto* row = object ? std::any_cast<std::shared_ptr<CbsProductGroupVO>>(object) : nullptr;
  const CbsProductGroupVO* figures = row ? row->get() : nullptr;
  const std::string payable = shownOr(figures ? figures->afterTaxPay : std::nullopt, "0.00");
  const std::string state = shownOr(figures ? figures->payState : std::nullopt, "暂无");
  if (auto content = header->viewWithTag(ConcessionView::kContentTag)) {
    if (auto l = std::dynamic_pointer_cast<platform::ui::Label>(
            content->viewWithTag(ConcessionView::kPayableTag)))
      l->setText(payable);
    if (auto l = std::dynamic_pointer_cast<platform::ui::Label>(
            content->viewWithTag(ConcessionView::kStateTag)))
      l->setText(state);
  }
  return holder;
}

platform::ui::TableViewCellPtr MyConcessionViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<MyConcessionCell>(
      table.dequeueReusableCell(MyConcessionCell::kReuseIdentifier));
  if (!cell) {
    cell = MyConcessionCell::loadFromNib();
    PublicTableViewCell::getCornerRadiusView(*cell);
    cell->setDelegate(
        std::weak_ptr<ConcessionCellButtonDelegate>(sharedAs<MyConcessionViewController>()));
    cell->setSection(path.section);
    cell->setRow(path.row);
  }
  return cell;
}

// Reads isOpen as the new state, so the header must have flipped its flag before this call.
// numberOfRowsInSection reads the same flag, which keeps the table's row count in step with the
// insertion or deletion: open gives 1 row after an insert, closed gives 0 after a delete.
void MyConcessionViewController::onclicksection(int section) {
  auto header = headerOfGroup(static_cast<size_t>(section / 2));
  if (!header) return;
  header->setImage(header->isOpen() ? bg1_ : bg4_);
  auto table = listObj_->tableClass()->tableObj();
  if (header->isOpen())
    table->insertRowsAtIndexPaths({{section, 0}}, platform::ui::TableViewRowAnimation::Fade);
  else
    table->deleteRowsAtIndexPaths({{section, 0}}, platform::ui::TableViewRowAnimation::Fade);
}
