/*
 * Draws a list of customers in lettered sections and lets a row be picked or deleted. The owner
 * fills three containers that must agree: indexArr orders the letters, listDataDic holds the
 * records under each letter, and listDataArr holds them all in one flat list. Row lookups go from
 * section to letter to records, while the flat list decides whether headers and the side index
 * appear. Picks and deletions are reported through RC_delegate; a deletion also updates all three
 * containers before the view is told to drop the row.
 */
#include "customers/revision_customer_table.h"

#include <algorithm>

#include "customers/revision_customer_cell.h"
#include "kit/color_process.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;

// Use this rather than the constructor to get a working table. A weak pointer to the table can be
// made only once a shared_ptr owns it, so the wiring cannot be done in the constructor. The
// pointers are weak because a table holding itself strongly would never be freed.
std::shared_ptr<Revision_CustomerTable> Revision_CustomerTable::make(const Rect& frame) {
  auto table = std::make_shared<Revision_CustomerTable>(frame);
  table->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(table));
  table->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(table));
  return table;
}

Revision_CustomerTable::Revision_CustomerTable(const Rect& frame)
    : TableView(frame, platform::ui::TableViewStyle::Plain) {
  setShowsVerticalScrollIndicator(false);
  setShowsHorizontalScrollIndicator(false);
  setSectionIndexColor(Color_Process::colorWithHexString("#555555"));
  setSectionIndexBackgroundColor(platform::ui::Color::clearColor());
  setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
}

// Returns null for a section out of range or a letter without an entry. The pointer leads into
// listDataDic, so it is good only until that entry is erased or the map is replaced.
const CustomerRecords* Revision_CustomerTable::sectionRecords(int section) const {
  if (section < 0 || section >= static_cast<int>(indexArr.size())) return nullptr;
  auto it = listDataDic.find(indexArr[section]);
  return it == listDataDic.end() ? nullptr : &it->second;
}

std::shared_ptr<Old_Prospective_CuModel> Revision_CustomerTable::recordAt(
    const IndexPath& path) const {
  const auto* records = sectionRecords(path.section);
  if (!records || path.row < 0 || path.row >= static_cast<int>(records->size())) return nullptr;
  return (*records)[path.row];
}

int Revision_CustomerTable::numberOfSectionsInTableView(TableView&) {
  return static_cast<int>(indexArr.size());
}

int Revision_CustomerTable::numberOfRowsInSection(TableView&, int section) {
  const auto* records = sectionRecords(section);
  return records ? static_cast<int>(records->size()) : 0;
}

std::optional<double> Revision_CustomerTable::heightForRowAtIndexPath(TableView&,
                                                                      const IndexPath&) {
  return kRowHeight;
}

// Must follow the same test as viewForHeaderInSection: with no records at all, the height is 0 and
// the view is null.
std::optional<double> Revision_CustomerTable::heightForHeaderInSection(TableView&, int) {
  return listDataArr.empty() ? 0.0 : kHeaderHeight;
}

platform::ui::ViewPtr Revision_CustomerTable::viewForHeaderInSection(TableView&, int section) {
  if (listDataArr.empty()) return nullptr;
  const double width = platform::ui::Screen::main().bounds().width();
  auto header = std::make_shared<platform::ui::View>(Rect(0, 0, width, kHeaderHeight));
  header->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  auto label = std::make_shared<platform::ui::Label>(Rect(10, 0, 200, kHeaderHeight));
  label->setBackgroundColor(platform::ui::Color::clearColor());
  label->setOpaque(false);
  label->setTextColor(Color_Process::colorWithHexString("#878b80"));
  label->setHighlightedTextColor(platform::ui::Color::whiteColor());
  label->setFont(platform::ui::Font::boldSystemFont(14));
  if (section >= 0 && section < static_cast<int>(indexArr.size()))
    label->setText(indexArr[section]);
  header->addSubview(label);
  return header;
}

namespace {

// True for a missing, empty or all-whitespace text. The search works byte by byte; in UTF-8 the
// wide space U+3000 is E3 80 80, and no other valid character consists of those bytes alone, so
// real text is not taken for blank.
bool blank(const std::optional<std::string>& text) {
  return !text || text->find_first_not_of(" \t\r\n\u3000") == std::string::npos;
}

}  // namespace

