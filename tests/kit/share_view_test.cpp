/*
 * Drives the share panel on a test window through its life: it fades in over a dimming overlay,
 * then closes by cancel, a tap outside, Escape or a share target, whose outcome shows in an alert.
 * The tests let the animations and answers run with the driver, then read ShareService and the
 * Pasteboard to see what left the panel. Settings decide beforehand whether WeChat counts as
 * installed and how a share ends. These objects are shared by the whole process, so the fixture
 * resets the service and the settings after each test, and the loops that share something reset
 * the service before each case.
 */
#include "kit/share_view.h"

#include <gtest/gtest.h>

#include "kit/kit_test_support.h"
#include "platform/device/share_service.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/render/host_navigation.h"
#include "platform/render/renderer.h"
#include "platform/ui/pasteboard.h"

namespace {

using namespace platform::ui;
using platform::Settings;
using platform::device::SharePlatform;
using platform::device::ShareService;
namespace setting = platform::setting;

class ShareViewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    showWindow(screen);
    auto& sharing = ShareService::shared();
    // The reset comes before the registration, so the test starts without records and with just
    // the app and WeChat connection made here.
    sharing.reset();
    sharing.registerApp(Settings::shared().text(setting::kShareAppKey));
    sharing.connectWeChat(Settings::shared().text(setting::kWechatAppId), "secret");
    Settings::shared().set(setting::kWechatInstalled, "1");  // a phone's WeChat
  }
  void TearDown() override {
    ShareService::shared().reset();
    // Outcome, error code and installed flag are overrides in shared settings; left in place they
    // would steer the shares of later tests.
    Settings::shared().clearOverrides();
    UiTest::TearDown();
  }

  // A panel as every caller makes it, shown.
  std::shared_ptr<ShareView> showPanel(const std::string& pictureName = "share_zixun") {
    const Rect screenBounds = Screen::main().bounds();
    // The panel sits on the bottom edge: on a screen 568 points high its top is at 568 - 160 =
    // 408.
    auto panel = ShareView::make(Rect(0, screenBounds.height() - 160, screenBounds.width(), 160));
    panel->setContent("安康终身寿险");
    panel->setMessage("保障终身，安心一生");
    panel->setShareUrl("http://127.0.0.1:18600/vek/product/detail?productId=1001");
    panel->setPictureName(pictureName);
    panel->show();
    return panel;
  }
  void expectGone(const std::shared_ptr<ShareView>& panel) {
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_EQ(panel->overlayView()->superview(), nullptr);
  }
  // Gives "" when no alert is up, so the result compares directly with the alert column of the
  // case table.
  std::string frontAlertText() {
    auto alert = driver.frontAlert();
    return alert ? alert->message() : "";
  }

  // Created with the fixture object, so it already exists when SetUp shows it.
  std::shared_ptr<kittest::HostScreen> screen = std::make_shared<kittest::HostScreen>();
};

TEST_F(ShareViewTest, ShowsOnTheKeyWindowAndFadesIn) {
  auto panel = showPanel();
  // The order is the stacking order: the overlay lies over what the window already showed, and the
  // panel lies over the overlay, so the dimming does not cover the panel.
  ASSERT_EQ(window_->subviews().size(), 3u);
  EXPECT_EQ(window_->subviews()[1], panel->overlayView());
  EXPECT_EQ(window_->subviews()[2], panel);
  EXPECT_EQ(panel->frame(), (Rect{0, 408, 320, 160}));
  EXPECT_EQ(panel->overlayView()->frame(), (Rect{0, 0, 320, 568}));
  EXPECT_EQ(panel->overlayView()->backgroundColor(), (Color{0.16, 0.17, 0.21, 0.5}));
  // alpha() gives the value the fade is heading for, so it reads 1 at once; only isAnimating tells
  // that the fade is still running.
  EXPECT_EQ(panel->alpha(), 1);
  EXPECT_TRUE(panel->isAnimating(AnimatableProperty::Opacity));
  driver.wait(0.35);
  EXPECT_FALSE(panel->isAnimating(AnimatableProperty::Opacity));

  EXPECT_TRUE(driver.isShowingText("分享到"));
  auto moments = std::dynamic_pointer_cast<Button>(panel->viewWithTag(1));
  auto chat = std::dynamic_pointer_cast<Button>(panel->viewWithTag(2));
  ASSERT_TRUE(moments && chat);
  EXPECT_EQ(moments->frame(), (Rect{15, 40, 47, 65}));
  // The second button starts 10 points after the first one ends: 15 + 47 + 10 = 72.
  EXPECT_EQ(chat->frame(), (Rect{72, 40, 47, 65}));
  ASSERT_TRUE(moments->currentBackgroundImage());
  EXPECT_NE(moments->currentBackgroundImage()->name().find("homePage_pengyouquan"),
            std::string::npos);
  auto cancel = driver.find<Button>([](const Button& b) { return b.currentTitle() == "取消"; });
  ASSERT_TRUE(cancel);
  // The button closes off the panel's lower edge: 116 + 44 = 160.
  EXPECT_EQ(cancel->frame(), (Rect{0, 116, 320, 44}));

  auto picture = platform::render::snapshotScreen();
  ASSERT_TRUE(picture);
  kittest::keepSnapshot(*picture, "products-share-panel.png");
  // The panel's grey and the dimmed screen above it.
  const double s = picture->scale();
  // The point (300, 420) is inside the panel, which starts at 408, right of the buttons, which end
  // at 119, and above the cancel button, which starts at 408 + 116 = 524, so only background shows
  // there. Snapshots are read in pixels, hence the factor s.
  EXPECT_TRUE(
      kittest::sameColour(picture->pixelAt(static_cast<int>(300 * s), static_cast<int>(420 * s)),
                          Color::rgb(0xea, 0xea, 0xea)));
  EXPECT_FALSE(kittest::sameColour(picture->pixelAt(10, 10), Color::whiteColor()));
}

