/*
 * Keeps a one-line label's text as styled runs. setRuns joins them into the label's text, so a
 * byte offset in that text leads back to its run by walking the lengths. Drawing measures first,
 * because the aligned start depends on the total width.
 */
#include "kit/runs_label.h"

#include <algorithm>

#include "platform/ui/graphics_context.h"
#include "platform/ui/text_layout.h"

void RunsLabel::setRuns(std::vector<Run> runs) {
  std::string whole;
  for (const auto& run : runs) whole += run.text;
  runs_ = std::move(runs);
  setText(whole);
  setNeedsDisplay();
}

const RunsLabel::Run* RunsLabel::runAt(size_t offset) const {
  for (const auto& run : runs_) {
    // With runs of 3 and 4 bytes, offset 5 becomes 2 and falls in the second run; offset 7 runs
    // out and gives null.
    if (offset < run.text.size()) return &run;
    offset -= run.text.size();
  }
  return nullptr;
}

platform::ui::Color RunsLabel::colorAt(size_t offset) const {
  const Run* run = runAt(offset);
  return run && run->color ? *run->color : textColor();
}

double RunsLabel::runsWidth() const {
  double width = 0;
  for (const auto& run : runs_)
    width += platform::ui::measureText(run.text, run.font.value_or(font()), 0, 1).width;
  return width;
}

void RunsLabel::drawTextInRect(platform::ui::GraphicsContext& context,
                               const platform::ui::Rect& rect) {
  if (runs_.empty()) return Label::drawTextInRect(context, rect);
  std::vector<platform::ui::Size> sizes;
  double total = 0;
  for (const auto& run : runs_) {
    sizes.push_back(platform::ui::measureText(run.text, run.font.value_or(font()), 0, 1));
    total += sizes.back().width;
  }
  double x = rect.x();
  // In a rect 100 wide, runs totalling 60 start 20 in when centred, 40 in when right-aligned.
  if (textAlignment() == platform::ui::TextAlignment::Center) x += (rect.width() - total) / 2;
  if (textAlignment() == platform::ui::TextAlignment::Right) x += rect.width() - total;
  for (size_t i = 0; i < runs_.size(); ++i) {
    platform::ui::TextStyle style;
    style.font = runs_[i].font.value_or(font());
    style.color = runs_[i].color.value_or(textColor());
    style.lines = 1;
    const double h = std::min(sizes[i].height, rect.height());
    // The extra 1 widens only the box; x advances by the measured width, so runs stay adjacent.
    context.drawText(
        runs_[i].text,
        platform::ui::Rect(x, rect.y() + (rect.height() - h) / 2, sizes[i].width + 1, h), style);
    x += sizes[i].width;
  }
}
