#include "customers/sort_group.h"

#include <algorithm>
#include <cstdint>

namespace sort_group_detail {

std::vector<size_t> pinyinOrder(const std::vector<const std::string*>& keys) {
  // Each key's first eight bytes as one number compare as the bytes do, so
  // most comparisons of a large list are one of numbers; the position breaks
  // ties, which keeps equal keys in input order.
  struct Entry {
    uint64_t head;
    const std::string* key;
    size_t position;
  };
  std::vector<Entry> entries;
  entries.reserve(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!keys[i] || keys[i]->empty()) continue;
    uint64_t head = 0;
    for (size_t b = 0; b < 8; ++b) {
      head <<= 8;
      if (b < keys[i]->size()) head |= static_cast<unsigned char>((*keys[i])[b]);
    }
    entries.push_back({head, keys[i], i});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.head != b.head) return a.head < b.head;
    if (const int c = a.key->compare(*b.key); c != 0) return c < 0;
    return a.position < b.position;
  });
  std::vector<size_t> order;
  order.reserve(entries.size());
  for (const auto& entry : entries) order.push_back(entry.position);
  return order;
}

std::optional<std::vector<std::string>> sortTexts(const std::vector<std::string>& texts) {
  if (texts.empty()) return std::nullopt;
  std::vector<std::string> keys;
  for (const auto& text : texts) {
    if (text.empty()) continue;
    auto key = PinyinConverter::fullPinyin(std::string_view(text), PinyinConverter::Reading::kName);
    if (!key.empty()) keys.push_back(std::move(key));
  }
  std::stable_sort(keys.begin(), keys.end());
  std::vector<std::string> sorted;
  for (const auto& key : keys) {
    for (const auto& text : texts) {
      if (text == key) sorted.push_back(text);
    }
  }
  if (sorted.empty()) return std::nullopt;
  return sorted;
}

}  // namespace sort_group_detail
