// The screen check's pass over empty states: a word or picture that says a
// list or page holds nothing is true only once an answer said so, so it
// never shows under the wait for that answer, nor beside what an answer
// brought.
#include <algorithm>

#include "platform/render/screen_checker.h"
#include "platform/render/screen_layers.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view_roles.h"

namespace platform::render::check {

using ui::Rect;
using ui::View;
using ui::ViewPtr;

namespace {

bool saysEmpty(const View& view) {
  return (view.accessibilityTraits() & ui::kAccessibilityTraitEmptyState) != 0;
}

// Whether the text belongs to a strip that stays whatever the answer (a
// navigation bar, a tab strip).
bool inAStrip(const View& view) {
  for (const View* v = &view; v; v = v->superviewPtr())
    if (dynamic_cast<const ui::NavigationBar*>(v) ||
        (v->accessibilityTraits() & ui::kAccessibilityTraitTabBar))
      return true;
  return false;
}

const ui::TableView* listOf(const View& view) {
  for (const View* v = view.superviewPtr(); v; v = v->superviewPtr())
    if (auto* table = dynamic_cast<const ui::TableView*>(v)) return table;
  return nullptr;
}

bool inARow(const View& view) {
  for (const View* v = &view; v; v = v->superviewPtr())
    if (dynamic_cast<const ui::TableViewCell*>(v)) return true;
  return false;
}

}  // namespace

Rect Checker::saidArea(const View& empty) const {
  Rect said;
  auto take = [&](const Rect& r) { said = said.isEmpty() ? r : said.unionWith(r); };
  for (const auto& [owner, ink] : inkOfOwner_)
    if (owner && owner->isDescendantOf(&empty) && owner->isVisibleOnScreen())
      take(ink.intersection(visiblePart(*owner)));
  for (const auto& view : shown_.all()) {
    auto* picture = dynamic_cast<const ui::ImageView*>(view.get());
    if (picture && picture->currentImage() && view->isDescendantOf(&empty) &&
        view->isVisibleOnScreen())
      take(visiblePart(*view));
  }
  return said;
}

void Checker::checkEmptyStates() {
  const auto& all = shown_.all();
  std::vector<ViewPtr> waits;
  for (const auto& view : all)
    if (dynamic_cast<const ui::ProgressOverlay*>(view.get()) && !visiblePart(*view).isEmpty())
      waits.push_back(view);
  for (const auto& view : all) {
    if (!saysEmpty(*view) || !view->isVisibleOnScreen()) continue;
    if (view->superviewPtr() && saysEmpty(*view->superviewPtr())) continue;  // its part
    const Rect said = saidArea(*view);
    if (said.width() < 1 || said.height() < 1) continue;
    const auto wait = std::find_if(waits.begin(), waits.end(), [&](const ViewPtr& w) {
      return shown_.orderOf(*w) > shown_.orderOf(*view) &&
             !visiblePart(*w).intersection(said).isEmpty();
    });
    if (wait != waits.end()) {
      add(ScreenFault::FalseEmpty, view,
          "it says there is nothing while the answer is still out, under the wait (" +
              viewNameOf(**wait) + ")",
          *wait);
      continue;
    }
    // A text of its screen lying where it says so, or a row of its list:
    // what an answer brought.
    const std::string screen = screenNameOf(*view);
    const ui::TableView* list = listOf(*view);
    for (const TextItem& item : texts_) {
      const View& text = *item.view;
      if (text.isDescendantOf(view.get()) || inAStrip(text) || screenNameOf(text) != screen)
        continue;
      const bool over = !item.ink.intersection(said).isEmpty();
      const bool row = list && inARow(text) && listOf(text) == list;
      if (!over && !row) continue;
      add(ScreenFault::FalseEmpty, view,
          "it says there is nothing " + std::string(over ? "over " : "beside ") + viewNameOf(text) +
              ", which an answer brought",
          item.view);
      break;
    }
  }
}

}  // namespace platform::render::check
