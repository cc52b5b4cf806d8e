/*
 * Shows rows grouped in sections inside a scroll view, asking a data source for counts and cells
 * and a delegate for heights, views and consent. computeGeometry measures every row once into
 * sections_, and the lookups, scrolling and tiling read those stored tops and heights. Each layout
 * pass then keeps cells just for the rows that meet the bounds; cells that leave wait in a pool
 * that dequeueReusableCell draws from. Data changes end either in reloadData, which drops
 * everything and measures again, or in takeInAppendedRows, which extends the geometry in place.
 * Touches, the swiped delete button and the side index work on the same geometry, so it must be
 * loaded before they can find a row.
 */
#include "platform/ui/table_view.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/button.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/text_editing.h"

namespace platform::ui {

namespace {

const Color kPlainHeaderColor = Color::rgb(247, 247, 247);
const Color kGroupedBackground = Color::rgb(239, 239, 244);
const Color kCaptionColor = Color::rgb(109, 109, 114);
const Color kDeleteRed = Color::rgb(255, 59, 48);
// A grouped section's caption adds this much to its header or footer.
constexpr double kGroupedHeaderTitleExtra = 28;
constexpr double kGroupedFooterTitleExtra = 20;
constexpr double kIndexEntryHeight = 16;

// The bar a section title shows in when the delegate gives no view.
class TitleBar : public View {
 public:
  TitleBar(const std::string& title, bool plain, bool header) : plain_(plain), header_(header) {
    setUserInteractionEnabled(false);
    label_ = std::make_shared<Label>();
    label_->setText(title);
    if (plain) {
      setBackgroundColor(kPlainHeaderColor);
      label_->setFont(Font::boldSystemFont(14));
    } else {
      label_->setFont(Font::systemFont(header ? 14 : 13));
      label_->setTextColor(kCaptionColor);
    }
    addSubview(label_);
  }
  void layoutSubviews() override {
    const Rect b = bounds();
    const double h = measureText(label_->text(), label_->font()).height;
    double y = (b.height() - h) / 2;
    // A grouped caption hugs the rows: a header's text ends 6 points above the bar's bottom, a
    // footer's starts 6 below its top. In a 38 point header, text 17 high lies at 38 - 17 - 6 =
    // 15.
    if (!plain_) y = header_ ? b.height() - h - 6 : 6;
    label_->setFrame({15, y, std::max(0.0, b.width() - 30), h});
  }

 private:
  bool plain_;
  bool header_;
  std::shared_ptr<Label> label_;
};

}  // namespace

// The side index: the titles stacked in the middle of the right edge; a
// finger on a title (or sliding along them) scrolls its section to the top.
class TableView::SectionIndex : public View {
 public:
  // A click on a letter jumps to its section.
  explicit SectionIndex(TableView* table) : table_(table) {
    setAccessibilityTraits(kAccessibilityTraitButton);
  }

  void setTitles(std::vector<std::string> titles, const Color& color) {
    titles_ = std::move(titles);
    color_ = color;
    setNeedsDisplay();
  }

  double entryHeight() const {
    // Entries shrink when they would not fit: 10 titles in 400 points get 16 each, while 40 titles
    // in 400 points get 10.
    return titles_.empty() ? 0 : std::min(kIndexEntryHeight, bounds().height() / titles_.size());
  }
  // Ten entries of 16 in a height of 400 start at (400 - 160) / 2 = 120.
  double blockTop() const { return (bounds().height() - entryHeight() * titles_.size()) / 2; }

  void draw(GraphicsContext& context, const Rect&) override {
    TextStyle style;
    style.font = Font::boldSystemFont(11);
    style.color = color_;
    style.alignment = TextAlignment::Center;
    style.lines = 1;
    const double h = entryHeight();
    for (size_t i = 0; i < titles_.size(); ++i)
      context.drawText(titles_[i], {0, blockTop() + h * i + (h - 13) / 2, bounds().width(), 14},
                       style);
  }

  void touchesBegan(const TouchList& touches, const Event&) override { follow(touches); }
  void touchesMoved(const TouchList& touches, const Event&) override { follow(touches); }
  void touchesEnded(const TouchList&, const Event&) override { last_ = -1; }
  void touchesCancelled(const TouchList&, const Event&) override { last_ = -1; }

 private:
  void follow(const TouchList& touches) {
    if (touches.empty() || titles_.empty()) return;
    const double y = touches.front().locationInView(this).y;
    // With the block at 120 and entries of 16, a touch at y 150 gives floor(30 / 16) = 1. A finger
    // above or below the block is clamped to the first or last title, so sliding past the ends
    // still picks one.
    const int i = std::clamp(static_cast<int>(std::floor((y - blockTop()) / entryHeight())), 0,
                             static_cast<int>(titles_.size()) - 1);
    // A finger that moves within one title must not jump again on every move.
    if (i == last_) return;
    last_ = i;
    table_->jumpToSectionIndex(i);
  }

