#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/foundation/weak_call.h"

class NetActivity;

// The one road from a screen to the agent server, over the request layer
// (NetWorkSharedInstance::networkWithRequestUrlStr). It checks that the
// server is reachable ("无网络信号" otherwise), shows the overlay and hides it
// on every ending (also when the layer drops the request at one of its
// gates), holds the screen weakly, shows the server's text (or the screen's
// fallback) when the server refuses and "网络异常" when the request fails.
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
};

using RequestHandler = std::function<void(const nlohmann::json& result)>;

// What a request reports back; every member may be left out.
struct RequestCallbacks {
  // The decoded answer of code 200.
  RequestHandler success{};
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

void sendRequest(const std::string& serviceCode, nlohmann::json body, const RequestOptions& options,
                 RequestCallbacks callbacks);

// Sends the request. success gets the decoded answer of code 200; refusal,
// when set, gets what the layer hands over for a refusal instead of the
// refusal alert.
void sendRequest(const std::string& serviceCode, nlohmann::json body, const RequestOptions& options,
                 RequestHandler success, RequestHandler refusal = nullptr);

// A callback that runs f on the screen only while the screen lives, as
// screen.*f(args...) for a member function or f(screen, args...) for a
// callable (without the arguments when f takes none): for the members of
// RequestCallbacks.
template <class Screen, class F>
auto whileAlive(const std::shared_ptr<Screen>& screen, F f) {
  return platform::weakCall(screen, std::move(f));
}

// The same for a screen, held weakly: onSuccess (and onRefusal, when given)
// run only while the screen lives, as screen.*onSuccess(result) for a member
// function or onSuccess(screen, result) for a callable.
template <class Screen, class OnSuccess>
void sendScreenRequest(const std::shared_ptr<Screen>& screen, const std::string& serviceCode,
                       nlohmann::json body, const RequestOptions& options, OnSuccess onSuccess) {
  std::weak_ptr<Screen> weak = screen;
  sendRequest(serviceCode, std::move(body), options,
              [weak, onSuccess](const nlohmann::json& result) {
                if (auto self = weak.lock()) std::invoke(onSuccess, *self, result);
              });
}

template <class Screen, class OnSuccess, class OnRefusal>
void sendScreenRequest(const std::shared_ptr<Screen>& screen, const std::string& serviceCode,
                       nlohmann::json body, const RequestOptions& options, OnSuccess onSuccess,
                       OnRefusal onRefusal) {
  std::weak_ptr<Screen> weak = screen;
  sendRequest(
      serviceCode, std::move(body), options,
      [weak, onSuccess](const nlohmann::json& result) {
        if (auto self = weak.lock()) std::invoke(onSuccess, *self, result);
      },
      [weak, onRefusal](const nlohmann::json& result) {
        if (auto self = weak.lock()) std::invoke(onRefusal, *self, result);
      });
}

}  // namespace kit
