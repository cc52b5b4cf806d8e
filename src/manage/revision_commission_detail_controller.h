#pragma once

#include <memory>
#include <string>

#include "kit/net_activity.h"
#include "kit/page_overlay.h"
#include "kit/ui_navigation_extends.h"
#include "manage/commission_list_model.h"
#include "platform/ui/button.h"
#include "platform/ui/web/web_view.h"

// One payout month's commission detail: the agent server's page in a web
// view, and a button that shares the page's link. While a page loads, the
// overlay "获取中，请稍候" lies over the window; it goes when the load ends or
// fails, and when the screen leaves first (the load stops then too). A load
// that fails (no answer within its time limit, the network) leaves the
// screen's failure state, kPageFailedText and "点击重试", which loads the page
// again; a page that comes takes it away.
class Revision_CommissionDetailController : public UINavigationExtends,
                                            public platform::ui::WebViewDelegate {
 public:
  static constexpr const char* kPageFailedText = "网络异常";

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  // The payout whose month is shown; set by the opener before the push.
  void setDataModel(CommissionListModel model) { dataModel_ = std::move(model); }
  const CommissionListModel& dataModel() const { return dataModel_; }

  std::shared_ptr<platform::ui::Button> shareButton();
  // The page's address, built anew at every call.
  std::string returnShareUrlS() const;
  void toShare(platform::ui::Control& sender);

  void webViewDidStartLoad(platform::ui::WebView& view) override;
  void webViewDidFinishLoad(platform::ui::WebView& view) override;
  void didFailLoadWithError(platform::ui::WebView& view,
                            const platform::ui::WebError& error) override;

  const std::shared_ptr<platform::ui::WebView>& commissDetaWeb() const { return commissDetaWeb_; }
  // The latest load's overlay (null before the first load).
  const std::shared_ptr<NetActivity>& webNetTip() const { return webNetTip_.overlay(); }

 private:
  void loadPage();
  void endLoading();

  CommissionListModel dataModel_;
  std::shared_ptr<platform::ui::WebView> commissDetaWeb_;
  kit::PageOverlay webNetTip_{*this};
};