  TableView* table_;  // the owner; the index lives inside it
  std::vector<std::string> titles_;
  Color color_;
  // The title last jumped to, or -1 between touches; resetting it when a touch ends lets the same
  // title be tapped again.
  int last_ = -1;
};

// Where the rows stop and the footer begins. A section without rows ends its row area at the
// bottom of its header.
double TableView::Section::rowsEnd() const {
  if (rowTops.empty()) return top + headerHeight;
  return rowTops.back() + rowHeights.back();
}

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
  setAlwaysBounceVertical(true);
  const bool plain = style == TableViewStyle::Plain;
  // Default heights used when the delegate gives none. In a plain table they count just for
  // sections with a title, in a grouped one they also space untitled sections.
  sectionHeaderHeight_ = plain ? 22 : 10;
  sectionFooterHeight_ = plain ? 22 : 10;
  setBackgroundColor(plain ? Color::whiteColor() : kGroupedBackground);
}

TableView::~TableView() = default;

// Asks the new source nothing yet: clearing loaded_ makes the next layout pass, or a scroll to a
// row, measure from it.
void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  loaded_ = false;
  setNeedsLayout();
}

// The same object also serves as the scroll view's delegate. Heights come from it, so the geometry
// has to be measured again.
void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  tableDelegate_ = delegate;
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
  loaded_ = false;
  setNeedsLayout();
}

// ---- Loading

void TableView::computeGeometry() {
  // Runs one y down the whole table: header view, then each section's header, rows and footer,
  // then the footer view. With a 50 point header view, a plain titled section with three 44 point
  // rows has its top at 50, rows at 72, 116 and 160, and the rows' end at 204.
  auto ds = dataSource();
  auto d = tableDelegate();
  const bool plain = style_ == TableViewStyle::Plain;
  sections_.clear();
  double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  const int count = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
  for (int s = 0; s < count; ++s) {
    Section sec;
    sec.top = y;
    sec.headerTitle = ds->titleForHeaderInSection(*this, s);
    sec.footerTitle = ds->titleForFooterInSection(*this, s);
    // No answer means the style's default: 22 with a title or 0 without in a plain table, 10 + 28
    // = 38 or 10 in a grouped one. An answer of 0 is kept and hides the header.
    std::optional<double> header = d ? d->heightForHeaderInSection(*this, s) : std::nullopt;
    if (!header)
      header = plain ? (sec.headerTitle ? sectionHeaderHeight_ : 0)
                     : sectionHeaderHeight_ + (sec.headerTitle ? kGroupedHeaderTitleExtra : 0);
    // A negative height would make later tops go backwards, and the binary searches over rowTops
    // need them in ascending order.
    sec.headerHeight = std::max(0.0, *header);
    y += sec.headerHeight;
    measureRows(sec, s, 0, std::max(0, ds->numberOfRowsInSection(*this, s)), y);
    std::optional<double> footer = d ? d->heightForFooterInSection(*this, s) : std::nullopt;
    if (!footer)
      footer = plain ? (sec.footerTitle ? sectionFooterHeight_ : 0)
                     : sectionFooterHeight_ + (sec.footerTitle ? kGroupedFooterTitleExtra : 0);
    sec.footerHeight = std::max(0.0, *footer);
    y += sec.footerHeight;
    sections_.push_back(std::move(sec));
  }
  if (tableFooterView_) y += tableFooterView_->frame().height();
  indexTitles_ = ds ? ds->sectionIndexTitlesForTableView(*this) : std::vector<std::string>{};
  loaded_ = true;
  setContentSize({bounds().width(), y});
}

// Appends the rows from `from` up to but not including `to`, and moves the caller's y past them. A
// full load passes 0, an append passes the old count, so rows measured earlier are neither asked
// about nor changed.
void TableView::measureRows(Section& section, int s, int from, int to, double& y) {
  auto d = tableDelegate();
  // A whole section at once; an append grows the kept rows as a vector
  // grows (reserving the exact count would copy them all on every page).
  if (from == 0) {
    section.rowTops.reserve(to);
    section.rowHeights.reserve(to);
  }
  for (int r = from; r < to; ++r) {
    // The delegate may leave a row's height open, which falls back to rowHeight_.
    const auto h = d ? d->heightForRowAtIndexPath(*this, {s, r}) : std::nullopt;
    section.rowTops.push_back(y);
    section.rowHeights.push_back(std::max(0.0, h.value_or(rowHeight_)));
    y += section.rowHeights.back();
  }
}

// Extends the geometry without a reload, so the shown cells and the selection stay. It returns
// false, with nothing changed, when the table is not loaded, the number of sections differs or a
// section has lost rows. The rows already measured are taken to be the same ones as before.
bool TableView::takeInAppendedRows() {
  auto ds = dataSource();
  if (!loaded_ || !ds) return false;
  const int count = std::max(0, ds->numberOfSectionsInTableView(*this));
  if (count != numberOfSections()) return false;
  // All counts are gathered and checked before the first section is touched, so a refusal in a
  // later section cannot leave half of the table shifted.
  std::vector<int> rows(count);
  for (int s = 0; s < count; ++s) {
    rows[s] = std::max(0, ds->numberOfRowsInSection(*this, s));
    if (rows[s] < numberOfRowsInSection(s)) return false;
  }
  // Each section's new rows go under its last one; what lies below moves
  // down by all the rows added above it.
  double shift = 0;
  // If the first section gains two rows of 44, shift becomes 88 and the second section's top and
  // row tops all move down by 88 before its own new rows are measured.
  for (int s = 0; s < count; ++s) {
    Section& sec = sections_[s];
    if (shift != 0) {
      sec.top += shift;
      for (double& top : sec.rowTops) top += shift;
    }
    // Read after the shift, so the new rows start at the section's moved end. The difference y -
    // end is the height this section gained.
    const double end = sec.rowsEnd();
    double y = end;
    measureRows(sec, s, numberOfRowsInSection(s), rows[s], y);
    shift += y - end;
  }
  // Adding the growth to the old height keeps the share of the table's header and footer views.
  setContentSize({bounds().width(), contentSize().height + shift});
  setNeedsLayout();
  rowsTakenIn();
  return true;
}

