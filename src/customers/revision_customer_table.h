#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table_view.h"
#include "service/data/customer_models.h"

class Revision_CustomerTable;

using CustomerRecords = std::vector<std::shared_ptr<Old_Prospective_CuModel>>;
using CustomerSections = std::map<std::string, CustomerRecords>;

// What a customer table tells its owner.
class Revision_CustomerTableDelegate {
 public:
  virtual ~Revision_CustomerTableDelegate() = default;
  virtual void RC_table(Revision_CustomerTable& table, const platform::ui::IndexPath& path) = 0;
  // The agent confirmed "删除" on this record; the row is already gone.
  virtual void RC_table(Revision_CustomerTable& table,
                        const std::shared_ptr<Old_Prospective_CuModel>& record) = 0;
};

// One customer list in lettered sections: rows of 45 points with the name,
// headers of 25 with the letter while the list has records, the side index
// from 5 records, and (canDelete) the swipe "删除". The owner fills
// listDataArr, listDataDic and indexArr and reloads; the table only carries
// the owner's fetch mark needNetFet.
class Revision_CustomerTable : public platform::ui::TableView,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 45;
  static constexpr double kHeaderHeight = 25;
  static constexpr size_t kIndexMinimumRecords = 5;
  static constexpr const char* kReuseIdentifier = "uw4t3tqw";

  // The table as its own data source and delegate.
  static std::shared_ptr<Revision_CustomerTable> make(const platform::ui::Rect& frame);
  explicit Revision_CustomerTable(const platform::ui::Rect& frame);

  CustomerRecords listDataArr;
  CustomerSections listDataDic;
  std::vector<std::string> indexArr;
  bool needNetFet = true;
  bool canDelete = false;
  std::weak_ptr<Revision_CustomerTableDelegate> RC_delegate;

  // The record shown at a path; null outside the data.
  std::shared_ptr<Old_Prospective_CuModel> recordAt(const platform::ui::IndexPath& path) const;
  // What a row shows: the name, or the mobile where the name is blank.
  static std::string rowTitle(const Old_Prospective_CuModel& record);

  using platform::ui::TableView::cellForRowAtIndexPath;
  using platform::ui::TableView::numberOfRowsInSection;
  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::vector<std::string> sectionIndexTitlesForTableView(platform::ui::TableView& table) override;
  bool canEditRowAtIndexPath(platform::ui::TableView& table,
                             const platform::ui::IndexPath& path) override;
  void commitEditingStyle(platform::ui::TableView& table,
                          platform::ui::TableViewCellEditingStyle style,
                          const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  platform::ui::ViewPtr viewForHeaderInSection(platform::ui::TableView& table,
                                               int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;
  std::optional<std::string> titleForDeleteConfirmationButton(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

 private:
  const CustomerRecords* sectionRecords(int section) const;
};
