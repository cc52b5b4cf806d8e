#pragma once

namespace platform::ui {
class TableView;
}  // namespace platform::ui

// How far a table's own content reaches.
namespace kit {

// Where the table's own content ends: its header, sections and footer, what
// content size it has been given beyond them aside.
double tableContentEnd(const platform::ui::TableView& table);
// Whether the table shows any row.
bool tableHasRows(const platform::ui::TableView& table);

}  // namespace kit