// Within a beginUpdates batch the change is put off and becomes a full reload at the end. Outside
// one, it reloads at once if the new counts are not a pure append.
void TableView::appendRows() {
  if (updateDepth_ > 0) {
    updatesPending_ = true;
    return;
  }
  if (!takeInAppendedRows()) reloadData();
}

// Takes a cell out of the table and into the waiting pool. Highlight and selection are cleared
// here so that they do not show up on the next row the cell serves.
void TableView::enqueue(const TableViewCellPtr& cell) {
  cell->removeFromSuperview();
  cell->setHighlighted(false);
  cell->setSelected(false);
  const std::string& identifier = cell->reuseIdentifier();
  // A cell without an identifier could not be asked for again, so it is not kept.
  if (identifier.empty()) return;
  waiting_.push_back({identifier, cell});
  // reuse_ holds iterators into waiting_, in order of arrival for each identifier. An entry must
  // therefore leave both containers together, or an iterator would be left pointing at an erased
  // element.
  reuse_[identifier].push_back(std::prev(waiting_.end()));
  // The pool grows with the largest number of cells shown at once: a peak of 12 allows 24, unless
  // the fixed minimum is higher.
  const size_t limit = std::max(kMinimumWaitingCells, 2 * mostVisible_);
  while (waiting_.size() > limit) {
    // The longest waiting cell is the first of its identifier's.
    auto oldest = reuse_.find(waiting_.front().identifier);
    oldest->second.erase(oldest->second.begin());
    if (oldest->second.empty()) reuse_.erase(oldest);
    waiting_.pop_front();
  }
}

void TableView::dropVisibleContent() {
  auto d = tableDelegate();
  // The map is emptied before the callbacks run, so a delegate that calls back into the table
  // finds no old cells and cannot disturb this loop.
  auto cells = std::exchange(visible_, {});
  for (auto& [path, cell] : cells) {
    enqueue(cell);
    if (d) d->didEndDisplayingCell(*this, *cell, path);
  }
  for (auto* views : {&headers_, &footers_}) {
    auto old = std::exchange(*views, {});
    for (auto& [section, view] : old) {
      // A section without a header or footer view has a null entry, put there by tileSectionViews.
      if (!view) continue;
      view->removeFromSuperview();
      if (!d) continue;
      if (views == &headers_)
        d->didEndDisplayingHeaderView(*this, *view, section);
      else
        d->didEndDisplayingFooterView(*this, *view, section);
    }
  }
}

// Starts over from the data source. Selection, key row, pressed row and delete button are cleared
// because they hold index paths, which may mean other rows afterwards. The counts are up to date
// on return, while cells are not made until the next layout.
void TableView::reloadData() {
  hideDeleteConfirmation();
  dropVisibleContent();
  selected_.reset();
  setKeyRow(std::nullopt);
  pressed_.reset();
  computeGeometry();
  setNeedsLayout();
  rowsTakenIn();
}

// Calls may nest; changes reported while the depth is above 0 just mark a reload as pending.
void TableView::beginUpdates() {
  ++updateDepth_;
}

void TableView::endUpdates() {
  // The outermost call does the work, so three inserts in a batch cost one reload. A call without
  // a matching beginUpdates does nothing, as the depth never drops below 0.
  if (updateDepth_ > 0 && --updateDepth_ == 0 && updatesPending_) {
    updatesPending_ = false;
    reloadData();
  }
}

// Row and section changes all come down to taking in the new counts; the
// rows do not move in animations.
void TableView::takeInChanges() {
  if (updateDepth_ > 0)
    updatesPending_ = true;
  else
    reloadData();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>&, TableViewRowAnimation) {
  takeInChanges();
}
void TableView::reloadSections(const std::vector<int>&, TableViewRowAnimation) {
  takeInChanges();
}
// Tells a pure append, such as a further page of rows, from other inserts, because an append can
// keep the cells and the selection. Everything else goes the way of a reload.
void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  // An append: per section, the rows from its old count on and nothing else.
  auto ds = dataSource();
  bool append = loaded_ && ds && !paths.empty() && updateDepth_ == 0;
  std::vector<IndexPath> sorted = paths;
  // Sorting brings each section's paths together in row order, whatever order the caller listed
  // them in, and removing duplicates keeps a repeated path from breaking the run.
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  // Within a section the rows must run on from the old count without a gap. With 5 rows before,
  // rows 5 and 6 pass; row 4 fails, and so does 5 followed by 7.
  for (size_t i = 0; append && i < sorted.size(); ++i) {
    const IndexPath& path = sorted[i];
    const bool first = i == 0 || sorted[i - 1].section != path.section;
    append = path.section >= 0 && path.section < numberOfSections() &&
             path.row == (first ? numberOfRowsInSection(path.section) : sorted[i - 1].row + 1);
  }
  // The last path of each section must also be the last row the data source now reports: after
  // rows 5 and 6 it has to answer 7. Any other count means the paths do not tell the whole change.
  for (size_t i = 0; append && i < sorted.size(); ++i) {
    const IndexPath& path = sorted[i];
    if (i + 1 < sorted.size() && sorted[i + 1].section == path.section) continue;
    append = ds->numberOfRowsInSection(*this, path.section) == path.row + 1;
  }
  if (append && takeInAppendedRows()) return;
  takeInChanges();
}
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>&, TableViewRowAnimation) {
  takeInChanges();
}
void TableView::insertSections(const std::vector<int>&, TableViewRowAnimation) {
  takeInChanges();
}
void TableView::deleteSections(const std::vector<int>&, TableViewRowAnimation) {
  takeInChanges();
}

