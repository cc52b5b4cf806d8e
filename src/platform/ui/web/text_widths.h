#pragma once

#include <functional>
#include <string_view>

#include "platform/ui/font.h"

namespace platform::ui {

// The widths of the short texts pages measure (their words, spaces and CJK
// characters, each a piece of its own), kept across pages and threads:
// pages repeat them, and each measuring shapes the text anew. A fixed table
// of slots, one per text's hash, the newest measured in a slot winning: it
// takes no memory as it fills, and a lookup costs the text's length.
class TextWidths {
 public:
  // Texts longer than this are measured each time (they are rare: long
  // runs are broken into words first).
  static constexpr size_t kMaxText = 32;
  static constexpr size_t kSlots = 4096;

  // The width of `text` in `font`: the one kept, else `measure`'s (kept).
  static int width(const Font& font, std::string_view text, const std::function<int()>& measure);

  // Forgets every width (for tests).
  static void clear();
};

}  // namespace platform::ui
