/*
 * Counts the holds on each overlay by its address, without owning it.
 */
#include "kit/request_overlays.h"

#include <map>

namespace kit::request_overlays {

namespace {

std::map<const NetActivity*, int>& holds() {
  static auto* counts = new std::map<const NetActivity*, int>;  // never destroyed
  return *counts;
}

}  // namespace

void hold(const NetActivity& overlay) {
  ++holds()[&overlay];
}

bool release(const NetActivity& overlay) {
  auto it = holds().find(&overlay);
  if (it == holds().end()) return true;
  // After two holds the first release leaves 1; the second erases the entry, since held tests
  // presence alone.
  if (--it->second > 0) return false;
  holds().erase(it);
  return true;
}

bool held(const NetActivity& overlay) {
  return holds().contains(&overlay);
}

}  // namespace kit::request_overlays
