/*
 * Scans raw text once, counting open brackets outside strings, and stops at the first one that
 * exceeds the limit.
 */
#include "platform/foundation/json_depth.h"

namespace platform {

bool jsonTextDepthWithin(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > limit) return false;
        break;
      case ']':
      case '}':
        // A stray closer earns no credit: with limit 1, "]][[" still fails at its second opening
        // bracket.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace platform
