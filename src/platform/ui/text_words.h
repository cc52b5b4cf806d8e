#pragma once

#include <cstddef>
#include <string_view>

#include "platform/ui/text_range.h"

namespace platform::ui {

// Words of a text for the desktop's word keys and a double click, in UTF-16
// units, by ICU's word rules (the words plug-in, loaded at the first
// question): a run of letters and digits in scripts written with spaces,
// and in Chinese and Japanese a word of the dictionary (保险 公司, two
// words of two characters). Without the plug-in, a run of letters and
// digits (full-width ones and the underscore included) or one CJK
// character (Han, kana) is a word. Spaces and punctuation separate words; a
// run of spaces, or one punctuation mark, is what a double click on it
// takes.

// Where Ctrl+Left goes: the start of the word before the caret, past the
// spaces and punctuation in between (0 when there is none); but never over
// a line break with more: right after one, just before it, else at most to
// the line's start.
size_t wordStartBefore(std::string_view text, size_t caret);
// Where Ctrl+Right goes: the end of the word after the caret, past the
// spaces and punctuation in between (the text's end when there is none);
// over a line break only when it comes first, else at most to the line's
// end.
size_t wordEndAfter(std::string_view text, size_t caret);
// What a double click on the character starting at `at` selects: its word,
// its run of spaces, or itself (a punctuation mark, a line break); empty at
// the text's end.
TextRange wordAt(std::string_view text, size_t at);
// What a triple click at `at` selects: its line, from the line break before
// it to the one after it (neither included).
TextRange lineAround(std::string_view text, size_t at);

}  // namespace platform::ui
