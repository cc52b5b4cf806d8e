// Navigation stacks hide the tab bar over every screen but a tab root; the
// base screens' set-up and the bar-button builders.
#include <functional>

#include "account/personals_home_view_controller.h"
#include "kit/bar_button_item_create.h"
#include "kit/color_process.h"
#include "kit/look.h"
#include "kit/parent_class_view_controller.h"
#include "kit/tab_roots.h"
#include "kit/ui_navigation_extends.h"
#include "messages/virelan_pen_view_controller.h"
#include "platform/device/document_preview_controller.h"
#include "platform/device/image_picker_controller.h"
#include "platform/foundation/settings.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "shell/home_view_controller.h"
#include "shell/manage_view_controller.h"
#include "shell/navigation_controller.h"
#include "support/shell_fixture.h"

namespace shelltest {
namespace {

using platform::ui::Rect;

// Starts each test on the home tab's root with the sign-in view gone, so the stack holds one
// screen and the tab bar can be seen.
class Navigation : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    launchAndSettle();
    app->removeSignInView();
  }
  // Pushes with animation and then settles, so the transition is over before the caller looks at
  // the tab bar or the top of the stack.
  std::shared_ptr<UINavigationExtends> pushScreen() {
    auto screen = std::make_shared<UINavigationExtends>();
    stack()->pushViewController(screen, true);
    driver.settle();
    return screen;
  }
  // The back button is the custom view inside the left bar item. The result is null when there is
  // no item or when its view is not a button.
  std::shared_ptr<platform::ui::Button> backButton(UINavigationExtends& screen) {
    auto item = screen.navigationItem()->leftBarButtonItem();
    return item ? std::dynamic_pointer_cast<platform::ui::Button>(item->customView()) : nullptr;
  }
};

TEST_F(Navigation, APushedScreenHidesTheBarAndItsBackButtonBringsItBack) {
  auto screen = pushScreen();
  EXPECT_FALSE(tabbarVisible());
  EXPECT_EQ(topOfStack(), screen);
  ASSERT_TRUE(driver.tap(backButton(*screen)));
  driver.settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<HomeViewController>(topOfStack()));
  EXPECT_TRUE(tabbarVisible());
}

// With two screens over the root, one pop still leaves one, so the bar stays hidden. Another push
// makes it two again, and popping straight to the root has to bring the bar back in one step.
TEST_F(Navigation, ThePopThatUncoversTheRootShowsTheBar) {
  pushScreen();
  pushScreen();
  stack()->popViewControllerAnimated(true);
  driver.settle();
  EXPECT_FALSE(tabbarVisible()) << "one screen above the root is still pushed";
  pushScreen();
  stack()->popToRootViewControllerAnimated(true);
  driver.settle();
  EXPECT_TRUE(tabbarVisible());
}

// The form is the first screen above the root, so returning to it uncovers no tab root: a pop
// alone is no reason to show the bar.
TEST_F(Navigation, PoppingToAGivenScreenLeavesTheBarHidden) {
  auto form = pushScreen();
  pushScreen();
  stack()->popToViewController(form, true);
  driver.settle();
  EXPECT_EQ(topOfStack(), form);
  EXPECT_FALSE(tabbarVisible());
}

TEST_F(Navigation, PushingATabRootLeavesTheBarAsItIs) {
  // What counts is the class of the screen pushed, not the depth of the stack: a second tab root
  // on top leaves the bar visible.
  stack()->pushViewController(std::make_shared<ManageViewController>(), false);
  EXPECT_TRUE(tabbarVisible());
}

TEST_F(Navigation, TabRootsAreTheFourClassesAndTheirSubclasses) {
  // A subclass has to count as a tab root too, which a comparison of exact types would miss.
  struct HomeVariant : HomeViewController {};
  // The temporary shared_ptr lives until the end of the full expression, so the raw pointer is
  // valid for the whole call.
  EXPECT_TRUE(isTabRoot(std::make_shared<HomeViewController>().get()));
  EXPECT_TRUE(isTabRoot(std::make_shared<HomeVariant>().get()));
  EXPECT_TRUE(isTabRoot(std::make_shared<ManageViewController>().get()));
  EXPECT_TRUE(isTabRoot(std::make_shared<PersonalSHomeViewController>().get()));
  EXPECT_TRUE(isTabRoot(std::make_shared<VirelanPenViewController>().get()));
  // The common base screens are not tab roots, although feature screens derive from them, and a
  // null pointer gives false instead of being dereferenced.
  EXPECT_FALSE(isTabRoot(std::make_shared<ParentClassViewController>().get()));
  EXPECT_FALSE(isTabRoot(std::make_shared<UINavigationExtends>().get()));
  EXPECT_FALSE(isTabRoot(nullptr));
}

