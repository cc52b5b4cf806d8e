#pragma once

// What a picture shows a person: its marks (strokes, glyphs drawn into it,
// holes through which the ground shows) and how far each stands from the
// colour around it, from the screen drawn with and without the picture.
#include <vector>

#include "platform/render/check_pixels.h"

namespace platform::render {

struct PictureMark {
  // A figure the picture draws on what lies behind it (an icon, a stroke, a
  // glyph, a plate), a mark drawn inside a figure (a caption on its plate),
  // or a hole through a figure where the ground shows.
  enum class Kind { Figure, Inside, Hole };
  Kind kind = Kind::Figure;
  ui::Color colour;  // the mark where it stands out most
  ui::Color ground;  // the colour around it
  double contrast = 1;
  int x = 0, y = 0;  // that pixel, in the pictures' pixels
};

struct PictureMarks {
  // Whether the picture changes the screen at all.
  bool shows = false;
  // Pixels the picture changes, and where.
  int changed = 0;
  std::vector<bool> changedAt;  // y * width + x
  // What lies behind it, most of all.
  ui::Color behind;
  // Its figures, and the marks in them. A figure with marks of its own
  // reads by them (a plate by its word) and is left out; one without (an
  // icon) must stand out itself.
  std::vector<PictureMark> marks;
};

// shown and behind are the same part of the screen drawn with and without
// the picture.
PictureMarks measurePicture(const Pixels& shown, const Pixels& behind);

}  // namespace platform::render
