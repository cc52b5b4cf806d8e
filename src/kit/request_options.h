#pragma once

#include <any>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "service/request/answer_reading.h"

class NetActivity;

// What a request from a screen asks of the road to the server, and what it
// reports back (kit/requests.h, kit/screen_request.h).
namespace kit {

// Every member has a default, so designated initialisers may leave any out.
struct RequestOptions {
  bool needUserId = true;    // the layer adds the signed-in agent's "userId"
  bool needPassword = true;  // the layer adds the signed-in agent's "password"
  // The overlay shown over the window while the request runs ("" for none),
  // or an overlay the screen already shows (it is hidden the same way).
  std::string overlayText{};
  std::shared_ptr<NetActivity> overlay{};
  // The refusal alert: the server's text, or this when the server gives none
  // (or always this, when serverTextOnRefusal is false).
  std::string fallbackText{};
  bool serverTextOnRefusal = true;
  // The alert after a transport failure or time-out. When an answer came
  // and could not be used (too large, unreadable, an error code), the
  // request layer's words for it stand in its place, in the layer's one
  // alert: they say what happened (kit/failure_words.h chooses them all).
  std::string failureText = "网络异常";
  // The screen says a failure itself: no alert after a transport failure or
  // an answer that could not be used (callbacks.failure gets the same words
  // an alert would say). A refusal's alert is not touched (see callbacks.refusal).
  // A request that defines the screen says its failure as every other does,
  // before its failure state: this is for requests that do not.
  bool quietFailure = false;
  // The layer's operation with completion (the device number and app type
  // go in the header), as the sign-in sends it.
  bool withCompletion = false;
  // The address; empty for the agent server's request endpoint.
  std::string url{};
  // A long answer made ready off the main thread: runs on the thread that
  // reads the answer, on one of code 200, also when the screen has gone
  // since the answer came (what it keeps, as a cache, is kept). It may take
  // what it needs out of the answer; what it makes goes to
  // callbacks.shaped. It must touch nothing of the screen.
  std::function<std::any(nlohmann::json& answer)> shape{};
  // Instead of shape, for an answer whose list is long: a reader made for
  // each reading takes the list as the answer is parsed, and makes of the
  // rest what callbacks.shaped gets (AnswerListReader). The same rules hold.
  std::function<std::unique_ptr<AnswerListReader>()> readList{};
  // The answer the screen is made of: when it fails, is refused, cannot be
  // read or is dropped, the owner (a FailureStateHost, as every pushed
  // screen is) shows its failure state with the reason and a retry that
  // sends this request again; an answer takes the failure state away.
  bool definesScreen = false;
  // What that retry does instead of sending the same request again (a paged
  // list asks for its first page its own way).
  std::function<void()> retry{};
  // For a screen whose one list shows several (tabs, kit::FailureState's
  // showPart): the one this answer fills, whose failure shows only while it
  // is shown. Unset: the one shown when the answer fails.
  std::optional<int> part{};
};

using RequestHandler = std::function<void(const nlohmann::json& result)>;

// What runs after a failure: a callable taking what happened, in the kit's
// one word for each kind (kit/failure_words.h: the request's failureText
// when nothing came, the layer's words for an answer that could not be
// used), or one taking nothing.
class FailureHandler {
 public:
  FailureHandler() = default;
  FailureHandler(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  template <class F>
  requires std::invocable<F&, const std::string&> FailureHandler(
      F f)  // NOLINT(google-explicit-constructor)
      : run_(std::move(f)) {}
  template <class F>
  requires(!std::invocable<F&, const std::string&> && std::invocable<F&>)
      FailureHandler(F f)  // NOLINT(google-explicit-constructor)
  {
    // An empty std::function (or a null pointer) stays none.
    if constexpr (std::is_pointer_v<F> ||
                  (std::is_constructible_v<bool, F&> && !std::is_convertible_v<F&, bool>))
      if (!static_cast<bool>(f)) return;
    run_ = [f = std::move(f)](const std::string&) mutable { f(); };
  }

  explicit operator bool() const { return static_cast<bool>(run_); }
  void operator()(const std::string& what) const { run_(what); }

 private:
  std::function<void(const std::string&)> run_;
};

// What a request reports back; every member may be left out.
struct RequestCallbacks {
  // The decoded answer of code 200.
  RequestHandler success{};
  // Instead of success when options.shape is given: the rest of the answer
  // and what shape made of it.
  std::function<void(const nlohmann::json& rest, std::any made)> shaped{};
  // What the layer hands over for a refusal (the server's text, or the whole
  // answer for "5085" and "5086"), instead of the refusal alert.
  RequestHandler refusal{};
  // After a transport failure or time-out, or an answer that came and could
  // not be used, once its alert is up; it may take what happened.
  FailureHandler failure{};
  // Once, after whichever ending: answer, refusal, failure, an unreachable
  // server, or the layer dropping the request at one of its gates (pull-to-
  // refresh ends here).
  std::function<void()> ending{};
};

}  // namespace kit
