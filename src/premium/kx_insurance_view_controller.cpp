/*
 * Shows products grouped by type in sections that fold, and opens the trial form for the one
 * chosen. Each answer to the request appends its groups to the list container's ObjectArray, and
 * the table callbacks read sections and rows from there. Whether a section is open is kept only in
 * its header view, held by index in proGouplistview_. A section therefore has no rows until its
 * header has been made and tapped. A header tap flips that state and then has the table insert or
 * delete the rows to match.
 */
#include "premium/kx_insurance_view_controller.h"

#include "kit/color_process.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "premium/kx_calculation_view_controller.h"
#include "premium/kx_insurance_cell.h"
#include "premium/premium_support.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

using platform::ui::Rect;

namespace {

// Gives null when the image is not found, so the list then goes without that background piece.
platform::ui::ImagePtr piece(const char* name) {
  auto image = platform::ui::Image::named(name);
  return image ? image->stretchable(10, 10) : nullptr;
}

}  // namespace

// Any code other than the three tested, an absent one included, falls through to the last caption.
std::string KXInsuranceViewController::typeCaption(const Text& code) {
  const std::string c = code.value_or("");
  if (c == "01") return "意外险";
  if (c == "02") return "普通寿险";
  if (c == "03") return "健康险";
  return "分红险";
}

void KXInsuranceViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("险种列表");
  bg1_ = piece("ContentTop.png");
  bg2_ = piece("ContentMiddle.png");
  bg3_ = piece("ContentOff.png");
  proGouplistview_.clear();
  addClassView();
}

// The request goes last because its handlers fill and reload listObj_, which has to be built and
// have its delegate by then.
void KXInsuranceViewController::addClassView() {
  const auto screen = platform::ui::Screen::main().bounds();
  const double width = screen.width() - 20;
  const double height = screen.height() - 64;
  listObj_ = UIViewClass::make(Rect(10, 0, width, height));
  listObj_->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  listObj_->addTableClass(Rect(0, 5, width, height), platform::ui::TableViewStyle::Grouped);
  const auto& table = listObj_->tableClass()->tableObj();
  table->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  table->setBackgroundView(nullptr);
  table->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  table->setBounces(true);
  table->setShowsVerticalScrollIndicator(false);
  table->setShowsHorizontalScrollIndicator(false);
  // No product group says so with the no-data picture, not a blank list.
  listObj_->addObjAlertobjView(AlertObject::showImagetitle("", ""));
  listObj_->setDelegate(sharedAs<KXInsuranceViewController>());
  view()->addSubview(listObj_);
  HttpRequest(*listObj_);
}

// Asks for the page the container stands at; the handlers work on listObj_ and do nothing once it
// is null.
void KXInsuranceViewController::HttpRequest(UIViewClass& container) {
  const nlohmann::json body = {{"userId", SharedInstance::sharedInstance().userId().value_or("")},
                               {"pageNo", std::to_string(container.pageNo())}};
  auto options = premium::requestOptions(container.oneRequest() ? "获取中,请稍候" : "");
  // The first page makes the screen: without it, the failure state says why.
  options.definesScreen = container.ObjectArray().empty();
  // A refused first page leaves the page number at 0, so the retry sets it back to 1 before asking
  // again.
  options.retry = [this] {
    if (!listObj_) return;
    listObj_->setPageNo(1);
    HttpRequest(*listObj_);
  };
  requests_.send(service::codes::kCalculableProducts, body, options,
                 {.success =
                      [this](const nlohmann::json& result) {
                        if (!listObj_) return;
                        auto& list = *listObj_;
                        responseObj_ = CbsProductListVO::initWithDictionary(result);
                        // Null groups are dropped here, so the section count covers real groups
                        // only. Groups are added at the end, which keeps earlier section indexes,
                        // and the headers stored under them, valid.
                        if (responseObj_ && responseObj_->listProduct)
                          for (const auto& group : *responseObj_->listProduct)
                            if (group) list.ObjectArray().push_back(group);
                        list.removeloadMoreViewcancelDelegate();
                        list.tableClass()->tableObj()->reloadData();
                      },
                  .refusal =
                      [this](const nlohmann::json& text) {
                        if (!listObj_) return;
                        premium::showRefusal(text);
                        // A refused page must not count as loaded: a refusal of page 3 puts the
                        // number back to 2.
                        listObj_->setPageNo(listObj_->pageNo() - 1);
                      },
                  .ending =
                      [this] {
                        if (listObj_) listObj_->setIsShow(false);
                      }});
}

