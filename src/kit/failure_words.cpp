#include "kit/failure_words.h"

namespace kit {

namespace {
// A refusal's reason when neither the server nor the screen gives one.
constexpr const char* kRefusedText = "获取失败";
// A transport failure's words when the screen gives none.
constexpr const char* kTroubleText = "网络异常";
}  // namespace

FailureWords failureWords(RequestFailure kind, const RequestOptions& options,
                          const std::string& serverText) {
  FailureWords words;
  // A failure the screen's failure state tells of is said before it as
  // every other is, whichever screen it is: one manner for each kind.
  const bool quiet = options.quietFailure && !options.definesScreen;
  switch (kind) {
    case RequestFailure::kRefused:
      // The server's reason, else the screen's; the alert says the same
      // unless the screen takes the refusal itself.
      words.reason = options.serverTextOnRefusal && !serverText.empty() ? serverText
                     : !options.fallbackText.empty()                    ? options.fallbackText
                                                                        : kRefusedText;
      words.alert = words.reason;
      return words;
    case RequestFailure::kDropped:
    case RequestFailure::kTimedOut:
      // Nothing came: said in the screen's words, whoever says it (an
      // alert, or the screen itself when it is quiet).
      words.reason = options.failureText.empty() ? kTroubleText : options.failureText;
      if (!quiet) words.alert = words.reason;
      return words;
    case RequestFailure::kUnreadable:
    case RequestFailure::kTooLarge:
    case RequestFailure::kOtherCode:
      // An answer came and could not be used: the layer's words tell what
      // happened.
      words.reason = layerWords(kind);
      if (!quiet) words.layerAlert = words.reason;
      return words;
    case RequestFailure::kCancelled:
      // Let go at a gate that said why in its own alert, or without an
      // answer: nothing more to say but that nothing came.
      words.reason = layerWords(kind);
      return words;
  }
  return words;
}

}  // namespace kit
