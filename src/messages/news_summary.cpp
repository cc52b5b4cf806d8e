#include "messages/news_summary.h"

#include <cstddef>

namespace {

// Bytes of the UTF-8 sequence that starts with this byte (1 for a stray one).
size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string newsSummaryForWidth(const std::string& summary, double width) {
  size_t shown = 21;  // units shown of a summary that is cut
  if (width >= 414)
    shown = 35;
  else if (width >= 375)
    shown = 30;
  // The bytes of the first `shown` units (a pair is never split) and the
  // whole length in units.
  size_t units = 0;
  size_t cut = summary.size();
  for (size_t at = 0; at < summary.size();) {
    const size_t bytes = sequenceLength(static_cast<unsigned char>(summary[at]));
    const size_t codeUnits = bytes == 4 ? 2 : 1;
    if (units + codeUnits > shown && cut == summary.size()) cut = at;
    units += codeUnits;
    at += bytes;
  }
  if (units <= shown) return summary;
  return summary.substr(0, cut) + "...";
}
