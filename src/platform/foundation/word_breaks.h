#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

// A text cut into words and what lies between them by ICU's word rules
// (Chinese and Japanese by its dictionary: 保险公司 is two words of two
// characters): the boundaries in UTF-16 units, from 0 to the text's
// length, and for each piece between two of them whether it is a word
// (letters, digits, ideographs, kana) rather than spaces, a mark or a line
// break.
struct WordPieces {
  std::vector<size_t> bounds;
  std::vector<bool> words;
};

// The word breaks of the words plug-in (ICU's common library and its data,
// which the first screen does not need). The plug-in "agent_words" returns
// it from its entry agentWordBreaks(). Any thread.
class WordBreakEngine {
 public:
  virtual ~WordBreakEngine() = default;
  virtual WordPieces pieces(std::string_view utf8) = 0;
};

inline constexpr const char* kWordBreakPlugin = "agent_words";
inline constexpr const char* kWordBreakEntry = "agentWordBreaks";

// The engine of the plug-in, loaded at the first call; null without it (its
// loading is logged).
WordBreakEngine* wordBreakEngine();

}  // namespace platform
