#pragma once

#include <cstddef>
#include <cstdint>

// The table that tools/pinyin/pinyin_table_build writes at build time from
// ICU: one entry per Han character ICU reads (its syllable in the default
// reading and in the reading of names) and per Latin letter outside ASCII
// (the capitals it folds to, the same in both). Sorted by code point.
namespace pinyin_table {

struct Entry {
  char32_t codePoint;
  uint16_t plain;  // index into kSyllables
  uint16_t name;   // index into kSyllables
};

extern const char* const kSyllables[];
extern const Entry kEntries[];
extern const std::size_t kEntryCount;

}  // namespace pinyin_table