// Gives null for an index out of range or an element of another type. The any_cast must name
// exactly the pointer type that the success handler pushed.
std::shared_ptr<CbsProductGroupVO> KXInsuranceViewController::group(int section) const {
  if (!listObj_ || section < 0) return nullptr;
  const auto& objects = listObj_->ObjectArray();
  if (static_cast<size_t>(section) >= objects.size()) return nullptr;
  const auto* group = std::any_cast<std::shared_ptr<CbsProductGroupVO>>(&objects[section]);
  return group ? *group : nullptr;
}

// A missing group or a group without a product list counts as 0, so callers need no check of their
// own.
size_t KXInsuranceViewController::productCount(int section) const {
  auto g = group(section);
  return g && g->listCbsProduct ? g->listCbsProduct->size() : 0;
}

// Last means last among the groups loaded so far, so the answer for a section can change when
// another page arrives.
bool KXInsuranceViewController::isLastSection(int section) const {
  return listObj_ && section == static_cast<int>(listObj_->ObjectArray().size()) - 1;
}

std::shared_ptr<ProductGroupView> KXInsuranceViewController::header(int section) const {
  if (section < 0 || static_cast<size_t>(section) >= proGouplistview_.size()) return nullptr;
  return proGouplistview_[section];
}

int KXInsuranceViewController::numberOfSectionsInTableView(platform::ui::TableView&) {
  return listObj_ ? static_cast<int>(listObj_->ObjectArray().size()) : 0;
}

// A section whose header is not yet made counts as closed, which is why sections start folded.
int KXInsuranceViewController::numberOfRowsInSection(platform::ui::TableView&, int section) {
  auto head = header(section);
  if (!head || !head->isOpen()) return 0;
  return static_cast<int>(productCount(section));
}

std::optional<platform::ui::ViewPtr> KXInsuranceViewController::viewForHeaderInSection(
    platform::ui::TableView&, int section) {
  const double screenWidth = platform::ui::Screen::main().bounds().width();
  // Headers may be asked for out of order: section 4 with two stored grows the vector to five and
  // leaves the gaps null. The reference below is taken after this, since a resize can move the
  // elements.
  if (proGouplistview_.size() <= static_cast<size_t>(section)) proGouplistview_.resize(section + 1);
  auto& head = proGouplistview_[section];
  // The header is made once and then reused, because it carries the open state; a new one would
  // fold the section. Its caption is also set only here.
  if (!head) {
    head = ProductGroupView::make(Rect(0, 0, screenWidth - 20, kHeaderHeight));
    head->setDelegate(sharedAs<KXInsuranceViewController>());
    head->setSection(section);
    const auto& caption = head->productTypeCodelabel();
    caption->setBackgroundColor(platform::ui::Color::clearColor());
    auto g = group(section);
    caption->setText(typeCaption(g ? g->productTypeCode : Text()));
    caption->setTextColor(Color_Process::colorWithHexString("#282f24"));
    caption->setFont(platform::ui::Font::systemFont(15));
  }
  // Chosen on each call, not just at creation, since the section's open state and its place as
  // last can both change. A closed last section ends the list itself and takes bg3_; an open one
  // leaves that to its last row.
  if (section == 0)
    head->setImage(bg1_);
  else if (isLastSection(section))
    head->setImage(head->isOpen() ? bg2_ : bg3_);
  else
    head->setImage(bg2_);
  // The table gets a fresh holder each time, while the header inside it is the kept one.
  auto holder = std::make_shared<platform::ui::View>(Rect(0, 0, screenWidth - 20, kHeaderHeight));
  holder->setBackgroundColor(platform::ui::Color::clearColor());
  holder->addSubview(head);
  return holder;
}