TEST_F(ShareViewTest, CancelAndATapOnTheDimmedAreaFadeOutAndShareNothing) {
  enum class Way { Cancel, DimmedArea, Escape };
  // Each way out gets a fresh panel, and all three must end the same: faded, removed, nothing
  // shared and no alert.
  for (Way way : {Way::Cancel, Way::DimmedArea, Way::Escape}) {
    auto panel = showPanel();
    driver.settle();
    if (way == Way::Cancel)
      ASSERT_TRUE(driver.tapText("取消"));
    else if (way == Way::DimmedArea)
      ASSERT_TRUE(driver.tapAt({160, 100}));
    else
      ASSERT_TRUE(platform::render::performEscape());
    EXPECT_EQ(panel->alpha(), 0);
    EXPECT_TRUE(panel->isAnimating(AnimatableProperty::Opacity));
    // The dimming fades with the panel rather than lingering after it.
    EXPECT_EQ(panel->overlayView()->alpha(), 0);
    EXPECT_TRUE(panel->overlayView()->isAnimating(AnimatableProperty::Opacity));
    // The two waits stop on either side of the fade's end at 0.35 seconds. At 0.34 the panel must
    // still be in the window, or the fade would be cut short; 0.01 later both views must be gone.
    driver.wait(0.34);
    EXPECT_EQ(panel->superview(), window_) << "still fading out";
    driver.wait(0.01);
    expectGone(panel);
    EXPECT_TRUE(ShareService::shared().records().empty());
    EXPECT_TRUE(driver.alerts().empty());
  }
}

