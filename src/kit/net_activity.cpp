#include "kit/net_activity.h"

#include "platform/ui/application.h"
#include "platform/ui/window.h"

std::shared_ptr<NetActivity> NetActivity::initWithText(const std::string& text,
                                                       const platform::ui::ViewPtr&) {
  auto overlay = prepare(text);
  overlay->show(true);
  return overlay;
}

std::shared_ptr<NetActivity> NetActivity::prepare(const std::string& text) {
  std::shared_ptr<platform::ui::View> window;
  if (auto delegate = platform::ui::Application::shared().delegate()) window = delegate->window();
  auto overlay = std::make_shared<NetActivity>(window);
  overlay->setLabelText(text);
  overlay->setRemoveFromSuperviewOnHide(true);
  if (window) window->addSubview(overlay);
  return overlay;
}