// The stack does not change here, so the bar must also follow presentation: it hides when the root
// presents a screen and returns on dismissal. Neither step is animated, so each check can follow
// at once.
TEST_F(Navigation, ARootThatPresentsAScreenHidesTheBarUntilItDismisses) {
  auto root = topOfStack();
  root->presentViewController(std::make_shared<platform::ui::ViewController>(), false);
  EXPECT_FALSE(tabbarVisible());
  root->dismissViewController(false);
  EXPECT_TRUE(tabbarVisible());
}

TEST_F(Navigation, TheStacksTitlesAreOrangeWithoutShadow) {
  auto nav = std::dynamic_pointer_cast<NavigationController>(stack());
  ASSERT_TRUE(nav);
  const auto& attributes = nav->navigationBar()->titleTextAttributes();
  EXPECT_EQ(attributes.textColor, kit::look::accent());
  EXPECT_EQ(attributes.shadowOffset, (platform::ui::Size{0, 0}));
  EXPECT_TRUE(std::dynamic_pointer_cast<RotateNavigationController>(
      tabs()->arrayViewcontrollers()[0].viewController));
}

// The platform's own stacks read as the application's: the document
// preview's and the photo album's titles and bar buttons in the accent that
// every screen's bar uses, never the system's blue and black.
TEST_F(Navigation, ThePreviewAndTheAlbumBarsTakeTheScreensOrange) {
  auto root = topOfStack();
  // Each case opens a platform screen over the root and names the button expected in its bar, with
  // right telling on which side it stands. The callbacks hold root by reference and run only
  // inside this test, while root is alive.
  struct Case {
    const char* name;
    std::function<void()> open;
    const char* button;
    bool right;
  };
  const Case cases[] = {
      {"preview",
       [&] {
         // Only the bar is examined, so the path need not lead to a file.
         platform::device::DocumentPreviewController::present("/nonexistent/提示.txt", "提示", root,
                                                              false);
       },
       platform::device::DocumentPreviewController::kDoneTitle, false},
      {"album",
       [&] {
         root->presentViewController(std::make_shared<platform::device::ImagePickerController>(),
                                     false);
       },
       platform::device::ImagePickerController::kCancelTitle, true},
  };
  for (const Case& c : cases) {
    c.open();
    driver.settle();
    // Both screens arrive inside a navigation stack of their own, and it is that stack's bar that
    // is checked, not the one of the home tab.
    auto stack = std::dynamic_pointer_cast<platform::ui::NavigationController>(
        root->presentedViewController());
    ASSERT_TRUE(stack) << c.name;
    auto bar = stack->navigationBar();
    EXPECT_EQ(bar->titleLabel()->textColor(), kit::look::accent()) << c.name;
    auto button = std::dynamic_pointer_cast<platform::ui::Button>(c.right ? bar->rightView()
                                                                          : bar->leftView());
    ASSERT_TRUE(button) << c.name;
    EXPECT_EQ(button->currentTitle(), c.button);
    EXPECT_EQ(button->currentTitleColor(), kit::look::accent()) << c.name;
    // The root must be free again before the next case, which reads presentedViewController to
    // find its own stack.
    root->dismissViewController(false);
    driver.settle();
  }
}