// A customer without a name (in "#") goes by the mobile, never a blank row.
std::string Revision_CustomerTable::rowTitle(const Old_Prospective_CuModel& record) {
  if (!blank(record.name)) return *record.name;
  // phone is tried before contectTel. The loop goes over pointers, so neither optional is copied.
  for (const auto* mobile : {&record.phone, &record.contectTel})
    if (!blank(*mobile)) return **mobile;
  // With no mobile to fall back on, the name is returned as it is, and a missing one becomes an
  // empty string.
  return record.name.value_or("");
}

platform::ui::TableViewCellPtr Revision_CustomerTable::cellForRowAtIndexPath(
    TableView& table, const IndexPath& path) {
  auto cell =
      std::dynamic_pointer_cast<Revision_CustomerCell>(table.dequeueReusableCell(kReuseIdentifier));
  if (!cell) {
    cell = std::make_shared<Revision_CustomerCell>(kReuseIdentifier);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  }
  const auto* records = sectionRecords(path.section);
  const bool sectionInRange = path.section >= 0 && path.section < static_cast<int>(indexArr.size());
  if (sectionInRange) {
    const int rows = records ? static_cast<int>(records->size()) : 0;
    const bool lastRow = path.row == rows - 1;
    const bool lastSection = path.section == static_cast<int>(indexArr.size()) - 1;
    // The last row of a section passes false unless its section is the last. In a table with a
    // single section, every row passes true.
    cell->addLineImg(!lastRow || lastSection, static_cast<float>(kRowHeight));
  }
  auto record = recordAt(path);
  // Set even when there is no record, so a reused cell does not keep its earlier name.
  cell->fillInfoWith(record ? rowTitle(*record) : std::string());
  return cell;
}

// The limit counts records, not letters: 4 records under 4 letters give no index, while 5 under
// one letter give an index of one.
std::vector<std::string> Revision_CustomerTable::sectionIndexTitlesForTableView(TableView&) {
  if (listDataArr.size() < kIndexMinimumRecords) return {};
  return indexArr;
}

bool Revision_CustomerTable::canEditRowAtIndexPath(TableView&, const IndexPath&) {
  return canDelete;
}

std::optional<std::string> Revision_CustomerTable::titleForDeleteConfirmationButton(
    TableView&, const IndexPath&) {
  return std::string("删除");
}

// The overload with a path reports a pick; the one with a record, called in commitEditingStyle,
// reports a deletion.
void Revision_CustomerTable::didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
  if (auto owner = RC_delegate.lock()) owner->RC_table(*this, path);
}

// Checks the path, tells the owner, removes the record from the containers and only then animates.
// The deletion goes ahead even when there is no owner left to tell.
void Revision_CustomerTable::commitEditingStyle(TableView&,
                                                platform::ui::TableViewCellEditingStyle style,
                                                const IndexPath& path) {
  if (style != platform::ui::TableViewCellEditingStyle::Delete) return;
  if (path.section < 0 || path.section >= static_cast<int>(indexArr.size())) return;
  const std::string letter = indexArr[path.section];
  auto it = listDataDic.find(letter);
  if (letter.empty() || it == listDataDic.end() || it->second.empty()) return;
  if (path.row < 0 || path.row >= static_cast<int>(it->second.size())) return;
  // This shared_ptr keeps the record alive after the erase below and is what the flat list is
  // searched for.
  auto record = it->second[path.row];
  // The owner is called while the record is still in the containers. The iterator is used again
  // afterwards, so its entry must stay in listDataDic during the call.
  if (auto owner = RC_delegate.lock()) owner->RC_table(*this, record);
  it->second.erase(it->second.begin() + path.row);
  // Compares pointers, so another customer with the same name or phone stays.
  listDataArr.erase(std::remove(listDataArr.begin(), listDataArr.end(), record), listDataArr.end());
  if (!it->second.empty()) {
    deleteRowsAtIndexPaths({path}, platform::ui::TableViewRowAnimation::Automatic);
    return;
  }
  // The last record of a letter takes the section with it. With letters A, B, C and one record
  // under B, indexArr becomes A, C and section 1 is deleted. Both containers change first, so the
  // counts the table asks for already match.
  listDataDic.erase(it);
  indexArr.erase(indexArr.begin() + path.section);
  deleteSections({path.section}, platform::ui::TableViewRowAnimation::Left);
}
