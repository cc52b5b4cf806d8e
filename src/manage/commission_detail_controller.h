#pragma once

#include <memory>
#include <string>

#include "kit/ui_navigation_extends.h"
#include "platform/ui/web/web_view.h"

// The older monthly commission page in a plain web view, loaded again at
// every appearance, without an overlay. A load that fails leaves the
// screen's failure state in the page's place, kPageFailedText and "点击重试",
// which loads the page again; a page that comes takes it away.
class CommissionDetailController : public UINavigationExtends,
                                   public platform::ui::WebViewDelegate {
 public:
  static constexpr const char* kPageFailedText = "网络异常";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Set by the opener before the push.
  void setDetailUrl(std::string url) { detailUrl_ = std::move(url); }
  const std::string& detailUrl() const { return detailUrl_; }
  void fillDetailInfo(const std::string& url);

  void webViewDidFinishLoad(platform::ui::WebView& view) override;
  void didFailLoadWithError(platform::ui::WebView& view,
                            const platform::ui::WebError& error) override;

  const std::shared_ptr<platform::ui::WebView>& detailWeb() const { return detailWeb_; }

 private:
  std::string detailUrl_;
  std::shared_ptr<platform::ui::WebView> detailWeb_;
};
