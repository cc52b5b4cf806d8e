#include "platform/render/picture_marks.h"

#include <algorithm>

#include "platform/render/screen_check.h"

namespace platform::render {

namespace {

// A pixel the picture changes moves a channel by more than this.
constexpr double kPictureChange = 2.5 / 255;
// A pixel of a mark inside the picture differs this much from its body.
constexpr double kMarkStep = 0.1;
// Marks of fewer pixels are specks of the drawing, not marks.
constexpr int kSmallestMark = 6;
// A figure is a plate that marks can be drawn on when this share of its
// pixels has its body's colour (a glyph's stroke, mostly soft edge, is not).
constexpr double kPlateShare = 0.5;
// Pixels this close to a figure's edge blend into what lies behind it.
constexpr int kEdge = 2;
// Pixels this close to a hole blend into the ground showing through it.
constexpr int kHoleRim = 4;

// The groups of pixels where `in` holds that touch each other (eight
// neighbours), each as its pixels' indexes.
std::vector<std::vector<int>> groupsOf(const std::vector<char>& in, int width, int height) {
  std::vector<std::vector<int>> groups;
  std::vector<char> seen(in.size(), 0);
  std::vector<int> todo;
  for (int start = 0; start < static_cast<int>(in.size()); ++start) {
    if (!in[start] || seen[start]) continue;
    std::vector<int> group;
    todo.assign(1, start);
    seen[start] = 1;
    while (!todo.empty()) {
      const int at = todo.back();
      todo.pop_back();
      group.push_back(at);
      const int x = at % width, y = at / width;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          const int next = ny * width + nx;
          if (in[next] && !seen[next]) {
            seen[next] = 1;
            todo.push_back(next);
          }
        }
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

// The pixels the picture leaves alone that its changed pixels enclose.
std::vector<char> holesOf(const std::vector<bool>& changed, int width, int height) {
  std::vector<char> outside(changed.size(), 0);
  std::vector<int> todo;
  auto reach = [&](int x, int y) {
    const int at = y * width + x;
    if (changed[at] || outside[at]) return;
    outside[at] = 1;
    todo.push_back(at);
  };
  for (int x = 0; x < width; ++x) reach(x, 0), reach(x, height - 1);
  for (int y = 0; y < height; ++y) reach(0, y), reach(width - 1, y);
  while (!todo.empty()) {
    const int at = todo.back();
    todo.pop_back();
    const int x = at % width, y = at / width;
    if (x > 0) reach(x - 1, y);
    if (x + 1 < width) reach(x + 1, y);
    if (y > 0) reach(x, y - 1);
    if (y + 1 < height) reach(x, y + 1);
  }
  std::vector<char> holes(changed.size(), 0);
  for (size_t i = 0; i < changed.size(); ++i) holes[i] = !changed[i] && !outside[i];
  return holes;
}

// The mark of a group of pixels: where it stands out most from its ground
// (one colour, or, with no colour, what lies behind each pixel).
PictureMark markOf(PictureMark::Kind kind, const std::vector<int>& group, const Pixels& shown,
                   const Pixels& behind, int width, const ui::Color* ground) {
  PictureMark mark;
  mark.kind = kind;
  mark.contrast = 0;
  for (int at : group) {
    const int x = at % width, y = at / width;
    const ui::Color c = shown.at(x, y);
    const ui::Color g = ground ? *ground : behind.at(x, y);
    const double contrast = contrastRatio(c, g);
    if (contrast > mark.contrast) {
      mark.contrast = contrast;
      mark.colour = c;
      mark.ground = g;
      mark.x = x;
      mark.y = y;
    }
  }
  return mark;
}

// The commonest colour as shown over the pixels where `in` holds.
ui::Color commonestOver(const Pixels& shown, const std::vector<char>& in, int width) {
  return commonestColour(shown,
                         [&](int x, int y) { return in[static_cast<size_t>(y) * width + x]; });
}

}  // namespace

PictureMarks measurePicture(const Pixels& shown, const Pixels& behind) {
  PictureMarks out;
  const int width = shown.width(), height = shown.height();
  if (width == 0 || height == 0 || behind.width() != width || behind.height() != height) return out;
  const size_t size = static_cast<size_t>(width) * height;
  out.changedAt.assign(size, false);
  std::vector<char> changed(size, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (channelChange(shown.at(x, y), behind.at(x, y)) > kPictureChange) {
        out.changedAt[static_cast<size_t>(y) * width + x] = true;
        changed[static_cast<size_t>(y) * width + x] = 1;
        ++out.changed;
      }
  if (out.changed == 0) return out;
  out.shows = true;
  out.behind = commonestOver(behind, changed, width);
  const auto changedHere = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < width && y < height &&
           changed[static_cast<size_t>(y) * width + x];
  };
  const auto inside = [&](int x, int y) {
    for (int dy = -kEdge; dy <= kEdge; ++dy)
      for (int dx = -kEdge; dx <= kEdge; ++dx)
        if (!changedHere(x + dx, y + dy)) return false;
    return true;
  };
  // The figures: groups of pixels the picture changes, each numbered.
  const auto figures = groupsOf(changed, width, height);
  std::vector<int> figureAt(size, -1);
  for (size_t f = 0; f < figures.size(); ++f)
    for (int at : figures[f]) figureAt[at] = static_cast<int>(f);
  std::vector<bool> figureHasMarks(figures.size(), false);
  // Holes: the ground showing through a figure (the inside of a ring, a
  // glyph's counter), against the figure around it.
  std::vector<PictureMark> holes;
  const std::vector<char> holePixels = holesOf(out.changedAt, width, height);
  // Pixels near a hole: the hole's soft rim (wider where the picture is
  // drawn a little smaller than it is), which the hole's own mark speaks for.
  std::vector<char> nearHole(size, 0);
  for (size_t i = 0; i < size; ++i) {
    if (!holePixels[i]) continue;
    const int hx = static_cast<int>(i) % width, hy = static_cast<int>(i) / width;
    for (int dy = -kHoleRim; dy <= kHoleRim; ++dy)
      for (int dx = -kHoleRim; dx <= kHoleRim; ++dx) {
        const int nx = hx + dx, ny = hy + dy;
        if (nx >= 0 && ny >= 0 && nx < width && ny < height)
          nearHole[static_cast<size_t>(ny) * width + nx] = 1;
      }
  }
  for (const auto& hole : groupsOf(holePixels, width, height)) {
    if (static_cast<int>(hole.size()) < kSmallestMark) continue;
    std::vector<char> rim(size, 0);
    for (int at : hole) {
      const int x = at % width, y = at / width;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if (!changedHere(x + dx, y + dy)) continue;
          const size_t next = static_cast<size_t>(y + dy) * width + x + dx;
          rim[next] = 1;
          figureHasMarks[figureAt[next]] = true;
        }
    }
    // The ground through the hole against the figure around it, where that
    // stands out most (a glyph's soft edge is not the glyph).
    std::vector<char> through(size, 0);
    for (int at : hole) through[at] = 1;
    const ui::Color ground = commonestOver(shown, through, width);
    std::vector<int> around;
    std::vector<bool> bordering(figures.size(), false);
    for (size_t i = 0; i < size; ++i)
      if (rim[i]) bordering[figureAt[i]] = true;
    for (size_t f = 0; f < figures.size(); ++f)
      if (bordering[f]) around.insert(around.end(), figures[f].begin(), figures[f].end());
    PictureMark mark = markOf(PictureMark::Kind::Hole, around, shown, behind, width, &ground);
    std::swap(mark.colour, mark.ground);
    holes.push_back(mark);
  }
  for (size_t f = 0; f < figures.size(); ++f) {
    const auto& figure = figures[f];
    if (static_cast<int>(figure.size()) < kSmallestMark) continue;
    std::vector<char> in(size, 0);
    for (int at : figure) in[at] = 1;
    const ui::Color body = commonestOver(shown, in, width);
    // Marks inside it, if it is a plate: away from its edge (where it
    // blends into what lies behind), apart from its body's colour.
    // A mark's soft edge joins it to the rest of the mark (the thin point of
    // a stroke never reaches the stroke's colour).
    // A plate is mostly body, and most of its body lies among body: the
    // strokes of a text are all edge, and the ground glimpsed between them
    // is no mark drawn on them.
    std::vector<char> marked(size, 0), isBody(size, 0);
    int bodyPixels = 0, deepBody = 0;
    for (int at : figure) {
      const int x = at % width, y = at / width;
      const double away = channelChange(shown.at(x, y), body);
      isBody[at] = away <= kMarkStep / 2;
      bodyPixels += isBody[at];
      marked[at] = inside(x, y) && away > kMarkStep / 2;
    }
    const auto amongBody = [&](int x, int y) {
      for (int dy = -kEdge; dy <= kEdge; ++dy)
        for (int dx = -kEdge; dx <= kEdge; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height ||
              !isBody[static_cast<size_t>(ny) * width + nx])
            return false;
        }
      return true;
    };
    for (int at : figure)
      if (isBody[at] && amongBody(at % width, at / width)) ++deepBody;
    const auto strong = [&](const std::vector<int>& group) {
      return std::any_of(group.begin(), group.end(), [&](int at) {
        return channelChange(shown.at(at % width, at / width), body) > kMarkStep;
      });
    };
    const auto rimOfHole = [&](const std::vector<int>& group) {
      return std::any_of(group.begin(), group.end(), [&](int at) { return nearHole[at] != 0; });
    };
    if (bodyPixels >= kPlateShare * static_cast<double>(figure.size()) &&
        deepBody >= kPlateShare * static_cast<double>(bodyPixels))
      for (const auto& group : groupsOf(marked, width, height))
        if (static_cast<int>(group.size()) >= kSmallestMark && strong(group) && !rimOfHole(group)) {
          out.marks.push_back(
              markOf(PictureMark::Kind::Inside, group, shown, behind, width, &body));
          figureHasMarks[f] = true;
        }
    if (!figureHasMarks[f])
      out.marks.push_back(markOf(PictureMark::Kind::Figure, figure, shown, behind, width, nullptr));
  }
  out.marks.insert(out.marks.end(), holes.begin(), holes.end());
  return out;
}

}  // namespace platform::render
