/*
 * Decides whether an age is admitted, either by the inclusive range min to max or by a rule text
 * of comma-separated items, each with its own range. One matching item is enough:
 * "A-18#40,B-41#60" with key B admits 50 and refuses 30.
 */
#include <string_view>

#include "service/records/premium_records.h"
#include "service/records/value_conversion.h"

bool SelectItemVO::isCanSelectCoverage(int64_t age) const {
  return min <= age && age <= max;
}

namespace {

// "code-lowest#highest": whether the ages between lowest and highest take
// in the age. The part after the first "-" runs to the next "-" or the end.
bool itemAdmits(std::string_view item, int64_t age) {
  auto dash = item.find('-');
  if (dash == std::string_view::npos) return false;
  std::string_view range = item.substr(dash + 1);
  range = range.substr(0, range.find('-'));
  auto hash = range.find('#');
  if (hash == std::string_view::npos) return false;
  int64_t lowest = record_values::leadingInteger(range.substr(0, hash));
  std::string_view upper = range.substr(hash + 1);
  int64_t highest = record_values::leadingInteger(upper.substr(0, upper.find('#')));
  return lowest <= age && age <= highest;
}

}  // namespace

bool SelectItemVO::isCanSelectCharge(const Text& coverageKey, int64_t age) const {
  if (!coverageStr || age == -1) return false;
  std::string_view rule = *coverageStr;
  while (true) {
    auto comma = rule.find(',');
    std::string_view item = rule.substr(0, comma);
    // Without a key, every item's range is tried.
    bool keyed = !coverageKey || item.find(*coverageKey) != std::string_view::npos;
    if (keyed && itemAdmits(item, age)) return true;
    // This must come before the remove_prefix: npos + 1 wraps to 0, which would drop nothing and
    // repeat the last item forever.
    if (comma == std::string_view::npos) return false;
    rule.remove_prefix(comma + 1);
  }
}
