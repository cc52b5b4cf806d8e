#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"

typedef struct _cairo cairo_t;

namespace platform::ui {

enum class TextAlignment { Left, Center, Right };

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// Sets the text machinery going: the system's font configuration is read on
// a thread of the font library's own, so the first text measured finds it
// ready instead of waiting for it. Optional (measuring sets it going too);
// the application calls it first thing, so the reading runs beside the rest
// of its start-up.
void prepareText();
// Whether the font map is made (by prepareText or the first text laid out).
bool textPrepared();

// The size text takes in font, in whole points rounded up: laid out within
// maxWidth (0 or less: no limit, one line per paragraph), at most `lines`
// lines (0: no limit), breaking and truncating as mode says. The empty text
// measures (0, 0). Every label, button and screen measures through here, and
// drawing lays text out the same way, so tests compute expected geometry with
// it instead of writing pixel widths down.
Size measureText(std::string_view text, const Font& font, double maxWidth = 0, int lines = 0,
                 LineBreakMode mode = LineBreakMode::WordWrap);

// A text as it was drawn: what it says, the box of its ink (the glyphs'
// pixels, within the clip) and the font's size, both in the device pixels of
// the surface drawn into, and the colour.
struct DrawnText {
  std::string text;
  Rect deviceInk;
  double deviceFontSize = 0;
  Color color;
};

// Told of every text drawn on its thread while it watches (the screen check
// looks at what a screen draws this way, web pages and views' own drawings
// included). Watching nests: the latest watcher is told until it goes.
class TextDrawingWatcher {
 public:
  TextDrawingWatcher();
  virtual ~TextDrawingWatcher();
  TextDrawingWatcher(const TextDrawingWatcher&) = delete;
  TextDrawingWatcher& operator=(const TextDrawingWatcher&) = delete;
  virtual void textDrawn(const DrawnText& text) = 0;
  // Whether one watches on this thread now (a drawing kept as pictures
  // draws its texts again for it).
  static bool watching();

 private:
  TextDrawingWatcher* previous_;
};

// One laid-out block of text, for drawing (GraphicsContext::drawText).
class TextLayout {
 public:
  TextLayout(std::string_view text, const Font& font, double maxWidth, int lines,
             LineBreakMode mode, TextAlignment alignment);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  // Exact size in points (not rounded); lines beyond the limit left out.
  Size size() const;
  int lineCount() const;
  // Where the bytes [begin, end) of the text lie, relative to the layout
  // box: one rectangle for each (visible) line they run over, top first.
  std::vector<Rect> rangeRects(size_t begin, size_t end) const;
  // A line as laid out: the bytes [begin, end) it shows (its line break
  // left out), and whether it wraps: the text runs on to the next line with
  // no break between, so that `end` is also where the next line begins.
  struct Line {
    size_t begin = 0;
    size_t end = 0;
    bool wraps = false;
  };
  // Every line, top first (the lines beyond the limit too).
  std::vector<Line> lines() const;
  // Where a caret before the byte at index stands (its x, its line's top and
  // height), relative to the layout box. Where a line wraps at index, the
  // caret stands at the start of the next line, or with atLineEnd after the
  // last character of the line it ends.
  Rect caretRect(size_t index, bool atLineEnd = false) const;
  // The caret position (a byte index between characters) nearest to a point
  // relative to the layout box: on the line at its height (the first or the
  // last when above or below them), nearest to its x.
  size_t caretIndexAtPoint(Point point) const;
  // The character a point lies on, by its first byte: on the line at its
  // height, the one nearest to its x.
  size_t characterIndexAtPoint(Point point) const;
  // Draws with the top-left of the layout box at origin (the box is maxWidth
  // wide when a width was given, so alignment works inside it).
  void draw(cairo_t* cr, Point origin, const Color& color) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui
