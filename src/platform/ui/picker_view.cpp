/*
 * Shows wheels of rows and turns them by touch. Row counts come from the data source on the first
 * query and are cached with each wheel's selection, while titles and sizes are asked of the
 * delegate whenever they are needed. Drawing works from shownRows, which places the titles around
 * each selected row. A drag moves the selection silently through selectRow, and the lift goes
 * through turnWheel, which also tells the delegate.
 */
#include "platform/ui/picker_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/graphics_context.h"

namespace platform::ui {

namespace {
const Color kBand = Color::rgb(200, 199, 204);
// An upper limit: a low wheel shows fewer.
constexpr int kNeighbours = 3;  // rows shown above and below the band
}  // namespace

PickerView::PickerView() : PickerView(Rect{0, 0, 320, kDefaultHeight}) {}

PickerView::PickerView(const Rect& frame) : View(frame) {}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  // The counts are fetched again at the next query, not here.
  loaded_ = false;
  setNeedsDisplay();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  // No reload is needed: the delegate gives only titles and sizes, and these are not cached.
  setNeedsDisplay();
}

void PickerView::load() {
  if (loaded_) return;
  // Set before the wheels are filled, because reloadComponent calls load while this is false and
  // the two would call each other without end.
  loaded_ = true;
  auto ds = dataSource();
  const int count = ds ? std::max(0, ds->numberOfComponentsInPickerView(*this)) : 0;
  // Wheels that remain after a reload keep their selected row, which reloadComponent then fits to
  // the new count.
  components_.resize(count);
  for (int c = 0; c < count; ++c) reloadComponent(c);
}

void PickerView::reloadAllComponents() {
  loaded_ = false;
  load();
  setNeedsDisplay();
}

void PickerView::reloadComponent(int component) {
  if (!loaded_) return load();
  if (component < 0 || component >= numberOfComponents()) return;
  auto ds = dataSource();
  Component& c = components_[component];
  c.rows = ds ? std::max(0, ds->numberOfRowsInComponent(*this, component)) : 0;
  // A new wheel starts at -1 and is raised to row 0; a wheel at row 7 that now has 5 rows goes to
  // row 4.
  c.selected = c.rows == 0 ? -1 : std::clamp(c.selected, 0, c.rows - 1);
  setNeedsDisplay();
}

int PickerView::numberOfComponents() const {
  const_cast<PickerView*>(this)->load();
  return static_cast<int>(components_.size());
}

int PickerView::numberOfRowsInComponent(int component) const {
  const_cast<PickerView*>(this)->load();
  if (component < 0 || component >= numberOfComponents()) return 0;
  return components_[component].rows;
}

int PickerView::selectedRowInComponent(int component) const {
  const_cast<PickerView*>(this)->load();
  if (component < 0 || component >= numberOfComponents()) return -1;
  return components_[component].selected;
}

void PickerView::selectRow(int row, int component, bool) {
  load();
  if (component < 0 || component >= numberOfComponents()) return;
  Component& c = components_[component];
  if (c.rows == 0) return;
  c.selected = std::clamp(row, 0, c.rows - 1);
  setNeedsDisplay();
}

void PickerView::turnWheel(int component, int row) {
  selectRow(row, component);
  // Read back because selectRow may have clamped the row, and the delegate must hear the one
  // really selected.
  const int selected = selectedRowInComponent(component);
  if (selected < 0) return;
  // Holds the picker alive should the delegate drop its last owner during the call.
  auto keep = weak_from_this().lock();
  if (auto d = delegate()) d->didSelectRow(*this, selected, component);
}

std::string PickerView::titleForRow(int row, int component) const {
  auto d = delegate();
  if (!d) return "?";
  return d->titleForRow(const_cast<PickerView&>(*this), row, component).value_or("?");
}

double PickerView::rowHeight(int component) const {
  auto d = delegate();
  const auto h =
      d ? d->rowHeightForComponent(const_cast<PickerView&>(*this), component) : std::nullopt;
  // At least 1, since the touch handlers divide by this height.
  return std::max(1.0, h.value_or(kDefaultRowHeight));
}

Rect PickerView::rectForComponent(int component) const {
  const_cast<PickerView*>(this)->load();
  const Rect b = bounds();
  const int count = numberOfComponents();
  if (component < 0 || component >= count) return {};
  // Wheels the delegate sizes keep their width; the others share the rest.
  auto d = delegate();
  std::vector<std::optional<double>> widths(count);
  double fixed = 0;
  int flexible = 0;
  for (int c = 0; c < count; ++c) {
    widths[c] = d ? d->widthForComponent(const_cast<PickerView&>(*this), c) : std::nullopt;
    if (widths[c])
      fixed += *widths[c];
    else
      ++flexible;
  }
  // In 320 points, one wheel fixed at 100 leaves two others 110 each. With two wheels fixed at 100
  // and none flexible, the share is 0 and the pair is centred, starting at 60.
  const double share = flexible > 0 ? std::max(0.0, b.width() - fixed) / flexible : 0;
  double total = fixed + share * flexible;
  double x = b.x() + (b.width() - total) / 2;
  for (int c = 0; c < component; ++c) x += widths[c].value_or(share);
  return {x, b.y(), widths[component].value_or(share), b.height()};
}

