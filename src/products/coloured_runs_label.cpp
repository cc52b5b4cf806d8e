/*
 * Paints a label's runs left to right as one block, placed by their summed width according to the
 * label's alignment.
 */
#include "products/coloured_runs_label.h"

#include "platform/ui/graphics_context.h"
#include "platform/ui/text_layout.h"

using platform::ui::Rect;

void ColouredRunsLabel::setRuns(std::vector<Run> runs) {
  std::string whole;
  for (const auto& run : runs) whole += run.text;
  // The texts are joined first, because the move leaves the argument unusable.
  runs_ = std::move(runs);
  setText(whole);
  setNeedsDisplay();
}

void ColouredRunsLabel::drawTextInRect(platform::ui::GraphicsContext& context, const Rect& rect) {
  if (runs_.empty()) return Label::drawTextInRect(context, rect);
  // The widths are needed before drawing, since the starting x depends on their total:
  // right-aligned in a width of 100, runs of 30 and 20 start at 50 and 80.
  std::vector<double> widths;
  double total = 0;
  for (const auto& run : runs_) {
    widths.push_back(platform::ui::measureText(run.text, run.font.value_or(font()), 0, 1).width);
    total += widths.back();
  }
  double x = rect.x();
  if (textAlignment() == platform::ui::TextAlignment::Center)
    x += (rect.width() - total) / 2;
  else if (textAlignment() == platform::ui::TextAlignment::Right)
    x += rect.width() - total;
  for (size_t i = 0; i < runs_.size(); ++i) {
    platform::ui::TextStyle style;
    style.font = runs_[i].font.value_or(font());
    style.color = runs_[i].color.value_or(textColor());
    style.lines = 1;
    const double h = std::min(style.font.lineHeight(), rect.height());
    // The extra 1 widens only the box; x advances by the measured width, so the runs still meet.
    context.drawText(runs_[i].text, {x, rect.y() + (rect.height() - h) / 2, widths[i] + 1, h},
                     style);
    x += widths[i];
  }
}
