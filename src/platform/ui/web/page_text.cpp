#include "platform/ui/web/page_text.h"

#include <algorithm>

namespace platform::ui {

namespace {

bool isTextSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The bytes of the UTF-8 character that `lead` begins (1 for a byte that
// begins none).
size_t lengthOf(unsigned char lead) {
  if (lead >= 0xC0 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  return 1;
}

// Whether the character at i is U+2E80 or above (CJK and what follows).
bool isWide(std::string_view text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead == 0xE2) return i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0xBA;
  return (lead >= 0xE3 && lead <= 0xEF) || (lead >= 0xF0 && lead <= 0xF7);
}

// The longest character reference ("&CounterClockwiseContourIntegral;")
// with room to spare: a run is not broken this soon after a '&'.
constexpr size_t kReferenceReach = 40;

}  // namespace

CopiedText copyText(std::string_view text, TextMode mode, size_t piecesLeft, std::string& out) {
  CopiedText copied;
  size_t flushed = 0;
  auto flush = [&](size_t to) {
    out.append(text.substr(flushed, to - flushed));
    flushed = to;
  };
  size_t run = 0;        // bytes of the run of text going on
  size_t reference = 0;  // bytes a character reference begun may still take
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t length = std::min(lengthOf(c), text.size() - i);
    const bool alone = isTextSpace(c) || isWide(text, i);
    if (!alone && run >= kLongestTextRun && reference == 0) {
      // The break is a space of its own.
      if (copied.pieces >= piecesLeft) {
        copied.cut = true;
        break;
      }
      ++copied.pieces;
      flush(i);
      out += '\n';
      run = 0;
    }
    const size_t cost = (c == '&') ? 2 : (alone || run == 0) ? 1 : 0;
    if (cost > piecesLeft - copied.pieces) {
      copied.cut = true;
      break;
    }
    copied.pieces += cost;
    run = alone ? 0 : run + length;
    if (c == '&') {
      reference = kReferenceReach;
    } else if (reference > 0) {
      reference = (c == ';' || !(isAlnum(c) || c == '#')) ? 0 : reference - 1;
    }
    if (c == '<' && mode == TextMode::Escaped) {
      flush(i);
      out += "&lt;";
      flushed = i + 1;
    }
    i += length;
  }
  flush(i);
  return copied;
}

}  // namespace platform::ui
