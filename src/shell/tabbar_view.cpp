/*
 * Builds the four-tab bar and runs its selection. Icons, marker and touch areas share one panel
 * and are matched by tag: a tap's button tag gives the tab number, and that number is the icon's
 * tag. The selection changes at once, while the delegate hears of it only after the marker's
 * slide. Taps and chooseTab take the same path, so both animate and report alike.
 */
#include "shell/tabbar_view.h"

#include "shell/image_obj_exetend.h"

namespace {

// Pictures of the four icons: shown while the switch is off, and while on.
// The first icon starts selected, so its first picture is its selected one.
struct IconPictures {
  const char* defaultName;
  const char* sectionName;
};
constexpr IconPictures kIcons[4] = {
    {"homePage_salePass.png", "homePage_saleUnpass.png"},
    {"homePage_serviceUnpass.png", "homePage_servicePass.png"},
    {"homePage_controlUnpass.png", "homePage_controlPass.png"},
    {"homePage_newsUnpass.png", "homePage_newsPass.png"},
};

constexpr double kIconWidth = 80;
constexpr double kButtonWidth = 80;
constexpr double kButtonHeight = 60;

// Centre of column k (0 to 3), in single precision: W/8, 3W/8, 5W/8, 7W/8.
float columnCentre(double width, int k) {
  // For a width of 320 the margin is 40 and the step 80, so the centres lie at 40, 120, 200 and
  // 280.
  const float w = static_cast<float>(width);
  const float margin = w * 0.125f;
  const float step = (w - 2 * margin) / 3;
  return margin + static_cast<float>(k) * step;
}

}  // namespace

std::shared_ptr<tabbarView> tabbarView::initWithFrame(const platform::ui::Rect& frame) {
  // The bar must be owned by a shared pointer before it is laid out, because layoutBtn asks for
  // one to itself as the buttons' target; the constructor could not do this.
  auto bar = std::make_shared<tabbarView>(frame);
  bar->setFrame(frame);
  bar->layoutView();
  return bar;
}

void tabbarView::layoutView() {
  const double width = bounds().width();
  const double height = bounds().height();
  sectionValue_ = 1;
  panel_ = std::make_shared<platform::ui::View>(platform::ui::Rect(0, 0, width, height));
  panel_->setBackgroundColor(platform::ui::Color::orangeColor());
  for (int k = 0; k < 4; ++k) {
    auto item = std::make_shared<ImageObjExetend>(
        platform::ui::Rect(kIconWidth * k, 0, kIconWidth, height));
    // Replaces the x given by the frame, so the icons spread over the real width; only y is kept.
    item->setCenter({columnCentre(width, k), item->center().y});
    item->setImageObjdefaultname(platform::ui::Image::named(kIcons[k].defaultName));
    item->setImageObjsectionname(platform::ui::Image::named(kIcons[k].sectionName));
    item->setImage(item->ImageObjdefaultname());
    item->setTag(k + 1);
    if (k == 0) {
      sanjiao_ = std::make_shared<platform::ui::ImageView>(platform::ui::Image::named("sanjiao"));
      sanjiao_->setCenter({item->center().x, kMarkerY});
      panel_->addSubview(sanjiao_);
    }
    panel_->addSubview(item);
  }
  addSubview(panel_);
  // The marker was added before the icons and would lie behind them without this.
  panel_->bringSubviewToFront(sanjiao_);
  // Comes last, so that the touch areas lie over both icons and marker.
  layoutBtn();
}

void tabbarView::layoutBtn() {
  const double width = bounds().width();
  auto self = sharedAs<tabbarView>();
  for (int k = 0; k < 4; ++k) {
    auto button = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    button->setFrame(platform::ui::Rect(0, 0, kButtonWidth, kButtonHeight));
    button->setCenter({columnCentre(width, k), kButtonHeight / 2});
    button->setTag(kFirstButtonTag + k);
    button->setOutletName("tabButton" + std::to_string(k + 1));  // picture-only: named for scripts
    if (self)
      button->addTarget(self, &tabbarView::btn1Click, platform::ui::kControlEventTouchUpInside);
    panel_->addSubview(button);
    buttons_[k] = button;
  }
}

std::shared_ptr<platform::ui::Button> tabbarView::button(int k) const {
  // Tabs count from 1 here and the array from 0; a number out of range gives null, which chooseTab
  // relies on.
  return k >= 1 && k <= 4 ? buttons_[k - 1] : nullptr;
}

std::shared_ptr<ImageObjExetend> tabbarView::icon(long tag) const {
  if (!panel_) return nullptr;
  for (const auto& view : panel_->subviews()) {
    // The type is checked as well as the tag, so another view with the same tag is passed over.
    if (view->tag() == tag)
      if (auto item = std::dynamic_pointer_cast<ImageObjExetend>(view)) return item;
  }
  return nullptr;
}

void tabbarView::btn1Click(platform::ui::Control& button) {
  // Tag 103 gives 103 - 100 = 3, the third tab.
  const long k = static_cast<long>(button.tag()) - (kFirstButtonTag - 1);
  // A second tap on the current tab must stop here: the switches only flip, so going on would flip
  // its icon twice and tell the delegate again.
  if (k == sectionValue_) return;
  if (auto previous = icon(sectionValue_)) previous->onSwitch();
  auto chosen = icon(k);
  if (chosen) chosen->onSwitch();
  sectionValue_ = k;
  // If no icon is found, the marker stays at its present x.
  const platform::ui::Point target{chosen ? chosen->center().x : sanjiao_->center().x, kMarkerY};
  // The slide may outlast the bar, so its completion holds the bar weakly and does nothing once it
  // is gone.
  std::weak_ptr<tabbarView> weak = sharedAs<tabbarView>();
  auto marker = sanjiao_;
  View::animate(
      kMarkerSlideSeconds, [marker, target] { marker->setCenter(target); },
      [weak, k](bool) {
        auto bar = weak.lock();
        if (!bar) return;
        // The delegate counts tabs from 0, so tab 3 is reported as 2.
        if (auto delegate = bar->delegate()) delegate->touchBtnAtIndex(k - 1);
      });
}

void tabbarView::chooseTab(int index) {
  if (auto chosen = button(index + 1)) btn1Click(*chosen);
}

void tabbarView::restoreImageObjIndex(int64_t tag) {
  if (auto item = icon(tag)) item->restoreImage();
}

void tabbarView::changeImageObjIndex(int64_t tag, platform::ui::ImagePtr image) {
  // Changes only the picture shown. The icon keeps its switch and its own two pictures, so
  // restoreImage or the next switch draws over the mark.
  if (auto view = std::dynamic_pointer_cast<platform::ui::ImageView>(viewWithTag(tag)))
    view->setImage(std::move(image));
}
