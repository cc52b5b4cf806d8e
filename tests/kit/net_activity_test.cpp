// The request overlay where no screen is around it: made before the
// application has a window, and the views kept live during a wait.
#include "kit/net_activity.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/application.h"
#include "platform/ui/view.h"
#include "platform/ui/view_roles.h"

namespace {

// Before the application has a window the overlay is made on nothing: it
// waits unattached, and once shown takes the touches that reach it.
TEST(NetActivityAlone, MadeBeforeAWindowItIsOnNothingAndTakesItsTouches) {
  ASSERT_FALSE(platform::ui::Application::shared().delegate());
  auto overlay = NetActivity::prepare("处理中");
  ASSERT_TRUE(overlay);
  EXPECT_FALSE(overlay->superview());
  overlay->setFrame({0, 0, 320, 480});
  overlay->show(true);
  EXPECT_EQ(overlay->hitTest({160, 240}), overlay);
}

// A view kept live is a tab strip to every judge of the screen; none is
// nothing to keep.
TEST(NetActivityAlone, AViewKeptLiveIsATabStrip) {
  kit::keepLiveDuringWait(nullptr);
  auto strip = std::make_shared<platform::ui::View>(platform::ui::Rect(0, 0, 320, 44));
  kit::keepLiveDuringWait(strip);
  EXPECT_TRUE(strip->accessibilityTraits() & platform::ui::kAccessibilityTraitTabBar);
}

}  // namespace
