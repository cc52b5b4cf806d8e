#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/text_layout.h"

typedef struct _cairo cairo_t;

namespace platform::ui {

class Image;

// How drawText sets a text.
struct TextStyle {
  Font font = Font::systemFont(17);
  Color color = Color::blackColor();
  TextAlignment alignment = TextAlignment::Left;
  int lines = 0;  // 0: as many as fit the rectangle's width
  LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
  std::optional<Color> shadowColor;
  Size shadowOffset{0, -1};
};

// The drawing context that views draw into (their draw hook) and that images
// are drawn with: a thin layer over a Cairo context, in points. cairo() is
// there for drawings these calls do not cover.
class GraphicsContext {
 public:
  explicit GraphicsContext(cairo_t* cr) : cr_(cr) {}
  cairo_t* cairo() const { return cr_; }

  void save();
  void restore();
  void translate(double dx, double dy);
  void scale(double sx, double sy);
  void rotate(double angle);
  void concat(const Transform& t);
  void clip(const Rect& rect);
  void clipRounded(const Rect& rect, double radius);

  void fillRect(const Rect& rect, const Color& color);
  void fillRoundedRect(const Rect& rect, double radius, const Color& color);
  void fillEllipse(const Rect& rect, const Color& color);
  // Strokes lie centred on the path, as on the platform.
  void strokeRect(const Rect& rect, const Color& color, double width);
  void strokeRoundedRect(const Rect& rect, double radius, const Color& color, double width);
  void strokeLine(Point from, Point to, const Color& color, double width);
  void strokePolyline(const std::vector<Point>& points, const Color& color, double width);
  // A dashed segment: dash and gap lengths in turn, starting phase points
  // into the pattern. Later strokes are solid again.
  void strokeDashedLine(Point from, Point to, const Color& color, double width,
                        const std::vector<double>& dashes, double phase = 0);
  // Angles in radians, clockwise from the x axis.
  void strokeArc(Point center, double radius, double startAngle, double endAngle,
                 const Color& color, double width, bool roundCaps = false);

  // The image scaled into rect; a stretchable image keeps its caps and
  // stretches its middle.
  void drawImage(const Image& image, const Rect& rect, double alpha = 1.0);
  // The text laid out within rect's width from rect's top; what falls below
  // rect is cut off.
  void drawText(std::string_view text, const Rect& rect, const TextStyle& style);

  // Everything drawn between the two is composited with alpha. With an
  // area, the group holds only the whole device pixels around it (what is
  // drawn outside them is lost); without, the whole clip.
  void beginTransparencyGroup();
  void beginTransparencyGroup(const Rect& area);
  void endTransparencyGroup(double alpha);
  // The pixels of the transparency groups this thread has begun so far: what
  // they cost to fill and composite (tests).
  static uint64_t transparencyGroupPixels();

 private:
  void roundedRectPath(const Rect& rect, double radius);
  void setColor(const Color& color);
  cairo_t* cr_;
  std::vector<bool> clippedGroups_;  // of the open groups, whether each clipped
};

}  // namespace platform::ui