TEST_F(Navigation, TheBaseScreenSetsUpItsEmptyStateBackButtonAndBackground) {
  auto screen = pushScreen();
  auto root = screen->view();
  EXPECT_EQ(root->backgroundColor(), Color_Process::colorWithHexString("#f2f2f2"));
  EXPECT_EQ(screen->edgesForExtendedLayout(), platform::ui::kRectEdgeNone);

  auto label = screen->emptyLabel();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "未能获取到相关数据");
  EXPECT_EQ(label->tag(), 9999);
  // The label and the picture are made along with the screen but stay hidden, so a screen that has
  // just opened does not claim that data is missing.
  EXPECT_TRUE(label->isHidden());
  EXPECT_EQ(label->textColor(), kit::look::caption());
  EXPECT_EQ(label->font().pointSize(), 16);
  EXPECT_EQ(label->textAlignment(), platform::ui::TextAlignment::Center);

  // Centred on the screen less the bars, whatever the height of the view.
  auto picture = screen->noDataView();
  ASSERT_TRUE(picture && picture->image());
  EXPECT_EQ(picture->image()->name(), "newnodata.png");
  EXPECT_TRUE(picture->isHidden());
  // The width gives x = (320 - 100) / 2 = 110. The height is the 568-point screen less 64 for the
  // bars, so y = (504 - 100) / 2 = 202.
  EXPECT_EQ(picture->frame(), Rect(110, 202, 100, 100));

  auto back = backButton(*screen);
  ASSERT_TRUE(back);
  ASSERT_TRUE(back->backgroundImageForState(platform::ui::kControlStateNormal));
  EXPECT_EQ(back->backgroundImageForState(platform::ui::kControlStateNormal)->name(),
            "custom_title_back_ios7");
}

TEST_F(Navigation, BeforeSevenTheBackButtonShowsTheOlderPicture) {
  // The version has to be set before the view loads, because the back picture and the extended
  // edges are chosen during that set-up.
  platform::Settings::shared().set(platform::setting::kSystemVersion, "6.1");
  auto screen = std::make_shared<UINavigationExtends>();
  // Called for its effect: asking for the view loads it, which builds the back button without
  // pushing the screen on a stack.
  screen->view();
  auto back = backButton(*screen);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->backgroundImageForState(platform::ui::kControlStateNormal)->name(),
            "custom_title_back");
  EXPECT_EQ(screen->edgesForExtendedLayout(), platform::ui::kRectEdgeAll);
}

TEST(BarButtonItemCreate, TypeFourLeavesTheButtonWithoutPictures) {
  auto picture = platform::ui::Image::named("rightMore.png");
  ASSERT_TRUE(picture);
  int taps = 0;
  // Type 3 puts the picture on the button and type 4 leaves it off; otherwise both calls get the
  // same picture and size. The handler counts through a reference, so taps must outlive the
  // button's use.
  auto with = UIBarButtonItemCreate::BarButtonItemWithImage(
      picture, nullptr, {22, 22}, 3, [&](platform::ui::Control&) { ++taps; });
  auto without = UIBarButtonItemCreate::BarButtonItemWithImage(picture, nullptr, {22, 22}, 4, {});
  auto button = std::dynamic_pointer_cast<platform::ui::Button>(with->customView());
  ASSERT_TRUE(button);
  EXPECT_EQ(button->frame(), Rect(0, -10, 22, 22));
  EXPECT_EQ(button->backgroundImageForState(platform::ui::kControlStateNormal), picture);
  // The event is sent to the control directly, as the button is in no window where it could be
  // tapped.
  button->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  EXPECT_EQ(taps, 1);
  auto bare = std::dynamic_pointer_cast<platform::ui::Button>(without->customView());
  EXPECT_FALSE(bare->backgroundImageForState(platform::ui::kControlStateNormal));

  auto titled = UIBarButtonItemCreate::BarButtonItemWithBackImage(
      picture, "记录", platform::ui::Color::whiteColor(), {35, 30}, 3, {});
  auto titledButton = std::dynamic_pointer_cast<platform::ui::Button>(titled->customView());
  // The titled button is twice as wide as the size passed in, 2 * 35 = 70, while the height stays
  // 30. It also starts at y = 0, not at -10 like the button with only a picture.
  EXPECT_EQ(titledButton->frame(), Rect(0, 0, 70, 30));
  EXPECT_EQ(titledButton->currentTitle(), "记录");
  EXPECT_EQ(titledButton->titleLabel()->font().pointSize(), 15);

  // The icon is named without its extension, yet must find the same picture, and the button takes
  // the picture's full size.
  auto icon = UIBarButtonItemCreate::barButtonItemWithIcon("rightMore", {});
  EXPECT_EQ(icon->customView()->bounds().size, picture->size());
}

}  // namespace
}  // namespace shelltest
