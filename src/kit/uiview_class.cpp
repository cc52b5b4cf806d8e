/*
 * Runs a paged list: passes a table's questions to a weakly held screen and keeps the page number,
 * footer and empty state in step with the rows in ObjectArray. HttpRequest notes how many rows are
 * held before the screen fetches a page; the screen then adds rows itself or through appendPage,
 * and a footer rule judges the page from those notes. Setting isShow comes last, because its
 * observer chooses between table and empty state by the rows held at that moment.
 */
#include "kit/uiview_class.h"

#include <algorithm>

#include "kit/empty_state.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_roles.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::TableView;
using platform::ui::TableViewCellPtr;
using platform::ui::TableViewStyle;
using platform::ui::View;
using platform::ui::ViewPtr;

UIViewClass::UIViewClass(const Rect& frame) : KVOView(frame) {
  initalizeObj();
}

UIViewClass::~UIViewClass() {
  isShow_.removeObserver(isShowObserver_);
}

std::shared_ptr<UIViewClass> UIViewClass::make(const Rect& frame) {
  return std::make_shared<UIViewClass>(frame);
}

void UIViewClass::initalizeObj() {
  pages_.setPage(list_pages::Cursor::kFirstPage);
  oneRequest_ = true;
  setBackgroundColor(Color::clearColor());
  // Both values are ignored because the swap looks at the rows, not at the flag. The lambda holds
  // a bare this, so the destructor takes the observer off.
  isShowObserver_ = isShow_.addObserver([this](bool, bool) { isShowChanged(); });
}

std::shared_ptr<TableViewClass> UIViewClass::addTableClass(const Rect& frame,
                                                           TableViewStyle style) {
  auto holder = TableViewClass::make(frame, style);
  holder->setDelegate(sharedAs<UIViewClass>());
  holder->setBackgroundColor(Color::clearColor());
  addSubview(holder);
  tableClass_ = holder;
  return holder;
}

// Sizes are read once, the width from the main screen and the height from the container, so the
// container needs its height before this runs.
ViewPtr UIViewClass::buildEmptyState(const AlertObject& description) const {
  const double screenWidth = platform::ui::Screen::main().bounds().width();
  const double height = bounds().height();
  auto line = [&](const Rect& frame, const std::string& text, double size, const Color& color) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    label->setFont(Font::systemFont(size));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clearColor());
    return label;
  };
  if (description.tagCount == AlertObject::kPictureLook) {
    auto view = std::make_shared<View>(Rect(0, 0, screenWidth, height));
    view->setBackgroundColor(Color::clearColor());
    auto picture = std::make_shared<platform::ui::ImageView>(Rect(0, 0, 100, 100));
    picture->setImage(platform::ui::Image::named(kNoDataImageName));
    picture->setCenter(view->bounds().center());
    view->addSubview(picture);
    // Read after setCenter, which moves the picture. In a container 500 high the picture spans 200
    // to 300, the title starts at 320 and the context at 335.
    const double titleTop = picture->frame().maxY() + 20;
    view->addSubview(
        line({0, titleTop, screenWidth, 15}, description.title, 13, Color::blackColor()));
    view->addSubview(
        line({0, titleTop + 15, screenWidth, 20}, description.context, 13, Color::blackColor()));
    return view;
  }
  if (description.tagCount == AlertObject::kTextLook)
    return line({0, 0, screenWidth, height}, description.context, 15, emptyTextColor());
  return nullptr;
}

void UIViewClass::addObjAlertobjView(const std::shared_ptr<AlertObject>& description) {
  showView_ = description ? buildEmptyState(*description) : nullptr;
  if (!showView_) return;
  showView_->setAccessibilityTraits(platform::ui::kAccessibilityTraitEmptyState);
  // Nothing is said to be empty before the first answer has been handled.
  showView_->setHidden(oneRequest_);
  insertSubview(showView_, 0);
}

// ---- Footer rules

bool UIViewClass::hasLoadMoreFooter() const {
  return tableClass_ && tableClass_->tableObj()->loadMoreView() != nullptr;
}

void UIViewClass::removeLoadMoreFooter() {
  if (!tableClass_) return;
  const auto& table = tableClass_->tableObj();
  table->setPullDelegate({});
  table->removeloadMoreView();
}

// Without appendPage the page is measured by growth: 20 rows when asked and 27 now make a page of
// 7. Fewer rows than when asked mean the list was replaced, so all of them count; that test also
// keeps the unsigned subtraction from wrapping.
int64_t UIViewClass::answeredPageRows() const {
  if (pageRows_) return *pageRows_;
  const size_t count = ObjectArray().size();
  if (pageNo() > list_pages::Cursor::kFirstPage && count >= rowsAsked_)
    return static_cast<int64_t>(count - rowsAsked_);  // the page was added
  return static_cast<int64_t>(count);
}

void UIViewClass::endIf(list_pages::EndRule rule, int64_t total) {
  const auto count = static_cast<int64_t>(ObjectArray().size());
  if (list_pages::pageEnds(rule, count, answeredPageRows(), total, pageSize()))
    removeLoadMoreFooter();
}

void UIViewClass::isRemove(int64_t total) {
  endIf(list_pages::EndRule::PastTotal, total);
}

void UIViewClass::isRemoveloadMoreView(const nlohmann::json&, int64_t total) {
  endIf(list_pages::EndRule::AtTotal, total);
}

void UIViewClass::isRemoveloadMoreViewCancelDelegate() {
  endIf(list_pages::EndRule::ShortPage);
}

void UIViewClass::removeloadMoreViewcancelDelegate() {
  endIf(list_pages::EndRule::Always);
}

// ---- The swap