// This count and the row count come from the last measurement, not from the data source, so a
// change in the data does not show here until it is taken in.
int TableView::numberOfSections() const {
  return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section) const {
  // Answering 0 for an unknown section also makes validPath refuse every row in it.
  if (section < 0 || section >= numberOfSections()) return 0;
  return static_cast<int>(sections_[section].rowTops.size());
}

bool TableView::validPath(const IndexPath& path) const {
  return path.row >= 0 && path.row < numberOfRowsInSection(path.section);
}

// ---- Cells

TableViewCellPtr TableView::dequeueReusableCell(const std::string& identifier) {
  // The cell that began waiting last is taken first, which leaves the older ones at the front for
  // enqueue to discard. With none waiting, a registered factory makes a new cell; without a
  // factory the result is null.
  auto it = reuse_.find(identifier);
  if (it != reuse_.end() && !it->second.empty()) {
    auto cell = std::move(it->second.back()->cell);
    // The stored iterator is needed to erase the entry, so it is popped from reuse_ after this.
    waiting_.erase(it->second.back());
    it->second.pop_back();
    if (it->second.empty()) reuse_.erase(it);
    cell->prepareForReuse();
    return cell;
  }
  auto factory = factories_.find(identifier);
  if (factory != factories_.end() && factory->second) return factory->second();
  return nullptr;
}

void TableView::registerCellFactory(const std::string& identifier,
                                    std::function<TableViewCellPtr()> make) {
  factories_[identifier] = std::move(make);
}

TableViewCellPtr TableView::cellForRowAtIndexPath(const IndexPath& path) {
  // A pending layout runs first, so this call may itself ask the data source for cells. A row out
  // of sight gives null even if its path is valid.
  layoutIfNeeded();
  auto it = visible_.find(path);
  return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
  // Cells are matched by identity among those on show; a waiting cell has no path.
  for (auto& [path, shown] : visible_)
    if (shown.get() == &cell) return path;
  return std::nullopt;
}

std::vector<TableViewCellPtr> TableView::visibleCells() {
  layoutIfNeeded();
  std::vector<TableViewCellPtr> out;
  for (auto& [path, cell] : visible_) out.push_back(cell);
  return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
  layoutIfNeeded();
  std::vector<IndexPath> out;
  for (auto& [path, cell] : visible_) out.push_back(path);
  return out;
}

ViewPtr TableView::headerViewForSection(int section) {
  layoutIfNeeded();
  // Null either means the header is out of sight or that it has no view.
  auto it = headers_.find(section);
  return it == headers_.end() ? nullptr : it->second;
}

ViewPtr TableView::footerViewForSection(int section) {
  layoutIfNeeded();
  auto it = footers_.find(section);
  return it == footers_.end() ? nullptr : it->second;
}

// ---- Geometry

Rect TableView::rectForSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  const Section& s = sections_[section];
  return {0, s.top, bounds().width(), s.bottom() - s.top};
}

// The header's resting place in the content; a plain table's pinned header may be shown lower than
// this.
Rect TableView::rectForHeaderInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  const Section& s = sections_[section];
  return {0, s.top, bounds().width(), s.headerHeight};
}

Rect TableView::rectForFooterInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  const Section& s = sections_[section];
  return {0, s.rowsEnd(), bounds().width(), s.footerHeight};
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& path) const {
  if (!validPath(path)) return {};
  const Section& s = sections_[path.section];
  return {0, s.rowTops[path.row], bounds().width(), s.rowHeights[path.row]};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
  for (int s = 0; s < numberOfSections(); ++s) {
    const Section& sec = sections_[s];
    if (point.y < sec.top || point.y >= sec.bottom()) continue;
    // Finds the first row starting below the point; the one before it is the candidate. With tops
    // 72, 116 and 160, y 120 stops at 160 and yields row 1. Where a row of height 0 shares its top
    // with the next row, the later one is chosen.
    auto it = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), point.y);
    // The point is above the first row, in the header, or the section has no rows.
    if (it == sec.rowTops.begin()) return std::nullopt;
    const int row = static_cast<int>(it - sec.rowTops.begin()) - 1;
    if (point.y < sec.rowTops[row] + sec.rowHeights[row]) return IndexPath{s, row};
    return std::nullopt;
  }
  return std::nullopt;
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect) const {
  std::vector<IndexPath> out;
  for (int s = 0; s < numberOfSections(); ++s) {
    const Section& sec = sections_[s];
    // Edges that merely touch do not count as meeting the rect.
    if (sec.bottom() <= rect.minY() || sec.top >= rect.maxY()) continue;
    // Rows lie in order: start at the last one beginning at or above the
    // rect (a row above it may reach into it) and stop below it.
    auto first = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), rect.minY());
    if (first != sec.rowTops.begin()) --first;
    for (size_t r = first - sec.rowTops.begin(); r < sec.rowTops.size(); ++r) {
      const double top = sec.rowTops[r], bottom = top + sec.rowHeights[r];
      if (top >= rect.maxY()) break;
      // Rows of height 0 are left out, so no cell is made for them.
      if (bottom > rect.minY() && top < rect.maxY() && bottom > top)
        out.push_back({s, static_cast<int>(r)});
    }
  }
  return out;
}

