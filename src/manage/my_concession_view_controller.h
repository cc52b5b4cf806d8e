/*
 * Declares the screen that is at once the list's data source, the listener for header taps and the
 * listener for the cells' buttons. The list holds the group data, while the header views kept here
 * hold which groups are open, matched by index. Table callbacks speak in sections, two per group,
 * and headerOfGroup takes the group index, so callers halve the section first.
 */
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "kit/uiview_class.h"
#include "manage/concession_view.h"
#include "manage/my_concession_cell.h"

// "我的佣金" by product group: one collapsible header per group of the
// calculable products; an open header shows one commission row.
class MyConcessionViewController : public UINavigationExtends,
                                   public TableObjDelegate,
                                   public ProductGroupDelegate,
                                   public ConcessionCellButtonDelegate {
 public:
  static constexpr int kListTag = 20;
  // Set on the header inside its holder view; headerOfGroup finds it again by this tag.
  static constexpr int kHeaderTag = 10;
  static constexpr double kHeaderHeight = 44;
  // Height of the odd sections, which only separate the groups.
  static constexpr double kSpacerHeight = 10;

  void viewDidLoad() override;
  void addClassView();

  void HttpRequest(UIViewClass& container) override;
  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {}
  std::optional<platform::ui::ViewPtr> viewForHeaderInSection(platform::ui::TableView& table,
                                                              int section) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;

  void onclicksection(int section) override;
  void onclickConcessionCheckButton(const platform::ui::IndexPath&) override {}

  const std::shared_ptr<UIViewClass>& listObj() const { return listObj_; }
  // The header of group k, once built.
  std::shared_ptr<ConcessionView> headerOfGroup(size_t group) const;

 private:
  // Runs for each page that arrives and adds to the list instead of replacing it.
  void answered(const nlohmann::json& result);

  std::shared_ptr<UIViewClass> listObj_;
  // One holder view per group index, null until the table first asks for that header.
  std::vector<platform::ui::ViewPtr> proGouplistview_;
  // bg1_ is the background of an open header, bg4_ that of a closed one.
  platform::ui::ImagePtr bg1_;
  platform::ui::ImagePtr bg4_;
  kit::Requests requests_{*this};  // last: it goes first, cancelling what is out
};
