#include "customers/sort_group.h"

#include <algorithm>
#include <numeric>

namespace sort_group_detail {

std::vector<size_t> pinyinOrder(const std::vector<const std::optional<std::string>*>& names,
                                std::vector<std::optional<std::string>>& keys) {
  keys.assign(names.size(), std::nullopt);
  std::vector<size_t> order;
  order.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    if (!names[i] || !*names[i] || (*names[i])->empty()) continue;
    keys[i] =
        PinyinConverter::fullPinyin(std::string_view(**names[i]), PinyinConverter::Reading::kName);
    if (!keys[i]->empty()) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return *keys[a] < *keys[b]; });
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