void TableView::scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position,
                                       bool animated) {
  // Before the first layout there is no geometry, and every path would count as invalid.
  if (!loaded_) computeGeometry();
  const Rect row = rectForRowAtIndexPath(path);
  if (row.isEmpty() && !validPath(path)) return;
  const Rect b = bounds();
  const EdgeInsets in = contentInset();
  Point target = contentOffset();
  switch (position) {
    case TableViewScrollPosition::Top:
      // The top inset stays clear: with an inset of 64, a row at 440 asks for offset 376.
      target.y = row.minY() - in.top;
      break;
    case TableViewScrollPosition::Middle:
      target.y = row.midY() - b.height() / 2;
      break;
    case TableViewScrollPosition::Bottom:
      target.y = row.maxY() - b.height() + in.bottom;
      break;
    // Moves no further than needed, and not at all if the row already lies between the insets.
    // With 400 points showing from 0 and no insets, a row from 440 to 484 asks for offset 84.
    case TableViewScrollPosition::None:
      if (row.minY() < b.minY() + in.top)
        target.y = row.minY() - in.top;
      else if (row.maxY() > b.maxY() - in.bottom)
        target.y = row.maxY() - b.height() + in.bottom;
      break;
  }
  setContentOffset(clampedOffset(target), animated);
}

// ---- Layout

void TableView::tileCells(const Rect& visible) {
  // Brings visible_ in line with the rows that meet the rect. Rows that stay keep their cell and
  // just get a new frame; the data source is asked for the others.
  auto ds = dataSource();
  auto d = tableDelegate();
  // Rows make room for the side index.
  const double width = bounds().width() - (sectionIndexTitles().empty() ? 0 : kSectionIndexWidth);
  std::vector<IndexPath> wanted = ds ? indexPathsForRowsInRect(visible) : std::vector<IndexPath>{};
  // Rows that went out of sight first, so their cells can serve the new ones.
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (std::find(wanted.begin(), wanted.end(), it->first) != wanted.end()) {
      ++it;
      continue;
    }
    // Path and cell are copied out before the erase, since both are still needed for the pool and
    // the delegate.
    auto [path, cell] = *it;
    it = visible_.erase(it);
    enqueue(cell);
    if (d) d->didEndDisplayingCell(*this, *cell, path);
  }
  // New cells go in right above the background view, or at the very bottom without one, so they do
  // not cover the headers, side index or delete button.
  const size_t base = backgroundView_ && backgroundView_->superviewPtr() == this ? 1 : 0;
  for (const IndexPath& path : wanted) {
    const Rect frame = rectForRowAtIndexPath(path);
    auto existing = visible_.find(path);
    if (existing != visible_.end()) {
      existing->second->setFrame({0, frame.y(), width, frame.height()});
      continue;
    }
    TableViewCellPtr cell = ds->cellForRowAtIndexPath(*this, path);
    if (!loaded_ || !validPath(path)) return;  // the data source reloaded meanwhile
    // A row the data source gives no cell for still gets a plain one, so that it takes up its
    // place.
    if (!cell) cell = std::make_shared<TableViewCell>();
    cell->setFrame({0, frame.y(), width, frame.height()});
    cell->setSeparator(separatorStyle_ == TableViewCellSeparatorStyle::SingleLine, separatorColor_,
                       separatorInset_);
    if (d)
      if (auto level = d->indentationLevelForRowAtIndexPath(*this, path))
        cell->setIndentationLevel(*level);
    // Cells lose their selected state on the way into the pool, so it is set again from selected_
    // when the row comes back into sight.
    cell->setSelected(selected_ == path);
    insertSubview(cell, base);
    visible_[path] = cell;
    // Never lowered here; enqueue sizes the pool by it.
    mostVisible_ = std::max(mostVisible_, visible_.size());
    if (d) d->willDisplayCell(*this, *cell, path);
  }
}

ViewPtr TableView::makeTitleView(const std::string& title, bool header) const {
  return std::make_shared<TitleBar>(title, style_ == TableViewStyle::Plain, header);
}

