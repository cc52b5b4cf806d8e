#pragma once

#include <any>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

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
  // The alert after a transport failure or time-out ("" for none).
  std::string failureText = "网络异常";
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
};

using RequestHandler = std::function<void(const nlohmann::json& result)>;

// What a request reports back; every member may be left out.
struct RequestCallbacks {
  // The decoded answer of code 200.
  RequestHandler success{};
  // Instead of success when options.shape is given: the rest of the answer
  // and what shape made of it.
  std::function<void(const nlohmann::json& rest, std::any made)> shaped{};
  // What the layer hands over for a refusal (the server's text, or the whole
  // answer for "5086"), instead of the refusal alert.
  RequestHandler refusal{};
  // After a transport failure or time-out, once its alert is up.
  std::function<void()> failure{};
  // Once, after whichever ending: answer, refusal, failure, an unreachable
  // server, or the layer dropping the request at one of its gates (pull-to-
  // refresh ends here).
  std::function<void()> ending{};
};

}  // namespace kit
