#pragma once

#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/view.h"

namespace platform::device {
struct ShareContent;
}

// The share panel: fades in at the bottom of the screen over a dimming
// layer and offers WeChat moments (tag 1) and a WeChat friend (tag 2).
// The caller makes it with (0, H - 160, W, 160), fills in what to share and
// calls show(); from then on the key window holds the panel and its dimming
// layer until a dismissal's fade-out (of both together) ends. A target closes the panel,
// hands the share to the sharing SDK and reports its outcome in an alert.
// Without WeChat on the device nothing is shared: the alert says so, and
// what can be pasted into another road (the copied text when the screen
// gives one, else the link, when there is one) is copied to the clipboard
// and the alert says that too.
class ShareView : public platform::ui::View {
 public:
  static constexpr const char* kNoWeChatText = "没有安装微信客户端，无法进行微信分享";
  static constexpr const char* kLinkCopiedText = "，链接已复制";
  static constexpr double kPanelHeight = 160;
  static constexpr double kFadeDuration = 0.35;
  static constexpr int kMomentsTag = 1;
  static constexpr int kFriendTag = 2;

  static std::shared_ptr<ShareView> make(const platform::ui::Rect& frame);
  explicit ShareView(const platform::ui::Rect& frame) : View(frame) {}

  // The title of the shared item.
  void setContent(std::string content) { content_ = std::move(content); }
  // Its text (description).
  void setMessage(std::string message) { message_ = std::move(message); }
  void setShareUrl(std::string shareUrl) { shareUrl_ = std::move(shareUrl); }
  // What goes to the clipboard where nothing can be shared, in place of the
  // link alone (a recommendation's text with its link).
  void setCopiedText(std::string text) { copiedText_ = std::move(text); }
  // "share_heka", "share_zixun" or "share_yongjin" name a picture of the
  // application's resources; any other value is a picture's address.
  void setPictureName(std::string pictureName) { pictureName_ = std::move(pictureName); }
  const std::string& content() const { return content_; }
  const std::string& message() const { return message_; }
  const std::string& shareUrl() const { return shareUrl_; }
  const std::string& pictureName() const { return pictureName_; }
  const std::shared_ptr<platform::ui::Control>& overlayView() const { return overlayView_; }

  void show();
  void dismiss();
  // A target button: closes the panel, then shares to the button's target.
  void onBtn(platform::ui::Control& sender);
  void onCancleBtn();
  // Escape: as the cancel button.
  bool accessibilityPerformEscape() override {
    onCancleBtn();
    return true;
  }

  // What a share carries: text, title, link and the thumbnail resolved.
  platform::device::ShareContent shareContent() const;

 private:
  void build();
  void fadeIn();
  void fadeOut();

  std::string content_;
  std::string message_;
  std::string shareUrl_;
  std::string copiedText_;
  std::string pictureName_;
  std::shared_ptr<platform::ui::Control> overlayView_;
};