void TableView::tileSectionViews(const Rect& visible) {
  auto d = tableDelegate();
  const double width = bounds().width();
  const bool plain = style_ == TableViewStyle::Plain;
  // The top of the area in sight, below the inset, in content coordinates.
  const double pinTop = visible.minY() + contentInset().top;
  for (int s = 0; s < numberOfSections(); ++s) {
    const Section& sec = sections_[s];
    const bool sectionShows = sec.bottom() > visible.minY() && sec.top < visible.maxY();
    for (bool header : {true, false}) {
      auto& views = header ? headers_ : footers_;
      const double height = header ? sec.headerHeight : sec.footerHeight;
      double y = header ? sec.top : sec.rowsEnd();
      // A plain table keeps the header of the section at the top in sight.
      if (header && plain) y = std::max(sec.top, std::min(pinTop, sec.rowsEnd() - height));
      const bool shows =
          height > 0 && sectionShows && y + height > visible.minY() && y < visible.maxY();
      auto it = views.find(s);
      if (!shows) {
        if (it == views.end()) continue;
        // Holds the view past the erase, for the delegate call below.
        ViewPtr gone = it->second;
        views.erase(it);
        if (!gone) continue;
        gone->removeFromSuperview();
        if (d) {
          if (header)
            d->didEndDisplayingHeaderView(*this, *gone, s);
          else
            d->didEndDisplayingFooterView(*this, *gone, s);
        }
        continue;
      }
      if (it == views.end()) {
        ViewPtr view =
            d ? (header ? d->viewForHeaderInSection(*this, s) : d->viewForFooterInSection(*this, s))
              : nullptr;
        const auto& title = header ? sec.headerTitle : sec.footerTitle;
        if (!view && title) view = makeTitleView(*title, header);
        // Stored even when null, so the delegate is not asked again on every layout while the
        // section is in sight. The entry goes away once it no longer shows, and the question is
        // then put anew.
        it = views.emplace(s, view).first;
        if (view) {
          view->setFrame({0, y, width, height});
          addSubview(view);
          if (d) {
            if (header)
              d->willDisplayHeaderView(*this, *view, s);
            else
              d->willDisplayFooterView(*this, *view, s);
          }
        }
      }
      if (it->second) {
        // Repeated on each pass because a pinned header moves with the scrolling, and brought to
        // the front so that rows pass beneath it.
        it->second->setFrame({0, y, width, height});
        bringSubviewToFront(it->second);
      }
    }
  }
}

std::vector<std::string> TableView::sectionIndexTitles() const {
  if (indexTitles_.empty()) return {};
  int rows = 0;
  for (int s = 0; s < numberOfSections(); ++s) rows += numberOfRowsInSection(s);
  // A short table shows no index. Row width, index placement and jumps all read this result, so
  // they agree on whether there is one.
  if (rows < sectionIndexMinimumRows_) return {};
  return indexTitles_;
}

void TableView::placeSectionIndex() {
  const auto titles = sectionIndexTitles();
  if (titles.empty()) {
    // The view is taken out but kept, to be added again when titles return.
    if (indexView_) indexView_->removeFromSuperview();
    return;
  }
  if (!indexView_) indexView_ = std::make_shared<SectionIndex>(this);
  const Rect b = bounds();
  const EdgeInsets in = contentInset();
  // The frame is in content coordinates, so it has to follow the bounds on each pass for the index
  // to stand still while the rows scroll.
  indexView_->setFrame({b.maxX() - kSectionIndexWidth, b.minY() + in.top, kSectionIndexWidth,
                        std::max(0.0, b.height() - in.top - in.bottom)});
  indexView_->setBackgroundColor(sectionIndexBackgroundColor_);
  indexView_->setTitles(titles, sectionIndexColor_);
  if (indexView_->superviewPtr() != this)
    addSubview(indexView_);
  else
    bringSubviewToFront(indexView_);
}

void TableView::jumpToSectionIndex(int index) {
  const auto titles = sectionIndexTitles();
  // The check for no sections also protects the clamp below, whose upper limit would otherwise be
  // -1.
  if (index < 0 || index >= static_cast<int>(titles.size()) || sections_.empty()) return;
  auto ds = dataSource();
  const auto answer =
      ds ? ds->sectionForSectionIndexTitle(*this, titles[index], index) : std::nullopt;
  // Titles need not match sections one to one. If the data source gives no section, the title's
  // own index is used: title 20 in a table of 5 sections then leads to section 4.
  const int section = std::clamp(answer.value_or(index), 0, numberOfSections() - 1);
  setContentOffset(clampedOffset({contentOffset().x, sections_[section].top - contentInset().top}));
}

