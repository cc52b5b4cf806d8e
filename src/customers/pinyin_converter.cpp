#include "customers/pinyin_converter.h"

#include <algorithm>
#include <array>

#include "customers/pinyin_table.h"

namespace PinyinConverter {

namespace {

// The next code point of UTF-8 text; a broken sequence gives U+FFFD and
// moves one byte on.
char32_t nextCodePoint(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int length = lead < 0x80           ? 1
               : (lead >> 5) == 0x6  ? 2
               : (lead >> 4) == 0xE  ? 3
               : (lead >> 3) == 0x1E ? 4
                                     : 0;
  if (length == 0 || at + length > text.size()) {
    ++at;
    return 0xFFFD;
  }
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      ++at;
      return 0xFFFD;
    }
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  at += length;
  return c;
}

// The syllable (or folded letters) of a character outside ASCII; nullptr
// when the table does not know it.
const char* syllableOf(char32_t c, bool asName) {
  const auto* begin = pinyin_table::kEntries;
  const auto* end = begin + pinyin_table::kEntryCount;
  const auto* it = std::lower_bound(
      begin, end, c, [](const pinyin_table::Entry& e, char32_t v) { return e.codePoint < v; });
  if (it == end || it->codePoint != c) return nullptr;
  return pinyin_table::kSyllables[asName ? it->name : it->plain];
}

// The first letters of the syllables of the common Han characters (U+3400
// to U+9FFF) in each reading, 0 for a character the table does not know:
// the book asks for one for every name it groups, and a lookup here is a
// read where the table's is a search. Made from the table on first use.
struct FirstLetters {
  static constexpr char32_t kFirst = 0x3400;
  static constexpr char32_t kLast = 0x9FFF;
  std::array<char, kLast - kFirst + 1> plain{};
  std::array<char, kLast - kFirst + 1> name{};
};

const FirstLetters& firstLetters() {
  static const FirstLetters* letters = [] {
    auto* made = new FirstLetters;
    for (size_t i = 0; i < pinyin_table::kEntryCount; ++i) {
      const auto& entry = pinyin_table::kEntries[i];
      if (entry.codePoint < FirstLetters::kFirst || entry.codePoint > FirstLetters::kLast) continue;
      const size_t at = entry.codePoint - FirstLetters::kFirst;
      made->plain[at] = pinyin_table::kSyllables[entry.plain][0];
      made->name[at] = pinyin_table::kSyllables[entry.name][0];
    }
    return made;
  }();
  return *letters;
}

// Place words whose characters are not read in their default readings.
struct PlaceWord {
  std::string_view text;
  std::string_view pinyin;
};
constexpr PlaceWord kPlaceWords[] = {
    {"重庆", "CHONGQING"},
    {"厦门", "XIAMEN"},
    {"蚌埠", "BENGBU"},
    {"六安", "LUAN"},
};

char capital(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Counted on each thread for itself.
thread_local uint64_t gTransliterations = 0;

}  // namespace

uint64_t transliterationsOnThisThread() {
  return gTransliterations;
}

std::string fullPinyin(std::string_view text, Reading reading) {
  ++gTransliterations;
  std::string out;
  out.reserve(text.size() * 2);
  size_t at = 0;
  bool first = true;
  while (at < text.size()) {
    if (reading == Reading::kPlace) {
      const auto word =
          std::find_if(std::begin(kPlaceWords), std::end(kPlaceWords),
                       [&](const PlaceWord& w) { return text.substr(at).starts_with(w.text); });
      if (word != std::end(kPlaceWords)) {
        out += word->pinyin;
        at += word->text.size();
        first = false;
        continue;
      }
    }
    const char32_t c = nextCodePoint(text, at);
    const bool asName = first && reading == Reading::kName;
    first = false;
    if (c < 0x80) {
      out += capital(static_cast<char>(c));
    } else if (const char* syllable = syllableOf(c, asName)) {
      out += syllable;
    }
  }
  return out;
}

std::optional<std::string> fullPinyin(const std::optional<std::string>& text, Reading reading) {
  if (!text || text->empty()) return std::nullopt;
  return fullPinyin(std::string_view(*text), reading);
}

char sectionLetter(std::string_view text, Reading reading) {
  if (text.empty()) return '#';
  if (reading == Reading::kPlace) {
    const std::string pinyin = fullPinyin(text, reading);
    return !pinyin.empty() && pinyin[0] >= 'A' && pinyin[0] <= 'Z' ? pinyin[0] : '#';
  }
  size_t at = 0;
  const char32_t c = nextCodePoint(text, at);
  if (c < 0x80) {
    const char up = capital(static_cast<char>(c));
    return (up >= 'A' && up <= 'Z') ? up : '#';
  }
  if (c >= FirstLetters::kFirst && c <= FirstLetters::kLast) {
    const auto& letters = firstLetters();
    const char first =
        (reading == Reading::kName ? letters.name : letters.plain)[c - FirstLetters::kFirst];
    return first ? first : '#';
  }
  const char* syllable = syllableOf(c, reading == Reading::kName);
  return syllable && *syllable ? syllable[0] : '#';
}

}  // namespace PinyinConverter
