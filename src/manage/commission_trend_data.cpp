/*
 * Turns the amounts of a commission answer into doubles, for display as text or as series to plot.
 * commissionAmount alone decides what counts as an amount; the text function replaces a refused
 * one with zero, while commissionTrendData drops the whole month.
 */
#include "manage/commission_trend_data.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::optional<double> commissionAmount(const nlohmann::json& value) {
  if (value.is_number()) return value.get<double>();
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  const char* begin = text.c_str();
  char* end = nullptr;
  const double number = std::strtod(begin, &end);
  // strtod leaves end at begin when it found no number, as for "" or "abc".
  if (end == begin) return std::nullopt;
  while (*end == ' ' || *end == '\t') ++end;
  // "12.5 " gives 12.5, while "12.5x" and "inf" give no value.
  if (*end != '\0' || !std::isfinite(number)) return std::nullopt;
  return number;
}

std::string commissionFigureText(const nlohmann::json& value) {
  char text[64];
  std::snprintf(text, sizeof text, "%0.2f", commissionAmount(value).value_or(0));
  return text;
}

CommissionTrendData commissionTrendData(const nlohmann::json& abl,
                                        const std::vector<std::string>& valueMembers) {
  CommissionTrendData data;
  data.values.resize(valueMembers.size());
  if (!abl.is_array()) return data;
  for (const auto& entry : abl) {
    if (!entry.is_object() || !entry.contains("month") || !entry["month"].is_string()) continue;
    std::vector<double> row;
    for (const auto& name : valueMembers) {
      auto it = entry.find(name);
      auto amount = it == entry.end() ? std::nullopt : commissionAmount(*it);
      if (!amount) break;
      row.push_back(*amount);
    }
    // With two members asked for, an entry whose second is unreadable stops at one value and is
    // skipped whole, which keeps months and values parallel.
    if (row.size() != valueMembers.size()) continue;
    data.months.push_back(entry["month"].get<std::string>());
    for (size_t k = 0; k < row.size(); ++k) data.values[k].push_back(row[k]);
  }
  return data;
}
