#pragma once

#include <functional>

namespace platform::ui {

// Splits a page's text into the pieces litehtml lays out, as Chinese text
// breaks into lines: every space alone; every CJK character (and whatever
// else from U+2E80 up) a word of its own, so a line may break between any
// two; a run of other characters one word. Closing punctuation ("。", "，",
// "）", "」" and their kin, and ASCII ")", ".", "," and the like right after
// a CJK character) stays with the word before it, and opening punctuation
// ("（", "「", "《", "(" right before a CJK character) with the word after
// it: no line begins with a closing mark or ends with an opening one.
void splitTextIntoWords(const char* text, const std::function<void(const char*)>& onWord,
                        const std::function<void(const char*)>& onSpace);

}  // namespace platform::ui
