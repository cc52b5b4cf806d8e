#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view_cell.h"

namespace platform::ui {

class Button;
class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
// How inserted and deleted rows would move; the stand-in changes them at
// once.
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

// Where a table's rows come from. Every operation but the row count and the
// cell is optional; an operation that returns no value leaves the table's
// own default.
class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSectionsInTableView(TableView& /*table*/) { return 1; }
  virtual int numberOfRowsInSection(TableView& table, int section) = 0;
  // A cell for a row about to show (made, or taken with
  // dequeueReusableCell). A null cell shows as an empty row.
  virtual TableViewCellPtr cellForRowAtIndexPath(TableView& table, const IndexPath& path) = 0;
  virtual std::optional<std::string> titleForHeaderInSection(TableView& /*table*/,
                                                             int /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<std::string> titleForFooterInSection(TableView& /*table*/,
                                                             int /*section*/) {
    return std::nullopt;
  }
  // The side index (empty: none).
  virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView& /*table*/) {
    return {};
  }
  // The section an index title leads to; no value: the title's position.
  virtual std::optional<int> sectionForSectionIndexTitle(TableView& /*table*/,
                                                         const std::string& /*title*/,
                                                         int /*index*/) {
    return std::nullopt;
  }
  // Whether a swipe offers to delete the row.
  virtual bool canEditRowAtIndexPath(TableView& /*table*/, const IndexPath& /*path*/) {
    return false;
  }
  // The person confirmed the edit (the delete button of a swiped row).
  virtual void commitEditingStyle(TableView& /*table*/, TableViewCellEditingStyle /*style*/,
                                  const IndexPath& /*path*/) {}
};

// What a table asks and tells besides its rows; it is also the table's
// scroll delegate. Every operation is optional.
class TableViewDelegate : public ScrollViewDelegate {
 public:
  virtual std::optional<double> heightForRowAtIndexPath(TableView& /*table*/,
                                                        const IndexPath& /*path*/) {
    return std::nullopt;
  }
  virtual std::optional<double> heightForHeaderInSection(TableView& /*table*/, int /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<double> heightForFooterInSection(TableView& /*table*/, int /*section*/) {
    return std::nullopt;
  }
  virtual ViewPtr viewForHeaderInSection(TableView& /*table*/, int /*section*/) { return nullptr; }
  virtual ViewPtr viewForFooterInSection(TableView& /*table*/, int /*section*/) { return nullptr; }
  virtual void willDisplayCell(TableView& /*table*/, TableViewCell& /*cell*/,
                               const IndexPath& /*path*/) {}
  virtual void didEndDisplayingCell(TableView& /*table*/, TableViewCell& /*cell*/,
                                    const IndexPath& /*path*/) {}
  virtual void willDisplayHeaderView(TableView& /*table*/, View& /*view*/, int /*section*/) {}
  virtual void willDisplayFooterView(TableView& /*table*/, View& /*view*/, int /*section*/) {}
  virtual void didEndDisplayingHeaderView(TableView& /*table*/, View& /*view*/, int /*section*/) {}
  virtual void didEndDisplayingFooterView(TableView& /*table*/, View& /*view*/, int /*section*/) {}
  // The row to select instead (usually the same); no value refuses.
  virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView& /*table*/,
                                                            const IndexPath& path) {
    return path;
  }
  virtual void didSelectRowAtIndexPath(TableView& /*table*/, const IndexPath& /*path*/) {}
  virtual std::optional<IndexPath> willDeselectRowAtIndexPath(TableView& /*table*/,
                                                              const IndexPath& path) {
    return path;
  }
  virtual void didDeselectRowAtIndexPath(TableView& /*table*/, const IndexPath& /*path*/) {}
  virtual std::optional<TableViewCellEditingStyle> editingStyleForRowAtIndexPath(
      TableView& /*table*/, const IndexPath& /*path*/) {
    return std::nullopt;  // delete
  }
  virtual std::optional<std::string> titleForDeleteConfirmationButton(TableView& /*table*/,
                                                                      const IndexPath& /*path*/) {
    return std::nullopt;  // kDeleteTitle
  }
  virtual std::optional<int> indentationLevelForRowAtIndexPath(TableView& /*table*/,
                                                               const IndexPath& /*path*/) {
    return std::nullopt;
  }
  virtual void accessoryButtonTappedForRowWithIndexPath(TableView& /*table*/,
                                                        const IndexPath& /*path*/) {}
};

