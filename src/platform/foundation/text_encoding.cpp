/*
 * Converts text between UTF-8 and other encodings, refusing a whole text rather than repairing it.
 * One strict decoder, nextCodePoint, backs both the validity check and the way from UTF-8 to
 * Latin-1. Latin-1 is worked out here by arithmetic, while other character sets go through the
 * charset engine by way of convertStrict.
 */
#include "text_encoding.h"

#include <cctype>
#include <cstdint>

#include "platform/foundation/charset_engine.h"

namespace platform {

namespace {

std::optional<std::string> convertStrict(const char* to, const char* from, std::string_view bytes) {
  // Empty input succeeds before the names are looked at, so even an unknown character set gives an
  // empty text here.
  if (bytes.empty()) return std::string();
  auto conversion = openConversion(to, from);
  std::string out;
  if (!conversion || !conversion->append(bytes, out)) return std::nullopt;
  return out;
}

// The code point of the well-formed UTF-8 sequence at s[i] (and i moved past
// it), or -1: no overlong forms, no surrogates, nothing above U+10FFFF.
int32_t nextCodePoint(const uint8_t* s, size_t& i, size_t length) {
  // Needs i < length. E2 82 AC starts with c = 0x02, which becomes 0x82, then 0x20AC, and i moves
  // by 3. On -1 i has not moved, so a caller that went on would meet the same byte again.
  const uint8_t lead = s[i];
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int trail = 0;
  uint8_t low = 0x80, high = 0xBF;
  int32_t c = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    c = lead & 0x0F;
    // Only the second byte's range narrows: ED A0 80 would be the surrogate U+D800, so after ED
    // that byte ends at 9F.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return -1;
  }
  if (length - i <= static_cast<size_t>(trail)) return -1;
  for (int k = 1; k <= trail; ++k) {
    const uint8_t b = s[i + k];
    if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return -1;
    c = (c << 6) | (b & 0x3F);
  }
  i += static_cast<size_t>(trail) + 1;
  return c;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  for (size_t i = 0; i < bytes.size();) {
    // Runs of ASCII, the common case, a byte at a time without decoding.
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    if (nextCodePoint(s, i, bytes.size()) < 0) return false;
  }
  return true;
}

std::optional<std::string> utf8ToGb18030(std::string_view utf8) {
  if (!isValidUtf8(utf8)) return std::nullopt;
  return convertStrict("GB18030", "UTF-8", utf8);
}

std::optional<std::string> gb18030ToUtf8(std::string_view bytes) {
  return convertStrict("UTF-8", "GB18030", bytes);
}

std::string latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // 0xE9 becomes C3 A9: the top two bits go into the lead byte, the low six into the trail.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::optional<std::string> utf8ToLatin1(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  for (size_t i = 0; i < utf8.size();) {
    const int32_t c = nextCodePoint(s, i, utf8.size());
    if (c < 0 || c > 0xFF) return std::nullopt;
    out += static_cast<char>(c);
  }
  return out;
}

std::optional<std::string> toUtf8(std::string_view bytes, const std::string& charset) {
  if (charset.empty()) return latin1ToUtf8(bytes);
  std::string lower;
  // Lower case serves the comparisons only; the engine gets the name as it was given.
  for (char c : charset) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "utf-8" || lower == "utf8") {
    if (!isValidUtf8(bytes)) return std::nullopt;
    return std::string(bytes);
  }
  if (lower == "iso-8859-1" || lower == "latin1" || lower == "latin-1") return latin1ToUtf8(bytes);
  return convertStrict("UTF-8", charset.c_str(), bytes);
}

}  // namespace platform
