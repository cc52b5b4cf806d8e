#pragma once

#include <memory>

#include "kit/page_overlay.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/web/web_view.h"
#include "service/data/resouce.h"

// A downloaded document shown in a web view, titled with its file name:
// PDF as its pages (the page renderer the application installs at start);
// Word and PowerPoint files cannot be shown. The overlay "读取中,请稍候"
// shows while the file loads and goes when it has loaded or failed.
class KnowledgeWebViewController : public UINavigationExtends,
                                   public platform::ui::WebViewDelegate {
 public:
  static constexpr const char* kReadingText = "读取中,请稍候";

  const std::shared_ptr<Resouce>& resouce() const { return resouce_; }
  void setResouce(std::shared_ptr<Resouce> resouce) { resouce_ = std::move(resouce); }
  const std::shared_ptr<platform::ui::WebView>& webView() const { return webView_; }

  void viewDidLoad() override;
  void webViewDidStartLoad(platform::ui::WebView& view) override;
  void webViewDidFinishLoad(platform::ui::WebView& view) override;
  void didFailLoadWithError(platform::ui::WebView& view,
                            const platform::ui::WebError& error) override;

 private:
  void hideOverlay();

  std::shared_ptr<Resouce> resouce_;
  std::shared_ptr<platform::ui::WebView> webView_;
  kit::PageOverlay pageOverlay_{*this};
};
