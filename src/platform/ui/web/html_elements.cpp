/*
 * Answers both lookups from one array whose index is the Tag's number, so flags come straight from
 * an array access and names go through a hash map built on the first call.
 */
#include "platform/ui/web/html_elements.h"

#include <array>
#include <string>
#include <unordered_map>

namespace platform::ui::html {

namespace {

struct Entry {
  std::string_view name;
  uint16_t flags;
};

#define AGENT_HTML_TAG_ENTRY(name, tag, flags) Entry{name, static_cast<uint16_t>(flags)},
constexpr std::array kEntries = {Entry{"", 0}, AGENT_HTML_TAGS(AGENT_HTML_TAG_ENTRY)};
#undef AGENT_HTML_TAG_ENTRY

}  // namespace

Tag tagOf(std::string_view lowerCaseName) {
  static const auto* byName = [] {
    auto* map = new std::unordered_map<std::string_view, Tag>;  // lives as long as the process
    // Starts at 1 to keep the placeholder entry of Tag::Other out of the map.
    for (size_t i = 1; i < kEntries.size(); ++i)
      map->emplace(kEntries[i].name, static_cast<Tag>(i));
    return map;
  }();
  const auto it = byName->find(lowerCaseName);
  return it == byName->end() ? Tag::Other : it->second;
}

uint16_t flagsOf(Tag tag) {
  return kEntries[static_cast<size_t>(tag)].flags;
}

}  // namespace platform::ui::html
