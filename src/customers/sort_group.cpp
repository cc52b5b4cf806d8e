#include "customers/sort_group.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Counted on each thread for itself.
thread_local uint64_t gKeysOrdered = 0;

}  // namespace

uint64_t pinyinKeysOrderedOnThisThread() {
  return gKeysOrdered;
}

namespace sort_group_detail {

namespace {

std::vector<size_t> orderOf(const std::vector<const std::string*>& keys) {
  // Each key's first 32 bytes as four numbers compare as the bytes do, so
  // the sort compares numbers held in its entries and reads a key's text
  // only when two keys longer than that share those bytes. A long list
  // holds many equal names: were their texts read at every comparison, each
  // would be a trip to memory far from the entries, and the sort would slow
  // down more than its comparisons grow. The position breaks ties, which
  // keeps equal keys in input order.
  constexpr size_t kHeld = 32;
  struct Entry {
    std::array<uint64_t, kHeld / 8> words;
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
    Entry entry{{}, keys[i], keys[i]->size(), i};
    for (size_t w = 0; w < entry.words.size(); ++w) entry.words[w] = bytesAt(*keys[i], 8 * w);
    entries.push_back(entry);
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.words != b.words) return a.words < b.words;
    // The same first 32 bytes: a key held whole is a prefix of the other
    // (shorter first); two longer keys are compared on.
    if (a.size != b.size && (a.size <= kHeld || b.size <= kHeld)) return a.size < b.size;
    if (a.size > kHeld) {
      if (const int c = a.key->compare(*b.key); c != 0) return c < 0;
    }
    return a.position < b.position;
  });
  std::vector<size_t> order;
  order.reserve(entries.size());
  for (const auto& entry : entries) order.push_back(entry.position);
  return order;
}

}  // namespace

std::vector<size_t> pinyinOrder(const std::vector<const std::string*>& keys) {
  gKeysOrdered += keys.size();
  return orderOf(keys);
}

void sectionRanks(const std::vector<const std::string*>& keys,
                  const std::vector<unsigned char>& letters, const std::array<uint8_t, 256>& wanted,
                  std::vector<size_t>& rank, std::array<size_t, 256>& members) {
  gKeysOrdered += keys.size();
  rank.assign(keys.size(), kUnplaced);
  members.fill(0);
  // The last key of each letter so far: none goes before it when the keys
  // come in order.
  std::array<const std::string*, 256> last{};
  bool inOrder = true;
  for (size_t i = 0; i < keys.size() && inOrder; ++i) {
    const std::string* key = keys[i];
    if (!key || key->empty() || !wanted[letters[i]]) continue;
    const std::string*& before = last[letters[i]];
    inOrder = !before || !(*key < *before);
    before = key;
  }
  if (inOrder) {
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i] && !keys[i]->empty() && wanted[letters[i]]) rank[i] = members[letters[i]]++;
    return;
  }
  for (size_t i : orderOf(keys))
    if (wanted[letters[i]]) rank[i] = members[letters[i]]++;
}

std::optional<std::vector<std::string>> sortTexts(const std::vector<std::string>& texts) {
  if (texts.empty()) return std::nullopt;
  std::vector<std::string> keys;
  for (const auto& text : texts) {
    if (text.empty()) continue;
    auto key = PinyinConverter::fullPinyin(std::string_view(text), PinyinConverter::Reading::kName);
    if (!key.empty()) keys.push_back(std::move(key));
  }
  gKeysOrdered += keys.size();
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
