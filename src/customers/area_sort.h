#pragma once

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "customers/pinyin_converter.h"

// The area pickers' orders. Each record's key (written into its
// addNamePinY) is the full pinyin of its name in default readings (place
// words such as 重庆 in their place readings); a name
// containing one of the rules' texts gets the rule's key instead, a later
// rule winning. Records are ordered by key as plain texts, equal keys in
// list order. No value for an empty list.
struct AreaKeyRule {
  std::string contains;
  std::string key;
};

template <class Area>
std::optional<std::vector<std::shared_ptr<Area>>> sortAreasByPinyin(
    const std::vector<std::shared_ptr<Area>>& areas, std::string Area::*name,
    const std::vector<AreaKeyRule>& rules) {
  if (areas.empty()) return std::nullopt;
  for (const auto& area : areas) {
    const std::string& text = (*area).*name;
    std::string key =
        PinyinConverter::fullPinyin(std::string_view(text), PinyinConverter::Reading::kPlace);
    for (const auto& rule : rules) {
      if (text.find(rule.contains) != std::string::npos) key = rule.key;
    }
    area->addNamePinY = std::move(key);
  }
  auto sorted = areas;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a->addNamePinY < b->addNamePinY; });
  return sorted;
}

// The cities of a bank area by their id read as an integer (leading
// digits; none reads 0), equal ids in list order.
template <class Area>
std::vector<std::shared_ptr<Area>> sortAreasById(std::vector<std::shared_ptr<Area>> areas,
                                                 std::string Area::*id) {
  auto number = [id](const std::shared_ptr<Area>& a) {
    return std::strtoll(((*a).*id).c_str(), nullptr, 10);
  };
  std::stable_sort(areas.begin(), areas.end(),
                   [&](const auto& a, const auto& b) { return number(a) < number(b); });
  return areas;
}
