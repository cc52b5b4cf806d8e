/*
 * Stacks a web view on a button bar and lets the buttons move through the web view's own history.
 * viewDidLoad reads the address once, builds the web view, starts the load if isWebAddress agrees,
 * and then has addPanel place the bar. The button handlers work on webObj_, which exists only once
 * viewDidLoad has run.
 */
#include "manage/kx_video_detail_view_controller.h"

#include <algorithm>
#include <cctype>

#include "kit/bar_button_item_create.h"
#include "kit/weak_action.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"

namespace {

using platform::ui::Rect;

// The frame takes the picture's own size, or 30 by 30 when there is no picture. x is the gap to
// the left edge, or to the right edge with fromRight: at width 320, a 30-point picture with x 15
// starts at 320 - 30 - 15 = 275. It is centred in the bar's height, here at (44 - 30) / 2 = 7.
std::shared_ptr<platform::ui::Button> barButton(const char* picture, double x, bool fromRight,
                                                double width) {
  auto image = platform::ui::Image::named(picture);
  const auto size = image ? image->size() : platform::ui::Size{30, 30};
  const double left = fromRight ? width - size.width - x : x;
  auto button = std::make_shared<platform::ui::Button>(Rect(
      left, (KXVideoDetailViewController::kBarHeight - size.height) / 2, size.width, size.height));
  button->setImage(image);
  button->setRestorationIdentifier(picture);
  return button;
}

}  // namespace

bool KXVideoDetailViewController::isWebAddress(const std::string& address) {
  // Without a colon the whole text becomes the scheme, and the length test below then fails.
  std::string scheme = address.substr(0, address.find(':'));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool web = scheme == "http" || scheme == "https";
  return web && address.size() > scheme.size() + 3 && address.compare(scheme.size(), 3, "://") == 0;
}

void KXVideoDetailViewController::viewDidLoad() {
  platform::ui::ViewController::viewDidLoad();
  setEdgesForExtendedLayout(platform::ui::kRectEdgeNone);
  auto self = sharedAs<KXVideoDetailViewController>();
  const auto screen = platform::ui::Screen::main().bounds();
  const double w = screen.width(), h = screen.height();
  view()->setBackgroundColor(platform::ui::Color::whiteColor());
  // The back button's place stays empty: the close item leaves the screen.
  navigationItem()->setLeftBarButtonItem(
      UIBarButtonItemCreate::barButtonItemWithIcon("", [](platform::ui::Control&) {}));
  navigationItem()->setRightBarButtonItem(UIBarButtonItemCreate::barButtonItemWithIcon(
      "WebClose", weakAction(self, &KXVideoDetailViewController::closeView)));

  // The page ends where the bar begins: on a screen 568 high it covers 0 to 460 and the bar 460 to
  // 504. The 108 here and the one in addPanel must change together.
  webObj_ = std::make_shared<platform::ui::WebView>(Rect(0, 0, w, h - 108));
  webObj_->setDelegate(std::weak_ptr<platform::ui::WebViewDelegate>(self));
  webObj_->setBackgroundColor(platform::ui::Color::whiteColor());
  webObj_->scrollView()->setBounces(false);
  webObj_->scrollView()->setShowsVerticalScrollIndicator(true);
  webObj_->setScalesPageToFit(true);
  view()->addSubview(webObj_);
  if (isWebAddress(urlAddress_)) webObj_->loadURL(urlAddress_);
  addPanel();
}

void KXVideoDetailViewController::addPanel() {
  auto self = sharedAs<KXVideoDetailViewController>();
  const auto screen = platform::ui::Screen::main().bounds();
  const double w = screen.width();
  auto bar = std::make_shared<platform::ui::View>(Rect(0, screen.height() - 108, w, kBarHeight));
  bar->setBackgroundColor(platform::ui::Color::clearColor());
  // Added before the buttons so that they lie over it.
  auto background = std::make_shared<platform::ui::ImageView>(Rect(0, 0, w, kBarHeight));
  background->setImage(platform::ui::Image::named("weblineBack"));
  bar->addSubview(background);
  refreshButton_ = barButton("refresh_image", 15, true, w);
  refreshButton_->addTarget(self, &KXVideoDetailViewController::onclickRefresh,
                            platform::ui::kControlEventTouchUpInside);
  bar->addSubview(refreshButton_);
  view()->addSubview(bar);
  backButton_ = barButton("WebBack", 15, false, w);
  backButton_->addTarget(self, &KXVideoDetailViewController::onclickBack,
                         platform::ui::kControlEventTouchUpInside);
  bar->addSubview(backButton_);
  goButton_ = barButton("WebGo", 80, false, w);
  goButton_->addTarget(self, &KXVideoDetailViewController::onclickGo,
                       platform::ui::kControlEventTouchUpInside);
  bar->addSubview(goButton_);
}

void KXVideoDetailViewController::onclickBack() {
  if (webObj_->canGoBack()) webObj_->goBack();
}

void KXVideoDetailViewController::onclickGo() {
  if (webObj_->canGoForward()) webObj_->goForward();
}

void KXVideoDetailViewController::onclickRefresh() {
  webObj_->reload();
}

void KXVideoDetailViewController::closeView(platform::ui::Control&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

bool KXVideoDetailViewController::accessibilityPerformEscape() {
  auto stack = navigationController();
  // A pop takes off whatever is on top, so while another screen covers this one the gesture is
  // declined with false instead of closing that other screen.
  if (!stack || stack->topViewController().get() != this) return false;
  stack->popViewControllerAnimated(true);
  return true;
}
