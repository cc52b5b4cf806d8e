/*
 * Serves a fixed vector of rows to a table as both its data source and its delegate. Once attach
 * has wired it up, the table asks it for the count, heights and cells, and a tap goes through
 * willSelectRowAtIndexPath before didSelectRowAtIndexPath runs the row's action. A row's index in
 * rows_ is what ties a cell to its action, and rows_ stays as it was built.
 */
#include "kit/menu_data_source.h"

#include "kit/look.h"
#include "kit/public_table_view_cell.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"

namespace kit {

namespace {

// Row 0 is tested first, so a menu of one row gets the top picture. With three rows, rows 0, 1 and
// 2 get top, middle and off.
platform::ui::ViewPtr groupedBackground(int row, int count) {
  const char* name = row == 0           ? "ContentTop.png"
                     : row == count - 1 ? "ContentOff.png"
                                        : "ContentMiddle.png";
  auto background = std::make_shared<platform::ui::ImageView>(platform::ui::Image::named(name));
  background->setBackgroundColor(platform::ui::Color::whiteColor());
  return background;
}

}  // namespace

std::shared_ptr<MenuDataSource> MenuDataSource::make(std::vector<MenuRow> rows, MenuLook look) {
  return std::make_shared<MenuDataSource>(std::move(rows), std::move(look));
}

MenuDataSource::MenuDataSource(std::vector<MenuRow> rows, MenuLook look)
    : rows_(std::move(rows)), look_(std::move(look)) {
  // Filled in here because cellForRowAtIndexPath dereferences the optional without testing it.
  if (!look_.textColor) look_.textColor = look::caption();
}

void MenuDataSource::attach(platform::ui::TableView& table) {
  // Needs an object already owned by a shared_ptr, as make gives; otherwise shared_from_this
  // throws std::bad_weak_ptr.
  auto self = shared_from_this();
  table.setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  table.setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  table.reloadData();
}

std::vector<std::string> MenuDataSource::titles() const {
  std::vector<std::string> titles;
  for (const auto& row : rows_) titles.push_back(row.title);
  return titles;
}

int MenuDataSource::numberOfRowsInSection(platform::ui::TableView&, int) {
  return static_cast<int>(rows_.size());
}

std::optional<double> MenuDataSource::heightForRowAtIndexPath(platform::ui::TableView&,
                                                              const platform::ui::IndexPath&) {
  return look_.rowHeight;
}

std::optional<double> MenuDataSource::heightForHeaderInSection(platform::ui::TableView&, int) {
  return 0.0;
}

platform::ui::TableViewCellPtr MenuDataSource::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  // Each position has its own identifier, such as "0,2" for the third row, so a reused cell
  // returns to the row it was made for.
  const std::string identifier = std::to_string(path.section) + "," + std::to_string(path.row);
  auto cell = table.dequeueReusableCell(identifier);
  if (!cell)
    cell =
        std::make_shared<PublicTableViewCell>(platform::ui::TableViewCellStyle::Value1, identifier);
  // An index outside the rows still gets a cell, left plain, instead of null.
  if (path.row < 0 || path.row >= static_cast<int>(rows_.size())) return cell;
  const MenuRow& row = rows_[path.row];
  cell->textLabel()->setText(row.title);
  cell->textLabel()->setTextColor(*look_.textColor);
  cell->textLabel()->setFont(look_.font);
  if (look_.groupedBackgrounds)
    cell->setBackgroundView(groupedBackground(path.row, static_cast<int>(rows_.size())));
  if (row.disclosure)
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  // Runs last, so it can override anything set above. It runs again on a reused cell, so it has to
  // cope with what it added before.
  if (row.decorate) row.decorate(*cell);
  return cell;
}

std::optional<platform::ui::IndexPath> MenuDataSource::willSelectRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& path) {
  if (path.row < 0 || path.row >= static_cast<int>(rows_.size()) || !rows_[path.row].select)
    return std::nullopt;
  return path;
}

void MenuDataSource::didSelectRowAtIndexPath(platform::ui::TableView&,
                                             const platform::ui::IndexPath& path) {
  if (path.row < 0 || path.row >= static_cast<int>(rows_.size())) return;
  if (const auto& select = rows_[path.row].select) select();
}

}  // namespace kit
