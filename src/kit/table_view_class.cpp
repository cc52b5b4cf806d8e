/*
 * Wraps a paged table and turns its footer trigger into a delayed request for the next page. The
 * table calls back into the holder, which waits on the main run loop and then drives its delegate.
 * Holder, delegate and timer are tied by weak references, so a wait may end with nobody to serve.
 */
#include "kit/table_view_class.h"

#include "platform/foundation/weak_call.h"
#include "platform/ui/image.h"

using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::TableViewStyle;

TableViewClass::TableViewClass(const Rect& frame, TableViewStyle style) : View(frame) {
  tableObj_ = DragRefreshTableView::make({0, 0, frame.width(), frame.height()}, style, false);
  tableObj_->setPullArrowImage(platform::ui::Image::named(kArrowName));
  tableObj_->setPullBackgroundColor(Color::clearColor());
  tableObj_->setPullTextColor(Color::blackColor());
  tableObj_->setBackgroundColor(Color::clearColor());
  addSubview(tableObj_);
}

TableViewClass::~TableViewClass() {
  pendingLoadMore_.cancel();
}

std::shared_ptr<TableViewClass> TableViewClass::make(const Rect& frame, TableViewStyle style) {
  auto holder = std::make_shared<TableViewClass>(frame, style);
  // Registered here and not in the constructor, because a weak pointer to the holder needs the
  // shared owner that make_shared has just created.
  holder->tableObj_->setPullDelegate(std::weak_ptr<DragRefreshTableViewDelegate>(holder));
  return holder;
}

void TableViewClass::setFrame(const Rect& frame) {
  View::setFrame(frame);
  if (tableObj_) tableObj_->setFrame({0, 0, frame.width(), frame.height()});
}

void TableViewClass::dragRefreshTableViewDidTriggerRefresh(DragRefreshTableView&) {}

void TableViewClass::dragRefreshTableViewDidTriggerLoadMore(DragRefreshTableView&) {
  // A second trigger within the wait replaces the first, so the page number goes up once.
  pendingLoadMore_.cancel();
  pendingLoadMore_ = platform::RunLoop::main().postAfter(
      kLoadMoreDelay,
      platform::weakCall(sharedAs<TableViewClass>(), &TableViewClass::loadMoreDataToTable));
}

void TableViewClass::loadMoreDataToTable() {
  // Keeps the holder alive to the last line even if the delegate's request drops its other owners.
  auto keep = sharedAs<TableViewClass>();
  if (auto d = delegate()) {
    // The number must rise before the request, which asks for the page it names: from 1, page 2 is
    // fetched.
    d->setPageNo(d->pageNo() + 1);
    d->HttpRequest();
  }
  tableObj_->setPullTableIsLoadingMore(false);
}

void TableViewClass::refreshTable() {
  tableObj_->setPullLastRefreshDate(platform::RunLoop::main().now());
  tableObj_->setPullTableIsRefreshing(false);
}
