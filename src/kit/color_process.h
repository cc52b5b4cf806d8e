#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/color.h"

// The design's colour texts: six hexadecimal digits RRGGBB, blanks and line
// breaks around them ignored, letters in either case, an optional "0X" and
// then an optional "#" before them ("#f2f2f2", "cccccc", "0xFFF5E4").
class Color_Process {
 public:
  // The opaque colour the text names; any other text (three or eight
  // digits, an empty or absent text, "#0X..." with the prefixes swapped)
  // gives the clear colour. Never fails.
  static platform::ui::Color colorWithHexString(std::optional<std::string_view> text);
};
