/*
 * Unrolls a list of texts under a button's rectangle by animating the height of a view and its
 * inner table together. showDropDown stores the button, rectangle and texts that the closing, row
 * and tap code reads later. A tap goes from a cell's recognizer to the row it shows, then to
 * choose, which closes the list before reporting. Escape and a choice both close through
 * hideDropDown, which leaves the view in its parent.
 */
#include "kit/drop_list_view.h"

#include "kit/net_activity.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"

using platform::ui::Color;
using platform::ui::GestureRecognizer;
using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellPtr;
using platform::ui::View;

std::shared_ptr<DropListView> DropListView::make() {
  auto list = std::make_shared<DropListView>();
  // Opened by a control that stays in use during a wait, its rows do too.
  kit::keepLiveDuringWait(list);
  // The shadow falls outside the bounds, so clipping would cut it off; unclipped, the table has to
  // be shrunk along with the list, as place does.
  list->setClipsToBounds(false);
  list->layer().setCornerRadius(8);
  list->layer().setShadowOffset({-5, 5});
  list->layer().setShadowRadius(5);
  list->layer().setShadowOpacity(0.5);
  list->table_ = std::make_shared<TableView>();
  list->table_->setDataSource(list);
  list->table_->setDelegate(list);
  list->table_->layer().setCornerRadius(5);
  list->table_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  list->table_->setShowsVerticalScrollIndicator(false);
  return list;
}

// With a stored y of 100 and height of 30, the list's top stays at 130 for every height, so
// place(0) folds it up against that edge.
void DropListView::place(double height) {
  setFrame(Rect(rect_.x(), rect_.y() + rect_.height(), rect_.width(), height));
  table_->setFrame(Rect(0, 0, rect_.width(), height));
}

void DropListView::showDropDown(const std::shared_ptr<platform::ui::Button>& button, double height,
                                const std::vector<std::string>& texts,
                                const std::shared_ptr<View>& view, const Rect& rect) {
  dropBtn_ = button;
  rect_ = rect;
  // Set outside the animation as its starting point; a reused list would otherwise grow from its
  // previous rectangle.
  setFrame(Rect(rect.x(), rect.y() + rect.height(), rect.width(), 0));
  list_ = texts;
  table_->setFrame(Rect(0, 0, rect.width(), 0));
  View::animate(kUnrollDuration, [&] { place(height); });
  table_->setContentOffset({0, 5});
  if (view) view->addSubview(sharedAs<View>());
  addSubview(table_);
  table_->reloadData();
  isUnwind_ = true;
  // Unrolled, it is the screen's front layer: what it lies over is out of use.
  setAccessibilityViewIsModal(true);
}

bool DropListView::accessibilityPerformEscape() {
  if (!isUnwind_) return false;
  if (dropBtn_) dropBtn_->setSelected(false);
  hideDropDown();
  return true;
}

void DropListView::hideDropDown() {
  View::animate(kUnrollDuration, [&] { place(0); });
  // Cleared as the folding starts, so a second Escape during the animation returns false.
  isUnwind_ = false;
  setAccessibilityViewIsModal(false);
}

int DropListView::numberOfRowsInSection(TableView&, int) {
  return static_cast<int>(list_.size());
}

std::optional<double> DropListView::heightForRowAtIndexPath(TableView&, const IndexPath&) {
  return kRowHeight;
}

TableViewCellPtr DropListView::cellForRowAtIndexPath(TableView& table, const IndexPath& path) {
  auto cell = table.dequeueReusableCell(kCellIdentifier);
  if (!cell) {
    cell =
        std::make_shared<TableViewCell>(platform::ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->textLabel()->setTextAlignment(platform::ui::TextAlignment::Center);
    cell->textLabel()->setFont(platform::ui::Font::systemFont(15));
    // Added only to a new cell: a reused one keeps its recognizer, and another would run onTap
    // twice for one tap.
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addTarget(sharedAs<DropListView>(), &DropListView::onTap);
    cell->addGestureRecognizer(tap);
    auto lineImage = platform::ui::Image::named("cell_line.png");
    if (lineImage) lineImage = lineImage->stretchable(2, 2);
    auto line =
        std::make_shared<platform::ui::ImageView>(Rect(0, cell->frame().height() - 5, 200, 1));
    line->setImage(lineImage);
    cell->addSubview(line);
  }
  // A negative row becomes a huge unsigned value, so the single size test below catches it too and
  // gives blank text.
  const size_t row = static_cast<size_t>(path.row);
  cell->textLabel()->setText(row < list_.size() ? list_[row] : std::string());
  cell->textLabel()->setTextColor(Color::whiteColor());
  cell->setBackgroundColor(Color::grayColor());
  return cell;
}

void DropListView::onTap(GestureRecognizer& recognizer) {
  auto* cell = dynamic_cast<TableViewCell*>(recognizer.viewPtr());
  if (!cell) return;
  // Looked up at tap time because a reused cell may by now show another row than at its creation.
  if (auto path = table_->indexPathForCell(*cell)) choose(*path);
}

void DropListView::choose(const IndexPath& path) {
  // The local pointers keep button and list alive through the delegate's call, even if it opens
  // the list again for another button.
  auto button = dropBtn_;
  auto keep = sharedAs<DropListView>();
  if (button) button->setSelected(false);
  hideDropDown();
  const size_t row = static_cast<size_t>(path.row);
  if (button && row < list_.size()) button->setTitle(list_[row], platform::ui::kControlStateNormal);
  if (auto delegate = delegate_.lock(); delegate && button) delegate->dropDidSelectedBtn(*button);
}
