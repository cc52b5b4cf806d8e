/*
 * Builds what pushed screens have in common: two hidden empty-state views, the back button and the
 * background. Subclasses run viewDidLoad before their own setup, because the views that showNoData
 * and showEmptyLabel pass on are made there. Whether those views appear is left to the kit's empty
 * states.
 */
#include "kit/ui_navigation_extends.h"

#include "kit/bar_button_item_create.h"
#include "kit/color_process.h"
#include "kit/empty_state.h"
#include "kit/keyboard_rule.h"
#include "kit/weak_action.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_roles.h"

namespace {
constexpr int kBarButtonType = 3;
}

void UINavigationExtends::viewDidLoad() {
  platform::ui::ViewController::viewDidLoad();
  kit::followKeyboard();
  const bool flatBars = platform::ui::Device::current().hasFlatBars();
  // Keeps the root view's content from running beneath the bars on systems with flat bars.
  if (flatBars) setEdgesForExtendedLayout(platform::ui::kRectEdgeNone);
  const auto screen = platform::ui::Screen::main().bounds();
  auto root = view();

  emptyLabel_ = std::make_shared<platform::ui::Label>(
      platform::ui::Rect(0, 0, root->frame().width(), root->frame().height()));
  emptyLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  emptyLabel_->setBackgroundColor(platform::ui::Color::clearColor());
  emptyLabel_->setTextColor(Color_Process::colorWithHexString("#878b80"));
  emptyLabel_->setText(kEmptyDataText);
  emptyLabel_->setTag(kEmptyLabelTag);
  emptyLabel_->setAccessibilityTraits(platform::ui::kAccessibilityTraitEmptyState);
  emptyLabel_->setFont(platform::ui::Font::systemFont(16));
  root->addSubview(emptyLabel_);
  root->bringSubviewToFront(emptyLabel_);
  // Starts hidden; showEmptyLabel is the way to bring it up, since it goes through the kit's rule.
  emptyLabel_->setHidden(true);

  noDataView_ =
      std::make_shared<platform::ui::ImageView>(platform::ui::Image::named("newnodata.png"));
  noDataView_->setFrame(platform::ui::Rect(0, 0, kNoDataSide, kNoDataSide));
  noDataView_->setAccessibilityTraits(platform::ui::kAccessibilityTraitEmptyState);
  // Centred in the screen's height less 64, not in the root view: a screen of 320 by 480 gives
  // (160, 208).
  noDataView_->setCenter({screen.width() / 2, (screen.height() - 64) / 2});
  root->addSubview(noDataView_);
  noDataView_->setHidden(true);

  auto back = platform::ui::Image::named(flatBars ? "custom_title_back_ios7" : "custom_title_back");
  // A missing picture gives a zero size instead of a null dereference.
  const platform::ui::Size size = back ? back->size() : platform::ui::Size{};
  // The screen holds its navigation item, and through it the button, so a strong reference in the
  // action would form a cycle. The member is virtual, so a subclass's backController is the one
  // that runs.
  navigationItem()->setLeftBarButtonItem(UIBarButtonItemCreate::BarButtonItemWithImage(
      back, nullptr, size, kBarButtonType,
      weakAction(sharedAs<UINavigationExtends>(), &UINavigationExtends::backController)));

  root->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
}

void UINavigationExtends::showNoData(bool shown) {
  // Passes the wish on instead of calling setHidden, which would bypass the kit's rule on loads
  // and first answers.
  kit::showEmptyState(*this, noDataView_, shown);
}

void UINavigationExtends::showEmptyLabel(bool shown) {
  kit::showEmptyState(*this, emptyLabel_, shown);
}

void UINavigationExtends::viewDidAppear(bool) {}

void UINavigationExtends::backController(platform::ui::Control&) {
  // Outside a navigation stack there is nothing to pop, and the call does nothing.
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