// A scroll view of rows in sections. reloadData asks the data source and the
// delegate for the counts and heights at once and sets the content size;
// cells are asked for in the layout pass, only for rows that show, and are
// taken off (kept for reuse under their identifier) when they scroll out of
// sight: a row off screen has no cell, and scrolling back asks the data
// source again. A plain table's section headers stay at the top while
// their section scrolls under them; a grouped table puts gaps between its
// sections. A section's header is as high as the delegate says; without an
// answer a plain table gives sections with a title sectionHeaderHeight and
// the others none, a grouped one sectionHeaderHeight plus room for the
// title (footers alike). A tap selects a row (willSelect, then didSelect);
// a drag cancels the tap. A swipe to the left on a row the data source lets edit
// shows a delete button; tapping it commits the deletion.
class TableView : public ScrollView {
 public:
  static constexpr double kSectionIndexWidth = 15;
  static constexpr double kSwipeDistance = 20;
  // The swipe button's title in the device's language (simplified Chinese).
  static inline const std::string kDeleteTitle = "删除";

  explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
  ~TableView() override;

  TableViewStyle style() const { return style_; }

  // Neither is owned; a table may be its own (sharedAs<TableView>()); such a
  // subclass brings in both cellForRowAtIndexPath (the table's question and
  // the data source's answer) with using-declarations.
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  virtual void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
  std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
  // Also the scroll delegate.
  virtual void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