void UIViewClass::isShowChanged() {
  const bool hasRows = !ObjectArray().empty();
  if (tableClass_) tableClass_->setHidden(!hasRows);
  // On a screen, the empty state shows as the screen's do: never while a
  // request for its content is out.
  if (auto* states = showView_ ? kit::emptyStatesAround(*this) : nullptr)
    states->show(showView_, !hasRows);
  else if (showView_)
    showView_->setHidden(hasRows);
  if (addViewClass_) addViewClass_->setHidden(!hasRows);
  if (oneRequest_) oneRequest_ = false;
}

// ---- Lists that delete

int64_t UIViewClass::knownPageSize() const {
  return pageSize() > 0 ? pageSize() : longestPage_;
}

void UIViewClass::recountShown() {
  shown_.clear();
  if (!rowId_) return;
  for (const auto& row : ObjectArray()) shown_.add(rowId_(row));
}

// The page's full length is noted before known rows are dropped. If 20 rows arrive and 19 are
// already shown, 1 is appended and returned, yet the footer rules still see a page of 20.
size_t UIViewClass::appendPage(std::vector<std::any> rows) {
  pageRows_ = static_cast<int64_t>(rows.size());
  longestPage_ = std::max(longestPage_, *pageRows_);
  auto& objects = ObjectArray();
  // A differing count means the screen changed the list directly, so the ids are rebuilt before
  // they are used to reject rows.
  if (rowId_ && shown_.size() != objects.size()) recountShown();
  const size_t before = objects.size();
  for (auto& row : rows)
    if (!rowId_ || shown_.add(rowId_(row))) objects.push_back(std::move(row));
  return objects.size() - before;
}

void UIViewClass::rowsRemoved() {
  recountShown();
  const auto held = static_cast<int64_t>(ObjectArray().size());
  // Load-more raises the page before asking, so this must land one below the page wanted: with 37
  // rows left and pages of 20, row 38 is on page 2 and pageNo has to be 1.
  setPageNo(list_pages::pageAfterRemoval(held, knownPageSize(), pageNo()));
  rowsAsked_ = ObjectArray().size();
  // A missing footer means the list has ended, so nothing is asked for. The delegate is checked
  // first so that the page number is not raised with no screen to ask.
  if (held == 0 && hasLoadMoreFooter() && delegate()) {
    setPageNo(pageNo() + 1);
    HttpRequest();
  }
}

bool UIViewClass::pageEnded() {
  if (ObjectArray().empty()) return true;
  // Undoes the raise made before asking: if page 3 was dropped, pageNo returns to 2 and the next
  // load-more asks for 3 again.
  setPageNo(pageNo() - 1);
  return false;
}

void UIViewClass::HttpRequest() {
  // Keeps the container alive until the call returns, even if the screen lets go of it meanwhile.
  // Both notes are renewed before the screen is asked, so an answer handled inside the call is not
  // judged by the previous page.
  auto keep = sharedAs<UIViewClass>();
  rowsAsked_ = ObjectArray().size();
  pageRows_.reset();
  if (auto d = delegate()) d->HttpRequest(*this);
}

// ---- The table's questions

std::shared_ptr<tableSectionClassDelegate> UIViewClass::variantDelegate() const {
  return std::dynamic_pointer_cast<tableSectionClassDelegate>(delegate());
}

// Once the screen is gone this answers 0 sections, so the table is left with nothing to ask for.
int UIViewClass::numberOfSectionsInTableView(TableView& table) {
  if (auto v = variantDelegate())
    return v->numberOfSectionsInTableViewWithViewClassObj(table, *this);
  auto d = delegate();
  return d ? d->numberOfSectionsInTableView(table) : 0;
}

int UIViewClass::numberOfRowsInSection(TableView& table, int section) {
  if (auto v = variantDelegate()) return v->numberOfRowsInSectionClassObj(table, section, *this);
  auto d = delegate();
  return d ? d->numberOfRowsInSection(table, section) : 0;
}

TableViewCellPtr UIViewClass::cellForRowAtIndexPath(TableView& table, const IndexPath& path) {
  if (auto v = variantDelegate()) return v->cellForRowAtIndexPathClassObj(table, path, *this);
  auto d = delegate();
  return d ? d->cellForRowAtIndexPath(table, path) : nullptr;
}

std::optional<double> UIViewClass::heightForRowAtIndexPath(TableView& table,
                                                           const IndexPath& path) {
  auto d = delegate();
  // A missing screen and a screen that gives no height both end in the default.
  return (d ? d->heightForRowAtIndexPath(table, path) : std::nullopt).value_or(kDefaultRowHeight);
}

std::optional<double> UIViewClass::heightForHeaderInSection(TableView& table, int section) {
  auto d = delegate();
  return (d ? d->heightForHeaderInSection(table, section) : std::nullopt)
      .value_or(kDefaultHeaderHeight);
}

std::optional<double> UIViewClass::heightForFooterInSection(TableView&, int) {
  return kFooterHeight;
}

ViewPtr UIViewClass::viewForHeaderInSection(TableView& table, int section) {
  auto d = delegate();
  // The condition tests whether the screen answered, not whether it gave a view, so an answer
  // holding null is returned as null. Without an answer, a plain table gets a blank white header
  // and other styles get none.
  if (auto answer = d ? d->viewForHeaderInSection(table, section) : std::nullopt) return *answer;
  if (table.style() != TableViewStyle::Plain) return nullptr;
  auto empty = std::make_shared<View>();
  empty->setBackgroundColor(Color::whiteColor());
  return empty;
}

void UIViewClass::didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  if (auto d = delegate()) d->didSelectRowAtIndexPath(table, path);
}
