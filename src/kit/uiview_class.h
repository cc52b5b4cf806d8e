#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "kit/alert_object.h"
#include "kit/kvo_view.h"
#include "kit/list_pages.h"
#include "kit/table_view_class.h"
#include "platform/foundation/observable.h"
#include "platform/ui/table_view.h"

class UIViewClass;

// What a paged list container asks of its screen. Sections, rows, cells and
// selection are always forwarded; the header view, header height and row
// height only when the screen answers (no value: it does not, and the
// container's default holds).
class TableObjDelegate {
 public:
  virtual ~TableObjDelegate() = default;
  virtual int numberOfSectionsInTableView(platform::ui::TableView& table) = 0;
  virtual int numberOfRowsInSection(platform::ui::TableView& table, int section) = 0;
  virtual platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) = 0;
  virtual void didSelectRowAtIndexPath(platform::ui::TableView& table,
                                       const platform::ui::IndexPath& path) = 0;
  // No value: not answered. A value holding no view: answered with none.
  virtual std::optional<platform::ui::ViewPtr> viewForHeaderInSection(
      platform::ui::TableView& /*table*/, int /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<double> heightForHeaderInSection(platform::ui::TableView& /*table*/,
                                                         int /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& /*table*/,
                                                        const platform::ui::IndexPath& /*path*/) {
    return std::nullopt;
  }
  // Asks for the page the container's pageNo names (page 1 first; each
  // load-more raises it by one before asking).
  virtual void HttpRequest(UIViewClass& container) = 0;
};

// A screen that serves several containers from one set of answers takes the
// container along: its containers ask it these three questions instead of
// the plain ones (which they never ask it). Implementing this interface is
// what picks the variants.
class tableSectionClassDelegate : public TableObjDelegate {
 public:
  virtual int numberOfSectionsInTableViewWithViewClassObj(platform::ui::TableView& table,
                                                          UIViewClass& container) = 0;
  virtual int numberOfRowsInSectionClassObj(platform::ui::TableView& table, int section,
                                            UIViewClass& container) = 0;
  virtual platform::ui::TableViewCellPtr cellForRowAtIndexPathClassObj(
      platform::ui::TableView& table, const platform::ui::IndexPath& path,
      UIViewClass& container) = 0;

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return 0; }
  int numberOfRowsInSection(platform::ui::TableView&, int) override { return 0; }
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(platform::ui::TableView&,
                                                       const platform::ui::IndexPath&) override {
    return nullptr;
  }
};

