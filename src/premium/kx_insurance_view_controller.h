#pragma once

#include <memory>
#include <vector>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "kit/uiview_class.h"
#include "platform/ui/image.h"
#include "premium/product_group_view.h"
#include "service/records/premium_records.h"

// "险种列表": the products a premium trial can be run for ("5042"), in
// sections by product type that start closed and open and close on a tap
// of their header; a product opens the trial form.
class KXInsuranceViewController : public UINavigationExtends,
                                  public TableObjDelegate,
                                  public ProductGroupDelegate {
 public:
  static constexpr double kHeaderHeight = 44;

  void viewDidLoad() override;
  void addClassView();
  // The caption of a product type code.
  static std::string typeCaption(const Text& code);

  // TableObjDelegate
  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;
  std::optional<platform::ui::ViewPtr> viewForHeaderInSection(platform::ui::TableView& table,
                                                              int section) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  void HttpRequest(UIViewClass& container) override;

  // ProductGroupDelegate
  void onclicksection(int section) override;

  const std::shared_ptr<UIViewClass>& listObj() const { return listObj_; }
  const std::shared_ptr<CbsProductListVO>& responseObj() const { return responseObj_; }
  // The header of a section, once it has been shown.
  std::shared_ptr<ProductGroupView> header(int section) const;

 private:
  std::shared_ptr<CbsProductGroupVO> group(int section) const;
  size_t productCount(int section) const;
  bool isLastSection(int section) const;

  std::shared_ptr<UIViewClass> listObj_;
  std::shared_ptr<CbsProductListVO> responseObj_;
  std::vector<std::shared_ptr<ProductGroupView>> proGouplistview_;
  platform::ui::ImagePtr bg1_, bg2_, bg3_;
  kit::Requests requests_{*this};  // last: it goes first
};