void TableView::layoutSubviews() {
  // Later passes do not measure again; they just carry a changed width into the content size.
  if (!loaded_)
    computeGeometry();  // the first layout loads the rows, as on the platform
  else if (contentSize().width != bounds().width())
    setContentSize({bounds().width(), contentSize().height});
  const Rect b = bounds();
  if (backgroundView_) {
    // Following the bounds keeps the background still while the content scrolls over it.
    backgroundView_->setFrame(b);
    if (backgroundView_->superviewPtr() != this)
      insertSubview(backgroundView_, 0);
    else
      sendSubviewToBack(backgroundView_);
  }
  if (tableHeaderView_) {
    tableHeaderView_->setFrame({0, 0, b.width(), tableHeaderView_->frame().height()});
    if (tableHeaderView_->superviewPtr() != this) addSubview(tableHeaderView_);
  }
  if (tableFooterView_) {
    // Without sections the footer view comes right after the header view, as in computeGeometry.
    const double top = sections_.empty()
                           ? (tableHeaderView_ ? tableHeaderView_->frame().height() : 0)
                           : sections_.back().bottom();
    tableFooterView_->setFrame({0, top, b.width(), tableFooterView_->frame().height()});
    if (tableFooterView_->superviewPtr() != this) addSubview(tableFooterView_);
  }
  // The order sets what lies on top: cells lowest, then section views, the side index, the delete
  // button and last the key row's mark.
  tileCells(b);
  tileSectionViews(b);
  placeSectionIndex();
  if (deleteButton_ && deleteButton_->superviewPtr() == this) bringSubviewToFront(deleteButton_);
  if (keyRow_ && validPath(*keyRow_)) {
    if (!keyMark_) {
      keyMark_ = std::make_shared<View>();
      // The mark covers its row, so it must not take the touches meant for it.
      keyMark_->setUserInteractionEnabled(false);
      keyMark_->setBackgroundColor(kTextSelectionColor);
    }
    keyMark_->setFrame(rectForRowAtIndexPath(*keyRow_));
    if (keyMark_->superviewPtr() != this)
      addSubview(keyMark_);
    else
      bringSubviewToFront(keyMark_);
  } else if (keyMark_) {
    keyMark_->removeFromSuperview();
  }
  ScrollView::layoutSubviews();
}

void TableView::setKeyRow(std::optional<IndexPath> path) {
  // A path that does not exist counts as none, which also removes the mark at the next layout.
  if (path && !validPath(*path)) path.reset();
  keyRow_ = path;
  if (path) scrollToRowAtIndexPath(*path, TableViewScrollPosition::None, false);
  setNeedsLayout();
}

// ---- Selection

void TableView::touchesBegan(const TouchList& touches, const Event& event) {
  if (touches.empty()) return ScrollView::touchesBegan(touches, event);
  if (swiped_) {
    // A touch anywhere else puts the delete button away and does nothing more.
    hideDeleteConfirmation();
    swallowTouch_ = true;
    return;
  }
  swallowTouch_ = false;
  pressed_.reset();
  // Without a pressed row, touchesEnded has nothing to select.
  if (!allowsSelection_ || editing_) return;
  const auto path = indexPathForRowAtPoint(touches.front().locationInView(this));
  if (!path) return;
  pressed_ = path;
  // A row whose style is None shows no highlight but remains pressed, and can still be selected.
  if (auto it = visible_.find(*path); it != visible_.end())
    if (it->second->selectionStyle() != TableViewCellSelectionStyle::None)
      it->second->setHighlighted(true);
}

void TableView::touchesEnded(const TouchList& touches, const Event& event) {
  if (touches.empty()) return ScrollView::touchesEnded(touches, event);
  // Cleared before anything else happens, so a delegate that reloads or starts other work meets no
  // stale press.
  const auto path = std::exchange(pressed_, std::nullopt);
  // The flag is exchanged first in the condition, so it is reset even when there is no pressed
  // row.
  if (std::exchange(swallowTouch_, false) || !path) return;
  if (auto it = visible_.find(*path); it != visible_.end()) it->second->setHighlighted(false);
  if (validPath(*path)) selectFromTouch(*path);
}

// Also called with empty lists by shouldBeginDragging, to drop a press that has turned into a
// swipe.
void TableView::touchesCancelled(const TouchList&, const Event&) {
  swallowTouch_ = false;
  if (auto path = std::exchange(pressed_, std::nullopt))
    if (auto it = visible_.find(*path); it != visible_.end()) it->second->setHighlighted(false);
}

void TableView::selectFromTouch(const IndexPath& path) {
  // Keeps the table alive to the end of the method, in case a delegate call releases its last
  // other owner.
  auto keep = sharedAs<TableView>();
  auto d = tableDelegate();
  // The delegate may refuse with no path or send the selection to another row, so the answer is
  // checked against the geometry again.
  const auto target = d ? d->willSelectRowAtIndexPath(*this, path) : std::optional{path};
  if (!target || !validPath(*target)) return;
  // Tapping the row already selected skips the deselection, but the delegate is still told of a
  // selection below.
  if (selected_ && *selected_ != *target) {
    const IndexPath old = *selected_;
    const auto leaving = d ? d->willDeselectRowAtIndexPath(*this, old) : std::optional{old};
    if (leaving) {
      if (auto it = visible_.find(old); it != visible_.end()) it->second->setSelected(false);
      selected_.reset();
      if (d) d->didDeselectRowAtIndexPath(*this, old);
    }
  }
  selected_ = target;
  if (auto it = visible_.find(*target); it != visible_.end()) it->second->setSelected(true);
  if (d) d->didSelectRowAtIndexPath(*this, *target);
}

// Selecting from code sends the delegate none of the selection calls a touch does. A missing or
// invalid path just clears the selection.
void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& path, bool animated,
                                     TableViewScrollPosition position) {
  if (selected_)
    if (auto it = visible_.find(*selected_); it != visible_.end()) it->second->setSelected(false);
  selected_.reset();
  if (!path || !validPath(*path)) return;
  selected_ = path;
  if (auto it = visible_.find(*path); it != visible_.end()) it->second->setSelected(true);
  if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*path, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& path, bool) {
  // Does nothing unless this very row is the selected one.
  if (selected_ != path) return;
  selected_.reset();
  if (auto it = visible_.find(path); it != visible_.end()) it->second->setSelected(false);
}

