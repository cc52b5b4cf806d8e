/*
 * Shows a share panel over a dimmed window and sends the chosen share to WeChat. make() builds the
 * panel and its separate dimming overlay, and show() puts both in the key window and fades them
 * in. A target button, the cancel button or a tap on the overlay all end in the same fade-out,
 * which takes both views away. A target button then also shares the content, or copies a link when
 * WeChat is not installed. The overlay is a sibling of the panel, not its child, so both must be
 * added, faded and removed together.
 */
#include "kit/share_view.h"

#include <array>
#include <cstdio>

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "platform/device/share_service.h"
#include "platform/foundation/app_paths.h"
#include "platform/ui/application.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

using platform::device::SharePlatform;
using platform::device::ShareResult;
using platform::device::ShareService;
using platform::device::ShareState;
using platform::ui::Button;
using platform::ui::Color;
using platform::ui::Control;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::View;

namespace {

// The thumbnails that are pictures of the application's own resources.
constexpr std::array<const char*, 3> kResourceThumbnails = {"share_heka", "share_zixun",
                                                            "share_yongjin"};

// A plain function without the panel, so the outcome can be reported after the panel has gone.
// States other than success and failure show nothing.
void reportShare(const ShareResult& result) {
  if (result.state == ShareState::Success) {
    kit::showAlert("分享成功");
  } else if (result.state == ShareState::Fail) {
    // A 64-bit code needs at most 20 characters and the terminator, well within 64.
    char text[64];
    std::snprintf(text, sizeof text, "%ld", result.code);
    kit::showAlert("分享失败,错误码:" + std::string(text) + ",错误描述:" + result.message);
  }
}

}  // namespace

std::shared_ptr<ShareView> ShareView::make(const Rect& frame) {
  auto panel = std::make_shared<ShareView>(frame);
  // Building is a step after construction because sharedAs() needs the object to be held by a
  // shared_ptr already, which is not yet so inside a constructor.
  panel->build();
  return panel;
}

void ShareView::build() {
  const Rect screen = platform::ui::Screen::main().bounds();
  const double W = screen.width();

  overlayView_ = std::make_shared<Control>(screen);
  overlayView_->setBackgroundColor(Color{0.16, 0.17, 0.21, 0.5});
  overlayView_->addTarget(sharedAs<ShareView>(), &ShareView::dismiss,
                          platform::ui::kControlEventTouchUpInside);

  auto contentView = std::make_shared<View>(Rect(0, 0, W, kPanelHeight));
  contentView->setBackgroundColor(Color_Process::colorWithHexString("eaeaea"));
  addSubview(contentView);

  auto heading = std::make_shared<Label>(Rect(15, 15, 100, 15));
  heading->setText("分享到");
  heading->setTextColor(Color_Process::colorWithHexString("6d6d6d"));
  heading->setBackgroundColor(Color::clearColor());
  heading->setFont(Font::systemFont(12));
  contentView->addSubview(heading);

  const std::array<const char*, 2> icons = {"homePage_pengyouquan.png",
                                            "homePage_weixinhaoyou.png"};
  for (size_t i = 0; i < icons.size(); ++i) {
    // Buttons 47 wide at a pitch of 57 leave a gap of 10: the first stands at x 15, the second at
    // 72.
    auto target = std::make_shared<Button>(Rect(15 + 57.0 * i, 40, 47, 65));
    // Tags follow the order of the icons, 1 then 2, and onBtn picks the platform by tag alone;
    // reordering the icons means changing the tags with them.
    target->setTag(static_cast<int64_t>(i) + 1);
    target->setBackgroundImage(platform::ui::Image::named(icons[i]));
    target->addTarget(sharedAs<ShareView>(), &ShareView::onBtn,
                      platform::ui::kControlEventTouchUpInside);
    contentView->addSubview(target);
  }

  auto cancel = std::make_shared<Button>(Rect(0, 116, W, 44));
  cancel->setTitle("取消");
  cancel->setTitleColor(Color_Process::colorWithHexString("666666"));
  cancel->titleLabel()->setFont(Font::systemFont(14));
  cancel->setBackgroundColor(Color::whiteColor());
  cancel->addTarget(sharedAs<ShareView>(), &ShareView::onCancleBtn,
                    platform::ui::kControlEventTouchUpInside);
  contentView->addSubview(cancel);
}

void ShareView::show() {
  auto window = platform::ui::Application::shared().keyWindow();
  // Without a key window nothing is added and the panel stays unseen.
  if (!window) return;
  overlayView_->setAlpha(0);  // fades in with the panel
  window->addSubview(overlayView_);
  // Added after the overlay so that the panel lies above the dimming and gets its own touches.
  window->addSubview(sharedAs<View>());
  fadeIn();
}

void ShareView::fadeIn() {
  setAlpha(0);
  View::animate(kFadeDuration, [this] {
    setAlpha(1);
    overlayView_->setAlpha(1);
  });
}

void ShareView::fadeOut() {
  // The completion holds the panel weakly, so a pending fade does not keep it alive; if the panel
  // has gone by then, the completion does nothing.
  std::weak_ptr<ShareView> weakSelf = sharedAs<ShareView>();
  View::animate(
      kFadeDuration,
      [this] {
        setAlpha(0);
        // The dimming goes with the panel, not after it.
        overlayView_->setAlpha(0);
      },
      [weakSelf](bool finished) {
        auto self = weakSelf.lock();
        // An animation reported as unfinished leaves both views in the window.
        if (!self || !finished) return;
        self->overlayView_->removeFromSuperview();
        self->removeFromSuperview();
      });
}

void ShareView::dismiss() {
  fadeOut();
}

void ShareView::onCancleBtn() {
  dismiss();
}

platform::device::ShareContent ShareView::shareContent() const {
  platform::device::ShareContent content;
  content.text = message_;
  content.title = content_;
  content.url = shareUrl_;
  // A name that matches the list exactly is loaded from the resources, so "share_heka" becomes
  // images/share_heka.png. Anything else is passed on as a thumbnail URL; the content gets one or
  // the other, never both.
  for (const char* name : kResourceThumbnails) {
    if (pictureName_ != name) continue;
    content.thumbnail = platform::ui::Image::fromFile(platform::AppPaths::shared().resourcesDir() /
                                                      "images" / (pictureName_ + ".png"));
    return content;
  }
  content.thumbnailUrl = pictureName_;
  return content;
}

void ShareView::onBtn(Control& sender) {
  // This only starts the fade, so the rest of the handler runs while the panel is still fading.
  dismiss();
  const auto content = shareContent();
  SharePlatform platform;
  if (sender.tag() == kFriendTag)
    platform = SharePlatform::WeChatSession;
  else if (sender.tag() == kMomentsTag)
    platform = SharePlatform::WeChatTimeline;
  else
    return;
  auto& service = ShareService::shared();
  if (!service.isWeChatInstalled()) {
    // Nothing is shared; what this machine can do is put the link where the
    // person can paste it into another road, and say so.
    const std::string& copied = copiedText_.empty() ? shareUrl_ : copiedText_;
    // With no text to copy, the pasteboard is left as it was and the alert does not speak of a
    // copied link.
    if (copied.empty()) return kit::showAlert(kNoWeChatText);
    platform::ui::Pasteboard::general().setString(copied);
    kit::showAlert(std::string(kNoWeChatText) + kLinkCopiedText);
    return;
  }
  service.share(platform, content, reportShare);
}
