// The words plug-in: ICU's word break iterator over the text in UTF-16.
#include <unicode/ubrk.h>
#include <unicode/ustring.h>

#include <climits>
#include <mutex>
#include <string>

#include "platform/foundation/plugin.h"
#include "platform/foundation/word_breaks.h"

namespace {

class IcuWordBreaks : public platform::WordBreakEngine {
 public:
  // The iterator is opened lazily, so it is still null when no text was ever cut.
  ~IcuWordBreaks() override {
    if (words_) ubrk_close(words_);
  }

  platform::WordPieces pieces(std::string_view utf8) override {
    platform::WordPieces out;
    out.bounds.push_back(0);
    // Empty or refused text comes back as the single bound 0 with no words.
    if (utf8.empty() || utf8.size() > INT_MAX / 2) return out;
    // A byte that is not UTF-8 becomes one U+FFFD, as the text counts it.
    std::u16string units(utf8.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // UTF-16 never needs more units than UTF-8 has bytes (保 is three bytes, one unit), so a buffer
    // sized by the bytes is enough.
    u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &length, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return out;
    // The iterator holds one text and position, so the lock covers the whole walk.
    std::lock_guard lock(mutex_);
    if (!words_) words_ = ubrk_open(UBRK_WORD, "zh", nullptr, 0, &status);
    if (U_FAILURE(status) || !words_) return out;
    ubrk_setText(words_, units.data(), length, &status);
    if (U_FAILURE(status)) return out;
    // The start, 0, is already in the list: "ab c" gives the bounds 0, 2, 3, 4 and the words true,
    // false, true.
    for (int32_t at = ubrk_next(words_); at != UBRK_DONE; at = ubrk_next(words_)) {
      out.bounds.push_back(static_cast<size_t>(at));
      out.words.push_back(ubrk_getRuleStatus(words_) >= UBRK_WORD_NONE_LIMIT);
    }
    // The iterator refers to units without copying it, so it must let go before units is
    // destroyed.
    ubrk_setText(words_, nullptr, 0, &status);
    return out;
  }

 private:
  std::mutex mutex_;
  UBreakIterator* words_ = nullptr;
};

}  // namespace

AGENT_PLUGIN_ENTRY platform::WordBreakEngine* agentWordBreaks() {
  static IcuWordBreaks words;
  return &words;
}
