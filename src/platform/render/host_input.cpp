#include "platform/render/host_input.h"

#include <cmath>

#include "platform/render/host_navigation.h"
#include "platform/ui/application.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"

namespace platform::render {

namespace {
constexpr int kPointer = 0;
}

void HostInput::pointerDown(ui::Point at) {
  down_ = ui::Application::shared().touchDown(at, kPointer);
}

void HostInput::pointerMoved(ui::Point at) {
  if (down_) ui::Application::shared().touchMove(at, kPointer);
}

void HostInput::pointerUp(ui::Point at) {
  if (!down_) return;
  down_ = false;
  ui::Application::shared().touchUp(at, kPointer);
}

void HostInput::wheel(ui::Point at, double notchesX, double notchesY, bool zoom) {
  auto& app = ui::Application::shared();
  app.layoutIfNeeded();
  for (auto view = app.hitTest(at); view; view = view->superview()) {
    auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(view);
    if (!scroll || !scroll->isScrollEnabled()) continue;
    if (zoom) {
      if (scroll->maximumZoomScale() <= scroll->minimumZoomScale()) continue;
      const ui::Point center = scroll->convertPointFrom(at, nullptr);
      scroll->beginPinch(center);
      scroll->pinch(std::pow(kPinchStep, notchesY));
      scroll->endPinch();
      return;
    }
    const bool horizontal = notchesX != 0 && scroll->scrollsHorizontally();
    const bool vertical = notchesY != 0 && scroll->scrollsVertically();
    if (!horizontal && !vertical) continue;
    ui::Point offset = scroll->contentOffset();
    if (horizontal) offset.x += notchesX * kWheelStep;
    if (vertical) offset.y -= notchesY * kWheelStep;
    scroll->setContentOffset(scroll->clampedOffset(offset));
    scroll->flashScrollIndicators();
    return;
  }
}

void HostInput::text(const std::string& utf8) {
  if (!utf8.empty()) ui::Keyboard::shared().type(utf8);
}

void HostInput::back() {
  pressBackItem();
}

void HostInput::key(HostKey key, HostModifiers modifiers) {
  auto& keyboard = ui::Keyboard::shared();
  switch (key) {
    case HostKey::Backspace:
      keyboard.deleteBackward();
      break;
    case HostKey::Return:
      if (!pressDefaultButton()) keyboard.type("\n");
      break;
    case HostKey::Escape:
      performEscape();
      break;
    case HostKey::Left:
      if (modifiers.alt) pressBackItem();
      break;
    default:
      break;
  }
}

}  // namespace platform::render
