/*
 * Keeps styled text runs and paints them side by side on one line. setRuns fills the run list and
 * the label's plain text together, and measuring, drawing and the colour lookup then walk that
 * same list in order.
 */
#include "premium/run_label.h"

#include "platform/ui/graphics_context.h"
#include "platform/ui/text_layout.h"

void RunLabel::setRuns(std::vector<Run> runs) {
  runs_ = std::move(runs);
  std::string whole;
  for (const auto& run : runs_) whole += run.text;
  setText(std::move(whole));
}

// Tracks the byte position where each run starts. With runs of 3 and 2 bytes, offset 3 fails 3 < 3
// and so belongs to the second run; an offset past the end gets the label's own colour.
platform::ui::Color RunLabel::colorAt(size_t offset) const {
  size_t start = 0;
  for (const auto& run : runs_) {
    if (offset < start + run.text.size()) return run.color.value_or(textColor());
    start += run.text.size();
  }
  return textColor();
}

double RunLabel::runsWidth() const {
  double width = 0;
  for (const auto& run : runs_)
    width += platform::ui::measureText(run.text, run.font.value_or(font()), 0, 1).width;
  return width;
}

void RunLabel::drawTextInRect(platform::ui::GraphicsContext& context,
                              const platform::ui::Rect& rect) {
  // Without runs, a text set directly on the label is still drawn the ordinary way.
  if (runs_.empty()) return Label::drawTextInRect(context, rect);
  const double total = runsWidth();
  double x = rect.x();
  if (textAlignment() == platform::ui::TextAlignment::Center) x += (rect.width() - total) / 2;
  if (textAlignment() == platform::ui::TextAlignment::Right) x += rect.width() - total;
  for (const auto& run : runs_) {
    platform::ui::TextStyle style;
    style.font = run.font.value_or(font());
    style.color = run.color.value_or(textColor());
    style.lines = 1;
    const auto size = platform::ui::measureText(run.text, style.font, 0, 1);
    const double y = rect.y() + (rect.height() - size.height) / 2;
    context.drawText(run.text, platform::ui::Rect(x, y, size.width + 1, size.height), style);
    x += size.width;
  }
}
