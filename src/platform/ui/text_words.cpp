#include "platform/ui/text_words.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/word_breaks.h"

namespace platform::ui {

namespace {

enum class Kind { Space, Break, Mark, Letter, Ideograph };

// The code point of the UTF-8 sequence at text[i], its length in bytes
// (1 for a stray byte, read as U+FFFD) and its UTF-16 units.
struct Decoded {
  char32_t point;
  size_t bytes;
  size_t units;
};

Decoded decode(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const unsigned char lead = byte(0);
  size_t bytes = 1;
  char32_t point = lead;
  if (lead >= 0xF0 && lead < 0xF8) {
    bytes = 4;
    point = lead & 0x07;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    bytes = 3;
    point = lead & 0x0F;
  } else if (lead >= 0xC2 && lead < 0xE0) {
    bytes = 2;
    point = lead & 0x1F;
  } else if (lead >= 0x80) {
    return {0xFFFD, 1, 1};
  }
  if (i + bytes > text.size()) return {0xFFFD, 1, 1};
  for (size_t k = 1; k < bytes; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return {0xFFFD, 1, 1};
    point = (point << 6) | (byte(k) & 0x3F);
  }
  return {point, bytes, bytes == 4 ? size_t{2} : size_t{1}};
}

Kind kindOf(char32_t c) {
  if (c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029) return Kind::Break;
  if (c <= 0x20 || c == 0x7F || c == 0x85 || c == 0xA0 || c == 0x1680 ||
      (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000)
    return Kind::Space;
  if (c < 0x80) {
    const bool letter =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    return letter ? Kind::Letter : Kind::Mark;
  }
  if ((c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3040 && c <= 0x30FF) ||
      (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF))
    return Kind::Ideograph;
  // Full-width digits and letters are letters; the rest of that block, like
  // the CJK punctuation, general punctuation, symbols and emoji, marks.
  if ((c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A))
    return Kind::Letter;
  if ((c >= 0xA1 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2010 && c <= 0x2BFF) ||
      (c >= 0x3000 && c <= 0x303F) || (c >= 0xE000 && c <= 0xF8FF) ||
      (c >= 0xFE10 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFFEF) || c == 0xFFFD ||
      (c >= 0x1F000 && c <= 0x1FFFF))
    return Kind::Mark;
  return Kind::Letter;
}

// The text's characters: where each starts (UTF-16 units) and its kind;
// one more start at the end.
struct Characters {
  std::vector<size_t> starts{0};
  std::vector<Kind> kinds;
  explicit Characters(std::string_view text) {
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
      const Decoded d = decode(text, i);
      kinds.push_back(kindOf(d.point));
      i += d.bytes;
      units += d.units;
      starts.push_back(units);
    }
  }
  size_t count() const { return kinds.size(); }
  // The character that starts at or holds the unit (count() past the end).
  size_t indexOf(size_t unit) const {
    size_t index = 0;
    while (index < count() && starts[index + 1] <= unit) ++index;
    return index;
  }
};

// The text cut into words and what lies between them: by ICU's word rules
// (the words plug-in), else each run of letters, each CJK character, each
// run of spaces, each mark and each line break a piece. A piece's kind is
// Letter for a word, else that of its first character.
struct Pieces {
  std::vector<size_t> bounds{0};
  std::vector<Kind> kinds;
  size_t count() const { return kinds.size(); }
  size_t length() const { return bounds.back(); }
  // The piece holding the unit (count() at the end).
  size_t indexOf(size_t unit) const {
    const auto after = std::upper_bound(bounds.begin(), bounds.end(), unit);
    return std::min(count(), static_cast<size_t>(after - bounds.begin()) - 1);
  }
  bool isWord(size_t i) const { return kinds[i] == Kind::Letter; }
};

Pieces byOwnRule(const Characters& chars) {
  Pieces pieces;
  for (size_t i = 0; i < chars.count();) {
    const Kind kind = chars.kinds[i];
    size_t to = i + 1;
    if (kind == Kind::Letter || kind == Kind::Space)
      while (to < chars.count() && chars.kinds[to] == kind) ++to;
    pieces.bounds.push_back(chars.starts[to]);
    pieces.kinds.push_back(kind == Kind::Ideograph ? Kind::Letter : kind);
    i = to;
  }
  return pieces;
}

Pieces piecesOf(std::string_view text) {
  const Characters chars(text);
  auto* engine = wordBreakEngine();
  if (!engine) return byOwnRule(chars);
  WordPieces found = engine->pieces(text);
  if (found.bounds.back() != chars.starts.back() || found.words.size() + 1 != found.bounds.size())
    return byOwnRule(chars);
  Pieces pieces;
  size_t character = 0;
  for (size_t i = 0; i < found.words.size(); ++i) {
    while (character < chars.count() && chars.starts[character] < found.bounds[i]) ++character;
    const Kind first = character < chars.count() ? chars.kinds[character] : Kind::Mark;
    const bool word = found.words[i] || first == Kind::Letter || first == Kind::Ideograph;
    pieces.bounds.push_back(found.bounds[i + 1]);
    pieces.kinds.push_back(word ? Kind::Letter : first);
  }
  return pieces;
}

}  // namespace

size_t wordStartBefore(std::string_view text, size_t caret) {
  const Pieces pieces = piecesOf(text);
  if (caret == 0 || pieces.count() == 0) return 0;
  // A line break is crossed alone; the spaces and marks before a word are
  // passed over within the line.
  size_t i = pieces.indexOf(std::min(caret, pieces.length()) - 1);
  if (pieces.kinds[i] == Kind::Break || pieces.isWord(i)) return pieces.bounds[i];
  while (i > 0 && !pieces.isWord(i) && pieces.kinds[i] != Kind::Break) --i;
  if (pieces.kinds[i] == Kind::Break) return pieces.bounds[i + 1];
  return pieces.bounds[i];
}

size_t wordEndAfter(std::string_view text, size_t caret) {
  const Pieces pieces = piecesOf(text);
  size_t i = pieces.indexOf(caret);
  if (i >= pieces.count()) return pieces.length();
  if (pieces.kinds[i] == Kind::Break || pieces.isWord(i)) return pieces.bounds[i + 1];
  while (i < pieces.count() && !pieces.isWord(i) && pieces.kinds[i] != Kind::Break) ++i;
  if (i >= pieces.count()) return pieces.length();
  return pieces.bounds[pieces.kinds[i] == Kind::Break ? i : i + 1];
}

TextRange wordAt(std::string_view text, size_t at) {
  const Pieces pieces = piecesOf(text);
  const size_t i = pieces.indexOf(at);
  if (i >= pieces.count()) return {pieces.length(), 0};
  return {pieces.bounds[i], pieces.bounds[i + 1] - pieces.bounds[i]};
}

TextRange lineAround(std::string_view text, size_t at) {
  const Characters chars(text);
  size_t from = std::min(chars.indexOf(at), chars.count());
  size_t to = from;
  while (from > 0 && chars.kinds[from - 1] != Kind::Break) --from;
  while (to < chars.count() && chars.kinds[to] != Kind::Break) ++to;
  return {chars.starts[from], chars.starts[to] - chars.starts[from]};
}

}  // namespace platform::ui
