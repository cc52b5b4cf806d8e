/*
 * Builds a one-line label from the parent's current bounds and hands it to the parent, which keeps
 * it.
 */
#include "kit/no_modules_note.h"

#include <algorithm>
#include <memory>

#include "kit/look.h"
#include "platform/ui/label.h"

namespace kit {

void addNoModulesNote(platform::ui::View& parent, double top) {
  constexpr double kSideMargin = 20;
  constexpr double kHeight = 30;
  // A parent 320 wide gives 280; one narrower than the two margins gives 0 instead of a negative
  // width.
  const double width = std::max(0.0, parent.bounds().width() - 2 * kSideMargin);
  auto note = std::make_shared<platform::ui::Label>(
      platform::ui::Rect(kSideMargin, top + 40, width, kHeight));
  note->setText(kNoModulesText);
  note->setOutletName("noModulesNote");
  note->setFont(look::rowFont());
  note->setTextColor(look::valueText());
  note->setTextAlignment(platform::ui::TextAlignment::Center);
  note->setBackgroundColor(platform::ui::Color::clearColor());
  parent.addSubview(note);
}

}  // namespace kit
