#include "whole_in_sight.h"

#include <cstdio>

#include "platform/render/screen_checker.h"
#include "platform/render/screen_layers.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"

namespace apptest {
namespace {

using platform::ui::View;

bool isTextOrControl(const View& view) {
  if (auto* label = dynamic_cast<const platform::ui::Label*>(&view)) return !label->text().empty();
  return dynamic_cast<const platform::ui::Control*>(&view) != nullptr;
}

void walk(const View& view, std::vector<std::string>& out) {
  if (!view.showsItself()) return;
  if (isTextOrControl(view)) {
    const auto at = platform::render::onScreen(view, view.bounds());
    const auto shown = platform::render::check::visiblePart(view);
    char where[96];
    std::snprintf(where, sizeof where, " (%.1f..%.1f)", at.minY(), at.maxY());
    const std::string name = platform::render::check::viewNameOf(view);
    // A text shows whole both ways; a control whole down (its edge may run
    // a point past the screen's side, as a grid's last column does: its
    // title and picture are looked at themselves).
    const bool label = dynamic_cast<const platform::ui::Label*>(&view) != nullptr;
    if (shown.height() < at.height() - 0.5 || (label && shown.width() < at.width() - 0.5)) {
      std::snprintf(where, sizeof where, " (%.1f..%.1f, %.1f of %.1f points in sight)", at.minY(),
                    at.maxY(), shown.height(), at.height());
      out.push_back(name + ": cut" + where);
      return;  // what it holds is cut with it
    }
    auto hit = platform::ui::Application::shared().hitTest({at.midX(), at.midY()});
    if (hit && hit.get() != &view && !view.isDescendantOf(hit.get()) && !hit->isDescendantOf(&view))
      out.push_back(name + ": under " + platform::render::check::viewNameOf(*hit) + where);
  }
  for (const auto& sub : view.subviews()) walk(*sub, out);
}

}  // namespace

std::vector<std::string> notWholeInSight(const View& container) {
  std::vector<std::string> out;
  for (const auto& sub : container.subviews()) walk(*sub, out);
  return out;
}

}  // namespace apptest
