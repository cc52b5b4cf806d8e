#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::ui {

// The longest run of text measured as one piece; a longer one is broken.
inline constexpr size_t kLongestTextRun = 1024;

// How a page's text is written back: between tags and inside <title> or
// <textarea> with a '<' escaped (so that nothing left out around it can
// make a tag of it), inside an element of raw text as it is.
enum class TextMode { Escaped, Raw };

struct CopiedText {
  size_t pieces = 0;  // pieces the builder makes of what was copied
  bool cut = false;   // the text stopped at the pieces allowed
};

// Appends text to out as the mode writes it, counting the pieces the
// document builder makes of it at most: every space, every CJK character
// (and whatever else from U+2E80 up; a punctuation mark may join its
// neighbour, making one fewer), every run of other characters; a
// character reference counts as two, since it may turn into either. A run
// longer than kLongestTextRun is broken by a line feed. Stops before the
// piece past piecesLeft.
CopiedText copyText(std::string_view text, TextMode mode, size_t piecesLeft, std::string& out);

}  // namespace platform::ui
