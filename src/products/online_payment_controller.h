#pragma once

#include <memory>
#include <string>

#include "kit/net_activity.h"
#include "kit/page_overlay.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/web/web_view.h"

// "在线支付": the agent server's payment page of a gift-card order. Each page
// load lays the overlay "获取中,请稍候" over the window, taken down when the
// load ends or fails, and at once with the screen when it leaves before that.
class OnlinePaymentController : public UINavigationExtends, public platform::ui::WebViewDelegate {
 public:
  void setPayUrlString(std::string url) { payUrlString_ = std::move(url); }
  const std::string& payUrlString() const { return payUrlString_; }

  void viewDidLoad() override;
  void loadData();

  void webViewDidStartLoad(platform::ui::WebView& view) override;
  void webViewDidFinishLoad(platform::ui::WebView& view) override;
  void didFailLoadWithError(platform::ui::WebView& view,
                            const platform::ui::WebError& error) override;

  const std::shared_ptr<platform::ui::WebView>& payWebView() const { return payWebView_; }
  // The overlay of the page now loading (null between loads).
  std::shared_ptr<NetActivity> loadingTip() const {
    return pageOverlay_.showing() ? pageOverlay_.overlay() : nullptr;
  }

 private:
  void showTip();
  void hideTip();

  std::string payUrlString_;
  std::shared_ptr<platform::ui::WebView> payWebView_;
  kit::PageOverlay pageOverlay_{*this};
};
