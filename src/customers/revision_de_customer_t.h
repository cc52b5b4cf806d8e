#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/father_cell.h"
#include "kit/qrn_button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

class Revision_DecustomerCell;

// Told when the purchased-policies row is tapped.
class Revision_DeCustomerTDelegate {
 public:
  virtual ~Revision_DeCustomerTDelegate() = default;
  virtual void didRevision_DeCustomerTCellSelected(Revision_DecustomerCell& cell) = 0;
};

// One row of the customer detail: basic rows in two lines (the label over
// the value, with text, call and mail buttons), detail rows in one line (the
// value on the right, or the arrow of the purchased policies).
class Revision_DecustomerCell : public FatherCell {
 public:
  static constexpr int64_t kValueTag = 101;
  static constexpr int kTextTag = 1;
  static constexpr int kCallTag = 2;
  static constexpr int kMailTag = 3;

  using FatherCell::FatherCell;

  void fillInfoWith(const std::optional<std::string>& label,
                    const std::optional<std::string>& value, float cellHeigh, bool isBaisc);
  // Opens the button's address through the application (nothing when the
  // button carries no value or no dialable characters).
  void unicomOutSide(platform::ui::Control& sender);

  bool needShowBuys() const { return needShowBuys_; }
  const std::shared_ptr<platform::ui::Label>& cellKeyL() const { return cellKeyL_; }
  const std::shared_ptr<platform::ui::Label>& cellValueL() const { return cellValueL_; }
  const std::vector<std::shared_ptr<QRN_Button>>& contactButtons() const { return buttons_; }

 private:
  void addContactButton(int tag, const char* image, double centreX, float cellHeigh,
                        const std::string& value);

  std::shared_ptr<platform::ui::Label> cellKeyL_;
  std::shared_ptr<platform::ui::Label> cellValueL_;
  std::shared_ptr<platform::ui::ImageView> arrorwImgV_;
  std::vector<std::shared_ptr<QRN_Button>> buttons_;
  bool needShowBuys_ = false;
};

// The customer detail's two tables: the basic rows (with the name and
// "女士" or "先生" as header) and the detail rows. Rows 50 high.
class Revision_DeCustomerT : public platform::ui::TableView,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 50;
  using Row = std::pair<std::string, std::string>;  // label, value

  static std::shared_ptr<Revision_DeCustomerT> make(const platform::ui::Rect& frame, bool isBasic);
  using platform::ui::TableView::TableView;

  std::vector<Row> listDataArr;
  bool isBasic = false;
  std::optional<std::string> customer_Name;
  std::optional<std::string> customer_Gender;
  std::weak_ptr<Revision_DeCustomerTDelegate> deCustomerT_Delegate;

  // The label's text width on one line in its font.
  static double needWidthFor(const platform::ui::Label& label);

  using platform::ui::TableView::cellForRowAtIndexPath;
  using platform::ui::TableView::numberOfRowsInSection;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  platform::ui::ViewPtr viewForHeaderInSection(platform::ui::TableView& table,
                                               int section) override;
  // Only a row that shows purchases opens them; the others refuse the tap.
  std::optional<platform::ui::IndexPath> willSelectRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

 private:
  bool hasHeader() const { return isBasic && customer_Name && !customer_Name->empty(); }
};
