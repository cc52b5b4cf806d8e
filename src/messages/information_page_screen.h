#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/net_activity.h"
#include "kit/page_overlay.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/web/web_view.h"

// The base of the news and greeting-card pages: the item the list handed
// over, titled as that list, on "#f2f2f2"; a web view of the server's page
// with the overlay "正在获取请稍候" from the start of each load to its finish
// or failure (and when the screen goes first: the load stops and the
// overlay comes down as it disappears, never in its destructor).
class InformationPageScreen : public UINavigationExtends, public platform::ui::WebViewDelegate {
 public:
  static constexpr const char* kLoadingText = "正在获取请稍候";

  const nlohmann::json& resouceDic() const { return resouceDic_; }
  void setResouceDic(nlohmann::json item) { resouceDic_ = std::move(item); }
  const std::string& titleStr() const { return titleStr_; }
  void setTitleStr(std::string title) { titleStr_ = std::move(title); }

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  void webViewDidStartLoad(platform::ui::WebView& view) override;
  void webViewDidFinishLoad(platform::ui::WebView& view) override;
  void didFailLoadWithError(platform::ui::WebView& view,
                            const platform::ui::WebError& error) override;

  const std::shared_ptr<platform::ui::WebView>& webV() const { return webV_; }
  const std::shared_ptr<NetActivity>& pageOverlay() const { return overlay_.overlay(); }

 protected:
  // Adds the web view with the frame (clear, the screen its delegate).
  void addWebView(const platform::ui::Rect& frame);
  void loadPage(const std::string& url);
  // A text member of the item ("" when missing).
  std::string itemText(const char* name) const;

 private:
  void endLoading();

  nlohmann::json resouceDic_ = nlohmann::json::object();
  std::string titleStr_;
  std::shared_ptr<platform::ui::WebView> webV_;
  kit::PageOverlay overlay_{*this};
};
