#include "platform/render/text_lines.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::render {

namespace {

// A pixel of a line stands this far from the text's ground.
constexpr double kLineStep = 0.08;
// A line runs along at least this share of the box.
constexpr double kLineLength = 0.8;
// The middle of the box: a line is through the text when it lies this far
// in from both edges (a share of the box).
constexpr double kRowMargin = 0.2;
constexpr double kColumnMargin = 0.1;
// How far past the box a line must be seen going on (pixels).
constexpr int kPastTheBox = 2;

// The runs of lined rows (or columns) that reach into [from, to) and are
// thin: each one's start and thickness.
std::vector<std::pair<int, int>> thinRunsInto(const std::vector<bool>& lined, int from, int to,
                                              int maxThickness) {
  std::vector<std::pair<int, int>> runs;
  const int n = static_cast<int>(lined.size());
  for (int i = 0; i < n;) {
    if (!lined[i]) {
      ++i;
      continue;
    }
    int end = i;
    while (end < n && lined[end]) ++end;
    if (end - i <= maxThickness && end > from && i < to) runs.emplace_back(i, end - i);
    i = end;
  }
  return runs;
}

}  // namespace

// Whether the run of rows (or columns, across) of the line goes on past
// the ink's box on both sides, as far as the pixels reach: a line through
// the text, not a stroke of a glyph left behind.
bool runsPastTheBox(const Pixels& behind, bool across, int first, int thickness, int from, int to,
                    const ui::Color& ground) {
  const int limit = across ? behind.width() : behind.height();
  auto marked = [&](int along) {
    for (int t = first; t < first + thickness; ++t) {
      const ui::Color c = across ? behind.at(along, t) : behind.at(t, along);
      if (channelChange(c, ground) <= kLineStep) return false;
    }
    return true;
  };
  for (int along = std::max(0, from - kPastTheBox); along < from; ++along)
    if (!marked(along)) return false;
  for (int along = to; along < std::min(limit, to + kPastTheBox); ++along)
    if (!marked(along)) return false;
  return true;
}

std::optional<LineThrough> lineThroughText(const Pixels& behind, const ui::Rect& ink,
                                           int maxThickness) {
  const int x0 = std::max(0, static_cast<int>(std::floor(ink.minX())));
  const int y0 = std::max(0, static_cast<int>(std::floor(ink.minY())));
  const int x1 = std::min(behind.width(), static_cast<int>(std::ceil(ink.maxX())));
  const int y1 = std::min(behind.height(), static_cast<int>(std::ceil(ink.maxY())));
  const int w = x1 - x0, h = y1 - y0;
  if (w < 12 || h < 8) return std::nullopt;
  const Pixels box(behind, x0, y0, w, h);
  const ui::Color ground = commonestColour(box);
  std::vector<int> rowMarks(h, 0), columnMarks(w, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (channelChange(box.at(x, y), ground) > kLineStep) ++rowMarks[y], ++columnMarks[x];
  std::vector<bool> rows(h), columns(w);
  for (int y = 0; y < h; ++y) rows[y] = rowMarks[y] >= kLineLength * w;
  for (int x = 0; x < w; ++x) columns[x] = columnMarks[x] >= kLineLength * h;
  const int thickAcross = std::min(maxThickness, static_cast<int>(0.3 * h));
  const int rowMargin = static_cast<int>(std::ceil(kRowMargin * h));
  for (const auto& [first, thickness] :
       thinRunsInto(rows, rowMargin, h - rowMargin, std::max(1, thickAcross)))
    if (runsPastTheBox(behind, true, y0 + first, thickness, x0, x1, ground))
      return LineThrough{true, y0 + first, thickness};
  const int thickDown = std::min(maxThickness, static_cast<int>(0.3 * w));
  const int columnMargin = static_cast<int>(std::ceil(kColumnMargin * w));
  for (const auto& [first, thickness] :
       thinRunsInto(columns, columnMargin, w - columnMargin, std::max(1, thickDown)))
    if (runsPastTheBox(behind, false, x0 + first, thickness, y0, y1, ground))
      return LineThrough{false, x0 + first, thickness};
  return std::nullopt;
}

}  // namespace platform::render