std::optional<double> KXInsuranceViewController::heightForHeaderInSection(platform::ui::TableView&,
                                                                          int) {
  return kHeaderHeight;
}

std::optional<double> KXInsuranceViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return KXInsuranceCell::kHeight;
}

platform::ui::TableViewCellPtr KXInsuranceViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  // Each position has its own identifier, such as "1_3" for section 1, row 3. Cells are filled
  // only when made, so a shared identifier would bring back a cell showing another product.
  const std::string identifier = std::to_string(path.section) + "_" + std::to_string(path.row);
  auto cell = std::dynamic_pointer_cast<KXInsuranceCell>(table.dequeueReusableCell(identifier));
  if (!cell) {
    cell = std::make_shared<KXInsuranceCell>(platform::ui::TableViewCellStyle::Default, identifier);
    cell->setBackgroundColor(platform::ui::Color::clearColor());
    auto g = group(path.section);
    if (g && g->listCbsProduct && static_cast<size_t>(path.row) < g->listCbsProduct->size())
      if (const auto& product = (*g->listCbsProduct)[path.row]) cell->updateCbsProductVO(*product);
  }
  auto head = header(path.section);
  // True only for the row that closes the whole list: with 5 products in the last section, row 4
  // passes as 4 + 1 == 5. It is worked out for reused cells too, since a later page can make
  // another section the last.
  const bool lastOpenRow = isLastSection(path.section) && head && head->isOpen() &&
                           static_cast<size_t>(path.row) + 1 == productCount(path.section);
  cell->groupbackgroundView()->setImage(lastOpenRow ? bg3_ : bg2_);
  if (lastOpenRow) PublicTableViewCell::getCornerRadiusView(*cell);
  return cell;
}

void KXInsuranceViewController::didSelectRowAtIndexPath(platform::ui::TableView&,
                                                        const platform::ui::IndexPath& path) {
  auto g = group(path.section);
  if (!g || !g->listCbsProduct || static_cast<size_t>(path.row) >= g->listCbsProduct->size())
    return;
  auto form = std::make_shared<KXCalculationViewController>();
  // The product is handed over before the push, so the form has it by the time it loads.
  form->setProVOObj((*g->listCbsProduct)[path.row]);
  if (auto stack = navigationController()) stack->pushViewController(form, true);
}

void KXInsuranceViewController::onclicksection(int section) {
  auto head = header(section);
  if (!head) return;
  // This runs before the flip, so isOpen() still tells the old state: an open section is about to
  // close and takes bg3_, the reverse of the test in viewForHeaderInSection.
  if (isLastSection(section)) head->setImage(head->isOpen() ? bg3_ : bg2_);
  // The flip must come before the table is told, because numberOfRowsInSection reads this state
  // and the table expects its count to agree with the rows inserted or deleted. Opening a section
  // of 3 products takes the count from 0 to 3 and inserts rows 0 to 2.
  head->setIsOpen(!head->isOpen());
  std::vector<platform::ui::IndexPath> rows;
  for (size_t row = 0; row < productCount(section); ++row)
    rows.push_back({section, static_cast<int>(row)});
  const auto& table = listObj_->tableClass()->tableObj();
  if (head->isOpen())
    table->insertRowsAtIndexPaths(rows, platform::ui::TableViewRowAnimation::Bottom);
  else
    table->deleteRowsAtIndexPaths(rows, platform::ui::TableViewRowAnimation::Top);
}
