#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/customer_view.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "kit/uiview_class.h"
#include "platform/ui/button.h"
#include "platform/ui/web/web_view.h"

class ProductDetailResponseVO;
class ShareContentResponseVO;
class UserViewResponseVO;
class UserViewRecordVO;

// One product ("产品详情"): three tabs ("产品详情" the detail page in a web
// view, "客户收藏" the agent's customers who keep the product, "客户足迹"
// those who viewed it, page by page) and "推荐给客户", which asks for the
// share text and offers it in the share panel. A customer row opens the
// customer's account detail.
class ProductDetailViewController : public UINavigationExtends,
                                    public CustomerDelegate,
                                    public tableSectionClassDelegate {
 public:
  static constexpr int64_t kDetailTab = 1;
  static constexpr int64_t kFavouritesTab = 2;
  static constexpr int64_t kViewersTab = 3;
  static constexpr double kStripHeight = 47;
  static constexpr double kRowHeight = 45;
  static constexpr double kHeaderHeight = 2;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  const std::string& productId() const { return productId_; }
  void setProductId(std::string id) { productId_ = std::move(id); }

  void OnclickCustomerTag(int64_t tag) override;
  void addClassView();
  void addcollectionView();
  void addfootPrintObjView();
  void addWebView();
  // Sends "5027" for the screen's product (the argument is not used).
  void fetchRecommendInfo(const std::string& unused = {});
  void HttpRequest(UIViewClass& container) override;
  void onclickSharefriend(platform::ui::Control& sender);

  int numberOfSectionsInTableViewWithViewClassObj(platform::ui::TableView& table,
                                                  UIViewClass& container) override;
  int numberOfRowsInSectionClassObj(platform::ui::TableView& table, int section,
                                    UIViewClass& container) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPathClassObj(platform::ui::TableView& table,
                                                               const platform::ui::IndexPath& path,
                                                               UIViewClass& container) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

  int64_t RecordValue() const { return RecordValue_; }
  const std::shared_ptr<platform::ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<CustomerView>& RmObj() const { return RmObj_; }
  const std::shared_ptr<platform::ui::Button>& recommendButton() const { return recommendButton_; }
  const std::shared_ptr<UIViewClass>& collectionObj() const { return collectionObj_; }
  const std::shared_ptr<UIViewClass>& footPrintObj() const { return footPrintObj_; }
  const std::shared_ptr<ProductDetailResponseVO>& detailObj() const { return detailObj_; }

 private:
  std::shared_ptr<UIViewClass> makeList(int64_t tag, const char* emptyText);
  platform::ui::Rect buttonFrame() const;
  void detailArrived(const nlohmann::json& result);
  void detailAnswered();
  void viewersArrived(const nlohmann::json& result);
  void viewersRefused(const nlohmann::json& result);
  void viewersFailed();
  void viewersAnswered();
  void endViewersWork();
  void shareArrived(const nlohmann::json& result);
  // The recommendation as it is copied where nothing can be shared: its
  // text, with the product page's whole address.
  std::string recommendationText(const std::string& text) const;

  std::shared_ptr<platform::ui::WebView> webView_;
  std::shared_ptr<CustomerView> RmObj_;
  std::shared_ptr<ProductDetailResponseVO> detailObj_;
  std::shared_ptr<ShareContentResponseVO> shareContextObj_;
  std::shared_ptr<UserViewResponseVO> userObj_;
  std::shared_ptr<platform::ui::Button> recommendButton_;
  std::shared_ptr<UIViewClass> collectionObj_;
  std::shared_ptr<UIViewClass> footPrintObj_;
  int64_t RecordValue_ = 0;
  std::string productId_;
  kit::Requests requests_{*this};  // last: they go first, cancelling what is out
  // The viewers' pages, which a change of tab ends.
  kit::Requests viewerRequests_{*this};
};
