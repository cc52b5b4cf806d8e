#pragma once

#include <memory>
#include <string>

#include "kit/page_overlay.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/web/web_view.h"

// The questionnaire page ("问卷调查"): the mobile web portal's questionnaire
// list for the signed-in agent in a web view. Each page load shows the
// loading overlay; the back button walks back through the web history
// before it leaves the screen.
class KXQSurveyViewController : public UINavigationExtends, public platform::ui::WebViewDelegate {
 public:
  static constexpr const char* kListPath =
      "/qzt/webaction/other/toQuestionnaireList?appType=02&clientType=01&userId=";

  void viewDidLoad() override;
  // A screen that goes while its page loads stops the load, and its
  // overlay comes down.
  void viewWillDisappear(bool animated) override;
  // The page address for the signed-in agent, loaded into the web view.
  void requestUrl();
  static std::string pageAddress();
  void backController(platform::ui::Control& sender) override;

  bool shouldStartLoadWithRequest(platform::ui::WebView& view,
                                  const platform::ui::URLRequest& request,
                                  platform::ui::WebViewNavigationType type) override;
  void webViewDidStartLoad(platform::ui::WebView& view) override;
  void webViewDidFinishLoad(platform::ui::WebView& view) override;
  void didFailLoadWithError(platform::ui::WebView& view,
                            const platform::ui::WebError& error) override;

  const std::shared_ptr<platform::ui::WebView>& webObj() const { return webObj_; }

 private:
  void hideOverlay();

  std::shared_ptr<platform::ui::WebView> webObj_;
  kit::PageOverlay pageOverlay_{*this};
};