TEST_F(ShareViewTest, ATargetClosesThePanelAndReportsTheOutcome) {
  // One tap on a target: the settings before it and what must follow. Tag 1 is the timeline, tag 2
  // the chat. The shared flag says whether the service gets a record, not whether the share
  // succeeded: failed and cancelled shares are recorded too, while without WeChat the service gets
  // none.
  struct Case {
    int tag;
    const char* installed;
    const char* outcome;
    const char* errorCode;
    SharePlatform platform;
    const char* alert;  // "" for none
    bool shared;
  };
  const Case cases[] = {
      {2, "1", "success", "", SharePlatform::WeChatSession, "分享成功", true},
      {1, "1", "success", "", SharePlatform::WeChatTimeline, "分享成功", true},
      {2, "0", "success", "", SharePlatform::WeChatSession,
       "没有安装微信客户端，无法进行微信分享，链接已复制", false},
      {1, "0", "success", "", SharePlatform::WeChatTimeline,
       "没有安装微信客户端，无法进行微信分享，链接已复制", false},
      {2, "1", "fail", "-22003", SharePlatform::WeChatSession,
       "分享失败,错误码:-22003,错误描述:WeChat refused the share", true},
      {1, "1", "fail", "40029", SharePlatform::WeChatTimeline,
       "分享失败,错误码:40029,错误描述:WeChat refused the share", true},
      {2, "1", "cancel", "", SharePlatform::WeChatSession, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.outcome) + " installed " + c.installed + " tag " +
                 std::to_string(c.tag));
    Settings::shared().set(setting::kWechatInstalled, c.installed);
    Settings::shared().set(setting::kShareOutcome, c.outcome);
    // Set only when the case names a code, and not cleared between cases: the closing cancel case
    // runs with 40029 still set and must show no alert all the same.
    if (*c.errorCode) Settings::shared().set(setting::kShareErrorCode, c.errorCode);
    // Drops the records of the case before, so that records[0] belongs to this one; the app and
    // WeChat are then registered anew.
    ShareService::shared().reset();
    ShareService::shared().registerApp("key");
    ShareService::shared().connectWeChat("wx1", "secret");
    // The cases without WeChat leave the link on the clipboard. Without this reset the fail cases
    // after them would find it there, where they expect an empty string.
    platform::ui::Pasteboard::general().reset();

    auto panel = showPanel();
    driver.settle();
    ASSERT_TRUE(driver.tap(driver.findByTag(c.tag)));
    // Gives the panel time to fade out and the outcome time to arrive; the checks below need both.
    driver.settle();
    expectGone(panel);
    const auto& records = ShareService::shared().records();
    ASSERT_EQ(records.size(), c.shared ? 1u : 0u);
    if (c.shared) {
      EXPECT_EQ(records[0].platform, c.platform);
      EXPECT_EQ(records[0].content.title, "安康终身寿险");
      EXPECT_EQ(records[0].content.text, "保障终身，安心一生");
      EXPECT_EQ(records[0].content.url, "http://127.0.0.1:18600/vek/product/detail?productId=1001");
    }
    EXPECT_EQ(frontAlertText(), c.alert);
    // Where nothing could be shared the link waits on the clipboard.
    EXPECT_EQ(platform::ui::Pasteboard::general().string(),
              c.shared ? "" : "http://127.0.0.1:18600/vek/product/detail?productId=1001");
    // The alert is closed here so that the next case starts with a clear screen and frontAlert()
    // cannot return an old one.
    if (auto alert = driver.frontAlert()) {
      EXPECT_EQ(alert->title(), "");
      driver.tapAlertButton("确定");
    }
    EXPECT_TRUE(driver.alerts().empty());
  }
}

TEST_F(ShareViewTest, ThumbnailsAreResourcePicturesOrAddresses) {
  // The resource flag tells in which of the two fields the name must arrive: as a loaded picture
  // in thumbnail, or unchanged in thumbnailUrl. The other field must stay empty.
  struct Case {
    const char* pictureName;
    bool resource;
  };
  // The plain name "share_zixun" loads a picture, yet "share_zixun.png" is passed on as an
  // address: only the name without its extension counts as a resource. An empty name gives neither
  // picture nor address.
  const Case cases[] = {{"share_heka", true},
                        {"share_zixun", true},
                        {"share_yongjin", true},
                        {"share_zixun.png", false},
                        {"http://127.0.0.1:18600/vek/pic?id=7", false},
                        {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pictureName);
    ShareService::shared().reset();
    ShareService::shared().registerApp("key");
    ShareService::shared().connectWeChat("wx1", "secret");
    showPanel(c.pictureName);
    driver.settle();
    ASSERT_TRUE(driver.tap(driver.findByTag(2)));
    driver.settle();
    // Closes the success alert, which would otherwise still be up when the next case shows its
    // panel.
    driver.tapAlertButton("确定");
    ASSERT_EQ(ShareService::shared().records().size(), 1u);
    const auto& content = ShareService::shared().records()[0].content;
    if (c.resource) {
      ASSERT_TRUE(content.thumbnail);
      EXPECT_EQ(content.thumbnail->name(), std::string(c.pictureName) + ".png");
      EXPECT_EQ(content.thumbnail->size(), (Size{100, 100})) << "the file itself, at scale 1";
      EXPECT_EQ(content.thumbnailUrl, "");
    } else {
      EXPECT_FALSE(content.thumbnail);
      EXPECT_EQ(content.thumbnailUrl, c.pictureName);
    }
  }
}

TEST_F(ShareViewTest, OnlyWhatTheCallerSetIsShared) {
  auto panel = ShareView::make(Rect(0, 408, 320, 160));
  // Message, link and picture are left unset on purpose; the share must still go through, with
  // those parts empty.
  panel->setContent("推荐一款产品");
  panel->show();
  driver.settle();
  ASSERT_TRUE(driver.tap(driver.findByTag(1)));
  driver.settle();
  ASSERT_EQ(ShareService::shared().records().size(), 1u);
  const auto& content = ShareService::shared().records()[0].content;
  EXPECT_EQ(content.title, "推荐一款产品");
  EXPECT_EQ(content.text, "");
  EXPECT_EQ(content.url, "");
  EXPECT_EQ(content.thumbnailUrl, "");
  EXPECT_FALSE(content.thumbnail);
  EXPECT_EQ(frontAlertText(), "分享成功");
}

}  // namespace