// The paged list container: a table with a pull-up load-more footer whose
// questions go to the screen (its delegate), the accumulated rows, the page
// number (1 at first, raised by one before each load-more request), and an
// empty-state view that takes the table's place while the list is empty.
//
// The calling order of a list screen:
//   auto list = UIViewClass::make(frame);
//   list->setPageSize(...);                                  // optional
//   list->addTableClass(list->bounds(), style);              // then style tableClass()->tableObj()
//   list->addObjAlertobjView(AlertObject::showlabelContext("没有此类信息"));
//   list->setDelegate(screen); view->addSubview(list);
//   screen->HttpRequest(*list);                              // page 1
// In HttpRequest: put pageNo into the body as "pageNo" (the overlay only
// while oneRequest()); on an answer append its rows to ObjectArray(), set
// the page size, apply one footer rule, then take the rows into
// tableClass()->tableObj(): appendRows for a page added to the list (only
// its rows are measured), reloadData when the rows were replaced;
// after every answer or failure call setIsShow (any value).
//
// A list whose rows can be deleted gives each row's id (setRowId) and takes
// its pages with appendPage; after taking deleted rows out of ObjectArray it
// calls rowsRemoved. The server moves later rows up into the gap: the next
// load-more asks again from the page the deletion touched, and the rows it
// brings that the list already shows are left out, so that no row is
// skipped or shown twice. A page with no rows ends every list.
class UIViewClass : public KVOView,
                    public ReqeustTableDelegate,
                    public platform::ui::TableViewDataSource,
                    public platform::ui::TableViewDelegate {
 public:
  static constexpr double kDefaultRowHeight = 70;
  static constexpr double kDefaultHeaderHeight = 10;
  static constexpr double kFooterHeight = 0.1;
  static constexpr const char* kNoDataImageName = "newnodata.png";
  // The text look's colour.
  static platform::ui::Color emptyTextColor() { return platform::ui::Color::rgb(128, 132, 118); }

  // initWithFrame: page 1, oneRequest on, a clear background.
  static std::shared_ptr<UIViewClass> make(const platform::ui::Rect& frame);

  // Makes the table holder with that frame and style, the container as the
  // table's delegate and data source, and adds it; a further call replaces
  // tableClass (the earlier one stays a subview).
  std::shared_ptr<TableViewClass> addTableClass(
      const platform::ui::Rect& frame,
      platform::ui::TableViewStyle style = platform::ui::TableViewStyle::Grouped);
  // Builds the empty-state view from the description and puts it behind
  // everything else in the container (a description of neither look builds
  // none).
  void addObjAlertobjView(const std::shared_ptr<AlertObject>& description);

  // ---- Footer rules, applied by the screen after each answer (counts are
  // of ObjectArray with the answer's rows added). When the rule holds the
  // load-more footer goes for good: no later load-more for this container.
  // The page size is above the total, or the rows have reached the total.
  void isRemove(int64_t total);
  // No rows at all, or exactly `total` rows (`page` is not looked at).
  void isRemoveloadMoreView(const nlohmann::json& page, int64_t total);
  // The page just answered brought 9 rows or fewer: on the first page the
  // list's rows, on a later one the rows it added (no rows added: an empty
  // page after the last). A list that replaces its rows with each page is
  // judged by the rows it now holds.
  void isRemoveloadMoreViewCancelDelegate();
  // Always (lists that are not paged).
  void removeloadMoreViewcancelDelegate();
  // Whether the load-more footer is still there.
  bool hasLoadMoreFooter() const;

  // ---- Lists that delete
  // The id of a row object of ObjectArray.
  using RowId = std::function<std::string(const std::any&)>;
  void setRowId(RowId rowId) { rowId_ = std::move(rowId); }
  // An answered page's rows, in the server's order: appended, save those
  // the list already shows (by id, when the list gives ids); the number
  // appended. The footer rules then judge the page by its own rows.
  size_t appendPage(std::vector<std::any> rows);
  // The screen has taken rows out of ObjectArray that the server no longer
  // holds: the next load-more asks for the page holding the first row not
  // shown. A list emptied so, with more to come, asks for it at once.
  void rowsRemoved();

  // Every assignment, whatever the value, is the screen's signal that an
  // answer (or a failure) has been handled: the table shows while there are
  // rows and the empty-state view while there are none, and oneRequest
  // turns off.
  bool isShow() const { return isShow_.get(); }
  void setIsShow(bool value) { isShow_.set(value); }

  // The page last asked for was ended before its answer came (the tab
  // showing the list was left): the next load-more asks for it again. True
  // when the list holds no rows, its first page never having come: the
  // screen drops the list and asks for that page anew when it shows again.
  bool pageEnded();

  // ---- ReqeustTableDelegate
  // Asks the screen for the page pageNo names; nothing without a screen.
  void HttpRequest() override;
  int64_t pageNo() const override { return pages_.page(); }
  void setPageNo(int64_t pageNo) override { pages_.setPage(pageNo); }

  std::shared_ptr<TableObjDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TableObjDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<TableViewClass>& tableClass() const { return tableClass_; }
  const std::shared_ptr<AlertObject>& Alertobj() const { return alertobj_; }
  void setAlertobj(std::shared_ptr<AlertObject> obj) { alertobj_ = std::move(obj); }
  // An extra view shown while the list has rows and hidden while it is
  // empty.
  const platform::ui::ViewPtr& addViewClass() const { return addViewClass_; }
  void setAddViewClass(platform::ui::ViewPtr view) { addViewClass_ = std::move(view); }
  const platform::ui::ViewPtr& showView() const { return showView_; }

  // ---- The table's questions
  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  std::optional<double> heightForFooterInSection(platform::ui::TableView& table,
                                                 int section) override;
  platform::ui::ViewPtr viewForHeaderInSection(platform::ui::TableView& table,
                                               int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

  explicit UIViewClass(const platform::ui::Rect& frame);
  ~UIViewClass() override;

 private:
  void initalizeObj();
  void removeLoadMoreFooter();
  // Takes the footer off when the list has ended by that rule.
  void endIf(list_pages::EndRule rule, int64_t total = 0);
  // The rows of the page last answered: what appendPage took, else the
  // rows added since it was asked for (the list's rows on a first page or
  // a list that replaced its rows).
  int64_t answeredPageRows() const;
  // The server's page size: the list's, else the longest page it has sent.
  int64_t knownPageSize() const;
  // The ids of the rows held, when they may have changed behind appendPage.
  void recountShown();
  // The swap on every isShow assignment.
  void isShowChanged();
  platform::ui::ViewPtr buildEmptyState(const AlertObject& description) const;
  std::shared_ptr<tableSectionClassDelegate> variantDelegate() const;

  platform::Observable<bool> isShow_;
  platform::Observable<bool>::ObserverId isShowObserver_ = 0;
  std::weak_ptr<TableObjDelegate> delegate_;
  std::shared_ptr<AlertObject> alertobj_;
  std::shared_ptr<TableViewClass> tableClass_;
  list_pages::Cursor pages_;
  // The rows held when the latest load-more asked for its page.
  size_t rowsAsked_ = 0;
  // The rows of the page appendPage took last (none: the screen appends).
  std::optional<int64_t> pageRows_;
  int64_t longestPage_ = 0;
  RowId rowId_;
  list_pages::ShownRows shown_;
  platform::ui::ViewPtr addViewClass_;
  platform::ui::ViewPtr showView_;
};
