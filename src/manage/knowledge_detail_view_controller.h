#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/label.h"
#include "platform/ui/web/web_view.h"

namespace platform::ui {
class ScrollView;
class Control;
}  // namespace platform::ui

// One learning document ("5055"): its title, the release line, the body
// (the server's HTML) and under it "附件下载" with a link per attachment; a
// link hands the attachment to the download manager and shows it. The bar
// button marks the document a favourite or takes the mark away ("5056").
class KnowledgeDetailViewController : public UINavigationExtends,
                                      public platform::ui::WebViewDelegate {
 public:
  static constexpr const char* kLoadingText = "获取中,请稍候";
  static constexpr const char* kSettingText = "设置中,请稍候";
  static constexpr const char* kAttachmentHeading = "附件下载";
  static constexpr double kTitleHeight = 35;
  static constexpr double kLinkPitch = 35;
  // Between the date line and the top of the scrolling body.
  static constexpr double kBodyGap = 6;

  // " <time><name>_<organ> " padded on both sides with as many "——" as
  // half the room left in `width` holds (none when fewer than two fit),
  // measured in the system font of 12 points.
  static std::string releaseLine(const std::string& text, double width);

  const std::string& docsId() const { return docsId_; }
  void setDocsId(std::string docsId) { docsId_ = std::move(docsId); }
  const nlohmann::json& dicObj() const { return dicObj_; }
  const std::shared_ptr<platform::ui::Label>& dateAndName() const { return dateAndName_; }
  const std::shared_ptr<platform::ui::ScrollView>& scrollPanelObj() const {
    return scrollPanelObj_;
  }
  const std::shared_ptr<platform::ui::WebView>& webObj() const { return webObj_; }

  void viewDidLoad() override;
  void HttpRequest();
  void saveResouce(platform::ui::Control& sender);
  void onclickdownAttachment(platform::ui::Control& button);
  void webViewDidFinishLoad(platform::ui::WebView& view) override;

 private:
  void loaded(const nlohmann::json& result);
  void marked(const nlohmann::json& result);
  void setMarkButton(bool marked);
  void updateDicObj();
  void addAttachmentObj();

  std::string docsId_;
  nlohmann::json dicObj_ = nlohmann::json::object();
  std::shared_ptr<platform::ui::Label> dateAndName_;
  std::shared_ptr<platform::ui::ScrollView> scrollPanelObj_;
  std::shared_ptr<platform::ui::WebView> webObj_;
  kit::Requests requests_{*this};  // last: it goes first, cancelling what is out
};
