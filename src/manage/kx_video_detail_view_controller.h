#pragma once

#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web/web_view.h"

// "影像详情": a small browser for a video's page, with back, forward and
// reload below it and a close item instead of the back button. Only web
// addresses (http and https) are loaded; anything else leaves the page
// empty.
class KXVideoDetailViewController : public platform::ui::ViewController,
                                    public platform::ui::WebViewDelegate {
 public:
  static constexpr double kBarHeight = 44;

  void viewDidLoad() override;

  // Set by the opener before the view loads.
  const std::string& urlAddress() const { return urlAddress_; }
  void setUrlAddress(std::string address) { urlAddress_ = std::move(address); }
  static bool isWebAddress(const std::string& address);

  void addPanel();
  void onclickBack();
  void onclickGo();
  void onclickRefresh();
  void closeView(platform::ui::Control& sender);
  // Escape: as the close item (the back button's place is empty).
  bool accessibilityPerformEscape() override;

  const std::shared_ptr<platform::ui::WebView>& webObj() const { return webObj_; }
  const std::shared_ptr<platform::ui::Button>& backButton() const { return backButton_; }
  const std::shared_ptr<platform::ui::Button>& goButton() const { return goButton_; }
  const std::shared_ptr<platform::ui::Button>& refreshButton() const { return refreshButton_; }

 private:
  std::string urlAddress_;
  std::shared_ptr<platform::ui::WebView> webObj_;
  std::shared_ptr<platform::ui::Button> backButton_;
  std::shared_ptr<platform::ui::Button> goButton_;
  std::shared_ptr<platform::ui::Button> refreshButton_;
};
