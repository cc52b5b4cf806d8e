/*
 * Shared steps for the gift screen tests: registering screens once per suite, waiting out
 * requests, and dragging a list past its end.
 */
#include "gift_screens_fixture.h"

#include "platform/ui/navigation_controller.h"
#include "products/products_screens.h"

namespace producttest {

void GiftScreensTest::SetUpTestSuite() {
  ScreenTest::SetUpTestSuite();
  registerProductsScreens();
}

void GiftScreensTest::waitForAnswers() {
  settleRequests();
  driver.settle();
}

void GiftScreensTest::pullUp(const std::shared_ptr<platform::ui::ScrollView>& list) {
  // Start from the list's end, or zero when its maximum offset is negative, so the drag goes past
  // it.
  list->setContentOffset({0, std::max(0.0, list->maximumContentOffset().y)});
  auto drag = driver.beginDrag(list);
  drag.moveBy(0, -80);
  drag.release();
  waitForAnswers();
}

std::string GiftScreensTest::frontAlertText() const {
  auto alert = driver.frontAlert();
  return alert ? alert->message() : "";
}

}  // namespace producttest