int PickerView::componentAt(Point p) const {
  for (int c = 0; c < numberOfComponents(); ++c)
    if (rectForComponent(c).contains(p)) return c;
  return -1;
}

void PickerView::setShowsSelectionIndicator(bool shows) {
  showsSelectionIndicator_ = shows;
  setNeedsDisplay();
}

std::vector<PickerView::ShownRow> PickerView::shownRows() const {
  const_cast<PickerView*>(this)->load();
  std::vector<ShownRow> rows;
  const Rect b = bounds();
  for (int c = 0; c < numberOfComponents(); ++c) {
    const int selected = components_[c].selected;
    if (selected < 0) continue;
    const Rect column = rectForComponent(c);
    const double h = rowHeight(c);
    const double middle = b.midY() - h / 2;
    auto titleRect = [&](int k) {
      return Rect(column.x() + 2, middle + k * h + (h - 24) / 2, column.width() - 4, 26);
    };
    // As many neighbours above as below, each whole inside the wheel: a row
    // cut by the wheel's edge is not drawn.
    int reach = 0;
    // At the default height of 216 and rows of 32, the title two rows down ends at 186 and fits,
    // but the third would end at 218, so reach stops at 2 on both sides.
    while (reach < kNeighbours && titleRect(-reach - 1).minY() >= b.minY() - 0.5 &&
           titleRect(reach + 1).maxY() <= b.maxY() + 0.5)
      ++reach;
    for (int k = -reach; k <= reach; ++k) {
      const int row = selected + k;
      if (row < 0 || row >= components_[c].rows) continue;
      rows.push_back({c, k, titleForRow(row, c), titleRect(k)});
    }
  }
  return rows;
}

void PickerView::draw(GraphicsContext& context, const Rect&) {
  const Rect b = bounds();
  for (const auto& shown : shownRows()) {
    const int k = shown.offset;
    TextStyle style;
    style.font = Font::systemFont(k == 0 ? 21 : 18);
    // Neighbours fade with distance: 0.45, 0.3, then 0.15.
    style.color = Color::withWhite(0, k == 0 ? 1.0 : 0.6 - 0.15 * std::abs(k));
    style.alignment = TextAlignment::Center;
    style.lines = 1;
    style.lineBreakMode = LineBreakMode::TruncateTail;
    context.drawText(shown.title, shown.frame, style);
  }
  if (showsSelectionIndicator_) {
    // The lines cross all wheels at the height of the first one's rows.
    const double h = numberOfComponents() > 0 ? rowHeight(0) : kDefaultRowHeight;
    context.strokeLine({b.minX(), b.midY() - h / 2}, {b.maxX(), b.midY() - h / 2}, kBand, 0.5);
    context.strokeLine({b.minX(), b.midY() + h / 2}, {b.maxX(), b.midY() + h / 2}, kBand, 0.5);
  }
}

std::string PickerView::displayedText() const {
  std::string out;
  for (int c = 0; c < numberOfComponents(); ++c) {
    const int row = selectedRowInComponent(c);
    if (row < 0) continue;
    if (!out.empty()) out += " ";
    out += titleForRow(row, c);
  }
  return out;
}

// ---- Touches: a drag turns the wheel under the finger; a tap above or
// below the band turns it one row.

void PickerView::touchesBegan(const TouchList& touches, const Event&) {
  if (touches.empty()) return;
  touchStart_ = touches.front().locationInView(this);
  touchedComponent_ = componentAt(touchStart_);
  // Off the wheels the component is -1 and so is this row, which makes the later handlers ignore
  // the touch.
  startRow_ = selectedRowInComponent(touchedComponent_);
  dragged_ = false;
}

void PickerView::touchesMoved(const TouchList& touches, const Event&) {
  if (touches.empty() || touchedComponent_ < 0 || startRow_ < 0) return;
  const double dy = touches.front().locationInView(this).y - touchStart_.y;
  // Counted from the row at touch-down, so moves do not add up twice. An upward drag of 70 points
  // over rows of 32 gives 2 rows forward.
  const int rows = static_cast<int>(std::lround(-dy / rowHeight(touchedComponent_)));
  if (rows != 0) dragged_ = true;
  selectRow(startRow_ + rows, touchedComponent_);
}

void PickerView::touchesEnded(const TouchList& touches, const Event&) {
  const int component = std::exchange(touchedComponent_, -1);
  if (touches.empty() || component < 0 || startRow_ < 0) return;
  int row = selectedRowInComponent(component);
  if (!dragged_) {
    const double y = touches.front().locationInView(this).y;
    const double h = rowHeight(component);
    const double offset = y - bounds().midY();
    // A tap moves by the rows between it and the band: 60 points below the middle, with rows of
    // 32, is 1.875 and rounds to 2. turnWheel clamps the result.
    if (std::abs(offset) > h / 2) row += static_cast<int>(std::lround(offset / h));
  }
  // A drag that comes back to its first row is still reported; a tap inside the band is not.
  if (dragged_ || row != startRow_) turnWheel(component, row);
}

}  // namespace platform::ui
