/*
 * Feeds and draws the application list from a JSON array. setProposalArr keeps the whole answer
 * and copies its head into items_; the table callbacks read only items_, using the section number
 * as the index. Each application is a section of its own, which lets the header act as the gap
 * between cards. Taps are passed on to PRdelegate with the same index path. Setting a new answer
 * starts no reload here, so the table has to be told separately.
 */
#include "policy/proposal_tabel_view.h"

#include <algorithm>

#include "kit/color_process.h"
#include "policy/insurance_cell.h"
#include "policy/proposal_model.h"

namespace {

// The card look of a row: a thin grey border and round corners.
void getCornerRadiusView(platform::ui::View& view) {
  view.layer().setBorderWidth(0.7);
  view.layer().setBorderColor(platform::ui::Color::grayColor().withAlpha(0.5));
  view.layer().setCornerRadius(6);
  view.setClipsToBounds(true);
}

}  // namespace

// The list can only name itself delegate and data source once a shared_ptr owns it, so this is
// done here and not in the constructor. Create lists through this method, or the callbacks are
// never connected.
std::shared_ptr<ProposalTabelView> ProposalTabelView::make(const platform::ui::Rect& frame,
                                                           platform::ui::TableViewStyle style) {
  auto list = std::make_shared<ProposalTabelView>(frame, style);
  list->setDelegate(list->sharedAs<ProposalTabelView>());
  list->setDataSource(list->sharedAs<ProposalTabelView>());
  list->setShowsVerticalScrollIndicator(true);
  list->nDownload_ = 0;
  return list;
}

// Anything but an array counts as an empty answer. With 23 applications 10 are shown, with 4 all
// 4. items_ is rebuilt from nothing, so no row of an earlier answer is left over.
void ProposalTabelView::setProposalArr(nlohmann::json applications) {
  proposalArr_ = applications.is_array() ? std::move(applications) : nlohmann::json::array();
  nDownload_ = std::min(proposalArr_.size(), kStep);
  items_ = nlohmann::json::array();
  for (size_t i = 0; i < nDownload_; ++i) items_.push_back(proposalArr_[i]);
}

int ProposalTabelView::numberOfSectionsInTableView(platform::ui::TableView&) {
  return static_cast<int>(items_.size());
}

int ProposalTabelView::numberOfRowsInSection(platform::ui::TableView&, int) {
  return 1;
}

std::optional<double> ProposalTabelView::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& path) {
  // A section outside the shown items gets the standard height instead of an out-of-range read.
  if (path.section < 0 || static_cast<size_t>(path.section) >= items_.size())
    return InsuranceCell::kHeight;
  const auto model = ProposalModel::fromDictionary(items_[static_cast<size_t>(path.section)]);
  // The height grows from the product name and the list's width, the same width that new cells are
  // made with.
  return InsuranceCell::heightFor(model.productName, bounds().width());
}

std::optional<double> ProposalTabelView::heightForHeaderInSection(platform::ui::TableView&, int) {
  return 10;
}

// An empty view, there so that willDisplayHeaderView has something to paint in the gap's grey.
platform::ui::ViewPtr ProposalTabelView::viewForHeaderInSection(platform::ui::TableView&, int) {
  return std::make_shared<platform::ui::View>();
}

void ProposalTabelView::willDisplayHeaderView(platform::ui::TableView&, platform::ui::View& view,
                                              int) {
  view.setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
}

// The section must be below items_.size(); unlike the height callback, this one does not check it.
platform::ui::TableViewCellPtr ProposalTabelView::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<InsuranceCell>(
      table.dequeueReusableCell(InsuranceCell::kIdentifier));
  // Nothing to reuse, or a cell of another class, leads to a fresh one.
  if (!cell) cell = InsuranceCell::fromInterfaceFile(bounds().width());
  const auto model = ProposalModel::fromDictionary(items_[static_cast<size_t>(path.section)]);
  // A reused cell still holds another application's texts, so each of the model's texts is set
  // again, empty ones included.
  cell->dueTime()->setText(model.dueTime);
  cell->dueTime()->setTextColor(Color_Process::colorWithHexString("878b80"));
  cell->moneyL()->setTextColor(Color_Process::colorWithHexString("555555"));
  cell->realName()->setText(model.realName);
  cell->realName()->setAdjustsFontSizeToFitWidth(true);
  cell->realName()->setTextColor(Color_Process::colorWithHexString("555555"));
  cell->premSum()->setText(model.premSum);
  cell->premSum()->setTextAlignment(platform::ui::TextAlignment::Left);
  cell->premSum()->setTextColor(Color_Process::colorWithHexString("df2222"));
  cell->state()->setText(model.state);
  cell->state()->setTextColor(Color_Process::colorWithHexString("878b80"));
  cell->productL()->setTextColor(Color_Process::colorWithHexString("878b80"));
  cell->productName()->setText(model.productName);
  cell->productName()->setTextColor(Color_Process::colorWithHexString("555555"));
  cell->productName()->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
  cell->productName()->setNumberOfLines(0);
  // Comes after the name's text, wrapping and line count, since the fitting concerns the name as
  // it will be shown.
  cell->fitProductName();
  getCornerRadiusView(*cell);
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  return cell;
}

void ProposalTabelView::didSelectRowAtIndexPath(platform::ui::TableView&,
                                                const platform::ui::IndexPath& path) {
  // The delegate is held weakly: once it is gone, a tap does nothing. path.section is the index
  // into items().
  if (auto d = PRdelegate_.lock()) d->PR_tableView(*this, path);
}
