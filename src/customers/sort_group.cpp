#include "customers/sort_group.h"

#include <algorithm>
#include <cstdint>

namespace sort_group_detail {

std::vector<size_t> pinyinOrder(const std::vector<const std::string*>& keys) {
  // Each key's first sixteen bytes as two numbers compare as the bytes do,
  // so most comparisons of a large list are of numbers, and the texts are
  // read only for keys longer than that; the position breaks ties, which
  // keeps equal keys in input order.
  struct Entry {
    uint64_t head;
    uint64_t next;
    const std::string* key;
    size_t size;
    size_t position;
  };
  auto bytesAt = [](const std::string& key, size_t from) {
    uint64_t bytes = 0;
    for (size_t b = from; b < from + 8; ++b) {
      bytes <<= 8;
      if (b < key.size()) bytes |= static_cast<unsigned char>(key[b]);
    }
    return bytes;
  };
  std::vector<Entry> entries;
  entries.reserve(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!keys[i] || keys[i]->empty()) continue;
    entries.push_back({bytesAt(*keys[i], 0), bytesAt(*keys[i], 8), keys[i], keys[i]->size(), i});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.head != b.head) return a.head < b.head;
    if (a.next != b.next) return a.next < b.next;
    // Equal first sixteen bytes and one length up to sixteen: equal keys.
    if (a.size != b.size || a.size > 16) {
      if (const int c = a.key->compare(*b.key); c != 0) return c < 0;
    }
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