// ---- Editing

void TableView::setEditing(bool editing, bool) {
  // While set, touches select no rows and a swipe brings up no delete button.
  editing_ = editing;
  if (editing) hideDeleteConfirmation();
}

bool TableView::shouldBeginDragging(Point translation) {
  // The pan is recognised after the finger has moved, so its translation is taken off to find
  // where it started. The index and the swiped row are judged by that point.
  const Point now = panGestureRecognizer()->locationInView(this);
  const Point start{now.x - translation.x, now.y - translation.y};
  if (indexView_ && indexView_->superviewPtr() == this && indexView_->frame().contains(start))
    return false;  // sliding along the index picks sections instead
  // Counts as a swipe to delete when the movement is more sideways than vertical and goes left by
  // at least half of kSwipeDistance.
  if (std::abs(translation.x) > std::abs(translation.y) && translation.x <= -kSwipeDistance / 2 &&
      !editing_) {
    auto ds = dataSource();
    auto d = tableDelegate();
    const auto path = indexPathForRowAtPoint(start);
    // Both sides have a say: the data source must allow editing the row, and the delegate's style
    // must be Delete, which is also assumed when it gives none.
    const auto style = path && d ? d->editingStyleForRowAtIndexPath(*this, *path) : std::nullopt;
    if (path && ds && ds->canEditRowAtIndexPath(*this, *path) &&
        style.value_or(TableViewCellEditingStyle::Delete) == TableViewCellEditingStyle::Delete) {
      // Ends the press first, so the row loses its highlight and is not selected. The call also
      // resets swallowTouch_, which is why the flag is set after it.
      touchesCancelled({}, {});
      showDeleteConfirmation(*path);
      swallowTouch_ = true;
      return false;
    }
  }
  const bool drags = ScrollView::shouldBeginDragging(translation);
  if (drags) hideDeleteConfirmation();
  return drags;
}

void TableView::showDeleteConfirmation(const IndexPath& path) {
  auto d = tableDelegate();
  const std::string title =
      (d ? d->titleForDeleteConfirmationButton(*this, path) : std::nullopt).value_or(kDeleteTitle);
  // Built at the first swipe and reused, with title and frame set anew for each row.
  if (!deleteButton_) {
    deleteButton_ = std::make_shared<Button>();
    deleteButton_->setBackgroundColor(kDeleteRed);
    deleteButton_->setTitleColor(Color::whiteColor());
    // The table owns the button, so a strong reference in its action would keep the two alive in a
    // cycle.
    std::weak_ptr<Responder> weak = weak_from_this();
    deleteButton_->addAction(kControlEventTouchUpInside, [weak](Control&) {
      if (auto self = std::static_pointer_cast<TableView>(weak.lock())) self->deleteTapped();
    });
  }
  deleteButton_->setTitle(title);
  const Rect row = rectForRowAtIndexPath(path);
  // A title 50 wide gives a button of 80, which in a row 320 wide starts at x 240.
  const double width = measureText(title, deleteButton_->titleLabel()->font()).width + 30;
  deleteButton_->setFrame({row.maxX() - width, row.y(), width, row.height()});
  swiped_ = path;
  addSubview(deleteButton_);
}

void TableView::hideDeleteConfirmation() {
  swiped_.reset();
  if (deleteButton_) deleteButton_->removeFromSuperview();
}

void TableView::deleteTapped() {
  // Copied first, because hiding the button clears swiped_.
  const auto path = swiped_;
  hideDeleteConfirmation();
  auto ds = dataSource();
  // The path is checked again, as the rows may have changed while the button was showing. Removing
  // the row is left to the data source; the table drops nothing by itself.
  if (path && ds && validPath(*path))
    ds->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, *path);
}

// ---- Look

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
  // Updates the cells on show; later ones read the stored values in tileCells. The colour and
  // inset setters call this with the unchanged style to reach the shown cells too.
  separatorStyle_ = style;
  for (auto& [path, cell] : visible_)
    cell->setSeparator(style == TableViewCellSeparatorStyle::SingleLine, separatorColor_,
                       separatorInset_);
}

void TableView::setSeparatorColor(const Color& color) {
  separatorColor_ = color;
  setSeparatorStyle(separatorStyle_);
}

void TableView::setSeparatorInset(const EdgeInsets& inset) {
  separatorInset_ = inset;
  setSeparatorStyle(separatorStyle_);
}

void TableView::setBackgroundView(ViewPtr view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  // The new view is inserted below the cells by the next layout.
  setNeedsLayout();
}

void TableView::setTableHeaderView(ViewPtr view) {
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(view);
  // The view's height is part of every section's top, so a loaded table has to be measured again.
  // Before the first load, computeGeometry will count it anyway.
  if (loaded_) reloadData();
}

void TableView::setTableFooterView(ViewPtr view) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(view);
  if (loaded_) reloadData();
}

void TableView::setSectionIndexColor(const Color& color) {
  sectionIndexColor_ = color;
  // The next layout hands the colour to the index through placeSectionIndex.
  setNeedsLayout();
}

void TableView::setSectionIndexBackgroundColor(const Color& color) {
  sectionIndexBackgroundColor_ = color;
  setNeedsLayout();
}

}  // namespace platform::ui
