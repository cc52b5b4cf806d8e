#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Chinese names to pinyin, from the table built at build time (no
// transliterator at run time).
//
// Full pinyin, character by character: a Han character gives its syllable in
// capitals without tone, a Latin letter its capital (accented and full-width
// letters folded to ASCII: "é" E, "Ａ" A), any other ASCII character stays,
// and anything else ("·", "々") is dropped.
namespace PinyinConverter {

enum class Reading {
  kDefault,  // every character in its default reading (area names)
  kName,     // the first character in its reading as a surname (people)
  kPlace,    // as kDefault, but place words in their place readings (重庆 CHONGQING)
};

// No value for no text or ""; "" when nothing remains.
std::optional<std::string> fullPinyin(const std::optional<std::string>& text,
                                      Reading reading = Reading::kName);
std::string fullPinyin(std::string_view text, Reading reading);

// Texts transliterated (fullPinyin) on the calling thread so far.
uint64_t transliterationsOnThisThread();

// The section letter: the first character's capital, or the initial of its
// syllable in that reading, else '#'.
char sectionLetter(std::string_view text, Reading reading = Reading::kName);

}  // namespace PinyinConverter