  // ---- Rows (every change of the rows but an append comes down to
  // reloadData, which a subclass may extend; both end in rowsTakenIn).
  virtual void reloadData();
  void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation);
  // Rows inserted exactly at the ends of their sections (a page appended to
  // a list) are taken in as by appendRows; any other insertion reloads.
  void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  // Takes in rows the data source has added at the ends of its sections
  // since the rows were last taken in: only the new rows are measured, the
  // rows before them keep their heights, places, cells and selection, and
  // sections below move down. Where the number of sections changed or a
  // section has fewer rows than before, it reloads instead. The rows before
  // must show what they showed (their heights are not asked again).
  void appendRows();
  void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void insertSections(const std::vector<int>& sections, TableViewRowAnimation animation);
  void deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation);
  // Changes between the two are taken in together at endUpdates.
  void beginUpdates();
  void endUpdates();
  // The counts as of the last reload.
  int numberOfSections() const;
  int numberOfRowsInSection(int section) const;

  // ---- Cells
  // A waiting cell of that identifier, else one made by the factory
  // registered for it, else null. At most kMinimumWaitingCells, or twice as
  // many cells as have shown at once, wait; beyond that the cell that has
  // waited longest is let go.
  static constexpr size_t kMinimumWaitingCells = 64;
  TableViewCellPtr dequeueReusableCell(const std::string& identifier);
  // How many cells wait for reuse now.
  size_t waitingCellCount() const { return waiting_.size(); }
  void registerCellFactory(const std::string& identifier, std::function<TableViewCellPtr()> make);
  // The cell showing the row (after any pending layout); null when the row
  // is off screen.
  TableViewCellPtr cellForRowAtIndexPath(const IndexPath& path);
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
  std::vector<TableViewCellPtr> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleRows();
  ViewPtr headerViewForSection(int section);
  ViewPtr footerViewForSection(int section);

  // ---- Geometry (content coordinates)
  Rect rectForSection(int section) const;
  Rect rectForHeaderInSection(int section) const;
  Rect rectForFooterInSection(int section) const;
  Rect rectForRowAtIndexPath(const IndexPath& path) const;
  std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
  std::vector<IndexPath> indexPathsForRowsInRect(const Rect& rect) const;
  void scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position,
                              bool animated);

  // ---- Selection
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  // The row the desktop's Up and Down keys mark in a list pop-up (see
  // host_navigation.h): tinted as a selection is, whatever its cell shows
  // for one, and scrolled into sight. None at first and after a reload.
  std::optional<IndexPath> keyRow() const { return keyRow_; }
  void setKeyRow(std::optional<IndexPath> path);
  // Programmatic: the delegate is not told.
  void selectRowAtIndexPath(const std::optional<IndexPath>& path, bool animated,
                            TableViewScrollPosition position);
  void deselectRowAtIndexPath(const IndexPath& path, bool animated);
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }

  // ---- Editing
  // The row whose delete button shows, if any.
  std::optional<IndexPath> rowShowingDeleteConfirmation() const { return swiped_; }
  const std::shared_ptr<Button>& deleteConfirmationButton() const { return deleteButton_; }
  bool isEditing() const { return editing_; }
  void setEditing(bool editing, bool animated = false);

  // ---- Look
  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height) { rowHeight_ = height; }
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double height) { sectionHeaderHeight_ = height; }
  double sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(double height) { sectionFooterHeight_ = height; }
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle style);
  Color separatorColor() const { return separatorColor_; }
  void setSeparatorColor(const Color& color);
  EdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(const EdgeInsets& inset);
  const ViewPtr& backgroundView() const { return backgroundView_; }
  void setBackgroundView(ViewPtr view);
  // Above the first section and below the last; each keeps its height.
  const ViewPtr& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(ViewPtr view);
  const ViewPtr& tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(ViewPtr view);
  Color sectionIndexColor() const { return sectionIndexColor_; }
  void setSectionIndexColor(const Color& color);
  Color sectionIndexBackgroundColor() const { return sectionIndexBackgroundColor_; }
  void setSectionIndexBackgroundColor(const Color& color);
  // The side index shows only with at least this many rows.
  int sectionIndexMinimumDisplayRowCount() const { return sectionIndexMinimumRows_; }
  void setSectionIndexMinimumDisplayRowCount(int rows) { sectionIndexMinimumRows_ = rows; }
  // The titles of the side index showing now (empty when none shows).
  std::vector<std::string> sectionIndexTitles() const;
  // What a tap on the index title at `index` does: scrolls its section to
  // the top.
  void jumpToSectionIndex(int index);

  void layoutSubviews() override;
  void touchesBegan(const TouchList& touches, const Event& event) override;
  void touchesEnded(const TouchList& touches, const Event& event) override;
  void touchesCancelled(const TouchList& touches, const Event& event) override;

 protected:
  bool shouldBeginDragging(Point translation) override;
  // The rows were taken in again (a reload or an append) and the content
  // size may have changed; nothing in the table itself.
  virtual void rowsTakenIn() {}

 private:
  class SectionIndex;
  struct Section {
    double top = 0;
    double headerHeight = 0;
    double footerHeight = 0;
    std::vector<double> rowTops;
    std::vector<double> rowHeights;
    std::optional<std::string> headerTitle;
    std::optional<std::string> footerTitle;
    double rowsEnd() const;
    double bottom() const { return rowsEnd() + footerHeight; }
  };

  void computeGeometry();
  // Measures rows [from, to) of section s, placed from y on; y ends below them.
  void measureRows(Section& section, int s, int from, int to, double& y);
  // The append of appendRows; false (nothing changed) when it is not one.
  bool takeInAppendedRows();
  void takeInChanges();
  void dropVisibleContent();
  void enqueue(const TableViewCellPtr& cell);
  void tileCells(const Rect& visible);
  void tileSectionViews(const Rect& visible);
  ViewPtr makeTitleView(const std::string& title, bool header) const;
  void placeSectionIndex();
  void selectFromTouch(const IndexPath& path);
  void showDeleteConfirmation(const IndexPath& path);
  void hideDeleteConfirmation();
  void deleteTapped();
  bool validPath(const IndexPath& path) const;

  TableViewStyle style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> tableDelegate_;
  double rowHeight_ = TableViewCell::kDefaultHeight;
  double sectionHeaderHeight_;
  double sectionFooterHeight_;
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  Color separatorColor_ = Color::rgb(200, 199, 204);
  EdgeInsets separatorInset_{0, 15, 0, 0};
  ViewPtr backgroundView_;
  ViewPtr tableHeaderView_;
  ViewPtr tableFooterView_;
  Color sectionIndexColor_ = Color::rgb(0, 122, 255);
  Color sectionIndexBackgroundColor_ = Color::clearColor();
  int sectionIndexMinimumRows_ = 0;
  bool allowsSelection_ = true;
  bool editing_ = false;

  bool loaded_ = false;
  int updateDepth_ = 0;
  bool updatesPending_ = false;
  std::vector<Section> sections_;
  std::vector<std::string> indexTitles_;
  std::map<IndexPath, TableViewCellPtr> visible_;
  std::map<int, ViewPtr> headers_;
  std::map<int, ViewPtr> footers_;
  // Cells waiting for reuse, oldest first, and by identifier (oldest first).
  // Only so many wait: where every row has an identifier of its own, the
  // cells of rows long scrolled away are let go instead of piling up.
  struct WaitingCell {
    std::string identifier;
    TableViewCellPtr cell;
  };
  using WaitingList = std::list<WaitingCell>;
  WaitingList waiting_;
  std::map<std::string, std::vector<WaitingList::iterator>> reuse_;
  size_t mostVisible_ = 0;
  std::map<std::string, std::function<TableViewCellPtr()>> factories_;
  std::optional<IndexPath> selected_;
  std::optional<IndexPath> pressed_;
  std::optional<IndexPath> swiped_;
  bool swallowTouch_ = false;
  std::shared_ptr<Button> deleteButton_;
  std::shared_ptr<SectionIndex> indexView_;
  std::optional<IndexPath> keyRow_;
  ViewPtr keyMark_;  // over the key row while there is one
};

using TableViewPtr = std::shared_ptr<TableView>;

}  // namespace platform::ui
