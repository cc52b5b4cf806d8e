#include "platform/ui/web/text_words.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/line_break_marks.h"

namespace platform::ui {

namespace {

bool isTextSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isWide(char32_t c) {
  return c >= 0x2E80;
}

// The character that begins at text[i], and its length in bytes; a byte
// that begins none (or a character cut short) reads as itself, one byte.
char32_t decode(std::string_view text, size_t i, size_t& length) {
  const auto lead = static_cast<unsigned char>(text[i]);
  length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
  if (length == 1 || i + length > text.size()) {
    length = 1;
    return lead;
  }
  char32_t c = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      length = 1;
      return lead;
    }
    c = (c << 6) | (next & 0x3F);
  }
  return c;
}

struct Piece {
  std::string text;
  bool space = false;
};

// The bytes at the start of a word that are closing marks.
size_t closingPrefix(std::string_view word) {
  size_t i = 0, length = 0;
  while (i < word.size() && isClosingMark(decode(word, i, length))) i += length;
  return i;
}

// Where the opening marks at the end of a word begin.
size_t openingSuffix(std::string_view word) {
  size_t i = 0, length = 0, from = word.size();
  while (i < word.size()) {
    const char32_t c = decode(word, i, length);
    if (!isOpeningMark(c))
      from = word.size();
    else if (from == word.size())
      from = i;
    i += length;
  }
  return from;
}

// The pieces as litehtml's own splitting makes them: spaces and wide
// characters alone, runs of other characters whole.
std::vector<Piece> plainPieces(std::string_view text) {
  std::vector<Piece> pieces;
  std::string run;
  auto endRun = [&] {
    if (!run.empty()) pieces.push_back({std::move(run), false});
    run.clear();
  };
  size_t i = 0, length = 0;
  while (i < text.size()) {
    const char32_t c = decode(text, i, length);
    const std::string_view bytes = text.substr(i, length);
    if (isTextSpace(c) || isWide(c)) {
      endRun();
      pieces.push_back({std::string(bytes), isTextSpace(c)});
    } else {
      run += bytes;
    }
    i += length;
  }
  endRun();
  return pieces;
}

}  // namespace

void splitTextIntoWords(const char* text, const std::function<void(const char*)>& onWord,
                        const std::function<void(const char*)>& onSpace) {
  if (!text) return;
  std::vector<Piece> out;
  for (auto& piece : plainPieces(text)) {
    if (piece.space || out.empty() || out.back().space) {
      out.push_back(std::move(piece));
      continue;
    }
    // Closing marks join the word before them.
    const size_t closing = closingPrefix(piece.text);
    out.back().text += piece.text.substr(0, closing);
    piece.text.erase(0, closing);
    if (piece.text.empty()) continue;
    // Opening marks join the word after them.
    const size_t opening = openingSuffix(out.back().text);
    piece.text.insert(0, out.back().text.substr(opening));
    out.back().text.erase(opening);
    if (out.back().text.empty()) out.pop_back();
    out.push_back(std::move(piece));
  }
  for (const auto& piece : out) (piece.space ? onSpace : onWord)(piece.text.c_str());
}

}  // namespace platform::ui
