/*
 * Breaks a text into lines that fit a width, character by character, and measures and draws them.
 * Measuring and drawing both go through linesFor and lineHeight, so for the same width the height
 * reported matches the lines drawn. The font, the text and lineSpacing_ are read afresh on each
 * call; nothing is cached.
 */
#include "premium/line_spaced_label.h"

#include "platform/ui/graphics_context.h"
#include "platform/ui/text_layout.h"

namespace {

// The byte length of the UTF-8 character at offset.
size_t characterLength(const std::string& text, size_t offset) {
  // Where char is signed, a lead byte such as 0xE5 would be negative and pass for ASCII without
  // this cast.
  const unsigned char c = static_cast<unsigned char>(text[offset]);
  size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  // A character cut off at the end of the text is clamped, so the caller's step stops at the end.
  return std::min(length, text.size() - offset);
}

}  // namespace

void LineSpacedLabel::setLineSpacing(double spacing) {
  lineSpacing_ = spacing;
  setNeedsDisplay();
}

double LineSpacedLabel::lineHeight() const {
  return platform::ui::measureText("国", font(), 0, 1).height;
}

std::vector<std::string> LineSpacedLabel::linesFor(double width) const {
  std::vector<std::string> lines;
  const std::string& whole = text();
  size_t start = 0;
  // With <=, a text ending in a newline still yields its last, empty line: "a\n" gives "a" and "".
  while (start <= whole.size()) {
    size_t end = whole.find('\n', start);
    if (end == std::string::npos) end = whole.size();
    const std::string paragraph = whole.substr(start, end - start);
    std::string line;
    for (size_t i = 0; i < paragraph.size();) {
      const size_t n = characterLength(paragraph, i);
      const std::string longer = line + paragraph.substr(i, n);
      // A character wider than the whole width still gets a line of its own, and a width of 0 or
      // less turns wrapping off.
      if (!line.empty() && width > 0 &&
          platform::ui::measureText(longer, font(), 0, 1).width > width) {
        lines.push_back(line);
        line = paragraph.substr(i, n);
      } else {
        line = longer;
      }
      i += n;
    }
    lines.push_back(line);
    if (end == whole.size()) break;
    start = end + 1;
  }
  return lines;
}

platform::ui::Rect LineSpacedLabel::textRectForBounds(const platform::ui::Rect& bounds, int) const {
  if (text().empty()) return {bounds.x(), bounds.y(), 0, 0};
  const auto lines = linesFor(bounds.width());
  const double count = static_cast<double>(lines.size());
  // Spacing lies between lines only: 3 lines of 20 with spacing 5 take 60 + 10 = 70.
  return {bounds.x(), bounds.y(), bounds.width(),
          count * lineHeight() + (count - 1) * lineSpacing_};
}

void LineSpacedLabel::drawTextInRect(platform::ui::GraphicsContext& context,
                                     const platform::ui::Rect& rect) {
  platform::ui::TextStyle style;
  style.font = font();
  style.color = textColor();
  style.lines = 1;
  const double height = lineHeight();
  double y = rect.y();
  for (const auto& line : linesFor(rect.width())) {
    if (y > rect.maxY()) break;
    context.drawText(line, platform::ui::Rect(rect.x(), y, rect.width(), height), style);
    y += height + lineSpacing_;
  }
}
